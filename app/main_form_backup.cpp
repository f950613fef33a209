// The main window's automatic backups: the timer marks a backup as due, the
// idle handler has it written, and the two restore commands put a chosen
// backup back into the current data space.
#include "app/database_backup_form.h"
#include "app/main_form.h"
#include "commands/data_space_commands.h"
#include "core/date_format.h"
#include "core/date_time.h"
#include "core/file_io.h"
#include "core/text_utils.h"
#include "core/utf8.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/sel_string_list_item_form.h"
#include "services/var_const_type.h"

#include <QAction>
#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>

#include <sys/stat.h>

namespace tavlo {

namespace {

std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

void ShowError(const char* key, const char* defaultText)
{
    ShowInfoMessage(Text("Errors", key, defaultText));
}

constexpr std::size_t StampLength = 19; // yyyy_MM_dd_HH_mm_ss
constexpr std::string_view FieldSuffix = "FieldRef.Dat";
constexpr std::string_view BlockSuffix = "BlockRef.Dat";

bool ReadNumber(std::string_view text, std::size_t from, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// The date and time of a backup's name; false unless the name starts with
// a whole stamp followed by "_" that reads as a valid date and time.
bool ReadStamp(std::string_view fileName, TDateTime& date, TDateTime& time)
{
    if (fileName.size() <= StampLength || fileName[StampLength] != '_')
        return false;
    for (std::size_t separator : {4u, 7u, 10u, 13u, 16u})
        if (fileName[separator] != '_')
            return false;
    int year, month, day, hour, minute, second;
    return ReadNumber(fileName, 0, 4, year) && ReadNumber(fileName, 5, 2, month) && ReadNumber(fileName, 8, 2, day) &&
           ReadNumber(fileName, 11, 2, hour) && ReadNumber(fileName, 14, 2, minute) &&
           ReadNumber(fileName, 17, 2, second) && TryEncodeDate(year, month, day, date) &&
           TryEncodeTime(hour, minute, second, 0, time);
}

bool IsRegularFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::u8path(path), error);
}

// Clears the running mark and hides the window on every way out of the
// backup, an exception included, so that later backups still run.
class TBackupRunningScope {
public:
    explicit TBackupRunningScope(TfrmMainForm& form) : form_(form) {}
    ~TBackupRunningScope()
    {
        if (frmDataBaseBackupForm)
            frmDataBaseBackupForm->HideBackup();
        form_.SetBackupRunning(false);
    }
    TBackupRunningScope(const TBackupRunningScope&) = delete;
    TBackupRunningScope& operator=(const TBackupRunningScope&) = delete;

private:
    TfrmMainForm& form_;
};

// The files in the database folder, each as its name and its inode, to tell
// the safety copy that a restore writes first from what stood there before
// (a backup of the same second replaces one under the same name).
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    namespace fs = std::filesystem;
    for (fs::directory_iterator it(fs::u8path(folder), error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const std::u8string raw = it->path().filename().u8string();
        struct stat st {};
        const std::string name(raw.begin(), raw.end());
        if (::stat((folder + name).c_str(), &st) == 0)
            names.push_back(name + '\t' + std::to_string(st.st_ino));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The sentence that names the safety copy of the state a restore replaced:
// a backup by the date and time under which the restore list shows it,
// damaged files kept aside by their names. Empty when none was written.
std::string SafetyCopyText(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    const std::string damagedField = std::string(FieldSuffix) + kDamagedEnding;
    for (const std::string& entry : added) {
        const std::string name = entry.substr(0, entry.rfind('\t'));
        TDateTime date = 0, time = 0;
        if (name.ends_with(FieldSuffix) && ReadStamp(name, date, time)) {
            std::string text = Text("Common", "RestoreSafetyBackup",
                                    "Der Stand vor dem Wiederherstellen ist als Sicherung vom %s aufbewahrt und "
                                    "lässt sich ebenso wiederherstellen.");
            ReplaceAllInPlace("%s", DateToStr(date) + " " + TimeToStr(time), text, true);
            return text;
        }
        if (name.ends_with(damagedField)) {
            const std::string stem = name.substr(0, name.size() - damagedField.size());
            std::string text = Text("Common", "RestoreDamagedKept",
                                    "Die beschädigten Dateien der Datenbank sind im Datenbankordner als %s "
                                    "aufbewahrt.");
            ReplaceAllInPlace("%s", stem + std::string(BlockSuffix) + kDamagedEnding + ", " + name, text, true);
            return text;
        }
    }
    return {};
}

} // namespace

void TfrmMainForm::ConnectBackupCommands()
{
    connect(timBackUp, &QTimer::timeout, this, [this] { timBackUpTimer(timBackUp); });
    for (const char* name : {"mnuBackUpRestore", "mnuBackUpRestoreAll"})
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, item] { mnuBackUpRestoreClick(item); });
        }
}

void TfrmMainForm::timBackUpTimer(QObject*)
{
    // A wrong drive has been reported by the check; no backup then.
    if (CheckProgramDrive())
        SetBackupPending(true);
}

void TfrmMainForm::ApplicationIdle(QObject*)
{
    // Only queued from here: the pruning lets messages through, and a nested
    // event loop inside the dispatcher's own about-to-wait call would
    // re-enter the dispatcher. A posted call also wakes the waiting loop.
    // Without the library nothing can be written; a queued call that only
    // returns would wake the loop at once and keep it spinning.
    if (!BackupPending() || BackupRunning() || backupQueued_ || !TavloImport)
        return;
    backupQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            backupQueued_ = false;
            try {
                WriteIdleBackup();
            } catch (...) {
                // The scope has cleaned up; nothing may leave an event handler.
            }
        },
        Qt::QueuedConnection);
}

void TfrmMainForm::WriteIdleBackup()
{
    if (!BackupPending() || BackupRunning() || !TavloImport)
        return;
    SetBackupRunning(true);
    SetBackupPending(false);
    TBackupRunningScope scope(*this);
    if (frmDataBaseBackupForm)
        frmDataBaseBackupForm->ShowDelayed();
    const bool ok = TavloImport->BackUpDB(DatabaseDir, true);
    if (frmDataBaseBackupForm)
        frmDataBaseBackupForm->HideBackup();
    if (!ok)
        ShowError("EGSaveBackupDB", "Fehler beim Sichern der Backupdaten!");
}

void TfrmMainForm::ListBackupFiles(const std::string& folder, const std::string& name, TBackupList& list)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(fs::u8path(folder), error);
    if (error)
        return;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        const std::u8string raw = it->path().filename().u8string();
        const std::string fileName(raw.begin(), raw.end());
        if (fileName.empty() || fileName[0] == '.')
            continue;
        if (fileName.size() < StampLength + 1 + FieldSuffix.size() ||
            fileName.compare(fileName.size() - FieldSuffix.size(), FieldSuffix.size(), FieldSuffix) != 0)
            continue;
        TDateTime date = 0;
        TDateTime time = 0;
        if (!ReadStamp(fileName, date, time))
            continue;
        // Between the stamp's "_" and the suffix: the data-space name and its
        // "_", or nothing for a pair without a name.
        const std::string middle =
            fileName.substr(StampLength + 1, fileName.size() - FieldSuffix.size() - StampLength - 1);
        if (!name.empty()) {
            // The whole name, in any letter case as the library finds a data
            // space's files: "Meierhof" is not "Meier".
            if (middle.size() != name.size() + 1 || middle.back() != '_' ||
                !SameTextUpper(std::string_view(middle).substr(0, name.size()), name))
                continue;
        }
        TBackupEntry entry;
        entry.FieldFile = folder + fileName;
        entry.BlockFile =
            folder + fileName.substr(0, fileName.size() - FieldSuffix.size()) + std::string(BlockSuffix);
        entry.Text = DateToStr(date) + " " + TimeToStr(time) + " - ";
        if (name.empty() && fileName.size() >= 33) {
            const std::string rest = fileName.substr(StampLength + 1);
            const std::string space = rest.substr(0, rest.find('_'));
            if (!space.empty())
                entry.Text += space + " - ";
        }
        const long long size = std::max(0LL, FileSizeOf(entry.FieldFile));
        entry.Text += FormatThousands(static_cast<uint64_t>(size / 1024)) + " KB";
        const auto at = std::lower_bound(list.begin(), list.end(), entry.Text,
                                         [](const TBackupEntry& e, const std::string& text) { return e.Text < text; });
        if (at == list.end() || at->Text != entry.Text)
            list.insert(at, std::move(entry));
    }
}

void TfrmMainForm::mnuBackUpRestoreClick(QObject* Sender)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    const bool allSpaces = Sender && Sender->objectName() == QLatin1String("mnuBackUpRestoreAll");
    const std::string name = allSpaces ? std::string() : TavloImport->GetDataSpace();
    TBackupList list;
    ListBackupFiles(DatabaseDir, name, list);
    std::vector<std::string> texts;
    texts.reserve(list.size());
    for (const TBackupEntry& entry : list)
        texts.push_back(entry.Text);
    const std::string chosen =
        SelectStringListItem(texts, Text("Common", "RestoreSavedFiles", "Gesicherte Datei wiederherstellen..."),
                             Text("Common", "lbxClientClient_Caption_BackUp", "Datum der gesicherten Dateien"));
    const auto entry = std::find_if(list.begin(), list.end(), [&](const TBackupEntry& e) { return e.Text == chosen; });
    if (!chosen.empty() && entry != list.end()) {
        const std::vector<std::string> before = FolderNames(DatabaseDir);
        if (!IsRegularFile(entry->BlockFile) || !IsRegularFile(entry->FieldFile)) {
            // Nothing to load: the library would read the data space from
            // disk again and drop unsaved changes.
            ShowError("EGLoadBackUpDB", "Fehler beim Wiederherstellen der Daten!");
        } else if (!BackUpOrKeepAside(false)) {
            // The state before the restore must itself be kept; the helper
            // has said why it is not.
        } else if (!TavloImport->ImpLoadBackUpFile(entry->BlockFile, entry->FieldFile)) {
            ShowError("EGLoadBackUpDB", "Fehler beim Wiederherstellen der Daten!");
        } else {
            // The changes the mark stood for belonged to the replaced data.
            SetDataModified(false);
            CloseChildWindows();
            ShowDatabaseInfo();
            QCoreApplication::processEvents();
            ClearWindowLayout();
            tbtNamenslisteClick(nullptr);
            // The way back to what the restore replaced.
            const std::string safety = SafetyCopyText(before, FolderNames(DatabaseDir));
            if (!safety.empty())
                ShowInfoMessage(safety);
        }
    }
    ShowDatabaseInfo();
}

} // namespace tavlo
