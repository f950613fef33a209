/*
 * Saves the open child windows into an INI file and reopens them from it. A table of window kinds,
 * built once, maps window class names to a section stem, the keys written for that kind, whether
 * it also keeps an id list, a reopen condition and a mark; other code fills in each kind's Report
 * and Reopen callbacks in place. WriteWindowLayout first erases the old numbered sections, then,
 * if the restore mode allows, asks each window's kind to Report its state and writes it into
 * "<slot><stem>COM" and "<slot><stem>FAM". ReopenLayoutWindows walks the slots in order, reads
 * back each live slot, checks its condition and calls Reopen. ReopenChosenSheet reopens the sheet
 * kept in the fixed "SingleName" sections.
 */
#include "app/window_layout.h"

#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/text_utils.h"
#include "core/ui/application_windows.h"
#include "core/ui/child_windows.h"
#include "core/ui/window_placement.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"
#include "views/person/person_sheet_layout.h"

#include <algorithm>
#include <set>

namespace tavlo {

namespace {

const char* const FormCommon = "FORMCOMMON";

// The compare ignores case, so "true" and "True" count too; a missing key reads as empty and
// counts as not set.
bool IsSet(const TIniFile& ini, const char* key)
{
    std::string value = ini.ReadString(FormCommon, key, "");
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::toupper(c); });
    return value == "TRUE";
}

// openFilter, when given, points at a program-wide value that ReopenLayoutWindows sets from the
// saved filter just before that kind's Reopen.
TWindowLayoutKind Kind(const char* stem, std::vector<QString> classes, std::vector<std::string> keys, bool ids,
                       TReopenCondition condition, int mark, int32_t* openFilter = nullptr)
{
    TWindowLayoutKind k;
    k.Stem = stem;
    k.ClassNames = std::move(classes);
    k.Keys = std::move(keys);
    k.HasIdList = ids;
    k.Condition = condition;
    k.Mark = mark;
    k.OpenFilter = openFilter;
    return k;
}

QString Cls(const char* name)
{
    return QString::fromLatin1(name);
}

// Each row's keys end with the four bounds keys. The tree rows share one list, and the clan row
// adds MaxGenAsc and MaxGenDes before GridOrientation, so treeKeys(true) gives 7 + 2 + 1 + 4 = 14
// keys. NamesList and PlacesList share mark 1, so without SaveAll only the first of the two is
// written. The sheet's row takes its keys exactly as the sheet declares them, with no bounds added
// here.
std::vector<TWindowLayoutKind> MakeKinds()
{
    using C = TReopenCondition;
    // The sheet declares its own row.
    const TSheetLayoutKind& sheet = PersonSheetLayoutKinds().front();
    const std::vector<std::string> bounds = {"Top", "Left", "Height", "Width"};
    auto withBounds = [&](std::vector<std::string> keys) {
        keys.insert(keys.end(), bounds.begin(), bounds.end());
        return keys;
    };
    const std::vector<std::string> tree = {"PERS", "PERSNAME", "MDI", "IsStammBaum", "IsAhnenListe", "IsSippe",
                                           "TheFileName"};
    auto treeKeys = [&](bool clan) {
        std::vector<std::string> keys = tree;
        if (clan)
            keys.insert(keys.end(), {"MaxGenAsc", "MaxGenDes"});
        keys.push_back("GridOrientation");
        return withBounds(keys);
    };
    return {
        Kind("NamesList", {Cls("TfrmNamesListForm"), Cls("TfrmNamesListFormEX")},
             withBounds({"MDI", "KindOfNamesToView"}), false, C::Always, 1, &CurrentKindOfNamesToView),
        Kind("PlacesList", {Cls("TfrmPlacesListForm"), Cls("TfrmPlacesListFormEX")},
             withBounds({"MDI", "KindOfPlacesToView"}), false, C::Always, 1, &CurrentKindOfPlacesToView),
        Kind("SingleNamesList", {Cls(ChildWindowClass::SingleNamesListForm)},
             withBounds({"KindOfNamesToView", "NAME", "MDI"}), false, C::NameGiven, 2),
        Kind("SinglePlacesList", {Cls(ChildWindowClass::SinglePlacesListForm)},
             withBounds({"KindOfPlacesToView", "PLACE", "MDI"}), false, C::NameGiven, 3),
        Kind(sheet.Kind, {Cls(sheet.ClassName)}, {sheet.Keys.begin(), sheet.Keys.end()}, true, C::PersonOrIds, 4),
        Kind("AhnenListe", {Cls(ChildWindowClass::AhnenListeForm)},
             withBounds({"PERS", "PERSNAME", "MDI", "StartKekNum", "MaxGen", "MinGen"}), true, C::PersonOrIds, 5),
        Kind("NachkommenBaum", {Cls(ChildWindowClass::NachkommenBaumForm)}, treeKeys(false), true, C::PersonOrIds, 6),
        Kind("SippenBaum", {Cls(ChildWindowClass::SippenBaumForm)}, treeKeys(true), true, C::PersonOrIds, 7),
        Kind("VorfahrenBaum", {Cls(ChildWindowClass::VorfahrenbaumForm)}, treeKeys(false), true, C::PersonOrIds, 8),
    };
}

std::string Num(int32_t value)
{
    return std::to_string(value);
}

std::string Str(const QString& text)
{
    return text.toStdString();
}

// The value of one "COM" key for a window in a slot.
std::string KeyValue(const TWindowLayoutKind& kind, const std::string& key, const TWindowState& s, int slot)
{
    // The slot number is stored as "MDI"; on reading, a slot counts only when this value equals
    // its own number, so writing it is what makes a slot live.
    if (key == "MDI")
        return Num(slot);
    if (key == "Top")
        return Num(s.Bounds.top());
    if (key == "Left")
        return Num(s.Bounds.left());
    if (key == "Height")
        return Num(s.Bounds.height());
    if (key == "Width")
        return Num(s.Bounds.width());
    if (key == "KindOfNamesToView" || key == "KindOfPlacesToView")
        return Num(s.Filter);
    if (key == "NAME" || key == "PLACE")
        return Str(s.Name);
    if (key == "PERS")
        return Num(s.PersId);
    if (key == "PERSNAME")
        return Str(s.PersName);
    if (key == "StartKekNum")
        return Num(s.StartKekNum);
    if (key == "MaxGen")
        return Num(s.MaxGen);
    if (key == "MinGen")
        return Num(s.MinGen);
    // The three tree flags come from the stem rather than from the reported state, so exactly one
    // of them is "1" in each tree slot.
    if (key == "IsStammBaum")
        return kind.Stem == "NachkommenBaum" ? "1" : "0";
    if (key == "IsAhnenListe")
        return kind.Stem == "VorfahrenBaum" ? "1" : "0";
    if (key == "IsSippe")
        return kind.Stem == "SippenBaum" ? "1" : "0";
    if (key == "TheFileName")
        return Str(s.TheFileName);
    if (key == "GridOrientation")
        return Num(s.GridOrientation);
    if (key == "MaxGenAsc")
        return Num(s.MaxGenAsc);
    if (key == "MaxGenDes")
        return Num(s.MaxGenDes);
    // A key with no case here is written with an empty value.
    return {};
}

bool IsBoundsKey(const std::string& key)
{
    return key == "Top" || key == "Left" || key == "Height" || key == "Width";
}

// Ids go under keys "0", "1" and onward in list order; ReadLayoutIdList reads them back up to the
// first missing index.
void WriteIdList(TIniFile& ini, const std::string& section, const TIntArray& ids)
{
    for (std::size_t i = 0; i < ids.size(); ++i)
        ini.WriteString(section, std::to_string(i), Num(ids[i]));
}

// Writes one window into its slot, following the rules of its kind.
void WriteSlot(TIniFile& ini, const TWindowLayoutKind& kind, const TWindowState& s, int slot, int32_t chosenFam,
               int32_t chosenPers)
{
    // A tree window that cannot be rebuilt is left out entirely, so its slot stays erased.
    if ((kind.Stem == "NachkommenBaum" || kind.Stem == "SippenBaum" || kind.Stem == "VorfahrenBaum") &&
        !s.Rebuildable)
        return;
    // A single-names list whose name is the search window's caption is not written.
    if (kind.Stem == "SingleNamesList" && Str(s.Name) == SearchWindowCaption)
        return;
    // A sheet showing the chosen sheet keeps only its bounds and no "MDI":
    // the chosen sheet opens anyway, and twice would be once too often.
    bool boundsOnly = false;
    // With an id list, the sheet is matched to the chosen one by its first family id; otherwise by
    // person id. For example, no ids and PersId 17 with chosenPers 17 gives bounds only. With no
    // "MDI" key, the slot then reads as -1 and is never reopened.
    if (kind.Stem == "SingleName")
        boundsOnly = s.Ids.empty() ? s.PersId == chosenPers : s.Ids.front() == chosenFam;
    // For example, slot 3 of stem "AhnenListe" writes to section "3AhnenListeCOM".
    const std::string com = std::to_string(slot) + kind.Stem + "COM";
    for (const std::string& key : kind.Keys)
        if (!boundsOnly || IsBoundsKey(key))
            ini.WriteString(com, key, KeyValue(kind, key, s, slot));
    if (kind.HasIdList && !boundsOnly)
        WriteIdList(ini, std::to_string(slot) + kind.Stem + "FAM", s.Ids);
}

// Every field is read whatever the kind, each with its own default when the key is absent, so
// fields a kind never writes come back as those defaults.
TWindowState ReadSlot(const TIniFile& ini, const TWindowLayoutKind& kind, int slot, int defaultPlace)
{
    const std::string com = std::to_string(slot) + kind.Stem + "COM";
    TWindowState s;
    if (kind.HasIdList)
        s.Ids = ReadLayoutIdList(ini, std::to_string(slot) + kind.Stem + "FAM");
    // The file may be damaged or come from a larger screen: the window
    // gets bounds inside the free area before it is made, framed as the
    // program's windows are.
    QWidget* owner = OwnerWindow();
    // defaultPlace serves for both left and top, so a slot with no saved position starts on the
    // diagonal.
    s.Bounds = BoundsInsideArea(ini.ReadInteger(com, "Left", defaultPlace), ini.ReadInteger(com, "Top", defaultPlace),
                                ini.ReadInteger(com, "Width", 680), ini.ReadInteger(com, "Height", 400),
                                owner ? FrameMargins(owner) : QMargins(), QSize(), FreeWindowArea(owner));
    // The filter is read only for kinds whose keys include one of these two names; any other kind
    // keeps TWindowState's own value.
    for (const char* key : {"KindOfNamesToView", "KindOfPlacesToView"})
        if (std::find(kind.Keys.begin(), kind.Keys.end(), key) != kind.Keys.end())
            s.Filter = ini.ReadInteger(com, key, 0);
    // Single-places lists keep their name under "PLACE", and all other kinds under "NAME".
    s.Name = QString::fromStdString(ini.ReadString(com, kind.Stem == "SinglePlacesList" ? "PLACE" : "NAME", ""));
    s.PersId = ini.ReadInteger(com, "PERS", 0);
    s.PersName = QString::fromStdString(ini.ReadString(com, "PERSNAME", ""));
    s.StartKekNum = ini.ReadInteger(com, "StartKekNum", 1);
    s.MaxGen = ini.ReadInteger(com, "MaxGen", 256);
    s.MinGen = ini.ReadInteger(com, "MinGen", 1);
    s.TheFileName = QString::fromStdString(ini.ReadString(com, "TheFileName", ""));
    s.GridOrientation = ini.ReadInteger(com, "GridOrientation", 1);
    s.MaxGenAsc = ini.ReadInteger(com, "MaxGenAsc", 3);
    s.MaxGenDes = ini.ReadInteger(com, "MaxGenDes", 2);
    return s;
}

// NameGiven needs a non-empty name, PersonOrIds needs ids or a non-zero person, and Always lets
// every slot through.
bool MayReopen(const TWindowLayoutKind& kind, const TWindowState& s)
{
    switch (kind.Condition) {
    case TReopenCondition::NameGiven:
        return !s.Name.isEmpty();
    case TReopenCondition::PersonOrIds:
        return !s.Ids.empty() || s.PersId != 0;
    case TReopenCondition::Always:
        break;
    }
    return true;
}

QWidget* NewestWindowOf(const std::vector<QString>& classNames)
{
    const std::vector<QWidget*> windows = ApplicationWindows().Windows();
    // The list is searched from its end, so the match found is the last one in the application's
    // window order.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (std::find(classNames.begin(), classNames.end(), ChildWindowClassName(*it)) != classNames.end())
            return *it;
    return nullptr;
}

// The saved bounds, and then the window's own minimum and frame inside the
// free area.
void PlaceReopenedWindow(QWidget* window, const QRect& bounds)
{
    // The saved bounds go first; the fit then moves or grows the window into the free area, taking
    // its minimum size and frame into account.
    window->setGeometry(bounds);
    FitWindowIntoArea(window, FreeWindowArea(window));
}

} // namespace

// Several flags may be set at once; when none is, the mode falls back to SaveNameListAndStamm.
TRestoreMode ReadRestoreMode(const TIniFile& ini)
{
    TRestoreMode m;
    m.SaveOnlyStamm = IsSet(ini, "SaveOnlyStamm");
    m.SaveNameList = IsSet(ini, "SaveNameList");
    m.SaveNameListAndStamm = IsSet(ini, "SaveNameListAndStamm");
    m.SaveAll = IsSet(ini, "SaveAll");
    m.SaveOneOfAKind = IsSet(ini, "SaveOneOfAKind");
    m.SaveNone = IsSet(ini, "SaveNone");
    m.SaveLast = IsSet(ini, "SaveLast");
    if (!m.SaveOnlyStamm && !m.SaveNameList && !m.SaveNameListAndStamm && !m.SaveAll && !m.SaveOneOfAKind &&
        !m.SaveNone && !m.SaveLast)
        m.SaveNameListAndStamm = true;
    return m;
}

std::string WindowLayoutFileName()
{
    // Without the import object the data space is empty, and the name becomes "_FORMS.INI" in the
    // sysdata directory.
    const std::string space = TavloImport ? TavloImport->GetDataSpace() : std::string();
    return CoreSettings().SysdataDir + space + "_FORMS.INI";
}

std::vector<TWindowLayoutKind>& WindowLayoutKinds()
{
    // The table is built on the first call and returned by reference, so callers can set Report
    // and Reopen in place.
    static std::vector<TWindowLayoutKind> kinds = MakeKinds();
    return kinds;
}

TWindowLayoutKind* FindWindowLayoutKind(const std::string& stem)
{
    // The first kind with that stem wins; an unknown stem gives nullptr.
    for (TWindowLayoutKind& k : WindowLayoutKinds())
        if (k.Stem == stem)
            return &k;
    return nullptr;
}

TIntArray ReadLayoutIdList(const TIniFile& ini, const std::string& section)
{
    TIntArray ids;
    for (int i = 0; ini.ValueExists(section, std::to_string(i)); ++i)
        ids.push_back(ini.ReadInteger(section, std::to_string(i), 0));
    // Only zeros at the end are dropped, so the values 5, 0, 7, 0, 0 read as {5, 0, 7}.
    while (!ids.empty() && ids.back() == 0)
        ids.pop_back();
    return ids;
}

void WriteWindowLayout(TIniFile& ini, const std::vector<QWidget*>& windows, const QRect& mainBounds)
{
    const TRestoreMode mode = ReadRestoreMode(ini);
    const std::vector<TWindowLayoutKind>& kinds = WindowLayoutKinds();
    // Every slot up to MaxErasedLayoutSlot is erased for every kind before writing, so sections
    // left by an earlier, larger layout do not survive.
    for (int n = 0; n <= MaxErasedLayoutSlot; ++n)
        for (const TWindowLayoutKind& k : kinds) {
            const std::string slot = std::to_string(n) + k.Stem;
            if (k.HasIdList)
                ini.EraseSection(slot + "FAM");
            ini.EraseSection(slot + "COM");
        }
    // Under these modes the old slots are erased and nothing else is written, not even the main
    // window's bounds.
    if (mode.SaveNone || mode.SaveNameList || mode.SaveNameListAndStamm || mode.SaveOnlyStamm)
        return;

    ini.WriteString("MainWindow", "Top", Num(mainBounds.top()));
    ini.WriteString("MainWindow", "Left", Num(mainBounds.left()));
    ini.WriteString("MainWindow", "Width", Num(mainBounds.width()));
    ini.WriteString("MainWindow", "Height", Num(mainBounds.height()));

    // The chosen sheet is read from the fixed sections, which carry no slot number and so survive
    // the erase loop.
    const int32_t chosenFam = ini.ReadInteger("SingleNameFAM", "0", 0);
    const int32_t chosenPers = ini.ReadInteger("SingleNameCOM", "PERS", 0);
    std::set<int> marks;
    // The slot is the window's index in the list, so skipped windows leave gaps in the slot
    // numbers.
    for (std::size_t n = 0; n < windows.size(); ++n) {
        // With SaveLast alone, writing stops after the first window of a known kind. That window
        // counts even when WriteSlot then writes nothing for it.
        if (mode.SaveLast && !mode.SaveAll && !marks.empty())
            break;
        const QString cls = ChildWindowClassName(windows[n]);
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const TWindowLayoutKind& k) {
            return std::find(k.ClassNames.begin(), k.ClassNames.end(), cls) != k.ClassNames.end();
        });
        // Windows of no known kind, or of a kind without Report, are skipped.
        if (kind == kinds.end() || !kind->Report)
            continue;
        // Unless SaveAll is set, only the first window of each mark is written.
        if (marks.count(kind->Mark) && !mode.SaveAll)
            continue;
        marks.insert(kind->Mark);
        TWindowState state;
        kind->Report(windows[n], state);
        WriteSlot(ini, *kind, state, static_cast<int>(n), chosenFam, chosenPers);
    }
}

void ReopenLayoutWindows(const TIniFile& ini)
{
    int first = 0;
    for (int n = 0; n <= MaxRestoredLayoutSlot; ++n)
        for (TWindowLayoutKind& kind : WindowLayoutKinds()) {
            // A missing "MDI" key reads as -1, which matches no slot; kinds without Reopen are
            // passed over.
            if (ini.ReadInteger(std::to_string(n) + kind.Stem + "COM", "MDI", -1) != n || !kind.Reopen)
                continue;
            // The windows of a layout cascade from the first surname index.
            if (kind.Stem == "NamesList" && first == 0)
                first = n;
            const TWindowState saved = ReadSlot(ini, kind, n, 100 + 8 * (n - first));
            if (!MayReopen(kind, saved))
                continue;
            // For filtered kinds, the filter must be set before Reopen runs, and the window placed
            // is the newest of the kind's classes rather than Reopen's result.
            if (kind.OpenFilter) {
                *kind.OpenFilter = saved.Filter;
                kind.Reopen(saved);
                // An index that did not open (no names) leaves its place to
                // the one that is open already, if any.
                if (QWidget* window = NewestWindowOf(kind.ClassNames))
                    PlaceReopenedWindow(window, saved.Bounds);
            } else if (QWidget* window = kind.Reopen(saved)) {
                PlaceReopenedWindow(window, saved.Bounds);
            }
        }
}

// The state is marked as having no bounds, so only the ids, person and name reach Reopen; with
// neither ids nor a person, nothing is opened and nullptr is returned.
QWidget* ReopenChosenSheet(const TIniFile& ini)
{
    TWindowLayoutKind* sheet = FindWindowLayoutKind("SingleName");
    if (!sheet || !sheet->Reopen)
        return nullptr;
    TWindowState chosen;
    chosen.HasBounds = false;
    chosen.Ids = ReadLayoutIdList(ini, "SingleNameFAM");
    chosen.PersId = ini.ReadInteger("SingleNameCOM", "PERS", 0);
    chosen.PersName = QString::fromStdString(ini.ReadString("SingleNameCOM", "PERSNAME", ""));
    if (chosen.Ids.empty() && chosen.PersId == 0)
        return nullptr;
    return sheet->Reopen(chosen);
}

} // namespace tavlo
