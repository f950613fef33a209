/*
 * Runs the shared steps before an HTML book is built from a list: a hint to pick a folder, a save
 * dialog for the start page, refusal of the program's folder, the export filter dialog, the
 * caller's question, then the caller's build with an export run on that folder. Once a folder is
 * accepted, the filter reset is bound to a local object's destructor, so cancelling the filter,
 * declining the question, a template error and a finished build all reset it. A false return from
 * build and a caught template error each end with one message; the caller gets no result.
 */
#include "views/lineage/list_book_export.h"

#include "core/ui/file_dialogs.h"
#include "core/utf8.h"
#include "kernel/html_templates.h"
#include "platform/platform_info.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "views/lists/export_filter_form.h"
#include "views/lists/html_export_files.h"

#include <QDir>
#include <QFileInfo>

namespace tavlo {

namespace {

std::string Text(const char* section, const char* key, const char* defaultText)
{
    // A translated text by section and key; defaultText is what comes back when no translation
    // exists.
    return NLSObject.GetText(section, key, defaultText);
}

} // namespace

void RunListBookExport(QWidget* owner, const std::string& question, bool filterResetOnRefusal,
                       const std::function<bool(THtmlExportRun& run, const std::string& startFile)>& build)
{
    // 1.-2.
    ShowInfoMessage(Text("Information", "ISelectFolderToCreateHTMLFiles",
                         "Bitte wählen Sie gleich den Ordner, in dem die HTML - Dateien abgelegt werden sollen."));
    TFileDialogRequest SharedSaveDialog;
    SharedSaveDialog.Title = QString::fromStdString(
        Text("Information", "IShortSelectFolderToCreateSharedFiles", "Bitte wählen Sie den Ordner..."));
    SharedSaveDialog.Name = QStringLiteral("SharedSaveDialog");
    // The dialog opens in the last dialog folder with Start.html proposed; an empty result means
    // Cancel and ends before the filter is touched.
    SharedSaveDialog.Folder = QDir(FileDialogFolder()).filePath(QStringLiteral("Start.html"));
    SharedSaveDialog.OverwritePrompt = true;
    SharedSaveDialog.PathMustExist = true;
    const QString chosen = ExecuteSaveFileDialog(owner, SharedSaveDialog);
    if (chosen.isEmpty())
        return;

    // 3.-4. The folder is handed to the writers; the process's folder stays.
    const QFileInfo file(chosen);
    // Example: "/tmp/book/Start.html" gives folder "/tmp/book/" with its trailing slash and
    // startFile "Start.html", so the user may give the start page another name.
    const std::string folder = file.absolutePath().toStdString() + '/';
    const std::string startFile = file.fileName().toStdString();
    if (platform::IsProgramFolder(folder, UpperCase)) {
        ShowInfoMessage(Text("Errors", "ESamePathAsProgram",
                             "Sie können nicht den gleichen Ordner wählen, in dem das Programm installiert ist!"));
        if (filterResetOnRefusal)
            ResetExportFilter(frmGetExportFilterForm);
        return;
    }
    // 9. From here on every way out puts the filter back.
    struct TFilterReset {
        ~TFilterReset() { ResetExportFilter(frmGetExportFilterForm); }
    } filterReset;
    // 5.
    PresetExportFilter(frmGetExportFilterForm);
    if (RunExportFilterDialog(frmGetExportFilterForm) != mrOk)
        return;
    // 6.
    if (ShowMessageDialog(question, mtConfirmation, mbYes | mbCancel) != mrYes)
        return;
    // 7.-8.
    bool ok = false;
    try {
        THtmlExportRun run(folder);
        ok = build(run, startFile);
    } catch (const ETemplateFileError& e) {
        // A piece that cannot be read ends the book; the pages written stay.
        ShowInfoMessage(e.what());
        // Returning here keeps the general failure text from following the template message.
        return;
    }
    if (!ok)
        ShowInfoMessage(Text("Errors", "EBuildBookError",
                             "Fehler bei der Erstellung des Familienbuches! \r\nIst noch Platz auf dem Datenträger und "
                             "haben Sie die Berechtigung, auf diesem zu schreiben? Bitte überprüfen Sie auch einen "
                             "eventuell bestehenden Schreibschutz!"));
}

} // namespace tavlo
