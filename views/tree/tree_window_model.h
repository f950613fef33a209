// The family-tree window without its widgets: the builder's inputs and flags,
// one tab per start family with its tree list, grid and orientation, the
// builders of descendant and ancestor trees with their node texts, and the
// grid layout, turns and zoom of a tab. The window (stamm_baum_form.h) only
// shows what this model holds; tests and benchmarks drive it headless.
#pragma once

#include "core/shared_records.h"
#include "core/string_grid.h"
#include "core/tree_nodes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tavlo {

class TfrmStammbaumProgressForm;

// ---- view kinds ---------------------------------------------------------------

enum class TTreeViewKind { None, Descendants, Ancestors, Clan };

struct TTreeViewKindInfo {
    TTreeViewKind Kind;
    const char* Extension;      // tree-list file extension
    const char* WindowClass;    // the window class its openers create
    const char* OrientationKey; // [Common] key of the stored orientation
    int32_t* Orientation;       // the program-wide stored orientation
};
// Descendants, clan, ancestors: the order in which a turn looks for the
// window's kind.
const std::array<TTreeViewKindInfo, 3>& TreeViewKinds();
// nullptr for TTreeViewKind::None.
const TTreeViewKindInfo* FindTreeViewKind(TTreeViewKind kind);
// The kind whose extension the file name ends in, compared with case.
TTreeViewKind TreeViewKindOfFile(const std::string& fileName);

// ---- injected services ----------------------------------------------------------

// The progress window as the builders and the layout use it.
class TTreeProgress {
public:
    virtual ~TTreeProgress() = default;
    virtual void Start(const std::string& action, int32_t maximum, bool withCancel) = 0;
    virtual void SetAction(const std::string& action) = 0;
    virtual void SetMax(int32_t maximum) = 0;
    virtual void SetPosition(int32_t position) = 0;
    virtual bool MayGoOn() const = 0;
    virtual void Close() = 0;
    // The window itself for the layout service that takes it; none for a
    // stand-in.
    virtual TfrmStammbaumProgressForm* Form() const { return nullptr; }
};

// The program's progress window (frmStammbaumProgressForm); without one
// nothing is shown and the work always goes on.
class TProgressWindowTreeProgress : public TTreeProgress {
public:
    void Start(const std::string& action, int32_t maximum, bool withCancel) override;
    void SetAction(const std::string& action) override;
    void SetMax(int32_t maximum) override;
    void SetPosition(int32_t position) override;
    bool MayGoOn() const override;
    void Close() override;
    TfrmStammbaumProgressForm* Form() const override;
};

// ---- tabs --------------------------------------------------------------------------

struct TTreeTab {
    TTreeTab();
    std::string Caption;
    TTreeNodes Tree;
    // Replaced by every layout: look it up anew, never keep it across a command.
    std::unique_ptr<TStringGrid> Grid;
    int32_t TreeNodeCounter = 0;
    // Quarter turns clockwise applied to the grid since its layout.
    int32_t Orientation = 0;
};

// Grid defaults of a new tab and their [StammBaumForm] keys.
constexpr int32_t TreeGridColWidth = 128;
constexpr int32_t TreeGridRowHeight = 28;
constexpr int32_t TreeGridFontSize = 7;

// The builders stop below this level and above this many counted nodes.
constexpr int32_t TreeBuildMaxLevel = 62;
constexpr int32_t TreeBuildMaxNodes = 16384;

enum class TTreeBuildFailure { None, OutOfMemory, Unknown };

// The clan view's lists for one tab: the top ancestors' families as
// "family;generation" lines in text order (a line is kept once), the
// (person, budget) pairs the climb has been through, and the families and
// persons already placed.
struct TClanLists {
    std::set<std::string> TopList;
    std::set<std::pair<int32_t, int32_t>> Climbed;
    std::unordered_set<int32_t> VisitedFamilies;
    std::unordered_set<int32_t> VisitedPersons;
};

// The ID fields of the filler node made when the counter has reached
// counter (already raised for it).
constexpr int32_t ClanFillerId(int32_t counter) { return 2147483647 - counter; }

// The grid font's size in points (stored as a negative pixel height in
// TGridFont, as the views read it).
int32_t GridFontSize(const TStringGrid& grid);
void SetGridFontSize(TStringGrid& grid, int32_t size);

class TTreeWindowModel {
public:
    TTreeWindowModel();
    ~TTreeWindowModel();
    TTreeWindowModel(const TTreeWindowModel&) = delete;
    TTreeWindowModel& operator=(const TTreeWindowModel&) = delete;

    // ---- inputs the builder keeps ----------------------------------------------------
    TIntArray StartFamilies;
    int32_t StartPerson = 0;
    bool Descendants = false;
    bool Ancestors = false;
    bool Clan = false;
    std::string FileName;
    int32_t MaxGenAsc = 0;
    int32_t MaxGenDes = 0;
    // Clan view: the start person's or family's text as a cell shows it.
    std::string ClanStartText;

    // ---- flags ----------------------------------------------------------------------------
    bool Complete = true;
    bool Building = false;
    bool Interactive = false;
    bool MayBeSaved = false;
    bool GridRebuild = false;
    bool LayoutRunning = true;

    // ---- tabs -------------------------------------------------------------------------------
    std::vector<std::unique_ptr<TTreeTab>> Tabs;
    int32_t ActiveTab = -1;
    TTreeTab* ActiveTabPtr() const;
    // The active tab's tree and grid; both null without a tab.
    void GetActiveGrid(TTreeNodes*& tree, TStringGrid*& grid) const;

    TTreeViewKind Kind() const;
    // The larger generation limit, 128 when neither was given.
    int32_t Limit() const;

    // ---- injected ---------------------------------------------------------------------------
    // Not owned; null uses the program's progress window.
    TTreeProgress* Progress = nullptr;
    // A number from 0 (included) to 1 (excluded); the progress moves on
    // when it is above 0.9.
    std::function<double()> Random;
    // The trim question; gets the choice the caller put in and returns the
    // user's (unchanged when the dialog was left).
    std::function<int32_t(int32_t choice)> AskTrimming;
    // Fills a clan tab (the clan builder); without it a clan tab stays empty.
    std::function<bool(TTreeTab& tab, int32_t index)> ClanBuilder;
    // Told after a tab was added with its caption (the window shows it).
    std::function<void(TTreeTab& tab)> OnTabAdded;
    // Told when the active tab's grid object was replaced or turned.
    std::function<void(TTreeTab& tab)> OnGridChanged;
    // The tree view's change handler for the selected node of the active tab.
    std::function<void(TTreeTab& tab)> OnTreeChange;
    // Collapses the active tab's tree view.
    std::function<void(TTreeTab& tab)> OnCollapseTree;

    // ---- building ---------------------------------------------------------------------------
    // Keeps the inputs, sets the flags and replaces every tab by the tabs of
    // the inputs, each laid out and turned to orientation. A failure of a tab
    // ends the build (the tabs made so far stay) and is returned; the
    // progress window is closed and the end steps run in every case.
    TTreeBuildFailure BuildTreeList(const TIntArray& startFamilies, int32_t startPerson, bool descendants,
                                    bool ancestors, bool clan, const std::string& fileName, int32_t maxGenAsc,
                                    int32_t maxGenDes, int32_t orientation);
    // One tab: caption, fill, clan start text; the new tab becomes active.
    // Throws what the builders throw.
    TTreeTab& BuildTab(int32_t index);
    void ClearTabs();

    // The builders; counter is the tab's node counter.
    bool AddDescendantNodes(TTreeTab& tab, int32_t persId, int32_t famId, TTreeNode* parent, int32_t level,
                            int32_t limit);
    bool AddAncestorNodes(TTreeTab& tab, int32_t persId, TTreeNode* parent, int32_t level, int32_t limit);
    bool FillDescendantTab(TTreeTab& tab, int32_t famId);
    bool FillAncestorTab(TTreeTab& tab, int32_t index);
    bool FillTabFromFile(TTreeTab& tab);

    // ---- clan view (tree_window_model_clan.cpp) -------------------------------------
    // Fills a clan tab: the climb from the two start persons, the families
    // of the top ancestors generation by generation, the tidy-ups.
    bool FillClanTab(TTreeTab& tab, int32_t index);
    // Records the families of the top ancestors above persId; budget is
    // lowered first, and a person is recorded when it runs out or has no
    // parents.
    void ClimbToTopAncestors(TClanLists& lists, int32_t persId, int32_t budget);
    void RecordTopAncestor(TClanLists& lists, int32_t persId, int32_t budget);
    // A top-list family (famId not 0) or a person's families below parent,
    // pushed down by fillers by generation levels.
    bool AddClanNodes(TTreeTab& tab, int32_t persId, int32_t famId, int32_t generation, int32_t depth,
                      TTreeNode* parent, int32_t level, TClanLists& lists);
    // The roots' children become roots, duplicates of the same family are
    // dropped from the roots.
    void TidyClanTree(TTreeTab& tab);
    // Told for every node the clan list's last tidy-up walks.
    std::function<void(const TTreeNode& node)> OnClanTidyNode;

    // ---- texts --------------------------------------------------------------------------------
    // The person's caption (with the relative's mark when shaped) and its
    // record slots for the descendant and clan views.
    std::string BuildPersonNodeText(int32_t persId, int32_t& secondPartner, int32_t& firstPartner) const;
    std::string BuildFamilyNodeText(int32_t famId, int32_t persId) const;
    std::string BuildStartFamilyCaption(int32_t startPerson, int32_t famId) const;
    std::string TabCaption(int32_t index) const;

    // ---- grid ----------------------------------------------------------------------------------
    // Lays the active tab's grid out from its tree list; with sender the
    // grid is turned once and the node selected before is selected again.
    void ButtonAClick(bool sender);
    // One quarter turn clockwise of the active tab's grid.
    // Moves the grid's current cell onto a person (the selected node's
    // cell, else the first) and lets the memos follow.
    void SelectPersonCell(TTreeTab& tab);
    void ButtonDClick();
    void btnTopZoomInClick();
    void btnTopZoomOutClick();
    // Layout, then turns back to the orientation the active tab had.
    void RebuildActiveGrid();
    // Layout, then turns to orientation.
    void LayoutAndTurnTo(int32_t orientation);

    // ---- cell and node selection ------------------------------------------------------------
    // The grid's select handler: matches the cell with its tree node, fills
    // the memo texts and the records the cells are coloured by. canSelect is
    // false for an empty cell unless the grid is being rebuilt.
    void SGridSelectCell(int32_t col, int32_t row, bool& canSelect);
    // The tree view's change handler: selects the cell of node (its text,
    // record, level and occurrence).
    void TreeViewChange(TTreeNode* node);
    // The level (roots -1) and occurrence (from 1) of a cell in the active
    // tab's grid, as its orientation lays the tree out.
    void CellLevelAndOccurrence(const TStringGrid& grid, int32_t orientation, int32_t col, int32_t row,
                                int32_t& level, int32_t& occurrence) const;

    // The colours a cell is drawn in: the selected cell, marks, the
    // current person's cells, the selected node's parent and children.
    void CellColors(const TStringGrid& grid, int32_t col, int32_t row, TColor& back, TColor& font) const;
    // The grid's draw handler: the colours, the text in two half-height
    // bands, the selected cell with a red border.
    void SGridDrawCell(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect, TGridDrawState state) const;

    // The search of the grid: from the cell right of the selected one, row
    // by row, wrapping from the last row to the first, up to the selected
    // cell, which is not tested. A match becomes the selected cell; false
    // when none matched.
    bool FindNextCell(const std::string& find, bool matchCase, bool wholeWord);

    // The arrow keys (virtual key codes 37 to 40, no Shift, Ctrl or Alt)
    // walk the family: to the nearest parent or child cell, or to the next
    // sibling on the pressed side, as the orientation lays the tree out. A
    // consumed key becomes 0.
    void SGridKeyDown(uint16_t& key, TShiftState shift);
    // The arrow buttons by their Tag: 1 left, 2 up, 3 down, 4 right.
    void btnTopArrowClick(int32_t tag);
    // The beep of a key pressed while one is handled.
    std::function<void()> Beep;
    bool KeyRunning = false;

    // The state of the last cell selection.
    int32_t LastCol = -1;
    int32_t LastRow = -1;
    int32_t SelectedLevel = 0;
    int32_t SelectedOccurrence = 0;
    TPersIDFamIDRecArray CurrentRecords = TPersIDFamIDRecArray(2);
    TPersIDFamIDRecArray ParentRecords;
    TPersIDFamIDRecArray ChildRecords;
    TPersIDFamIDRecArray SiblingRecords;
    std::vector<std::string> ChildTexts;
    bool CellSelectRunning = false;
    bool TreeChangeRunning = false;
    bool DeletionRunning = false;
    // What the three memos below the tabs show.
    std::string MemoPerson;
    std::string MemoParent;
    std::string MemoChilds;
    // Told when the memo texts changed; the grid is to be repainted.
    std::function<void()> OnMemosChanged;
    // The family information of a cell in the ancestor view (the window's
    // GetPersonFamilyInfo).
    std::function<void(std::string& firstText, std::vector<std::string>& childTexts, std::string& coupleText,
                       int32_t persId, int32_t famId, TPersIDFamIDRecArray& current, int32_t otherPartner)>
        PersonFamilyInfo;

    // ---- marks and removal (tree_window_model_marks.cpp) ----------------------------
    // The selected entry and its descendants (descendants true) or ancestors,
    // genealogically: the ancestor view's tree runs the other way. Nothing
    // without a selected node or without a view kind.
    void MarkSelected(bool descendants, int32_t mark);
    // Every root with everything below it.
    void MarkAll(int32_t mark);
    void InvertMarks();
    // The male (tag 1) or female (tag -1) line below the selected node; in
    // the ancestor view its ancestors with their siblings.
    void MarkLine(int32_t tag);
    // Frees the selected node with its subtree; false when none is selected.
    bool DeleteSelectedNode();
    // Frees every node whose mark is mark, each with its subtree, in one
    // walk; the count of nodes freed at the top of a subtree.
    int32_t DeleteNodesWithMark(int32_t mark);
    // After a removal: layout (turned once and the selection kept when
    // sender), turned back to the orientation it had, the node selected
    // before selected again.
    void RebuildAfterRemoval(bool sender);
    // Removes the branches that end above the last generations rows of the
    // grid, from their leaves upwards; false when the tab has no tree.
    bool KillChildless(int32_t generations);
    // The persons shown: fields of every node, the members of the first
    // node's family; an ID shown twice in one node counts once, fillers not.
    int32_t CountShownPersons() const;
    // "%d Personen in %d Generationen und %d Spalten" filled, with the
    // diagnostic line of the selected node when the profiler runs.
    std::string InformationText() const;
    // Marks in every tab the lines to the person; with dropUnmarked the rest
    // goes, the marks are cleared and emptied tabs are freed.
    void MarkAncestorsOf(int32_t persId, bool dropUnmarked);
    // Told before the tab at index is freed.
    std::function<void(int32_t index)> OnTabRemoving;

    // ---- persons shown twice (tree_window_model_doubles.cpp) --------------------------
    // Whether the active tab's tree shows a couple or person in two nodes.
    bool SeekDoublePersons();
    struct TDoubleRemoval {
        int32_t Deleted = 0;
        bool Completed = true;
    };
    // Removes childless doubles until none can go (the rule of which one
    // goes: the childless one; of two, the one nearer the root, at equal
    // levels the later), repeating while the scan ran through, deleted
    // something and doubles remain. The grid is not laid out.
    TDoubleRemoval RemoveDoublePersons();
    // Told around each single deletion (the grid-rebuild flag is set).
    std::function<void()> OnDoubleDeleted;

    // ---- tree-list files, copying (tree_window_model_files.cpp) -----------------------
    // The filter of the save dialog for the window's kind; empty without a
    // kind (the dialog then keeps the one it had).
    std::string SaveFilter() const;
    // All three kinds in one choice.
    static std::string OpenFilter();
    // The chosen name, with the kind's extension appended unless it ends in
    // exactly that.
    std::string TreeListFileName(const std::string& chosen) const;
    // Writes the active tab's tree list; only when that succeeded the window
    // keeps the name and the tab is captioned with it.
    bool SaveTreeList(const std::string& fileName);
    // Reads the file into the active tab: its name, caption and kind, the
    // layout turned once, the tree collapsed.
    bool OpenTreeList(const std::string& fileName);
    // Told when a tab's caption changed.
    std::function<void(TTreeTab& tab)> OnTabCaptionChanged;

    // ---- pick-descendants mode ----------------------------------------------------------
    bool PickMode = false;
    bool ChartFollows = false;
    bool LabelsFollow = false;
    // Until the mode is started the first time, its instruction is shown
    // even when the user switched it off.
    bool InstructionForced = true;

private:
    TTreeProgress& progress() const;
    bool ProgressChance() const;

    // What the builders and texts read of the data space, each read once
    // while a scope is open: the data space does not change while a tree is
    // built, and a family is otherwise asked for its members three times per
    // node, a person reached through several lines read each time.
    struct TBuildReads;
    // Opens the reads for the time it lives unless they are open already;
    // every entry that reads opens one, so nothing read outlives the call.
    class TReadsScope {
    public:
        explicit TReadsScope(const TTreeWindowModel& model);
        ~TReadsScope();
        TReadsScope(const TReadsScope&) = delete;
        TReadsScope& operator=(const TReadsScope&) = delete;

    private:
        const TTreeWindowModel& model_;
        bool owner_;
    };
    struct TNodePerson {
        std::string Caption;
        int32_t Sex = 0;
    };
    // Read through the binding as the builders always did; kept until the
    // outermost scope closes. The references stay valid while it is open.
    const TStringObjectList& FamilyMembers(int32_t famId) const;
    const TStringObjectList& PersonFamilies(int32_t persId) const;
    const TStringObjectList& PersonParents(int32_t persId) const;
    const TNodePerson& NodePerson(int32_t persId) const;
    std::string FamilyNodeText(int32_t famId, int32_t persId, const TStringObjectList& members) const;

    std::unique_ptr<TTreeProgress> ownProgress_;
    mutable std::unique_ptr<TBuildReads> reads_;
};

// The grid as a spreadsheet takes it: cells joined by a tab, rows by CR LF
// (none after the last), a cell's line breaks as " / ".
std::string GridClipboardText(const TStringGrid& grid);
// The height of a printed slice of the tree list for its font size.
int32_t TreePrintSliceHeight(int32_t fontSize);

// The text without the relative marks (each with the blank after it).
std::string WithoutTreeMarks(const std::string& text);

// The record of a person node: the ancestor view by sex only, the others by
// sex and SwitchParents.
TPersIDFamIDRec PersonNodeRecord(int32_t persId, int32_t sex, bool ancestorView);
// The person caption with the tree list's switches.
std::string TreePersonCaption(int32_t persId);
// Whether the person stands at place 0 or 1 (partner) or anywhere (member)
// of the family's member list; the outputs are the members at 0 and 1.
bool IsPartnerOfFamily(int32_t persId, int32_t famId, int32_t& firstPartner, int32_t& secondPartner);
bool IsMemberOfFamily(int32_t persId, int32_t famId, int32_t& firstPartner, int32_t& secondPartner);
// The colours of a tree node: white on navy when selected, the mark colours
// for a marked node (image index 1), else the tree's own.
void TreeNodeColors(const TTreeNode& node, bool selected, TColor& back, TColor& font);

// Whether a cell's text matches the search: upper-cased unless matchCase;
// with wholeWord only where the text ends in a blank and the find text,
// starts with it and a blank, holds it between blanks, or is as long as it.
bool TreeSearchMatches(const std::string& find, const std::string& cell, bool matchCase, bool wholeWord);
// The number of the member list entry, -1 when it is missing or no number.
int32_t MemberId(const TStringObjectList& members, int32_t index);

} // namespace tavlo
