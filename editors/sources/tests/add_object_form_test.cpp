// The multimedia picker over a data space of the real library: the choice
// less the attached titles, the kept filter and the delayed preview, the
// name field's checks against every title, the object editor after
// "Anlegen", and each mode's link as the records' lines before and after.
#include "editors/sources/add_object_form.h"
#include "editors/sources/edit_picture_form.h"
#include "editors/sources/tests/sources_dialog_fixture.h"
#include "kernel/media_picture.h"
#include "core/ui/tests/timer_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace tavlo;

namespace {

using TLines = std::vector<std::string>;

// Person @I1@ already has @O2@ (Kirche) attached and @I2@ has none; with four objects present the
// library's next new ones are @O5@ and @O6@, as the Anlegen test expects, while @S1@ and @R1@ give
// the source and repository modes a target.
const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F1@\n1 OBJE @O2@\n"
                           "0 @I2@ INDI\n1 NAME Eva /Roth/\n1 SEX F\n1 FAMS @F1@\n"
                           "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                           "0 @S1@ SOUR\n1 ABBR Taufbuch\n1 TITL Kirchenbuch\n"
                           "0 @R1@ REPO\n1 NAME Archiv\n"
                           "0 @O1@ OBJE\n1 FILE .\\muehle.png\n1 TITL MÜHLE\n"
                           "0 @O2@ OBJE\n1 FILE .\\kirche.png\n1 TITL Kirche\n"
                           "0 @O3@ OBJE\n1 FILE .\\rathaus.png\n1 TITL Rathaus\n"
                           "0 @O4@ OBJE\n1 FILE .\\bruecke.png\n1 TITL Brücke\n"
                           "0 TRLR\n";

class AddObjectFormTest : public tavlo::testing::TSourcesDialogTest {
protected:
    void SetUp() override
    {
        TSourcesDialogTest::SetUp();
        Use(kSpace);
        // The four pictures differ in size, so a preview's size tells which title it shows: 30x60
        // is Brücke, 60x30 is Rathaus.
        Picture("muehle.png", "PNG", {40, 40});
        Picture("kirche.png", "PNG", {50, 50});
        Picture("rathaus.png", "PNG", {60, 30});
        Picture("bruecke.png", "PNG", {30, 60});
        // The picker opens its object editor through the global frmEditPictureForm; pointing it at
        // the fixture's editor lets tests reach that editor's fields, and TearDown puts the
        // previous one back.
        savedEditor = frmEditPictureForm;
        frmEditPictureForm = &editor;
        // Saved because a test changes the global BasicFontSize, which later tests would otherwise
        // inherit.
        savedFontSize = BasicFontSize;
    }

    void TearDown() override
    {
        // Restored before the base TearDown, so the global no longer points at this fixture's
        // editor once the fixture is gone.
        frmEditPictureForm = savedEditor;
        BasicFontSize = savedFontSize;
        TSourcesDialogTest::TearDown();
    }

    // The titles already attached to the target; only texts are filled, with no objects behind
    // them.
    TStringObjectList List(std::initializer_list<const char*> texts)
    {
        TStringObjectList list;
        for (const char* t : texts)
            list.Add(t);
        return list;
    }

    // The choice list's texts in display order.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < form.lbxClientClient->count(); ++i)
            out.push_back(form.lbxClientClient->item(i)->text().toStdString());
        return out;
    }

    // Every object title in the library, sorted so the comparison does not depend on the library's
    // order.
    std::vector<std::string> AllTitles()
    {
        TStringObjectList names;
        binding.GetObjectNames(names);
        std::vector<std::string> out;
        for (int32_t i = 0; i < names.Count(); ++i)
            out.push_back(names.Strings(i));
        std::sort(out.begin(), out.end());
        return out;
    }

    TfrmAddObjectForm form;
    TfrmEditPictureForm editor;
    QPointer<TfrmEditPictureForm> savedEditor;
    int32_t savedFontSize = 10;
};

TEST_F(AddObjectFormTest, ChoiceLeavesOutTheAttachedTitlesAndPreviewsTheSelectionAfterAPause)
{
    std::vector<std::string> listed;
    bool hiddenAtOnce = false;
    QSize firstPreview, clickedPreview, rightAfterClick;
    Answer([&](QDialog*) {
        listed = Listed();
        // Read before any timer fires: the preview stays hidden until the image pause ends.
        hiddenAtOnce = form.imgClientClient->isHidden();
        EXPECT_TRUE(WaitForTimersToFire({form.timFilter, form.timImage}));
        // After both pauses the first entry, Brücke, is selected and shown at 30x60.
        firstPreview = form.imgClientClient->isVisible() ? form.imgClientClient->Picture().size() : QSize();
        // Index 2 of the sorted three-entry list is Rathaus.
        QListWidgetItem* rathaus = form.lbxClientClient->item(2);
        QTest::mouseClick(form.lbxClientClient->viewport(), Qt::LeftButton, {},
                          form.lbxClientClient->visualItemRect(rathaus).center());
        // The click starts the pause again; the old picture stays until it ends.
        EXPECT_TRUE(form.timImage->isActive());
        rightAfterClick = form.imgClientClient->Picture().size();
        EXPECT_TRUE(WaitForTimersToFire({form.timImage}));
        clickedPreview = form.imgClientClient->Picture().size();
    });
    // "Kirche" attached twice and a title that does not exist are skipped.
    form.PickForPerson(1, List({"Kirche", "Gibt es nicht", "Kirche"}));
    // Kirche is left out however often it is attached, the unknown title changes nothing, and the
    // rest appear sorted.
    EXPECT_EQ(listed, (std::vector<std::string>{"Brücke", "MÜHLE", "Rathaus"}));
    EXPECT_TRUE(hiddenAtOnce);
    EXPECT_EQ(firstPreview, QSize(30, 60));
    EXPECT_EQ(rightAfterClick, QSize(30, 60));
    EXPECT_EQ(clickedPreview, QSize(60, 30));
    // Once the window has closed the form holds no list of all names.
    EXPECT_TRUE(form.AllNames().isEmpty());
}

TEST_F(AddObjectFormTest, FilterStaysForTheNextCallAndNoHitStillClosesWithOk)
{
    std::vector<std::string> filtered, atOnce;
    Answer([&](QDialog*) {
        // Lower-case "mü" finds the upper-case title MÜHLE, so the filter ignores case for umlauts
        // as well.
        TypeKeys(form.edtClientClientFilter, "mü");
        EXPECT_TRUE(WaitForTimersToFire({form.timFilter, form.timImage}));
        filtered = Listed();
        // Selecting attaches MÜHLE (@O1@) to person 1 and closes the window.
        ClickNamed(&form, "btnClientClientSelectOK");
    });
    form.PickForPerson(1, List({"Kirche"}));
    EXPECT_EQ(filtered, (std::vector<std::string>{"MÜHLE"}));
    EXPECT_FALSE(stayedOpen);

    bool selectEnabled = true;
    Answer([&](QDialog*) {
        // Read before the filter timer fires: the text "mü" from the previous call is already in
        // force.
        atOnce = Listed();
        // No title contains "xyz": the list empties and the select button is disabled, yet Return
        // still closes with mrOk.
        form.edtClientClientFilter->setText("xyz");
        EXPECT_TRUE(WaitForTimersToFire({form.timFilter, form.timImage}));
        selectEnabled = form.btnClientClientSelectOK->isEnabled();
        form.edtClientClientFilter->setFocus();
        QTest::keyClick(form.edtClientClientFilter, Qt::Key_Return);
    });
    form.PickForPerson(2, {});
    EXPECT_EQ(atOnce, (std::vector<std::string>{"MÜHLE"}));
    EXPECT_FALSE(selectEnabled);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(form.result(), mrOk);
    // The first call appended @O1@ after the existing line; the second, with nothing selected,
    // left @I2@ as it was.
    EXPECT_EQ(Record("@I1@"), (TLines{"1 NAME Karl /Berg/", "1 SEX M", "1 FAMS @F1@", "1 OBJE @O2@", "1 OBJE @O1@"}));
    EXPECT_EQ(Record("@I2@"), (TLines{"1 NAME Eva /Roth/", "1 SEX F", "1 FAMS @F1@"}));
}

TEST_F(AddObjectFormTest, NewNameIsCheckedAgainstEveryTitleAndKeepsEveryCharacterTyped)
{
    std::string typed, pasted;
    Answer([&](QDialog*) {
        // The filter hides Rathaus and Kirche from the list, yet the checks below must still find
        // both.
        form.edtClientClientFilter->setText("mü");
        EXPECT_TRUE(WaitForTimersToFire({form.timFilter, form.timImage}));
        // Square brackets are kept both when typed and when pasted.
        TypeKeys(form.edtClientClient, "[Foto]");
        typed = form.edtClientClient->text().toStdString();
        form.edtClientClient->clear();
        QGuiApplication::clipboard()->setText("a[b]c");
        form.edtClientClient->paste();
        pasted = form.edtClientClient->text().toStdString();
        // Refused in turn: blank after trimming, a title differing only in case, and one with
        // surrounding spaces and other case; the last refusal leaves the trimmed text in the
        // field.
        for (const char* name : {"   ", "rathaus", " KIRCHE "}) {
            form.edtClientClient->setText(name);
            ClickNamed(&form, "btnClientClientCreateOK");
        }
    });
    form.PickForPerson(1, List({"Kirche"}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(typed, "[Foto]");
    EXPECT_EQ(pasted, "a[b]c");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Die Multimediadatei muss eine Bezeichnung haben!",
                                                    "Die Multimediadatei existiert bereits!",
                                                    "Die Multimediadatei existiert bereits!"}));
    EXPECT_EQ(form.edtClientClient->text().toStdString(), "KIRCHE");
    // No refused name created an object.
    EXPECT_EQ(AllTitles(), (std::vector<std::string>{"Brücke", "Kirche", "MÜHLE", "Rathaus"}));
}

TEST_F(AddObjectFormTest, AnlegenAttachesTheNewObjectUnderItsStoredTitle)
{
    // Cancel at the editor's question: attached without a file, closed with OK.
    answers = {mrCancel};
    // Return in the name field acts as "Anlegen".
    Answer([&](QDialog*) {
        form.edtClientClient->setText("Urkunde");
        form.edtClientClient->setFocus();
        QTest::keyClick(form.edtClientClient, Qt::Key_Return);
    });
    form.PickForPerson(2, {});
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(form.result(), mrOk);
    // The new object's file line is empty and its title sits beneath it at level 2.
    EXPECT_EQ(Record("@O5@"), (TLines{"1 FILE", "2 TITL Urkunde"}));
    EXPECT_EQ(Record("@I2@"), (TLines{"1 NAME Eva /Roth/", "1 SEX F", "1 FAMS @F1@", "1 OBJE @O5@"}));

    // A file chosen (stored at once), the title changed in the editor, then
    // "Abbruch": the title stays as created.
    const std::string scan = Picture("scan.png", "PNG");
    answers = {mrNo};
    fileAnswer = QString::fromStdString(scan);
    // The object editor opens on top of the picker, which stays visible meanwhile.
    bool pickerStayedDuringEditor = false;
    Answer([&](QDialog*) {
        AnswerWindow(
            [&](QDialog*) {
                editor.edtTitel->setText("Scan der Urkunde");
                pickerStayedDuringEditor = form.isVisible();
                ClickNamed(&editor, "btnBottomCancel");
            },
            "btnBottomCancel");
        form.edtClientClient->setText("Scan");
        ClickNamed(&form, "btnClientClientCreateOK");
    });
    form.PickForFamily(RecordNo("@F1@"), {});
    EXPECT_TRUE(pickerStayedDuringEditor);
    // The file chosen at the editor's question was stored with the object, but the title typed in
    // the editor was not, since it was left with "Abbruch".
    EXPECT_EQ(Record("@O6@"), (TLines{"1 FILE " + scan, "2 TITL Scan"}));
    EXPECT_EQ(Record("@F1@"), (TLines{"1 HUSB @I1@", "1 WIFE @I2@", "1 OBJE @O6@"}));
}

TEST_F(AddObjectFormTest, EachModeLinksToItsTarget)
{
    struct TCase {
        const char* Label;
        std::function<void()> Pick;
        const char* Target;
        TLines After;
    };
    // No titles are passed as attached, so every mode attaches the first entry, Brücke (@O4@); a
    // source is named by the number MapSourceName gives for its bracketed short name.
    const TCase cases[] = {
        {"source", [this] { form.PickForSource(binding.MapSourceName("[Taufbuch]"), "Taufbuch", {}); }, "@S1@",
         {"1 ABBR Taufbuch", "1 TITL Kirchenbuch", "1 OBJE @O4@"}},
        {"repository", [this] { form.PickForRepo("Archiv", {}); }, "@R1@", {"1 NAME Archiv", "1 OBJE @O4@"}},
        {"person", [this] { form.PickForPerson(2, {}); }, "@I2@",
         {"1 NAME Eva /Roth/", "1 SEX F", "1 FAMS @F1@", "1 OBJE @O4@"}},
        {"family", [this] { form.PickForFamily(RecordNo("@F1@"), {}); }, "@F1@",
         {"1 HUSB @I1@", "1 WIFE @I2@", "1 OBJE @O4@"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        std::string selected;
        Answer([&](QDialog*) {
            // The first entry is already current when the window shows.
            selected = form.lbxClientClient->currentItem()->text().toStdString();
            const QPoint at = form.lbxClientClient->visualItemRect(form.lbxClientClient->item(0)).center();
            // A full click comes first; the double click then attaches the entry and closes the
            // window, as stayedOpen being false confirms.
            QTest::mousePress(form.lbxClientClient->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(form.lbxClientClient->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(form.lbxClientClient->viewport(), Qt::LeftButton, {}, at);
        });
        c.Pick();
        EXPECT_EQ(selected, "Brücke");
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(Record(c.Target), c.After);
    }
}

TEST_F(AddObjectFormTest, FontSizeOfPickForSourceStaysForTheOtherEntries)
{
    BasicFontSize = 14;
    Answer([](QDialog*) {});
    form.PickForSource(binding.MapSourceName("[Taufbuch]"), "Taufbuch", {});
    // Lowered after the first call; the later entry must still show 14, the size set at that first
    // call.
    BasicFontSize = 9;
    int size = 0;
    Answer([&](QDialog*) { size = form.font().pointSize(); });
    form.PickForRepo("Archiv", {});
    EXPECT_EQ(size, 14);
    // The window measures 552x433 after both calls.
    EXPECT_EQ(form.size(), QSize(552, 433));
}

} // namespace
