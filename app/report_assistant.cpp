/*
 * Maps the report assistant's numeric codes 1 to 56 to what each report needs: a kind and,
 * depending on the kind, a menu item, a chart kind and mode, pivot criteria, HTML flags or a book
 * style. The table is built on the first ReportEntry call, and codes outside the range get entry
 * 0, which BuildTable never fills. Codes 47 to 56 are person reports. PersonReportMessage gives
 * the text that asks the user to open a person's tree, and ContinueSteps gives the presses and
 * waits that carry the report on afterwards.
 */
#include "app/report_assistant.h"

#include "core/ui/child_windows.h"
#include "services/nls_support.h"

#include <array>

namespace tavlo {

// Starts at zero, which lies outside the 1 to LastReportCode range that ReportEntry treats as real
// codes.
uint8_t PendingReportCode = 0;

namespace {

// This is the highest code. The table holds LastReportCode + 1 entries so that a code indexes it
// directly, with index 0 left as the fallback entry.
constexpr int32_t LastReportCode = 56;

// Sent, Kind, Chart, Pivot, Html and Book each start from a default TReportEntry and set only the
// fields their kind uses; every other field keeps its default.
TReportEntry Sent(TReportKind kind, const char* menuItem)
{
    TReportEntry e;
    e.Kind = kind;
    e.MenuItem = menuItem;
    return e;
}

TReportEntry Kind(TReportKind kind)
{
    TReportEntry e;
    e.Kind = kind;
    return e;
}

TReportEntry Chart(int32_t kind, int32_t mode)
{
    TReportEntry e;
    e.Kind = TReportKind::Chart;
    e.ChartKind = kind;
    e.ChartMode = mode;
    return e;
}

TReportEntry Pivot(const TPivotCriteria& criteria)
{
    TReportEntry e;
    e.Kind = TReportKind::Pivot;
    e.Criteria = criteria;
    return e;
}

TReportEntry Html(bool useLocalSettings, bool filterData)
{
    TReportEntry e;
    e.Kind = TReportKind::Html;
    e.UseLocalSettings = useLocalSettings;
    e.FilterData = filterData;
    return e;
}

TReportEntry Book(int32_t style)
{
    TReportEntry e;
    e.Kind = TReportKind::FamilyBook;
    e.Style = style;
    return e;
}

using TTable = std::array<TReportEntry, LastReportCode + 1>;

// Fills codes 1 to 56 in contiguous runs, assigning each code exactly once. Changing the length of
// a run shifts every code after it, including the 47 to 56 cases that PersonReportMessage and
// ContinueSteps switch on.
TTable BuildTable()
{
    TTable t{};
    // 1 to 6: the abstract as its menu items, in the order of the codes.
    const char* const abstracts[] = {
        "mnuDatenbankinhaltalsAbrissPlaceName", "mnuDatenbankinhaltalsAbrissNamePlace",
        "mnuDatenbankinhaltalsAbrissOnlyPlace", "mnuDatenbankinhaltalsAbrissOnlyName",
        "mnuDatenbankinhaltalsAbrissPlace",     "mnuDatenbankinhaltalsAbrissName",
    };
    // abstracts[i] goes to code 1 + i, so code 3 gets mnuDatenbankinhaltalsAbrissOnlyPlace.
    for (int32_t i = 0; i < 6; ++i)
        t[1 + i] = Sent(TReportKind::Abstract, abstracts[i]);
    t[7] = Kind(TReportKind::CompleteList);
    t[8] = Kind(TReportKind::BirthdayList);
    t[9] = Kind(TReportKind::BirthdayListAndReminder);
    t[10] = Kind(TReportKind::Reminder);
    t[11] = Kind(TReportKind::ReminderOff);
    t[12] = Sent(TReportKind::Summary, "mnuZusammenfassungDetail");
    t[13] = Sent(TReportKind::Summary, "mnuZusammenfassungKurz");
    // 14 to 19 surnames, 20 to 25 places: line, point, pie, area, bar, bubble.
    const int32_t kinds[] = {0, 2, 4, 1, 3, 5};
    // i = 2 gives codes 16 and 22, both with chart kind 4 (pie in the list above); code 16 uses
    // mode 0 and code 22 uses mode 1.
    for (int32_t i = 0; i < 6; ++i) {
        t[14 + i] = Chart(kinds[i], 0);
        t[20 + i] = Chart(kinds[i], 1);
    }
    // Codes 26 to 33 take these eight criteria in order, so code 26 gets the first row and code 33
    // the last.
    const TPivotCriteria free[] = {
        {8, 0, 0, 13, 0, 0}, {8, 0, 0, 23, 0, 0}, {0, 0, 0, 4, 0, 0},  {0, 2, 0, 4, 0, 0},
        {0, 0, 0, 4, 3, 0},  {2, 0, 0, 23, 0, 0}, {0, 15, 0, 1, 0, 0}, {3, 0, 0, 0, 2, 0},
    };
    for (int32_t i = 0; i < 8; ++i)
        t[26 + i] = Pivot(free[i]);
    // Codes 34 to 39 share their criteria with PlacePivotCriteria, with index i going to code 34 +
    // i.
    for (int32_t i = 0; i < 6; ++i)
        t[34 + i] = Pivot(PlacePivotCriteria(i));
    t[40] = Html(false, false);
    t[41] = Html(true, false);
    t[42] = Html(false, true);
    t[43] = Html(true, true);
    // The stored style is the code itself, 44 to 46, not an index counted from zero.
    for (int32_t style = 44; style <= 46; ++style)
        t[style] = Book(style);
    // Every person report gets the same kind; only PersonReportMessage and ContinueSteps, which
    // switch on the code, tell them apart.
    for (int32_t code = 47; code <= LastReportCode; ++code)
        t[code] = Kind(TReportKind::PersonReport);
    return t;
}

// Every message below uses the section Information, and its German text is passed to
// NLSObject.GetText as the default for the key.
std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

} // namespace

// Range-checked lookup: code 0, negative codes and codes above 56 all return the unfilled entry 0
// rather than failing. The reference stays valid for the whole run, because the table is a
// function-local static.
const TReportEntry& ReportEntry(int32_t code)
{
    static const TTable table = BuildTable();
    return code >= 1 && code <= LastReportCode ? table[static_cast<std::size_t>(code)] : table[0];
}

// Indices outside 0 to 5 fall back to the first row, so index 6 or -1 gives the same criteria as
// index 0.
const TPivotCriteria& PlacePivotCriteria(int32_t index)
{
    // Rows: the place, then surname and given names; columns: the sex.
    static const TPivotCriteria places[] = {
        {4, 1, 2, 13, 0, 0},  {10, 1, 2, 13, 0, 0}, {6, 1, 2, 13, 0, 0},
        {12, 1, 2, 13, 0, 0}, {22, 1, 2, 13, 0, 0}, {25, 1, 2, 13, 0, 0},
    };
    return places[index >= 0 && index < 6 ? index : 0];
}

// Only codes 47 to 56 have a message; any other code returns an empty string. Codes 50 and 51
// share one key and text, and code 56 has its own key but the same default text as code 52.
std::string PersonReportMessage(int32_t code)
{
    switch (code) {
    case 47:
        return Text("Information", "IStartKekuleReportMessage",
                    "Bitte wählen Sie nun die Stammtafel der Person, von der aus die Liste erstellt werden soll. "
                    "Wenn Sie noch keine - oder eine falsche - geöffnet haben, dann öffnen Sie die Namens- oder "
                    "Ortsliste, danach den Namen oder den Ort und dann aus der Liste die Person. \r\nNach der "
                    "Auswahl der Stammtafel klicken Sie bitte im Menü auf \"Listen- und Reportassistent "
                    "fortführen\"\r\n\r\nDie Vorgaben, die Sie im Reportassistenten bestimmt haben, sind nur "
                    "temporär. Um diese dauerhaft beizubehalten, wählen Sie bitte unter dem Menüpunkt \"Extras\" "
                    "den Punkt \"Optionen / Details der Darstellung\" und bestätigen Ihre Auswahl.");
    case 48:
        return Text("Information", "IStartKekuleFamBookReportMessage",
                    "Bitte wählen Sie nun die Stammtafel der Person, von der aus das Familienbuch erstellt werden "
                    "soll. Wenn Sie noch keine - oder eine falsche - geöffnet haben, dann öffnen Sie die Namens- "
                    "oder Ortsliste, danach den Namen oder den Ort und dann aus der Liste die Person. \r\nNach der "
                    "Auswahl der Stammtafel klicken Sie bitte im Menü auf \"Listen- und Reportassistent "
                    "fortführen\"");
    case 49:
        return Text("Information", "IStartAncestorTreeReportMessage",
                    "Bitte wählen Sie nun die Stammtafel der Person, von der aus der Vorfahrenbaum erstellt werden "
                    "soll. Wenn Sie noch keine - oder eine falsche - geöffnet haben, dann öffnen Sie die Namens- "
                    "oder Ortsliste, danach den Namen oder den Ort und dann aus der Liste die Person. \r\nNach der "
                    "Auswahl der Stammtafel klicken Sie bitte im Menü auf \"Listen- und Reportassistent "
                    "fortführen\"");
    case 50:
    case 51:
        return Text("Information", "IStartDescendentTreeReportMessage",
                    "Bitte wählen Sie nun die Stammtafel der Person, von der aus der Nachkommenbaum erstellt werden "
                    "soll. Wenn Sie noch keine - oder eine falsche - geöffnet haben, dann öffnen Sie die Namens- "
                    "oder Ortsliste, danach den Namen oder den Ort und dann aus der Liste die Person. \r\nNach der "
                    "Auswahl der Stammtafel klicken Sie bitte im Menü auf \"Listen- und Reportassistent "
                    "fortführen\"");
    case 52:
        return Text("Information", "IStartFamilyTreeReportMessage",
                    "Bitte wählen Sie nun die Stammtafel der Person, von der aus die Familienansicht erstellt "
                    "werden soll. Wenn Sie noch keine - oder eine falsche - geöffnet haben, dann öffnen Sie die "
                    "Namens- oder Ortsliste, danach den Namen oder den Ort und dann aus der Liste die Person. "
                    "\r\nNach der Auswahl der Stammtafel klicken Sie bitte im Menü auf \"Listen- und "
                    "Reportassistent fortführen\"");
    case 53:
        return Text("Information", "IStartFastViewMessage",
                    "Bitte wählen Sie nun die Stammtafel der Person, von der aus die Schnellansicht erstellt "
                    "werden soll. Wenn Sie noch keine - oder eine falsche - geöffnet haben, dann öffnen Sie die "
                    "Namens- oder Ortsliste, danach den Namen oder den Ort und dann aus der Liste die Person. "
                    "\r\nNach der Auswahl der Stammtafel klicken Sie bitte im Menü auf \"Listen- und "
                    "Reportassistent fortführen\"");
    case 54:
        return Text("Information", "IStartNiceViewMessage",
                    "Bitte wählen Sie nun die Stammtafel der Person, von der aus die Schmuckansichten erstellt "
                    "werden soll. Wenn Sie noch keine - oder eine falsche - geöffnet haben, dann öffnen Sie die "
                    "Namens- oder Ortsliste, danach den Namen oder den Ort und dann aus der Liste die Person. "
                    "\r\nNach der Auswahl der Stammtafel klicken Sie bitte im Menü auf \"Listen- und "
                    "Reportassistent fortführen\"");
    case 55:
        return Text("Information", "IStartSandClockMessage",
                    "Bitte wählen Sie nun die Stammtafel der Person, von der aus die Sanduhransicht erstellt "
                    "werden soll. Wenn Sie noch keine - oder eine falsche - geöffnet haben, dann öffnen Sie die "
                    "Namens- oder Ortsliste, danach den Namen oder den Ort und dann aus der Liste die Person. "
                    "\r\nNach der Auswahl der Stammtafel klicken Sie bitte im Menü auf \"Listen- und "
                    "Reportassistent fortführen\"");
    case 56:
        // The relatives view has always shared the family view's words.
        return Text("Information", "IStartRelationViewMessage",
                    "Bitte wählen Sie nun die Stammtafel der Person, von der aus die Familienansicht erstellt "
                    "werden soll. Wenn Sie noch keine - oder eine falsche - geöffnet haben, dann öffnen Sie die "
                    "Namens- oder Ortsliste, danach den Namen oder den Ort und dann aus der Liste die Person. "
                    "\r\nNach der Auswahl der Stammtafel klicken Sie bitte im Menü auf \"Listen- und "
                    "Reportassistent fortführen\"");
    default:
        return std::string();
    }
}

// Returns the ordered steps that carry a person report on once a tree is open. Press steps carry a
// control name and Wait steps carry a window class. option chooses a follow-up only for codes 49,
// 50, 51 and 52, and an option outside the handled range leaves just the base steps. Unknown codes
// give an empty list.
std::vector<TContinueStep> ContinueSteps(int32_t code, int32_t option)
{
    using S = TContinueStep;
    const auto press = [](const char* name) { return S{S::Press, name}; };
    const auto wait = [](const char* windowClass) { return S{S::Wait, windowClass}; };
    std::vector<S> steps;
    switch (code) {
    case 47:
        steps = {press("btnAhnenListe")};
        break;
    case 48:
        steps = {press("btnAhnenListe"), wait(ChildWindowClass::AhnenListeForm), press("btnPrintFamBook")};
        break;
    case 49:
        steps = {press("btnAhnenListe"), wait(ChildWindowClass::AhnenListeForm), press("btnTreeView"),
                 wait(ChildWindowClass::VorfahrenbaumForm)};
        // Option 1 adds the nice view and option 2 the label print; any other value, including 0,
        // ends with the wait for the tree window.
        if (option == 1)
            steps.push_back(press("btnNiceView"));
        else if (option == 2)
            steps.push_back(press("btnPrintLabel"));
        break;
    case 50:
    case 51: {
        // Both codes start with the descendant tree, its wait and then a QuietStemList step that
        // carries no name.
        steps = {press("btnTreeView"), wait(ChildWindowClass::NachkommenBaumForm), S{S::QuietStemList, nullptr}};
        // 50: the plain tree and its six additions; 51: the tree as an
        // ancestor list, reduced to the lines of descendants the user picks.
        static const char* const plain[] = {nullptr, "btnBuildDescendantList", "btnNiceView", "btnPrintLabel",
                                            "btnDoStammListeMale", "btnDoStammListeFeMale"};
        static const char* const picked[] = {"btnNiceViewListInvisible", "btnNiceViewList",
                                             "btnNiceViewListInvisibleLabel"};
        // Worked case: code 50 with option 4 gives press btnTreeView, wait, QuietStemList, press
        // btnDoStammListeMale, then press mnuDeleteAllUnSelected. Option 0 adds nothing, because
        // the range starts at 1 and plain[0] is null.
        if (code == 50 && option >= 1 && option <= 5) {
            steps.push_back(press(plain[option]));
            // The stem lists keep only the marked line.
            if (option >= 4)
                steps.push_back(press("mnuDeleteAllUnSelected"));
        } else if (code == 51 && option >= 0 && option <= 2) {
            // picked has three entries, matching the checked range 0 to 2; unlike code 50, option
            // 0 here does add a press.
            steps.push_back(press(picked[option]));
        }
        break;
    }
    case 52:
        steps = {press("btnFamilyView"), wait(ChildWindowClass::SippenBaumForm)};
        if (option == 1)
            steps.push_back(press("btnNiceView"));
        else if (option == 2)
            steps.push_back(press("btnPrintLabel"));
        break;
    case 53:
        steps = {press("btnFastView")};
        break;
    case 54:
        steps = {press("btnNiceView")};
        break;
    case 55:
        steps = {press("btnNiceViewEX")};
        break;
    case 56:
        steps = {press("btnRelationView")};
        break;
    default:
        break;
    }
    return steps;
}

} // namespace tavlo
