// Pictures of the person editor on a real file: Louis XIV of bourbon.ged,
// imported from a copy with pictures drawn at its FILE paths, once with the
// multimedia page and its preview, once with the partnership of 1660; and
// the hint of a full field beside the buttons. Saved into the build folder
// for a look.
#include "editors/person/tests/edit_person_form_fixture.h"

#include "editors/person/add_familie_form.h"
#include "editors/person/person_list_model.h"
#include "kernel/media_picture.h"
#include "kernel/tests/print_test_support.h"
#include "services/tests/dialog_test_support.h"
#include "views/person/tests/sheet_test_support.h"
#include "core/ui/tests/timer_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

using namespace tavlo;

namespace {

// An empty subclass, so the three tests share the fixture's form, folder, binding and message-box
// record under their own suite name.
class EditorScreenshot : public tavlo::testing::TActiveEditPersonFormTest {};

TEST_F(EditorScreenshot, MultimediaAndPartnershipOfLouisXIV)
{
    const std::filesystem::path source =
        std::filesystem::path(TAVLO_TESTDATA_DIR) / "gedcom" / "D-Jeffrey-gedcom-samples" / "bourbon.ged";
    // The test skips rather than fails when the sample corpus is absent, so a build without the
    // test data still passes.
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "GEDCOM corpus not present";
    const std::filesystem::path copy = std::filesystem::path(folder.Path()) / "bourbon.ged";
    // The file is copied into the fixture's folder so that the picture drawn below can sit beside
    // it under photos/; copy_file throws if the copy already exists.
    std::filesystem::copy_file(source, copy);
    std::filesystem::create_directories(std::filesystem::path(folder.Path()) / "photos");
    // A portrait with a dark background, a yellow ellipse and a blue rectangle, so a preview that
    // really shows it stands out in the screenshot.
    QImage portrait(300, 400, QImage::Format_RGB32);
    portrait.fill(QColor(90, 30, 40));
    {
        // The painter lives in its own block so that painting has ended before the image is saved.
        QPainter painter(&portrait);
        painter.setBrush(QColor(230, 190, 60));
        painter.drawEllipse(QRect(90, 60, 120, 150));
        painter.setBrush(QColor(30, 40, 120));
        painter.drawRect(QRect(50, 220, 200, 180));
    }
    // The picture goes where the imported file's FILE path points, so the preview checked further
    // down has an image to load.
    ASSERT_TRUE(portrait.save(QString::fromStdString(folder.File("photos/Louis_XIV.jpg")), "JPG"));

    bool readOnly = false;
    binding.DsSelect("Bourbon", readOnly);
    // The short-circuit runs ImpReplace only after a successful load.
    ASSERT_TRUE(binding.ImpLoadFile(copy.string(), false) && binding.ImpReplace());
    int32_t louis = 0;
    // Ids from 1 to 499 are probed and the first CAPET whose given names contain XIV is taken; a
    // result of 0 means no such person was found.
    for (int32_t id = 1; id < 500 && louis == 0; ++id) {
        TPersRec rec;
        binding.GetPersByID(id, rec);
        if (rec.Surname == "CAPET" && rec.GivenNames.find("XIV") != std::string::npos)
            louis = id;
    }
    ASSERT_GT(louis, 0);
    ShowActive(louis);

    QListWidget* media = form->lbxClientClientBilderClientClient;
    ASSERT_GT(media->count(), 0);
    form->pctClientClient->setCurrentWidget(form->pctClientClientBilder);
    // The item is picked by its exact title, not by its row, so the order in which the media list
    // is filled does not matter.
    const auto titles = media->findItems("Louis XIV en habit de sacre", Qt::MatchExactly);
    ASSERT_EQ(titles.size(), 1);
    media->setCurrentItem(titles.front());
    // Setting the current item does not emit the click, so the handler is called directly; its
    // preview loads on a timer, which must fire before the picture is checked.
    form->lbxClientClientBilderClientClientClick();
    ASSERT_TRUE(WaitForTimersToFire({form->timClientClientBilderClientClient}));
    EXPECT_FALSE(form->imgClientClientBilderClientRightBottonClient->isHidden());
    EXPECT_FALSE(form->imgClientClientBilderClientRightBottonClient->Picture().isNull());
    EXPECT_TRUE(SaveScreenshot(form->grab().toImage(), "edit_person_multimedia.png"));

    // The tab of the marriage of 1660.
    QTabBar* tabs = form->tctClientBottomClient;
    int married1660 = -1;
    // Each partnership tab is made current in turn and the marriage date field is read; the first
    // tab whose date ends in 1660 is kept, and -1 means none matched.
    for (int i = 0; i < tabs->count() && married1660 < 0; ++i) {
        tabs->setCurrentIndex(i);
        if (form->edtClientBottomClientClientClientDateLocClientMarr1Date->text().endsWith("1660"))
            married1660 = i;
    }
    ASSERT_GE(married1660, 0);
    // The date and place page is brought up so that the place field appears in the picture.
    form->pctClientBottomClientClientClient->setCurrentWidget(form->tshClientBottomClientClientClientDateLoc);
    EXPECT_FALSE(form->edtClientBottomClientClientClientDateLocClientMarr1Loc->text().isEmpty());
    EXPECT_TRUE(SaveScreenshot(form->grab().toImage(), "edit_person_partnership.png"));
    // No message box may have appeared during the whole run.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditorScreenshot, FamilyChoiceForJacquelineBouvier)
{
    if (!tavlo::testing::ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    int32_t jackie = 0;
    for (int32_t id = 1; id < 1000 && jackie == 0; ++id) {
        TPersRec rec;
        binding.GetPersByID(id, rec);
        if (rec.GivenNames == "Jacqueline" && rec.Surname == "BOUVIER")
            jackie = id;
    }
    ASSERT_GT(jackie, 0);
    // The button opens the dialog through the global frmAddFamilieForm, so the test installs its
    // own dialog and puts the previous one back after the click.
    auto dialog = std::make_unique<TfrmAddFamilieForm>();
    TfrmAddFamilieForm* const saved = frmAddFamilieForm;
    frmAddFamilieForm = dialog.get();
    ShowActive(jackie);
    ASSERT_TRUE(form->btnClientClientGodParZeugeClientZeugeClientRightNew->isEnabled());
    int32_t offered = -1;
    // The callback is registered before the click because it is the callback that closes the modal
    // dialog; it records the count of offered families and waits for the preview timer before the
    // capture.
    WhenModalShown([&](QDialog* window) {
        offered = dialog->Model().Count();
        // The first family's preview.
        EXPECT_TRUE(WaitForTimersToFire({dialog->timSelTimer}));
        EXPECT_TRUE(SaveScreenshot(window->grab().toImage(), "add_familie_form.png"));
        ClickNamed(window, "btnClientBottomCancel");
    });
    form->btnClientClientGodParZeugeClientZeugeClientRightNew->click();
    frmAddFamilieForm = saved;
    EXPECT_GT(offered, 5);
    form->pctClientClient->setCurrentWidget(form->pctClientClientGodParZeuge);
    EXPECT_TRUE(SaveScreenshot(form->grab().toImage(), "edit_person_godparent_witness.png"));
}

TEST_F(EditorScreenshot, HintOfAFullFieldStandsWholeBesideTheButtons)
{
    // The birth place is long enough to be cut in its field, which makes the length hint visible.
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Maria /Gruber/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1901\n2 PLAC "
        "Sankt Johann im Pongau, Bezirk Sankt Johann im Pongau, Land Salzburg, Republik Österreich\n0 TRLR\n");
    ShowActive(1);
    const QLabel* hint = form->lblClientClientLengthCut;
    ASSERT_TRUE(hint->isVisible());
    // Every line of the wrapped text fits, and the hint keeps clear of the buttons.
    EXPECT_LE(hint->heightForWidth(hint->width()), hint->height());
    // The casts give the initializer list one element type.
    for (const QWidget* button : {static_cast<const QWidget*>(form->btnBuildPersonalFormular),
                                  static_cast<const QWidget*>(form->btnOkSelect),
                                  static_cast<const QWidget*>(form->btnOK)})
        EXPECT_FALSE(hint->geometry().intersects(button->geometry())) << button->objectName().toStdString();
    EXPECT_TRUE(SaveScreenshot(form->grab().toImage(), "edit_person_length_hint.png"));
}

} // namespace
