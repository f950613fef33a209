// The main window's data commands and index openers over a data space of the
// real library: dialogs answered by timers, message boxes recorded, index
// windows stood in for by plain widgets.
#include "app/dialog_windows.h"
#include "app/index_windows.h"
#include "app/main_form.h"
#include "app/window_layout.h"
#include "core/ini_file.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/profiler.h"
#include "store/record_files.h"
#include "core/ui/application_windows.h"
#include "core/ui/bit_btn.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/child_windows.h"
#include "core/ui/window_bar.h"
#include "core/ui/window_placement.h"
#include "core/date_time.h"
#include "editors/person/add_new_person_form.h"
#include "editors/person/edit_person_form.h"
#include "editors/person/sel_person_form.h"
#include "editors/person/tests/person_dialog_fixture.h"
#include "services/get_a_string_form.h"
#include "views/lineage/generation_dialogs.h"
#include "services/my_message_dlg_form.h"
#include "services/tests/dialog_test_support.h"
#include "platform/drive_info.h"
#include "platform/program_file.h"
#include "services/modal_dialog.h"
#include "views/lineage/ancestor_list_form.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

#include <algorithm>
#include <map>
#include <filesystem>

using namespace tavlo;

namespace {

// Two persons: I1 has the surname Müller and a birth place, Bonn; I2 has no place at all. So the
// surname index starts with "Müller", the place index holds only "Bonn", and Persons() counts 2.
const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Bonn\n"
                           "0 @I2@ INDI\n1 NAME Eva /Weiß/\n1 SEX F\n"
                           "0 TRLR\n";
// One person without any PLAC line, so a place index built from it has no entries. The take-over
// test also uses it as the other data space, which adds one person to the two of kSpace.
const char* const kNoPlaces = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Eva /Weiß/\n1 SEX F\n0 TRLR\n";

// Only actions that cast to TWindowBarButton count; other tool bar actions add 0, because the bool
// from the comparison converts to 0 or 1.
int WindowBarButtons(QToolBar* bar)
{
    int n = 0;
    for (QAction* a : bar->actions())
        n += qobject_cast<TWindowBarButton*>(a) != nullptr;
    return n;
}

// Keeps every application window that casts to TfrmSingleNameForm, in the order Windows() returns
// them; the new-person test relies on back() being the newest sheet.
std::vector<TfrmSingleNameForm*> Sheets()
{
    std::vector<TfrmSingleNameForm*> sheets;
    for (QWidget* w : ApplicationWindows().Windows())
        if (auto* s = qobject_cast<TfrmSingleNameForm*>(w))
            sheets.push_back(s);
    return sheets;
}

// Runs the main form on the data space kSpace, inside a temporary database folder. The fixture
// owns the new-person and person-selection dialogs that the global pointers lead to.
class MainFormData : public tavlo::testing::TPersonDialogTest {
protected:
    void SetUp() override
    {
        TPersonDialogTest::SetUp();
        Use(kSpace);
        // The status bar's texts come with the information panel's issue.
        NLSObject.SetRecording(false);
        // The old DatabaseDir is kept so TearDown can put it back; every data and backup file of a
        // test then lands in the fixture's own folder.
        savedDatabaseDir = DatabaseDir;
        DatabaseDir = dir.Path() + "/";
        // The serial of the program's own drive, so saving passes the drive check; the drive test
        // flips bits of it to make the check fail.
        ProgramDriveSerial = platform::GetDriveSerialNumber(platform::ProgramFile());
        CreateForm<TfrmMainForm>(frmMainForm);
        form = frmMainForm;
        // With the timer stopped, the panel only changes when a test calls
        // TimMarkButtonForWindowTimer itself, as the panel test does.
        form->TimMarkButtonForWindow->stop();
        // The window's creation leaves the binding to the start-up.
        TavloImport = &binding;
        // These globals point at fixture members, so TearDown must null them before the members
        // are destroyed.
        frmAddNewPersonForm = &addNew;
        frmSelPersonForm = &selPerson;
        CreateForm<TfrmEditPersonForm>(frmEditPersonForm);
        // Each test starts with no active view; the delete and relationship tests expect the
        // message for that case first.
        ActiveListForm.clear();
    }
    void TearDown() override
    {
        ActiveListForm.clear();
        frmAddNewPersonForm = nullptr;
        frmSelPersonForm = nullptr;
        // Closes every window the test opened: sheets, lists and index windows.
        ApplicationWindows().DestroyAll();
        DatabaseDir = savedDatabaseDir;
        TPersonDialogTest::TearDown();
    }
    // DsCntPers gives the count as text; std::stoi throws if that text is not a number.
    int Persons() { return std::stoi(binding.DsCntPers()); }
    // The field file of the data space "Test" in the fixture folder; last_write_time throws if it
    // does not exist yet, so callers save first.
    std::filesystem::file_time_type SavedTime()
    {
        return std::filesystem::last_write_time(FieldFilePath(dir.Path(), "Test"));
    }

    TfrmMainForm* form = nullptr;
    TfrmAddNewPersonForm addNew;
    TfrmSelPersonForm selPerson;
    std::string savedDatabaseDir;
};

TEST_F(MainFormData, FailedSaveKeepsTheFlagAndTheNextSaveClearsIt)
{
    form->SetDataModified(true);
    // A write hook that returns false makes every file write fail during this save; it is removed
    // before the second save so that one can succeed.
    SetWriteFaultHook([](const std::string&) { return false; });
    form->mnuSaveClick(nullptr);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Fehler beim Sichern der Daten!"});
    EXPECT_TRUE(form->DataModified());

    // boxes collects every message box shown; it is cleared so the second save must show none.
    boxes.clear();
    form->mnuSaveClick(nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(form->DataModified());
    EXPECT_FALSE(binding.IsDBChanged());
}

TEST_F(MainFormData, SaveOnAnotherDriveWritesNothing)
{
    // The first save creates the file and gives the reference time; the deletion then leaves an
    // unsaved change.
    form->mnuSaveClick(nullptr);
    const auto before = SavedTime();
    binding.DeletePerson(2);
    // XOR with a constant that is not zero always yields a different serial, so the data now seems
    // to sit on another drive.
    ProgramDriveSerial ^= 0x5a5a5a5au;
    boxes.clear();
    form->mnuSaveClick(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find("Falsches Laufwerk"), std::string::npos);
    EXPECT_EQ(SavedTime(), before);
    EXPECT_TRUE(binding.IsDBChanged());
}

TEST_F(MainFormData, HeaderRewriteKeepsTheUserAsSubmitter)
{
    // Leading and trailing blanks check that the submitter gets the trimmed name. UserName is
    // cleared before the checks so no later test sees it.
    UserName = "  Anna Schmidt ";
    ASSERT_TRUE(form->WriteDataSpaceHeader("Neuer Titel", "Notiz"));
    UserName.clear();
    EXPECT_EQ(binding.DsGetTitle(), "Neuer Titel");
    EXPECT_NE(binding.DsGetSubm().find("Anna Schmidt"), std::string::npos) << binding.DsGetSubm();
    EXPECT_EQ(binding.DsGetSubm().find("  Anna"), std::string::npos);
}

TEST_F(MainFormData, TitleChangeCountsAsChangeAndCancelChangesNothing)
{
    const std::string title = binding.DsGetTitle();
    // The dialog returns 2 and has also changed the title, so the command must keep the old title
    // despite the edited text.
    TitleNoteDialog() = [](std::string& t, std::string&) {
        t = "Abgebrochen";
        return 2;
    };
    form->mnuChangeTitelAndCommentClick(nullptr);
    EXPECT_EQ(binding.DsGetTitle(), title);
    EXPECT_FALSE(form->DataModified());

    TitleNoteDialog() = [](std::string& t, std::string&) {
        t = "Familie Müller";
        return 1;
    };
    form->mnuChangeTitelAndCommentClick(nullptr);
    // Reset so later tests get the real dialog again.
    TitleNoteDialog() = nullptr;
    EXPECT_EQ(binding.DsGetTitle(), "Familie Müller");
    EXPECT_TRUE(form->DataModified());
}

TEST_F(MainFormData, NewPersonOpensASheetOnlyFromTheSheetButton)
{
    // Cancel in the new-person dialog creates nothing.
    const int start = Persons();
    // Answer handles the next modal dialog; here the new-person dialog is cancelled.
    Answer([&](QDialog* d) { ClickNamed(d, "btnClientBottomCancel"); });
    form->mnuNewPersonClick(nullptr);
    EXPECT_EQ(Persons(), start);

    // The editor's answer is registered before the create button is clicked, because the editor
    // opens as a modal window inside that click.
    const auto createThenLeaveEditorWith = [&](const char* button) {
        Answer([&, button](QDialog*) {
            WhenModalShown([button](QDialog* editor) { ClickNamed(editor, button); });
            addNew.edtClientClientSurName->setText("Neumann");
            addNew.btnClientClientCreateOK->click();
        });
        form->mnuNewPersonClick(nullptr);
    };
    // Plain OK in the editor: created, no sheet.
    createThenLeaveEditorWith("btnOK");
    EXPECT_EQ(Persons(), start + 1);
    EXPECT_TRUE(Sheets().empty());

    // The sheet button, twice: a new sheet each time, each with its button.
    for (int k = 1; k <= 2; ++k) {
        // Every pass adds one person, so after pass k there are start + 1 + k persons and k
        // sheets; the newest sheet shows the person the editor selected.
        createThenLeaveEditorWith("btnOkSelect");
        EXPECT_EQ(Persons(), start + 1 + k);
        const std::vector<TfrmSingleNameForm*> sheets = Sheets();
        ASSERT_EQ(static_cast<int>(sheets.size()), k);
        EXPECT_EQ(sheets.back()->PersID(), frmEditPersonForm->SelectedPersID());
        EXPECT_EQ(WindowBarButtons(form->ToolBar), k);
    }
}

TEST_F(MainFormData, DeleteNeedsAViewWithPersonsAndCancelChangesNothing)
{
    // No view is active (see SetUp), so the command stops at its message.
    form->mnuDelPersonClick(nullptr);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Aus dieser Ansicht können Personen nicht direkt gelöscht werden!"});

    // A sheet of person 1 is a view with persons.
    SetActiveListForm(ShowPersonSheet(1));
    boxes.clear();
    // Cancel in the selection dialog: no message, and both persons of kSpace remain.
    Answer([&](QDialog* d) { ClickNamed(d, "btnClientBottomCancel"); });
    form->mnuDelPersonClick(nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Persons(), 2);
}

// The commands on "the shown persons" take them from a persons list of a
// surname, from a search result and from a person sheet alike.
TEST_F(MainFormData, ShownPersonsCommandsAcceptPersonsListsSearchResultsAndSheets)
{
    // The relationship command needs this form to exist before it runs.
    CreateForm<TfrmGetKekuleAndGenForm>(frmGetKekuleAndGenForm);
    // A search leaves its hits in FoundPersons and opens the list under its caption.
    const auto openList = [](const QString& name) {
        // FillFoundPersons stores the hits; OpenPersonList shows them. The caption decides the
        // kind of list: a surname, or SearchListCaption() for a search result.
        FillFoundPersons(QStringLiteral("Weiß"), plmSurname, 0, 0);
        return QPointer<TfrmSingleNamesPlacesListForm>(OpenPersonList(false, name, plmSurname, 0, 0));
    };
    QPointer<TfrmSingleNamesPlacesListForm> surnames = openList(QStringLiteral("Weiß"));
    QPointer<TfrmSingleNamesPlacesListForm> found = openList(SearchListCaption());
    QPointer<TfrmSingleNameForm> sheet;
    ASSERT_TRUE(surnames && found && ShowPersonSheet(1, sheet));

    bool asked = false;
    // Export runs show no selection dialog, so asked is set here when the export reaches its file
    // name; the empty name cancels the export.
    SetFileDialogHook([&](const TFileDialogRequest&) {
        asked = true;
        return QString(); // the export is cancelled at its file name
    });
    const std::vector<std::pair<const char*, void (TfrmMainForm::*)(QObject*)>> commands = {
        {"mnuDelPerson", &TfrmMainForm::mnuDelPersonClick},
        {"mnuDelPersonAndFamilie", &TfrmMainForm::mnuDelPersonAndFamilieClick},
        {"mnuVerwandtschaftsrechnerAktiv", &TfrmMainForm::mnuVerwandtschaftsrechnerAktivClick},
        {"mnuExportAsGedComOnlyShownPers", &TfrmMainForm::mnuExportAsGedComOnlyShownPersClick},
    };
    // Three windows times four commands gives 12 runs. Each run clears boxes and asked, then must
    // show no message and reach its dialog.
    for (QWidget* window : {static_cast<QWidget*>(surnames.data()), static_cast<QWidget*>(found.data()),
                            static_cast<QWidget*>(sheet.data())})
        for (const auto& [name, command] : commands) {
            SCOPED_TRACE(ChildWindowClassName(window).toStdString() + " " + name);
            SetActiveListForm(window);
            boxes.clear();
            asked = false;
            const bool export_ = std::string(name) == "mnuExportAsGedComOnlyShownPers";
            if (!export_)
                Answer([&](QDialog* d) {
                    asked = d == frmSelPersonForm;
                    ClickNamed(d, "btnClientBottomCancel");
                });
            (form->*command)(nullptr);
            EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? std::string() : boxes.front().Text);
            EXPECT_TRUE(asked);
        }
    // An empty hook puts back the normal file dialog for later tests.
    SetFileDialogHook({});
    EXPECT_EQ(Persons(), 2);
}

// Stand-in index window: counts its builds.
struct TIndexStandIns {
    // Slot k = 2 * places + alt, in the order Fill walks the rows: names, names alt, places,
    // places alt.
    QPointer<QWidget> variables[4];
    // How often each row's Build ran; the index tests read it to tell a reuse from a rebuild.
    int builds[4] = {};
    // The first item handed to each Build, or an empty string when the list was empty.
    std::vector<std::string> firstItems[4];

    void Fill()
    {
        int k = 0;
        for (TIndexOpener opener : {TIndexOpener::Names, TIndexOpener::Places})
            for (bool alt : {false, true}) {
                TIndexWindowRow& row = IndexWindowRow(opener, alt);
                // The opener keeps its window through this pointer, so the test sees the created
                // widget in variables[k].
                row.Variable = &variables[k];
                row.Create = [] { return new QWidget; };
                row.Build = [this, k](QWidget*, const TStringObjectList& items, int32_t) {
                    ++builds[k];
                    firstItems[k].push_back(items.Empty() ? std::string() : items.Strings(0));
                };
                ++k;
            }
    }
    // Resets all four rows to a default TIndexWindowRow so later tests get no lambdas that capture
    // this object. Then deletes any window that is still alive; a QPointer whose window is already
    // gone yields null, and deleting null does nothing.
    ~TIndexStandIns()
    {
        for (TIndexOpener opener : {TIndexOpener::Names, TIndexOpener::Places})
            for (bool alt : {false, true})
                IndexWindowRow(opener, alt) = TIndexWindowRow();
        for (auto& v : variables)
            delete v.data();
    }
};

TEST_F(MainFormData, IndexOpenersRaiseRebuildAndRefuseEmptyLists)
{
    // After the save, DataModified is false, so only the cases below ask for a rebuild.
    form->mnuSaveClick(nullptr); // nothing unsaved
    for (bool places : {false, true})
        for (bool alt : {false, true}) {
            SCOPED_TRACE(std::to_string(places) + std::to_string(alt));
            // Fresh per pass, so each of the four combinations starts with no window and zero
            // builds.
            TIndexStandIns standIns;
            standIns.Fill();
            // Example: places with alt gives k = 2 + 1 = 3.
            const int k = (places ? 2 : 0) + (alt ? 1 : 0);
            AltNameList = alt;
            const auto open = [&] { places ? form->tbtPlaceslisteClick(nullptr) : form->tbtNamenslisteClick(nullptr); };
            open();
            ASSERT_TRUE(standIns.variables[k]);
            QPointer<QWidget> first = standIns.variables[k];
            EXPECT_EQ(standIns.builds[k], 1);
            EXPECT_EQ(standIns.firstItems[k].front(), places ? "Bonn" : "Müller");
            // Opening again must raise and restore this same window without building it again.
            first->showMinimized();
            open();
            EXPECT_EQ(standIns.variables[k], first);
            EXPECT_FALSE(first->isMinimized());
            EXPECT_EQ(standIns.builds[k], 1);

            // While an HTML export runs, the alt variant keeps its single build and the plain one
            // builds a second time.
            form->SetHtmlExportRunning(true);
            open();
            form->SetHtmlExportRunning(false);
            EXPECT_EQ(standIns.builds[k], alt ? 1 : 2);
            const int before = standIns.builds[k];
            // Unsaved data makes every variant build once more.
            form->SetDataModified(true);
            open();
            form->SetDataModified(false);
            EXPECT_EQ(standIns.builds[k], before + 1);
            EXPECT_EQ(WindowBarButtons(form->ToolBar), 0);
            EXPECT_TRUE(boxes.empty());
        }
    AltNameList = false;
}

TEST_F(MainFormData, EmptyPlaceIndexShowsItsMessageAndClosesAnOpenOne)
{
    TIndexStandIns standIns;
    standIns.Fill();
    // Opens both place variants over kSpace, so both windows exist before the data changes.
    for (bool alt : {false, true}) {
        AltNameList = alt;
        form->tbtPlaceslisteClick(nullptr);
    }
    ASSERT_TRUE(standIns.variables[2] && standIns.variables[3]);
    // The place goes: both open indexes close on their next opening.
    Use(kNoPlaces);
    for (bool alt : {false, true}) {
        AltNameList = alt;
        // Unsaved data makes the opener rebuild, finds the list empty and closes the open window.
        // The second click also finds it empty, so each variant shows the message twice: four in
        // all.
        form->SetDataModified(true);
        form->tbtPlaceslisteClick(nullptr);
        form->tbtPlaceslisteClick(nullptr);
    }
    AltNameList = false;
    // The window must be either destroyed (null pointer) or hidden.
    EXPECT_FALSE(standIns.variables[2] && standIns.variables[2]->isVisible());
    EXPECT_FALSE(standIns.variables[3] && standIns.variables[3]->isVisible());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(4, "Die Ortsliste ist leer!"));
}

TEST_F(MainFormData, ProfilerReportReplacesThePanelAndInfoNeedsNoMerge)
{
    // Shown so the panel is a live widget; the old text must be replaced, not kept above the
    // report.
    form->show();
    form->memInfo->setPlainText("vorher");
    form->mnuProfilClick(nullptr);
    EXPECT_EQ(form->memInfo->toPlainText().toStdString(), ProfilerReport());
}

TEST_F(MainFormData, BothRealIndexWindowsGoIntoTheLayoutAndComeBack)
{
    // Class names of the open windows whose class name contains "ListForm", sorted so the check
    // does not depend on window order.
    const auto indexes = [] {
        std::vector<QString> open;
        for (QWidget* w : ApplicationWindows().Windows())
            if (ChildWindowClassName(w).contains(QLatin1String("ListForm")))
                open.push_back(ChildWindowClassName(w));
        std::sort(open.begin(), open.end());
        return open;
    };
    // Deletes index windows and sheets directly, so the restore must open them again by itself.
    const auto closeAll = [] {
        for (QWidget* w : ApplicationWindows().Windows())
            if (ChildWindowClassName(w).contains(QLatin1String("ListForm")) || qobject_cast<TfrmSingleNameForm*>(w))
                delete w;
    };
    // What the restore opens of the two indexes: both, the surname index
    // alone, or none; and whether the chosen sheet comes back.
    enum TIndexes { Both, Names, NoIndex };
    struct TCase {
        const char* mode;
        TIndexes indexes;
        bool chosenSheet;
    };
    const TCase cases[] = {
        // The two index windows share one mark: only "SaveAll" keeps both;
        // the other saving modes keep the surname index, the first of them.
        {"SaveAll", Both, true},
        {"SaveOneOfAKind", Names, true},
        {"SaveLast", Names, true},
        // The modes that save no window: nothing of the open indexes comes
        // back, only what the mode opens by itself.
        {"SaveNone", NoIndex, true},
        {"SaveNameList", Names, false},
        {"SaveNameListAndStamm", Names, true},
        {"SaveOnlyStamm", NoIndex, true},
    };
    // Seven modes, each with both index styles: 14 runs, each beginning and ending with no index
    // or sheet open.
    for (const bool alt : {false, true})
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.mode) + (alt ? " collapsible" : ""));
            AltNameList = alt;
            {
                TIniFile ini(WindowLayoutFileName());
                // Only the mode under test stays set in the section.
                ini.EraseSection("FORMCOMMON");
                ini.WriteString("FORMCOMMON", c.mode, "TRUE");
                // The sheet the user chose to see at every start.
                ini.WriteString("SingleNameCOM", "PERS", "2");
            }
            form->tbtNamenslisteClick(nullptr);
            form->tbtPlaceslisteClick(nullptr);
            const std::vector<QString> before = indexes();
            // Both indexes must be open before saving, or a "Both" result could not be told apart
            // from "Names".
            ASSERT_EQ(before.size(), 2u);
            form->SaveWindowLayout();
            closeAll();
            ASSERT_TRUE(indexes().empty());
            form->RestoreWindowLayout();
            switch (c.indexes) {
            case Both:
                EXPECT_EQ(indexes(), before);
                break;
            case Names:
                // before is sorted, so front() is the class name that sorts first.
                EXPECT_EQ(indexes(), std::vector<QString>{before.front()});
                break;
            case NoIndex:
                EXPECT_TRUE(indexes().empty());
                break;
            }
            const std::vector<TfrmSingleNameForm*> sheets = Sheets();
            // The sheet for person 2 is stored in SingleNameCOM, apart from the mode. Only
            // "SaveNameList" leaves it out.
            ASSERT_EQ(sheets.size(), c.chosenSheet ? 1u : 0u);
            if (c.chosenSheet) {
                EXPECT_EQ(sheets.front()->PersID(), 2);
            }
            closeAll();
        }
    AltNameList = false;
}

TEST_F(MainFormData, PersonsListsRebuildAfterTheEditorClosesAndTheSheetStaysInFront)
{
    // The editor as the program makes it, behind the sheet's edit buttons.
    DialogWindowGroups()[2][1]();
    const auto openList = [](bool places, const char* name) {
        const TPersonListMode mode = places ? plmPlace : plmSurname;
        FillFoundPersons(QString::fromUtf8(name), mode, 0, 0);
        return QPointer<TfrmSingleNamesPlacesListForm>(OpenPersonList(places, QString::fromUtf8(name), mode, 0, 0));
    };
    // The selected ids are sorted and made unique, so each person counts once whatever the row
    // order.
    const auto persons = [](TfrmSingleNamesPlacesListForm* list) {
        TIntArray ids;
        list->GetSelectedPersons(ids);
        std::vector<int32_t> out(ids.begin(), ids.end());
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    };
    QPointer<TfrmSingleNamesPlacesListForm> weiss = openList(false, "Weiß");
    QPointer<TfrmSingleNamesPlacesListForm> bonn = openList(true, "Bonn");
    ASSERT_TRUE(weiss && bonn);
    // kSpace puts Eva (2) under Weiß and Hans (1) under Bonn.
    ASSERT_EQ(persons(weiss), std::vector<int32_t>{2});
    ASSERT_EQ(persons(bonn), std::vector<int32_t>{1});

    QPointer<TfrmSingleNameForm> sheet;
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    // The sheet is made the active window so the test can check at the end that the editor's
    // closing leaves it active.
    QApplication::setActiveWindow(sheet);
    // Hans marries into the name Weiß and was born in Köln after all.
    Answer([&](QDialog* d) {
        auto* editor = static_cast<TfrmEditPersonForm*>(d);
        editor->edtClientClientNachName->setText(QStringLiteral("Weiß"));
        // Each field's exit handler runs after its text is set, so the editor takes the new value
        // before OK.
        editor->edtClientClientPersonDataExit(editor->edtClientClientNachName);
        editor->edtClientClientGeburtOrt->setText(QStringLiteral("Köln"));
        editor->edtClientClientPersonDataExit(editor->edtClientClientGeburtOrt);
        ClickNamed(d, "btnOK");
    });
    TBitBtn button;
    // btnEditClick reads the sender's Tag; this button carries 1.
    button.Tag = 1;
    sheet->btnEditClick(&button);
    // Lets the queued list rebuilds run before the lists are checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(stayedOpen);

    // The surname list took Hans in; the place list lost its only person.
    ASSERT_TRUE(weiss);
    // After the edit, Hans is under Weiß too, so the surname list holds ids 1 and 2.
    EXPECT_EQ(persons(weiss), (std::vector<int32_t>{1, 2}));
    // Runs any pending deleteLater, so a Bonn list that closed is either gone (null pointer) or
    // reports Closing().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!bonn || bonn->Closing());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(QApplication::activeWindow(), sheet.data());
}

} // namespace


namespace {

// "Kiel" appears three times: I1's birth and death and I3's burial. The variants "kiel",
// "Kiel-Holtenau" and "Łódź" show that a rename matches only exact, case-sensitive names.
const char* const kPlaces = "0 HEAD\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME Anna /Kiel/\n1 BIRT\n2 PLAC Kiel\n1 DEAT\n2 PLAC Kiel\n"
                            "0 @I2@ INDI\n1 NAME Bert /Nord/\n1 BIRT\n2 PLAC kiel\n1 DEAT\n2 PLAC Kiel-Holtenau\n"
                            "0 @I3@ INDI\n1 NAME Carl /Ost/\n1 BURI\n2 PLAC Kiel\n"
                            "0 @I4@ INDI\n1 NAME Dora /West/\n1 BIRT\n2 PLAC Łódź\n"
                            "0 TRLR\n";

// Every file of the folder with its time of last writing.
std::map<std::string, std::filesystem::file_time_type> FolderState(const std::string& folder)
{
    std::map<std::string, std::filesystem::file_time_type> state;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        state[entry.path().string()] = entry.last_write_time();
    return state;
}

} // namespace

class MainFormPlaces : public MainFormData {
protected:
    // Runs the command with the two inputs answered (a null new name
    // cancels the first input); offered: the initial texts shown.
    void Rename(const char* oldName, const char* newName, std::vector<QString>* offered = nullptr)
    {
        // The first dialog's handler registers the second one's answer before clicking OK, since
        // the second input opens inside that click.
        WhenModalShown([=](QDialog* first) {
            // offered records the initial text of each input before the test overwrites it.
            if (offered)
                offered->push_back(frmGetAStringForm->edtString->text());
            // A null new name cancels at the first input, so there is no second input.
            if (!newName) {
                ClickNamed(first, "btnBottomCancel");
                return;
            }
            WhenModalShown([=](QDialog* second) {
                if (offered)
                    offered->push_back(frmGetAStringForm->edtString->text());
                frmGetAStringForm->edtString->setText(QString::fromUtf8(newName));
                ClickNamed(second, "btnBottomOK");
            });
            frmGetAStringForm->edtString->setText(QString::fromUtf8(oldName));
            ClickNamed(first, "btnBottomOK");
        });
        form->mnuChangePlacesClick(nullptr);
    }
    bool BackupWritten(const std::map<std::string, std::filesystem::file_time_type>& before)
    {
        // Any file added or rewritten in the database folder counts as a backup.
        return FolderState(DatabaseDir) != before;
    }
    std::vector<std::string> Places()
    {
        TStringObjectList list;
        binding.GetPlaces(list, 0);
        std::vector<std::string> places;
        for (const TStringObjectItem& item : list)
            places.push_back(item.Text);
        // std::sort compares the UTF-8 bytes: uppercase before lowercase, and "Ł" after all ASCII.
        // So the order is "Kiel-Holtenau", "Kiel-Nord", "kiel", "Łódź".
        std::sort(places.begin(), places.end());
        return places;
    }
};

TEST_F(MainFormPlaces, RenameExactPlacesAfterOneBackupPerRun)
{
    Use(kPlaces);
    // Yes to every confirmation, OK to any other box, and each box is recorded.
    SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
        boxes.push_back(r);
        return r.Kind == mtConfirmation ? mrYes : mrOk;
    });
    QAction* item = form->MenuItem(QStringLiteral("mnuChangePlaces"));
    ASSERT_TRUE(item && item->isEnabled());

    auto before = FolderState(DatabaseDir);
    // Example: the three exact "Kiel" entries become "Kiel-Nord"; "kiel" and "Kiel-Holtenau" stay,
    // so the count is 3.
    Rename("Kiel", "Kiel-Nord");
    EXPECT_TRUE(BackupWritten(before));
    EXPECT_EQ(BoxTexts().back(), "Es wurden 3 Einträge geändert.");
    EXPECT_EQ(Places(), (std::vector<std::string>{"Kiel-Holtenau", "Kiel-Nord", "kiel", "Łódź"}));
    EXPECT_TRUE(form->DataModified());

    // The second run offers the first run's names and backs up nothing.
    before = FolderState(DatabaseDir);
    std::vector<QString> offered;
    Rename("Łódź", "Lodz", &offered);
    // The two inputs start with the first run's old and new names.
    EXPECT_EQ(offered, (std::vector<QString>{"Kiel", "Kiel-Nord"}));
    EXPECT_FALSE(BackupWritten(before));
    EXPECT_EQ(BoxTexts().back(), "Es wurden 1 Einträge geändert.");
    EXPECT_EQ(Places(), (std::vector<std::string>{"Kiel-Holtenau", "Kiel-Nord", "Lodz", "kiel"}));

    // A run that ended at the first input leaves no old name: the next backs up.
    form->SetLastPlaceNames(QString(), QString());
    Rename("", nullptr);
    before = FolderState(DatabaseDir);
    boxes.clear();
    // A place that does not occur still backs up the data and reports 0 changes.
    Rename("Nirgendwo", "Irgendwo");
    EXPECT_TRUE(BackupWritten(before));
    EXPECT_EQ(BoxTexts().back(), "Es wurden 0 Einträge geändert.");
}

TEST_F(MainFormData, RelationshipCommandsNeedAViewAndTheTogglesStoreOnlyWhenLasting)
{
    const std::string relations = CoreSettings().SysdataDir + "Test_ANCESTOR.INI";
    const std::string defaults = CoreSettings().SysdataDir + "DEFAULTS.INI";
    // The file starts with the flag set, so the byte comparison below can tell a rewrite from no
    // write.
    ASSERT_TRUE(WriteFileAtomically(defaults, "[Common]\r\nAncestorCalculated=1\r\n"));
    for (const char* name : {"mnuVerwandtschaftsrechnerAktiv", "mnuVerwandtschaftsrechnerTempActivInactiv",
                             "mnuVerwandtschaftsrechnerContActivInactiv"})
        EXPECT_TRUE(form->MenuItem(QString::fromLatin1(name))->isEnabled()) << name;
    // No view is active, so only the message appears and the relations file is not created.
    form->mnuVerwandtschaftsrechnerAktivClick(nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "Aus dieser Ansicht können Verwandtschaftsverhältnisse nicht  berechnet werden!"});
    EXPECT_FALSE(std::filesystem::exists(relations));

    // Cancel in the pick leaves the file untouched.
    CreateForm<TfrmGetKekuleAndGenForm>(frmGetKekuleAndGenForm);
    SetActiveListForm(ShowPersonSheet(1));
    boxes.clear();
    Answer([&](QDialog* d) { ClickNamed(d, "btnClientBottomCancel"); });
    form->mnuVerwandtschaftsrechnerAktivClick(nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(std::filesystem::exists(relations));

    // The toggle for this run leaves every byte of DEFAULTS.INI; the lasting one stores.
    const bool was = AncestorCalculated;
    std::string before;
    ASSERT_TRUE(ReadWholeFile(defaults, before));
    // The temporary toggle only flips AncestorCalculated; DEFAULTS.INI must stay byte for byte the
    // same.
    form->mnuVerwandtschaftsrechnerTempActivInactivClick(nullptr);
    EXPECT_EQ(AncestorCalculated, !was);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(defaults, after));
    EXPECT_EQ(after, before);
    form->mnuVerwandtschaftsrechnerContActivInactivClick(nullptr);
    EXPECT_EQ(AncestorCalculated, was);
    // The fallback given to ReadBool is the opposite of the expected value, so a key that was not
    // written fails the check.
    EXPECT_EQ(TIniFile(defaults).ReadBool("Common", "AncestorCalculated", !was), was);
    form->mnuVerwandtschaftsrechnerContActivInactivClick(nullptr);
    EXPECT_EQ(TIniFile(defaults).ReadBool("Common", "AncestorCalculated", was), !was);
    // Restores the global for later tests.
    AncestorCalculated = was;
}

namespace {

// The TDateTime of the date plus the fractional day of the time; the results of the Try calls are
// not checked.
TDateTime Moment(int year, int month, int day, int hour, int minute)
{
    TDateTime date = 0;
    TDateTime time = 0;
    TryEncodeDate(year, month, day, date);
    TryEncodeTime(hour, minute, 0, 0, time);
    return date + time;
}

// The text after the two-space indent, the label and one more character. Example: "  Personen : 2"
// with a 10-character label gives mid(13), "2". "(none)" makes a missing line show up in the
// failed check.
QString PanelLine(const TfrmMainForm* form, const QString& label)
{
    for (const QString& line : form->memInfo->toPlainText().split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("  ") + label))
            return line.mid(label.size() + 3);
    return QStringLiteral("(none)");
}

// Ignores both arguments and answers 1 for every person; the take-over test expects all persons of
// the other space added, 2 + 1 = 3.
int32_t TakeEveryPersonAsNew(int32_t, int32_t*)
{
    return 1;
}

} // namespace

// The panel follows the data space: a person added in the editor shows in
// the count at the window-bar timer's next tick, before any save, with the
// time of the change; saving keeps that time as the data space's own.
TEST_F(MainFormData, PanelShowsTheCountsAndTheLastChangeAsTheyAre)
{
    // With a fixed clock, the saved time shows as "14.12.2026  09:05".
    SetClock([] { return Moment(2026, 12, 14, 9, 5); });
    form->mnuSaveClick(nullptr);
    EXPECT_EQ(PanelLine(form, "Personen :"), "2");
    EXPECT_EQ(PanelLine(form, "Letzte Änderung/Speicherung :"), "14.12.2026  09:05");

    // Ticks without a change leave the panel as it is.
    form->memInfo->setPlainText("unberührt");
    // No change since the last tick, so the handler must leave the text as it is.
    form->TimMarkButtonForWindowTimer(nullptr);
    EXPECT_EQ(form->memInfo->toPlainText(), "unberührt");
    // Redraws the real panel after the marker text.
    form->ShowDatabaseInfo();

    SetClock([] { return Moment(2026, 12, 14, 9, 47); });
    Answer([&](QDialog*) {
        WhenModalShown([](QDialog* editor) { ClickNamed(editor, "btnOK"); });
        addNew.edtClientClientSurName->setText("Neumann");
        addNew.btnClientClientCreateOK->click();
    });
    form->mnuNewPersonClick(nullptr);
    ASSERT_EQ(Persons(), 3);
    EXPECT_TRUE(binding.IsDBChanged());
    // The tick alone, before any save, must show the new count and the time of the change.
    form->TimMarkButtonForWindowTimer(nullptr);
    EXPECT_EQ(PanelLine(form, "Personen :"), "3");
    EXPECT_EQ(PanelLine(form, "Letzte Änderung/Speicherung :"), "14.12.2026  09:47");

    SetClock([] { return Moment(2026, 12, 14, 10, 0); });
    form->mnuSaveClick(nullptr);
    EXPECT_EQ(PanelLine(form, "Letzte Änderung/Speicherung :"), "14.12.2026  10:00");
    // The data space's own time starts with yyyyMMddhhmm: 202612141000.
    EXPECT_EQ(binding.DsGetTm().substr(0, 12), "202612141000");
    SetClock(nullptr);
}

// Persons taken over from another data space are written into the files by
// the take-over itself; the panel shows them, and the data space is dated
// with the take-over, not with the save before it.
TEST_F(MainFormData, TakeOverShowsItsPersonsAndItsTime)
{
    WriteSpace("Andere", kNoPlaces);
    SetClock([] { return Moment(2026, 12, 14, 8, 0); });
    form->mnuSaveClick(nullptr);
    ASSERT_EQ(binding.DsGetTm().substr(0, 12), "202612140800");

    SetClock([] { return Moment(2026, 12, 14, 11, 15); });
    // The merge writes the files itself, so IsDBChanged stays false, and the panel shows 11:15,
    // not the 08:00 save.
    ASSERT_TRUE(binding.ImpMergeSpacesEX("Test", "Andere", &TakeEveryPersonAsNew));
    form->ShowDatabaseInfoAfterTakeOver();
    EXPECT_EQ(PanelLine(form, "Personen :"), "3");
    EXPECT_EQ(PanelLine(form, "Letzte Änderung/Speicherung :"), "14.12.2026  11:15");
    EXPECT_FALSE(binding.IsDBChanged());
    // The files carry the take-over's time: a fresh load reads it.
    bool readOnly = false;
    // A second import object reads the files as they were written.
    TTavloImport reloaded;
    ASSERT_TRUE(reloaded.DsSelect("Andere", readOnly));
    ASSERT_TRUE(reloaded.DsSelect("Test", readOnly));
    EXPECT_EQ(reloaded.DsGetTm().substr(0, 12), "202612141115");
    // Points the global back at the fixture's binding after the second import object has been
    // used.
    TavloImport = &binding;
    EXPECT_TRUE(boxes.empty());
    SetClock(nullptr);
}

// New windows open below the main window's menu and window bar and inside
// the screen's free area, whatever place and size they were made with: the
// persons list of a surname, the ancestor list, the detail search's result
// and a person sheet; a modal window larger than the screen is cut to it.
TEST_F(MainFormData, NewWindowsOpenBelowTheBarsAndInsideTheScreen)
{
    // A fixed 1280×1024 area makes the expected bounds the same on every display.
    const QRect screen(0, 0, 1280, 1024);
    SetAvailableScreenAreaOverride(screen);
    form->move(0, 0);
    // 20 pixels narrower than the screen and 208 pixels high.
    form->resize(screen.width() - 20, 208);
    form->show();
    // The last pixel row of the window bar, in screen coordinates; every new window's frame must
    // start below it.
    const int barBottom = form->ToolBar->mapToGlobal(QPoint(0, form->ToolBar->height() - 1)).y();
    ASSERT_GT(barBottom, form->MainMenu->mapToGlobal(QPoint(0, form->MainMenu->height() - 1)).y());

    // Under a real display: what the user sees as each window opens.
    const auto snapshot = [&](const char* name) {
        // Only under the X11 platform: events run for 700 ms in 50 ms slices so the window is
        // painted, then the whole screen is saved as a PNG in the working directory.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        QElapsedTimer painted;
        painted.start();
        while (painted.elapsed() < 700)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        form->screen()->grabWindow(0).save(QDir::currentPath() + "/opened_" + name + ".png");
    };
    FillFoundPersons(QStringLiteral("Weiß"), plmSurname, 0, 0);
    QPointer<QWidget> persons = OpenPersonList(false, QStringLiteral("Weiß"), plmSurname, 0, 0);
    snapshot("persons_list");
    FillFoundPersons(QStringLiteral("Müller"), plmSurname, 0, 0);
    QPointer<QWidget> found = OpenPersonList(false, SearchListCaption(), plmSurname, 0, 0);
    snapshot("search_result");
    QPointer<TfrmAhnenListeForm> ancestors;
    CreateForm<TfrmAhnenListeForm>(ancestors);
    // Placed where the windows stood over the menu, and larger than the screen.
    ancestors->move(124, 20);
    ancestors->resize(1904, 1300);
    ancestors->show();
    snapshot("ancestor_list");
    QPointer<TfrmSingleNameForm> sheet;
    ASSERT_TRUE(persons && found && ShowPersonSheet(1, sheet));
    for (QWidget* window : {persons.data(), found.data(), static_cast<QWidget*>(ancestors.data()),
                            static_cast<QWidget*>(sheet.data())}) {
        SCOPED_TRACE(ChildWindowClassName(window).toStdString() + " " + window->windowTitle().toStdString());
        ASSERT_TRUE(window->isVisible());
        const QRect frame = window->frameGeometry();
        EXPECT_GT(frame.top(), barBottom);
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height();
    }
    // Opened one after another, they do not hide each other's corner.
    EXPECT_NE(persons->pos(), found->pos());

    TModalDialog wide;
    // 1904 pixels is wider than the area's 1280, so the modal window must be cut down to the
    // screen.
    wide.resize(1904, 905);
    wide.show();
    EXPECT_TRUE(screen.contains(wide.frameGeometry()));
    wide.hide();
    // An empty rectangle ends the override for later tests.
    SetAvailableScreenAreaOverride(QRect());
}
