/*
 * Runs the synonym list's export and import behind the file dialogs. Each command asks for a path
 * and hands it to ExportSynonyms or ImportSynonyms. A failure becomes a translated message with a
 * file name filled in. During an import, two callbacks report the number of sections and then each
 * position. They drive the progress window through a scoped helper that closes the window when it
 * goes out of scope, before any error message appears.
 */
#include "commands/synonym_list_commands.h"

#include "core/synonyms.h"
#include "core/text_utils.h"
#include "core/ui/file_dialogs.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"

namespace tavlo {

namespace {

// Every text is looked up in the language object by section and key, with the German text passed
// beside them.
std::string Tr(const char* section, const char* key, const char* text)
{
    return NLSObject.GetText(section, key, text);
}

QString ListFilter()
{
    // The parts are joined by '|' as caption, pattern, caption, pattern: the synonym list's
    // caption goes with *.ini, and the all-files caption with *.*.
    return QString::fromStdString(Tr("CommonTXT", "SynonymFileFilter", "Synonymliste") + "|*.ini|" +
                                  Tr("CommonTXT", "AllFileFilter", "Alle Dateien") + "|*.*");
}

// Closes the progress window however the import ends.
class TImportProgress {
public:
    TImportProgress() = default;
    // The window is closed only if Start really opened it. An import that fails before it reports
    // its sections leaves any progress window alone.
    ~TImportProgress()
    {
        if (started_ && frmStammbaumProgressForm)
            frmStammbaumProgressForm->close();
    }
    TImportProgress(const TImportProgress&) = delete;
    TImportProgress& operator=(const TImportProgress&) = delete;

    void Start(int32_t sections)
    {
        // Without a progress form, started_ stays false, so the later Section calls are ignored as
        // well.
        if (!frmStammbaumProgressForm)
            return;
        frmStammbaumProgressForm->ProgressStart(Tr("Information", "IImportSynonyme", "Importiere Synonyme..."),
                                                sections, false);
        started_ = true;
    }
    void Section(int32_t position)
    {
        if (started_)
            frmStammbaumProgressForm->ProgressSetPosition(position);
    }

private:
    bool started_ = false;
};

} // namespace

void ShowSynonymsNotWritten()
{
    ShowInfoMessage(FillTextTemplate(
        Tr("Errors", "ESynonymsNotWritten", "Die Synonymliste \"%s\" konnte nicht gespeichert werden!"),
        {SynonymsFileName()}));
}

void SaveSynonymList(QWidget* parent)
{
    TFileDialogRequest SynSaveDialog;
    SynSaveDialog.Name = QStringLiteral("SynSaveDialog");
    SynSaveDialog.Filter = ListFilter();
    SynSaveDialog.Folder = FileDialogFolder();
    // With no overwrite prompt, an existing target file is replaced without a question.
    SynSaveDialog.OverwritePrompt = false;
    const QString target = ExecuteSaveFileDialog(parent, SynSaveDialog);
    // An empty path means the dialog was cancelled.
    if (target.isEmpty())
        return;
    // The failure message names the synonym list file, not the chosen target.
    if (!ExportSynonyms(target.toStdString()))
        ShowInfoMessage(FillTextTemplate(Tr("Errors", "ESYNFileKopieError", "Fehler beim Kopieren der Datei \"%s\"! "),
                                         {SynonymsFileName()}));
}

void LoadSynonymList(QWidget* parent)
{
    TFileDialogRequest SynOpenDialog;
    SynOpenDialog.Name = QStringLiteral("SynOpenDialog");
    SynOpenDialog.Filter = ListFilter();
    SynOpenDialog.Folder = FileDialogFolder();
    const QString source = ExecuteOpenFileDialog(parent, SynOpenDialog);
    if (source.isEmpty())
        return;
    ESynonymImport result = ESynonymImport::Done;
    {
        TImportProgress progress;
        result = ImportSynonyms(
            source.toStdString(), [&](int32_t sections) { progress.Start(sections); },
            [&](int32_t position) { progress.Section(position); });
    }
    // Only these two results produce a message; Done and any other result end silently.
    if (result == ESynonymImport::Unreadable)
        ShowInfoMessage(FillTextTemplate(
            Tr("Errors", "ESynonymsNotRead", "Die Datei \"%s\" konnte nicht gelesen werden!"), {source.toStdString()}));
    else if (result == ESynonymImport::NotWritten)
        ShowSynonymsNotWritten();
}

} // namespace tavlo
