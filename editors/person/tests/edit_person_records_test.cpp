// The editor's source and multimedia pages with stand-ins for the dialogs of
// the sources and multimedia windows (they record their calls and change the
// data through the binding): the refill and selection after each dialog, the
// removals, the buttons of empty hooks, and the delayed picture preview.
#include "editors/person/tests/edit_person_form_fixture.h"

#include "core/ui/window_helpers.h"
#include "kernel/media_picture.h"
#include "store/block_index.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"
#include "core/ui/tests/timer_test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <string>
#include <vector>

using namespace tavlo;

namespace {

using Texts = std::vector<std::string>;
using tavlo::testing::RecordText;
using tavlo::testing::SpaceText;
using tavlo::testing::TSpace;

// Hans (1) cites two sources and has two pictures; Eva (2) has none.
const char* const Space = "0 HEAD\n"
                          "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 SOUR @S1@\n1 SOUR @S2@\n"
                          "1 OBJE @O1@\n1 OBJE @O2@\n"
                          "0 @I2@ INDI\n1 NAME Eva /Berg/\n1 SEX F\n"
                          "0 @S1@ SOUR\n1 ABBR KB Bonn\n1 TITL Kirchenbuch Bonn\n"
                          "0 @S2@ SOUR\n1 ABBR KB Köln\n1 TITL Kirchenbuch Köln\n"
                          "0 @S3@ SOUR\n1 ABBR Adressbuch\n1 TITL Adressbuch Bonn 1900\n"
                          "0 @O1@ OBJE\n1 FILE .\\hans.png\n1 TITL Hans jung\n"
                          "0 @O2@ OBJE\n1 FILE .\\hans_alt.png\n1 TITL Hans alt\n"
                          "0 TRLR\n";

// Points ProgramDir at the test folder, so pictures named ".\name" resolve to files written there.
// A media open hook records every path the preview reads, so tests can count reads. TearDown
// removes both hooks and resets the record hooks, because a hook left behind would enable buttons
// in the next test.
class Records : public tavlo::testing::TActiveEditPersonFormTest {
protected:
    void SetUp() override
    {
        TActiveEditPersonFormTest::SetUp();
        savedProgramDir = ProgramDir;
        ProgramDir = folder.Path();
        // The lambda captures this and is removed in TearDown before the fixture is destroyed.
        SetMediaOpenHook([this](const std::string& path) { reads.push_back(path); });
    }

    void TearDown() override
    {
        SetMediaOpenHook(nullptr);
        // The record hooks are global, so they must be emptied or the next window would find
        // dialogs installed.
        EditPersonRecordHooks() = {};
        // ProgramDir is global and is restored after the hooks are cleared.
        ProgramDir = savedProgramDir;
        TActiveEditPersonFormTest::TearDown();
    }

    // A picture at a ".\" name below the program folder.
    void Picture(const char* name)
    {
        // A real 40×30 PNG, so the preview has something to load and isNull checks can pass.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(QString::fromStdString(folder.File(name)), "PNG"));
    }

    // Hooks installed before the window is made, so the buttons follow them.
    void Open(int32_t id)
    {
        // Use loads the data, then Renew builds a fresh window that fills its lists with whatever
        // hooks the test has already installed.
        Use(Space);
        Renew();
        ShowActive(id);
    }

    static Texts Items(const QListWidget* list)
    {
        Texts texts;
        for (int i = 0; i < list->count(); ++i)
            texts.push_back(list->item(i)->text().toStdString());
        return texts;
    }

    static std::string Current(const QListWidget* list)
    {
        // "(none)" turns a missing current item into a string, so EXPECT_EQ reports it readably.
        return list->currentItem() ? list->currentItem()->text().toStdString() : std::string("(none)");
    }

    // The preview's timer ticks (as 300 ms after the last click would).
    void Tick() { form->timClientClientBilderClientClientTimer(); }

    // The value saved in SetUp, restored in TearDown.
    std::string savedProgramDir;
    // The paths passed to the media open hook, one for each picture read.
    std::vector<std::string> reads;
    // Entries pushed by the dialog hooks, so tests can check how often and with what data each
    // hook was called.
    Texts calls;
};

// When the editor answers false, or changes only the title, the list keeps its entries and "[KB
// Köln]" stays selected. When the short name changes, the list shows "[KB Deutz]" and the
// selection ends on the first row, "[KB Bonn]".
TEST_F(Records, SourceEditorRefillsAndReselectsOnlyAfterAChange)
{
    struct {
        const char* name;
        // Returns the answer the editor gives; the title-changed case returns true even though the
        // listed name stays the same.
        std::function<bool(const std::string&)> editor; // changes the source, answers as the editor does
        Texts listed;
        std::string selected;
    } const cases[] = {
        {"closed unchanged", [](const std::string&) { return false; }, {"[KB Bonn]", "[KB Köln]"}, "[KB Köln]"},
        {"title changed",
         [this](const std::string& name) {
             // Keeps the short name and changes only the title.
             return binding.ChangeSourceAbbrTitelAutorPubl(name, name, "Taufbuch Köln", "", "");
         },
         {"[KB Bonn]", "[KB Köln]"}, "[KB Köln]"},
        {"short name changed",
         [this](const std::string& name) {
             return binding.ChangeSourceAbbrTitelAutorPubl(name, "KB Deutz", "Kirchenbuch Köln", "", "");
         },
         {"[KB Bonn]", "[KB Deutz]"}, "[KB Bonn]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook captures c by reference, which is valid because it is called only within this
        // loop pass. It records the short name without brackets, the record's title and whether it
        // was opened for editing.
        EditPersonRecordHooks().ShowSource = [&](const std::string& name, TSourceRec& rec,
                                                 const TStringObjectList&, const TStringObjectList&, bool editing,
                                                 bool) {
            calls.push_back(name + "|" + rec.Title + (editing ? "|edit" : ""));
            return c.editor(name);
        };
        calls.clear();
        // Open reloads Space for each case, so the changes from earlier cases are gone.
        Open(1);
        QListWidget* list = form->lbxClientClientQuellenClientClient;
        ASSERT_TRUE(form->btnClientClientQuellenClientRightEdit->isEnabled());
        list->setCurrentRow(1);
        ClickNamed(form.get(), "btnClientClientQuellenClientRightEdit");
        // Opening through "Bearbeiten" calls the hook once with the editing flag set.
        EXPECT_EQ(calls, Texts{"KB Köln|Kirchenbuch Köln|edit"});
        EXPECT_EQ(Items(list), c.listed);
        EXPECT_EQ(Current(list), c.selected);
    }
}

TEST_F(Records, SourceThatCannotBeReadIsReportedAndNotOpened)
{
    EditPersonRecordHooks().ShowSource = [this](const std::string&, TSourceRec&, const TStringObjectList&,
                                                const TStringObjectList&, bool, bool) {
        calls.push_back("opened");
        return true;
    };
    Open(1);
    QListWidget* list = form->lbxClientClientQuellenClientClient;
    // This item names no source in the data, so reading it fails before the hook is called.
    auto* gone = new QListWidgetItem("[Verschollen]", list);
    list->setCurrentItem(gone);
    QTest::keyClick(list, Qt::Key_Return); // Enter opens as "Bearbeiten" does
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Boxes(), Texts{"Daten zur Quelle konnten nicht gelesen werden!"});
    // A listed source goes without a question.
    list->setCurrentRow(0);
    // Removing a listed source opens no confirmation box, so the box count stays 1.
    ClickNamed(form.get(), "btnClientClientQuellenClientRightDel");
    // Only the selected entry goes; the unreadable item stays in the list.
    EXPECT_EQ(Items(list), (Texts{"[KB Köln]", "[Verschollen]"}));
    EXPECT_EQ(boxes.size(), 1u);
    std::string text;
    // The person's stored text no longer names the removed source.
    binding.GetPersText(1, text, true);
    EXPECT_EQ(text.find("KB Bonn"), std::string::npos);
}

TEST_F(Records, AddedSourceKeepsTheSelectionOrIsSelectedInAnEmptyList)
{
    // Records the person id and how many sources were listed, then adds "[Adressbuch]" through the
    // binding.
    EditPersonRecordHooks().PickSourceForPerson = [this](int32_t persID, const TStringObjectList& listed, bool) {
        calls.push_back(std::to_string(persID) + ":" + std::to_string(listed.Count()));
        binding.AddSourceToPerson(persID, "[Adressbuch]");
    };
    struct {
        int32_t person;
        Texts listed;
        std::string selected;
    } const cases[] = {
        {1, {"[Adressbuch]", "[KB Bonn]", "[KB Köln]"}, "[KB Köln]"},
        {2, {"[Adressbuch]"}, "[Adressbuch]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.person);
        Open(c.person);
        QListWidget* list = form->lbxClientClientQuellenClientClient;
        // A row is selected only when there is more than one entry.
        if (list->count() > 1)
            list->setCurrentRow(1);
        ClickNamed(form.get(), "btnClientClientQuellenClientRightNew");
        EXPECT_EQ(Items(list), c.listed);
        EXPECT_EQ(Current(list), c.selected);
        // Once an entry exists, "Löschen" is enabled.
        EXPECT_TRUE(form->btnClientClientQuellenClientRightDel->isEnabled());
    }
    // Person 1 had 2 sources listed and person 2 had 0.
    EXPECT_EQ(calls, (Texts{"1:2", "2:0"}));
}

TEST_F(Records, WithoutTheDialogsAddAndEditStayDisabledAndRemovalWorks)
{
    Open(1);
    // Without hooks, every add and edit button on the person's pages and the family pages stays
    // disabled.
    for (QPushButton* b : {form->btnClientClientQuellenClientRightNew, form->btnClientClientQuellenClientRightEdit,
                           form->btnClientClientBilderClientRightNew, form->btnClientClientBilderClientRightEdit,
                           form->btnClientBottomClientClientClientQuellenClientRightNew,
                           form->btnClientBottomClientClientClientMediaClientRightEdit})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Removing needs no dialog, so its button works without hooks.
    EXPECT_TRUE(form->btnClientClientBilderClientRightDel->isEnabled());
    QListWidget* media = form->lbxClientClientBilderClientClient;
    media->setCurrentRow(0);
    ClickNamed(form.get(), "btnClientClientBilderClientRightDel");
    EXPECT_EQ(Items(media), Texts{"Hans alt"});
    // Removal leaves "Bearbeiten" disabled all the same.
    EXPECT_FALSE(form->btnClientClientBilderClientRightEdit->isEnabled());
    // A double click would open the object editor, but there is none, so no box appears.
    QTest::mouseDClick(media->viewport(), Qt::LeftButton, {}, media->visualItemRect(media->item(0)).center());
    EXPECT_TRUE(boxes.empty());

    // A dialog installed while the window exists comes alive at the next fill.
    EditPersonRecordHooks().PickSourceForPerson = [](int32_t, const TStringObjectList&, bool) {};
    EditPersonRecordHooks().ShowSource = [](const std::string&, TSourceRec&, const TStringObjectList&,
                                            const TStringObjectList&, bool, bool) { return false; };
    form->ShowPerson(1, true, true);
    EXPECT_TRUE(form->btnClientClientQuellenClientRightNew->isEnabled());
    EXPECT_TRUE(form->btnClientClientQuellenClientRightEdit->isEnabled());
    EXPECT_FALSE(form->btnClientClientBilderClientRightNew->isEnabled());
}

// ---- Multimedia and the preview ---------------------------------------------------------------

TEST_F(Records, RenamedObjectLeavesNoSelectionAndThePreviewHidden)
{
    // Renames the object through the binding and returns 1. After that the list is refilled with
    // the new title and no item is current.
    EditPersonRecordHooks().EditMultiMediaObject = [this](TObjectRec& rec, bool editing, bool second, bool third) {
        calls.push_back(rec.Title + (editing ? "|edit" : "") + (second || third ? "|more" : ""));
        binding.ChangeObjectTitelNoteFile(rec.Title, "Hans als Kind", "", rec.FileName);
        return 1;
    };
    Picture("hans.png");
    Open(1);
    QListWidget* media = form->lbxClientClientBilderClientClient;
    media->setCurrentRow(0);
    // The tick shows the selected picture.
    Tick();
    EXPECT_FALSE(form->imgClientClientBilderClientRightBottonClient->isHidden());
    ClickNamed(form.get(), "btnClientClientBilderClientRightEdit");
    EXPECT_EQ(calls, Texts{"Hans jung|edit"});
    EXPECT_EQ(Items(media), (Texts{"Hans als Kind", "Hans alt"}));
    EXPECT_EQ(Current(media), "(none)");
    // The edit restarted the timer. With no selection left, its next tick hides the preview.
    EXPECT_TRUE(form->timClientClientBilderClientClient->isActive());
    Tick();
    EXPECT_TRUE(form->imgClientClientBilderClientRightBottonClient->isHidden());
}

// A picture written inline under the person, as another program's file
// holds it: the editor shows and previews it without touching the data; only
// "Bearbeiten" makes it an object record, which the object editor then gets
// with the picture's title and file.
TEST_F(Records, AnInlinePictureIsShownAsItStandsAndBecomesARecordOnlyToBeEdited)
{
    std::string space = Space;
    // 12 is the length of "1 OBJE @O1@\n". The replacement is an inline object whose title
    // continues on a CONC line.
    space.replace(space.find("1 OBJE @O1@\n"), 12,
                  "1 OBJE\n2 FILE .\\hans.png\n2 FORM png\n2 TITL Hans am Hof\n3 CONC  im Sommer\n");
    EditPersonRecordHooks().EditMultiMediaObject = [this](TObjectRec& rec, bool, bool, bool) {
        calls.push_back(rec.Title + "|" + rec.FileName);
        // Returns 2 and changes nothing, so only the conversion before the call changes the data.
        return 2;
    };
    Picture("hans.png");
    Use(space);
    Renew();
    // Snapshot taken before the window opens, to show that listing and previewing write nothing.
    const std::string before = SpaceText(Loaded());
    ShowActive(1);
    QListWidget* media = form->lbxClientClientBilderClientClient;
    // The list shows the TITL line's text for the inline object.
    EXPECT_EQ(Items(media), (Texts{"Hans am Hof", "Hans alt"}));
    media->setCurrentRow(0);
    Tick();
    // Exactly one read, of the inline object's file.
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_NE(reads[0].find("hans.png"), std::string::npos);
    EXPECT_FALSE(form->imgClientClientBilderClientRightBottonClient->isHidden());
    EXPECT_EQ(SpaceText(Loaded()), before);

    // Editing turns the inline object into record @O3@. The person's OBJE line becomes a pointer
    // in the same position, before @O2@.
    ClickNamed(form.get(), "btnClientClientBilderClientRightEdit");
    EXPECT_EQ(calls, Texts{"Hans am Hof|.\\hans.png"});
    const TSpace after = Loaded();
    const int32_t person = FindBlockByXref(after.BlockIDX, "@I1@");
    const Texts lines = RecordText(after, person);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[4], "1 OBJE @O3@");
    EXPECT_EQ(lines[5], "1 OBJE @O2@");
    const Texts object = RecordText(after, FindBlockByXref(after.BlockIDX, "@O3@"));
    ASSERT_GE(object.size(), 4u);
    // The inline lines move into the record, each one level up, with the CONC moving from 3 to 2.
    EXPECT_EQ(Texts(object.begin(), object.begin() + 4),
              (Texts{"1 FILE .\\hans.png", "1 FORM png", "1 TITL Hans am Hof", "2 CONC  im Sommer"}));
    // The converted entry stays selected.
    EXPECT_EQ(Current(media), "Hans am Hof");
}

TEST_F(Records, RemovingTheLastObjectHidesThePreview)
{
    Picture("hans.png");
    Picture("hans_alt.png");
    Open(1);
    QListWidget* media = form->lbxClientClientBilderClientClient;
    // A tick with no click already shows a picture.
    Tick();
    EXPECT_FALSE(form->imgClientClientBilderClientRightBottonClient->isHidden());
    // Row 0 is removed twice, which empties the two-item list.
    for (int i = 0; i < 2; ++i) {
        media->setCurrentRow(0);
        ClickNamed(form.get(), "btnClientClientBilderClientRightDel");
    }
    EXPECT_EQ(media->count(), 0);
    EXPECT_TRUE(form->imgClientClientBilderClientRightBottonClient->isHidden());
    EXPECT_FALSE(form->btnClientClientBilderClientRightDel->isEnabled());
    EXPECT_FALSE(form->btnClientClientBilderClientRightEdit->isEnabled());
    EXPECT_EQ(TabImageIndex(*form->pctClientClientBilder), 0);
}

TEST_F(Records, PreviewReadsOnePictureAfterQuickClicksAndNoneWhenSwitchedOff)
{
    Picture("hans.png");
    Picture("hans_alt.png");
    Use(Space);
    // With previews switched off, a tick reads nothing and leaves the timer running.
    form->SetPreviewPictures(false);
    ShowActive(1);
    Tick();
    EXPECT_TRUE(reads.empty());
    EXPECT_TRUE(form->timClientClientBilderClientClient->isActive()); // it waits

    form->SetPreviewPictures(true);
    reads.clear();
    QListWidget* media = form->lbxClientClientBilderClientClient;
    // Two clicks within the pause. Each click restarts the timer, so after it fires only the
    // second picture is read.
    QTest::mouseClick(media->viewport(), Qt::LeftButton, {}, media->visualItemRect(media->item(0)).center());
    QTest::mouseClick(media->viewport(), Qt::LeftButton, {}, media->visualItemRect(media->item(1)).center());
    // The two clicks restarted the pause: one picture, and none left to follow.
    ASSERT_TRUE(WaitForTimersToFire({form->timClientClientBilderClientClient}));
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_NE(reads[0].find("hans_alt.png"), std::string::npos);
    EXPECT_FALSE(form->imgClientClientBilderClientRightBottonClient->isHidden());
    // The preview holds a loaded image, not just a visible empty widget.
    EXPECT_FALSE(form->imgClientClientBilderClientRightBottonClient->Picture().isNull());
}

TEST_F(Records, FamilyObjectsAndSourcesGoToTheShownFamily)
{
    // Adds F1 before the first source record with source S3 and object O2. Then it adds FAMS to
    // Hans before his SOUR lines, and to Eva before her "1 SEX F", the only line with that text.
    std::string space = Space;
    space.insert(space.find("0 @S1@"), "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 SOUR @S3@\n1 OBJE @O2@\n");
    space.insert(space.find("1 SOUR @S1@"), "1 FAMS @F1@\n");
    space.insert(space.find("1 SEX F\n"), "1 FAMS @F1@\n");
    // Records how many objects the family already listed, then adds "Hans jung" to the family.
    EditPersonRecordHooks().PickObjectForFamily = [this](int32_t famID, const TStringObjectList& listed) {
        calls.push_back(std::to_string(listed.Count()));
        binding.AddObjectToFam(famID, "Hans jung");
    };
    Use(space);
    Renew();
    ShowActive(1);
    const int32_t famID = form->FFamID;
    ASSERT_GE(famID, 1);
    QListWidget* media = form->lbxClientBottomClientClientClientMediaClientClient;
    EXPECT_EQ(Items(media), Texts{"Hans alt"});
    ClickNamed(form.get(), "btnClientBottomClientClientClientMediaClientRightNew");
    // The family listed one object, "Hans alt", before the add.
    EXPECT_EQ(calls, Texts{"1"});
    EXPECT_EQ(Items(media), (Texts{"Hans alt", "Hans jung"}));
    // The added object follows and the selection stays on "Hans alt".
    EXPECT_EQ(Current(media), "Hans alt");
    QListWidget* sources = form->lbxClientBottomClientClientClientQuellenClientClient;
    EXPECT_EQ(Items(sources), Texts{"[Adressbuch]"});
    // Removes the family's only source from the family page.
    ClickNamed(form.get(), "btnClientBottomClientClientClientQuellenClientRightDel");
    EXPECT_EQ(sources->count(), 0);
    TFamDataRec family;
    binding.GetFamData(famID, family, true);
    // The family's data read back no longer mentions the source.
    EXPECT_EQ(family.Note.find("Adressbuch"), std::string::npos);
}

} // namespace
