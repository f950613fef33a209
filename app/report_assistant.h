// What the report assistant's choice starts, as plain tables: the report of
// each code over the whole data space, and the steps with which the continue
// command runs a report that starts from a person sheet. The main window
// (main_form_reports.cpp) carries them out.
#pragma once

#include "app/main_form.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

// The code (47 to 56) of the person report that waits for the continue
// command; 0 until the first one. Kept after the run, never stored.
extern uint8_t PendingReportCode;

enum class TReportKind {
    None,
    Abstract,                // the database abstract, MenuItem as Sender
    CompleteList,            // the complete list
    BirthdayList,            // the birthday list
    BirthdayListAndReminder, // the birthday list, then the reminder file
    Reminder,                // the reminder file only
    ReminderOff,             // the reminder switched off
    Summary,                 // the written summary, MenuItem as Sender
    Chart,                   // a statistics chart of ChartKind over ChartMode
    Pivot,                   // the pivot window preset with Criteria
    Html,                    // the HTML export with the two switches
    FamilyBook,              // the family book window preset to Style
    PersonReport,            // waits for the continue command
};

struct TReportEntry {
    TReportKind Kind = TReportKind::None;
    const char* MenuItem = nullptr;
    int32_t ChartKind = 0;
    int32_t ChartMode = 0; // 0 surnames, 1 places
    TPivotCriteria Criteria;
    bool UseLocalSettings = false; // UseLocalSettingsForHTML during the export
    bool FilterData = false;       // HTMLExportFilterData during the export
    int32_t Style = 0;
};

// The entry of a code; None for 0 and anything outside 1 to 56.
const TReportEntry& ReportEntry(int32_t code);

// The pivot presets of the six place lists (birth, baptism, death, burial,
// marriage, divorce place), in that order; codes 34 to 39 use them too.
const TPivotCriteria& PlacePivotCriteria(int32_t index);

// The text of [Information] that asks for a person sheet after a person
// report (47 to 56) was chosen; empty for any other code.
std::string PersonReportMessage(int32_t code);

// One step of a person report run by the continue command, worked in the
// window reached so far (first the person sheet).
struct TContinueStep {
    enum TKind {
        Press,          // press the button or menu entry Name of the window
        Wait,           // wait until the active list window is exactly of
                        // class Name and has finished building; it becomes
                        // the window of the following steps
        QuietStemList,  // the tree window's stem-list marking explains nothing
    };
    TKind Kind = Press;
    const char* Name = nullptr;
};

// The steps of a person report and the option chosen in the assistant
// (-1 for none); empty for any other code.
std::vector<TContinueStep> ContinueSteps(int32_t code, int32_t option);

} // namespace tavlo
