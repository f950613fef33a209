// The persons list as a small web: the list page, one page per listed person
// made by the person sheet, the source pages and the multimedia copies.
#include "views/lists/names_places_list_form.h"

#include "core/file_io.h"
#include "core/html_placeholders.h"
#include "core/person_caption.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/wait_cursor.h"
#include "core/utf8.h"
#include "kernel/html_templates.h"
#include "platform/platform_info.h"
#include "services/export_filter.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "views/lists/export_filter_form.h"
#include "views/lists/family_book_from_list.h"
#include "views/lists/html_export_files.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <set>

namespace tavlo {

namespace {

std::string Text(const char* section, const char* key, const char* defaultText)
{
    // The text is looked up through NLSObject, with the German text passed along as the default.
    return NLSObject.GetText(section, key, defaultText);
}

// The name cell of a row section in its two forms: linked to the person's
// page, or plain when there is no page.
std::string Linked(const char* page, const char* name)
{
    // These two forms must match the template text exactly, because Swapped replaces one with the
    // other in a row section.
    return std::string("class=\"w\"><a href=\"[#") + page + "]\" target=\"_blank\">[#" + name + "]</a>";
}
std::string Plain(const char* name)
{
    return std::string("class=\"v\">[#") + name + "]";
}

// Every occurrence of from is replaced. The next search starts after the inserted text, so a to
// that contains from is not scanned again.
std::string Swapped(std::string piece, const std::string& from, const std::string& to)
{
    for (std::size_t at = piece.find(from); at != std::string::npos; at = piece.find(from, at + to.size()))
        piece.replace(at, from.size(), to);
    return piece;
}

std::string FolderOf(const std::string& fileName)
{
    // Returns the absolute folder of the file with a trailing '/'. A relative name resolves
    // against the process's current folder.
    return QFileInfo(QString::fromStdString(fileName)).absolutePath().toStdString() + '/';
}

} // namespace

bool TfrmSingleNamesPlacesListForm::BuildFamilyBookFromList(int32_t passes, const std::string& fileName)
{
    // Opens a run of its own, rooted at the file's folder, for callers that have no run yet.
    THtmlExportRun run(FolderOf(fileName));
    return BuildFamilyBookFromList(run, passes);
}

bool TfrmSingleNamesPlacesListForm::BuildFamilyBookFromList(THtmlExportRun& run, int32_t passes)
{
    TBookPersonTexts idTexts; // in text order, as the pages were always made
    {
        TWaitCursor cursor;
        // Each person ID found in the grid goes in as decimal text.
        for (const int32_t id : PersonIDsOfGrid(*grid_))
            idTexts.insert(std::to_string(id));
    }
    return tavlo::BuildFamilyBookFromList(run, idTexts, passes, false);
}

bool TfrmSingleNamesPlacesListForm::ExportListHTML(bool rebuildPath, const std::string& fileName)
{
    // Opens a run of its own, rooted at the file's folder, and passes the file name on unchanged.
    THtmlExportRun run(FolderOf(fileName));
    return ExportListHTML(run, rebuildPath, fileName);
}

bool TfrmSingleNamesPlacesListForm::ExportListHTML(THtmlExportRun& run, bool rebuildPath, const std::string& fileName)
{
    try {
        // With rebuildPath, the file's bare name is placed in the run's folder through PathOf;
        // otherwise fileName is used as given.
        const std::string target =
            rebuildPath ? run.PathOf(QFileInfo(QString::fromStdString(fileName)).fileName().toStdString()) : fileName;
        const TStringGrid& g = *grid_;
        const std::string head = FillPlaceholders(
            run.Section("LIST_Head"),
            {{"[#Seitentitel]", HtmlText((windowTitle() + QStringLiteral(" ") + FListName).toStdString())}});
        const std::string end = FillPlaceholders(
            run.Section("LIST_End"), {{"[#NachObenTXT]", HtmlText(Text("CommonTXT", "CToTop", "Nach oben"))}});
        const std::string firstPerson = run.Section("LIST_FirstPerson");
        const std::string person = run.Section("LIST_Person");
        const std::string partnerRow = run.Section("LIST_PersonPartner");

        // A person cell: the link to the page when the page exists in the
        // export folder, else the plain form of the cell. A person the export
        // filter keeps out shows as its pages do, without the grid's data.
        const auto personCell = [&](std::string& row, int32_t col, int32_t r, const char* page, const char* name,
                                    std::vector<THtmlPlaceholder>& values) {
            // A column outside the grid counts as no person and gives an empty cell text.
            const int32_t id = col >= 0 && col < g.ColCount() ? PersonCellID(g, col, r) : -1;
            // Only IDs of 1 or more are checked against the export filter. A hidden person shows
            // the filtered name text, and the caller blanks that row's dates.
            const bool hidden = id >= 1 && !PersonPassesExportFilter(ExportFilterForm(), id, TPersRec{}, true);
            const std::string file = id >= 1 ? PersonPageFileName(id) : std::string();
            if (!file.empty() && run.Files().HasPersonPage(id))
                values.push_back({std::string("[#") + page + "]", HtmlLink(file)});
            else
                row = Swapped(row, Linked(page, name), Plain(name));
            const std::string text = hidden ? FilteredSurnameText + ", " + FilteredGivenNamesText
                                            : col >= 0 && col < g.ColCount() ? g.Cells(col, r) : std::string();
            values.push_back({std::string("[#") + name + "]", HtmlText(text)});
            return hidden;
        };

        std::string rows;
        for (int32_t r = g.FixedRows(); r < g.RowCount(); ++r) {
            // A further partner's row names no person of its own.
            const bool partnerOnly = PersonCellID(g, cols_.FColName, r) < 0;
            // The first row written uses LIST_FirstPerson, decided by rows still being empty. Rows
            // without a person in the name column use the partner section, and all others use
            // LIST_Person.
            std::string row = rows.empty() ? firstPerson : partnerOnly ? partnerRow : person;
            std::vector<THtmlPlaceholder> values;
            const bool hidden = personCell(row, cols_.FColName, r, "NameBEZ.html", "Name", values);
            const std::pair<const char*, int32_t> dates[] = {{"[#GeburtsDatum]", cols_.FColBirthDate},
                                                              {"[#GeburtsOrt]", cols_.FColBirthPlace},
                                                              {"[#SterbeDatum]", cols_.FColDeathDate},
                                                              {"[#SterbeOrt]", cols_.FColDeathPlace}};
            for (const auto& [placeholder, col] : dates)
                values.push_back({placeholder, hidden ? std::string() : HtmlText(g.Cells(col, r))});
            // The partner's hidden result is not used: a filtered partner hides only its own name,
            // while the dates belong to the person in the name column.
            personCell(row, cols_.FColPartner, r, "PartnerBEZ.html", "Partner", values);
            rows += FillPlaceholders(row, values);
        }
        // WriteBookPage gets only the bare file name; the run decides the folder and whether the
        // write is staged.
        return WriteBookPage(run, QFileInfo(QString::fromStdString(target)).fileName().toStdString(),
                             head + rows + end);
    } catch (const ETemplateFileError&) {
        // Template errors are rethrown so btnExportHTMLClick can show their text; any other
        // failure returns false.
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

void TfrmSingleNamesPlacesListForm::btnExportHTMLClick()
{
    // One export at a time.
    if (THtmlExportBusy::Active())
        return;
    // 1., 2.
    const QString chosen = AskHTMLStartFile(this);
    if (chosen.isEmpty())
        return;

    // 3. The folder is handed to the writers; the process's folder stays.
    const std::string fileName = QFileInfo(chosen).absoluteFilePath().toStdString();
    const std::string folder = FolderOf(fileName);
    struct TFilterReset {
        // The destructor resets the export filter on every way out of this function, including
        // early returns after step 5 and exceptions.
        ~TFilterReset() { ResetExportFilter(frmGetExportFilterForm); }
    } filterReset; // 8.

    // 4.
    if (platform::IsProgramFolder(folder, UpperCase)) {
        ShowInfoMessage(Text("Errors", "ESamePathAsProgram",
                             "Sie können nicht den gleichen Ordner wählen, in dem das Programm installiert ist!"));
        return;
    }
    // 5.
    PresetExportFilter(frmGetExportFilterForm);
    // Cancelling the filter dialog ends the export, and the filter is still reset.
    if (RunExportFilterDialog(frmGetExportFilterForm) != mrOk)
        return;
    // 6.
    if (ShowMessageDialog(
            Text("Information", "IFamBookHTMLBuildNoteList",
                 "Das Programm beginnt nun mit der Erstellung eines Familienbuches, das als HTML-Dateien gesichert "
                 "wird! \r\n\r\nDas kann eine Weile dauern und der Bildschirm wird in dieser Zeit zyklisch neu "
                 "aufgebaut. \r\nNachdem alle Dateien vorbereitet sind, können Sie die einzelnen Seiten des Buches "
                 "nacheinander oder am Stück hochladen. Das Buch ist auch nach dem Verlassen des Programms noch "
                 "verfügbar und Sie können die Seiten jederzeit aus dem gewählten Verzeichnis heraus in auf einen "
                 "Internetserver hochladen.\r\n\r\nDie Startseite ist die aktuelle Liste!\r\n\r\nMöchten Sie nun "
                 "fortfahren?"),
            mtConfirmation, mbYes | mbCancel) != mrYes)
        return;
    // 7.
    bool ok = false;
    bool stopped = false;
    try {
        // The book is staged (it reaches the folder only whole), and the
        // question about files of others comes before anything is written.
        THtmlExportBusy busy;
        THtmlExportRun run(folder);
        run.StageWrites();
        run.SetStartFile(QFileInfo(chosen).fileName().toStdString());
        // The same book is built twice. The first pass runs between StartPlanning and
        // FinishPlanning, and the second pass writes the files.
        const auto book = [&] { return BuildFamilyBookFromList(run, 1) && ExportListHTML(run, true, fileName); };
        run.StartPlanning();
        ok = book();
        // A stop or a declined FinishPlanning ends without a message. A failed first pass still
        // reaches the error text, since ok stays false.
        if (run.Stopped() || !run.FinishPlanning())
            return;
        // The second pass runs only if the first succeeded, and Commit runs only after a second
        // pass that succeeded and was not stopped.
        ok = ok && book() && !run.Stopped() && run.Commit();
        stopped = run.Stopped();
    } catch (const ETemplateFileError& e) {
        ShowInfoMessage(e.what());
        ok = false;
    }
    // Keeping the files of others stops the book; nothing failed.
    if (!ok && !stopped)
        ShowInfoMessage(BuildBookErrorText());
}

} // namespace tavlo
