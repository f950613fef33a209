// The repository picker and editor over a data space of the real library:
// the link they leave on the source, the names they refuse, and what the
// caller sees after a rename, as the records' lines before and after.
#include "editors/sources/add_repo_form.h"
#include "editors/sources/edit_repo_form.h"
#include "editors/sources/pictures_page.h"
#include "editors/sources/tests/sources_dialog_fixture.h"
#include "kernel/media_picture.h"
#include "core/ui/tests/timer_test_support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tavlo;

namespace {

using TLines = std::vector<std::string>;

// S1 is linked to R2 ("Museum"). R1 ("Archiv") has an address and an object link. S2 has no
// repository, so linking it shows as a new REPO line.
const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @S1@ SOUR\n1 ABBR Taufbuch\n1 TITL Kirchenbuch\n1 REPO @R2@\n"
                           "0 @S2@ SOUR\n1 ABBR Urkunde\n"
                           "0 @R1@ REPO\n1 NAME Archiv\n1 ADDR Weg 1\n1 OBJE @O1@\n"
                           "0 @R2@ REPO\n1 NAME Museum\n"
                           "0 @O1@ OBJE\n1 FILE .\\karte.png\n2 TITL Karte\n"
                           "0 TRLR\n";

// Counts calls to GChangeRepoName. CountingRename forwards each call to the export saved in SetUp,
// so the library still does the rename.
int renameCalls = 0;
decltype(&::GChangeRepoName) realRename = nullptr;
int32_t CountingRename(const char* name, const char* oldName, const char* newName)
{
    ++renameCalls;
    return realRename(name, oldName, newName);
}

class RepoDialogsTest : public tavlo::testing::TSourcesDialogTest {
protected:
    void SetUp() override
    {
        TSourcesDialogTest::SetUp();
        Use(kSpace);
        // The global editor pointer is swapped to the fixture's editor so the picker opens this
        // instance; TearDown restores the previous pointer.
        savedEditor = frmEditRepoForm;
        frmEditRepoForm = &editor;
        renameCalls = 0;
        realRename = binding.Exports().GChangeRepoName;
        // Installed after realRename is saved, so CountingRename never calls a null pointer.
        binding.Exports().GChangeRepoName = &CountingRename;
    }
    void TearDown() override
    {
        frmEditRepoForm = savedEditor;
        TSourcesDialogTest::TearDown();
    }

    // Maps a source abbreviation to the key that PickForSource expects.
    std::string Ref(const char* name) { return binding.MapSourceName(name); }

    void AnswerEditor(std::function<void(QDialog*)> action) { AnswerWindow(std::move(action), "btnCancel"); }

    // Moves focus to OK with a tab reason and waits 10 ms so the field's focus-out handling runs.
    void Leave(QWidget* field)
    {
        editor.btnOK->setFocus(Qt::TabFocusReason);
        QTest::qWait(10);
    }

    TfrmAddRepoForm picker;
    TfrmEditRepoForm editor;
    QPointer<TfrmEditRepoForm> savedEditor;
};

TEST_F(RepoDialogsTest, PickerPreselectsTheCurrentRepositoryAndTakesAnExistingNameInAnyCase)
{
    std::string selected;
    Answer([&](QDialog*) {
        selected = picker.lbxClientClient->currentItem()->text().toStdString();
        ClickNamed(&picker, "btnClientClientSelectOK");
    });
    // "Museum" is passed as the current repository and is expected preselected. S1 is unchanged
    // because it already links R2.
    picker.PickForSource(Ref("Taufbuch"), "Museum");
    EXPECT_EQ(selected, "Museum");
    EXPECT_EQ(Record("@S1@"), (TLines{"1 ABBR Taufbuch", "1 TITL Kirchenbuch", "1 REPO @R2@"}));

    // "archiv" with Yes links "Archiv"; a filter that hides it changes nothing.
    answers = {mrYes};
    Answer([&](QDialog*) {
        picker.edtClientClientFilter->setText("mus");
        // The filter is applied before the name is typed, so the hidden entry is really out of the
        // list.
        EXPECT_TRUE(WaitForTimersToFire({picker.timFilter}));
        picker.edtClientClient->setText("archiv");
        ClickNamed(&picker, "btnClientClientCreateOK");
    });
    picker.PickForSource(Ref("Urkunde"), "");
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Der Aufbewahrungsort existiert bereits! Soll dieser genommen werden?"}));
    EXPECT_EQ(Record("@S2@"), (TLines{"1 ABBR Urkunde", "1 REPO @R1@"}));

    // No: nothing is created, the picker stays open.
    answers = {mrNo};
    Answer([&](QDialog*) {
        picker.edtClientClient->setText("Archiv");
        ClickNamed(&picker, "btnClientClientCreateOK");
    });
    picker.PickForSource(Ref("Urkunde"), "Archiv");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Record("@R3@"), TLines{});
}

TEST_F(RepoDialogsTest, NewRepositoryIsLinkedAfterTheEditorsOkAndUnderItsStoredName)
{
    // Abbruch in the editor after a rename: unlinked, the name as created,
    // the picker open; "Auswählen" then links it.
    std::vector<std::string> listed;
    bool pickerOpenAfterEditor = false;
    // The editor is cancelled after a rename. R3 keeps the name typed in the picker, S2 stays
    // unlinked, the picker stays open with the new entry selected, and only "Auswählen" links it.
    Answer([&](QDialog*) {
        AnswerEditor([&](QDialog*) {
            editor.edtClientClientBezeichnung->setFocus();
            editor.edtClientClientBezeichnung->setText("Stadtarchiv Ulm");
            ClickNamed(&editor, "btnCancel");
        });
        picker.edtClientClient->setText("Stadtarchiv");
        ClickNamed(&picker, "btnClientClientCreateOK");
        pickerOpenAfterEditor = picker.isVisible();
        for (int i = 0; i < picker.lbxClientClient->count(); ++i)
            listed.push_back(picker.lbxClientClient->item(i)->text().toStdString());
        // Checked while the picker is still open, before Select links R3.
        EXPECT_EQ(Record("@S2@"), (TLines{"1 ABBR Urkunde"}));
        EXPECT_EQ(picker.lbxClientClient->currentItem()->text().toStdString(), "Stadtarchiv");
        ClickNamed(&picker, "btnClientClientSelectOK");
    });
    picker.PickForSource(Ref("Urkunde"), "");
    EXPECT_TRUE(pickerOpenAfterEditor);
    EXPECT_EQ(listed, (std::vector<std::string>{"Archiv", "Museum", "Stadtarchiv"}));
    EXPECT_EQ(Record("@R3@"), (TLines{"1 NAME Stadtarchiv"}));
    EXPECT_EQ(Record("@S2@"), (TLines{"1 ABBR Urkunde", "1 REPO @R3@"}));

    // A rename and OK in the editor: linked under the new name at once, the
    // picker closed.
    Answer([&](QDialog*) {
        // An OK after a rename links R4 under its new name straight away and closes the picker.
        AnswerEditor([&](QDialog*) {
            editor.edtClientClientBezeichnung->setText("Pfarramt St. Georg");
            ClickNamed(&editor, "btnOK");
        });
        picker.edtClientClient->setText("Pfarramt");
        ClickNamed(&picker, "btnClientClientCreateOK");
    });
    picker.PickForSource(Ref("Taufbuch"), "Museum");
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(Record("@R4@"), (TLines{"1 NAME Pfarramt St. Georg"}));
    EXPECT_EQ(Record("@S1@"), (TLines{"1 ABBR Taufbuch", "1 TITL Kirchenbuch", "1 REPO @R4@"}));
}

TEST_F(RepoDialogsTest, OkRefusesEmptyTakenAndUnstorableNamesAndCallsNothingForAnUnchangedOne)
{
    struct TCase {
        const char* Typed;
        const char* Box;    // "" when OK closes the window
        int RenameCalls;
    };
    // Case-only, blank-padded and other-name collisions reach one rename call that is refused.
    // Blank and tab names are refused before any call. The unchanged name closes without a call.
    const TCase cases[] = {
        {"Archiv", "", 0},
        {"ARCHIV", "Der Aufbewahrungsort existiert bereits!", 1},
        {" Archiv ", "Der Aufbewahrungsort existiert bereits!", 1},
        {"museum", "Der Aufbewahrungsort existiert bereits!", 1},
        {"   ", "Ein Aufbewarungsort muss einen Namen haben!", 0},
        {"Archiv\tOst", "Die Bezeichnung enthält ein Zeichen, das nicht gespeichert werden kann: Tabulator (U+0009)", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        boxes.clear();
        renameCalls = 0;
        std::string name = "Archiv";
        std::string focus;
        AnswerEditor([&](QDialog*) {
            editor.edtClientClientBezeichnung->setFocus();
            editor.edtClientClientBezeichnung->setText(QString::fromUtf8(c.Typed));
            ClickNamed(&editor, "btnOK");
            const QWidget* f = QApplication::focusWidget();
            focus = f ? f->objectName().toStdString() : "";
        });
        // A non-empty Box string marks a refused OK.
        const bool refused = *c.Box != 0;
        // A refused OK leaves the window open, and the test then expects mrCancel; an accepted OK
        // gives mrOk.
        EXPECT_EQ(editor.EditRepo(name, true), refused ? mrCancel : mrOk);
        EXPECT_EQ(stayedOpen, refused);
        EXPECT_EQ(BoxTexts(), refused ? std::vector<std::string>{c.Box} : std::vector<std::string>{});
        if (refused) {
            EXPECT_EQ(focus, "edtClientClientBezeichnung");
        }
        EXPECT_EQ(renameCalls, c.RenameCalls);
        // The name passed by reference stays "Archiv", and the R1 lines are identical in every
        // case.
        EXPECT_EQ(name, "Archiv");
        EXPECT_EQ(Record("@R1@"), (TLines{"1 NAME Archiv", "1 ADDR Weg 1", "1 OBJE @O1@"}));
    }

    // Leaving an empty name tells at once and keeps the focus there.
    boxes.clear();
    std::string focus;
    std::string name = "Archiv";
    // A blank name must raise the box as soon as the field is left and pull the focus back. The
    // name is reset afterwards so nothing else is refused.
    AnswerEditor([&](QDialog*) {
        editor.edtClientClientBezeichnung->setFocus();
        editor.edtClientClientBezeichnung->setText(" ");
        Leave(editor.edtClientClientBezeichnung);
        focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "";
        editor.edtClientClientBezeichnung->setText("Archiv");
    });
    editor.EditRepo(name, true);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Ein Aufbewarungsort muss einen Namen haben!"}));
    EXPECT_EQ(focus, "edtClientClientBezeichnung");
}

TEST_F(RepoDialogsTest, AddressWarnsOfEightyBlanksAndOkStoresNameAddressAndNote)
{
    std::string name = "Museum";
    // The address gets a run of 79 blanks and leaving it shows no box. The note gets a run of 80
    // blanks and leaving it shows one "Achtung! " warning. Both texts are still stored unchanged
    // on OK.
    AnswerEditor([&](QDialog*) {
        editor.memClientClientAdresse->setFocus();
        editor.memClientClientAdresse->setPlainText(QString("Markt") + QString(79, ' ') + "3");
        editor.memClientClientNotiz->setFocus(Qt::TabFocusReason);
        QTest::qWait(10);
        EXPECT_TRUE(boxes.empty());
        editor.memClientClientNotiz->setPlainText(QString("offen") + QString(80, ' ') + "Mo");
        editor.memClientClientAdresse->setFocus(Qt::TabFocusReason);
        QTest::qWait(10);
        editor.edtClientClientBezeichnung->setFocus();
        editor.edtClientClientBezeichnung->setText("Landesmuseum");
        ClickNamed(&editor, "btnOK");
    });
    EXPECT_EQ(editor.EditRepo(name, true), mrOk);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.substr(0, 9), "Achtung! ");
    // OK writes the new name back through the reference argument.
    EXPECT_EQ(name, "Landesmuseum");
    TRepoRec rec;
    TStringObjectList titles;
    ASSERT_TRUE(binding.GetRepoByName("Landesmuseum", rec, titles));
    EXPECT_EQ(rec.Address, "Markt" + std::string(79, ' ') + "3");
    EXPECT_EQ(rec.Note, "offen" + std::string(80, ' ') + "Mo");
}

TEST_F(RepoDialogsTest, EveryWayOutButOkLeavesTheRepositoryAsItWasOpened)
{
    const TLines before = Record("@R1@");
    struct TWayOut {
        const char* Label;
        std::function<void(QDialog*)> Leave;
    };
    // Cancel button, Escape key and the close box. Each must close the editor without storing the
    // name, address or note.
    const TWayOut ways[] = {
        {"Abbruch", [](QDialog* d) { ClickNamed(d, "btnCancel"); }},
        {"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](QDialog* d) { d->close(); }},
    };
    for (const TWayOut& way : ways) {
        SCOPED_TRACE(way.Label);
        std::string name = "Archiv";
        bool closed = false;
        AnswerEditor([&](QDialog* d) {
            editor.edtClientClientBezeichnung->setFocus();
            editor.edtClientClientBezeichnung->setText("Landesarchiv");
            editor.memClientClientAdresse->setFocus();
            editor.memClientClientAdresse->setPlainText("Schlossplatz 1");
            // Typed and not left.
            editor.memClientClientNotiz->setFocus();
            editor.memClientClientNotiz->setPlainText("Lesesaal");
            way.Leave(d);
            closed = !editor.isVisible();
        });
        EXPECT_NE(editor.EditRepo(name, true), mrOk);
        EXPECT_TRUE(closed);
        EXPECT_EQ(name, "Archiv");
        EXPECT_EQ(Record("@R1@"), before);
    }
    // No way out calls the rename export or raises any box.
    EXPECT_EQ(renameCalls, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RepoDialogsTest, NotEditableMakesTheFieldsReadOnlyAndPicturesFixed)
{
    std::string name = "Archiv";
    std::vector<bool> states;
    AnswerEditor([&](QDialog*) {
        states = {editor.edtClientClientBezeichnung->isReadOnly(), editor.memClientClientAdresse->isReadOnly(),
                  editor.memClientClientNotiz->isReadOnly(),
                  editor.tshClientBilder->btnClientBilderClientRightNew->isEnabled(),
                  editor.tshClientBilder->btnClientBilderClientRightDel->isEnabled(),
                  editor.tshClientBilder->btnClientBilderClientRightEdit->isEnabled(),
                  editor.tshClientBilder->imgClientBilderClientRight->isVisible()};
    });
    editor.EditRepo(name, false);
    // In order: the three text fields are read-only, New and Delete are disabled, Edit stays
    // enabled, and the picture is hidden.
    EXPECT_EQ(states, (std::vector<bool>{true, true, true, false, false, true, false}));
}

} // namespace
