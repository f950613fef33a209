#include "commands/gedcom_export_commands.h"

#include "core/file_io.h"
#include "core/shared_records.h"
#include "core/small_helpers.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/ui/file_dialogs.h"
#include "core/utf8.h"
#include "kernel/active_window_selection.h"
#include "platform/platform_info.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <QFileInfo>

#include <exception>
#include <filesystem>
#include <system_error>

namespace tavlo {

namespace {

std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

std::string SavedText()
{
    return Text("Information", "ICompleteExportMMSuccessfull",
                "Die Daten sind erfolgreich exportiert worden und liegen in dem gewählten Ordner bereit!");
}

std::string SaveErrorText()
{
    return Text("Errors", "EGSaveDB", "Fehler beim Sichern der Daten!");
}

} // namespace

std::string ExportFileErrorText(const std::string& fileName)
{
    return FillTextTemplate(Text("Errors", "EGExportFileNotWritten",
                                 "Die Exportdatei \"%s\" konnte nicht vollständig geschrieben werden! Der "
                                 "Datenbestand selbst bleibt davon unberührt. Bitte überprüfen Sie den freien Platz "
                                 "auf dem Datenträger und Ihre Schreibrechte dort."),
                            {fileName});
}

namespace {

std::string NoPersonsText()
{
    return Text("Errors", "CanNotSavePersonsFromView", "Aus dieser Ansicht können Personen nicht direkt exportiert werden!");
}

// The question before every export. True: go on. With saveNow a Yes saves
// at once (the multimedia run saves later itself); without unsaved changes
// the window layout is saved.
bool AskSaveBeforeExport(TGedComExportHost& host, bool saveNow)
{
    if (!TavloImport->IsDBChanged() && !host.DataModified()) {
        host.SaveWindowLayout();
        return true;
    }
    const int answer = ShowMessageDialog(
        Text("Confirmation", "SaveDataBevoreExport", "Die Datenbank wurde geändert, soll sie jetzt gespeichert werden?"),
        3, mbYes | mbCancel);
    if (answer != mrYes)
        return false;
    if (saveNow) {
        bool failed = false;
        if (TavloImport->SaveDB(DatabaseDir, failed)) {
            host.SetDataModified(false);
            host.SaveWindowLayout();
        } else {
            // The export writes what is in memory, so it may go on.
            ShowInfoMessage(SaveErrorText());
        }
    }
    return true;
}

// The header is written into every export: title, the user as submitter,
// the note and the file format, as the save command writes them.
void RefreshHeader()
{
    TavloImport->DsChangeHead(TavloImport->DsGetTitle(), Trim(UserName), Trim(UserAddress),
                              TavloImport->DsGetSubMitterNote(), GedComFileFormat);
}

TFileDialogRequest GedComSaveRequest(QWidget* owner)
{
    TFileDialogRequest request;
    // The filter is read each time: the language may have changed.
    request.Filter = QString::fromStdString(Text("CommonTXT", "GedComFileFilter", "GedCom Dateien")) +
                     QStringLiteral("|*.ged|");
    request.Folder = FileDialogFolder();
    // Without it a name typed without extension gets none.
    request.DefaultSuffix = QStringLiteral("ged");
    request.OverwritePrompt = true;
    return request;
}

void SetProgress(const std::string& action, int32_t position)
{
    if (frmStammbaumProgressForm == nullptr)
        return;
    frmStammbaumProgressForm->ProgressSetAction(action);
    if (position >= 0)
        frmStammbaumProgressForm->ProgressSetPosition(position);
}

void CloseProgress()
{
    if (frmStammbaumProgressForm != nullptr)
        frmStammbaumProgressForm->close();
}

// The extension of a stored file path with its dot; empty when the last
// name of the path has none. Stored paths may use either separator.
std::string StoredExtension(const std::string& file)
{
    const std::size_t dot = file.rfind('.');
    const std::size_t separator = file.find_last_of("/\\");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return {};
    return file.substr(dot);
}

std::string WithSlashes(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

// A path beginning with ".\" or "./" lies in the program's folder.
std::string SourceOfStoredFile(const std::string& file)
{
    if (file.size() >= 2 && file[0] == '.' && (file[1] == '\\' || file[1] == '/'))
        return ProgramDir + WithSlashes(file.substr(2));
    return file;
}

} // namespace

QString GetComSaveDialog(QWidget* owner)
{
    TFileDialogRequest request = GedComSaveRequest(owner);
    request.Name = QStringLiteral("GetComSaveDialog");
    return ExecuteSaveFileDialog(owner, request);
}

QString GetComMMSaveDialog(QWidget* owner)
{
    TFileDialogRequest request = GedComSaveRequest(owner);
    request.Name = QStringLiteral("GetComMMSaveDialog");
    request.Title = QString::fromStdString(
        Text("Information", "IShortSelectFolderToGedComMM", "Bitte wählen Sie den Ordner..."));
    request.PathMustExist = true;
    return ExecuteSaveFileDialog(owner, request);
}

namespace {

// The steps both plain exports share: the drive, the save question, the
// dialog and the header refresh. The chosen file, empty when the command ends.
std::string PrepareExport(TGedComExportHost& host)
{
    if (!host.CheckProgramDrive() || !AskSaveBeforeExport(host, true))
        return {};
    const QString fileName = GetComSaveDialog(host.DialogOwner());
    if (fileName.isEmpty())
        return {};
    RefreshHeader();
    return fileName.toStdString();
}

// The data space is saved before the question ends; a failure here is the
// export file's alone.
void ReportExport(bool written, const std::string& fileName)
{
    ShowInfoMessage(written ? SavedText() : ExportFileErrorText(fileName));
}

// The persons of the list window looked at last; empty (after the message)
// when it offers none.
TStringObjectList ShownPersons()
{
    TStringObjectList persons;
    GetActiveWindowSelection(persons);
    if (persons.Empty())
        ShowInfoMessage(NoPersonsText());
    return persons;
}

} // namespace

void ExportAsGedCom(TGedComExportHost& host)
{
    const std::string fileName = PrepareExport(host);
    if (!fileName.empty())
        ReportExport(TavloImport->SaveDBAsGedCom(fileName, false, GedComFileFormat), fileName);
}

void ExportAsGedComOnlyShownPers(TGedComExportHost& host)
{
    if (ShownPersons().Empty())
        return;
    const std::string fileName = PrepareExport(host);
    if (fileName.empty())
        return;
    // The window may have changed while the dialogs were open: its answer
    // now is the one exported.
    const TStringObjectList persons = ShownPersons();
    if (!persons.Empty())
        ReportExport(TavloImport->SavePersonsAsGedCom(fileName, persons, false, GedComFileFormat), fileName);
}

bool CopyMultiMediaFiles(const std::string& targetFolder, const std::string& subFolder, std::string& firstNotCopied)
{
    firstNotCopied.clear();
    TStringObjectList titles;
    TavloImport->GetObjectNames(titles);
    // "\" alone: the copies lie beside the GEDCOM file and are named by
    // their bare file names; a deeper sub-folder is named as a path of the
    // program's folder ("./Vexil/MultiMedia/0.jpg").
    std::string relative = WithSlashes(subFolder);
    while (!relative.empty() && relative.front() == '/')
        relative.erase(0, 1);
    if (!relative.empty() && relative.back() != '/')
        relative += '/';
    std::string folder = targetFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    folder += relative;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool failed = false;
    try {
        for (int32_t i = 0; i < titles.Count(); ++i) {
            const std::string& title = titles.Strings(i);
            TObjectRec object;
            TavloImport->GetObjectByName(title, object);
            if (IsWebLink(object.FileName))
                continue;
            const std::string numbered = std::to_string(i) + StoredExtension(object.FileName);
            // A file that is missing has nothing to copy and keeps the export
            // going; the object still points at its number. A file that is
            // there and cannot be copied makes the run a failed one.
            const std::string source = SourceOfStoredFile(object.FileName);
            if (FileExists(source)) {
                std::string data;
                if (!ReadWholeFile(source, data) || !WriteFileAtomically(folder + numbered, data)) {
                    if (!failed)
                        firstNotCopied = source;
                    failed = true;
                }
            }
            const std::string newFile = relative.empty() ? numbered : "./" + relative + numbered;
            TavloImport->ChangeObjectTitelNoteFile(title, object.Title, object.Note, newFile);
        }
    } catch (const std::exception&) {
        // The objects not reached keep their paths; the run did not finish.
        failed = true;
    }
    return failed;
}

std::string CopyErrorText(const std::string& firstNotCopied)
{
    std::string text = Text("Errors", "ECopyError",
                            "Es trat ein Fehler beim Kopieren der Daten auf! Bitte überprüfen Sie den freien Platz "
                            "auf dem Datenträger und Ihre Schreibrechte dort. Oder ist das Medium vielleicht "
                            "schreibgeschützt?");
    if (!firstNotCopied.empty())
        text += "\r\n\r\n" + firstNotCopied;
    return text;
}

void RestoreAfterGedComExport(TGedComExportHost& host, const TGedComMMExportRun& run)
{
    SetProgress(Text("Information", "IExportRestorDataBase", "Stelle Datenbank wieder her..."), 4);
    bool reloadFailed = false;
    if (run.ObjectsRewritten) {
        SetProgress(Text("Information", "IExportDelTemps", "Lösche temporäre Dateien..."), 5);
        // The files hold the objects as saved before the copies: loading
        // them puts the data space back.
        reloadFailed = !TavloImport->DsSelect(TavloImport->GetDataSpace(), SpaceIsReadOnly);
        host.CheckDataBaseVersion();
    }
    CloseProgress();
    if (reloadFailed)
        ShowInfoMessage(Text("Common", "ErrorWhileReadingDataBase", "Die Datenbank konnte nicht gelesen werden!"));
    else if (run.SaveFailed)
        ShowInfoMessage(SaveErrorText());
    else if (!run.FileNotWritten.empty())
        // Pictures that could not be copied either are named after it.
        ShowInfoMessage(ExportFileErrorText(run.FileNotWritten) +
                        (run.FirstFileNotCopied.empty() ? std::string()
                                                        : "\r\n\r\n" + CopyErrorText(run.FirstFileNotCopied)));
    else if (run.Failed)
        ShowInfoMessage(CopyErrorText(run.FirstFileNotCopied));
    else
        ShowInfoMessage(SavedText());
}

void ExportAsGedComWithMM(TGedComExportHost& host)
{
    if (!host.CheckProgramDrive())
        return;
    if (!AskSaveBeforeExport(host, false))
        return;
    ShowInfoMessage(Text("Information", "ISelectFolderToGedComMM",
                         "Bitte wählen Sie gleich Namen und den Ordner, in dem die GedCom Datei mitsamt allen "
                         "verknüpften MultiMedia-Dateien abgelegt werden soll."));
    const QString fileName = GetComMMSaveDialog(host.DialogOwner());
    if (fileName.isEmpty())
        return;
    const std::string targetFolder = QFileInfo(fileName).absolutePath().toStdString() + '/';
    if (platform::IsProgramFolder(targetFolder, UpperCase)) {
        ShowInfoMessage(Text("Errors", "ESamePathAsProgram",
                             "Sie können nicht den gleichen Ordner wählen, in dem das Programm installiert ist!"));
        return;
    }
    if (frmStammbaumProgressForm != nullptr)
        frmStammbaumProgressForm->ProgressStart("", 4, false);
    SetProgress(Text("Information", "IExportSaveData", "Sichere Datenbestand..."), -1);
    RefreshHeader();

    TGedComMMExportRun run;
    std::string exceptionText;
    try {
        bool failed = false;
        run.SaveFailed = !TavloImport->SaveDB(DatabaseDir, failed);
        run.Failed = run.SaveFailed;
        if (!run.Failed)
            host.SetDataModified(false);
        SetProgress(Text("Information", "IExportMakeBackup", "Erstelle Sicherheitskopieen..."), 1);
        SetProgress(Text("Information", "IExportRenameAndCopyMM", "Kopiere Multimediadateien..."), 2);
        bool copyFailed = false;
        if (!run.Failed) {
            run.ObjectsRewritten = true;
            copyFailed = CopyMultiMediaFiles(targetFolder, "\\", run.FirstFileNotCopied);
        }
        // The GEDCOM file is written all the same (it names every copy); the
        // run still ends as a failed one when a picture is missing there.
        SetProgress(Text("Information", "IExportCopyDataBase", "Kopiere Datenbank..."), 3);
        if (!run.Failed && !TavloImport->SaveDBAsGedCom(fileName.toStdString(), false, GedComFileFormat)) {
            run.Failed = true;
            run.FileNotWritten = fileName.toStdString();
        }
        run.Failed = run.Failed || copyFailed;
    } catch (const std::exception& e) {
        // An interrupted run is no success.
        run.Failed = true;
        exceptionText = e.what();
    }
    try {
        RestoreAfterGedComExport(host, run);
    } catch (const std::exception& e) {
        if (exceptionText.empty())
            exceptionText = e.what();
    }
    if (!exceptionText.empty())
        ShowInfoMessage(exceptionText);
}

} // namespace tavlo
