/*
 * Builds report grids and texts from a data space read through TTavloImport, reporting progress
 * through optional callbacks. WalkPersonsById reads records from the first person ID (at least 1)
 * up to the record count. WalkPersonsByName visits the person IDs of each surname, taking surnames
 * in German text order. The abstract writes one row per person, sorts and merges rows of equal
 * keys, then adds titles and blanks repeated keys; the complete list and the birthday rows fill
 * fixed columns and sort them. Each builder returns false when the user cancels through a progress
 * step.
 */
#include "app/database_reports.h"

#include "core/convert_error.h"
#include "core/gedcom_dates.h"
#include "core/date_time.h"
#include "core/grid_sort.h"
#include "core/messages.h"
#include "core/person_records.h"
#include "core/sort_keys.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "kernel/list_keys.h"
#include "services/link_to_tavlo_dll.h"
#include "services/stammbaum_progress_form.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tavlo {

namespace {

std::string BuildAction()
{
    return GetText("Information", "IBuildCompressedNamesList", "Baue komprimierte Datenbankübersicht auf...");
}

// A progress without Start does nothing, and ProgressStep treats a missing Step as "go on", so
// every builder also runs without a progress window.
void ProgressStart(const TReportProgress& p, const std::string& action, int32_t maximum)
{
    if (p.Start)
        p.Start(action, maximum);
}

bool ProgressStep(const TReportProgress& p, int32_t position) { return !p.Step || p.Step(position); }

// The surnames of the data space in the program's one order.
std::vector<std::string> SortedSurnames(TTavloImport& binding)
{
    // Names are sorted with CompareTextGerman; the stable sort keeps names that compare equal in
    // the order GetNames gave them.
    TStringObjectList list;
    binding.GetNames(list, 0);
    std::vector<std::string> names = list.Texts();
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return CompareTextGerman(a, b) < 0; });
    return names;
}

std::vector<int32_t> PersIdsOfName(TTavloImport& binding, const std::string& name)
{
    TStringObjectList list;
    binding.GetPersIdsByName(name, list, 0);
    std::vector<int32_t> ids;
    ids.reserve(static_cast<std::size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i)
        ids.push_back(std::atoi(list.Strings(i).c_str()));
    return ids;
}

// Walks every person surname by surname with the progress window's
// positions; false when the user cancelled.
bool WalkPersonsByName(TTavloImport& binding, const std::string& action, const TReportProgress& progress,
                       const std::function<void(int32_t persID, bool last)>& visit)
{
    const std::vector<std::string> names = SortedSurnames(binding);
    ProgressStart(progress, action, static_cast<int32_t>(names.size()));
    // The position is the surname's index, so the bar moves once per name. Within a name the step
    // is repeated every eight persons, so a long name can still be cancelled. last is true only
    // for the final person of the final name.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto position = static_cast<int32_t>(i);
        if (!ProgressStep(progress, position))
            return false;
        const std::vector<int32_t> ids = PersIdsOfName(binding, names[i]);
        for (std::size_t j = 0; j < ids.size(); ++j) {
            if (j % 8 == 0 && !ProgressStep(progress, position))
                return false;
            visit(ids[j], i + 1 == names.size() && j + 1 == ids.size());
        }
    }
    return true;
}

// Walks every person record in ID order; false when the user cancelled.
// The abstract and the birthday rows are sorted afterwards, so the order of
// the walk does not show, and one pass over the records spares a search of
// every record per surname.
bool WalkPersonsById(TTavloImport& binding, const TReportProgress& progress,
                     const std::function<void(const TPersRec& rec)>& visit)
{
    // Record 0 is the header: its placeholder person "NN" is no person of
    // the data space, and an empty data space names it as its first.
    const int32_t first = std::max(binding.DsFirstPersID(), 1);
    const int32_t last = binding.DsCntDB();
    // The positions passed are id − first, from 0 up to the maximum. With first 1 and last 20, the
    // step runs at IDs 1, 9 and 17.
    ProgressStart(progress, BuildAction(), std::max(last - first, 0));
    for (int32_t id = first; id <= last; ++id) {
        if ((id - first) % 8 == 0 && !ProgressStep(progress, id - first))
            return false;
        TPersRec rec;
        // IDs whose record cannot be read are skipped without a row.
        if (binding.GetPersByID(id, rec))
            visit(rec);
    }
    return true;
}

// The year of an internal date as text, "" when it holds none.
std::string YearOfDate(const std::string& internalDate)
{
    // A blank date gives "". Otherwise the date is converted in full and its year decoded; when
    // conversion throws EConvertError, the last run of digits in the year text is used. That run
    // is reset only when a non-digit follows collected digits, so it survives only when the text
    // ends in digits.
    if (IsBlank(internalDate))
        return std::string();
    try {
        const TDateTime value = PartialDateToDateTime(InternalDateToDisplay(internalDate, false));
        int year = 0, month = 0, day = 0;
        DecodeDate(value, year, month, day);
        return std::to_string(year);
    } catch (const EConvertError&) {
        // A qualified date ("ABT 1850") still has its year: the last digits.
        const std::string text = DateToYearText(internalDate);
        std::string digits;
        for (char c : text) {
            if (c >= '0' && c <= '9')
                digits += c;
            else if (!digits.empty())
                digits.clear();
        }
        return digits;
    }
}

bool HasEvent(const std::string& date, const std::string& place) { return !IsBlank(date) || !IsBlank(place); }

// Years compare as numbers; an empty year counts as missing.
std::string PickYear(const std::string& a, const std::string& b, bool smaller)
{
    // Numeric comparison: with smaller, "987" against "1850" gives "987", where a text comparison
    // would give "1850". On a tie a is returned.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const long x = std::atol(a.c_str()), y = std::atol(b.c_str());
    return (smaller ? x <= y : x >= y) ? a : b;
}

// The key joins column 0 with the second key column, trims it and removes every space. For the
// single-key layouts secondKeyCol is 0, so column 0 is simply doubled on both rows being compared.
std::string MergeKey(const TStringGrid& grid, int32_t row, int32_t secondKeyCol)
{
    std::string key = Trim(grid.Cells(0, row) + grid.Cells(secondKeyCol, row));
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    return key;
}

// The column indexes 0 to count − 1, used as sort keys.
std::vector<int32_t> KeyColumns(int32_t count)
{
    std::vector<int32_t> cols;
    for (int32_t c = 0; c < count; ++c)
        cols.push_back(c);
    return cols;
}

} // namespace

// Each callback looks up the global progress window when it is called. When the window does not
// exist, Start and Close do nothing and Step answers true.
TReportProgress ProgressWindowReport()
{
    TReportProgress p;
    p.Start = [](const std::string& action, int32_t maximum) {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressStart(action, maximum, true);
    };
    p.Step = [](int32_t position) {
        if (!frmStammbaumProgressForm)
            return true;
        frmStammbaumProgressForm->ProgressSetPosition(position);
        return frmStammbaumProgressForm->ProgressMayGoOn();
    };
    p.Close = [] {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->close();
    };
    return p;
}

// Only the OnlyName and OnlyPlace grids may not be sorted by the user.
bool AbstractSortAllowed(TAbstractKind kind)
{
    return kind != TAbstractKind::OnlyName && kind != TAbstractKind::OnlyPlace;
}

bool BuildDatabaseAbstract(TTavloImport& binding, TAbstractKind kind, TStringGrid& grid,
                           const TReportProgress& progress)
{
    // Name and Place use eight columns: the key in column 0, first and last year in 1 and 2,
    // persons in 3, events in 4 to 7. The other kinds use nine: the keys in 0 and 1, years in 2
    // and 3, persons in 4, events in 5 to 8.
    const bool nameFirst =
        kind == TAbstractKind::NamePlace || kind == TAbstractKind::OnlyName || kind == TAbstractKind::Name;
    const bool singleKey = kind == TAbstractKind::Name || kind == TAbstractKind::Place;
    const int32_t cols = singleKey ? 8 : 9;
    // The eight-column layout has its one key in column 0; the columns
    // behind the keys move one to the left.
    const int32_t shift = singleKey ? 1 : 0;
    const int32_t colFirstYear = 2 - shift, colLastYear = 3 - shift, colPersons = 4 - shift;
    const int32_t colBirths = 5 - shift;
    // For Place, nameCol is −1 and placeCol is 0; for PlaceName, placeCol is 0 and nameCol is 1;
    // for OnlyName, the name goes in 0 and the place in 1.
    const int32_t nameCol = singleKey ? (nameFirst ? 0 : -1) : (nameFirst ? 0 : 1);
    const int32_t placeCol = singleKey ? (nameFirst ? -1 : 0) : (nameFirst ? 1 : 0);
    const std::string noName = GetText("Common", "CCompressedDatabase_NoName", "<Kein Name>");
    const std::string noPlace = GetText("Common", "CCompressedDatabase_NoPlace", "<Kein Ort>");

    grid.SetColCount(cols);
    grid.SetRowCount(0);
    int32_t rows = 0;
    // Each person becomes one row with a count of "1" and event flags of "1" or "0"; a birth
    // counts when it has a date or a place. A person with only a death in 1900 gets 1900 as both
    // first and last year.
    const bool goOn = WalkPersonsById(binding, progress, [&](const TPersRec& rec) {
        const std::string surname = IsBlank(rec.Surname) ? noName : Trim(rec.Surname);
        const std::string place = IsBlank(rec.BirthPlace) ? noPlace : rec.BirthPlace;
        grid.SetRowCount(rows + 1);
        if (nameCol >= 0)
            grid.SetCell(nameCol, rows, surname);
        if (placeCol >= 0)
            grid.SetCell(placeCol, rows, place);
        const std::string birthYear = YearOfDate(rec.BirthDate), deathYear = YearOfDate(rec.DeathDate);
        grid.SetCell(colFirstYear, rows, birthYear.empty() ? deathYear : birthYear);
        grid.SetCell(colLastYear, rows, deathYear.empty() ? birthYear : deathYear);
        grid.SetCell(colPersons, rows, "1");
        const bool events[4] = {!IsBlank(rec.BirthDate) || !IsBlank(rec.BirthPlace),
                                HasEvent(rec.BaptismDate, rec.BaptismPlace), HasEvent(rec.DeathDate, rec.DeathPlace),
                                HasEvent(rec.BurialDate, rec.BurialPlace)};
        for (int32_t e = 0; e < 4; ++e)
            grid.SetCell(colBirths + e, rows, events[e] ? "1" : "0");
        ++rows;
    });
    // When the walk was cancelled, or no record could be read, false is returned and the grid
    // keeps its partial rows.
    if (!goOn || rows == 0)
        return false;

    const std::vector<int32_t> sortCols = KeyColumns(5);
    // Sorting on columns 0 to 4 puts rows of one key next to each other, so the merge only has to
    // compare neighbours.
    SortGridRows(grid, 0, rows - 1, sortCols, false, false);
    // Rows of one group (the same keys, whatever their case and blanks) are
    // added up into the later row; the earlier one is emptied.
    const int32_t secondKey = singleKey ? 0 : 1;
    // A run of three rows "Meier", "meier " and "Meier" matches because case and blanks are
    // ignored. Row 0 is folded into row 1 and row 1 into row 2, so the last row of the run holds
    // persons 3, the smallest first year and the largest last year.
    for (int32_t i = 0; i + 1 < rows; ++i) {
        if (!SameTextUpper(MergeKey(grid, i, secondKey), MergeKey(grid, i + 1, secondKey)))
            continue;
        grid.SetCell(colFirstYear, i + 1,
                     PickYear(grid.Cells(colFirstYear, i), grid.Cells(colFirstYear, i + 1), true));
        grid.SetCell(colLastYear, i + 1, PickYear(grid.Cells(colLastYear, i), grid.Cells(colLastYear, i + 1), false));
        // Every column from the person count to the last is summed as a number.
        for (int32_t c = colPersons; c < cols; ++c)
            grid.SetCell(c, i + 1,
                         std::to_string(std::atol(grid.Cells(c, i).c_str()) + std::atol(grid.Cells(c, i + 1).c_str())));
        for (int32_t c = 0; c < cols; ++c)
            grid.SetCell(c, i, std::string());
    }
    SortGridRows(grid, 0, rows - 1, sortCols, true, false);
    // Trailing rows with an empty column 0 are dropped. The placeholder texts keep column 0 filled
    // for persons without a name or place, so only the emptied merge rows fall away here.
    while (rows > 0 && grid.Cells(0, rows - 1).empty())
        --rows;
    // One row more than the data rows; row 0 receives the titles after the following sort.
    grid.SetRowCount(rows + 1);
    ++rows;
    // With the trimming done, the placeholders are cleared, so groups without a name or place show
    // blank keys.
    for (int32_t r = 0; r < rows; ++r) {
        if (nameCol >= 0 && grid.Cells(nameCol, r) == noName)
            grid.SetCell(nameCol, r, std::string());
        if (placeCol >= 0 && grid.Cells(placeCol, r) == noPlace)
            grid.SetCell(placeCol, r, std::string());
    }
    SortGridRows(grid, 0, rows - 1, sortCols, false, false);

    const std::string nameTitle = GetText("Common", "CCompressedDatabase_Name", "Name");
    const std::string placeTitle = GetText("Common", "CCompressedDatabase_Place", "GeburtsOrt");
    if (nameCol >= 0)
        grid.SetCell(nameCol, 0, nameTitle);
    if (placeCol >= 0)
        grid.SetCell(placeCol, 0, placeTitle);
    grid.SetCell(colFirstYear, 0, GetText("Common", "CCompressedDatabase_FirstB", "Erstes Jahr"));
    grid.SetCell(colLastYear, 0, GetText("Common", "CCompressedDatabase_LastB", "Letztes Jahr"));
    grid.SetCell(colPersons, 0, GetText("Common", "CCompressedDatabase_CountP", "Anzahl Personen"));
    grid.SetCell(colBirths, 0, GetText("Common", "CCompressedDatabase_CountB", "Geburten"));
    grid.SetCell(colBirths + 1, 0, GetText("Common", "CCompressedDatabase_CountC", "Taufen"));
    grid.SetCell(colBirths + 2, 0, GetText("Common", "CCompressedDatabase_CountD", "Todesfälle"));
    grid.SetCell(colBirths + 3, 0, GetText("Common", "CCompressedDatabase_CountBU", "Beerdigungen"));

    if (kind != TAbstractKind::NamePlace && kind != TAbstractKind::PlaceName) {
        // A repeated key is shown once; the second key again at each new first key.
        std::string last0, last1;
        for (int32_t r = 1; r < rows; ++r) {
            if (grid.Cells(0, r) == last0)
                grid.SetCell(0, r, std::string());
            else
                last0 = grid.Cells(0, r);
        }
        // Rows A/x, ""/x and ""/y become A/x, ""/"" and ""/y; a later B/x keeps its x, because a
        // new first key clears last1.
        for (int32_t r = 1; r < rows; ++r) {
            if (!grid.Cells(0, r).empty())
                last1.clear();
            if (!grid.Cells(1, r).empty() && grid.Cells(1, r) == last1)
                grid.SetCell(1, r, std::string());
            else
                last1 = grid.Cells(1, r);
        }
    }
    // Zero counts in columns 5 to 7 are blanked. In the nine-column layout these are births,
    // baptisms and deaths; in the eight-column layout, baptisms, deaths and burials.
    for (int32_t r = 1; r < rows; ++r)
        for (int32_t c = 5; c <= 7; ++c)
            if (grid.Cells(c, r) == "0")
                grid.SetCell(c, r, std::string());
    return true;
}

bool BuildCompleteList(TTavloImport& binding, TStringGrid& grid, const TReportProgress& progress)
{
    // The 23 title keys in column order, matching the cells array below, each translated through
    // GetText with a German fallback.
    static const char* const titles[23][2] = {
        {"CListComplete_ID", "ID"},
        {"CListComplete_surname", "Name"},
        {"CListComplete_prename", "Vorname"},
        {"CListComplete_dateB", "Geburtsdatum"},
        {"CListComplete_placeB", "Geburtsort"},
        {"CListComplete_dateD", "Sterbedatum"},
        {"CListComplete_placeD", "Sterbeort"},
        {"CListComplete_Religion", "Religion"},
        {"CListComplete_Beruf", "Beruf"},
        {"CListComplete_dateC", "Taufe"},
        {"CListComplete_placeC", "Taufort"},
        {"CListComplete_dateBU", "Beerdigt"},
        {"CListComplete_placeBU", "Beedigungsort"},
        {"CListComplete_Sex", "Geschlecht"},
        {"CListComplete_LChangeDate", "Datum der letzten Änderung"},
        {"CListComplete_LChangeTime", "Zeitpunkt der letzten Änderung"},
        {"CListComplete_TITL", "Titel"},
        {"CListComplete_NPFX", "Namenvorsatz"},
        {"CListComplete_NICK", "Spitzname"},
        {"CListComplete_SPFX", "Nachnamenvorsatz"},
        {"CListComplete_NSFX", "Nachnamennachsatz"},
        {"CListComplete_CALL", "Rufname"},
        {"CListComplete_Age", "Alter"},
    };
    grid.SetColCount(23);
    grid.SetRowCount(1);
    for (int32_t c = 0; c < 23; ++c)
        grid.SetCell(c, 0, GetText("Common", titles[c][0], titles[c][1]));

    // Record 0 is the header: its placeholder person "NN" is no person of
    // the data space, and an empty data space names it as its first.
    const int32_t first = std::max(binding.DsFirstPersID(), 1);
    const int32_t last = binding.DsCntDB();
    ProgressStart(progress, BuildAction(), std::max(last - first, 0));
    int32_t rows = 1;
    for (int32_t id = first; id <= last; ++id) {
        // Unlike the walks, this steps on every record, so a cancel is seen after any single
        // record.
        if (!ProgressStep(progress, id - first))
            return false;
        TPersRec rec;
        if (!binding.GetPersByID(id, rec))
            continue;
        // Sex 0 to 3 maps to "?", the male sign, the female sign and a circled plus; any higher
        // value leaves the cell empty.
        static const char* const signs[] = {"?", "\u2642", "\u2640", "\u2295"};
        const std::string cells[23] = {
            rec.PersID, rec.Surname, rec.GivenNames, InternalDateToDisplay(rec.BirthDate, false), rec.BirthPlace,
            InternalDateToDisplay(rec.DeathDate, false), rec.DeathPlace, rec.Religion, rec.Occupation,
            InternalDateToDisplay(rec.BaptismDate, false), rec.BaptismPlace,
            InternalDateToDisplay(rec.BurialDate, false), rec.BurialPlace,
            rec.Sex <= 3 ? std::string(signs[rec.Sex]) : std::string(),
            InternalDateToDisplay(rec.ChangeDate, false), rec.ChangeTime, rec.Title, rec.NamePrefix, rec.Nickname,
            rec.SurnamePrefix, rec.NameSuffix, rec.CallName, rec.Age};
        grid.SetRowCount(rows + 1);
        for (int32_t c = 0; c < 23; ++c)
            grid.SetCell(c, rows, cells[c]);
        ++rows;
    }
    // Row 0 holds the titles, so sorting starts at row 1; with fewer than two data rows there is
    // nothing to sort.
    if (rows > 2)
        SortGridRows(grid, 1, rows - 1, KeyColumns(5), false, false);
    return true;
}

bool CollectBirthdayRows(TTavloImport& binding, TStringGrid& grid, int32_t firstRow,
                         const TReportProgress& progress)
{
    // The four columns are the month-day key, "Surname, GivenNames", the birth place and the life
    // dates. Every readable person gets a row, with or without a birth date. Rows start at
    // firstRow, so a caller can keep rows above free.
    grid.SetColCount(4);
    grid.SetRowCount(firstRow);
    int32_t row = firstRow;
    const bool goOn = WalkPersonsById(binding, progress, [&](const TPersRec& rec) {
        grid.SetRowCount(row + 1);
        grid.SetCell(0, row, DateToMonthDayKey(rec.BirthDate));
        grid.SetCell(1, row, rec.Surname + ", " + rec.GivenNames);
        grid.SetCell(2, row, rec.BirthPlace);
        grid.SetCell(3, row, LifeDatesText(rec.BirthDate, rec.DeathDate));
        ++row;
    });
    return goOn && row > firstRow;
}

void SortBirthdayRows(TStringGrid& grid)
{
    // Sorts from row 0, unlike FinishBirthdayList, which keeps row 0 for the titles.
    if (grid.RowCount() > 1)
        SortGridRows(grid, 0, grid.RowCount() - 1, KeyColumns(4), false, false);
}

void FinishBirthdayList(TStringGrid& grid)
{
    // Row 0 is overwritten with titles, so the data is expected from row 1 on.
    const int32_t rows = grid.RowCount();
    if (rows > 2)
        SortGridRows(grid, 1, rows - 1, KeyColumns(4), false, false);
    grid.SetCell(0, 0, GetText("Common", "CCompressedDatabase_BirthDay", "Geburtstag"));
    grid.SetCell(1, 0, GetText("Common", "CCompressedDatabase_Name", "Name"));
    grid.SetCell(2, 0, GetText("Common", "CCompressedDatabase_Place", "GeburtsOrt"));
    grid.SetCell(3, 0, GetText("Common", "CCompressedDatabase_Living", "Datum"));
    std::string last;
    // A key equal to the one above is blanked, so each day is shown once. A five-character key has
    // its two parts swapped: "03.15" becomes "15.03".
    for (int32_t r = 1; r < rows; ++r) {
        const std::string key = grid.Cells(0, r);
        if (r > 1 && key == last) {
            grid.SetCell(0, r, std::string());
            continue;
        }
        last = key;
        if (key.size() == 5)
            grid.SetCell(0, r, key.substr(3, 2) + "." + key.substr(0, 2));
    }
}

// Eighty dashes followed by CR LF.
std::string SummarySeparator() { return std::string(80, '-') + "\r\n"; }

bool BuildWrittenSummary(TTavloImport& binding, const std::function<std::string(int32_t persID)>& personText,
                         const std::string& action, const TReportProgress& progress, std::string& summary)
{
    // The persons' texts are joined with the separator between them and none after the last. After
    // a cancel, summary holds the part built so far and false is returned.
    summary.clear();
    return WalkPersonsByName(binding, action, progress, [&](int32_t persID, bool last) {
        summary += personText(persID);
        if (!last)
            summary += SummarySeparator();
    });
}

} // namespace tavlo
