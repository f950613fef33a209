// The first-paint start-up, run in-process against temporary program and
// per-user folders and the real database library.
#include "app/main_form_startup.h"
#include "app/tests/app_test_support.h"
#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/ui/child_form.h"
#include "platform/process_end.h"
#include "platform/removable_drive.h"
#include "platform/ui/desktop_actions.h"
#include "platform/ui/single_instance.h"
#include "platform/ui/user_folders.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTreeWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <fstream>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavlo {
namespace {

// Tests of the main window's start-up, run in-process. Each test builds a program folder and a
// per-user folder under a temporary root, writes DEFAULTS.INI and empty data spaces through the
// real database library, then creates the main window with chosen command-line arguments and calls
// its paint handler, which runs the start-up. The fixture turns process end, application end,
// sounds, opened addresses and message boxes into recorded vectors, and timers answer the modal
// dialogs from inside their event loops. Start-up globals are reset in SetUp and TearDown. A test
// that starts more than once must call MainFormFinalization, delete the window and clear
// StartUpDone between runs.
std::string S(const QString& text)
{
    return text.toStdString();
}

// A program folder with the shipped language files and links, a per-user
// folder, and every way out of the start-up recorded instead of taken.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        // Both paths end in a slash so the helpers below can append names directly; a root of
        // "/tmp/r" gives "/tmp/r/prog/" and "/tmp/r/user/".
        program_ = S(root_.path()) + "/prog/";
        user_ = S(root_.path()) + "/user/";
        MakeProgramFolder(program_);
        // The per-user base is user_ + "Tavlo", so UserSysdata() resolves to user_ +
        // "Tavlo/Sysdata/".
        platform::SetPerUserBaseFolderOverride(user_ + "Tavlo");
        // The lock folder is created under the temporary root before it is set as the override, so
        // lock files stay inside the root.
        QDir().mkpath(root_.path() + QStringLiteral("/locks"));
        platform::SetLockFolderOverride(S(root_.path()) + "/locks/");
        // The answer is read from removable_ when the query is called, so a test picks portable
        // mode by setting removable_ before Form().
        platform::SetRemovableDriveQuery([this](const std::string&) { return removable_; });
        // Process and application ends are recorded with their codes instead of being taken, so a
        // test can check which way out was chosen and how often.
        platform::SetEndProcessHook([this](int code) { processEnds_.push_back(code); });
        SetApplicationEndHook([this](int code) { applicationEnds_.push_back(code); });
        platform::SetPlayWaveHook([this](const std::string& path) { sounds_.push_back(path); });
        platform::SetOpenAddressHook([this](const QUrl& url) {
            opened_.push_back(url.toString());
            return true;
        });
        // Every box is answered with 1 without being shown, and its text is kept for Shown().
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            // The layout's surname index on a data space without persons
            // says so; that belongs to the index, not to the start-up.
            if (request.Text != "Die Namensliste ist leer!")
                messages_.push_back(request.Text);
            return 1;
        });
        // Globals a previous test may have left set are put back to a fresh start; PlayStartSound
        // is off, so sounds_ stays empty unless a test turns it on.
        StartUpDone = false;
        SingleInstanceMutex = nullptr;
        PlayStartSound = false;
        ForcedDatabaseSelection = true;
        SpaceIsReadOnly = false;
        NLSTextCache.Clear();
        NLSObject.ClearCache();
    }

    void TearDown() override
    {
        // Child windows the start-up opened (the layout's surname index)
        // go with the main window, as at the program's end.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<TChildForm*>(window))
                delete window;
        // The main window goes before the binding its start-up made, and MainFormFinalization
        // comes after both.
        delete form_;
        if (formMade_)
            FreeStartupBinding();
        MainFormFinalization();
        // Every override and hook is cleared because their lambdas capture this fixture, which no
        // longer exists after TearDown.
        SetProgramArgumentsOverride(nullptr);
        SetStartupProgramFileOverride({});
        platform::SetPerUserBaseFolderOverride({});
        platform::SetLockFolderOverride({});
        platform::SetRemovableDriveQuery({});
        platform::SetEndProcessHook({});
        SetApplicationEndHook({});
        platform::SetPlayWaveHook({});
        platform::SetOpenAddressHook({});
        SetMessageBoxHook({});
        StartUpDone = false;
        PlayStartSound = true;
        NLSTextCache.Clear();
    }

    std::string UserSysdata() const { return user_ + "Tavlo/Sysdata/"; }
    std::string UserDatabase() const { return user_ + "Tavlo/Database/"; }
    std::string ProgramDatabase() const { return program_ + "Tavlo/Database/"; }

    // DEFAULTS.INI with a language chosen and no version check due.
    void WriteDefaults(const std::string& folder, const std::string& extra = {})
    {
        // The file is overwritten on each call; extra is appended after the two sections, so it
        // can add sections such as "[Common]\nDefaultDB=Meier\n".
        WriteTextFile(folder + "DEFAULTS.INI", "[Language]\nMain=Deutsch\nID=49\n[Personal]\nProofCurrentVersion=01.01.2999\n"
                                               + extra);
    }

    // Empty data spaces made by the library in a folder.
    static void MakeDataSpaces(const std::string& folder, const std::vector<std::string>& names)
    {
        // The folder must exist before the binding is pointed at it with Database().
        QDir().mkpath(QString::fromStdString(folder));
        TTavloImport binding;
        // A failed ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(binding.Init(".", nullptr));
        ASSERT_TRUE(binding.Database(folder));
        // Each name becomes a data space titled "Titel " plus the name, e.g. "Titel GData".
        for (const std::string& name : names)
            ASSERT_TRUE(binding.DsCreate(name, "Titel " + name, "", "", "")) << name;
    }

    TfrmMainForm& Form(const QStringList& arguments = {})
    {
        arguments_ = arguments;
        // The override keeps a pointer, so the list lives in the fixture rather than in the
        // caller's temporary.
        SetProgramArgumentsOverride(&arguments_);
        // The window before is gone; so goes the binding its start-up made.
        if (formMade_)
            FreeStartupBinding();
        formMade_ = true;
        // Only the window is built here; the start-up itself runs when the caller calls FormPaint.
        form_ = new TfrmMainForm();
        form_->FormCreate(form_);
        return *form_;
    }

    std::string StatusText() const
    {
        auto* panel = form_->StatusBar->findChild<QLabel*>(QStringLiteral("StatusBarPanel0"));
        return panel ? S(panel->text()) : std::string("<none>");
    }

    bool Enabled(const char* name) const { return form_->MenuItem(QString::fromLatin1(name))->isEnabled(); }
    bool Visible(const char* name) const { return form_->MenuItem(QString::fromLatin1(name))->isVisible(); }

    bool Shown(const std::string& text) const
    {
        // A substring match, so a message with extra text around the searched words still counts.
        for (const std::string& m : messages_)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Every folder of the test lives under this directory, which is removed together with the
    // fixture.
    QTemporaryDir root_;
    std::string program_;
    std::string user_;
    QStringList arguments_;
    TfrmMainForm* form_ = nullptr;
    // A main window was made here, and so maybe the start-up's binding.
    bool formMade_ = false;
    bool removable_ = false;
    // Exit codes, played sound files, opened addresses and message texts, in the order the hooks
    // received them.
    std::vector<int> processEnds_;
    std::vector<int> applicationEnds_;
    std::vector<std::string> sounds_;
    std::vector<QString> opened_;
    std::vector<std::string> messages_;
};

// Answers the next modal dialog (the picker) with the given row text, or
// rejects it when the text is empty; records what it offered.
class TPickerAnswer {
public:
    explicit TPickerAnswer(QString choice) : choice_(std::move(choice))
    {
        // The first look comes 50 ms after construction; it fires inside the nested event loop of
        // the modal picker that the start-up opens during FormPaint.
        QTimer::singleShot(50, &guard_, [this] { Answer(); });
    }
    // Counts the times a modal widget was found and answered; Answer does not reschedule after
    // answering, so one dialog counts once.
    int Shown = 0;
    QStringList Offered;
    QString Preselected;

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // No dialog yet: check again every 20 ms until one appears or guard_ is destroyed.
        if (!modal) {
            QTimer::singleShot(20, &guard_, [this] { Answer(); });
            return;
        }
        ++Shown;
        auto* dialog = qobject_cast<QDialog*>(modal);
        // The rows and the preselected row are recorded before any choice, so a test can see what
        // the picker offered.
        if (auto* list = modal->findChild<QTreeWidget*>()) {
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                Offered << list->topLevelItem(i)->text(0);
            if (list->currentItem())
                Preselected = list->currentItem()->text(0);
            // Exact match in column 0; for the choice "Schulz" among GData, Meier and Schulz, the
            // Schulz row is selected and the dialog accepted.
            const auto hits = list->findItems(choice_, Qt::MatchExactly, 0);
            if (!choice_.isEmpty() && !hits.isEmpty()) {
                list->setCurrentItem(hits.first());
                dialog->accept();
                return;
            }
        }
        // Reached for an empty choice, for a choice with no matching row, or for a dialog without
        // a tree; the dialog then closes with no choice.
        dialog->reject();
    }
    QString choice_;
    // An answer never given must not wait on into the next test's dialogs:
    // the timers go with this object.
    QObject guard_;
};

TEST_F(StartupTest, NoDataSpaceAnywhereEndsWithoutCloseHandler)
{
    WriteDefaults(UserSysdata());
    TfrmMainForm& form = Form();
    // Painting the new window runs the start-up.
    form.FormPaint(&form);
    EXPECT_TRUE(Shown("Keine Daten zur Auswahl gefunden!"));
    // The application is ended exactly once with code 0 and the process end hook is never called;
    // the message timer, the status panel and the window title show that the start-up stopped
    // before opening anything.
    EXPECT_EQ(applicationEnds_, std::vector<int>{0});
    EXPECT_TRUE(processEnds_.empty());
    EXPECT_FALSE(form.timMessageTimer->isActive());
    EXPECT_EQ(StatusText(), "<none>");
    EXPECT_EQ(form.windowTitle(), "Tavlo");
    EXPECT_EQ(DatabaseDir, UserDatabase());
    // The program-side folders are still derived from program_, even though nothing was opened.
    EXPECT_EQ(CoreSettings().ProgramSysdataDir, program_ + "Tavlo/Sysdata/");
    EXPECT_EQ(NLSDir, program_ + "NLS/");
    EXPECT_EQ(LinksDir, program_ + "LINKS/");
}

TEST_F(StartupTest, FirstStartWithoutUserFolderAsksForTheLanguageOnce)
{
    // Nothing of the user yet: the shipped data space comes over and the
    // start-up runs again, which must find the language chosen in the first.
    MakeDataSpaces(ProgramDatabase(), {"GData"});
    int dialogs = 0;
    std::function<void()> answer;
    QObject guard;
    // The lambda reschedules itself every 20 ms for as long as the local guard exists, and accepts
    // only the language dialog; other modal widgets are left alone.
    answer = [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (modal->inherits("tavlo::TfrmLanguageSelForm")) {
                ++dialogs;
                qobject_cast<QDialog*>(modal)->accept();
            }
        }
        QTimer::singleShot(20, &guard, answer);
    };
    QTimer::singleShot(20, &guard, answer);
    TfrmMainForm& form = Form();
    form.FormPaint(&form);
    // A count of one shows that the second pass of the start-up found the language the first pass
    // stored.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(TavloImport->GetDataSpace(), "GData");
    // The chosen language ends up in the per-user DEFAULTS.INI, which did not exist before.
    EXPECT_NE(TIniFile(UserSysdata() + "DEFAULTS.INI").ReadString("Language", "Main", ""), "");
}

TEST_F(StartupTest, ShippedDataSpaceIsTakenOverAndOpensWithoutPicker)
{
    MakeDataSpaces(ProgramDatabase(), {"GData"});
    WriteDefaults(UserSysdata());
    // Turned on so that the start sound is recorded; SetUp leaves it off.
    PlayStartSound = true;
    TfrmMainForm& form = Form();
    form.FormPaint(&form);
    // The streamed text is evaluated only when the expectation fails, so front() is read only when
    // messages_ is not empty.
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    // The copied data space's files now exist in the per-user database folder.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(UserDatabase() + "GData_BlockRef.Dat")));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(UserDatabase() + "GData_FieldRef.Dat")));
    EXPECT_EQ(TavloImport->GetDataSpace(), "GData");
    // rfind(x, 0) == 0 tests that the status text starts with " GData".
    EXPECT_EQ(StatusText().rfind(" GData", 0), 0u) << StatusText();
    // With a single data space, selecting another one or adding persons from another one is
    // disabled.
    EXPECT_FALSE(Enabled("mnuSelectDataSpace"));
    EXPECT_FALSE(Enabled("mnuAddPersonsFromOtherDB"));
    EXPECT_TRUE(form.timMessageTimer->isActive());
    // The lock taken by the first run stays held through the second.
    ASSERT_NE(SingleInstanceMutex, nullptr);
    EXPECT_TRUE(SingleInstanceMutex->IsLocked());
    EXPECT_EQ(sounds_, std::vector<std::string>{program_ + "start.wav"});
}

TEST_F(StartupTest, FailedTakeOverEndsOnceWithNoDataSpaces)
{
    MakeDataSpaces(ProgramDatabase(), {"GData"});
    WriteDefaults(UserSysdata());
    // A plain file where the per-user database folder belongs: nothing can be
    // copied there, also as root.
    WriteTextFile(user_ + "Tavlo/Database", "kein Ordner");
    TfrmMainForm& form = Form();
    form.FormPaint(&form);
    EXPECT_EQ(applicationEnds_, std::vector<int>{0});
    // The message is shown once, even though the take-over path could reach the empty-folder check
    // a second time.
    EXPECT_EQ(std::count(messages_.begin(), messages_.end(), "Keine Daten zur Auswahl gefunden!"), 1);
}

TEST_F(StartupTest, PortableModeUsesTheProgramsFolders)
{
    struct Case {
        bool removable;
        bool userDefaults;
        bool takeDataItems;
    };
    // Removable with per-user defaults: portable, with the take-data items. Removable without
    // them: portable, items hidden. Not removable: per-user folders, with the transfer-to-portable
    // items.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.removable << c.userDefaults);
        // Both folders are wiped and StartUpDone is cleared, so each case starts as a first run.
        QDir(QString::fromStdString(user_)).removeRecursively();
        QDir(QString::fromStdString(program_ + "Tavlo")).removeRecursively();
        removable_ = c.removable;
        StartUpDone = false;
        if (c.userDefaults)
            WriteDefaults(UserSysdata());
        WriteDefaults(program_ + "Tavlo/Sysdata/");
        // The data space goes where the mode under test should look for it.
        MakeDataSpaces(c.removable ? ProgramDatabase() : UserDatabase(), {"GData"});
        // The previous case's window goes first; Form() then frees that run's binding.
        delete form_;
        TfrmMainForm& form = Form();
        form.FormPaint(&form);
        EXPECT_EQ(PortableMode, c.removable);
        EXPECT_EQ(DatabaseDir, c.removable ? ProgramDatabase() : UserDatabase());
        EXPECT_EQ(CoreSettings().SysdataDir, c.removable ? program_ + "Tavlo/Sysdata/" : UserSysdata());
        EXPECT_EQ(MultiMediaDir, c.removable ? program_ + "Tavlo/MultiMedia/" : user_ + "Tavlo/MultiMedia/");
        for (const char* name : {"mnuGetDataFromUser", "mnuGetDataFromUserT", "mnuGetDataToUser", "mnuGetDataToUserT"})
            EXPECT_EQ(Visible(name), c.takeDataItems) << name;
        for (const char* name : {"mnuTransferToPortable", "mnuTransferToPortableT"})
            EXPECT_EQ(Visible(name), !c.removable) << name;
        EXPECT_EQ(TavloImport->GetDataSpace(), "GData");
        // Ends this run before the next case; TearDown finalizes the last case once more.
        MainFormFinalization();
    }
}

TEST_F(StartupTest, SeveralDataSpacesFollowDefaultAndForcedChoice)
{
    MakeDataSpaces(UserDatabase(), {"GData", "Meier", "Schulz"});

    // A stored choice without forced selection opens without the picker.
    WriteDefaults(UserSysdata(), "[Common]\nDefaultDB=Meier\nForcedDatabaseSelection=0\n");
    {
        TPickerAnswer picker(QString{});
        TfrmMainForm& form = Form();
        form.FormPaint(&form);
        EXPECT_EQ(picker.Shown, 0);
        EXPECT_EQ(TavloImport->GetDataSpace(), "Meier");
        EXPECT_TRUE(Enabled("mnuSelectDataSpace"));
        EXPECT_TRUE(Enabled("mnuAddPersonsFromOtherDB"));
        EXPECT_TRUE(messages_.empty());
        // Pending events run while this picker and its guard still exist.
        QApplication::processEvents();
    }
    // Forced: the picker preselects the stored one; the choice is stored.
    MainFormFinalization();
    delete form_;
    form_ = nullptr;
    StartUpDone = false;
    ForcedDatabaseSelection = true;
    WriteDefaults(UserSysdata(), "[Common]\nDefaultDB=Meier\nForcedDatabaseSelection=1\n");
    {
        TPickerAnswer picker(QStringLiteral("Schulz"));
        TfrmMainForm& form = Form();
        form.FormPaint(&form);
        EXPECT_EQ(picker.Shown, 1);
        EXPECT_EQ(picker.Preselected, "Meier");
        // All three data spaces are offered.
        EXPECT_EQ(picker.Offered.size(), 3);
        EXPECT_EQ(TavloImport->GetDataSpace(), "Schulz");
        // The accepted row replaces the stored DefaultDB.
        EXPECT_EQ(TIniFile(UserSysdata() + "DEFAULTS.INI").ReadString("Common", "DefaultDB", ""), "Schulz");
    }
    // No choice: "GData" opens and the stored choice stays.
    MainFormFinalization();
    delete form_;
    form_ = nullptr;
    StartUpDone = false;
    {
        // The INI written before still forces the picker; rejecting it opens "GData" and leaves
        // DefaultDB at "Schulz".
        TPickerAnswer picker(QString{});
        TfrmMainForm& form = Form();
        form.FormPaint(&form);
        EXPECT_EQ(picker.Shown, 1);
        EXPECT_EQ(TavloImport->GetDataSpace(), "GData");
        EXPECT_EQ(TIniFile(UserSysdata() + "DEFAULTS.INI").ReadString("Common", "DefaultDB", ""), "Schulz");
        EXPECT_TRUE(messages_.empty());
    }
    // A stored choice naming no data space says so.
    MainFormFinalization();
    delete form_;
    form_ = nullptr;
    StartUpDone = false;
    // "Weg" names no data space, and no picker is offered because the selection is not forced.
    WriteDefaults(UserSysdata(), "[Common]\nDefaultDB=Weg\nForcedDatabaseSelection=0\n");
    {
        TfrmMainForm& form = Form();
        form.FormPaint(&form);
        EXPECT_TRUE(Shown("Die Datenbank konnte nicht gelesen werden!"));
        // The message timer still starts after the read failure.
        EXPECT_TRUE(form.timMessageTimer->isActive());
    }
}

TEST_F(StartupTest, GedcomArgumentIsImportedWithoutLockOrChoice)
{
    MakeDataSpaces(UserDatabase(), {"GData", "Meier"});
    WriteDefaults(UserSysdata());
    const std::string ged = S(root_.path()) + "/x.GED";
    // One person, with a UTF-8 name, between header and trailer.
    WriteTextFile(ged, "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jörg /Weiß/\n1 SEX M\n0 TRLR\n");
    // It rejects any dialog that appears; Shown == 0 below proves that no picker came.
    TPickerAnswer picker(QString{});
    TfrmMainForm& form = Form({QString::fromStdString(ged)});
    form.FormPaint(&form);
    EXPECT_EQ(picker.Shown, 0);
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_TRUE(GedComFileOnCommandLine);
    // The file is imported into the temporary data space "GGedComTemp"; DsCntPers reports its
    // person count as text.
    EXPECT_EQ(TavloImport->GetDataSpace(), "GGedComTemp");
    EXPECT_EQ(TavloImport->DsCntPers(), "1");
    // In this mode no single-instance lock is taken, the backup timer stays off, and three
    // top-level menus are left out of the main menu.
    EXPECT_EQ(SingleInstanceMutex, nullptr);
    EXPECT_FALSE(form.timBackUp->isActive());
    for (const char* name : {"mnuMainFile", "mnuWorkWith", "mnuMainSetUp"})
        EXPECT_FALSE(form.MainMenu->actions().contains(form.MenuItem(QString::fromLatin1(name)))) << name;
    QApplication::processEvents();
}

// A GEDCOM argument that cannot be read gets one message; the start goes on
// as without it, into the last data space with the whole menu.
class UnreadableGedcomArgument : public StartupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableGedcomArgument, StartsIntoTheLastDataSpaceAfterOneMessage)
{
    MakeDataSpaces(UserDatabase(), {"GData", "Meier"});
    WriteDefaults(UserSysdata(), "[Common]\nDefaultDB=Meier\nForcedDatabaseSelection=0\n");
    const std::string ged = S(root_.path()) + "/kaputt.ged";
    // A real PNG renamed to the .ged name: the extension says GEDCOM but the content is an image.
    if (std::string(GetParam()) == "picture") {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(QString::fromStdString(S(root_.path()) + "/bild.png"), "PNG"));
        ASSERT_TRUE(QFile::rename(QString::fromStdString(S(root_.path()) + "/bild.png"), QString::fromStdString(ged)));
    } else if (std::string(GetParam()) == "header only") {
        // A valid header and trailer with no records.
        WriteTextFile(ged, "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 TRLR\n");
    } else {
        WriteTextFile(ged, "");
    }
    TPickerAnswer picker(QString{});
    TfrmMainForm& form = Form({QString::fromStdString(ged)});
    form.FormPaint(&form);
    // One message in each case; PrintToString lists them all if there are more.
    EXPECT_EQ(messages_.size(), 1u) << ::testing::PrintToString(messages_);
    EXPECT_FALSE(GedComFileOnCommandLine);
    EXPECT_EQ(TavloImport->GetDataSpace(), "Meier");
    // The stored data space "Meier" opens empty, its count reported as "0".
    EXPECT_EQ(TavloImport->DsCntPers(), "0");
    // A normal start takes the single-instance lock.
    EXPECT_NE(SingleInstanceMutex, nullptr);
    for (const char* name : {"mnuMainFile", "mnuWorkWith", "mnuMainSetUp"})
        EXPECT_TRUE(form.MainMenu->actions().contains(form.MenuItem(QString::fromLatin1(name)))) << name;
    QApplication::processEvents();
}

// One run of the test for each of the three kinds of unreadable file.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableGedcomArgument, ::testing::Values("empty", "picture", "header only"));

TEST_F(StartupTest, MissingGedcomArgumentStartsNormally)
{
    MakeDataSpaces(UserDatabase(), {"GData"});
    WriteDefaults(UserSysdata());
    // A missing file starts normally.
    TfrmMainForm& form = Form({QString::fromStdString(S(root_.path()) + "/y.ged")});
    form.FormPaint(&form);
    EXPECT_FALSE(GedComFileOnCommandLine);
    // A missing file, unlike an unreadable one, produces no message at all.
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_EQ(TavloImport->GetDataSpace(), "GData");
    ASSERT_NE(SingleInstanceMutex, nullptr);
}

TEST_F(StartupTest, SecondCopyStopsAndWritesNothing)
{
    MakeDataSpaces(UserDatabase(), {"GData"});
    WriteDefaults(UserSysdata());
    // Another process holds the lock of the same program file.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child locks this path; the start-up is expected to meet that lock and stop.
    const std::string programFile = program_ + "tavlo";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child takes the lock, reports '1' or '0' through the pipe, and keeps the lock by pausing
    // until it is killed.
    if (child == 0) {
        platform::TSingleInstanceLock lock;
        const char ok = lock.TryLock(programFile) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    // The read blocks until the child has answered, so the start-up runs only while the lock is
    // held.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    // The bytes of DEFAULTS.INI before the start-up, compared at the end to show nothing was
    // written.
    const QByteArray before = [&] {
        QFile f(QString::fromStdString(UserSysdata() + "DEFAULTS.INI"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    TfrmMainForm& form = Form();
    form.FormPaint(&form);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(Shown("Die Anwendung wurde bereits gestartet!"));
    // This path ends the process with code 0, not the application, and leaves no status panel.
    EXPECT_EQ(processEnds_, std::vector<int>{0});
    EXPECT_EQ(StatusText(), "<none>");
    QFile f(QString::fromStdString(UserSysdata() + "DEFAULTS.INI"));
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(StartupTest, LanguageAndVersionSteps)
{
    MakeDataSpaces(UserDatabase(), {"GData"});
    // No language yet: the dialog comes once.
    WriteTextFile(UserSysdata() + "DEFAULTS.INI", "[Personal]\nProofCurrentVersion=01.01.2999\n");
    {
        int dialogs = 0;
        std::function<void()> answer;
        // Timers that are still waiting when the block ends die with it:
        // they hold references to its locals.
        QObject guard;
        // Accepts whichever modal dialog appears first and stops polling; until then it looks
        // again every 20 ms.
        answer = [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++dialogs;
                qobject_cast<QDialog*>(modal)->accept();
            } else {
                QTimer::singleShot(20, &guard, answer);
            }
        };
        QTimer::singleShot(50, &guard, answer);
        TfrmMainForm& form = Form();
        form.FormPaint(&form);
        EXPECT_EQ(dialogs, 1);
        // A language was set by the accepted dialog.
        EXPECT_GT(NLSObject.GetLanguage(), 0);
    }
    struct Case {
        const char* extra;
        bool oldVersionMessage;
        bool timerAndSound;
    };
    // The program's own version text, used so that VersionIsToOldVers names the running version.
    const std::string own = TAVLO_VERSION_TEXT_FOR_TESTS;
    const Case cases[] = {
        {"[Language]\nMain=English\nID=44\n[Common]\nVersionIsToOld=1\n", true, true},
        {"[Language]\nMain=English\nID=44\n[Personal]\nProofCurrentVersion=kein Datum\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        MainFormFinalization();
        delete form_;
        form_ = nullptr;
        StartUpDone = false;
        messages_.clear();
        sounds_.clear();
        PlayStartSound = true;
        WriteTextFile(UserSysdata() + "DEFAULTS.INI", std::string(c.extra) + "[Common]\nVersionIsToOldVers=" + own + "\n");
        TfrmMainForm& form = Form();
        form.FormPaint(&form);
        // The language ID 44 is taken from the INI in both cases.
        EXPECT_EQ(NLSObject.GetLanguage(), 44);
        EXPECT_EQ(Shown("Outdated version!!!"), c.oldVersionMessage);
        EXPECT_EQ(sounds_.size(), c.timerAndSound ? 1u : 0u);
        EXPECT_TRUE(form.timMessageTimer->isActive());
        // The data space shows whatever happened in the version steps.
        EXPECT_EQ(StatusText().rfind(" GData", 0), 0u) << StatusText();
    }
    // The language object is global, so it is set back to 49 for later tests.
    NLSObject.SetLanguage(49);
}

TEST_F(StartupTest, LinkMenusSortAndOpenTheirOwnSection)
{
    // Entries in unsorted order, plus a second section that reuses the key "Alpha".
    WriteTextFile(program_ + "LINKS/LINKS.INI",
              "[DBLINKSTOINTERNET]\nzeta=https://zeta.example/\nAlpha=alpha.example\nbeta=mailto:b@example.org\n"
              "Skript=" + program_ + "run.sh\nText=" + program_ + "liesmich.txt\nShell=javascript:alert(1)\n"
              "[OTHERLINKSTOINTERNET]\nAlpha=https://other.example/\n");
    WriteTextFile(program_ + "run.sh", "#!/bin/sh\n");
    // The script is executable, so it is reached as a program file, not as a document.
    QFile::setPermissions(QString::fromStdString(program_ + "run.sh"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    WriteTextFile(program_ + "liesmich.txt", "Text\n");
    WriteDefaults(UserSysdata());
    TfrmMainForm& form = Form();
    // Set directly because the start-up, which would set it, is not run here.
    LinksDir = program_ + "LINKS/";
    for (int run = 0; run < 2; ++run) {
        // A second build (the start-up's rerun) builds the entries afresh.
        form.BuildLinkMenus();
        auto* menu = form.MainMenu->findChild<QMenu*>(QStringLiteral("mnuDatabases"));
        QStringList captions;
        for (QAction* a : menu->actions())
            captions << a->text();
        // One fixed information entry comes first, then the captions sorted without regard to
        // case: Alpha, beta, Shell, Skript, Text, zeta.
        EXPECT_EQ(captions.join(QLatin1Char('|')).toStdString(), QStringList({"[Informationen für nichtkommerzielle Anbieter]", "Alpha", "beta", "Shell",
                                         "Skript", "Text", "zeta"}).join(QLatin1Char('|')).toStdString());
    }
    // Finds an action by caption in the named menu, or returns nullptr if there is none.
    auto entry = [&](const char* menuName, const char* caption) -> QAction* {
        for (QAction* a : form.MainMenu->findChild<QMenu*>(QString::fromLatin1(menuName))->actions())
            if (a->text() == QLatin1String(caption))
                return a;
        return nullptr;
    };
    const struct {
        const char* menu;
        const char* caption;
        QString opened;
    } cases[] = {
        {"mnuDatabases", "Alpha", QStringLiteral("http://alpha.example")},
        {"mnuOtherLinks", "Alpha", QStringLiteral("https://other.example/")},
        {"mnuDatabases", "beta", QStringLiteral("mailto:b@example.org")},
        {"mnuDatabases", "Text", QUrl::fromLocalFile(QString::fromStdString(program_ + "liesmich.txt")).toString()},
        {"mnuDatabases", "Skript", QString{}},
        {"mnuDatabases", "Shell", QString{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        opened_.clear();
        QAction* a = entry(c.menu, c.caption);
        ASSERT_NE(a, nullptr);
        a->trigger();
        // An empty expected value means that nothing may reach the open-address hook.
        if (c.opened.isEmpty())
            EXPECT_TRUE(opened_.empty());
        else
            EXPECT_EQ(opened_, std::vector<QString>{c.opened});
    }
    // The commercial information item shows one message rather than opening an address.
    form.MenuItem(QStringLiteral("mnuInformCommercial"))->trigger();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("kostenpflichtigen"), std::string::npos);
}

} // namespace
} // namespace tavlo
