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

#include <algorithm>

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

// The records the import leaves out, by kind: the kinds the windows show by
// their names and tags, every other kind together with a few of its tags, and
// those without a kind. However many kinds a file holds, this stays a few
// lines.
std::string LeftOutText(const std::vector<std::pair<std::string, int32_t>>& leftOut)
{
    const std::pair<const char*, std::string> shown[] = {
        {"INDI", Text("Information", "IGImpKindPersons", "Personen")},
        {"FAM", Text("Information", "IGImpKindFamilies", "Familien")},
        {"SOUR", Text("Information", "IGImpKindSources", "Quellen")},
        {"REPO", Text("Information", "IGImpKindRepositories", "Archive")},
        {"OBJE", Text("Information", "IGImpKindPictures", "Bilder")},
        {"NOTE", Text("Information", "IGImpKindNotes", "Notizen")},
    };
    constexpr std::size_t kExamples = 3;
    int64_t total = 0, others = 0, noKind = 0;
    std::vector<std::pair<int32_t, std::string>> otherKinds;
    std::vector<std::string> parts;
    for (const auto& entry : leftOut) {
        // A name of its own: clang does not let a lambda take a structured binding.
        const std::string& tag = entry.first;
        const int32_t count = entry.second;
        total += count;
        if (tag.empty())
            noKind += count;
        else if (std::none_of(std::begin(shown), std::end(shown), [&](const auto& k) { return tag == k.first; })) {
            others += count;
            otherKinds.emplace_back(count, tag);
        }
    }
    for (const auto& [tag, name] : shown)
        for (const auto& [leftTag, count] : leftOut)
            if (leftTag == tag)
                parts.push_back(std::to_string(count) + " " + name + " (" + tag + ")");
    if (others > 0) {
        // The most frequent kinds as examples.
        std::stable_sort(otherKinds.begin(), otherKinds.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::string examples;
        for (std::size_t i = 0; i < otherKinds.size() && i < kExamples; ++i)
            examples += (i == 0 ? "" : ", ") + otherKinds[i].second;
        if (otherKinds.size() > kExamples)
            examples += " " + FillTextTemplate(Text("Information", "IGImpMoreKinds", "und %s weitere"),
                                               {std::to_string(otherKinds.size() - kExamples)});
        parts.push_back(FillTextTemplate(Text("Information", "IGImpOtherKinds", "%s anderer Art (%s)"),
                                         {std::to_string(others), examples}));
    }
    if (noKind > 0)
        parts.push_back(std::to_string(noKind) + " " + Text("Information", "IGImpNoKind", "ohne erkennbare Art"));
    std::string kinds;
    for (const std::string& part : parts)
        kinds += (kinds.empty() ? "" : ", ") + part;
    return FillTextTemplate(Text("Information", "IGImpLeftOut",
                                 "Datensätze, die nicht angezeigt und nicht exportiert werden: %s, davon %s."),
                            {std::to_string(total), kinds});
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
    // What the import mended, each with its count.
    const struct {
        int32_t Count;
        const char* Key;
        const char* Default;
    } repairs[] = {
        {summary.RepairedLines, "IGImpRepairedLines",
         "Zeilen, die ein Zeilenumbruch mitten in einem Wert oder einer Kennung abgetrennt hatte (ohne Ebenennummer "
         "oder mit einer, die dort nicht stehen kann), mit der Zeile davor verbunden: %s."},
        {summary.ByteOrderMarks, "IGImpByteOrderMarks",
         "Byte-Order-Markierungen am Anfang von Zeilen (etwa aus zusammengefügten Dateien), entfernt: %s."},
        {summary.RenumberedIds, "IGImpRenumberedIds",
         "Kennungen, die für den Datenbestand zu lang sind, durch neue ersetzt (mit allen Verweisen darauf): %s."},
        {summary.OtherCharSet, "IGImpOtherCharSet",
         "Zeilen mit Bytes, die kein UTF-8 sind, obwohl die Datei UTF-8 oder keinen Zeichensatz angibt; diese Bytes "
         "wurden als Windows-1252 gelesen: %s."},
        {summary.SharedIds, "IGImpSharedIds",
         "Datensätze mit einer Kennung, die schon ein Datensatz davor trägt (Verweise darauf führen zum ersten): %s."},
        {summary.WordRests, "IGImpWordRests",
         "Zeilen, deren zweites Wort kein GEDCOM-Tag ist (etwa \"2 Kinder.\"), als Fortsetzung des Textes davor "
         "übernommen: %s."},
        {summary.LevelJumps, "IGImpLevelJumps",
         "Zeilen, die mehr als eine Ebene unter der Zeile davor standen, eine Ebene unter diese gesetzt: %s."},
        {summary.RemovedFamilies, "IGImpRemovedFamilies",
         "Familien ohne Mitglieder und ohne Daten (keine Person nennt sie, sie nennen keine Person), nicht übernommen: "
         "%s."},
        {summary.RemovedFamilyLinks, "IGImpRemovedFamilyLinks",
         "Familienverweise von Personen auf Datensätze, die keine Familien sind, nicht übernommen: %s."},
    };
    for (const auto& r : repairs)
        if (r.Count > 0) {
            report += "\r\n\r\n" + FillTextTemplate(Text("Information", r.Key, r.Default), {std::to_string(r.Count)});
            worthAsking = true;
        }
    if (!summary.LeftOut.empty()) {
        report += "\r\n\r\n" + LeftOutText(summary.LeftOut);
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
