// The picture gallery over a data space of the real library: which objects
// get a panel, the panels' layout, the wheel, and what a click on a panel
// opens.
#include "editors/sources/show_multimedia_form.h"
#include "editors/sources/tests/sources_dialog_fixture.h"

#include "editors/sources/edit_picture_form.h"
#include "kernel/media_picture.h"
#include "services/link_to_tavlo_dll.h"
#include "services/tests/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace tavlo;

namespace {

// Anna has the wedding picture; her family has it too, with a PDF, a web
// link and an object without file; Paul has a second object titled like the
// first.
const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 OBJE @O1@\n1 FAMS @F1@\n"
                           "0 @I2@ INDI\n1 NAME Paul /Berg/\n1 OBJE @O4@\n1 FAMS @F1@\n"
                           "0 @I3@ INDI\n1 NAME Otto /Leer/\n"
                           "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 OBJE @O1@\n1 OBJE @O2@\n1 OBJE @O3@\n1 OBJE @O5@\n"
                           "0 @S1@ SOUR\n1 ABBR Taufbuch\n1 OBJE @O2@\n"
                           "0 @O1@ OBJE\n1 FILE .\\hochzeit.png\n2 TITL Hochzeit\n"
                           "0 @O2@ OBJE\n1 FILE .\\akte.pdf\n2 TITL Akte\n"
                           "0 @O3@ OBJE\n1 FILE http://example.org/bild.jpg\n2 TITL Netz\n"
                           "0 @O4@ OBJE\n1 FILE .\\doppelt.png\n2 TITL Hochzeit\n"
                           "0 @O5@ OBJE\n1 FILE\n2 TITL Ohne Datei\n"
                           "0 TRLR\n";

// Tests the picture gallery over a small data space in which some objects are shared between a
// person and the family, one title appears twice, and one object has no file. SetUp loads the
// GEDCOM text, adds the picture and PDF files, and points the global picture editor at the
// fixture's own form. Each test registers a handler with Shown before it calls a Show…Pictures
// method, because that call runs the gallery modally and returns only once the handler has pressed
// cancel. Titles reads the panels' memo texts in panel order, and panels without a memo add
// nothing.
std::vector<std::string> Titles(const TfrmSchowMultiMediaForm& form)
{
    std::vector<std::string> titles;
    for (QFrame* panel : form.Panels())
        if (auto* memo = panel->findChild<QPlainTextEdit*>())
            titles.push_back(memo->toPlainText().toStdString());
    return titles;
}

class GalleryTest : public tavlo::testing::TSourcesDialogTest {
protected:
    void SetUp() override
    {
        TSourcesDialogTest::SetUp();
        Use(kSpace);
        // Only hochzeit.png gets an explicit size, 200 by 100, and the first panel of the layout
        // test shows it; bild.jpg and the empty FILE get no file at all.
        Picture("hochzeit.png", "PNG", {200, 100});
        Picture("doppelt.png", "PNG");
        File("akte.pdf", "%PDF-1.4\n");
        savedEditor = frmEditPictureForm;
        // The panels' edit buttons open the form behind this global, so it points at the fixture's
        // member for the test and TearDown puts the old one back.
        frmEditPictureForm = &editor;
        TStringObjectList families;
        // Person 1 is Anna; the assertion requires exactly one family, and its id string is parsed
        // into family for the ShowPersonPictures calls.
        binding.GetFamIdsByPersId(1, families, false, false, false);
        ASSERT_EQ(families.Count(), 1);
        family = std::stoi(families.Strings(0));
    }
    void TearDown() override
    {
        frmEditPictureForm = savedEditor;
        TSourcesDialogTest::TearDown();
    }

    // Runs the action on the shown gallery, then closes it.
    void Shown(std::function<void()> action)
    {
        // The handler runs once the gallery is shown modally; cancel is clicked only if the action
        // left the gallery open, so the modal call always returns.
        WhenModalShown([this, action](QDialog*) {
            action();
            if (gallery.isVisible())
                gallery.btnClientBottomCancel->click();
        });
    }

    // One gallery serves all the calls in a test, which is what lets the second call check that
    // the first call's panels are gone.
    TfrmSchowMultiMediaForm gallery;
    TfrmEditPictureForm editor;
    QPointer<TfrmEditPictureForm> savedEditor;
    int32_t family = 0;
};

TEST_F(GalleryTest, OnePanelPerTitleInReadingOrder)
{
    bool shown = false;
    // Four titles although O1 comes from both Anna and the family and Paul's O4 is also titled
    // Hochzeit: a title gets one panel, with Anna's object first and then the family's in record
    // order.
    Shown([&] { shown = true; });
    // Anna twice, as two buttons of the sheet would give her.
    gallery.ShowPersonPictures({1, 1, 2}, {family});
    EXPECT_TRUE(shown);
    EXPECT_EQ(Titles(gallery), (std::vector<std::string>{"Hochzeit", "Akte", "Netz", "Ohne Datei"}));

    // A second call starts with an empty row.
    Shown([] {});
    gallery.ShowSourcePictures({"[Taufbuch]"});
    EXPECT_EQ(Titles(gallery), std::vector<std::string>{"Akte"});
    // Counting every memo child, not just the panels, shows that no memo from the first call is
    // left in the gallery.
    EXPECT_EQ(gallery.findChildren<QPlainTextEdit*>().size(), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GalleryTest, NothingToShowGivesTheMessageInstead)
{
    // Person 3 has no objects and no family, and the source name matches nothing; both calls show
    // the message box and never open the gallery, so no Shown handler is queued.
    gallery.ShowPersonPictures({3}, {});
    gallery.ShowSourcePictures({"[Gibt es nicht]"});
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Der Person und der Familie sind noch keine Bilder zugeordnet!",
                                                    "Der Person und der Familie sind noch keine Bilder zugeordnet!"}));
    EXPECT_FALSE(gallery.isVisible());
}

TEST_F(GalleryTest, PanelLayoutAndPicture)
{
    Shown([&] {
        const std::vector<QFrame*> panels = gallery.Panels();
        ASSERT_FALSE(panels.empty());
        QFrame* panel = panels.front();
        // Worked numbers: the image sits 1 pixel in (178 = 180 - 2 wide, 90 high), the memo starts
        // at 94 below it, and the 24-pixel edit button at 160 lies under the memo's bottom edge at
        // 158.
        EXPECT_EQ(panel->width(), 180);
        EXPECT_TRUE(panel->objectName().isEmpty());
        auto* image = panel->findChild<TImage*>();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->geometry(), QRect(1, 1, 178, 90));
        EXPECT_TRUE(image->isVisible());
        auto* memo = panel->findChild<QPlainTextEdit*>();
        EXPECT_EQ(memo->geometry(), QRect(4, 94, 172, 64));
        EXPECT_TRUE(memo->isReadOnly());
        auto* button = panel->findChild<QPushButton*>();
        EXPECT_EQ(button->geometry(), QRect(4, 160, 24, 24));
        EXPECT_EQ(button->toolTip(), gallery.btnEdit->toolTip());
        // The PDF has no picture.
        EXPECT_FALSE(panels[1]->findChild<TImage*>()->isVisible());
    });
    gallery.ShowPersonPictures({1}, {family});
}

TEST_F(GalleryTest, WheelScrollsOnlyInsideTheRow)
{
    Shown([&] {
        // A height of 140 is less than the row needs, so the scroll area gets a vertical range;
        // the assertion makes sure there is room above and below 30.
        gallery.resize(800, 140);
        QApplication::processEvents();
        QScrollBar* bar = gallery.sbxClient->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 30);
        bar->setValue(30);
        // The wheel step is one text line plus 3 pixels; with a 13-pixel font, for example, -120
        // moves 30 to 46 (or to the maximum if that is lower) and +120 moves it to 14.
        const int step = QFontMetrics(gallery.font()).height() + 3;
        const QPoint inside = gallery.sbxClient->mapToGlobal(QPoint(50, 20));
        EXPECT_TRUE(gallery.FormMouseWheel(inside, -120));
        EXPECT_EQ(bar->value(), std::min(30 + step, bar->maximum()));
        bar->setValue(30);
        EXPECT_TRUE(gallery.FormMouseWheel(inside, 120));
        EXPECT_EQ(bar->value(), 30 - step);
        bar->setValue(30);
        // Half a notch (60) is still reported as handled but moves nothing.
        EXPECT_TRUE(gallery.FormMouseWheel(inside, 60));
        EXPECT_EQ(bar->value(), 30);
        const QPoint outside = gallery.btnClientBottomCancel->mapToGlobal(QPoint(2, 2));
        // Over the cancel button, outside the scroll area, the wheel is not handled and the bar
        // keeps its value.
        EXPECT_FALSE(gallery.FormMouseWheel(outside, -120));
        EXPECT_EQ(bar->value(), 30);
    });
    gallery.ShowPersonPictures({1}, {family});
}

} // namespace
