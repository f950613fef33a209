// The data-space commands through the real library in a temporary database
// folder; message boxes answered through the hook, the input, title and
// pick dialogs by a script that acts on each modal window in turn.
#include "commands/data_space_commands.h"
#include "commands/get_title_note_for_db_form.h"
#include "commands/tests/dialog_script.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/data_space_names.h"
#include "services/get_a_string_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/sel_string_list_item_form.h"
#include "services/tests/nls_test_support.h"
#include "services/typed_text_note.h"
#include "services/var_const_type.h"
#include "views/lists/names_places_list_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

namespace tavlo {
namespace {

using namespace tavlo::testing;

// The texts the language files lack, apart from the data-space names,
// which are looked up in them by design.
std::string MissingTexts(const TNLSRecordingScope& nls)
{
    // Goes through Missing() one line at a time and keeps each line that lacks "CodeDataSpaces]",
    // ending it with "\n". When no newline follows, substr takes the rest and start jumps to the
    // end. Example: "a\n[x CodeDataSpaces]b" gives "a\n".
    std::string missing;
    std::size_t start = 0;
    const std::string all = nls.Missing();
    while (start < all.size()) {
        const std::size_t end = all.find('\n', start);
        const std::string line = all.substr(start, end - start);
        if (line.find("CodeDataSpaces]") == std::string::npos)
            missing += line + "\n";
        start = end == std::string::npos ? all.size() : end + 1;
    }
    return missing;
}

// The main window as the commands see it; the save command is a stand-in
// that saves as the real one does.
class TRecordingHost : public TDataSpaceCommandHost {
public:
    // The comma operator logs the guard call before returning MergeAllowed. Every command
    // therefore leaves one "CheckMergeInProgress" entry, even when it is refused.
    bool CheckMergeInProgress() override { return Log("CheckMergeInProgress"), MergeAllowed; }
    void CheckDataBaseVersion() override {}
    bool DataModified() const override { return Modified; }
    void SetDataModified(bool value) override { Modified = value; }
    // Saves through the current binding into the test's database folder. Modified takes the
    // library's failed flag, so it stays true only after a failed save.
    void SaveCommand() override
    {
        Log("Save");
        bool failed = false;
        TavloImport->SaveDB(DatabaseDir, failed);
        Modified = failed;
    }
    void ShowDatabaseInfo() override { Log("ShowDatabaseInfo"); }
    void CloseChildWindows() override { Log("CloseChildWindows"); }
    void SaveWindowLayout() override { Log("SaveWindowLayout"); }
    void RestoreWindowLayout() override { Log("RestoreWindowLayout"); }
    void ClearWindowLayout() override { Log("ClearWindowLayout"); }
    void UpdateDataSpaceMenus() override { Log("UpdateDataSpaceMenus"); }
    void NewPerson() override { Log("NewPerson"); }
    void OpenSurnameIndex() override { Log("OpenSurnameIndex"); }

    // The calls after the guard.
    std::vector<std::string> Steps() const
    {
        // Leaves out the guard calls, so a test compares only what the command did after passing
        // the guard, in call order.
        std::vector<std::string> steps;
        for (const std::string& call : Calls)
            if (call != "CheckMergeInProgress")
                steps.push_back(call);
        return steps;
    }

    std::vector<std::string> Calls;
    bool MergeAllowed = true;
    bool Modified = false;

private:
    void Log(const char* call) { Calls.emplace_back(call); }
};

// One message box as the hook saw it: its text and the button value the command asked for.
struct TMessage {
    std::string Text;
    uint32_t Buttons;
};

class DataSpaceCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(dir_.isValid());
        // Both folders sit inside the temporary directory, which removes them after the test. The
        // database path ends in "/" because file names are appended to it directly.
        DatabaseDir = dir_.path().toStdString() + "/Database/";
        sysdata_ = dir_.path().toStdString() + "/Sysdata/";
        QDir().mkpath(QString::fromStdString(DatabaseDir));
        QDir().mkpath(QString::fromStdString(sysdata_));
        oldSysdata_ = CoreSettings().SysdataDir;
        // The old system-data folder is kept so that TearDown can put it back. The files written
        // under sysdata_ then stay inside this test's folder.
        CoreSettings().SysdataDir = sysdata_;
        ASSERT_TRUE(binding.Init(".", nullptr));
        ASSERT_TRUE(binding.Database(DatabaseDir));
        savedBinding_ = TavloImport;
        // The commands reach the library through TavloImport, so it is pointed at this test's
        // binding. The previous value is saved for TearDown.
        TavloImport = &binding;
        SpaceIsReadOnly = false;
        UserName = "Erika Mustermann";
        UserAddress = " Hauptstr. 1 ";
        // No pause before overwriting, so tests run without waiting. The one test that measures
        // the pause sets it back to 1125 ms.
        SetOverwritePauseMs(0);
        MakeDataSpaceDialogs();
        // Every message is recorded. Only requests of kind 3 take an answer from the answers
        // queue; any other kind gets 1. An empty queue fails the test and answers 2, the same
        // value as kCancel.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            messages.push_back({request.Text, request.Buttons});
            if (request.Kind != 3)
                return 1;
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question " << request.Text;
                return 2;
            }
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }

    void TearDown() override
    {
        // Every scripted window must have appeared and every queued answer must have been used.
        // Otherwise the test drove the command along a different path than it expected.
        EXPECT_EQ(script.Left(), 0u) << "windows that never showed";
        EXPECT_TRUE(answers.empty()) << "questions never asked";
        SetMessageBoxHook({});
        SetFileOperationHook({});
        // Restores the hooks, the pause, the binding and the folder, and empties the globals that
        // commands change. The next test then starts from the same state.
        SetOverwritePauseMs(1125);
        TavloImport = savedBinding_;
        CoreSettings().SysdataDir = oldSysdata_;
        UserName.clear();
        UserAddress.clear();
        FoundPersons.clear();
    }

    // A saved data space with the given number of persons.
    void MakeSpace(const std::string& name, int persons = 0, const std::string& title = {})
    {
        // As the program does it: the name selected first (its files do not
        // exist yet), so that the saving reaches it.
        bool readOnly = false;
        // The result is ignored because the name's files do not exist yet. Selecting only makes
        // the following create and save act on this name.
        binding.DsSelect(name, readOnly);
        ASSERT_TRUE(binding.DsCreate(name, title.empty() ? "Titel " + name : title, "", "", "Notiz " + name)) << name;
        // Each person gets the given name "Anna", the surname name+"Person" and the sex "F". An
        // empty id from CreatePerson means the person could not be made.
        for (int i = 0; i < persons; ++i)
            ASSERT_FALSE(binding.CreatePerson("Anna", name + "Person", "F").empty());
        bool failed = false;
        // Saving writes the space to disk, so later readers and byte comparisons see it.
        ASSERT_TRUE(binding.SaveDB(DatabaseDir, failed));
    }

    void Use(const std::string& name)
    {
        bool readOnly = false;
        ASSERT_TRUE(binding.DsSelect(name, readOnly)) << name;
    }

    std::vector<std::string> Spaces()
    {
        TStringObjectList list;
        binding.DsGet(list);
        std::vector<std::string> names;
        for (const auto& item : list)
            names.push_back(item.Text);
        return names;
    }

    // The library returns the count as text, for example "2", which is turned into a number here.
    int Persons() { return std::stoi(binding.DsCntPers()); }

    // Number of dated backup pairs of the data space in the database folder.
    int Backups(const std::string& name) const
    {
        // A backup file has a prefix of 19 characters that starts with a digit, followed by "_" +
        // name + "_BlockRef.Dat". Example for "Start": the name part must begin exactly at index
        // 19. Counting only the BlockRef file counts each pair once, and "StartX" is not counted
        // for "Start".
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(DatabaseDir)) {
            const std::string file = entry.path().filename().string();
            if (file.size() > 20 && std::isdigit(static_cast<unsigned char>(file[0])) &&
                file.find("_" + name + "_BlockRef.Dat") == 19)
                ++count;
        }
        return count;
    }

    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const TMessage& m : messages)
            texts.push_back(m.Text);
        return texts;
    }

    static std::string Bytes(const std::string& path)
    {
        std::string data;
        ReadWholeFile(path, data);
        return data;
    }

    // Records the texts looked up during the test; MissingTexts reads back the ones the language
    // files lacked.
    TNLSRecordingScope nls{49};
    QTemporaryDir dir_;
    std::string sysdata_;
    std::string oldSysdata_;
    TTavloImport binding;
    TTavloImport* savedBinding_ = nullptr;
    TRecordingHost host;
    // The script holds one action per modal window, run in the order the windows open; Left()
    // counts the actions still waiting.
    TDialogScript script;
    std::vector<TMessage> messages;
    std::deque<int> answers;
};

// The answers the hook hands back for questions. kCancel is also what an unexpected question
// receives.
constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kCancel = 2;

const char* const kNameNotValid = "Der Name darf nicht leer sein oder mit einem Bindestrich enden!";
const char* const kReserved = "Dieser Datenbankname ist vorbelegt und kann nicht verwendet werden!";

// ---- The name rules -------------------------------------------------------------------

TEST(DataSpaceNameRules, TypedNames)
{
    // The two alphabet names mark the limit: 24 characters pass and 25 fail. The non-ASCII entry
    // has the same 24 characters but more bytes, so the length is counted in characters. Digits,
    // underscores, slashes, dots, tabs, backslashes, and blanks at either end are refused. A
    // leading hyphen is accepted; a trailing one is not.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"Meier", true},     {"-Meier", true},  {"Mei-er", true}, {"Meier-", false},
        {"", false},         {"   ", false},     {"Mei er", true}, {"Meier2", false},
        {"M\xc3\xbcller", true}, {"../Meier", false}, {"Abcdefghijklmnopqrstuvwx", true},
        {"Abcdefghijklmnopqrstuvwxy", false},
        // Letters of any script and blanks, counted as characters; what could
        // lead the name out of the folder or part its file names is refused.
        {"Familie J\xc3\xb6rg M\xc3\xbcller", true}, {"Zieli\xc5\x84ski", true}, {"\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", true},
        {"\xc3\x84\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9" "fghijklmnopqrstuvwx", true}, {" Meier", false}, {"Meier ", false},
        {"Mei_er", false},   {"Mei/er", false}, {"Mei.er", false}, {"..", false}, {"Mei\ter", false},
        {"Mei\\er", false},  {"M\xfcller", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTypedDataSpaceNameValid(c.name), c.valid) << c.name;
}

// Each typed name through the create command: refused names show their
// message and ask again; accepted ones reach the title dialog.
TEST_F(DataSpaceCommands, TypedNamesAreCheckedAndAskedAgain)
{
    MakeSpace("Start");
    const struct {
        const char* typed;
        const char* message; // nullptr: accepted
    } cases[] = {
        {"Meier-", kNameNotValid}, {"-Meier", nullptr}, {"Mei-er", nullptr},
        {"gdata", kReserved},      {"GTemp", kReserved},
    };
    // Refused names: the first window types the name, and the second must be the name dialog again
    // with "Start" preset, which is then cancelled. Accepted names: the second window is the title
    // dialog, and cancelling it creates nothing.
    for (const auto& c : cases) {
        messages.clear();
        script.Add(TypeName(c.typed));
        if (c.message) {
            // Asked again from the start, with the current name preset.
            script.Add([](QDialog* dialog) {
                EXPECT_EQ(dialog->findChild<QLineEdit*>("edtString")->text(), QStringLiteral("Start"));
                dialog->done(2);
            });
        } else {
            script.Add(CancelDialog()); // the title dialog
        }
        NewDataSpace(host);
        if (c.message)
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message}) << c.typed;
        else
            EXPECT_TRUE(messages.empty()) << c.typed;
    }
    // No case may leave a new data space behind, whether it was refused or its title dialog was
    // cancelled.
    EXPECT_EQ(Spaces(), std::vector<std::string>{"Start"});
    EXPECT_EQ(MissingTexts(nls), "");
}

// What a name cannot hold is left out as it is typed, and the window names
// it; so is what goes beyond 24 characters.
TEST_F(DataSpaceCommands, CharactersANameCannotHoldAreLeftOutAndNamed)
{
    MakeSpace("Start");
    struct Case {
        const char* typed;
        const char* kept;
        const char* refused;
        const char* cut;
    } cases[] = {
        {"M\xc3\xbc 1er_/.", "M\xc3\xbc er", "1_/.", ""},
        {"Familie J\xc3\xb6rg M\xc3\xbcller", "Familie J\xc3\xb6rg M\xc3\xbcller", "", ""},
        {"Familie J\xc3\xb6rg M\xc3\xbcller-Schmidtke", "Familie J\xc3\xb6rg M\xc3\xbcller-Schm", "", "idtke"},
    };
    // Each case clears the field and types character by character. It then captures what the field
    // kept and the note's refused and cut parts. Example: "Mü 1er_/." keeps "Mü er" and refuses
    // "1_/.", and the third name keeps 24 characters and cuts "idtke".
    for (const Case& c : cases) {
        QString seen, note;
        TTypedTextNote* shown = nullptr;
        QString refused, cut;
        script.Add([&](QDialog* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>("edtString");
            edit->clear();
            Type(edit, QString::fromUtf8(c.typed));
            seen = edit->text();
            shown = dialog->findChild<TTypedTextNote*>("edtStringNote");
            if (shown) {
                note = shown->text();
                refused = shown->RefusedText();
                cut = shown->CutText();
                EXPECT_TRUE(shown->isVisible());
            }
            dialog->done(2);
        });
        NewDataSpace(host);
        // A fatal check here stops the test before a missing note window would turn the checks
        // below into empty-string comparisons.
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(seen, QString::fromUtf8(c.kept));
        EXPECT_EQ(refused, QString::fromUtf8(c.refused));
        EXPECT_EQ(cut, QString::fromUtf8(c.cut));
        // The note starts with the count of kept characters, counted as code points. "Mü er" gives
        // "5 von höchstens 24 Zeichen".
        const QString count = QString::number(QString::fromUtf8(c.kept).toUcs4().size()) + " von höchstens 24 Zeichen";
        EXPECT_TRUE(note.startsWith(count)) << note.toStdString();
        // The refused and cut parts are only checked when the case expects them to be non-empty.
        if (*c.refused)
            EXPECT_TRUE(note.contains(QString::fromUtf8("Nicht erlaubt und weggelassen: „") + c.refused + "“"))
                << note.toStdString();
        if (*c.cut)
            EXPECT_TRUE(note.contains(QString::fromUtf8("Nicht übernommen, da über 24 Zeichen: „") + c.cut + "“"))
                << note.toStdString();
    }
    EXPECT_EQ(Spaces(), std::vector<std::string>{"Start"});
}

TEST_F(DataSpaceCommands, NameInAnotherCaseReplacesTheExistingDataSpaceAfterABackup)
{
    MakeSpace("Muster", 3);
    MakeSpace("Start", 1);
    // The real pause is restored so the elapsed time shows that the command waited at least 1125
    // ms before overwriting.
    SetOverwritePauseMs(1125);
    answers = {kYes};
    script.Add(TypeName("muster"));
    script.Add(ConfirmTitle("Neuer Titel", "Neue Notiz"));
    QElapsedTimer clock;
    clock.start();
    NewDataSpace(host);
    EXPECT_GE(clock.elapsed(), 1125);
    EXPECT_EQ(messages.at(0).Text,
              "Der Datenbankname ist bereits vergeben. Möchten Sie die bestehenden Daten überschreiben?");
    // The overwritten space and the current one are each backed up once. The list keeps the stored
    // spelling "Muster", and the replacement starts with no persons.
    EXPECT_EQ(Backups("Muster"), 1);
    EXPECT_EQ(Backups("Start"), 1);
    EXPECT_EQ(Spaces(), (std::vector<std::string>{"Muster", "Start"}));
    EXPECT_EQ(binding.GetDataSpace(), "Muster");
    EXPECT_EQ(binding.DsGetTitle(), "Neuer Titel");
    EXPECT_EQ(Persons(), 0);
}

TEST_F(DataSpaceCommands, RenameToItselfAndDuplicateInAnotherCaseAreRefused)
{
    MakeSpace("Muster", 2);
    // The raw bytes of both files are taken before the commands run, so the test can show that
    // neither refused command touched them.
    const std::string block = DatabaseDir + "Muster_BlockRef.Dat";
    const std::string field = DatabaseDir + "Muster_FieldRef.Dat";
    const std::string blockBefore = Bytes(block);
    const std::string fieldBefore = Bytes(field);

    script.Add(TypeName("Muster"));
    script.Add(CancelDialog());
    RenameDataSpace(host);
    script.Add(TypeName("MUSTER"));
    script.Add(CancelDialog());
    DublicateDataSpace(host);

    // Renaming to the same name and duplicating to the same name in another letter case each give
    // their own message, and no backup is made.
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Die Datenbank trägt diesen Namen bereits!",
                                                        "Die Datenbank kann nicht auf sich selbst dubliziert werden!"}));
    EXPECT_EQ(Bytes(block), blockBefore);
    EXPECT_EQ(Bytes(field), fieldBefore);
    EXPECT_EQ(Backups("Muster"), 0);
    EXPECT_EQ(Spaces(), std::vector<std::string>{"Muster"});
    EXPECT_EQ(MissingTexts(nls), "");
}

// ---- Create ---------------------------------------------------------------------------

TEST_F(DataSpaceCommands, CancelledTitleDialogLeavesOnlyTheBackup)
{
    MakeSpace("Start", 1);
    std::string presetTitle;
    script.Add(TypeName("Neu"));
    script.Add([&presetTitle](QDialog* dialog) {
        // The title dialog is preset with the current space's title, which MakeSpace made "Titel
        // Start".
        presetTitle = dialog->findChild<QLineEdit*>("edtClientClientTitel")->text().toStdString();
        Click(dialog, "btnClientBottomCancel");
    });
    NewDataSpace(host);
    EXPECT_EQ(presetTitle, "Titel Start");
    // The backup of the current space is made before the title is asked for, so it remains even
    // when the dialog is cancelled. The host is never called.
    EXPECT_EQ(Backups("Start"), 1);
    EXPECT_EQ(Spaces(), std::vector<std::string>{"Start"});
    EXPECT_EQ(binding.GetDataSpace(), "Start");
    EXPECT_TRUE(host.Steps().empty());
}

TEST_F(DataSpaceCommands, CreateSavesTheNewDataSpaceAndAsksForTheFirstPerson)
{
    MakeSpace("Start", 2);
    script.Add(TypeName("Neu"));
    script.Add(ConfirmTitle("Familie Neu", "Angefangen 2026"));
    NewDataSpace(host);
    EXPECT_TRUE(messages.empty());
    // The order of the host calls after a successful create: save, information, closing windows,
    // clearing the layout, menus, then the first new person.
    EXPECT_EQ(host.Steps(), (std::vector<std::string>{"Save", "ShowDatabaseInfo", "CloseChildWindows",
                                                      "ClearWindowLayout", "UpdateDataSpaceMenus", "NewPerson"}));
    EXPECT_EQ(binding.GetDataSpace(), "Neu");
    EXPECT_TRUE(FileExists(DatabaseDir + "Neu_BlockRef.Dat"));
    // Read back from the files.
    TTavloImport reader;
    ASSERT_TRUE(reader.Database(DatabaseDir));
    bool readOnly = false;
    ASSERT_TRUE(reader.DsSelect("Neu", readOnly));
    EXPECT_EQ(reader.DsGetTitle(), "Familie Neu");
    EXPECT_EQ(reader.DsGetSubMitterNote(), "Angefangen 2026");
    const std::string submitter = reader.DsGetSubm();
    // The submitter holds the user name and the address set in SetUp; find succeeds whether or not
    // the blanks around the address were kept.
    EXPECT_NE(submitter.find("Erika Mustermann"), std::string::npos) << submitter;
    EXPECT_NE(submitter.find("Hauptstr. 1"), std::string::npos) << submitter;
    EXPECT_EQ(reader.DsCntPers(), "0");
}

// A current data space that cannot be loaded (its line file cut short) does
// not stand in the way of a new one, nor of emptying it: its files are kept
// aside as they stand in place of the backup. A backup that fails for another
// reason still ends the command.
TEST_F(DataSpaceCommands, ADamagedDataSpaceIsKeptAsideAndANewOneCreated)
{
    MakeSpace("Start", 2);
    const std::string field = DatabaseDir + "Start_FieldRef.Dat";
    const std::string whole = Bytes(field);
    // Cutting off the last 50 bytes makes the space fail to load. The atomic write replaces the
    // file in one step.
    ASSERT_TRUE(WriteFileAtomically(field, whole.substr(0, whole.size() - 50)));
    bool readOnly = false;
    EXPECT_FALSE(binding.DsSelect("Start", readOnly));
    EXPECT_TRUE(CurrentDataSpaceDamaged());

    script.Add(TypeName("Neu"));
    script.Add(ConfirmTitle("Familie Neu", ""));
    NewDataSpace(host);
    EXPECT_TRUE(messages.empty()) << messages.front().Text;
    EXPECT_EQ(binding.GetDataSpace(), "Neu");
    EXPECT_EQ(Persons(), 0);
    EXPECT_FALSE(CurrentDataSpaceDamaged());
    std::vector<std::string> aside;
    // Collects the files set aside as damaged. substr(19) drops the dated prefix, and the sort
    // makes the result independent of directory order.
    for (const auto& entry : std::filesystem::directory_iterator(DatabaseDir))
        if (entry.path().filename().string().ends_with(kDamagedEnding))
            aside.push_back(entry.path().filename().string().substr(19));
    std::sort(aside.begin(), aside.end());
    EXPECT_EQ(aside, (std::vector<std::string>{"_Start_BlockRef.Dat.defekt", "_Start_FieldRef.Dat.defekt"}));
    // The damaged data space itself is still there, as it was.
    EXPECT_EQ(Bytes(field), whole.substr(0, whole.size() - 50));
    EXPECT_EQ(Spaces(), (std::vector<std::string>{"Neu", "Start"}));

    // Emptying the damaged data space works the same way.
    EXPECT_FALSE(binding.DsSelect("Start", readOnly));
    answers = {kYes};
    script.Add(ConfirmTitle("Leer", ""));
    DeleteCurrentDataSpace(host);
    EXPECT_EQ(binding.GetDataSpace(), "Start");
    EXPECT_EQ(Persons(), 0);

    // A loadable data space whose backup cannot be written is no damaged one.
    binding.Exports().GBackUpDB = [](const char*, const char*, int32_t, TavloApplication*) -> int32_t { return -1; };
    messages.clear();
    script.Add(TypeName("Noch"));
    NewDataSpace(host);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Fehler beim Sichern der Backupdaten!"});
    EXPECT_EQ(binding.GetDataSpace(), "Start");
    EXPECT_EQ(MissingTexts(nls), "");
}

TEST_F(DataSpaceCommands, FailingCreateKeepsTheOldDataSpace)
{
    MakeSpace("Start", 2);
    // A create that fails in the library shows its message and leaves the old space and its two
    // persons current. The host is not called.
    binding.Exports().GDsCreate = [](const char*, const char*, const char*, const char*, const char*) -> int32_t {
        return -1;
    };
    script.Add(TypeName("Neu"));
    script.Add(ConfirmTitle("Familie Neu", ""));
    NewDataSpace(host);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Fehler beim Anlegen der Datenbank!"});
    EXPECT_EQ(binding.GetDataSpace(), "Start");
    EXPECT_EQ(Persons(), 2);
    EXPECT_TRUE(host.Steps().empty());
    EXPECT_EQ(MissingTexts(nls), "");
}

// ---- Unsaved changes ------------------------------------------------------------------

enum class TCmd { Create, Rename, Dublicate };

// One run of a command with one unsaved person: the answer to the save question, and what should
// hold afterwards.
struct TUnsavedCase {
    TCmd command;
    int answer;
    const char* spaces;  // the data spaces that hold the change afterwards, by blanks
    const char* current; // the current data space afterwards
    uint32_t buttons;    // of the save question
};

class UnsavedChanges : public DataSpaceCommands, public ::testing::WithParamInterface<TUnsavedCase> {};

TEST_P(UnsavedChanges, AreSavedLostOrKeepTheCommandFromRunning)
{
    const TUnsavedCase c = GetParam();
    MakeSpace("Start", 1);
    // Start holds one saved person; this unsaved one makes two in memory, which is how the test
    // tracks where the change went.
    ASSERT_FALSE(binding.CreatePerson("Unsaved", "Meier", "M").empty());
    ASSERT_TRUE(binding.IsDBChanged());
    answers = {c.answer};
    script.Add(TypeName("Ziel"));
    // The title dialog only comes for Create, and only if the save question was not cancelled.
    if (c.command == TCmd::Create && c.answer != kCancel)
        script.Add(ConfirmTitle("Ziel", ""));
    switch (c.command) {
    case TCmd::Create:
        NewDataSpace(host);
        break;
    case TCmd::Rename:
        RenameDataSpace(host);
        break;
    case TCmd::Dublicate:
        DublicateDataSpace(host);
        break;
    }
    EXPECT_EQ(messages.at(0).Text, "Geänderte Daten jetzt speichern?");
    EXPECT_EQ(messages.at(0).Buttons, c.buttons);
    EXPECT_EQ(binding.GetDataSpace(), c.current);
    if (c.answer == kCancel) {
        EXPECT_TRUE(binding.IsDBChanged());
        EXPECT_EQ(Persons(), 2);
        EXPECT_EQ(Spaces(), std::vector<std::string>{"Start"});
        EXPECT_EQ(Backups("Start"), 0);
        return;
    }
    // Which data space holds the second person now, read from the files.
    for (const std::string& name : Spaces()) {
        TTavloImport reader;
        ASSERT_TRUE(reader.Database(DatabaseDir));
        bool readOnly = false;
        ASSERT_TRUE(reader.DsSelect(name, readOnly));
        const bool holdsChange = reader.DsCntPers() == "2";
        // Blanks are padded around both strings so that only whole names match. With "Start Ziel",
        // " Ziel " is found, while a name that merely contains "Ziel" is not.
        EXPECT_EQ(holdsChange, (" " + std::string(c.spaces) + " ").find(" " + name + " ") != std::string::npos) << name;
    }
}

// Rename and Duplicate expect a different button value from Create, and only Create is run with
// kNo.
INSTANTIATE_TEST_SUITE_P(
    Commands, UnsavedChanges,
    ::testing::Values(TUnsavedCase{TCmd::Create, kYes, "Start", "Ziel", 11u},
                      TUnsavedCase{TCmd::Create, kNo, "", "Ziel", 11u},
                      TUnsavedCase{TCmd::Create, kCancel, "", "Start", 11u},
                      // Renaming and duplicating reload from the files: going
                      // on unsaved is not offered.
                      TUnsavedCase{TCmd::Rename, kYes, "Ziel", "Ziel", 9u},
                      TUnsavedCase{TCmd::Rename, kCancel, "", "Start", 9u},
                      TUnsavedCase{TCmd::Dublicate, kYes, "Start Ziel", "Ziel", 9u},
                      TUnsavedCase{TCmd::Dublicate, kCancel, "", "Start", 9u}));

// ---- Rename and duplicate -------------------------------------------------------------

TEST_F(DataSpaceCommands, FailingRenameKeepsBothDataSpaces)
{
    MakeSpace("Ziel", 1);
    MakeSpace("Start", 2);
    // The rename is made to fail after the overwrite question. The existing "Ziel" has already
    // been backed up, yet both spaces and the current one stay as they were.
    binding.Exports().GDsRename = [](const char*, const char*) -> int32_t { return 0; };
    answers = {kYes};
    script.Add(TypeName("Ziel"));
    RenameDataSpace(host);
    EXPECT_EQ(messages.back().Text, "Fehler beim Umbenennen der Datenbank!");
    EXPECT_EQ(Spaces(), (std::vector<std::string>{"Start", "Ziel"}));
    EXPECT_EQ(binding.GetDataSpace(), "Start");
    EXPECT_EQ(Persons(), 2);
    EXPECT_EQ(Backups("Ziel"), 1);
    EXPECT_TRUE(host.Steps().empty());
}

void WriteText(const std::string& path, const std::string& text)
{
    // A fatal assertion in this void helper only leaves the helper; the calling test goes on.
    ASSERT_TRUE(WriteFileAtomically(path, text));
}

TEST_F(DataSpaceCommands, RenameCarriesTheFilesAndNotesOfTheDataSpace)
{
    MakeSpace("Start", 1);
    WriteText(sysdata_ + "Start_FORMS.INI", "[Forms]\nCount=0\n");
    WriteText(sysdata_ + "Start_FONTS.INI", "[Fonts]\n");
    WriteText(sysdata_ + "SECRETS.INI", "[Secrets]\nStart_P_3=geheim\nStart_F_4=Familie\nStartX_P_3=fremd\n");
    script.Add(TypeName("Neu"));
    RenameDataSpace(host);
    // Renaming without unsaved changes needs no save. It ends by opening the surname index instead
    // of a new person.
    EXPECT_EQ(host.Steps(), (std::vector<std::string>{"ShowDatabaseInfo", "CloseChildWindows", "ClearWindowLayout",
                                                      "UpdateDataSpaceMenus", "OpenSurnameIndex"}));
    EXPECT_EQ(binding.GetDataSpace(), "Neu");
    EXPECT_EQ(Spaces(), std::vector<std::string>{"Neu"});
    EXPECT_EQ(Bytes(sysdata_ + "Neu_FORMS.INI"), "[Forms]\nCount=0\n");
    EXPECT_TRUE(FileExists(sysdata_ + "Neu_FONTS.INI"));
    EXPECT_FALSE(FileExists(sysdata_ + "Start_FORMS.INI"));
    const TIniFile secrets(sysdata_ + "SECRETS.INI");
    EXPECT_EQ(secrets.ReadString("Secrets", "Neu_P_3", ""), "geheim");
    EXPECT_EQ(secrets.ReadString("Secrets", "Neu_F_4", ""), "Familie");
    // Keys starting with "Start_" move to the new name, while "StartX_P_3" stays: the match is on
    // the name followed by "_".
    EXPECT_FALSE(secrets.ValueExists("Secrets", "Start_P_3"));
    EXPECT_EQ(secrets.ReadString("Secrets", "StartX_P_3", ""), "fremd");
    // The notes stay readable by their owner only after the rewrite.
    EXPECT_EQ(QFile::permissions(QString::fromStdString(sysdata_ + "SECRETS.INI")),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// A name with blanks and umlauts is a data space like any other: its files,
// settings and notes carry its name, and it is listed, selected and read.
TEST_F(DataSpaceCommands, ANameWithBlanksAndUmlautsNamesItsFilesSettingsAndNotes)
{
    const std::string name = "Familie J\xc3\xb6rg M\xc3\xbcller";
    MakeSpace("Start", 1);
    WriteText(sysdata_ + "Start_FONTS.INI", "[Fonts]\n");
    WriteText(sysdata_ + "SECRETS.INI", "[Secrets]\nStart_P_3=geheim\n");
    script.Add(TypeName(name));
    RenameDataSpace(host);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(binding.GetDataSpace(), name);
    EXPECT_EQ(Spaces(), std::vector<std::string>{name});
    EXPECT_TRUE(FileExists(DatabaseDir + name + "_BlockRef.Dat"));
    EXPECT_TRUE(FileExists(DatabaseDir + name + "_FieldRef.Dat"));
    EXPECT_TRUE(FileExists(sysdata_ + name + "_FONTS.INI"));
    const TIniFile secrets(sysdata_ + "SECRETS.INI");
    EXPECT_EQ(secrets.ReadString("Secrets", name + "_P_3", ""), "geheim");

    TTavloImport reader;
    ASSERT_TRUE(reader.Database(DatabaseDir));
    bool readOnly = false;
    ASSERT_TRUE(reader.DsSelect(name, readOnly));
    EXPECT_EQ(reader.DsCntPers(), "1");
    // Another letter case names the same data space.
    ASSERT_TRUE(reader.DsSelect("FAMILIE J\xc3\x96RG M\xc3\x9cLLER", readOnly));
    EXPECT_EQ(reader.DsCntPers(), "1");
}

TEST_F(DataSpaceCommands, DuplicateCopiesTheFilesAndNotesAndWorksOnInTheCopy)
{
    MakeSpace("Start", 1);
    WriteText(sysdata_ + "Start_BIRTHDAYS.INI", "Anna\t01.01.\n");
    WriteText(sysdata_ + "SECRETS.INI", "[Secrets]\nStart_P_3=geheim\n");
    script.Add(TypeName("Kopie"));
    DublicateDataSpace(host);
    EXPECT_EQ(binding.GetDataSpace(), "Kopie");
    EXPECT_EQ(Spaces(), (std::vector<std::string>{"Kopie", "Start"}));
    // The copy gets its own settings file and its own note keys, while the originals are kept.
    EXPECT_EQ(Bytes(sysdata_ + "Kopie_BIRTHDAYS.INI"), "Anna\t01.01.\n");
    EXPECT_TRUE(FileExists(sysdata_ + "Start_BIRTHDAYS.INI"));
    const TIniFile secrets(sysdata_ + "SECRETS.INI");
    EXPECT_EQ(secrets.ReadString("Secrets", "Kopie_P_3", ""), "geheim");
    EXPECT_EQ(secrets.ReadString("Secrets", "Start_P_3", ""), "geheim");
}

// ---- Delete ---------------------------------------------------------------------------

TEST_F(DataSpaceCommands, DeleteChosenOffersNeitherTheCurrentDataSpaceNorGData)
{
    MakeSpace("GData");
    MakeSpace("Alt", 1);
    MakeSpace("Start");
    WriteText(sysdata_ + "Alt_FORMS.INI", "[Forms]\n");
    WriteText(sysdata_ + "SECRETS.INI", "[Secrets]\nAlt_P_3=geheim\nStart_P_3=bleibt\n");
    // What the library keeps beside a data space's files to start quicker.
    for (const char* kept : {"Alt_Checked.txt", "Alt_NameKeys.txt", "Start_Checked.txt"})
        WriteText(DatabaseDir + kept, "x");
    std::vector<std::string> offered;
    script.Add(Pick("Alt", &offered));
    answers = {kYes};
    DeleteChosenDataSpace(host);
    // Neither the current space nor GData appears in the pick list.
    EXPECT_EQ(offered, std::vector<std::string>{"Alt"});
    EXPECT_EQ(messages.at(0).Text, "Möchten Sie die Datenbank \"Alt\" komplett von dem Datenträger löschen?");
    EXPECT_EQ(Spaces(), (std::vector<std::string>{"GData", "Start"}));
    EXPECT_FALSE(FileExists(sysdata_ + "Alt_FORMS.INI"));
    EXPECT_FALSE(FileExists(DatabaseDir + "Alt_Checked.txt"));
    EXPECT_FALSE(FileExists(DatabaseDir + "Alt_NameKeys.txt"));
    EXPECT_TRUE(FileExists(DatabaseDir + "Start_Checked.txt"));
    const TIniFile secrets(sysdata_ + "SECRETS.INI");
    EXPECT_FALSE(secrets.ValueExists("Secrets", "Alt_P_3"));
    EXPECT_TRUE(secrets.ValueExists("Secrets", "Start_P_3"));
    EXPECT_EQ(host.Steps(), std::vector<std::string>{"UpdateDataSpaceMenus"});
}

TEST_F(DataSpaceCommands, DeleteChosenWithNothingLeftOnlyUpdatesTheMenus)
{
    MakeSpace("GData");
    MakeSpace("Start");
    // With only GData and the current space, there is nothing to offer. The message appears, and
    // the menus are still updated.
    DeleteChosenDataSpace(host);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Keine Auswahl gefunden!"});
    EXPECT_EQ(host.Steps(), std::vector<std::string>{"UpdateDataSpaceMenus"});
    EXPECT_EQ(Spaces(), (std::vector<std::string>{"GData", "Start"}));
}

TEST_F(DataSpaceCommands, BlockFileThatCannotBeDeletedKeepsTheFieldFile)
{
    MakeSpace("Alt");
    MakeSpace("Start");
    // The hook refuses only the removal of Alt's block file and allows every other operation.
    SetFileOperationHook([](EFileOperation operation, const std::string& path) {
        return !(operation == EFileOperation::Remove && path.find("Alt_BlockRef.Dat") != std::string::npos);
    });
    script.Add(Pick("Alt"));
    answers = {kYes};
    DeleteChosenDataSpace(host);
    EXPECT_EQ(messages.back().Text, "Fehler beim Löschen der Datenbank!");
    // After the refused removal, the field file is still there as well.
    EXPECT_TRUE(FileExists(DatabaseDir + "Alt_FieldRef.Dat"));
    EXPECT_TRUE(FileExists(DatabaseDir + "Alt_BlockRef.Dat"));
}

TEST_F(DataSpaceCommands, DeleteCurrentEmptiesTheDataSpaceUnderItsName)
{
    MakeSpace("Start", 3);
    WriteText(sysdata_ + "SECRETS.INI", "[Secrets]\nStart_P_3=geheim\n");
    answers = {kYes};
    script.Add(ConfirmTitle("Leer", "Von vorn"));
    DeleteCurrentDataSpace(host);
    // Emptying keeps the name: after confirmation and a backup, the space is made anew under
    // "Start" with the title and note from the dialog.
    EXPECT_EQ(messages.at(0).Text,
              "Möchten Sie die aktuelle Datenbank \"Start\" komplett löschen und einen neuen Personenstamm anlegen?");
    EXPECT_EQ(Backups("Start"), 1);
    EXPECT_EQ(binding.GetDataSpace(), "Start");
    EXPECT_EQ(host.Steps(), (std::vector<std::string>{"Save", "ShowDatabaseInfo", "CloseChildWindows",
                                                      "ClearWindowLayout", "UpdateDataSpaceMenus", "NewPerson"}));
    TTavloImport reader;
    ASSERT_TRUE(reader.Database(DatabaseDir));
    bool readOnly = false;
    ASSERT_TRUE(reader.DsSelect("Start", readOnly));
    EXPECT_EQ(reader.DsGetTitle(), "Leer");
    EXPECT_EQ(reader.DsGetSubMitterNote(), "Von vorn");
    EXPECT_EQ(reader.DsCntPers(), "0");
    // The notes of the emptied space are removed along with its persons.
    EXPECT_FALSE(TIniFile(sysdata_ + "SECRETS.INI").ValueExists("Secrets", "Start_P_3"));
    EXPECT_EQ(MissingTexts(nls), "");
}

TEST_F(DataSpaceCommands, DeleteCurrentAnsweredNoChangesNothing)
{
    MakeSpace("Start", 3);
    // Answering No stops the command before any backup or change.
    answers = {kNo};
    DeleteCurrentDataSpace(host);
    EXPECT_EQ(Persons(), 3);
    EXPECT_EQ(Backups("Start"), 0);
    EXPECT_TRUE(host.Steps().empty());
}

// ---- Select ---------------------------------------------------------------------------

TEST_F(DataSpaceCommands, SelectWithOneDataSpaceReloadsIt)
{
    MakeSpace("Start", 1);
    ASSERT_FALSE(binding.CreatePerson("Weg", "Meier", "M").empty());
    // No to the save question drops the unsaved person: the single space is reloaded from disk
    // with one person.
    answers = {kNo};
    SelectDataSpace(host);
    EXPECT_EQ(binding.GetDataSpace(), "Start");
    EXPECT_EQ(Persons(), 1);
    EXPECT_EQ(host.Steps(), std::vector<std::string>{"UpdateDataSpaceMenus"});
}

TEST_F(DataSpaceCommands, SelectWithTwoDataSpacesSwitchesWithoutAList)
{
    MakeSpace("Zwei");
    MakeSpace("Eins");
    // Search results and view kinds are filled so the test can show that switching empties them.
    FoundPersons.resize(3);
    CurrentKindOfNamesToView = 2;
    CurrentKindOfPlacesToView = 4;
    SelectDataSpace(host);
    EXPECT_EQ(binding.GetDataSpace(), "Zwei");
    SelectDataSpace(host);
    EXPECT_EQ(binding.GetDataSpace(), "Eins");
    EXPECT_TRUE(FoundPersons.empty());
    EXPECT_EQ(CurrentKindOfNamesToView, 0);
    EXPECT_EQ(CurrentKindOfPlacesToView, 0);
    // Switching between two spaces writes no default; only a pick from the list is remembered, as
    // the next test shows.
    EXPECT_FALSE(TIniFile(sysdata_ + "DEFAULTS.INI").ValueExists("Common", "DefaultDB"));
    EXPECT_EQ(host.Steps(), (std::vector<std::string>{"SaveWindowLayout", "UpdateDataSpaceMenus", "ShowDatabaseInfo",
                                                      "RestoreWindowLayout", "SaveWindowLayout", "UpdateDataSpaceMenus",
                                                      "ShowDatabaseInfo", "RestoreWindowLayout"}));
}

TEST_F(DataSpaceCommands, SelectWithThreeOffersTheOthersAndRemembersThePick)
{
    MakeSpace("Drei");
    MakeSpace("Zwei");
    MakeSpace("Eins");
    std::vector<std::string> offered;
    script.Add(Pick("Drei", &offered));
    SelectDataSpace(host);
    // Only the spaces other than the current "Eins" are offered.
    EXPECT_EQ(offered, (std::vector<std::string>{"Drei", "Zwei"}));
    EXPECT_EQ(binding.GetDataSpace(), "Drei");
    EXPECT_EQ(TIniFile(sysdata_ + "DEFAULTS.INI").ReadString("Common", "DefaultDB", ""), "Drei");
}

// Names that differ only in their trailing digits are data spaces of their
// own: each is shown, offered and opened as it is, in every order of lookup.
TEST_F(DataSpaceCommands, NamesDifferingInTrailingDigitsAreShownAndOpenedAsTheyAre)
{
    MakeSpace("Src2", 2);
    MakeSpace("Src", 1);
    MakeSpace("Src10", 3);
    MakeSpace("Main");
    EXPECT_EQ(DataSpaceDisplayName("Src2"), "Src2");
    EXPECT_EQ(DataSpaceDisplayName("Src"), "Src");
    EXPECT_EQ(DataSpaceStoredName("Src10"), "Src10");
    EXPECT_EQ(DataSpaceStoredName("Src"), "Src");
    for (const char* wanted : {"Src2", "Src", "Src10"}) {
        SCOPED_TRACE(wanted);
        Use("Main");
        std::vector<std::string> offered;
        script.Add(Pick(wanted, &offered));
        SelectDataSpace(host);
        // The offered order puts "Src10" before "Src2" for every current space, so the list is not
        // sorted by numeric value.
        EXPECT_EQ(offered, (std::vector<std::string>{"Src", "Src10", "Src2"}));
        EXPECT_EQ(binding.GetDataSpace(), wanted);
        EXPECT_EQ(TIniFile(sysdata_ + "DEFAULTS.INI").ReadString("Common", "DefaultDB", ""), wanted);
    }
    // The last pick, "Src10", was made with three persons, so its own data is loaded and not a
    // similar name's.
    EXPECT_EQ(Persons(), 3);
}

TEST_F(DataSpaceCommands, CancelledChoiceClosesNothingButEmptiesTheSearchResults)
{
    MakeSpace("Drei");
    MakeSpace("Zwei");
    MakeSpace("Eins");
    // QPointer becomes null if the window is deleted, so the check below shows it survived the
    // cancelled choice.
    QPointer<QWidget> window = new QWidget;
    window->show();
    FoundPersons.resize(2);
    CurrentKindOfNamesToView = 1;
    CurrentKindOfPlacesToView = 3;
    script.Add(Pick(""));
    SelectDataSpace(host);
    EXPECT_EQ(binding.GetDataSpace(), "Eins");
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_TRUE(FoundPersons.empty());
    EXPECT_EQ(CurrentKindOfNamesToView, 0);
    EXPECT_EQ(CurrentKindOfPlacesToView, 0);
    // A cancelled pick still saves the layout and updates the menus, but loads nothing and writes
    // no default.
    EXPECT_EQ(host.Steps(), (std::vector<std::string>{"SaveWindowLayout", "UpdateDataSpaceMenus"}));
    EXPECT_FALSE(TIniFile(sysdata_ + "DEFAULTS.INI").ValueExists("Common", "DefaultDB"));
    delete window;
}

TEST_F(DataSpaceCommands, FailedSaveBeforeSelectKeepsTheDataSpaceWithItsChange)
{
    MakeSpace("Zwei");
    MakeSpace("Eins", 1);
    ASSERT_FALSE(binding.CreatePerson("Neu", "Meier", "M").empty());
    // Every save now fails. After Yes to the save question, the command stops, the unsaved person
    // stays in memory and the host still counts as modified.
    binding.Exports().GSaveDB = [](const char*, const char*, const char*) -> int32_t { return -1; };
    answers = {kYes};
    SelectDataSpace(host);
    EXPECT_EQ(messages.back().Text, "Fehler beim Sichern der Daten!");
    EXPECT_EQ(binding.GetDataSpace(), "Eins");
    EXPECT_TRUE(binding.IsDBChanged());
    EXPECT_EQ(Persons(), 2);
    EXPECT_TRUE(host.Modified);
    EXPECT_EQ(host.Steps(), std::vector<std::string>{});
}

TEST_F(DataSpaceCommands, RefusedMergeGuardRunsNoCommand)
{
    MakeSpace("Zwei");
    MakeSpace("Eins", 1);
    host.MergeAllowed = false;
    // All six commands run with the guard refusing. Each must stop right after its single guard
    // call.
    for (void (*command)(TDataSpaceCommandHost&) : {NewDataSpace, RenameDataSpace, DublicateDataSpace,
                                                    DeleteChosenDataSpace, DeleteCurrentDataSpace, SelectDataSpace})
        command(host);
    EXPECT_EQ(host.Calls.size(), 6u);
    EXPECT_TRUE(host.Steps().empty());
    EXPECT_EQ(binding.GetDataSpace(), "Eins");
}

// ---- The title-and-note dialog --------------------------------------------------------

TEST_F(DataSpaceCommands, TitleNoteDialogOfARealFile)
{
    const std::string file = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";
    // The sample file lies outside the repository, so the test is skipped when it is absent.
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "corpus absent";
    ASSERT_TRUE(binding.ImpLoadFile(file, false));
    bool readOnly = false;
    binding.DsSelect("Kennedy", readOnly);
    ASSERT_TRUE(binding.ImpReplace());
    const std::string title = binding.DsGetTitle();
    const std::string note = binding.DsGetSubMitterNote();
    TfrmGetTitleNoteForDBForm& form = *frmGetTitleNoteForDBForm;
    form.Prepare();
    // Title and note are preset from the imported space, cut to 78 characters to match the field's
    // maximum length.
    EXPECT_EQ(form.edtClientClientTitel->text().toStdString(), title.substr(0, 78));
    EXPECT_EQ(form.edtClientClientNote->text().toStdString(), note.substr(0, 78));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Titel und Notiz zur neuen Datenbank"));
    EXPECT_EQ(form.edtClientClientTitel->maxLength(), 78);
    form.show();
    // Waits up to 60000 ms for the title field to take focus. The picture is then saved to the
    // current folder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.edtClientClientTitel->hasFocus(); }, 60000));
    EXPECT_TRUE(form.grab().save(QDir::currentPath() + "/title_note_dialog_kennedy.png"));
    form.hide();
    EXPECT_EQ(MissingTexts(nls), "");
}

TEST_F(DataSpaceCommands, TitleNoteDialogReturnsTheTextsWhateverTheResult)
{
    MakeSpace("Start");
    script.Add([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("edtClientClientTitel")->setText(QStringLiteral("Geändert"));
        // Closing with 2 still returns the typed title and the note that was preset from the
        // current space.
        dialog->done(2);
    });
    std::string title;
    std::string note;
    EXPECT_EQ(frmGetTitleNoteForDBForm->Execute(title, note), 2);
    EXPECT_EQ(title, "Geändert");
    EXPECT_EQ(note, "Notiz Start");
}

} // namespace
} // namespace tavlo
