// The idle-time backups, the backup window and the two restore commands of
// the main window, run offscreen against the real database library in
// temporary folders.
#include "app/database_backup_form.h"
#include "app/tests/app_test_support.h"
#include "core/date_format.h"
#include "core/date_time.h"
#include "core/file_io.h"
#include "core/ui/child_form.h"
#include "platform/drive_info.h"
#include "platform/program_file.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/sel_string_list_item_form.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace tavlo {
namespace {

namespace fs = std::filesystem;

// What the fake backup export does; empty runs the real one.
std::function<int32_t(const char*, const char*, int32_t, TavloApplication*)> BackupBody;

// Installed into the binding's exports in SetUp, so every backup the binding runs passes through
// here. A set BackupBody replaces the library export; an empty one calls it.
int32_t SwitchableBackUpDB(const char* name, const char* folder, int32_t prune, TavloApplication* app)
{
    return BackupBody ? BackupBody(name, folder, prune, app) : ::GBackUpDB(name, folder, prune, app);
}

// Lets messages through for the given time, as the pruning does; done ends
// it early.
void PumpFor(TavloApplication* app, int ms, const std::function<void()>& each = {},
             const std::function<bool()>& done = {})
{
    // Spins for up to ms milliseconds, or until done returns true. Each pass lets the library's
    // message callback run when app provides one, then calls each, then sleeps 2 ms.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !(done && done())) {
        if (app && app->ProcessMessages)
            app->ProcessMessages(app->Context);
        if (each)
            each();
        QTest::qSleep(2);
    }
}

// A minimal GEDCOM 5.5.1 text of persons female persons @I1@ to @In@, named "Person<i> /surname/".
// Gedcom(3) gives the three persons the restore checks count as "3".
std::string Gedcom(int persons, const std::string& surname = "Muster")
{
    std::ostringstream out;
    out << "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    for (int i = 1; i <= persons; ++i)
        out << "0 @I" << i << "@ INDI\n1 NAME Person" << i << " /" << surname << "/\n1 SEX F\n";
    out << "0 TRLR\n";
    return out.str();
}

// The sum of the encoded date and the encoded time of day. A failed encoding is reported through
// EXPECT_TRUE and adds 0 for that part.
TDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    TDateTime date = 0;
    TDateTime time = 0;
    EXPECT_TRUE(TryEncodeDate(year, month, day, date));
    EXPECT_TRUE(TryEncodeTime(hour, minute, second, 0, time));
    return date + time;
}

// The main window with the layout clearing and the surname index recorded.
class TRecordingMainForm : public TfrmMainForm {
public:
    // Records the call instead of clearing the layout, so tests can check that, and in which
    // order, a restore asks for this and for the name list.
    void ClearWindowLayout() override { Calls << QStringLiteral("ClearWindowLayout"); }
    void tbtNamenslisteClick(QObject*) override { Calls << QStringLiteral("Namensliste"); }
    QStringList Calls;
};

// A child window that reports whatever class name it is given, so the main window's checks by
// class name see, for example, an open name list or merge window without the real form.
class TStandIn : public TChildForm {
public:
    explicit TStandIn(QString className) : className_(std::move(className)) {}
    QString ExactClassName() const override { return className_; }

private:
    QString className_;
};

// Answers the next pick list with the row of the given text (or cancels);
// records the rows offered, in the order shown.
class TPickAnswer {
public:
    // Arms the first poll 20 ms ahead. The answer comes once the code under test opens its modal
    // pick list and runs that dialog's event loop.
    explicit TPickAnswer(QString choice) : choice_(std::move(choice))
    {
        // guard_ is the timer's context object, so a pending poll is dropped when this object is
        // destroyed; a pick list that never appears then leaves no stray callback.
        QTimer::singleShot(20, &guard_, [this] { Answer(); });
    }
    // How many pick lists were answered; an object answers at most one, since it does not re-arm
    // after answering.
    int Shown = 0;
    QStringList Offered;
    std::function<void(QDialog*)> Look;

private:
    void Answer()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // No modal dialog yet: polls again 20 ms later, and keeps doing so while the object lives.
        if (!dialog) {
            QTimer::singleShot(20, &guard_, [this] { Answer(); });
            return;
        }
        ++Shown;
        // Rows are taken from column 0 of the first tree widget in the dialog, in shown order,
        // before Look runs and before anything is selected.
        if (auto* list = dialog->findChild<QTreeWidget*>()) {
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                Offered << list->topLevelItem(i)->text(0);
            if (Look)
                Look(dialog);
            // Only a row whose text matches the choice exactly is accepted. An empty choice, or
            // one that is not listed, cancels the dialog.
            const auto hits = list->findItems(choice_, Qt::MatchExactly, 0);
            if (!hits.isEmpty()) {
                list->setCurrentItem(hits.first());
                dialog->accept();
                return;
            }
        }
        dialog->reject();
    }
    QString choice_;
    QObject guard_;
};

class MainFormBackup : public ::testing::Test {
protected:
    // Each test gets a fresh temporary root with an empty Database folder, a recording main
    // window, the backup window, and a binding whose backup export runs through
    // SwitchableBackUpDB.
    void SetUp() override
    {
        EnsureApp();
        root_ = tmp_.path().toStdString() + "/";
        DatabaseDir = root_ + "Database/";
        fs::create_directories(DatabaseDir);
        // Cached translated texts are dropped so messages come out in the texts the expectations
        // quote.
        NLSTextCache.Clear();
        NLSObject.ClearCache();
        // Every message-box text is recorded and answered with mrOk. A text containing ThrowOn
        // makes the box throw instead, to test how the backup code survives a failing dialog.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            Messages.push_back(request.Text);
            if (ThrowOn.size() && request.Text.find(ThrowOn) != std::string::npos)
                throw std::runtime_error("message box failed");
            return mrOk;
        });
        savedSerial_ = ProgramDriveSerial;
        // The serial is set to that of the drive the test program runs from, so the backup timer's
        // drive check passes; one test flips it to see the refusal.
        ProgramDriveSerial = platform::GetDriveSerialNumber(platform::ProgramFile());
        CreateForm<TRecordingMainForm>(frmMainForm);
        form = static_cast<TRecordingMainForm*>(frmMainForm.data());
        CreateForm<TfrmDataBaseBackupForm>(frmDataBaseBackupForm);
        // Must be set before Init, so the binding uses this export from the start.
        binding_.Exports().GBackUpDB = &SwitchableBackUpDB;
        ASSERT_TRUE(binding_.Init(".", nullptr));
        ASSERT_TRUE(binding_.Database(DatabaseDir));
        TavloImport = &binding_;
        // A fixed clock: every backup or safety pair made without BackUpAt is stamped
        // 2026_02_03_10_20_30.
        SetClock([] { return At(2026, 2, 3, 10, 20, 30); });
    }

    void TearDown() override
    {
        // Windows go first, then the globals they could reach; the drive serial, the message-box
        // hook and the clock are restored last.
        ApplicationWindows().DestroyAll();
        TavloImport = nullptr;
        BackupBody = nullptr;
        ProgramDriveSerial = savedSerial_;
        SetMessageBoxHook({});
        SetClock({});
    }

    // Writes the GEDCOM text next to the Database folder, creates and selects the data space, and
    // imports the file over its contents.
    void MakeSpace(const std::string& name, const std::string& gedcom)
    {
        const std::string file = root_ + name + "-source.ged";
        WriteTextFile(file, gedcom);
        bool readOnly = false;
        ASSERT_TRUE(binding_.DsCreate(name, "", "", "", ""));
        binding_.DsSelect(name, readOnly);
        ASSERT_TRUE(binding_.ImpLoadFile(file, false));
        ASSERT_TRUE(binding_.ImpReplace());
        ASSERT_EQ(binding_.GetDataSpace(), name);
    }

    void Select(const std::string& name)
    {
        bool readOnly = false;
        ASSERT_TRUE(binding_.DsSelect(name, readOnly));
    }

    // A backup of the current data space stamped at the given time.
    void BackUpAt(TDateTime when)
    {
        // The backup is stamped with the clock's time, e.g. At(2024, 3, 9, 14, 5, 3) gives
        // 2024_03_09_14_05_03_Test_FieldRef.Dat. The fixed clock is set back afterwards.
        SetClock([when] { return when; });
        ASSERT_TRUE(binding_.BackUpDB(DatabaseDir, false));
        SetClock([] { return At(2026, 2, 3, 10, 20, 30); });
    }

    // The dated FieldRef files in the database folder.
    std::vector<std::string> BackupFiles() const
    {
        // A backup name is longer than 20 characters and has '_' after the four-digit year.
        // "Test_FieldRef.Dat" also has '_' at index 4, but its 17 characters exclude it.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(DatabaseDir)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > 20 && name[4] == '_' && name.ends_with("_FieldRef.Dat"))
                names.push_back(name);
        }
        // Sorted by name, so the stamp order of the list is the time order.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string SpaceBytes(const std::string& name) const
    {
        // Both files of the data space joined with "|", to compare its stored state before and
        // after a restore.
        return ReadTextFile(DatabaseDir + name + "_BlockRef.Dat") + "|" +
               ReadTextFile(DatabaseDir + name + "_FieldRef.Dat");
    }

    bool Shown(const std::string& text) const
    {
        // True if any recorded message contains text as a substring.
        return std::any_of(Messages.begin(), Messages.end(),
                           [&](const std::string& m) { return m.find(text) != std::string::npos; });
    }

    // Runs the event loop, letting it wait as the running program does.
    static void Idle(int ms)
    {
        // Unlike processEvents, exec lets the loop go idle, which is when the main window's idle
        // handler runs the pending backup.
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // The list text of the backup whose text starts with prefix.
    std::string EntryText(const std::string& space, const std::string& prefix)
    {
        TfrmMainForm::TBackupList list;
        // Entries are matched by the start of their shown text, since the size part of the text
        // depends on the file written.
        form->ListBackupFiles(DatabaseDir, space, list);
        for (const auto& entry : list)
            if (entry.Text.starts_with(prefix))
                return entry.Text;
        // Records a failure but returns an empty string, so the calling test carries on.
        ADD_FAILURE() << "no backup " << prefix;
        return {};
    }

    // Triggers the named menu action. Its pick list is answered by a TPickAnswer made beforehand.
    void Restore(const char* item) { form->MenuItem(QString::fromLatin1(item))->trigger(); }

    QTemporaryDir tmp_;
    std::string root_;
    uint32_t savedSerial_ = 0;
    TTavloImport binding_;
    TRecordingMainForm* form = nullptr;
    std::vector<std::string> Messages;
    std::string ThrowOn;
};

// ---- The list of backups ----------------------------------------------------

TEST_F(MainFormBackup, ListReadsStampNameAndSizeFromTheFileNames)
{
    struct File {
        const char* name;
        long long size;
    };
    const File files[] = {
        {"2024_03_09_14_05_03_Meier_FieldRef.Dat", 1263616},
        {"2025_12_01_00_00_00_Meier_FieldRef.Dat", 2048},   // midnight
        {"2023_01_02_03_04_05_meier_FieldRef.Dat", 1024},   // other letter case
        {"2024_03_09_14_05_03_Meierhof_FieldRef.Dat", 5120},
        {"2024_05_01_08_00_00_FieldRef.Dat", 3072},         // without a name
        {"2024_06_01_08_00_00_Mei-er_FieldRef.Dat", 100},
        {"Meier_FieldRef.Dat", 4096},                       // the data space itself
        {".2024_03_09_14_05_03_Meier_FieldRef.Dat", 4096},  // hidden
        {"2024_13_01_10_00_00_Meier_FieldRef.Dat", 4096},   // no 13th month
        {"2024_02_30_10_00_00_Meier_FieldRef.Dat", 4096},   // no 30 February
        {"2024_03_09_24_00_00_Meier_FieldRef.Dat", 4096},   // no hour 24
        {"2024_03_09_14_05_03_Meier_BlockRef.Dat", 4096},
    };
    // Each file is created empty, then resized to its size in bytes; 1263616 bytes are 1234 KB,
    // shown as "1.234 KB", and 100 bytes give "0 KB".
    for (const File& f : files) {
        WriteTextFile(DatabaseDir + f.name, "");
        fs::resize_file(DatabaseDir + f.name, static_cast<uintmax_t>(f.size));
    }
    // A folder named like a backup: it must not appear in any list.
    fs::create_directories(DatabaseDir + "2024_03_09_14_05_04_Meier_FieldRef.Dat");

    struct Case {
        const char* name;
        std::vector<std::string> texts;
    };
    // Expected lists are in text order of the dd.mm.yyyy stamps, not in time order. The name is
    // matched whole and without regard to case, so "MEIER" finds "meier" and "Mei" finds nothing.
    // With no name, every valid backup is listed, and each named one carries its name in the text.
    const Case cases[] = {
        {"Meier",
         {"01.12.2025 00:00:00 - 2 KB", "02.01.2023 03:04:05 - 1 KB", "09.03.2024 14:05:03 - 1.234 KB"}},
        {"MEIER",
         {"01.12.2025 00:00:00 - 2 KB", "02.01.2023 03:04:05 - 1 KB", "09.03.2024 14:05:03 - 1.234 KB"}},
        {"Meierhof", {"09.03.2024 14:05:03 - 5 KB"}},
        {"Mei-er", {"01.06.2024 08:00:00 - 0 KB"}},
        {"Mei", {}},
        {"",
         {"01.05.2024 08:00:00 - 3 KB", "01.06.2024 08:00:00 - Mei-er - 0 KB", "01.12.2025 00:00:00 - Meier - 2 KB",
          "02.01.2023 03:04:05 - meier - 1 KB", "09.03.2024 14:05:03 - Meier - 1.234 KB",
          "09.03.2024 14:05:03 - Meierhof - 5 KB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMainForm::TBackupList list;
        form->ListBackupFiles(DatabaseDir, c.name, list);
        std::vector<std::string> texts;
        for (const auto& entry : list)
            texts.push_back(entry.Text);
        EXPECT_EQ(texts, c.texts);
    }

    // Each entry keeps the pair it was read from.
    TfrmMainForm::TBackupList all;
    form->ListBackupFiles(DatabaseDir, "", all);
    // The six valid backups; stamps that name no real date or time, hidden files, BlockRef files
    // and the data space's own files are left out.
    ASSERT_EQ(all.size(), 6u);
    // The BlockRef path is made from the FieldRef name whether or not that file exists: none was
    // written for this stamp.
    EXPECT_EQ(all[0].FieldFile, DatabaseDir + "2024_05_01_08_00_00_FieldRef.Dat");
    EXPECT_EQ(all[0].BlockFile, DatabaseDir + "2024_05_01_08_00_00_BlockRef.Dat");
    EXPECT_EQ(all[5].BlockFile, DatabaseDir + "2024_03_09_14_05_03_Meierhof_BlockRef.Dat");
}

// ---- Timer and idle handler ---------------------------------------------------

TEST_F(MainFormBackup, TicksWhileBusyGiveOneBackupWhenIdle)
{
    MakeSpace("Test", Gedcom(3));
    // 900000 ms is a tick every 15 minutes.
    EXPECT_TRUE(form->timBackUp->isActive());
    EXPECT_EQ(form->timBackUp->interval(), 900000);
    for (int tick = 0; tick < 3; ++tick) {
        // Emits the timer's signal as a real tick would, without waiting 15 minutes.
        QMetaObject::invokeMethod(form->timBackUp, "timeout");
        QCoreApplication::processEvents(); // busy: the loop never waits
    }
    // Three ticks only mark a backup as pending; none is written while the loop stays busy.
    EXPECT_TRUE(form->BackupPending());
    EXPECT_TRUE(BackupFiles().empty());
    Idle(100);
    // The one backup is stamped with the fixture clock, and its BlockRef partner is written next
    // to it.
    EXPECT_EQ(BackupFiles(), std::vector<std::string>{"2026_02_03_10_20_30_Test_FieldRef.Dat"});
    EXPECT_TRUE(FileExists(DatabaseDir + "2026_02_03_10_20_30_Test_BlockRef.Dat"));
    EXPECT_FALSE(form->BackupPending());
    EXPECT_FALSE(form->BackupRunning());
    EXPECT_TRUE(Messages.empty());

    // Another drive than the one the program started from marks nothing.
    ProgramDriveSerial ^= 0x5a5a5a5au;
    QMetaObject::invokeMethod(form->timBackUp, "timeout");
    EXPECT_FALSE(form->BackupPending());
    EXPECT_TRUE(Shown("Falsches Laufwerk"));
}

TEST_F(MainFormBackup, FailedBackupIsReportedAndTheNextTickMarksAgain)
{
    MakeSpace("Test", Gedcom(1));
    int calls = 0;
    // A stub that fails every time and counts its calls. A prune argument of 1 shows that the idle
    // backup asks the library to prune old backups.
    BackupBody = [&](const char*, const char*, int32_t prune, TavloApplication*) {
        ++calls;
        EXPECT_EQ(prune, 1);
        return -1;
    };
    // Calling the timer slot directly marks a backup the same way a tick does.
    form->timBackUpTimer(form->timBackUp);
    Idle(50);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Messages, std::vector<std::string>{"Fehler beim Sichern der Backupdaten!"});
    // After a failure the marks are cleared, so no retry happens until the next tick.
    EXPECT_FALSE(form->BackupPending());
    EXPECT_FALSE(form->BackupRunning());
    form->timBackUpTimer(form->timBackUp);
    EXPECT_TRUE(form->BackupPending());
    Idle(50);
    EXPECT_EQ(calls, 2);
}

TEST_F(MainFormBackup, IdleMomentsInsideThePruningStartNoSecondBackup)
{
    MakeSpace("Test", Gedcom(1));
    int depth = 0;
    int deepest = 0;
    int calls = 0;
    // Stands in for a library that lets messages through while pruning. Inside it a tick is marked
    // and the idle handler is called again and again; deepest stays 1 only if none of these calls
    // starts a second backup inside the first.
    BackupBody = [&](const char*, const char*, int32_t, TavloApplication* app) {
        ++calls;
        deepest = std::max(deepest, ++depth);
        // A tick and idle moments while the library lets messages through.
        form->SetBackupPending(true);
        PumpFor(app, 60, [&] { form->ApplicationIdle(form); });
        --depth;
        return 0;
    };
    form->timBackUpTimer(form->timBackUp);
    Idle(50);
    EXPECT_EQ(deepest, 1);
    EXPECT_FALSE(form->BackupRunning());
    // The tick during the write is a backup of its own, afterwards.
    BackupBody = [&](const char*, const char*, int32_t, TavloApplication*) { return ++calls, 0; };
    Idle(50);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(form->BackupPending());
}

TEST_F(MainFormBackup, ExceptionDuringTheBackupLeavesNoRunningMark)
{
    MakeSpace("Test", Gedcom(1));
    BackupBody = [&](const char*, const char*, int32_t, TavloApplication* app) {
        // Takes 250 ms, longer than the backup window's 200 ms show delay, so the window has
        // appeared before the failure message throws.
        PumpFor(app, 250);
        return -1;
    };
    ThrowOn = "Fehler beim Sichern";
    form->SetBackupPending(true);
    // Called directly, the exception reaches the test; the running mark, the shown window and its
    // animation timer must still be cleared.
    EXPECT_THROW(form->WriteIdleBackup(), std::runtime_error);
    EXPECT_FALSE(form->BackupRunning());
    EXPECT_FALSE(frmDataBaseBackupForm->isVisible());
    EXPECT_FALSE(frmDataBaseBackupForm->Timer->isActive());

    // Through the idle handler nothing escapes the event loop either, and
    // the next backup runs.
    form->SetBackupPending(true);
    // The same throwing failure through the idle handler: Idle must return normally.
    Idle(50);
    EXPECT_FALSE(form->BackupRunning());
    ThrowOn.clear();
    BackupBody = [](const char*, const char*, int32_t, TavloApplication*) { return 0; };
    form->SetBackupPending(true);
    Idle(50);
    EXPECT_FALSE(form->BackupPending());
}

// ---- The backup window --------------------------------------------------------

TEST_F(MainFormBackup, BackupWindowShowsOnlyDuringALongBackup)
{
    TfrmDataBaseBackupForm* window = frmDataBaseBackupForm;
    // The window's fixed look: title, 200×200 size, no frame, always on top, and a red pie
    // starting at 1.
    EXPECT_EQ(window->windowTitle(), "Datensicherung läuft...");
    EXPECT_EQ(window->size(), QSize(200, 200));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->Gauge->Position(), 1);
    EXPECT_EQ(window->Gauge->ForeColor, QColor(0x80, 0, 0));
    // The pie advances every 25 ms; the window itself waits 200 ms before showing.
    EXPECT_EQ(window->Timer->interval(), 25);
    EXPECT_EQ(window->timShowDelayed->interval(), 200);
    EXPECT_FALSE(window->Timer->isActive());
    EXPECT_FALSE(window->timShowDelayed->isActive());

    MakeSpace("Test", Gedcom(2));
    // A backup that ends before the delay runs out: the window waits for the
    // delay, and the end of the backup stops it, so the window never shows.
    bool shownAtStart = true;
    bool waiting = false;
    // Samples the window state at the moment the export starts, then runs the real export of the
    // two-person data space.
    BackupBody = [&](const char* n, const char* f, int32_t p, TavloApplication* app) {
        shownAtStart = window->isVisible();
        waiting = window->timShowDelayed->isActive();
        return ::GBackUpDB(n, f, p, app);
    };
    form->SetBackupPending(true);
    Idle(50);
    EXPECT_FALSE(shownAtStart);
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->timShowDelayed->isActive());
    EXPECT_EQ(BackupFiles().size(), 1u);

    std::vector<int> positions;
    // A backup kept busy for up to 10 s, until the pie has taken 20 different positions while the
    // window is visible.
    BackupBody = [&](const char*, const char*, int32_t, TavloApplication* app) {
        PumpFor(
            app, 10000,
            [&] {
                if (window->isVisible() && (positions.empty() || positions.back() != window->Gauge->Position()))
                    positions.push_back(window->Gauge->Position());
            },
            [&] { return positions.size() >= 20; });
        return 0;
    };
    form->SetBackupPending(true);
    Idle(50);
    ASSERT_GE(positions.size(), 10u);
    // Each sampled position is exactly one more than the one before: the pie steps by one per
    // tick, and polling every 2 ms misses none.
    for (std::size_t i = 1; i < positions.size(); ++i)
        EXPECT_EQ(positions[i], positions[i - 1] + 1) << i;
    // Once the backup ends, the window is hidden and both of its timers are stopped.
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Timer->isActive());
    EXPECT_FALSE(window->timShowDelayed->isActive());

    // The pie grows to 99 and starts again at 1.
    window->Gauge->SetPosition(98);
    window->TimerTimer(window->Timer);
    EXPECT_EQ(window->Gauge->Position(), 99);
    window->TimerTimer(window->Timer);
    EXPECT_EQ(window->Gauge->Position(), 1);
}

// ---- Restore ------------------------------------------------------------------

// What a restore says of the safety backup it wrote first, at the fixture's
// clock.
const char* const kSafetyBackupNamed = "Der Stand vor dem Wiederherstellen ist als Sicherung vom 03.02.2026 "
                                       "10:20:30 aufbewahrt und lässt sich ebenso wiederherstellen.";

TEST_F(MainFormBackup, RestoreFromTheCurrentListReplacesTheDataSpace)
{
    // Two backups of three persons, then the data space is replaced by five persons, so a restore
    // is seen in the person count.
    MakeSpace("Test", Gedcom(3));
    BackUpAt(At(2024, 3, 9, 14, 5, 3));
    BackUpAt(At(2025, 12, 1, 9, 0, 0));
    MakeSpace("Test", Gedcom(5));
    form->SetDataModified(true);
    QPointer<TStandIn> child;
    CreateForm<TStandIn>(child, QStringLiteral("TfrmNamesListForm"));
    child->show();
    // The safety backup of this restore is stamped 11:00:00, apart from the fixture clock.
    SetClock([] { return At(2026, 2, 3, 11, 0, 0); });

    const QAction* item = form->MenuItem(QStringLiteral("mnuBackUpRestore"));
    ASSERT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text().toStdString(), "Automatisch gesicherte Datenbank wiederherstellen (Aktueller Bestand)");
    // The entry's size is that of the real pair.
    TfrmMainForm::TBackupList list;
    form->ListBackupFiles(DatabaseDir, "Test", list);
    ASSERT_EQ(list.size(), 2u);
    // In text order the 2025 stamp "01.12.2025" comes before "09.03.2024", so index 1 is the 2024
    // backup.
    ASSERT_TRUE(list[1].Text.starts_with("09.03.2024 14:05:03 - "));
    TPickAnswer pick(QString::fromStdString(list[1].Text));
    QString caption;
    pick.Look = [&](QDialog* dialog) { caption = dialog->windowTitle(); };
    Restore("mnuBackUpRestore");

    EXPECT_EQ(pick.Shown, 1);
    EXPECT_EQ(caption.toStdString(), "Gesicherte Datei wiederherstellen...");
    ASSERT_EQ(pick.Offered.size(), 2);
    EXPECT_TRUE(pick.Offered[0].startsWith("01.12.2025 09:00:00 - ")) << pick.Offered[0].toStdString();
    EXPECT_TRUE(pick.Offered[1].startsWith("09.03.2024 14:05:03 - "));
    // The way back: the safety backup, by the name the list gives it.
    EXPECT_EQ(Messages, std::vector<std::string>{"Der Stand vor dem Wiederherstellen ist als Sicherung vom "
                                                 "03.02.2026 11:00:00 aufbewahrt und lässt sich ebenso "
                                                 "wiederherstellen."});
    EXPECT_TRUE(EntryText("Test", "03.02.2026 11:00:00 - ").size() > 0);
    // The restored backup's three persons, in the same data space, unchanged and not marked as
    // modified.
    EXPECT_EQ(binding_.DsCntPers(), "3");
    EXPECT_EQ(binding_.GetDataSpace(), "Test");
    EXPECT_FALSE(binding_.IsDBChanged());
    EXPECT_FALSE(form->DataModified());
    EXPECT_TRUE(child.isNull() || !child->isVisible());
    EXPECT_EQ(form->Calls, (QStringList{"ClearWindowLayout", "Namensliste"}));
    EXPECT_TRUE(form->memInfo->toPlainText().contains("Personen : 3")) << form->memInfo->toPlainText().toStdString();
    // The safety pair of the state before, stamped now and holding it.
    EXPECT_EQ(BackupFiles(), (std::vector<std::string>{"2024_03_09_14_05_03_Test_FieldRef.Dat",
                                                       "2025_12_01_09_00_00_Test_FieldRef.Dat",
                                                       "2026_02_03_11_00_00_Test_FieldRef.Dat"}));
    // Loading the safety pair gives back the five persons that were there before the restore.
    EXPECT_TRUE(binding_.ImpLoadBackUpFile(DatabaseDir + "2026_02_03_11_00_00_Test_BlockRef.Dat",
                                           DatabaseDir + "2026_02_03_11_00_00_Test_FieldRef.Dat"));
    EXPECT_EQ(binding_.DsCntPers(), "5");
}

TEST_F(MainFormBackup, RestoreFailuresLeaveTheDataSpaceAsItWas)
{
    MakeSpace("Test", Gedcom(3));
    MakeSpace("Zwei", Gedcom(1));
    Select("Test");
    BackUpAt(At(2024, 3, 9, 14, 5, 3));
    const std::string block = DatabaseDir + "2024_03_09_14_05_03_Test_BlockRef.Dat";
    const std::string field = DatabaseDir + "2024_03_09_14_05_03_Test_FieldRef.Dat";
    const std::string blockBytes = ReadTextFile(block);
    // The size part of the text is the FieldRef size in whole KB with thousands grouping.
    const std::string entry = EntryText("Test", "09.03.2024 14:05:03 - ");
    EXPECT_EQ(entry, "09.03.2024 14:05:03 - " + FormatThousands(FileSizeOf(field) / 1024) + " KB");

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> messages;
        bool safetyPair;
    };
    const Case cases[] = {
        {"safety backup fails",
         [] { BackupBody = [](const char*, const char*, int32_t, TavloApplication*) { return -1; }; },
         {"Fehler beim Sichern der Backupdaten!"}, false},
        {"BlockRef missing", [&] { fs::remove(block); }, {"Fehler beim Wiederherstellen der Daten!"}, false},
        {"BlockRef cut short",
         [&] { WriteTextFile(block, blockBytes.substr(0, blockBytes.size() / 2 + 3)); },
         {"Die Sicherung kann nicht geladen werden; die Datenbank Test bleibt unverändert.",
          "Fehler beim Wiederherstellen der Daten!"},
         true},
        // Whole records missing: the backup's lines name records it lacks.
        {"BlockRef cut at a record boundary",
         [&] { WriteTextFile(block, blockBytes.substr(0, blockBytes.size() / 84 / 2 * 84)); },
         {"Die Sicherung kann nicht geladen werden; die Datenbank Test bleibt unverändert.",
          "Fehler beim Wiederherstellen der Daten!"},
         true},
        {"BlockRef emptied", [&] { WriteTextFile(block, ""); },
         {"Die Sicherung kann nicht geladen werden; die Datenbank Test bleibt unverändert.",
          "Fehler beim Wiederherstellen der Daten!"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the intact BlockRef and only the 2024 backup pair. The safety
        // pair of an earlier case is removed, its BlockRef name made by swapping the 12-character
        // "FieldRef.Dat" suffix.
        WriteTextFile(block, blockBytes);
        for (const std::string& name : BackupFiles())
            if (!name.starts_with("2024_")) {
                fs::remove(DatabaseDir + name);
                fs::remove(DatabaseDir + name.substr(0, name.size() - 12) + "BlockRef.Dat");
            }
        c.arrange();
        // An unsaved change, which must survive.
        ASSERT_FALSE(binding_.CreatePerson("Neu", "Ungespeichert", "M").empty());
        const std::string persons = binding_.DsCntPers();
        const std::string before = SpaceBytes("Test");
        Messages.clear();
        form->Calls.clear();
        TPickAnswer pick(QString::fromStdString(entry));
        Restore("mnuBackUpRestore");
        // Reset at once, so the failing stub of the first case affects only that restore.
        BackupBody = nullptr;
        EXPECT_EQ(pick.Shown, 1);
        EXPECT_EQ(Messages, c.messages);
        EXPECT_EQ(SpaceBytes("Test"), before);
        EXPECT_EQ(binding_.DsCntPers(), persons);
        EXPECT_TRUE(form->Calls.isEmpty());
        // A safety pair is left when the safety backup succeeded and only the loading failed
        // afterwards.
        EXPECT_EQ(BackupFiles().size(), c.safetyPair ? 2u : 1u);
    }
    // The change kept in memory reaches the files with the next save.
    bool failed = true;
    // failed is an output of SaveDB. Switching to the other data space and back then reads the
    // saved files again.
    ASSERT_TRUE(binding_.SaveDB(DatabaseDir, failed));
    const std::string persons = binding_.DsCntPers();
    Select("Zwei");
    Select("Test");
    EXPECT_EQ(binding_.DsCntPers(), persons);
    // The three persons of the backup and one new person per case.
    EXPECT_EQ(persons, std::to_string(3 + std::size(cases)));
}

// A record file cut short by a crash or a full disk, or emptied: the data
// space cannot be loaded, the panel says so instead of showing counts of -1
// (or a smaller data space), and both restore commands bring a backup back.
// The damaged pair is kept aside as it stood, under names no list and no
// pruning takes up.
TEST_F(MainFormBackup, ADamagedDataSpaceIsRestoredAndItsFilesAreKeptAside)
{
    MakeSpace("Test", Gedcom(3));
    BackUpAt(At(2024, 3, 9, 14, 5, 3));
    // One more person, saved, so the data space holds four persons while its backup holds three.
    ASSERT_TRUE(binding_.CreatePerson("Neu", "Muster", "M").size() > 0);
    bool failed = false;
    ASSERT_TRUE(binding_.SaveDB(DatabaseDir, failed));
    const std::string field = DatabaseDir + "Test_FieldRef.Dat";
    const std::string block = DatabaseDir + "Test_BlockRef.Dat";
    const struct {
        const char* What;
        std::function<void()> Damage;
    } damages[] = {
        // Half a line record is missing at the end of the line file.
        {"line file cut within a record",
         [&] {
             const std::string whole = ReadTextFile(field);
             WriteTextFile(field, whole.substr(0, whole.size() - 100));
         }},
        // Whole records are missing: the lines of the rest name no record.
        {"record file cut at a record boundary",
         [&] {
             const std::string whole = ReadTextFile(block);
             // Integer division keeps half the whole 84-byte blocks: a file of 840 bytes is cut to
             // 840 / 84 / 2 * 84 = 420 bytes.
             WriteTextFile(block, whole.substr(0, whole.size() / 84 / 2 * 84));
         }},
        {"record file emptied", [&] { WriteTextFile(block, ""); }},
        {"line file emptied", [&] { WriteTextFile(field, ""); }},
        // Damage inside the files: the sizes stay whole.
        {"a record's first-line number pointing into another record's lines",
         [&] {
             std::string whole = ReadTextFile(block);
             int32_t firstLine = 0;
             // Reads the 4-byte value at offset 80 of the third 84-byte block, adds one, and
             // writes it at offset 80 of the second block. The file size stays the same.
             std::memcpy(&firstLine, whole.data() + 2 * 84 + 80, 4);
             ++firstLine;
             std::memcpy(whole.data() + 1 * 84 + 80, &firstLine, 4);
             WriteTextFile(block, whole);
         }},
        {"4,096 zero bytes in the line file",
         [&] {
             std::string whole = ReadTextFile(field);
             // At most the first 4096 bytes are zeroed; a shorter file is zeroed whole, and its
             // size stays.
             std::fill_n(whole.begin(), std::min<std::size_t>(whole.size(), 4096), '\0');
             WriteTextFile(field, whole);
         }},
        {"line file one line short",
         [&] {
             const std::string whole = ReadTextFile(field);
             WriteTextFile(field, whole.substr(0, whole.size() - 224));
         }},
    };
    for (const auto& damage : damages) {
        for (const char* item : {"mnuBackUpRestore", "mnuBackUpRestoreAll"}) {
            SCOPED_TRACE(std::string(damage.What) + ", " + item);
            // Damage is applied again in every inner pass, because the restore before wrote whole
            // files back.
            damage.Damage();
            const std::string damagedField = ReadTextFile(field);
            const std::string damagedBlock = ReadTextFile(block);
            bool readOnly = false;
            EXPECT_FALSE(binding_.DsSelect("Test", readOnly));
            form->ShowDatabaseInfo();
            const std::string panel = form->memInfo->toPlainText().toStdString();
            EXPECT_NE(panel.find("Die Datenbank ist beschädigt und kann nicht geladen werden."), std::string::npos)
                << panel;
            // No count of -1 may show, as a failed count would read.
            EXPECT_EQ(panel.find("-1"), std::string::npos) << panel;

            const bool all = std::string(item) == "mnuBackUpRestoreAll";
            // The current-space restore lists by the name "Test", and the all-spaces one by an
            // empty name; both offer the same 2024 backup.
            const std::string entry = EntryText(all ? "" : "Test", "09.03.2024 14:05:03 - ");
            Messages.clear();
            form->Calls.clear();
            TPickAnswer pick(QString::fromStdString(entry));
            Restore(item);
            EXPECT_EQ(pick.Shown, 1);
            EXPECT_EQ(Messages, std::vector<std::string>{
                                    "Die beschädigten Dateien der Datenbank sind im Datenbankordner als "
                                    "2026_02_03_10_20_30_Test_BlockRef.Dat.defekt, "
                                    "2026_02_03_10_20_30_Test_FieldRef.Dat.defekt aufbewahrt."});
            EXPECT_EQ(binding_.DsCntPers(), "3");
            EXPECT_EQ(form->Calls, (QStringList{"ClearWindowLayout", "Namensliste"}));
            EXPECT_TRUE(form->memInfo->toPlainText().contains("Personen : 3"));
            // The damaged pair beside the data space, byte for byte, stamped now.
            const std::string aside = DatabaseDir + "2026_02_03_10_20_30_Test_";
            EXPECT_EQ(ReadTextFile(aside + "FieldRef.Dat.defekt"), damagedField);
            EXPECT_EQ(ReadTextFile(aside + "BlockRef.Dat.defekt"), damagedBlock);
            // Neither a backup nor a data space of its own.
            EXPECT_EQ(BackupFiles(), std::vector<std::string>{"2024_03_09_14_05_03_Test_FieldRef.Dat"});
            TStringObjectList spaces;
            binding_.DsGet(spaces);
            ASSERT_EQ(spaces.Count(), 1);
            EXPECT_EQ(spaces.Strings(0), "Test");
            // A later backup with pruning leaves them alone.
            ASSERT_TRUE(binding_.BackUpDB(DatabaseDir, true));
            EXPECT_TRUE(FileExists(aside + "FieldRef.Dat.defekt"));
            // Removes this pass's backup and kept-aside files, so the next pass starts with only
            // the 2024 backup.
            fs::remove(DatabaseDir + "2026_02_03_10_20_30_Test_FieldRef.Dat");
            fs::remove(DatabaseDir + "2026_02_03_10_20_30_Test_BlockRef.Dat");
            fs::remove(aside + "FieldRef.Dat.defekt");
            fs::remove(aside + "BlockRef.Dat.defekt");
        }
    }
}

TEST_F(MainFormBackup, RestoreFromTheListOfAllDataSpaces)
{
    MakeSpace("Andere", Gedcom(2, "Anders"));
    BackUpAt(At(2024, 3, 9, 14, 5, 3));
    // A pair without a name: a copy of the same backup under the bare stamp.
    MakeSpace("Test", Gedcom(4));
    BackUpAt(At(2024, 4, 1, 12, 0, 0));
    // Dropping "Test_" from both names leaves a pair under the bare stamp, which only the list of
    // all data spaces shows.
    fs::rename(DatabaseDir + "2024_04_01_12_00_00_Test_BlockRef.Dat", DatabaseDir + "2024_04_01_12_00_00_BlockRef.Dat");
    fs::rename(DatabaseDir + "2024_04_01_12_00_00_Test_FieldRef.Dat", DatabaseDir + "2024_04_01_12_00_00_FieldRef.Dat");
    MakeSpace("Test", Gedcom(7));

    // Only in the list of all data spaces.
    {
        // No backup carries the name "Test", so the current-space command shows no list and
        // reports that nothing was found.
        TPickAnswer pick(QString{});
        Restore("mnuBackUpRestore");
        EXPECT_EQ(pick.Shown, 0);
        EXPECT_EQ(Messages, std::vector<std::string>{"Keine Auswahl gefunden!"});
    }
    Messages.clear();
    const std::string other = EntryText("", "09.03.2024 14:05:03 - Andere - ");
    const std::string bare = EntryText("", "01.04.2024 12:00:00 - ");
    EXPECT_EQ(bare.find("Test"), std::string::npos);
    {
        TPickAnswer pick(QString::fromStdString(other));
        Restore("mnuBackUpRestoreAll");
        // Text order puts "01.04.2024" before "09.03.2024", so the bare pair is offered first.
        EXPECT_EQ(pick.Offered.join("|").toStdString(), bare + "|" + other);
        EXPECT_EQ(Messages, std::vector<std::string>{kSafetyBackupNamed});
        // Restoring another data space's backup fills the current data space with its two persons;
        // the current name stays Test.
        EXPECT_EQ(binding_.GetDataSpace(), "Test");
        EXPECT_EQ(binding_.DsCntPers(), "2");
        EXPECT_TRUE(FileExists(DatabaseDir + "2026_02_03_10_20_30_Test_FieldRef.Dat"));
    }
    {
        TPickAnswer pick(QString::fromStdString(bare));
        Messages.clear();
        Restore("mnuBackUpRestoreAll");
        EXPECT_EQ(pick.Shown, 1);
        // The safety backup of the same second took the earlier one's name.
        EXPECT_EQ(Messages, std::vector<std::string>{kSafetyBackupNamed});
        // The bare pair holds the four-person state of Test.
        EXPECT_EQ(binding_.DsCntPers(), "4");
    }
}

TEST_F(MainFormBackup, OpenMergeStopsTheRestore)
{
    MakeSpace("Test", Gedcom(3));
    BackUpAt(At(2024, 3, 9, 14, 5, 3));
    QPointer<TStandIn> merge;
    CreateForm<TStandIn>(merge, QStringLiteral("TfrmPersonSelectListForm"));
    merge->show();
    TPickAnswer pick(QString{});
    Restore("mnuBackUpRestoreAll");
    EXPECT_EQ(pick.Shown, 0);
    EXPECT_EQ(Messages, std::vector<std::string>{"Das Zusammenführen der Datenbanken läuft noch!"});
    EXPECT_EQ(BackupFiles().size(), 1u);
}

// ---- Pictures -------------------------------------------------------------------

TEST_F(MainFormBackup, PicturesOfTheBackupWindowAndThePickList)
{
    const std::string file = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/royal92.ged";
    if (!fs::exists(file))
        GTEST_SKIP() << "GEDCOM corpus not present";
    bool readOnly = false;
    ASSERT_TRUE(binding_.DsCreate("Royal92", "", "", "", ""));
    binding_.DsSelect("Royal92", readOnly);
    ASSERT_TRUE(binding_.ImpLoadFile(file, false));
    ASSERT_TRUE(binding_.ImpReplace());
    // The royal92 sample gives a data space large enough for the pictures; the count guards
    // against a changed file.
    ASSERT_EQ(binding_.DsCntPers(), "3010");
    BackUpAt(At(2026, 2, 2, 18, 45, 12));
    BackUpAt(At(2026, 2, 3, 9, 5, 0));

    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    const QString folder = QStringLiteral(TAVLO_BINARY_DIR "/");
    form->setWindowTitle(QStringLiteral("Tavlo - Royal92"));
    form->resize(900, 600);
    form->show();
    form->ShowDatabaseInfo();
    bool grabbed = false;
    BackupBody = [&](const char* n, const char* f, int32_t p, TavloApplication* app) {
        // Runs the real export with prune 0, then holds the backup open so the window can be
        // pictured. Waits up to 10 s until the window is visible and the pie has reached 12.
        const int32_t result = ::GBackUpDB(n, f, 0, app);
        // However slow the machine: until the pie has turned a little.
        PumpFor(app, 10000, [&] {
            if (grabbed || !frmDataBaseBackupForm->isVisible() || frmDataBaseBackupForm->Gauge->Position() < 12)
                return;
            grabbed = true;
            QPixmap picture = form->grab();
            {
                QPainter painter(&picture);
                // The backup window is painted centred over the main window's grab, from their
                // sizes, as it would appear on screen.
                const QPoint at((form->width() - 200) / 2, (form->height() - 200) / 2);
                painter.drawPixmap(at, frmDataBaseBackupForm->grab());
            }
            EXPECT_TRUE(picture.save(folder + "backup_window_over_main_window.png"));
            if (onX) {
                EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
                    folder + "backup_window_over_main_window_xvfb.png"));
            }
        }, [&] { return grabbed; });
        (void)p;
        return result;
    };
    form->SetBackupPending(true);
    Idle(50);
    EXPECT_TRUE(grabbed);
    BackupBody = nullptr;

    // An empty choice cancels the pick list after Look has saved its picture.
    TPickAnswer pick(QString{});
    pick.Look = [&](QDialog* dialog) {
        QTest::qWait(onX ? 300 : 20);
        EXPECT_TRUE(dialog->grab().save(folder + "backup_restore_pick_list.png"));
    };
    Restore("mnuBackUpRestore");
    // Three rows: the two BackUpAt backups and the idle backup just written at the fixture clock's
    // stamp.
    EXPECT_EQ(pick.Offered.size(), 3);
}

} // namespace
} // namespace tavlo
