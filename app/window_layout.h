// The layout file of a data space, "<space>_FORMS.INI" in the Sysdata folder:
// which child windows were open, where they stood and what they showed, the
// restore mode the user chose and the sheet chosen to open at every start.
//
// The nine kinds of saved windows form one table. Each row names its kind
// stem, the exact classes saved under it, its keys in the order written and
// whether it keeps an ID list; the window's own code supplies two entries:
// Report (the window's state, its GetFormPlacement) and Reopen (a window
// opened from the saved values). A row without entries is passed over on
// save and restore.
#pragma once

#include "core/shared_records.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

class TIniFile;

// The seven keys of [FORMCOMMON]; a key is set when its value is "TRUE" in
// any letter case. None set reads as SaveNameListAndStamm.
struct TRestoreMode {
    bool SaveOnlyStamm = false;
    bool SaveNameList = false;
    bool SaveNameListAndStamm = false;
    bool SaveAll = false;
    bool SaveOneOfAKind = false;
    bool SaveNone = false;
    bool SaveLast = false;
};
TRestoreMode ReadRestoreMode(const TIniFile& ini);
// The layout file of the current data space.
std::string WindowLayoutFileName();

// What a window reports and what a reopened window is built from. Bounds are
// the window's geometry(): Width and Height are its own size.
struct TWindowState {
    QRect Bounds;
    bool HasBounds = true;    // false: the window opens where new ones open
    TIntArray Ids;            // the ID list of the kinds that keep one
    int32_t PersId = 0;       // "PERS"
    QString PersName;         // "PERSNAME", the window-bar button's hint
    QString Name;             // "NAME" or "PLACE"
    int32_t Filter = 0;       // "KindOfNamesToView" or "KindOfPlacesToView"
    int32_t StartKekNum = 1;
    int32_t MaxGen = 256;
    int32_t MinGen = 1;
    QString TheFileName;
    int32_t GridOrientation = 1;
    int32_t MaxGenAsc = 3;
    int32_t MaxGenDes = 2;
    // Descendant tree: false once it shows a search result reduced to marked
    // ancestors, which its start persons cannot rebuild.
    bool Rebuildable = true;
};

// When a saved slot is reopened at all.
enum class TReopenCondition { Always, NameGiven, PersonOrIds };

struct TWindowLayoutKind {
    std::string Stem;
    std::vector<QString> ClassNames;
    std::vector<std::string> Keys; // "COM" keys in the order written
    bool HasIdList = false;
    TReopenCondition Condition = TReopenCondition::Always;
    // Kinds with the same mark count as one under "SaveOneOfAKind" and
    // "SaveLast" (the two index windows share theirs).
    int Mark = 0;
    // Index windows: the program-wide filter they open with, set from the
    // saved one before Reopen; the newest window of ClassNames then takes
    // the saved bounds.
    int32_t* OpenFilter = nullptr;
    // The entries of the window's own code.
    std::function<void(QWidget* window, TWindowState& state)> Report;
    std::function<QWidget*(const TWindowState& saved)> Reopen;
};

// The table, in the order the restore tries the kinds of a slot.
std::vector<TWindowLayoutKind>& WindowLayoutKinds();
TWindowLayoutKind* FindWindowLayoutKind(const std::string& stem);

// The highest slot the save erases, and the highest one the restore reads.
constexpr int MaxErasedLayoutSlot = 1024;
constexpr int MaxRestoredLayoutSlot = 256;

// Reads an ID list section from key "0" to the first missing key; trailing
// zeros are dropped.
TIntArray ReadLayoutIdList(const TIniFile& ini, const std::string& section);

// The save's work on the file: erases every numbered section, then (unless
// the mode keeps the old ones) writes the main window's bounds and one slot
// per window of the list, the slot being the window's index. The caller
// brackets it in one batched write.
void WriteWindowLayout(TIniFile& ini, const std::vector<QWidget*>& windows, const QRect& mainBounds);

// Opens the windows of the numbered sections; the caller handles the mode.
void ReopenLayoutWindows(const TIniFile& ini);
// The chosen sheet of [SingleNameFAM] and [SingleNameCOM]; null when none.
QWidget* ReopenChosenSheet(const TIniFile& ini);

} // namespace tavlo
