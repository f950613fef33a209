// The registers that close the book, and the saving of the book as RTF,
// plain or with its headings kept together with the text that follows.
#include "reports/books/create_fam_book_form.h"

#include "core/file_io.h"
#include "core/grid_sort.h"
#include "core/string_grid.h"
#include "core/text_utils.h"
#include "core/ui/file_dialogs.h"
#include "reports/books/rtf_writer.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QFileInfo>
#include <QPushButton>

#include <exception>
#include <map>

namespace tavlo {

namespace {

const char* const kSection = "frmCreateFamBookForm";

long long NumberOf(const std::string& text)
{
    try {
        return std::stoll(text);
    } catch (...) {
        return 0;
    }
}

} // namespace

// Finds, in one register line, each comma-separated number token that holds a '-' and returns it
// as a fragment of kind 1. Positions are absolute: the memo's current length plus the index in the
// line. For example, head "Meyer" with line "Meyer, 3-5, 7, " and numberStart 7 gives one fragment
// at length + 7 with size 3.
std::vector<TfrmCreateFamBookForm::TFragment>
TfrmCreateFamBookForm::FamBookMarkRegisterRanges(const QString& line, int numberStart, int textLength)
{
    std::vector<TFragment> fragments;
    const QString comma = QStringLiteral(", ");
    qsizetype token = numberStart;
    while (token < line.size()) {
        qsizetype end = line.indexOf(QLatin1Char(','), token);
        if (end < 0)
            end = line.size();
        const QString text = line.mid(token, end - token);
        if (text.contains(QLatin1Char('-')))
            fragments.push_back({textLength + static_cast<int>(token), static_cast<int>(text.size()), 1});
        // Skips the ", " separator after the token; when no ", " remains from here on, the scan
        // ends, which is how the trailing ", " of a register line stops it.
        token = line.indexOf(comma, end) < 0 ? line.size() : end + comma.size();
    }
    return fragments;
}

// Appends one register line per distinct text to the memo, from entries made of a text, a tab and
// a number. Rows are sorted by text and number, runs of three or more consecutive numbers shrink
// to first-last, pairs become a-b, and the text and any ranges get formatting fragments. Nothing
// is written for an empty list or for a group whose text is empty.
void TfrmCreateFamBookForm::WriteRegister(const std::vector<std::string>& list)
{
    // Texts that differ only in letter case share one line: they take the
    // spelling that comes first in the list, since the groups below compare
    // exact texts.
    std::map<std::string, std::string> spelling;
    TStringGrid grid;
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.SetColCount(3);
    grid.SetRowCount(static_cast<int32_t>(list.size()));
    // 1
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string text = GetField1(list[i], '\t');
        // try_emplace keeps the first spelling seen for a lower-cased key, so "Von Berg" after
        // "von Berg" is written as "von Berg" and the two form one group after the sort.
        const auto [it, fresh] = spelling.try_emplace(QString::fromStdString(text).toLower().toStdString(), text);
        grid.SetCell(0, static_cast<int32_t>(i), it->second);
        grid.SetCell(1, static_cast<int32_t>(i), GetField2(list[i], '\t'));
    }
    const auto n = static_cast<int32_t>(list.size());
    if (n == 0)
        return;
    // 2: exact ties keep each spelling's rows together.
    SortGridRows(grid, 0, n - 1, {0, 1}, false, false, true);
    // A row's number from its second column, or 0 when that text does not parse.
    const auto number = [&grid](int32_t row) { return NumberOf(grid.Cells(1, row)); };
    // 3: "|" inside a run of consecutive numbers.
    std::string current = grid.Cells(0, 0);
    // Column 2 starts as a copy of the number and becomes "|" for rows inside a run; the first row
    // of each text group always keeps its number, because the group change is caught before the
    // test.
    for (int32_t i = 0; i < n; ++i) {
        grid.SetCell(2, i, grid.Cells(1, i));
        if (grid.Cells(0, i) != current) {
            current = grid.Cells(0, i);
            continue;
        }
        // A row is inside a run when both neighbours belong to the same text and differ from it by
        // exactly one, so for 3, 4, 5, 6 of one name column 2 reads 3, |, |, 6.
        if (i >= 1 && i < n - 1 && number(i - 1) == number(i) - 1 && number(i + 1) == number(i) + 1 &&
            grid.Cells(0, i + 1) == grid.Cells(0, i))
            grid.SetCell(2, i, "|");
    }
    // 4
    grid.SetRowCount(n + 1);
    // 5, 6
    int32_t r = 0;
    while (r < n) {
        const std::string text = grid.Cells(0, r);
        std::string numbers;
        int32_t next = r;
        for (; next < n && grid.Cells(0, next) == text; ++next) {
            const std::string& mark = grid.Cells(2, next);
            numbers += mark;
            const bool sameGroup = next + 1 < n && grid.Cells(0, next + 1) == text;
            // At the last row next + 1 equals n, and the extra row added above keeps this read
            // inside the grid; sameGroup is false there, so its content never matters.
            const std::string& following = grid.Cells(2, next + 1);
            // A dash joins this number to the next only when neither is inside a run and they are
            // consecutive; everything else ends in ", ".
            if (mark != "|" && sameGroup && following != "|" && !following.empty() &&
                number(next + 1) == number(next) + 1)
                numbers += "-";
            else
                numbers += ", ";
        }
        // r moves past the whole group before the empty-text test, so a group with no text is
        // skipped and the loop still advances.
        r = next;
        if (text.empty())
            continue;
        // Collapses the marks: "3, |, |, 6, " becomes "3, --6, ", then "3, -6, ", then "3-6, "; a
        // pair 3, 4 is already "3-4, ", and 3, 4, 5 ends as "3-5, ".
        numbers = ReplaceAll("|, ", "-", numbers, true);
        numbers = ReplaceAll("--", "-", numbers, true);
        numbers = ReplaceAll(", -", "-", numbers, true);
        const QString head = QString::fromStdString(text);
        QString line = head + QStringLiteral(", ") + QString::fromStdString(numbers);
        // Fragment offsets are taken before the line is appended, so they start at the memo's
        // current end; the head gets kind 2, and the numbers start two characters after it, past
        // the ", ".
        const int length = memo_.TextLength();
        std::vector<TFragment> fragments{{length, static_cast<int>(head.size()), 2}};
        for (const TFragment& f : FamBookMarkRegisterRanges(line, static_cast<int>(head.size()) + 2, length))
            fragments.push_back(f);
        // Drops the trailing ", " only after the fragments are computed; no fragment covers it,
        // since the range scan stops at that separator.
        line.chop(2);
        FamBookAppendFormatted(line, fragments);
    }
}

// Builds the book's RTF text from the memo's paragraphs with the BlankLine marker stripped; with
// keep set, it also gives each paragraph a keep flag for WriteRtf.
std::string TfrmCreateFamBookForm::BookRtf(bool keep) const
{
    std::vector<TRichParagraph> paragraphs = memo_.Paragraphs();
    const QString blank = QString::fromStdString(BlankLine);
    std::vector<bool> separator(paragraphs.size(), false);
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        TRichParagraph& p = paragraphs[i];
        // An empty marker is skipped, as every text would contain it and removing it would change
        // nothing.
        if (blank.isEmpty() || !p.Text.contains(blank))
            continue;
        // A paragraph that was only the marker is remembered as a separator before the marker is
        // removed, because afterwards it is just an empty paragraph.
        separator[i] = p.Text == blank;
        p.Text.remove(blank);
        for (TRichRun& run : p.Runs)
            run.Text.remove(blank);
    }
    if (!keep)
        return WriteRtf(paragraphs);

    // From the title above the families to the first register heading, every
    // paragraph stays with the next one; an empty paragraph lets the page
    // break, unless it is the separator that ties a surname heading to its
    // first family. A register heading and the three paragraphs after it
    // are kept the same way; the fourth lets the page break.
    const auto title = [](const char* key, const char* def) {
        return QString::fromStdString(NLSObject.GetText(kSection, key, def));
    };
    const QString book = title("Sippenbuch", "Sippenbuch");
    const QString names = title("Familiennamesregister", "Familienregister");
    const QString places = title("Ortsnamensregister", "Ortsregister");
    std::vector<TRtfKeep> flags(paragraphs.size(), TRtfKeep::None);
    const auto rule = [&](std::size_t i) {
        flags[i] = paragraphs[i].Text.isEmpty() && !separator[i] ? TRtfKeep::NoWidow : TRtfKeep::Keep;
    };
    bool inBook = false;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const TRichParagraph& p = paragraphs[i];
        // Register headings are centred paragraphs containing either register title; this test
        // comes first, so a heading is never also taken for the book title.
        const bool registerHeading = p.Centered && (p.Text.contains(names) || p.Text.contains(places));
        if (p.Centered && p.Text.contains(book) && !registerHeading)
            inBook = true;
        if (registerHeading) {
            inBook = false;
            // The heading and up to three paragraphs after it follow rule; near the end of the
            // document, fewer paragraphs are marked.
            for (std::size_t k = 0; k < 4 && i + k < paragraphs.size(); ++k)
                rule(i + k);
            if (i + 4 < paragraphs.size())
                flags[i + 4] = TRtfKeep::NoWidow;
            // Jumps past the block, and with the loop's own step the next paragraph examined is i
            // + 5, so the NoWidow flag just set is not overwritten; inBook stays false until a
            // centred book title appears again.
            i += 4;
            continue;
        }
        if (inBook)
            rule(i);
    }
    return WriteRtf(paragraphs, flags);
}

void TfrmCreateFamBookForm::btnSaveRTFClick(QObject* Sender)
{
    // Both save buttons share this handler; only btnSaveRTFkeepn asks for the kept headings.
    const bool keep = Sender == btnSaveRTFkeepn;
    TFileDialogRequest request;
    request.Name = QStringLiteral("SaveDialog");
    request.Filter = QStringLiteral("RTF-File (*.rtf)|*.rtf");
    request.DefaultSuffix = QStringLiteral("rtf");
    // The dialog's own prompt is off because the localized question below asks instead, and only a
    // Yes answer lets an existing file be replaced.
    request.OverwritePrompt = false;
    const QString path = ExecuteSaveFileDialog(this, request);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) &&
        ShowMessageDialog(NLSObject.GetText("Confirmation", "CFileExisteOverride",
                                            "Die Datei existiert bereits. Überschreiben? "),
                          mtConfirmation, mbYesNo) != mrYes)
        return;
    // An exception from building or writing the RTF is shown with its own text, and the success
    // message is then skipped.
    try {
        // The file is written whole or not at all: a failure leaves an
        // existing book as it was.
        if (!WriteFileAtomically(path.toStdString(), BookRtf(keep))) {
            // The localized message gets the path in place of each %s.
            ShowInfoMessage(ReplaceAll("%s", path.toStdString(),
                                       NLSObject.GetText("Errors", "ERtfNotWritten",
                                                         "Die Datei \"%s\" konnte nicht geschrieben werden! Bitte "
                                                         "prüfen Sie den freien Speicherplatz und Ihre Schreibrechte."),
                                       true));
            return;
        }
    } catch (const std::exception& e) {
        ShowInfoMessage(e.what());
        return;
    }
    ShowInfoMessage(NLSObject.GetText("Information", "ICompleteExportMMSuccessfull",
                                      "Die Daten sind erfolgreich exportiert worden und liegen in dem gewählten "
                                      "Ordner bereit!"));
}

} // namespace tavlo
