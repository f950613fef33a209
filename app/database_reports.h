// The reports over every person of the open data space: the abstract grouped
// by surname and birth place, the complete list, the birthday rows and the
// written summary. The tables are built here without any window; the main
// window's commands only start them and show or store what comes back.
#pragma once

#include "core/string_grid.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tavlo {

class TTavloImport;

// The six ways of grouping the abstract; the first two keys decide the
// order, the last two have one key column only (eight columns).
enum class TAbstractKind { PlaceName, NamePlace, OnlyPlace, OnlyName, Place, Name };

// The progress of a report: Start with the action and the maximum, Step
// with a position (false once the user cancelled), Close at the end.
struct TReportProgress {
    std::function<void(const std::string& action, int32_t maximum)> Start;
    std::function<bool(int32_t position)> Step;
    std::function<void()> Close;
};

// The shared progress window (nothing when it does not exist).
TReportProgress ProgressWindowReport();

// The abstract. False when the data space has no person or the user
// cancelled; the grid is then left unfinished and must not be shown.
bool BuildDatabaseAbstract(TTavloImport& binding, TAbstractKind kind, TStringGrid& grid,
                           const TReportProgress& progress);
// Whether the result window may sort the abstract by the user's clicks.
bool AbstractSortAllowed(TAbstractKind kind);

// The complete list: the title row and one row of 23 cells per person in
// ID order. False when the user cancelled.
bool BuildCompleteList(TTavloImport& binding, TStringGrid& grid, const TReportProgress& progress);

// One birthday row per person from row firstRow on (the grid has four
// columns): the "MM.DD" key, "Surname, GivenNames", birth place, life dates.
// False when no row was made or the user cancelled.
bool CollectBirthdayRows(TTavloImport& binding, TStringGrid& grid, int32_t firstRow,
                         const TReportProgress& progress);
// The list for the result window from collected rows below a free row 0:
// sorted, titled, each key shown once per run and turned to "DD.MM".
void FinishBirthdayList(TStringGrid& grid);
// The reminder file's rows (no title row) in their order.
void SortBirthdayRows(TStringGrid& grid);

// The written summary: every person's text in the order of the sorted
// surnames, each but the last followed by 80 "-" and CR LF. False when the
// user cancelled.
bool BuildWrittenSummary(TTavloImport& binding, const std::function<std::string(int32_t persID)>& personText,
                         const std::string& action, const TReportProgress& progress, std::string& summary);

// The line that separates two persons' texts in the summary.
std::string SummarySeparator();

// What the main window's report commands reach outside themselves. Empty
// entries take the program's windows: the result window, the person
// editor's questionnaire and previews, the progress window. Tests put
// stand-ins in.
struct TDatabaseReportLinks {
    std::function<void(const TStringGrid& grid, const std::string& caption, bool sortAllowed)> ShowResultGrid;
    std::function<void(int32_t persID, bool compact, std::string& text)> QuestionnaireText;
    std::function<void(bool on)> SetPreviewPictures;
    std::function<TReportProgress()> Progress;
};
TDatabaseReportLinks& DatabaseReportLinks();

} // namespace tavlo
