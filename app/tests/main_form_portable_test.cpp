// Data exchange between the program on a (fake) removable drive and the
// installed copy, and the viewer package, run through the real start-up and
// library in temporary folders; every question is answered by the
// message-box hook.
#include "app/main_form_startup.h"
#include "app/tests/app_test_support.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ui/application_windows.h"
#include "core/ui/file_dialogs.h"
#include "platform/drive_info.h"
#include "platform/platform_info.h"
#include "platform/program_file.h"
#include "platform/removable_drive.h"
#include "platform/ui/single_instance.h"
#include "platform/ui/user_folders.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <utility>

namespace tavlo {
namespace {

namespace fs = std::filesystem;

// Converts a Qt string to std::string via toStdString, which gives UTF-8.
std::string S(const QString& text)
{
    return text.toStdString();
}

// A GEDCOM text with the given number of persons.
std::string Persons(int count, const std::string& surname)
{
    // Persons Kind1 to Kind<count>, each with the given surname and no families. A count of 0
    // gives only the header and trailer.
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= count; ++i)
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Kind" + std::to_string(i) + " /" + surname + "/\n";
    return text + "0 TRLR\n";
}

// The program on a removable drive with its own data spaces, the installed
// copy's per-user folder beside it.
class PortableTest : public ::testing::Test {
protected:
    // The program folder and the per-user base folder both lie under root_. Both copies get a
    // settings file, and only the drive's names GData as the data space to open.
    void SetUp() override
    {
        EnsureApp();
        program_ = S(root_.path()) + "/stick/";
        user_ = S(root_.path()) + "/user/";
        MakeProgramFolder(program_);
        platform::SetProgramFolderOverride(program_);
        platform::SetPerUserBaseFolderOverride(user_ + "Tavlo");
        QDir().mkpath(root_.path() + QStringLiteral("/locks"));
        platform::SetLockFolderOverride(S(root_.path()) + "/locks/");
        // Every path is reported as lying on a removable drive, which is what lets Start expect
        // PortableMode.
        platform::SetRemovableDriveQuery([](const std::string&) { return true; });
        // Each message text is recorded. The answer is that of the first registered part found in
        // the text, otherwise mrOk.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            messages_.push_back(request.Text);
            // answers_ is searched in insertion order, so an earlier part that also matches wins.
            for (const auto& [part, answer] : answers_)
                if (request.Text.find(part) != std::string::npos)
                    return answer;
            return mrOk;
        });
        // These globals are reset so that Start runs the whole start-up again, without the start
        // sound and without a forced data space choice.
        StartUpDone = false;
        SingleInstanceMutex = nullptr;
        PlayStartSound = false;
        ForcedDatabaseSelection = false;
        SpaceIsReadOnly = false;
        NLSTextCache.Clear();
        NLSObject.ClearCache();
        // Both copies have their settings; the drive's names the data space
        // to open.
        WriteDefaults(UserSysdata(), "");
        WriteDefaults(program_ + "Tavlo/Sysdata/", "[Common]\nDefaultDB=GData\n");
    }

    // The order is hooks off, the main window deleted, the other windows closed, the start-up's
    // data access freed, and then the globals and folder overrides reset.
    void TearDown() override
    {
        SetWriteFaultHook(nullptr);
        SetFileDialogHook({});
        delete form_;
        // The windows the start-up opened (the layout's surname index).
        ApplicationWindows().DestroyAll();
        // The start-up made the data access only if Start ran, which is when form_ is set.
        if (form_)
            FreeStartupBinding();
        MainFormFinalization();
        SetStartupProgramFileOverride({});
        platform::SetProgramFolderOverride({});
        platform::SetPerUserBaseFolderOverride({});
        platform::SetLockFolderOverride({});
        platform::SetRemovableDriveQuery({});
        SetMessageBoxHook({});
        StartUpDone = false;
        PlayStartSound = true;
        ForcedDatabaseSelection = true;
        NLSTextCache.Clear();
    }

    // Settings folder of the installed copy.
    std::string UserSysdata() const { return user_ + "Tavlo/Sysdata/"; }
    // Data folder of the installed copy.
    std::string Installed() const { return user_ + "Tavlo/Database/"; }
    // Data folder on the drive.
    std::string Stick() const { return program_ + "Tavlo/Database/"; }

    static void WriteDefaults(const std::string& folder, const std::string& extra)
    {
        // The language and personal sections, followed by whatever extra text the caller passes.
        WriteTextFile(folder + "DEFAULTS.INI",
                  "[Language]\nMain=Deutsch\nID=49\n[Personal]\nProofCurrentVersion=01.01.2999\n" + extra);
    }

    // A data space of that many persons, made by the library.
    void MakeSpace(const std::string& folder, const std::string& name, int persons)
    {
        fs::create_directories(folder);
        // A separate data access of the library, unrelated to the program's own, used only to
        // write the data space files.
        TTavloImport binding;
        ASSERT_TRUE(binding.Init(".", nullptr));
        ASSERT_TRUE(binding.Database(folder));
        const std::string ged = S(root_.path()) + "/make.ged";
        WriteTextFile(ged, Persons(persons, name));
        ASSERT_TRUE(binding.ImpLoadFile(ged, false));
        bool readOnly = false;
        // The selection's result is not asserted. Only ImpReplace and the block file below are
        // checked.
        binding.DsSelect(name, readOnly);
        ASSERT_TRUE(binding.ImpReplace()) << name;
        // A data space counts as present once its _BlockRef.Dat file exists in the folder.
        ASSERT_TRUE(FileExists(folder + name + "_BlockRef.Dat")) << name;
    }

    // The program started from the drive with its data space open.
    TfrmMainForm& Start()
    {
        // FormCreate and FormPaint run the real start-up, which reads the drive's settings and
        // opens their default data space.
        form_ = new TfrmMainForm();
        form_->FormCreate(form_);
        form_->FormPaint(form_);
        EXPECT_TRUE(PortableMode);
        EXPECT_EQ(DatabaseDir, Stick());
        // The identity of the drive the program runs from, as the start-up
        // would have read it for the real program file.
        ProgramDriveSerial = platform::GetDriveSerialNumber(platform::ProgramFile());
        // Start-up messages are dropped so each test counts only the messages of its own command.
        messages_.clear();
        return *form_;
    }

    // An unsaved change of the open data space.
    static void ChangeInMemory()
    {
        TavloImport->CreateObject("Ungespeichert");
        ASSERT_TRUE(TavloImport->IsDBChanged());
    }

    // The listed data space names, sorted so the expected vectors can be written in alphabetical
    // order.
    std::vector<std::string> ListedDataSpaces() const
    {
        TStringObjectList list;
        TavloImport->DsGet(list);
        std::vector<std::string> names;
        for (int32_t i = 0; i < list.Count(); ++i)
            names.push_back(list.Strings(i));
        std::sort(names.begin(), names.end());
        return names;
    }

    // True when any recorded message contains the text.
    bool Shown(const std::string& text) const
    {
        for (const std::string& m : messages_)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Parts are matched as substrings in the order they were added.
    void Answer(std::string part, int answer) { answers_.emplace_back(std::move(part), answer); }

    // The temporary root of all folders of a test. QTemporaryDir removes it when the fixture is
    // destroyed.
    QTemporaryDir root_;
    std::string program_;
    std::string user_;
    TfrmMainForm* form_ = nullptr;
    std::vector<std::string> messages_;
    std::vector<std::pair<std::string, int>> answers_;
};

// SaveQuestion and DoneInfo are compared whole; the other three are matched as parts of longer
// messages.
const char* const SaveQuestion = "Geänderte Daten jetzt speichern?";
const char* const ToStickQuestion = "portablen Laufwerk überschrieben";
const char* const ToDiskQuestion = "auf der Festplatte überschrieben";
const char* const StartInfo = "Das Programm beginnt nun mit dem Übertragen";
const char* const DoneInfo = "Die Daten wurden, wenn kein Fehler gemeldet wurde, korrekt übertragen.";

TEST_F(PortableTest, TakingDataFromTheInstalledCopyReplacesAndReloads)
{
    // The drive holds GData with 2 persons and NurStick; the installed copy holds GData with 5.
    MakeSpace(Stick(), "GData", 2);
    MakeSpace(Stick(), "NurStick", 1);
    MakeSpace(Installed(), "GData", 5);
    TfrmMainForm& form = Start();
    EXPECT_TRUE(form.MenuItem(QStringLiteral("mnuGetDataFromUser"))->isVisible());
    EXPECT_EQ(TavloImport->DsCntPers(), "2");
    const std::string installedBlock = ReadTextFile(Installed() + "GData_BlockRef.Dat");
    ChangeInMemory();

    Answer(SaveQuestion, mrNo);
    Answer(ToStickQuestion, mrYes);
    // Save: No, overwrite: Yes. The messages are then the save question, the confirmation, the
    // start notice and the done notice, in that order.
    form.MenuItem(QStringLiteral("mnuGetDataFromUser"))->trigger();

    ASSERT_EQ(messages_.size(), 4u);
    EXPECT_EQ(messages_[0], SaveQuestion);
    EXPECT_NE(messages_[1].find(ToStickQuestion), std::string::npos);
    EXPECT_NE(messages_[2].find(StartInfo), std::string::npos);
    EXPECT_EQ(messages_[3], DoneInfo);
    // The installed pair replaced the drive's, the unsaved change is gone
    // and the reselection loaded the copied data space.
    EXPECT_EQ(ReadTextFile(Stick() + "GData_BlockRef.Dat"), installedBlock);
    EXPECT_EQ(TavloImport->DsCntPers(), "5");
    EXPECT_FALSE(TavloImport->IsDBChanged());
    // A data space the installed copy lacks stays on the drive.
    EXPECT_TRUE(FileExists(Stick() + "NurStick_BlockRef.Dat"));
    EXPECT_EQ(ListedDataSpaces(), (std::vector<std::string>{"GData", "NurStick"}));
    EXPECT_EQ(TavloImport->GetDataSpace(), "GData");
}

TEST_F(PortableTest, InstalledCopyWithoutDataSpacesCopiesNothing)
{
    MakeSpace(Stick(), "GData", 2);
    MakeSpace(Stick(), "NurStick", 1);
    fs::create_directories(Installed());
    TfrmMainForm& form = Start();
    const std::string before = ReadTextFile(Stick() + "GData_BlockRef.Dat");
    Answer(ToStickQuestion, mrYes);
    // No save question is asked, since nothing was changed after Start. The one message is the
    // confirmation, and with no installed data space nothing is copied.
    form.mnuGetDataFromUserClick(nullptr);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(ToStickQuestion), std::string::npos);
    EXPECT_EQ(ReadTextFile(Stick() + "GData_BlockRef.Dat"), before);
    EXPECT_EQ(ListedDataSpaces(), (std::vector<std::string>{"GData", "NurStick"}));
    EXPECT_EQ(TavloImport->DsCntPers(), "2");
}

TEST_F(PortableTest, CopyErrorStillPointsBackAndReloads)
{
    MakeSpace(Stick(), "GData", 2);
    MakeSpace(Installed(), "GData", 5);
    MakeSpace(Installed(), "Zweig", 3);
    TfrmMainForm& form = Start();
    // GData copies; any path containing "Zweig_" is refused by the write hook, whose true means
    // the write may go ahead.
    ChangeInMemory();
    // The second pair cannot be written on the drive.
    SetWriteFaultHook([](const std::string& path) { return path.find("Zweig_") == std::string::npos; });
    Answer(SaveQuestion, mrNo);
    Answer(ToStickQuestion, mrYes);
    form.mnuGetDataFromUserClick(nullptr);

    // The copy error is shown and the done notice is not. Even so, the command reselects the data
    // space: GData now has the installed 5 persons and no unsaved change.
    EXPECT_TRUE(Shown("beim Kopieren der Dateien"));
    EXPECT_FALSE(Shown(DoneInfo));
    EXPECT_FALSE(FileExists(Stick() + "Zweig_BlockRef.Dat"));
    EXPECT_EQ(ListedDataSpaces(), (std::vector<std::string>{"GData"}));
    // The current data space as its files now hold it.
    EXPECT_EQ(TavloImport->DsCntPers(), "5");
    EXPECT_FALSE(TavloImport->IsDBChanged());
}

// The pair of a data space as it stands in a folder: both files' bytes.
std::pair<std::string, std::string> PairOf(const std::string& folder, const std::string& name)
{
    // Field file first, block file second, both read as raw bytes.
    return {ReadTextFile(folder + name + "_FieldRef.Dat"), ReadTextFile(folder + name + "_BlockRef.Dat")};
}

// A failed rename of the second file leaves the old pair, never the new line
// file beside the old block file.
TEST_F(PortableTest, AFailedRenameOfTheSecondFileKeepsTheOldPair)
{
    MakeSpace(Stick(), "GData", 2);
    MakeSpace(Installed(), "GData", 5);
    TfrmMainForm& form = Start();
    const auto before = PairOf(Stick(), "GData");
    // The temporary path under which the block file is written before its rename. The hook refuses
    // only that rename.
    const std::string blockTemp = TempPathFor(Stick() + "GData_BlockRef.Dat");
    SetFileOperationHook([&](EFileOperation operation, const std::string& path) {
        return !(operation == EFileOperation::Rename && path == blockTemp);
    });
    // Nothing was changed after Start, so the confirmation is the only question.
    Answer(ToStickQuestion, mrYes);
    form.mnuGetDataFromUserClick(nullptr);
    SetFileOperationHook({});

    EXPECT_TRUE(Shown("beim Kopieren der Dateien"));
    EXPECT_TRUE(Shown("GData_BlockRef.Dat"));
    EXPECT_FALSE(Shown(DoneInfo));
    // Both files on the drive are still the old ones, and the reload finds the old 2 persons.
    EXPECT_EQ(PairOf(Stick(), "GData"), before);
    EXPECT_EQ(TavloImport->DsCntPers(), "2");
    // No file in the drive's folder is left with '~' in its name.
    for (const auto& entry : fs::directory_iterator(Stick()))
        EXPECT_EQ(entry.path().filename().string().find('~'), std::string::npos) << entry.path();
}

// A copy ended at any file operation (the folder as it stood just before the
// operation) loads as the old pair or the new one, never a mix.
TEST_F(PortableTest, ACopyEndedAtAnyFileOperationLeavesTheOldOrTheNewPair)
{
    MakeSpace(Stick(), "GData", 2);
    MakeSpace(Installed(), "GData", 5);
    TfrmMainForm& form = Start();
    const auto oldPair = PairOf(Stick(), "GData");
    const auto newPair = PairOf(Installed(), "GData");
    // One numbered folder per file operation on the drive, each holding the GData_ files as they
    // stood before it.
    const std::string snapshots = S(root_.path()) + "/ends/";
    int operations = 0;
    bool copying = true;
    // The hook runs before each operation and returns true, so every operation goes ahead. It only
    // takes a snapshot, and only while copying is set.
    SetFileOperationHook([&](EFileOperation, const std::string& path) {
        if (copying && path.starts_with(Stick())) {
            const std::string folder = snapshots + std::to_string(operations++) + "/";
            fs::create_directories(folder);
            for (const auto& entry : fs::directory_iterator(Stick()))
                if (entry.path().filename().string().starts_with("GData_"))
                    fs::copy_file(entry.path(), folder + entry.path().filename().string());
        }
        return true;
    });
    Answer(ToStickQuestion, mrYes);
    // Only the copy: the reload after it reads what the copy left.
    form.CopyDataSpaceFiles({QStringLiteral("GData")}, QString::fromStdString(Installed()),
                            QString::fromStdString(Stick()));
    // Snapshots stop here, so operations after the copy do not add folders.
    copying = false;
    SetFileOperationHook({});
    EXPECT_EQ(PairOf(Stick(), "GData"), newPair);
    // At least four operations on the drive took place.
    ASSERT_GE(operations, 4);
    for (int k = 0; k < operations; ++k) {
        SCOPED_TRACE(k);
        const std::string folder = snapshots + std::to_string(k) + "/";
        // Each snapshot is opened by a fresh data access of its own. A mix of files would not
        // match either pair, and a matching pair must also report its own person count, 2 or 5.
        TTavloImport reader;
        ASSERT_TRUE(reader.Init(".", nullptr));
        ASSERT_TRUE(reader.Database(folder));
        bool readOnly = false;
        ASSERT_TRUE(reader.DsSelect("GData", readOnly));
        const auto pair = PairOf(folder, "GData");
        EXPECT_TRUE(pair == oldPair || pair == newPair);
        EXPECT_EQ(reader.DsCntPers(), pair == oldPair ? "2" : "5");
    }
}

// A data space replaced by the copy loses its own settings (they name the old
// persons by number); another data space keeps its own.
TEST_F(PortableTest, TheReplacedDataSpacesOwnSettingsGo)
{
    MakeSpace(Stick(), "GData", 2);
    MakeSpace(Stick(), "NurStick", 1);
    MakeSpace(Installed(), "GData", 5);
    const std::string sysdata = program_ + "Tavlo/Sysdata/";
    // Keys in SECRETS.INI begin with the data space's name. Only GData's keys must go.
    WriteTextFile(sysdata + "SECRETS.INI", "[Secrets]\r\nGData_P_1=alt\r\nGData_F_2=alt\r\nNurStick_P_1=bleibt\r\n");
    for (const char* file : {"_ANCESTOR.INI", "_FONTS.INI", "_BIRTHDAYS.INI"}) {
        WriteTextFile(sysdata + "GData" + file, "[x]\r\n");
        WriteTextFile(sysdata + "NurStick" + file, "[x]\r\n");
    }
    // Nothing was changed after Start, so the confirmation is the only question before the copy.
    TfrmMainForm& form = Start();
    Answer(ToStickQuestion, mrYes);
    form.mnuGetDataFromUserClick(nullptr);
    EXPECT_TRUE(Shown(DoneInfo));
    for (const char* file : {"_ANCESTOR.INI", "_FONTS.INI", "_BIRTHDAYS.INI"}) {
        EXPECT_FALSE(FileExists(sysdata + "GData" + file)) << file;
        EXPECT_TRUE(FileExists(sysdata + "NurStick" + file)) << file;
    }
    const std::string secrets = ReadTextFile(sysdata + "SECRETS.INI");
    EXPECT_EQ(secrets.find("GData_"), std::string::npos) << secrets;
    EXPECT_NE(secrets.find("NurStick_P_1=bleibt"), std::string::npos) << secrets;
}

TEST_F(PortableTest, FailedSaveEndsTheCommandWithTheChangeKept)
{
    MakeSpace(Stick(), "GData", 2);
    MakeSpace(Installed(), "GData", 5);
    TfrmMainForm& form = Start();
    const std::string before = ReadTextFile(Stick() + "GData_BlockRef.Dat");
    ChangeInMemory();
    // Every write is refused, so the save asked for by Yes fails.
    SetWriteFaultHook([](const std::string&) { return false; });
    Answer(SaveQuestion, mrYes);
    Answer(ToStickQuestion, mrYes);
    form.mnuGetDataFromUserClick(nullptr);
    SetWriteFaultHook(nullptr);

    // The command ends at the save error: the overwrite question never comes and the drive's files
    // stay as they were.
    EXPECT_EQ(messages_, (std::vector<std::string>{SaveQuestion, "Fehler beim Sichern der Daten!"}));
    EXPECT_EQ(ReadTextFile(Stick() + "GData_BlockRef.Dat"), before);
    EXPECT_TRUE(TavloImport->IsDBChanged());
    TObjectRec object;
    // The unsaved object is still in memory, and the main window still reports modified data.
    EXPECT_TRUE(TavloImport->GetObjectByName("Ungespeichert", object));
    EXPECT_TRUE(form.DataModified());
}

TEST_F(PortableTest, GivingDataToTheInstalledCopy)
{
    MakeSpace(Stick(), "GData", 2);
    MakeSpace(Stick(), "Zweig", 3);
    MakeSpace(Installed(), "GData", 5);
    TfrmMainForm& form = Start();
    const std::string installedBlock = Installed() + "GData_BlockRef.Dat";
    const std::string installedBefore = ReadTextFile(installedBlock);
    // The installed block's time is kept to show that the refused command does not even rewrite
    // the file.
    const auto installedTime = fs::last_write_time(installedBlock);

    // Another drive in place of the program's: nothing happens.
    ProgramDriveSerial += 1;
    // With the serial off by one, the command stops at the wrong-drive message before any
    // question.
    Answer(ToDiskQuestion, mrYes);
    form.mnuGetDataToUserClick(nullptr);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("Falsches Laufwerk"), std::string::npos);
    EXPECT_FALSE(FileExists(Installed() + "Zweig_BlockRef.Dat"));
    EXPECT_EQ(fs::last_write_time(installedBlock), installedTime);
    // The serial is put back for the rest of the test.
    ProgramDriveSerial -= 1;

    // Cancel to the save question, No to the confirmation: nothing.
    ChangeInMemory();
    // answers_ is replaced, not extended, so the earlier Yes to the confirmation no longer
    // applies.
    answers_ = {{SaveQuestion, mrCancel}};
    messages_.clear();
    form.mnuGetDataToUserClick(nullptr);
    EXPECT_EQ(messages_, std::vector<std::string>{SaveQuestion});
    // The save question and the confirmation are the only two messages, and No to the confirmation
    // copies nothing.
    answers_ = {{SaveQuestion, mrNo}, {ToDiskQuestion, mrNo}};
    messages_.clear();
    form.mnuGetDataToUserClick(nullptr);
    EXPECT_EQ(messages_.size(), 2u);
    EXPECT_FALSE(FileExists(Installed() + "Zweig_BlockRef.Dat"));
    EXPECT_TRUE(TavloImport->IsDBChanged());

    // The installed GData is 16 seconds newer than the drive's: skipped on
    // No, copied on Yes; Zweig is copied either way.
    const auto younger = fs::last_write_time(Stick() + "GData_BlockRef.Dat") + std::chrono::seconds(16);
    // Sets the installed GData block file's time to the drive's plus 16 seconds.
    fs::last_write_time(installedBlock, younger);
    // mrNo first leaves the installed GData as it was, and mrYes then overwrites it with the
    // drive's. Zweig is copied in both runs.
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        answers_ = {{SaveQuestion, mrNo}, {ToDiskQuestion, mrYes}, {"auf dem Ziellaufwerk ist jünger", answer}};
        messages_.clear();
        form.mnuGetDataToUserClick(nullptr);
        EXPECT_TRUE(Shown("Der Datenbestand \"GData\" auf dem Ziellaufwerk ist jünger"));
        EXPECT_EQ(messages_.back(), DoneInfo);
        EXPECT_TRUE(FileExists(Installed() + "Zweig_BlockRef.Dat"));
        if (answer == mrNo)
            EXPECT_EQ(ReadTextFile(installedBlock), installedBefore);
        else
            EXPECT_EQ(ReadTextFile(installedBlock), ReadTextFile(Stick() + "GData_BlockRef.Dat"));
    }
    // The open data space was not touched.
    EXPECT_TRUE(TavloImport->IsDBChanged());
    // Giving data away never reloads: the drive's GData with 2 persons and its unsaved change stay
    // open.
    EXPECT_EQ(TavloImport->DsCntPers(), "2");
}

// ---- The viewer package ------------------------------------------------------

const char* const Success = "Die Daten sind erfolgreich exportiert worden";
const char* const CopyError = "Es trat ein Fehler beim Kopieren der Daten auf!";

// Runs mnuSaveAsShareableClick on a data space with pictures. Files written into the package
// folder are told apart from the user's by "/paket/" in their path.
class ViewerPackageTest : public PortableTest {
protected:
    // The current data space with three pictures, the second one missing.
    void SetUpPackage(const std::string& space)
    {
        MakeSpace(Stick(), space, 2);
        // For any name but GData, the drive's settings are rewritten so the start-up opens that
        // data space.
        if (space != "GData")
            WriteDefaults(program_ + "Tavlo/Sysdata/", "[Common]\nDefaultDB=" + space + "\n");
        WriteTextFile(program_ + "Tavlo/Sysdata/SYNONYMS.INI", "[Synonyme]\nHans=Johann\n");
        Start();
        // Only a.jpg and c.png are written. "Bild B" points to weg.jpg, which does not exist.
        pictures_ = S(root_.path()) + "/bilder/";
        WriteTextFile(pictures_ + "a.jpg", "JPEG-A");
        WriteTextFile(pictures_ + "c.png", "PNG-C");
        const std::vector<std::pair<std::string, std::string>> objects = {
            {"Bild A", pictures_ + "a.jpg"}, {"Bild B", pictures_ + "weg.jpg"}, {"Bild C", pictures_ + "c.png"}};
        for (const auto& [title, file] : objects) {
            ASSERT_FALSE(TavloImport->CreateObject(title).empty());
            ASSERT_TRUE(TavloImport->ChangeObjectTitelNoteFile(title, title, "Notiz", file));
        }
        oldPaths_ = ObjectPaths();
        target_ = S(root_.path()) + "/paket/";
        fs::create_directories(target_);
        // Each file dialog request is recorded. The answer is picked_, or Vexil.exe in target_
        // when picked_ is empty.
        SetFileDialogHook([this](const TFileDialogRequest& request) {
            dialogs_.push_back(request);
            return QString::fromStdString(picked_.empty() ? target_ + "Vexil.exe" : picked_);
        });
    }

    // The file paths of the three picture objects, in the order A, B, C.
    std::vector<std::string> ObjectPaths() const
    {
        std::vector<std::string> paths;
        for (const char* title : {"Bild A", "Bild B", "Bild C"}) {
            TObjectRec object;
            TavloImport->GetObjectByName(title, object);
            paths.push_back(object.FileName);
        }
        return paths;
    }

    // Block file of the current data space on the drive.
    std::string Block() const { return ReadTextFile(Stick() + TavloImport->GetDataSpace() + "_BlockRef.Dat"); }
    // Field file of the current data space on the drive.
    std::string Field() const { return ReadTextFile(Stick() + TavloImport->GetDataSpace() + "_FieldRef.Dat"); }

    // The run with Yes to the save question. The user's files are taken as
    // they are when the first file of the package is written: after the
    // run's own save. refuse makes every write into the package fail.
    void Run(bool refuse = false)
    {
        // Yes to the save question asked by the package command.
        Answer("soll sie jetzt gespeichert werden", mrYes);
        messages_.clear();
        savedBlock_.clear();
        // Paths outside "/paket/" may always be written. A path inside it may be written unless
        // refuse is set.
        SetWriteFaultHook([this, refuse](const std::string& path) {
            if (path.find("/paket/") == std::string::npos)
                return true;
            // Only the first write into the package takes the snapshot of the user's files.
            if (savedBlock_.empty()) {
                savedBlock_ = Block();
                savedField_ = Field();
            }
            return !refuse;
        });
        form_->mnuSaveAsShareableClick(nullptr);
        SetWriteFaultHook(nullptr);
    }

    void ExpectUserDataUntouched()
    {
        // The snapshot must exist, so at least one write into the package took place.
        ASSERT_FALSE(savedBlock_.empty());
        EXPECT_EQ(Block(), savedBlock_);
        EXPECT_EQ(Field(), savedField_);
        EXPECT_EQ(ObjectPaths(), oldPaths_);
        EXPECT_FALSE(TavloImport->IsDBChanged());
        // No SIC_ data space files are left in the drive's data folder.
        EXPECT_FALSE(FileExists(Stick() + "SIC_BlockRef.Dat"));
        EXPECT_FALSE(FileExists(Stick() + "SIC_FieldRef.Dat"));
    }

    std::string pictures_;
    std::string target_;
    std::string picked_;
    std::vector<std::string> oldPaths_;
    std::vector<TFileDialogRequest> dialogs_;
    std::string savedBlock_;
    std::string savedField_;
};

// The current data space under its own name, and as the shipped "GData"
// itself, whose name the package save gives the arrays in memory as well.
class ViewerPackageOfSpace : public ViewerPackageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ViewerPackageOfSpace, WritesThePackageAndLeavesTheUsersDataAlone)
{
    // "Familie" and "GData", set by INSTANTIATE_TEST_SUITE_P below.
    const std::string space = GetParam();
    SetUpPackage(space);
    ChangeInMemory();
    Run();

    // One folder dialog was shown, starting from a path ending in Vexil.exe and requiring the path
    // to exist.
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].Name, QStringLiteral("SharedSaveDialog"));
    EXPECT_TRUE(dialogs_[0].Folder.endsWith(QStringLiteral("/Vexil.exe")));
    EXPECT_TRUE(dialogs_[0].PathMustExist);
    EXPECT_EQ(dialogs_[0].Title, QStringLiteral("Bitte wählen Sie den Ordner..."));
    ASSERT_FALSE(messages_.empty());
    EXPECT_NE(messages_.back().find(Success), std::string::npos) << messages_.back();
    EXPECT_EQ(ReadTextFile(target_ + "NLS/NLS.49"), ReadTextFile(program_ + "NLS/NLS.49"));
    EXPECT_EQ(ReadTextFile(target_ + "Vexil/SysData/SYNONYMS.INI"), "[Synonyme]\nHans=Johann\n");
    EXPECT_EQ(ReadTextFile(target_ + "Vexil/SysData/DEFAULTS.INI"), ReadTextFile(program_ + "Tavlo/Sysdata/DEFAULTS.INI"));
    // Picture files are numbered by the object's position (0, 1, 2) and keep their extension. The
    // missing second picture gives no 1.jpg.
    EXPECT_EQ(ReadTextFile(target_ + "Vexil/MultiMedia/0.jpg"), "JPEG-A");
    EXPECT_FALSE(FileExists(target_ + "Vexil/MultiMedia/1.jpg"));
    EXPECT_EQ(ReadTextFile(target_ + "Vexil/MultiMedia/2.png"), "PNG-C");
    EXPECT_FALSE(fs::exists(target_ + "Vexil/DataBase"));
    ExpectUserDataUntouched();
    TObjectRec saved;
    // The unsaved object is still there after the run.
    EXPECT_TRUE(TavloImport->GetObjectByName("Ungespeichert", saved));

    // The package's data space names the copies.
    ASSERT_TRUE(TavloImport->Database(target_ + "Vexil/Database/"));
    bool readOnly = false;
    ASSERT_TRUE(TavloImport->DsSelect("GData", readOnly));
    // In the package, each picture object, including the missing one, points to its numbered copy
    // under "./Vexil/MultiMedia/".
    EXPECT_EQ(ObjectPaths(), (std::vector<std::string>{"./Vexil/MultiMedia/0.jpg", "./Vexil/MultiMedia/1.jpg",
                                                       "./Vexil/MultiMedia/2.png"}));
    // Back in the drive's folder the user's data space still names the original picture files.
    ASSERT_TRUE(TavloImport->Database(DatabaseDir));
    ASSERT_TRUE(TavloImport->DsSelect(space, readOnly));
    EXPECT_EQ(ObjectPaths(), oldPaths_);
}

INSTANTIATE_TEST_SUITE_P(Spaces, ViewerPackageOfSpace, ::testing::Values("Familie", "GData"));

// Per case: a file of the program folder is moved aside (or writes into the package are refused),
// then the last message and the presence of the package's block file are checked. A missing
// synonym file still succeeds; a missing language file does not.
TEST_F(ViewerPackageTest, FailuresAndTheOptionalSynonyms)
{
    struct Case {
        const char* name;
        const char* missing; // below the program folder
        bool refuse;
        const char* message;
    };
    const Case cases[] = {
        {"no synonyms", "Tavlo/Sysdata/SYNONYMS.INI", false, Success},
        {"no language file", "NLS/NLS.49", false, CopyError},
        {"package refuses writing", nullptr, true, CopyError},
    };
    SetUpPackage("Familie");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The package folder is emptied so each case starts without files from the case before.
        fs::remove_all(target_);
        fs::create_directories(target_);
        const std::string kept = S(root_.path()) + "/kept";
        // The file is moved to kept and moved back after the run, so the next case finds it again.
        if (c.missing)
            fs::rename(program_ + c.missing, kept);
        Run(c.refuse);
        if (c.missing)
            fs::rename(kept, program_ + c.missing);
        ASSERT_FALSE(messages_.empty());
        EXPECT_NE(messages_.back().find(c.message), std::string::npos) << messages_.back();
        // The block file exists exactly when Success is expected. c.message == Success compares
        // pointers, which works since the cases use the constant itself.
        EXPECT_EQ(FileExists(target_ + "Vexil/Database/GData_BlockRef.Dat"), c.message == Success);
        // On success and on failure alike, the user's files match the snapshot taken at the first
        // package write.
        ExpectUserDataUntouched();
    }
}

TEST_F(ViewerPackageTest, ProgramFolderAndCancelWriteNothing)
{
    SetUpPackage("Familie");
    ChangeInMemory();
    const std::string block = Block();

    // Cancel to the save question.
    Answer("soll sie jetzt gespeichert werden", mrCancel);
    // Cancel to the save question ends the command after its one message, before the folder
    // dialog.
    form_->mnuSaveAsShareableClick(nullptr);
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(dialogs_.empty());

    // The program's own folder in other letters.
    answers_.clear();
    Answer("soll sie jetzt gespeichert werden", mrYes);
    messages_.clear();
    // The drive's program folder path with "stick" in upper case.
    const std::string upper = S(root_.path()) + "/STICK/";
    fs::create_directories(upper);
    picked_ = upper + "Vexil.exe";
    form_->mnuSaveAsShareableClick(nullptr);
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back(), "Sie können nicht den gleichen Ordner wählen, in dem das Programm installiert ist!");
    // The refused folder gets no files, and no Vexil folder appears in the program folder.
    EXPECT_TRUE(fs::is_empty(upper));
    EXPECT_FALSE(fs::exists(program_ + "Vexil"));
    EXPECT_EQ(Block(), block);
    // The refusal comes before any save: the drive's block is unchanged and the data space still
    // counts as changed.
    EXPECT_TRUE(TavloImport->IsDBChanged());
}

// The main window on the drive with a real family, and its "Datei" menu with
// the two take-data items, as a picture in the build folder.
TEST_F(PortableTest, ScreenshotOfThePortableMainWindow)
{
    // The family file of the GEDCOM corpus; the test is skipped when it is absent.
    const std::string ged = std::string(TAVLO_TESTDATA_DIR) + "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";
    if (!FileExists(ged))
        GTEST_SKIP() << "corpus absent";
    fs::create_directories(Stick());
    {
        // A data access of its own, inside a block, fills the drive's GData before the program is
        // started on it.
        TTavloImport binding;
        ASSERT_TRUE(binding.Init(".", nullptr));
        ASSERT_TRUE(binding.Database(Stick()));
        ASSERT_TRUE(binding.ImpLoadFile(ged, false));
        bool readOnly = false;
        binding.DsSelect("GData", readOnly);
        ASSERT_TRUE(binding.ImpReplace());
    }
    TfrmMainForm& form = Start();
    EXPECT_GT(std::stoi(TavloImport->DsCntPers()), 10);
    // ShowDatabaseInfo fills the information panel, which must then show some text.
    form.ShowDatabaseInfo();
    EXPECT_FALSE(form.memInfo->toPlainText().isEmpty());
    form.resize(1100, 420);
    form.show();
    QMenu* file = nullptr;
    for (QAction* action : form.MainMenu->actions())
        if (action->objectName() == QStringLiteral("mnuMainFile"))
            file = action->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(form.MenuItem(QStringLiteral("mnuGetDataFromUser"))->isVisible());
    EXPECT_TRUE(form.MenuItem(QStringLiteral("mnuGetDataToUser"))->isVisible());
    // Of the three items, only the package item is hidden when running from the drive.
    EXPECT_FALSE(form.MenuItem(QStringLiteral("mnuSaveAsShareable"))->isVisible());
    // The file menu opens just below the menu bar, and processEvents lets it show before the
    // pictures are taken.
    file->popup(form.mapToGlobal(QPoint(0, form.MainMenu->height())));
    QApplication::processEvents();
    const QPixmap window = form.grab();
    const QPixmap menu = file->grab();
    file->hide();
    // As tall as the window, or as the menu bar plus the menu if the menu reaches lower.
    QImage picture(window.width(), std::max(window.height(), form.MainMenu->height() + menu.height()),
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, window);
        // Beside the information panel's lines rather than over them.
        painter.drawPixmap(window.width() - menu.width(), form.MainMenu->height(), menu);
    }
    // The picture is saved next to the test program.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/portable_main_window.png");
    EXPECT_TRUE(picture.save(path));
}

} // namespace
} // namespace tavlo
