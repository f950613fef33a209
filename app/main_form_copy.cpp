// Copying the data files of data spaces from one folder to another (the
// take-over between the portable drive and the computer). A data space's two
// files belong together: they are written beside the old pair under
// temporary names and put in place together only when both are complete.
#include "app/main_form.h"

#include "commands/data_space_commands.h"

#include "core/file_io.h"
#include "core/text_utils.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "store/record_files.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace tavlo {

namespace {

namespace fs = std::filesystem;

// A target younger than this is taken as the same state as the source (file
// systems store times with different precision).
constexpr auto YoungerTolerance = std::chrono::seconds(15);

struct TDataSpacePaths {
    std::string SourceBlock, TargetBlock, SourceField, TargetField;
};

std::string FolderPath(const QString& folder)
{
    std::string path = folder.toStdString();
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

TDataSpacePaths PathsOf(const QString& name, const std::string& source, const std::string& target)
{
    const std::string base = name.toStdString();
    return {source + base + "_BlockRef.Dat", target + base + "_BlockRef.Dat", source + base + "_FieldRef.Dat",
            target + base + "_FieldRef.Dat"};
}

// True when the target exists and is more than the tolerance newer than the
// source. The file clock counts in UTC, so both sides are on one basis.
bool TargetYounger(const std::string& source, const std::string& target)
{
    std::error_code error;
    const auto targetTime = fs::last_write_time(target, error);
    if (error)
        return false;
    const auto sourceTime = fs::last_write_time(source, error);
    if (error)
        return false;
    return targetTime - sourceTime > YoungerTolerance;
}

// A copy's failure with the system's error number.
struct TCopyFailure {
    bool Failed = false;
    int Error = 0;
};

TCopyFailure Failure()
{
    return {true, errno != 0 ? errno : EIO};
}

// Reads the source, trying three times 10 ms apart (a drive that was just
// plugged in may not answer the first time).
bool ReadSource(const std::string& path, std::string& data)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (ReadWholeFile(path, data))
            return true;
    }
    return false;
}

// Writes the copy of source under its temporary name with the source's
// modification time.
TCopyFailure WriteTempCopy(const std::string& source, const std::string& tempPath)
{
    std::string data;
    errno = 0;
    if (!ReadSource(source, data))
        return Failure();
    errno = 0;
    if (!WriteTempFile(tempPath, data))
        return Failure();
    std::error_code error;
    const auto time = fs::last_write_time(source, error);
    if (!error)
        fs::last_write_time(tempPath, time, error);
    if (error) {
        RemoveFile(tempPath);
        return {true, error.value()};
    }
    return {};
}

// Replaces the target pair by the source pair, or leaves it as it was.
TCopyFailure CopyPair(const TDataSpacePaths& paths)
{
    const std::string blockTemp = TempPathFor(paths.TargetBlock);
    const std::string fieldTemp = TempPathFor(paths.TargetField);
    TCopyFailure failure = WriteTempCopy(paths.SourceBlock, blockTemp);
    if (!failure.Failed) {
        failure = WriteTempCopy(paths.SourceField, fieldTemp);
        if (failure.Failed)
            RemoveFile(blockTemp);
    }
    if (failure.Failed)
        return failure;
    // Both files change together or not at all: the old pair is set aside
    // until the new one stands, and the next load puts right what a crash
    // in between leaves.
    errno = 0;
    if (CommitPairFiles(paths.TargetField, paths.TargetBlock) != 0)
        return Failure();
    return {};
}

std::string CopyErrorText(int error, const TDataSpacePaths& paths)
{
    std::string files = paths.SourceBlock + " / " + paths.TargetBlock + " bzw. " + paths.SourceField + " / " +
                        paths.TargetField;
    return "Fehler Nummer " + std::to_string(error) + " beim Kopieren der Dateien \"" + files + "\"!";
}

// Closes the progress window on every way out of the copy.
class TProgressShown {
public:
    explicit TProgressShown(int32_t count) : count_(count) { Start(); }
    ~TProgressShown()
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->close();
    }
    TProgressShown(const TProgressShown&) = delete;
    TProgressShown& operator=(const TProgressShown&) = delete;

    void Start()
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressStart(
                NLSObject.GetText("Information", "ICopyDBFiles", "Kopiere Datenbestände ..."), count_, true);
    }
    void Hide()
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->close();
    }
    void SetPosition(int32_t position)
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressSetPosition(position);
    }
    bool MayGoOn() const { return !frmStammbaumProgressForm || frmStammbaumProgressForm->ProgressMayGoOn(); }

private:
    int32_t count_;
};

} // namespace

TfrmMainForm::TCopyResult TfrmMainForm::CopyDataSpaceFiles(const QStringList& names, const QString& sourceDir,
                                                           const QString& targetDir,
                                                           const std::string& targetSettingsDir)
{
    const std::string source = FolderPath(sourceDir);
    const std::string target = FolderPath(targetDir);
    TProgressShown progress(static_cast<int32_t>(names.size()));
    for (qsizetype index = 0; index < names.size(); ++index) {
        // The progress window's Cancel stops before the next data space.
        if (!progress.MayGoOn())
            return TCopyResult::Cancelled;
        progress.SetPosition(static_cast<int32_t>(index));
        const TDataSpacePaths paths = PathsOf(names[index], source, target);

        if (TargetYounger(paths.SourceBlock, paths.TargetBlock) ||
            TargetYounger(paths.SourceField, paths.TargetField)) {
            progress.Hide();
            std::string question = NLSObject.GetText(
                "Confirmation", "TargetYoungerThenSource",
                "Der Datenbestand \"%s\" auf dem Ziellaufwerk ist jünger, als der auf dem Quellaufwerk. Es droht "
                "ein Datenverlust!");
            ReplaceAllInPlace("%s", names[index].toStdString(), question, true);
            question += "\nMöchten Sie ihn dennoch überschreiben?";
            const int answer = ShowMessageDialog(question, mtConfirmation, mbYesNo);
            progress.Start();
            progress.SetPosition(static_cast<int32_t>(index));
            if (answer != mrYes)
                continue;
        }

        std::error_code folderError;
        fs::create_directories(fs::path(target), folderError);
        if (folderError) {
            progress.Hide();
            const int answer =
                ShowMessageDialog(CopyErrorText(folderError.value(), paths), mtConfirmation, mbCancel | mbIgnore);
            if (answer != mrIgnore)
                return TCopyResult::Cancelled;
            progress.Start();
            continue;
        }

        const bool replacing = FileExists(paths.TargetBlock) || FileExists(paths.TargetField);
        const TCopyFailure failure = CopyPair(paths);
        if (failure.Failed) {
            // The old target pair is untouched; the caller learns of the
            // failure, the user reads what failed.
            progress.Hide();
            ShowInfoMessage(CopyErrorText(failure.Error, paths));
            return TCopyResult::Failed;
        }
        // The replaced data space's confidential notes, captions, fonts and
        // birthday lists name its old persons by number: they would show at
        // other persons now.
        if (replacing && !targetSettingsDir.empty())
            RemoveSpaceSettings(names[index].toStdString(), targetSettingsDir);
    }
    return TCopyResult::Copied;
}

} // namespace tavlo
