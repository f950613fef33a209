// Cell and tree-node selection of a tab: the grid and the tree list act as
// one view, and the memos describe the selected cell.
#include "views/tree/tree_window_model.h"

#include "core/person_records.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/ui/canvas.h"
#include "core/utf8.h"
#include "kernel/tree_list_files.h"
#include "services/var_const_type.h"

#include <cmath>

namespace tavlo {

namespace {

std::string CellToNodeText(const std::string& text)
{
    return ReplaceAll("\r\n", " / ", text, true);
}

std::string NodeToCellText(const std::string& text)
{
    return ReplaceAll(" / ", "\r\n", text, true);
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() ? "" : "\r\n") + line;
    return out;
}

bool HasPartner(const TPersIDFamIDRec& rec)
{
    return rec.FirstPartnerID != 0 || rec.SecondPartnerID != 0;
}

constexpr TColor SelectedFrame = 0x0000FF; // red

} // namespace

void TreeNodeColors(const TTreeNode& node, bool selected, TColor& back, TColor& font)
{
    if (selected) {
        back = 0x800000; // navy
        font = 0xFFFFFF;
    } else if (node.ImageIndex() == 1) {
        back = static_cast<TColor>(TreeViewColors.MarkedBack);
        font = static_cast<TColor>(TreeViewColors.MarkedFont);
    } else {
        back = static_cast<TColor>(TreeViewColors.AllBack);
        font = static_cast<TColor>(TreeViewColors.AllFont);
    }
}

// Both texts are upper-cased unless matchCase is set, and an empty search text never matches. With
// wholeWord the text must also stand between spaces or cell ends; only the space counts as a word
// border. Example: "ann" in "Ann Lee" gives "ANN LEE", which starts with "ANN ", so it matches; in
// "Anna" it is found but none of the border tests holds, so it does not.
bool TreeSearchMatches(const std::string& find, const std::string& cell, bool matchCase, bool wholeWord)
{
    const std::string f = matchCase ? find : UpperCase(find);
    const std::string c = matchCase ? cell : UpperCase(cell);
    if (f.empty() || c.find(f) == std::string::npos)
        return false;
    if (!wholeWord)
        return true;
    const std::string endsWith = " " + f;
    // Because the search text was already found in the cell, equal sizes mean the cell is exactly
    // the search text.
    return (c.size() >= endsWith.size() && c.compare(c.size() - endsWith.size(), endsWith.size(), endsWith) == 0) ||
           c.rfind(f + " ", 0) == 0 || c.find(" " + f + " ") != std::string::npos || c.size() == f.size();
}

// Scans the cells row by row, starting after the current cell and wrapping from the last cell to
// (0,0), and stops without a match when it comes back to the start, so the current cell itself is
// never reported. Example on a 3x2 grid at (2,0): it visits (0,1), (1,1), (2,1), (0,0) and (1,0),
// then returns false at (2,0).
bool TTreeWindowModel::FindNextCell(const std::string& find, bool matchCase, bool wholeWord)
{
    TTreeTab* tab = ActiveTabPtr();
    if (!tab || !tab->Grid || tab->Grid->ColCount() == 0 || tab->Grid->RowCount() == 0)
        return false;
    TStringGrid& grid = *tab->Grid;
    const int32_t startCol = grid.Col;
    const int32_t startRow = grid.Row;
    int32_t c = startCol;
    int32_t r = startRow;
    const int64_t cells = static_cast<int64_t>(grid.ColCount()) * grid.RowCount();
    for (int64_t k = 0; k < cells; ++k) {
        if (++c >= grid.ColCount()) {
            c = 0;
            if (++r >= grid.RowCount())
                r = 0;
        }
        if (c == startCol && r == startRow)
            return false;
        if (!TreeSearchMatches(find, grid.Cells(c, r), matchCase, wholeWord))
            continue;
        // GridRebuild is raised around the selection so that SGridSelectCell does not skip the
        // cell as the same one selected last time. The earlier value is put back afterwards.
        const bool wasRebuild = GridRebuild;
        GridRebuild = true;
        grid.Col = c;
        grid.Row = r;
        grid.Selection = {c, r, c, r};
        bool canSelect = true;
        SGridSelectCell(c, r, canSelect);
        GridRebuild = wasRebuild;
        return true;
    }
    return false;
}

namespace {

// The four moves from the selected person through the tree, independent of how the grid is drawn.
enum class TStep { Parent, Child, SiblingBack, SiblingOn };

// Windows virtual key codes of the four arrow keys.
constexpr uint16_t KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40;

// What a key means in the picture of each orientation.
TStep StepOf(uint16_t key, int32_t orientation)
{
    // Example: in orientation 1 Left goes to the parent, Right to a child, and Up and Down to
    // siblings. Any orientation other than 1 to 3 uses the last mapping, where Down goes to the
    // parent.
    switch (orientation) {
    case 1:
        return key == KeyLeft ? TStep::Parent : key == KeyRight ? TStep::Child
                                          : key == KeyUp      ? TStep::SiblingBack
                                                              : TStep::SiblingOn;
    case 2:
        return key == KeyUp ? TStep::Parent : key == KeyDown ? TStep::Child
                                          : key == KeyLeft   ? TStep::SiblingBack
                                                             : TStep::SiblingOn;
    case 3:
        return key == KeyRight ? TStep::Parent : key == KeyLeft ? TStep::Child
                                           : key == KeyUp      ? TStep::SiblingBack
                                                               : TStep::SiblingOn;
    default:
        return key == KeyDown ? TStep::Parent : key == KeyUp ? TStep::Child
                                            : key == KeyLeft ? TStep::SiblingBack
                                                             : TStep::SiblingOn;
    }
}

// A null record names nothing; otherwise this is a linear search with SamePersIDFamIDRec.
bool NamesOneOf(const TPersIDFamIDRec* rec, const TPersIDFamIDRecArray& list)
{
    if (!rec)
        return false;
    for (const TPersIDFamIDRec& r : list)
        if (SamePersIDFamIDRec(*rec, r))
            return true;
    return false;
}

} // namespace

void TTreeWindowModel::btnTopArrowClick(int32_t tag)
{
    // Maps tags 1 to 4 to Left, Up, Down and Right; slot 0 only lets the tag index the table
    // directly.
    static const uint16_t keys[] = {0, KeyLeft, KeyUp, KeyDown, KeyRight};
    if (tag < 1 || tag > 4)
        return;
    // Copied into a local because SGridKeyDown takes the key by reference and clears it.
    uint16_t key = keys[tag];
    SGridKeyDown(key, 0);
}

void TTreeWindowModel::SGridKeyDown(uint16_t& key, TShiftState shift)
{
    // Only plain arrow keys are handled, so any Shift, Ctrl or Alt leaves the key to the grid.
    if (key < KeyLeft || key > KeyDown || (shift & (ssShift | ssCtrl | ssAlt)) != 0)
        return;
    // A key that arrives while a search is still running is refused with a beep and swallowed.
    if (KeyRunning) {
        if (Beep)
            Beep();
        key = 0;
        return;
    }
    TTreeTab* tab = ActiveTabPtr();
    if (!tab || !tab->Grid)
        return;
    TStringGrid& grid = *tab->Grid;
    const int32_t c0 = grid.Col;
    const int32_t r0 = grid.Row;
    // On a blank cell the key stays unchanged, so the grid moves the cursor as usual.
    if (Trim(grid.Cells(c0, r0)).empty())
        return;
    KeyRunning = true;
    const bool wasRebuild = GridRebuild;
    GridRebuild = true;

    const std::string text = CellToNodeText(grid.Cells(c0, r0));
    int32_t level = 0;
    int32_t occurrence = 0;
    CellLevelAndOccurrence(grid, tab->Orientation, c0, r0, level, occurrence);
    std::string parentText;
    std::vector<std::string> texts;
    TPersIDFamIDRecArray parents, children, siblings;
    int32_t counter = 1;
    // Finds the tree node behind the current cell to collect its parents, children and siblings.
    // The root loop ends once siblings are found or the level has turned negative. Example:
    // orientation 1 at column 0 gives level -1, so only the first root is searched.
    for (int32_t r = 0; r < tab->Tree.RootCount() && siblings.empty(); ++r) {
        SelectTreeNodeForCell(parentText, text, tab->Tree.Root(r), level, occurrence, 0, counter, texts, children,
                              parents, siblings, true);
        if (level < 0)
            break;
    }

    const TStep step = StepOf(key, tab->Orientation);
    TTreeProgress& prog = progress();
    prog.Start(step == TStep::Child ? "Suche Kind" : step == TStep::Parent ? "Suche Eltern" : "Suche Geschwister",
               grid.ColCount() + grid.RowCount(), true);
    int32_t visited = 0;
    // Counts the visited cells, moves the progress bar only when ProgressChance allows, and
    // returns whether the user lets the search go on; false ends the scans below.
    const auto visit = [&] {
        ++visited;
        if (ProgressChance())
            prog.SetPosition(visited);
        return prog.MayGoOn();
    };
    int32_t foundCol = -1;
    int32_t foundRow = -1;
    // Picks the cell nearest to the current one, by straight-line distance, among the cells whose
    // record is one of the wanted ones. d > 0 skips the current cell itself, and on a tie the
    // first cell found, column by column, is kept. Example from (3,2): (1,2) at distance 2 beats
    // (4,4) at about 2.24.
    if (step == TStep::Parent || step == TStep::Child) {
        const TPersIDFamIDRecArray& wanted = step == TStep::Parent ? parents : children;
        double best = 0;
        bool goOn = true;
        for (int32_t c = 0; c < grid.ColCount() && goOn; ++c)
            for (int32_t r = 0; r < grid.RowCount() && goOn; ++r) {
                goOn = visit();
                if (!NamesOneOf(grid.Objects(c, r).Rec(), wanted))
                    continue;
                const double d = std::hypot(c - c0, r - r0);
                if (d > 0 && (foundCol < 0 || d < best)) {
                    best = d;
                    foundCol = c;
                    foundRow = r;
                }
            }
    } else {
        // Siblings on the pressed side only, from the own column or row on.
        const bool horizontal = (tab->Orientation % 2 == 0);
        const int32_t dir = step == TStep::SiblingBack ? -1 : 1;
        bool goOn = true;
        if (horizontal) {
            for (int32_t c = c0; c >= 0 && c < grid.ColCount() && goOn && foundCol < 0; c += dir)
                for (int32_t r = 0; r < grid.RowCount() && goOn; ++r) {
                    goOn = visit();
                    if ((c != c0 || r != r0) && NamesOneOf(grid.Objects(c, r).Rec(), siblings)) {
                        foundCol = c;
                        foundRow = r;
                        // This break leaves only the row loop; foundCol >= 0 then stops the column
                        // loop.
                        break;
                    }
                }
        } else {
            for (int32_t r = r0; r >= 0 && r < grid.RowCount() && goOn && foundCol < 0; r += dir)
                for (int32_t c = 0; c < grid.ColCount() && goOn; ++c) {
                    goOn = visit();
                    if ((c != c0 || r != r0) && NamesOneOf(grid.Objects(c, r).Rec(), siblings)) {
                        foundCol = c;
                        foundRow = r;
                        break;
                    }
                }
        }
    }
    if (foundCol >= 0) {
        // Set while selecting, so the cell selection keeps the tree's node
        // until it has found the new one.
        const bool wasLayout = LayoutRunning;
        LayoutRunning = true;
        grid.Col = foundCol;
        grid.Row = foundRow;
        grid.Selection = {foundCol, foundRow, foundCol, foundRow};
        bool canSelect = true;
        SGridSelectCell(foundCol, foundRow, canSelect);
        LayoutRunning = wasLayout;
    }
    // The key is cleared so that the grid does not also move its cursor. The flags are then
    // restored in reverse order.
    key = 0;
    prog.Close();
    GridRebuild = wasRebuild;
    KeyRunning = false;
}

// Colour rules, later ones winning. The current cell with text gets the person colours and nothing
// else applies. Other cells start with the general colours; a record with NodeMark 1 gets the
// marked colours, and so does a partner record equal to one of the two current records. After that
// come the parent colours, and then the child colours. A record found in both lists therefore
// shows as a child. Empty cells skip the parent and child rules.
void TTreeWindowModel::CellColors(const TStringGrid& grid, int32_t col, int32_t row, TColor& back,
                                  TColor& font) const
{
    const TTreeViewColors& c = TreeViewColors;
    const std::string& text = grid.Cells(col, row);
    if (col == grid.Col && row == grid.Row && !text.empty()) {
        back = static_cast<TColor>(c.PersonBack);
        font = static_cast<TColor>(c.PersonFont);
        return;
    }
    back = static_cast<TColor>(c.AllBack);
    font = static_cast<TColor>(c.AllFont);
    const TPersIDFamIDRec* rec = grid.Objects(col, row).Rec();
    if (!rec)
        return;
    if (!text.empty() && rec->NodeMark == 1) {
        back = static_cast<TColor>(c.MarkedBack);
        font = static_cast<TColor>(c.MarkedFont);
    }
    // Works only while CurrentRecords holds exactly two records. The all-zero records set for a
    // blank selection have no partner, so they mark nothing.
    if (CurrentRecords.size() == 2 && (HasPartner(CurrentRecords[0]) || HasPartner(CurrentRecords[1])) &&
        HasPartner(*rec) &&
        (SamePersIDFamIDRec(*rec, CurrentRecords[1]) || SamePersIDFamIDRec(*rec, CurrentRecords[0]))) {
        back = static_cast<TColor>(c.PersonBack);
        font = static_cast<TColor>(c.PersonFont);
    }
    if (text.empty())
        return;
    // The ancestor view shows the tree upside down: its parents are the
    // tree's children.
    const int32_t parentBack = Ancestors ? c.ChildBack : c.ParentBack;
    const int32_t parentFont = Ancestors ? c.ChildFont : c.ParentFont;
    const int32_t childBack = Ancestors ? c.ParentBack : c.ChildBack;
    const int32_t childFont = Ancestors ? c.ParentFont : c.ChildFont;
    for (const TPersIDFamIDRec& p : ParentRecords)
        if (rec->FamID == p.FamID && SamePersIDFamIDRec(*rec, p)) {
            back = static_cast<TColor>(parentBack);
            font = static_cast<TColor>(parentFont);
        }
    for (const TPersIDFamIDRec& k : ChildRecords)
        if (SamePersIDFamIDRec(*rec, k)) {
            back = static_cast<TColor>(childBack);
            font = static_cast<TColor>(childFont);
        }
}

// A selected cell is first filled with the frame colour, and its content is then drawn two pixels
// inside it.
void TTreeWindowModel::SGridDrawCell(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect,
                                     TGridDrawState /*state*/) const
{
    TCanvas* canvas = grid.Canvas;
    if (!canvas)
        return;
    TColor back = 0;
    TColor font = 0;
    CellColors(grid, col, row, back, font);
    const bool selected = col == grid.Col && row == grid.Row;
    TRect r = rect;
    if (selected) {
        canvas->BrushColor = SelectedFrame;
        canvas->FillRect(r);
        r = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
    }
    canvas->BrushColor = back;
    canvas->FillRect(r);
    canvas->SetFontColor(font);
    // At most three parts: the first two lines and the rest.
    std::vector<std::string> parts;
    std::string rest = grid.Cells(col, row);
    for (int i = 0; i < 2; ++i) {
        const auto br = rest.find("\r\n");
        if (br == std::string::npos)
            break;
        parts.push_back(rest.substr(0, br));
        rest = rest.substr(br + 2);
    }
    parts.push_back(rest);
    // Each part gets a band half the full cell height high, cut at the inner bottom. Example: an
    // unselected cell 40 pixels high gives bands 0-20, 20-40 and 40-40; the last is empty and not
    // drawn.
    const int32_t half = (rect.Bottom - rect.Top) / 2;
    // With a clear brush the text is drawn over the band's colour without filling it again.
    canvas->BrushClear = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TRect band{r.Left, r.Top + static_cast<int32_t>(i) * half, r.Right,
                         std::min(r.Bottom, r.Top + static_cast<int32_t>(i + 1) * half)};
        if (band.Bottom > band.Top)
            canvas->TextRect(band, r.Left + 2, band.Top + 1, parts[i]);
    }
    canvas->BrushClear = false;
    if (selected) {
        canvas->PenColor = SelectedFrame;
        canvas->PenWidth = 1;
        canvas->BrushClear = true;
        // Three 1-pixel rectangles at insets 0, 1 and 2 draw the frame over the edges of the text.
        for (int32_t inset : {0, 1, 2})
            canvas->Rectangle({rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset});
        canvas->BrushClear = false;
    }
}

// The level is the cell's generation, counted from the grid edge where that orientation starts,
// minus one. The occurrence counts the cells with the same text in that generation's column or
// row, from the side where the tree begins up to the cell itself, so any cell gets at least 1.
// Example: orientation 3 on 6 columns at column 3 gives level 6-3-2 = 1, with the rows counted
// from the bottom up.
void TTreeWindowModel::CellLevelAndOccurrence(const TStringGrid& grid, int32_t orientation, int32_t col,
                                              int32_t row, int32_t& level, int32_t& occurrence) const
{
    const std::string& text = grid.Cells(col, row);
    occurrence = 0;
    switch (orientation) {
    case 1:
        level = col - 1;
        for (int32_t r = 0; r <= row; ++r)
            occurrence += grid.Cells(col, r) == text;
        break;
    case 2:
        level = row - 1;
        for (int32_t c = grid.ColCount() - 1; c >= col; --c)
            occurrence += grid.Cells(c, row) == text;
        break;
    case 3:
        level = grid.ColCount() - col - 2;
        for (int32_t r = grid.RowCount() - 1; r >= row; --r)
            occurrence += grid.Cells(col, r) == text;
        break;
    default:
        level = grid.RowCount() - row - 2;
        for (int32_t c = 0; c <= col; ++c)
            occurrence += grid.Cells(c, row) == text;
        break;
    }
}

// Shows the person of a grid cell. It finds the matching tree node and fills the person, parent
// and child memos, and the parent, child and sibling records that CellColors uses, then notifies
// OnMemosChanged.
void TTreeWindowModel::SGridSelectCell(int32_t col, int32_t row, bool& canSelect)
{
    TTreeTab* tab = ActiveTabPtr();
    if (!tab || !tab->Grid)
        return;
    TStringGrid& grid = *tab->Grid;
    // An empty cell is never selected, also not when clicked again (the
    // check of the same cell below would let it through).
    if (!GridRebuild && Trim(CellToNodeText(grid.Cells(col, row))).empty()) {
        canSelect = false;
        return;
    }
    if (!CellSelectRunning) {
        // Clicking the same cell again does nothing, unless a rebuild is running or the call is
        // nested inside another cell selection. A nested call leaves LastCol and LastRow as they
        // are.
        if (col == LastCol && row == LastRow && !GridRebuild)
            return;
        LastCol = col;
        LastRow = row;
    }
    // Raises CellSelectRunning and puts its earlier value back on every return, so TreeViewChange
    // ignores the tree changes made here.
    struct TRunning {
        bool& flag;
        const bool was;
        explicit TRunning(bool& f) : flag(f), was(f) { flag = true; }
        ~TRunning() { flag = was; }
    } running(CellSelectRunning);

    const std::string text = CellToNodeText(grid.Cells(col, row));
    // During a rebuild a blank cell is still accepted and takes the reset path below.
    canSelect = !Trim(text).empty() || GridRebuild;
    if (!canSelect)
        return;
    MemoPerson.clear();
    MemoParent.clear();
    MemoChilds.clear();
    // Unless a key search is selecting, the tree loses its selection until the node is found
    // again.
    if (!LayoutRunning)
        tab->Tree.SetSelected(nullptr);
    ChildTexts.clear();
    if (Trim(text).empty()) {
        // Two all-zero records stand for "no current person".
        CurrentRecords.assign(2, TPersIDFamIDRec{0, 0, 0, 0});
        if (OnMemosChanged)
            OnMemosChanged();
        return;
    }
    MemoPerson = grid.Cells(col, row);

    CellLevelAndOccurrence(grid, tab->Orientation, col, row, SelectedLevel, SelectedOccurrence);
    ParentRecords.clear();
    ChildRecords.clear();
    SiblingRecords.clear();
    std::string parentText;
    // One counter over all roots, from 1 as the grid counts: the node is
    // found once its occurrence is reached, also under a later root.
    int32_t counter = 1;
    // Same search as in SGridKeyDown, but the results are stored in the members that CellColors
    // reads.
    for (int32_t r = 0; r < tab->Tree.RootCount() && SiblingRecords.empty(); ++r) {
        SelectTreeNodeForCell(parentText, text, tab->Tree.Root(r), SelectedLevel, SelectedOccurrence, 0, counter,
                              ChildTexts, ChildRecords, ParentRecords, SiblingRecords, !TreeChangeRunning);
        if (SelectedLevel < 0)
            break; // the first root's call went through every root
    }

    const TPersIDFamIDRec* cell = grid.Objects(col, row).Rec();
    // In the ancestor view the memos come from PersonFamilyInfo. The person is the cell's first
    // partner if set, otherwise the second. The other partner is taken from the first two sibling
    // records when there are at least two, and is 0 otherwise.
    if (Ancestors && !parentText.empty() && cell && PersonFamilyInfo) {
        const bool first = cell->FirstPartnerID != 0;
        const int32_t person = first ? cell->FirstPartnerID : cell->SecondPartnerID;
        int32_t other = 0;
        if (SiblingRecords.size() >= 2) {
            const TPersIDFamIDRec& a = SiblingRecords[0];
            const TPersIDFamIDRec& b = SiblingRecords[1];
            if (first)
                other = a.SecondPartnerID != 0 ? b.FirstPartnerID : a.FirstPartnerID;
            else
                other = a.FirstPartnerID != 0 ? b.SecondPartnerID : a.SecondPartnerID;
        }
        std::string firstText;
        std::string couple;
        std::vector<std::string> ignored;
        PersonFamilyInfo(firstText, ignored, couple, person, cell->FamID, CurrentRecords, other);
        if (!firstText.empty())
            MemoPerson = firstText;
        MemoParent = couple;
    } else if (!Ancestors) {
        if (cell)
            CurrentRecords[0] = {cell->SecondPartnerID, cell->FirstPartnerID, cell->FamID, 0};
        if (!parentText.empty())
            MemoParent = parentText;
    }
    // If no parent was found and the tree has no selection, the first node is selected.
    if (parentText.empty() && tab->Tree.Selected() == nullptr)
        tab->Tree.SetSelected(tab->Tree.GetFirstNode());
    MemoChilds = Lines(ChildTexts);
    if (OnMemosChanged)
        OnMemosChanged();
}

// Follows a tree selection to the grid. It looks for the cell with the node's text whose record is
// the same or has the same FamID, and whose level and occurrence are those of the node. Ignored
// while nodes are deleted, during a key search's selection, or while a cell selection is driving
// the tree.
void TTreeWindowModel::TreeViewChange(TTreeNode* node)
{
    TTreeTab* tab = ActiveTabPtr();
    if (!tab || !tab->Grid || !node || DeletionRunning || LayoutRunning || CellSelectRunning)
        return;
    const bool wasRebuild = GridRebuild;
    // TreeChangeRunning makes SGridSelectCell pass false as its last search flag; GridRebuild lets
    // it accept the cell.
    TreeChangeRunning = true;
    GridRebuild = true;
    TStringGrid& grid = *tab->Grid;
    const std::string text = NodeToCellText(node->Text());
    // The node's level and occurrence do not depend on the cell: found once,
    // they are compared with each cell of its text.
    int32_t nodeLevel = 0;
    int32_t nodeOccurrence = 1;
    // If the node is not found, no cell is searched, but the node still becomes the tree's
    // selection.
    const bool known =
        FindTreeNodeByText(node->Text(), node, tab->Tree.GetFirstNode(), nodeLevel, node->Level() - 1, nodeOccurrence, -1);
    const TPersIDFamIDRec* own = node->Data();
    bool done = false;
    for (int32_t c = 0; c < grid.ColCount() && !done && known && own; ++c)
        for (int32_t r = 0; r < grid.RowCount(); ++r) {
            if (grid.Cells(c, r) != text)
                continue;
            const TPersIDFamIDRec* cell = grid.Objects(c, r).Rec();
            if (!cell || !(SamePersIDFamIDRec(*cell, *own) || cell->FamID == own->FamID))
                continue;
            int32_t level = 0;
            int32_t occurrence = 0;
            CellLevelAndOccurrence(grid, tab->Orientation, c, r, level, occurrence);
            if (level != nodeLevel || occurrence != nodeOccurrence)
                continue;
            grid.Col = c;
            grid.Row = r;
            grid.Selection = {c, r, c, r};
            bool can = true;
            // Resetting the last cell makes SGridSelectCell redo the selection even for the cell
            // it showed last.
            LastCol = LastRow = -1;
            SGridSelectCell(c, r, can);
            done = true;
            break;
        }
    // The node is selected again because SGridSelectCell clears the tree selection; Changed then
    // redraws the grid in its new colours.
    tab->Tree.SetSelected(node);
    grid.Changed();
    TreeChangeRunning = false;
    GridRebuild = wasRebuild;
}

} // namespace tavlo
