// The descendant list as an HTML book: a page per person of the grid, then
// the grid itself as the start page, one table column per grid column, from
// the "DESCLIST_" pieces.
#include "views/lineage/descending_form.h"

#include "core/file_io.h"
#include "core/html_placeholders.h"
#include "core/text_utils.h"
#include "core/ui/wait_cursor.h"
#include "kernel/html_templates.h"
#include "services/export_filter.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/lineage/desclist_pieces.h"
#include "views/lists/family_book_from_list.h"
#include "views/lists/html_export_files.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <unordered_map>

namespace tavlo {

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Goes through a piece line by line: a line found in changes (compared
// without regard to case, line break included) is replaced by its new text,
// empty for none; every other line stays.
std::string ChangedLines(const std::string& piece, const std::unordered_map<std::string, std::string>& changes)
{
    std::string out;
    out.reserve(piece.size());
    std::size_t start = 0;
    while (start < piece.size()) {
        std::size_t end = piece.find('\n', start);
        end = end == std::string::npos ? piece.size() : end + 1;
        const std::string line = piece.substr(start, end - start);
        const auto it = changes.find(Lower(line));
        out += it == changes.end() ? line : it->second;
        start = end;
    }
    return out;
}

void ReplaceFirstFrom(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The persons of a cell as the book names them where the export filter
// keeps one of them out: their captions as the filter reads them ("mit"
// between a couple, man first as in the extended list), without the dates,
// places and marriage the cell's own text holds. Empty when the filter
// keeps nobody of the cell out.
std::string KeptOutCellText(const TPersIDFamIDRec& rec)
{
    if (!PersonKeptOutOfExport(rec.FirstPartnerID) && !PersonKeptOutOfExport(rec.SecondPartnerID))
        return {};
    const int32_t woman = SwitchParents ? rec.FirstPartnerID : rec.SecondPartnerID;
    const int32_t man = SwitchParents ? rec.SecondPartnerID : rec.FirstPartnerID;
    std::string text;
    for (const int32_t id : {man, woman}) {
        if (id < 1 || (id == woman && woman == man))
            continue;
        if (!text.empty())
            text += " " + NLSObject.GetText("CommonTXT", "mit", "mit") + " ";
        text += ExportPersonCaption(id);
    }
    return text;
}

// The number of a cell's text: all before its first blank.
std::string CellNumber(const std::string& text)
{
    const std::size_t blank = text.find(' ');
    return blank == std::string::npos ? std::string() : text.substr(0, blank);
}

} // namespace

std::set<std::string> CollectGridPersons(const TStringGrid& grid)
{
    std::set<std::string> persons;
    for (int32_t c = 0; c < grid.ColCount(); ++c)
        for (int32_t r = 1; r < grid.RowCount(); ++r) {
            const TPersIDFamIDRec* rec = grid.Objects(c, r).Rec();
            if (!rec)
                continue;
            if (rec->FirstPartnerID != 0)
                persons.insert(std::to_string(rec->FirstPartnerID));
            if (rec->SecondPartnerID != 0)
                persons.insert(std::to_string(rec->SecondPartnerID));
        }
    return persons;
}

std::string DescListPage(const TStringGrid& grid, const std::string& title, THtmlExportRun& run)
{
    // 1.
    const std::string head = FillPlaceholders(run.Section("DESCLIST_Head"), {{"[#Seitentitel]", HtmlText(title)}});
    const std::string end = FillPlaceholders(
        run.Section("DESCLIST_End"), {{"[#NachObenTXT]", HtmlText(NLSObject.GetText("CommonTXT", "CToTop", "Nach oben"))}});
    std::string firstPerson = run.Section("DESCLIST_FirstPerson");
    std::string person = run.Section("DESCLIST_Person");

    // 2.-3. The columns beyond the grid's go, the grid's headings come in
    // bold; one walk over each piece's lines.
    const int32_t columns = grid.ColCount();
    std::unordered_map<std::string, std::string> firstChanges, personChanges;
    for (int32_t n = columns + 1; n <= DescListPieceColumns; ++n) {
        firstChanges[Lower(DescListNameCellLine(n))] = std::string();
        firstChanges[Lower(DescListHeadingLine(n))] = std::string();
        personChanges[Lower(DescListNameCellLine(n))] = std::string();
    }
    for (int32_t n = 1; n <= std::min(columns, DescListPieceColumns); ++n)
        firstChanges[Lower(DescListHeadingLine(n))] =
            "          <td class=\"v\"><b>" + HtmlText(grid.Cells(n - 1, 0)) + "</b></td>\r\n";
    firstPerson = ChangedLines(firstPerson, firstChanges);
    person = ChangedLines(person, personChanges);
    // 4.
    ReplaceFirstFrom(person, DescListSeparatorCell(DescListPieceColumns), DescListSeparatorCell(columns));

    // 5. The lines; a name is a link when a page of either partner is in
    // the book.
    std::string table;
    const int32_t shown = std::min(columns, DescListPieceColumns);
    for (int32_t r = 1; r < grid.RowCount(); ++r) {
        std::string line = table.empty() ? firstPerson : person;
        std::vector<THtmlPlaceholder> values;
        values.reserve(static_cast<std::size_t>(2 * shown));
        for (int32_t n = 1; n <= shown; ++n) {
            std::string text = grid.Cells(n - 1, r);
            const TPersIDFamIDRec* rec = grid.Objects(n - 1, r).Rec();
            if (rec)
                if (const std::string keptOut = KeptOutCellText(*rec); !keptOut.empty()) {
                    const std::string number = CellNumber(text);
                    text = number.empty() ? keptOut : number + " " + keptOut;
                }
            if (!rec) {
                ReplaceFirstFrom(line, DescListNameCell(n), "class=\"v\"><b>" + HtmlText(text) + "</b>");
                continue;
            }
            const auto hasPage = [&run](int32_t id) { return id != 0 && run.Files().HasPersonPage(id); };
            if (hasPage(rec->SecondPartnerID) || hasPage(rec->FirstPartnerID)) {
                // The first partner's page where the book has it, else the
                // other's: never a page the book lacks.
                const int32_t target = hasPage(rec->FirstPartnerID) ? rec->FirstPartnerID : rec->SecondPartnerID;
                values.push_back({DescListLinkPlaceholder(n), HtmlLink(PersonPageFileName(target))});
            } else {
                ReplaceFirstFrom(line, DescListNameCell(n), "class=\"v\">" + DescListNamePlaceholder(n));
            }
            values.push_back({DescListNamePlaceholder(n), HtmlText(text)});
        }
        table += FillPlaceholders(line, values);
    }
    // 6.-7.
    return head + table + end;
}

bool TfrmDescendingForm::BuildFamilyBookFromList(THtmlExportRun& run, int32_t pass)
{
    std::set<std::string> persons;
    {
        TWaitCursor cursor;
        persons = CollectGridPersons(*grid_);
    }
    return tavlo::BuildFamilyBookFromList(run, persons, pass, SwitchParents);
}

bool TfrmDescendingForm::ExportDescListHTML(THtmlExportRun& run, const std::string& startFile)
{
    try {
        // The list is named after its first entry; where the filter keeps a
        // person of it out, the title names that entry as the page does.
        std::string listName = ListTitle.toStdString();
        for (int32_t r = 1; r < grid_->RowCount(); ++r) {
            const TPersIDFamIDRec* first = nullptr;
            for (int32_t c = 0; c < grid_->ColCount() && !first; ++c)
                first = grid_->Objects(c, r).Rec();
            if (!first)
                continue;
            if (const std::string keptOut = KeptOutCellText(*first); !keptOut.empty())
                listName = keptOut;
            break;
        }
        const std::string title = windowTitle().toStdString() + " " + listName;
        return WriteBookPage(run, startFile, DescListPage(*grid_, title, run));
    } catch (const std::exception&) {
        // A missing piece was said by the loader; the command says the book
        // failed, and the person pages stay.
        return false;
    }
}

void TfrmDescendingForm::btnExportHTMLClick()
{
    TFamilyBookCommand command;
    command.QuestionKey = "IFamBookHTMLBuildNoteList";
    command.QuestionText =
        "Das Programm beginnt nun mit der Erstellung eines Familienbuches, das als HTML-Dateien gesichert wird! "
        "\r\n\r\nDas kann eine Weile dauern und der Bildschirm wird in dieser Zeit zyklisch neu aufgebaut. \r\n"
        "Nachdem alle Dateien vorbereitet sind, können Sie die einzelnen Seiten des Buches nacheinander oder am Stück "
        "hochladen. Das Buch ist auch nach dem Verlassen des Programms noch verfügbar und Sie können die Seiten "
        "jederzeit aus dem gewählten Verzeichnis heraus in auf einen Internetserver hochladen.\r\n\r\nDie "
        "Startseite ist die aktuelle Liste!\r\n\r\nMöchten Sie nun fortfahren?";
    command.Build = [this](THtmlExportRun& run, const std::string& startFile) {
        return BuildFamilyBookFromList(run, 1) &&
               ExportDescListHTML(run, std::filesystem::path(startFile).filename().string());
    };
    RunFamilyBookCommand(this, command);
}

} // namespace tavlo
