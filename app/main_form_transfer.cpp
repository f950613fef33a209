// Two commands that move the program's files elsewhere: the current data
// space packed for the maker's support and handed to the mail helper (and the
// support's side, which opens such a pair), and the update of an installation
// on a removable drive from this one.
#include "app/main_form.h"
#include "app/maker_info.h"

#include "core/compressed_file.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/profiler.h"
#include "core/text_utils.h"
#include "core/ui/file_dialogs.h"
#include "core/utf8.h"
#include "platform/mail_helper.h"
#include "platform/mount_table.h"
#include "platform/platform_info.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/sel_string_list_item_form.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "store/record_files.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace tavlo {

namespace {

namespace fs = std::filesystem;

// Name that both halves of an unpacked support pair always receive in DatabaseDir, whatever the
// chosen files were called; it is also the data space that mnuSelectCompressedFileClick compares
// with the open one to decide on a reload.
const char* const CompressedSpace = "CompressedFile";
// Ending of a packed block file: the name of the data space comes before it, so "Smith" gives
// "Smith_BlockRef.TCD" in the sysdata folder.
const char* const BlockPackEnding = "_BlockRef.TCD";
const char* const FieldPackEnding = "_FieldRef.TCD";
// Read from the program folder by ShippedEntries; its lines must have the same "path|size|" form
// that ListFolder builds, because the comparison is between whole entries.
const char* const ShippedListName = "TavloFiles.txt";
// More files than this are unusual for an update and asked about once more.
constexpr std::size_t UsualUpdateFiles = 320;
// The maximum of the progress bar while the program folder is listed; the listing's counter may
// pass it, since the number of entries is not known in advance.
constexpr int32_t ReadingMaximum = 17000;

// Looks the key up in the language tables through NLSObject; the German default text is what
// GetText falls back to.
std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

// An empty folder stays empty, so the names built from it become relative paths.
std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Compares only the last ending.size() characters; a text shorter than the ending never matches.
bool EndsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The progress window as the commands drive it.
class TProgress {
public:
    // Each method of TProgress does nothing when the shared progress form does not exist, so the
    // commands can run without it.
    void Start(const std::string& action, int32_t maximum)
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressStart(action, maximum, true);
    }
    void Action(const std::string& action)
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressSetAction(action);
    }
    void Position(int32_t position)
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressSetPosition(position);
    }
    // With no progress form there is nothing to cancel, so the work always goes on.
    bool MayGoOn() const { return !frmStammbaumProgressForm || frmStammbaumProgressForm->ProgressMayGoOn(); }
    void Close()
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->close();
    }
};

// The text of the message to the support, before the user completes it.
std::string SupportMailBody()
{
    // The greeting from MakerInfo comes first; the placeholders in angle brackets are for the user
    // to replace in the mail program before sending.
    return MakerInfo().SupportGreeting +
           "bitte überprüfen Sie den angehangenen Datenbestand. Der Fehler tritt bei folgenden Personen (<bitte die "
           "Personen eintragen>) und bei folgenden Funktionen (<bitte die Funktionen eintragen>) auf.";
}

// Runs the mail helper with its one argument and waits for its end while
// the windows keep painting; true when it ran and reported success.
bool RunMailHelper(const std::string& argument)
{
    QProcess helper;
    // The helper is expected beside the program's own executable, not on the search path.
    helper.setProgram(QString::fromStdString(WithSlash(platform::ProgramFolder()) + "SendMailViaMAPI"));
    helper.setArguments({QString::fromStdString(argument)});
    // The helper's output goes straight to this program's own stdout and stderr, so nothing has to
    // be read from its pipes.
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    // The loop ends on either a normal end or an error. When start() fails, the state is already
    // NotRunning and the loop is skipped, because it would never be quit.
    QObject::connect(&helper, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&helper, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    helper.start();
    // ExcludeUserInputEvents keeps painting and timers going but holds back clicks and keys, so no
    // other command can start while the helper runs.
    if (helper.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // An error reported while it still runs (a failed read) waits for its end.
    if (helper.state() != QProcess::NotRunning)
        helper.waitForFinished(-1);
    QApplication::restoreOverrideCursor();
    // Success needs three things: a start, a normal exit (not a crash) and the helper's own
    // success code. A crash, or an exit code other than MailHelperOk, counts as failure.
    return helper.error() != QProcess::FailedToStart && helper.exitStatus() == QProcess::NormalExit &&
           helper.exitCode() == platform::MailHelperOk;
}

// ---- The program folder tree and the drive --------------------------------

struct TListing {
    // All three fields are references, so each recursive ListFolder call fills the same list and
    // moves the same counter and progress window.
    std::vector<std::string>& Files;
    TProgress& Progress;
    int32_t& Counter;
};

// Lists every file below folder whose name does not begin with "."; links
// to folders are not followed.
void ListFolder(const fs::path& folder, const std::string& relative, TListing& listing)
{
    std::error_code error;
    // An error while opening or stepping through a folder quietly ends the listing of that folder
    // only; the entries found so far stay in the list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        listing.Progress.Position(listing.Counter++);
        // A cancel returns from the current level; each parent level then moves the counter once
        // more and returns at its own check.
        if (!listing.Progress.MayGoOn())
            return;
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        std::error_code statusError;
        // symlink_status does not follow links, so a link to a folder is not a directory here and
        // is never walked into.
        const fs::file_status own = it->symlink_status(statusError);
        if (statusError)
            continue;
        if (fs::is_directory(own)) {
            ListFolder(it->path(), relative + name + "/", listing);
            continue;
        }
        // status() does follow the link, so a link to a regular file is listed with its target's
        // size, while links to folders or other kinds are dropped here.
        const fs::file_status target = it->status(statusError);
        if (statusError || !fs::is_regular_file(target))
            continue;
        const auto size = fs::file_size(it->path(), statusError);
        if (!statusError)
            listing.Files.push_back(relative + name + "|" + std::to_string(size) + "|");
    }
}

// The shipped list's entries in upper case, for the comparison without
// regard to case; empty when it cannot be read.
std::set<std::string> ShippedEntries(const std::string& programFolder)
{
    std::set<std::string> entries;
    std::string text;
    // A missing or unreadable list gives an empty set, which later removes every file from the
    // update, so nothing is copied.
    if (!ReadWholeFile(programFolder + ShippedListName, text))
        return entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Lines ending in CR LF and lines ending in LF give the same entry. A last line without a
        // newline is still read, because end falls back to the text's size.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            entries.insert(UpperCase(line));
        start = end + 1;
    }
    return entries;
}

// Copies one file through a temporary name beside the target, with the
// source's time and permission bits; 0 or the system's error number.
int CopyProgramFile(const std::string& source, const std::string& target)
{
    const fs::path folder = fs::path(target).parent_path();
    std::error_code error;
    // A plain file where a folder belongs: nothing can be made below it.
    for (fs::path part = folder; !part.empty() && part != part.root_path(); part = part.parent_path()) {
        // Walks up from the target folder to the nearest part that exists; if that part is a plain
        // file, create_directories could not succeed, so ENOTDIR is returned at once.
        const fs::file_status status = fs::status(part, error);
        if (fs::exists(status)) {
            if (!fs::is_directory(status))
                return ENOTDIR;
            break;
        }
    }
    fs::create_directories(folder, error);
    if (error)
        return error.value();
    std::string data;
    // errno is cleared first so a stale value from an earlier call is not reported; EIO stands in
    // when the helper fails without setting errno.
    errno = 0;
    if (!ReadWholeFile(source, data))
        return errno != 0 ? errno : EIO;
    const std::string temp = TempPathFor(target);
    errno = 0;
    if (!WriteTempFile(temp, data))
        return errno != 0 ? errno : EIO;
    const fs::perms permissions = fs::status(source, error).permissions();
    if (!error)
        fs::permissions(temp, permissions & fs::perms::mask, error);
    if (!error) {
        // The source's time is copied so that a later run of CopyProgramFiles sees the two files
        // as the same age and does not copy the file again.
        const auto time = fs::last_write_time(source, error);
        if (!error)
            fs::last_write_time(temp, time, error);
    }
    if (error) {
        // On any failure after the write, the temporary file is removed, so no stray copy stays
        // beside the target.
        RemoveFile(temp);
        return error.value();
    }
    errno = 0;
    if (!CommitTempFile(temp, target)) {
        const int code = errno != 0 ? errno : EIO;
        RemoveFile(temp);
        return code;
    }
    return 0;
}

std::string RelativePathOf(const std::string& entry)
{
    // Entries from ListFolder are "path|size|"; the path is the field taken from them here.
    return GetField1(entry, '|');
}

TProgress& TransferProgress()
{
    // One progress object and one counter for the whole transfer, shared by
    // mnuTransferToPortableClick, CopyProgramFiles and CopyFileWithProgress, so the bar goes on
    // across their steps.
    static TProgress progress;
    return progress;
}

int32_t& TransferCounter()
{
    // Reset to zero by mnuTransferToPortableClick before the reading step and again before the
    // writing step.
    static int32_t counter = 0;
    return counter;
}

} // namespace

void TfrmMainForm::ConnectTransferMenuItems()
{
    const std::pair<const char*, void (TfrmMainForm::*)(QObject*)> items[] = {
        {"mnuCompressAndSend", &TfrmMainForm::mnuCompressAndSendClick},
        {"mnuSelectCompressedFile", &TfrmMainForm::mnuSelectCompressedFileClick},
        {"mnuTransferToPortable", &TfrmMainForm::mnuTransferToPortableClick},
    };
    // Menu items are found by object name; a name with no item is skipped. The handler is copied
    // into the lambda, and the action is passed as the sender.
    for (const auto& [name, handler] : items)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, item, handler = handler] { (this->*handler)(item); });
        }
}

// ---- Compressed data space -------------------------------------------------

void TfrmMainForm::mnuCompressAndSendClick(QObject*)
{
    // Nothing happens without the import link, or when CheckProgramDrive refuses.
    if (!TavloImport || !CheckProgramDrive())
        return;
    const std::string name = TavloImport->GetDataSpace();
    const std::string sysdata = WithSlash(CoreSettings().SysdataDir);
    const std::string blockPack = sysdata + name + BlockPackEnding;
    const std::string fieldPack = sysdata + name + FieldPackEnding;
    {
        // The files as they are on disk: changes not yet saved stay out.
        TProgress progress;
        progress.Start("", 2);
        progress.Action(Text("Information", "ICompressFiles", "Komprimiere Datenbestände ..."));
        progress.Position(0);
        // Mode "E" packs; the field file is packed only when the block file succeeded, because of
        // the short-circuit, and a failure of either stops the command before the mail step.
        bool packed = PackFile(DatabaseDir + name + "_BlockRef.Dat", blockPack, "E");
        progress.Position(1);
        packed = packed && PackFile(DatabaseDir + name + "_FieldRef.Dat", fieldPack, "E");
        progress.Position(2);
        progress.Close();
        if (!packed) {
            ShowInfoMessage(
                Text("Errors", "ECompressFiles", "Der Datenbestand konnte nicht komprimiert werden!"));
            return;
        }
    }
    const TMakerInfo& maker = MakerInfo();
    // Recipient, subject, body and the two packed files as attachments are joined into the single
    // argument that the helper takes.
    const std::string argument = platform::BuildMailHelperArgument(
        {maker.Email, "Datenbestand zur Kontrolle", SupportMailBody(), {blockPack, fieldPack}});
    // When the helper cannot be started or reports failure, the user gets the paths of both packed
    // files, which stay in the sysdata folder.
    if (!RunMailHelper(argument)) {
        ShowInfoMessage(FillTextTemplate(
            Text("Errors", "ESendCompressedDB",
                 "Das E-Mail-Programm konnte nicht aufgerufen werden. Bitte senden Sie die Dateien %s selbst."),
            {blockPack + " und " + fieldPack}));
        return;
    }
    ShowInfoMessage(FillTextTemplate(
        Text("Information", "SendCompressedDB",
             "Wenn alles gut gegangen hat, dann liegt nun eine Nachricht an meine Email-Adresse in Ihrem "
             "Postausgang.\r\n\r\nBitte ergänzen Sie die Fehlermeldung und versenden die Nachricht, ich werde mich "
             "umgehend um die Beseitigung des Fehlers bemühen.\r\n\r\nMit schönem Gruß - %s"),
        {maker.SupportSignature}));
}

void TfrmMainForm::mnuSelectCompressedFileClick(QObject*)
{
    // The command does nothing while CheckMergeInProgress refuses.
    if (!CheckMergeInProgress())
        return;
    TFileDialogRequest CompressedFileOpenDialog;
    CompressedFileOpenDialog.Filter = QStringLiteral("Tavlo komprimierter Datenbestand|*.TCD");
    CompressedFileOpenDialog.Folder = FileDialogFolder();
    const std::string chosen = ExecuteOpenFileDialog(this, CompressedFileOpenDialog).toStdString();
    // A cancelled dialog gives an empty name; only the data space selection at the end then runs.
    if (!chosen.empty()) {
        // Either file of a pair names both; only the file name's ending
        // counts, so a folder holding such a text is left as it is.
        std::string blockSource;
        std::string fieldSource;
        // For "…/Smith_BlockRef.TCD" the partner is "…/Smith_FieldRef.TCD". A name with neither
        // ending leaves blockSource empty, so the unpacking below fails and the error is shown.
        if (EndsWith(chosen, BlockPackEnding)) {
            blockSource = chosen;
            fieldSource = chosen.substr(0, chosen.size() - std::string(BlockPackEnding).size()) + FieldPackEnding;
        } else if (EndsWith(chosen, FieldPackEnding)) {
            fieldSource = chosen;
            blockSource = chosen.substr(0, chosen.size() - std::string(FieldPackEnding).size()) + BlockPackEnding;
        }
        const std::string blockTarget = DatabaseDir + CompressedSpace + "_BlockRef.Dat";
        const std::string fieldTarget = DatabaseDir + CompressedSpace + "_FieldRef.Dat";
        const std::string blockTemp = TempPathFor(blockTarget);
        const std::string fieldTemp = TempPathFor(fieldTarget);
        // Both files are unpacked beside the old pair first; the old pair
        // is replaced only when both are whole, and together (the old
        // pair's mark, which holds its check value, goes with it).
        bool unpacked = !blockSource.empty() && FileExists(blockSource) && FileExists(fieldSource) &&
                        PackFile(blockSource, blockTemp, "D") && PackFile(fieldSource, fieldTemp, "D");
        // A nonzero result from CommitPairFiles counts as failure like a failed unpack, and both
        // temporary files are then removed.
        unpacked = unpacked && CommitPairFiles(fieldTarget, blockTarget) == 0;
        if (!unpacked) {
            RemoveFile(blockTemp);
            RemoveFile(fieldTemp);
            ShowInfoMessage(Text("Errors", "EDecompressFile",
                                 "Der komprimierte Datenbestand konnte nicht gelesen werden!"));
        } else if (TavloImport && TavloImport->GetDataSpace() == CompressedSpace) {
            // Memory must hold the new pair, or a later save would write the
            // old data over it.
            ReloadCurrentDataSpace();
            RefreshChildWindows();
            ShowDatabaseInfo();
        }
    }
    // Runs after every outcome (cancel, failure or success), so the user can pick or switch the
    // data space.
    mnuSelectDataSpaceClick(nullptr);
}

// ---- Update of a portable installation ---------------------------------------

void TfrmMainForm::mnuTransferToPortableClick(QObject*)
{
    std::string driveRoot;
    for (;;) {
        // Checked again on each retry, so a drive state that changed between tries is noticed.
        if (!CheckProgramDrive())
            return;
        const std::vector<platform::TPortableDrive> drives = platform::PortableDrives();
        if (drives.empty()) {
            ShowInfoMessage(Text("Errors", "EPortableDriveNotFound", "Kein portables Laufwerk gefunden!"));
            return;
        }
        std::vector<std::string> entries;
        for (const platform::TPortableDrive& drive : drives)
            entries.push_back(drive.Entry);
        const std::string chosen =
            SelectStringListItem(entries, Text("Common", "SelectPortableDrive", "Eins der vorhandenen Laufwerke wählen..."),
                                 Text("Common", "SelectPortableDriveLabel",
                                      "Laufwerksbuchstaben, Datenträgerbezeichnung und Dateisystem"));
        if (chosen.empty())
            return;
        // The drive is found again by its display text; if two drives show the same text, the
        // first one wins.
        const auto drive = std::find_if(drives.begin(), drives.end(),
                                        [&chosen](const platform::TPortableDrive& d) { return d.Entry == chosen; });
        if (drive == drives.end())
            return;
        driveRoot = WithSlash(drive->MountPoint);
        // A "tavlo" entry at the drive's root is the sign of an installation; without it the user
        // may choose again or leave.
        if (FileExists(driveRoot + "tavlo"))
            break;
        if (ShowMessageDialog(Text("Errors", "NoInstallationFoundOnDrive",
                                   "Es wurde keine Installation von Tavlo auf dem gewählten Laufwerk gefunden. Erneut "
                                   "versuchen?"),
                              mtConfirmation, mbYesNo) != mrYes)
            return;
    }

    TProgress& progress = TransferProgress();
    int32_t& counter = TransferCounter();
    std::vector<std::string> fileList;
    std::vector<std::string> copyList;
    // Closes the progress window on every way out.
    struct TCloser {
        TProgress& progress;
        // The destructor runs on each return below, so the shared progress window is never left
        // open.
        ~TCloser() { progress.Close(); }
    } closer{progress};
    // Only marks the guard as used; its work is done in the destructor.
    static_cast<void>(closer);

    counter = 0;
    progress.Start("", ReadingMaximum);
    progress.Action(Text("Information", "IReadFiles", "Lese Datenbestände ..."));
    TListing listing{fileList, progress, counter};
    ListFolder(fs::path(WithSlash(platform::ProgramFolder())), "", listing);
    // Sorted so that the file list, and the copy list made from it, are processed in path order.
    std::sort(fileList.begin(), fileList.end());
    // Lets a click on the progress window's cancel be handled before MayGoOn is asked.
    QApplication::processEvents();
    if (progress.MayGoOn())
        CopyProgramFiles(fileList, copyList, driveRoot);
    QApplication::processEvents();
    if (!progress.MayGoOn())
        return;
    if (copyList.empty()) {
        progress.Close();
        ShowInfoMessage(Text("Confirmation", "StartFileCopyNotNeeded",
                             "Es sind keine Dateien zum Kopieren vorgemerkt. Das Zielsystem ist auf dem aktuellen "
                             "Stand."));
        return;
    }
    progress.Close();
    const std::string count = std::to_string(copyList.size());
    // Above UsualUpdateFiles the user must confirm twice: once for the count, once to start.
    if (copyList.size() > UsualUpdateFiles &&
        ShowMessageDialog(FillTextTemplate(Text("Confirmation", "ToManyForStartFileCopy",
                                                "Es sind %s Datei(en) zum Kopieren vorgemerkt. Das ist ungewöhnlich "
                                                "viel für ein UpDate. Möchten Sie forfahren?"),
                                           {count}),
                          mtConfirmation, mbYesNo) != mrYes)
        return;
    if (ShowMessageDialog(FillTextTemplate(Text("Confirmation", "StartFileCopy",
                                                "Es sind %s Datei(en) zum Kopieren vorgemerkt. Jetzt beginnen?\r\n"
                                                "Bitte beachten Sie, dass der Vorgang eine gute Weile dauern kann, "
                                                "während das Programm inaktiv ist und die Fortschrittsanzeige nur "
                                                "gelegentlich aktualisiert wird."),
                                           {count}),
                          mtConfirmation, mbYesNo) != mrYes)
        return;

    counter = 0;
    progress.Start(Text("Information", "ISchreibeFiles", "Schreibe Datenbestände ..."),
                   static_cast<int32_t>(copyList.size()));
    QApplication::processEvents();
    // The result of the copy is not returned here; errors are shown for each file inside
    // CopyFileWithProgress, which is why the final message is worded as a condition.
    CopyFileWithProgress(copyList, driveRoot);
    progress.Close();
    ShowInfoMessage(Text("Information", "FileCopySuccess",
                         "Wenn alles gut gegangen hat und keine Fehlermeldung kam, dann ist das Zielsystem nun auf "
                         "dem aktuellen Stand!"));
}

void TfrmMainForm::CopyProgramFiles(std::vector<std::string>& fileList, std::vector<std::string>& copyList,
                                    const std::string& driveRoot)
{
    // The "Comp" span is stopped at the end on every path, the catch included.
    ProfilerStart("Comp");
    TProgress& progress = TransferProgress();
    int32_t& counter = TransferCounter();
    const std::string program = WithSlash(platform::ProgramFolder());
    const std::string root = WithSlash(driveRoot);
    try {
        // Only what was shipped, with the size it was shipped with; the
        // "Tavlo/" folders of a portable run are never listed there.
        const std::set<std::string> shipped = ShippedEntries(program);
        // Each entry moves the counter, even those kept. An entry stays only when "path|size|" in
        // upper case matches a shipped line, so a file whose size differs from the shipped one
        // drops out.
        std::erase_if(fileList, [&](const std::string& entry) {
            progress.Position(counter++);
            return !shipped.contains(UpperCase(entry));
        });
        // Dates within an hour either way count as the same (file systems
        // keep times differently, FAT in local time).
        const auto tolerance = std::chrono::hours(1);
        for (const std::string& entry : fileList) {
            progress.Position(counter++);
            QApplication::processEvents();
            const std::string relative = RelativePathOf(entry);
            std::error_code error;
            const auto sourceTime = fs::last_write_time(program + relative, error);
            if (error)
                continue;
            const auto targetTime = fs::last_write_time(root + relative, error);
            // A missing target is always copied. Otherwise the file is copied only when the source
            // is more than two hours newer: source 12:00 and target 09:30 gives 10:30 < 11:00, so
            // it is copied, while target 10:30 gives 11:30 < 11:00, false. A newer target is never
            // copied.
            if (error || targetTime + tolerance < sourceTime - tolerance)
                copyList.push_back(entry);
        }
    } catch (const std::exception&) {
        // The copy list keeps what it holds so far.
    }
    // Sorted again so the copy runs in path order, whatever part of the list was reached before an
    // exception.
    std::sort(copyList.begin(), copyList.end());
    ProfilerStop("Comp");
}

void TfrmMainForm::CopyFileWithProgress(const std::vector<std::string>& copyList, const std::string& driveRoot)
{
    TProgress& progress = TransferProgress();
    int32_t& counter = TransferCounter();
    const std::string program = WithSlash(platform::ProgramFolder());
    const std::string root = WithSlash(driveRoot);
    const std::string writing = Text("Common", "WriteAnything", "Schreibe:");
    for (const std::string& entry : copyList) {
        progress.Position(counter++);
        // A cancel stops before the next file; the files already copied stay on the drive.
        if (!progress.MayGoOn())
            return;
        try {
            const std::string relative = RelativePathOf(entry);
            progress.Action(writing + " " + relative);
            const std::string source = program + relative;
            const std::string target = root + relative;
            const int error = CopyProgramFile(source, target);
            if (error == 0)
                continue;
            // The progress window is closed so the error dialog is not hidden behind it.
            progress.Close();
            const int answer = ShowMessageDialog(
                FillTextTemplate(Text("Errors", "FileCopyFailed", "Fehler Nummer %s beim Kopieren der Dateien \"%s\"!"),
                                 {std::to_string(error), source + "->" + target}),
                mtError, mbCancel | mbIgnore);
            // Cancel, or closing the dialog, ends the whole copy; Ignore goes on with the next
            // file.
            if (answer != mrIgnore)
                return;
            // The window comes back with the same maximum and at the current counter, so the bar
            // continues where it stopped.
            progress.Start(Text("Information", "ISchreibeFiles", "Schreibe Datenbestände ..."),
                           static_cast<int32_t>(copyList.size()));
            progress.Position(counter);
        } catch (const std::exception&) {
            // One file's trouble does not stop the others.
        }
    }
}

} // namespace tavlo
