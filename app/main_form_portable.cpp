// Data exchange between the program on a removable drive and the copy
// installed for the user, and the folder for the read-only viewer. Both move
// whole data spaces between folders, so the library is pointed elsewhere for
// a while: every way out points it back at the program's own database folder,
// and whatever may have replaced the current data space's files is loaded
// again, so that memory and files agree.
#include "app/main_form.h"
#include "commands/data_space_commands.h"
#include "commands/gedcom_export_commands.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/small_helpers.h"
#include "core/ui/file_dialogs.h"
#include "core/utf8.h"
#include "platform/platform_info.h"
#include "platform/ui/user_folders.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace tavlo {

namespace {

namespace fs = std::filesystem;

std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

void ShowInformation(const char* key, const char* defaultText)
{
    ShowInfoMessage(Text("Information", key, defaultText));
}

void ShowError(const char* key, const char* defaultText)
{
    ShowInfoMessage(Text("Errors", key, defaultText));
}

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The installed copy's data folder, seen from the program on the drive.
std::string InstalledDatabaseDir()
{
    return WithSlash(platform::PerUserBaseFolder()) + "Database/";
}

// The installed copy's settings folder, beside its data folder.
std::string InstalledSysdataDir()
{
    return WithSlash(platform::PerUserBaseFolder()) + "Sysdata/";
}

QStringList DataSpaceNames(const TStringObjectList& list)
{
    QStringList names;
    for (int32_t i = 0; i < list.Count(); ++i)
        names << QString::fromStdString(list.Strings(i));
    return names;
}

// Points the library back at the program's database folder when the command
// ends, whichever way it ends.
class TDatabaseDirBack {
public:
    TDatabaseDirBack() = default;
    ~TDatabaseDirBack()
    {
        if (TavloImport)
            TavloImport->Database(DatabaseDir);
    }
    TDatabaseDirBack(const TDatabaseDirBack&) = delete;
    TDatabaseDirBack& operator=(const TDatabaseDirBack&) = delete;
};

// A file copied whole through a temporary name: the target is replaced or
// left as it was.
bool CopyWholeFile(const std::string& source, const std::string& target)
{
    std::string data;
    return ReadWholeFile(source, data) && WriteFileAtomically(target, data);
}

// The progress window of the viewer package: no Cancel, closed on every way
// out.
class TPackageProgress {
public:
    TPackageProgress()
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressStart(Text("Information", "IExportSaveData", "Sichere Datenbestand..."),
                                                    6, false);
    }
    ~TPackageProgress() { Close(); }
    TPackageProgress(const TPackageProgress&) = delete;
    TPackageProgress& operator=(const TPackageProgress&) = delete;

    void Step(const char* key, const char* defaultText, int32_t position)
    {
        if (!frmStammbaumProgressForm)
            return;
        frmStammbaumProgressForm->ProgressSetAction(Text("Information", key, defaultText));
        frmStammbaumProgressForm->ProgressSetPosition(position);
    }
    void Close()
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->close();
    }
};

} // namespace

void TfrmMainForm::ConnectPortableMenuItems()
{
    const std::pair<const char*, void (TfrmMainForm::*)(QObject*)> items[] = {
        {"mnuGetDataFromUser", &TfrmMainForm::mnuGetDataFromUserClick},
        {"mnuGetDataToUser", &TfrmMainForm::mnuGetDataToUserClick},
        {"mnuSaveAsShareable", &TfrmMainForm::mnuSaveAsShareableClick},
    };
    for (const auto& [name, handler] : items)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, item, handler = handler] { (this->*handler)(item); });
        }
}

bool TfrmMainForm::ReloadCurrentDataSpace()
{
    bool selected = false;
    try {
        selected = TavloImport->DsSelect(TavloImport->GetDataSpace(), SpaceIsReadOnly);
    } catch (const std::exception&) {
        selected = false;
    }
    CheckDataBaseVersion();
    if (!selected)
        ShowInfoMessage(Text("Common", "ErrorWhileReadingDataBase", "Die Datenbank konnte nicht gelesen werden!"));
    return selected;
}

// Saving first, shared by both directions: true when the command goes on. A
// failed save ends it, so that the reselection after copying cannot drop the
// changes the user has just asked to keep.
bool TfrmMainForm::SaveBeforeDataExchange()
{
    // The layout is kept with the data: when nothing changed or once saved.
    const bool changed = TavloImport->IsDBChanged() || dataModified_;
    bool saved = false;
    if (!SaveChangesFirst(dataModified_, [this](bool failed) { dataModified_ = failed; }, saved))
        return false;
    if (!changed || saved)
        SaveWindowLayout();
    return true;
}

void TfrmMainForm::mnuGetDataFromUserClick(QObject*)
{
    if (!TavloImport || !CheckMergeInProgress() || !SaveBeforeDataExchange())
        return;
    if (ShowMessageDialog(Text("Confirmation", "CopyDataToPortableConfirmation",
                               "Jetzt Daten übernehmen? Es werden alle Bestände mit gleichem Namen auf dem portablen "
                               "Laufwerk überschrieben!"),
                          mtConfirmation, mbYesNo) != mrYes)
        return;
    const std::string source = InstalledDatabaseDir();
    QStringList names;
    {
        TDatabaseDirBack back;
        TStringObjectList list;
        if (TavloImport->Database(source))
            TavloImport->DsGet(list);
        names = DataSpaceNames(list);
    }
    if (names.isEmpty())
        return;
    ShowInformation("CopyDataBaseInfo",
                    "Das Programm beginnt nun mit dem Übertragen der Daten. Das kann eine gute Weile dauern, während "
                    "das Programm inaktiv ist und die Fortschrittsanzeige nur gelegentlich aktualisiert wird.");
    const TCopyResult result =
        CopyDataSpaceFiles(names, QString::fromStdString(source), QString::fromStdString(DatabaseDir),
                           CoreSettings().SysdataDir);
    if (result == TCopyResult::Copied)
        ShowInformation("CopyDataBaseDoneInfo",
                        "Die Daten wurden, wenn kein Fehler gemeldet wurde, korrekt übertragen.");
    // Also after a failure or Cancel: some pairs may have been replaced,
    // the current one among them.
    TavloImport->Database(DatabaseDir);
    ReloadCurrentDataSpace();
    RefreshChildWindows();
    ShowDatabaseInfo();
}

void TfrmMainForm::mnuGetDataToUserClick(QObject*)
{
    if (!TavloImport || !CheckMergeInProgress() || !CheckProgramDrive() || !SaveBeforeDataExchange())
        return;
    if (ShowMessageDialog(Text("Confirmation", "CopyDataToHardDiskConfirmation",
                               "Jetzt Daten übernehmen? Es werden alle Bestände mit gleichem Namen auf der Festplatte "
                               "überschrieben!"),
                          mtConfirmation, mbYesNo) != mrYes)
        return;
    TDatabaseDirBack back;
    TStringObjectList list;
    if (TavloImport->Database(DatabaseDir))
        TavloImport->DsGet(list);
    const QStringList names = DataSpaceNames(list);
    if (names.isEmpty())
        return;
    ShowInformation("CopyDataBaseInfo",
                    "Das Programm beginnt nun mit dem Übertragen der Daten. Das kann eine gute Weile dauern, während "
                    "das Programm inaktiv ist und die Fortschrittsanzeige nur gelegentlich aktualisiert wird.");
    if (CopyDataSpaceFiles(names, QString::fromStdString(DatabaseDir), QString::fromStdString(InstalledDatabaseDir()),
                           InstalledSysdataDir()) == TCopyResult::Copied)
        ShowInformation("CopyDataBaseDoneInfo",
                        "Die Daten wurden, wenn kein Fehler gemeldet wurde, korrekt übertragen.");
}

void TfrmMainForm::mnuSaveAsShareableClick(QObject*)
{
    if (!TavloImport)
        return;
    // 1. The save itself follows once the folder is chosen.
    if (TavloImport->IsDBChanged() || dataModified_) {
        if (ShowMessageDialog(Text("Confirmation", "SaveDataBevoreExport",
                                   "Die Datenbank wurde geändert, soll sie jetzt gespeichert werden?"),
                              mtConfirmation, mbYes | mbCancel) != mrYes)
            return;
    } else {
        SaveWindowLayout();
    }

    // 2., 3.
    ShowInformation("ISelectFolderToCreateSharedFiles",
                    "Bitte wählen Sie gleich den Ordner, in dem die Datei Vexil mitsamt allen nötigen Daten samt "
                    "Bilder abgelegt werden soll.");
    TFileDialogRequest SharedSaveDialog;
    SharedSaveDialog.Title =
        QString::fromStdString(Text("Information", "IShortSelectFolderToCreateSharedFiles", "Bitte wählen Sie den Ordner..."));
    SharedSaveDialog.Name = QStringLiteral("SharedSaveDialog");
    // A file in the starting folder presets the name.
    SharedSaveDialog.Folder = QDir(FileDialogFolder()).filePath(QStringLiteral("Vexil.exe"));
    SharedSaveDialog.OverwritePrompt = true;
    SharedSaveDialog.PathMustExist = true;
    const QString picked = ExecuteSaveFileDialog(this, SharedSaveDialog);
    if (picked.isEmpty())
        return;

    // 4.
    const std::string target = WithSlash(QFileInfo(picked).absolutePath().toStdString());
    if (platform::IsProgramFolder(target, UpperCase)) {
        ShowError("ESamePathAsProgram", "Sie können nicht den gleichen Ordner wählen, in dem das Programm installiert ist!");
        return;
    }

    // 5., 6.
    TPackageProgress progress;
    bool failed = false;
    TavloImport->SaveDB(DatabaseDir, failed);
    dataModified_ = failed;

    // 7. One "Database" folder: on this file system "DataBase" would be a
    // second one.
    const std::string databaseFolder = target + "Vexil/Database/";
    const std::string sysdataFolder = target + "Vexil/SysData/";
    for (const std::string& folder : {target + "NLS/", databaseFolder, sysdataFolder, target + "Vexil/MultiMedia/"}) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            failed = true;
    }

    // 8. The synonyms are a help the viewer can do without.
    progress.Step("IExportCopyDefaults", "Kopiere Vorgaben und Systemdateien...", 1);
    if (!failed) {
        const std::string sysdata = WithSlash(CoreSettings().SysdataDir);
        CopyWholeFile(sysdata + "SYNONYMS.INI", sysdataFolder + "SYNONYMS.INI");
        failed = !CopyWholeFile(sysdata + "DEFAULTS.INI", sysdataFolder + "DEFAULTS.INI") ||
                 !CopyWholeFile(WithSlash(platform::ProgramFolder()) + "NLS/NLS.49", target + "NLS/NLS.49");
    }

    // 9. The user's files are never rewritten, so no safety copies are made.
    progress.Step("IExportMakeBackup", "Erstelle Sicherheitskopieen...", 2);

    // 10. The objects point at the copies in memory only.
    progress.Step("IExportRenameAndCopyMM", "Kopiere Multimediadateien...", 3);
    bool objectsRewritten = false;
    bool copyFailed = false;
    std::string firstNotCopied;
    if (!failed) {
        objectsRewritten = true;
        copyFailed = CopyMultiMediaFiles(target, "\\Vexil\\MultiMedia\\", firstNotCopied);
    }

    // 11. Straight into the package under the viewer's name.
    progress.Step("IExportCopyDataBase", "Kopiere Datenbank...", 3);
    if (!failed)
        failed = !TavloImport->SaveDBAs(databaseFolder, "GData");
    // 12. The viewer program and its library are not made for this platform.
    progress.Step("IExportCopyDataBase", "Kopiere Datenbank...", 4);

    // 13. The user's data space from its untouched files.
    progress.Step("IExportRestorDataBase", "Stelle Datenbank wieder her...", 5);
    if (objectsRewritten) {
        progress.Step("IExportDelTemps", "Lösche temporäre Dateien...", 6);
        progress.Close();
        ReloadCurrentDataSpace();
    }
    progress.Close();
    // The package is written all the same; a picture missing in it makes the
    // run a failed one.
    if (failed || copyFailed)
        ShowInfoMessage(CopyErrorText(firstNotCopied));
    else
        ShowInformation(
            "ICompleteExportSuccessfull",
            "Die Daten sind erfolgreich exportiert worden und liegen in dem gewählten Ordner bereit. Sie können alle "
            "Daten in dem Ordner auf CD brennen und diese Ihren Verwandten zukommen lassen. Wenn Sie die Dateien aus "
            "dem Ordner so auf eine CD brennen, dass Vexil.exe, TavloLib.dll und Autorun.inf im Hauptordner zu liegen "
            "kommen, dann startet Vexil nach dem Einlegen der CD in der Regel selbständig!");
}

} // namespace tavlo
