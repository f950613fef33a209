// The GEDCOM import commands of the main window: a file replaces the current
// data space, or is read into the review data space "GTemp".
#include "app/main_form.h"
#include "commands/data_space_commands.h"
#include "core/text_utils.h"
#include "core/ui/file_dialogs.h"
#include "services/data_space_names.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <QCoreApplication>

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

// The progress window in busy mode while a long library step runs, so that
// the window keeps answering; closed on every way out.
class TImportProgress {
public:
    explicit TImportProgress(const std::string& action)
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressStart(action, 0, false);
    }
    ~TImportProgress()
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->close();
    }
    TImportProgress(const TImportProgress&) = delete;
    TImportProgress& operator=(const TImportProgress&) = delete;

    void SetAction(const std::string& action)
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressSetAction(action);
    }
};

// The GEDCOM file the user picks in the open dialog; empty on a cancel.
QString AskGedComFileName(QWidget* parent)
{
    TFileDialogRequest request;
    request.Filter = QString::fromStdString(Text("CommonTXT", "GedComFileFilter", "GedCom Dateien") + "|*.ged|" +
                                            Text("CommonTXT", "AllFileFilter", "Alle Dateien") + "|*.*");
    request.Folder = FileDialogFolder();
    return ExecuteOpenFileDialog(parent, request);
}

bool DataChanged(const TfrmMainForm& form)
{
    return TavloImport->IsDBChanged() || form.DataModified();
}

} // namespace

bool TfrmMainForm::BackUpAndLoadGedCom(const QString& fileName)
{
    bool backedUp = false;
    bool loaded = false;
    // A file the library refuses with a message of its own (no GEDCOM at
    // all, or no record after the header) has been named; one is enough.
    const int toldBefore = LibraryMessagesShown();
    {
        TImportProgress progress(Text("Information", "IBackUpDB", "Sichere die Daten ..."));
        backedUp = TavloImport->BackUpDB(DatabaseDir, true);
        if (backedUp) {
            progress.SetAction(Text("Information", "IImpLoadFile", "Lese die GedCom - Datei ..."));
            loaded = TavloImport->ImpLoadFile(fileName.toStdString(), false);
        }
    }
    if (!backedUp)
        ShowError("EGSaveBackupDB", "Fehler beim Sichern der Backupdaten!");
    else if (!loaded && LibraryMessagesShown() == toldBefore)
        ShowGedComLoadError();
    return loaded;
}

void TfrmMainForm::DescribeImport(bool compare, std::string& report, bool& worthAsking)
{
    report.clear();
    worthAsking = false;
    TTavloImport::TImportSummary summary;
    if (!TavloImport->ImpGetSummary(summary))
        return;
    if (!summary.Complete) {
        report += Text("Information", "IGImpIncomplete",
                       "Die Datei ist unvollständig: Sie endet mitten in den Daten, ihre Schlusszeile fehlt. Vielleicht "
                       "wurde sie beim Herunterladen oder Kopieren abgeschnitten.") +
                  "\r\n\r\n";
        worthAsking = true;
    }
    report += FillTextTemplate(Text("Information", "IGImpFileCounts", "In der Datei: %s Person(en) und %s Familie(n)."),
                               {std::to_string(summary.Persons), std::to_string(summary.Families)});
    if (compare)
        report += "\r\n" + FillTextTemplate(Text("Information", "IGImpSpaceCounts",
                                                  "Im Datenbestand \"%s\" jetzt: %s Person(en) und %s Familie(n)."),
                                             {DataSpaceDisplayName(TavloImport->GetDataSpace()),
                                              TavloImport->DsCntPers(), TavloImport->DsCntFam()});
    if (summary.RepairedLines > 0) {
        report += "\r\n\r\n" + FillTextTemplate(Text("Information", "IGImpRepairedLines",
                                                      "Zeilen ohne Ebenennummer (Zeilenumbrüche mitten in einem Wert "
                                                      "oder einer Kennung), mit der Zeile davor verbunden: %s."),
                                                 {std::to_string(summary.RepairedLines)});
        worthAsking = true;
    }
    if (!summary.LeftOut.empty()) {
        int32_t total = 0;
        std::string kinds;
        for (const auto& [tag, count] : summary.LeftOut) {
            total += count;
            if (!kinds.empty())
                kinds += ", ";
            kinds += std::to_string(count) + " " +
                     (tag.empty() ? Text("Information", "IGImpNoKind", "ohne erkennbare Art") : tag);
        }
        report += "\r\n\r\n" + FillTextTemplate(Text("Information", "IGImpLeftOut",
                                                      "Datensätze anderer Art, die nicht angezeigt und nicht "
                                                      "exportiert werden: %s (%s)."),
                                                 {std::to_string(total), kinds});
        worthAsking = true;
    }
}

void TfrmMainForm::ShowGedComLoadError()
{
    const int32_t line = TavloImport->ImpErrLineNo();
    if (line != 0)
        ShowInfoMessage(Text("Errors", "EGImpLoadFile", "Fehler beim Import der GedCom - Daten in Zeile") + " " +
                        std::to_string(line));
    else
        ShowError("EGImpLoadFileNoLine", "Fehler beim Import der GedCom - Daten! Es konnten keine Zeilen gelesen "
                                         "werden. Vielleicht ist die Datei von einem anderen Programm geöffnet?!");
}

bool TfrmMainForm::ReplaceByImport(bool review)
{
    bool replaced = false;
    {
        TImportProgress progress(Text("Information", "IImpReplace", "Übernehme die GedCom - Daten ..."));
        replaced = review ? TavloImport->ImpReplaceTemp() : TavloImport->ImpReplace();
    }
    if (!replaced) {
        ShowError("EGImpMerge", "Fehler beim Übertragen der GedCom - Daten!");
        return false;
    }
    // What the flag stood for belonged to the data just replaced; left set,
    // it would ask to save the fresh import.
    SetDataModified(false);
    // The data space's own settings (confidential notes, relationship
    // captions, fonts, birthday lists) name the old persons by number; its
    // window layout is cleared below.
    RemovePersonSettings(TavloImport->GetDataSpace());
    CloseChildWindows();
    QCoreApplication::processEvents();
    ClearWindowLayout();
    if (review)
        UpdateDataSpaceMenus();
    tbtNamenslisteClick(nullptr);
    return true;
}

void TfrmMainForm::mnuImportGedComFileClick(QObject*)
{
    if (!TavloImport || !CheckMergeInProgress())
        return;
    raise();
    activateWindow();
    if (DataChanged(*this)) {
        if (ShowMessageDialog(Text("Confirmation", "ChangedDataOverwrite", "Daten wurden geändert. Jetzt überschreiben?"),
                              mtConfirmation, mbYesNo) != mrYes)
            return;
    } else {
        SaveWindowLayout();
    }
    // A dropped name is taken at once, so that a later command never finds it.
    QString fileName = TakeDroppedFileName();
    if (fileName.isEmpty())
        fileName = AskGedComFileName(this);
    std::string report;
    bool worthAsking = false;
    if (!fileName.isEmpty() && BackUpAndLoadGedCom(fileName)) {
        DescribeImport(true, report, worthAsking);
        const std::string space = TavloImport->GetDataSpace();
        const std::string question = FillTextTemplate(
            Text("Confirmation", "DataImportOK_Overwrite",
                 "Die Überprüfung der Importdatei ist abgeschlossen. Sollen alle Fenster geschlossen und die neuen "
                 "Daten übernommen werden?\r\n\r\nDie Daten im Datenbestand \"%s\" werden überschrieben!!!"),
            {DataSpaceDisplayName(space)});
        // The counts stand before the question, so that a cut file or a
        // wrong pick shows before the data space is replaced.
        const std::string text = report.empty() ? question : report + "\r\n\r\n" + question;
        if (ShowMessageDialog(text, mtConfirmation, mbYesNo) == mrYes)
            ReplaceByImport(false);
    }
    ShowDatabaseInfo();
}

void TfrmMainForm::mnuImportGedComFileAddClick(QObject*)
{
    if (!TavloImport || !CheckMergeInProgress())
        return;
    const QString fileName = AskGedComFileName(this);
    if (!fileName.isEmpty()) {
        bool goOn = true;
        if (!DataChanged(*this)) {
            SaveWindowLayout();
        } else {
            const int answer = ShowMessageDialog(Text("Confirmation", "SaveData", "Geänderte Daten jetzt speichern?"),
                                                 mtConfirmation, mbYesNoCancel);
            if (answer != mrYes && answer != mrNo)
                return;
            if (answer == mrYes) {
                bool failed = false;
                TavloImport->SaveDB(DatabaseDir, failed);
                SetDataModified(failed);
                if (failed)
                    // Selecting "GTemp" now would drop the changes the user
                    // has just asked to keep.
                    ShowError("EGSaveDB", "Fehler beim Sichern der Daten!");
                else
                    SaveWindowLayout();
                goOn = !failed;
            }
        }
        std::string report;
        bool worthAsking = false;
        if (goOn && BackUpAndLoadGedCom(fileName)) {
            DescribeImport(false, report, worthAsking);
            // A file that was cut or repaired is taken only when the user
            // agrees, having seen what it holds.
            if (!worthAsking ||
                ShowMessageDialog(report + "\r\n\r\n" +
                                      Text("Confirmation", "DataImportOK_Take", "Sollen diese Daten übernommen werden?"),
                                  mtConfirmation, mbYesNo) == mrYes)
                ReplaceByImport(true);
        }
    }
    ShowDatabaseInfo();
}

} // namespace tavlo
