// The string grid that windows keep their tables in, without a widget: a
// rectangle of cells, each with a text and an object, the fixed (header) rows
// and columns, the look a view paints it with and the handlers it calls.
// Work tables (sorting, pivot counting, layouts) use the same grid with no
// view at all. A view (core/ui/string_grid_view.h) listens for changes.
#pragma once

#include "core/change_notifier.h"
#include "core/shared_records.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace tavlo {

class TCanvas; // core/ui/canvas.h; set by a view while it paints

// What a cell carries beside its text: nothing, a small integer marker (the
// -1 of inserted blank rows, the pivot's subtotal and total marks) or a
// shared record. Copies share the record, so a record referenced by two grids
// (CopyGridCells, AppendGrid) lives as long as either grid still holds it.
class TGridCellObject {
public:
    TGridCellObject() = default;

    static TGridCellObject Marker(int32_t value);
    static TGridCellObject Record(const TPersIDFamIDRec& rec);
    // A record of any other type (the person lists' own cell records).
    template <class T>
    static TGridCellObject Make(T value)
    {
        TGridCellObject o;
        o.data_ = std::make_shared<T>(std::move(value));
        o.type_ = &typeid(T);
        return o;
    }

    bool IsSet() const { return isMarker_ || data_ != nullptr; }
    explicit operator bool() const { return IsSet(); }
    bool IsMarker() const { return isMarker_; }

    // The marker value; 0 for a record or nothing.
    int32_t MarkerValue() const { return isMarker_ ? marker_ : 0; }

    // The record, or nullptr when the object holds no TPersIDFamIDRec.
    TPersIDFamIDRec* Rec() const { return Get<TPersIDFamIDRec>(); }
    template <class T>
    T* Get() const
    {
        return (data_ && *type_ == typeid(T)) ? static_cast<T*>(data_.get()) : nullptr;
    }

    // Same marker, or the very same record (not an equal copy).
    bool operator==(const TGridCellObject& other) const;

private:
    std::shared_ptr<void> data_;
    const std::type_info* type_ = nullptr;
    int32_t marker_ = 0;
    bool isMarker_ = false;
};

struct TGridCell {
    std::string Text;
    TGridCellObject Object;
};

// A cell that holds a text or an object, with its column.
struct TGridStoredCell {
    int32_t Col = 0;
    TGridCell Cell;
};

// Colours hold red in the lowest byte, green and blue above; values with the
// top bit set name system colours.
using TColor = uint32_t;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clHighlight = 0x8000000D;
constexpr TColor clDefault = 0x20000000;

enum TFontStyle : uint32_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint32_t;

struct TGridFont {
    std::string Name = "default";
    // Negative: the character height in pixels; positive: the cell height;
    // 0: the view's standard font.
    int32_t Height = 0;
    TColor Color = clWindowText;
    TFontStyles Style = 0;
    bool operator==(const TGridFont&) const = default;
};

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth, ssAutoHorizontal, ssAutoVertical, ssAutoBoth };

enum TGridOption : uint32_t {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using TGridOptions = uint32_t;
constexpr TGridOptions DefaultGridOptions =
    goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;

// The state a cell is drawn in.
enum TGridDrawStateFlag : uint32_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = uint32_t;

enum TShiftStateFlag : uint32_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = uint32_t;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
};
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};
// A selected block of cells, both corners included.
struct TGridRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

class TStringGrid;

using TDrawCellEvent = std::function<void(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect, TGridDrawState state)>;
using TSelectCellEvent = std::function<void(TStringGrid& grid, int32_t col, int32_t row, bool& canSelect)>;
using TKeyEvent = std::function<void(TStringGrid& grid, uint16_t& key, TShiftState shift)>;
using TNotifyEvent = std::function<void(TStringGrid& grid)>;
using TMouseWheelUpDownEvent = std::function<void(TStringGrid& grid, TShiftState shift, TPoint mousePos, bool& handled)>;
using TMouseMoveEvent = std::function<void(TStringGrid& grid, TShiftState shift, int32_t x, int32_t y)>;
using TMouseEvent = std::function<void(TStringGrid& grid, TMouseButton button, TShiftState shift, int32_t x, int32_t y)>;
using TMovedEvent = std::function<void(TStringGrid& grid, int32_t fromIndex, int32_t toIndex)>;

// A new grid has the platform grid's start shape: 5 columns and 5 rows, of
// which the first column and row are fixed; work tables set their own.
class TStringGrid {
public:
    TStringGrid();
    ~TStringGrid();
    TStringGrid(const TStringGrid&) = delete;
    TStringGrid& operator=(const TStringGrid&) = delete;

    // ---- size ---------------------------------------------------------------
    int32_t ColCount() const { return colCount_; }
    int32_t RowCount() const { return rowCount_; }
    // New cells are empty; cells cut off are dropped. Fixed counts larger
    // than the new size are lowered to it. Negative counts count as 0.
    void SetColCount(int32_t count);
    void SetRowCount(int32_t count);
    int32_t FixedCols() const { return fixedCols_; }
    int32_t FixedRows() const { return fixedRows_; }
    // Clamped to 0 .. the column (row) count.
    void SetFixedCols(int32_t count);
    void SetFixedRows(int32_t count);

    // ---- cells ----------------------------------------------------------------
    // Reading outside the grid gives an empty text and no object; writing
    // outside it throws std::out_of_range.
    const std::string& Cells(int32_t col, int32_t row) const;
    void SetCell(int32_t col, int32_t row, std::string text);
    const TGridCellObject& Objects(int32_t col, int32_t row) const;
    void SetObject(int32_t col, int32_t row, TGridCellObject object);
    bool InGrid(int32_t col, int32_t row) const
    {
        return col >= 0 && row >= 0 && col < colCount_ && row < RowCount();
    }
    // Row destRow takes every text and object of row srcRow of source (the
    // common columns; the rest of destRow is emptied).
    void AssignRow(int32_t destRow, const TStringGrid& source, int32_t srcRow);
    // Row row holds exactly these cells afterwards, in one step (a wide row
    // filled cell by cell would be rewritten once per cell). The columns
    // must ascend and lie inside the grid, else std::out_of_range and
    // nothing changes; cells with neither text nor object are left out.
    void SetRowCells(int32_t row, std::vector<TGridStoredCell> cells);
    // Rows first .. first + order.size() - 1 become the rows order[0],
    // order[1], ... as they were before the call (a permutation of that range).
    void ReorderRows(int32_t first, const std::vector<int32_t>& order);
    // Column from takes the place of column to; the columns between shift by
    // one towards from's old place. Texts, objects and widths move together.
    // Either index outside the grid throws std::out_of_range.
    void MoveColumn(int32_t from, int32_t to);
    // Every text empty and every object dropped; the size stays.
    void ClearCells();
    // The cells of a row that hold a text or an object, in column order
    // (empty outside the grid). Walks over the whole grid go through these,
    // so they take time by the filled cells, not by the grid's area.
    const std::vector<TGridStoredCell>& StoredCells(int32_t row) const;

    // ---- sizes on screen (pixels) ----------------------------------------------
    int32_t DefaultColWidth() const { return defaultColWidth_; }
    int32_t DefaultRowHeight() const { return defaultRowHeight_; }
    // Columns and rows that were never given their own size follow the default.
    void SetDefaultColWidth(int32_t width);
    void SetDefaultRowHeight(int32_t height);
    int32_t ColWidths(int32_t col) const;
    void SetColWidth(int32_t col, int32_t width);
    int32_t RowHeights(int32_t row) const;
    void SetRowHeight(int32_t row, int32_t height);

    // ---- selection and focus (kept current by a view) -------------------------------
    int32_t Col = 0;
    int32_t Row = 0;
    TGridRect Selection;
    bool Focused = false;
    bool IsCellSelected(int32_t col, int32_t row) const;

    // ---- look and behaviour -----------------------------------------------------
    std::string Name;
    void* Owner = nullptr;     // the window that owns the grid; carried over when replaced
    TAlign Align = TAlign::alNone;
    TGridFont Font;
    TColor Color = clWindow;
    bool DefaultDrawing = true;
    // The view draws the grid lines before OnDrawCell and hands it the cell
    // without them, so a handler can paint over a line (rows that read as
    // one block). Otherwise the lines are drawn over the painted cell.
    bool DrawCellOverLines = false;
    TScrollStyle ScrollBars = TScrollStyle::ssBoth;
    TGridOptions Options = DefaultGridOptions;
    int32_t TabOrder = -1;
    bool TabStop = true;
    void* PopupMenu = nullptr; // the window's pop-up menu (a QMenu), not owned
    int32_t Cursor = 0;
    bool ShowHint = false;
    std::string Hint;
    bool Visible = true;
    intptr_t Tag = 0;
    // Set by a view for the time of one paint, so OnDrawCell can draw.
    TCanvas* Canvas = nullptr;

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TKeyEvent OnKeyDown;
    TNotifyEvent OnDblClick;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseEvent OnMouseDown;
    // After the user dragged a column to another place (MoveColumn done).
    TMovedEvent OnColumnMoved;

    // ---- change notification -----------------------------------------------------
    // Between BeginUpdate and the matching EndUpdate no listener is told;
    // EndUpdate tells them once when anything changed. Look settings are
    // plain fields: after changing them, call Changed().
    void BeginUpdate();
    void EndUpdate();
    void Changed();
    using TChangeListener = TChangeNotifier<TStringGrid>::TListener;
    int32_t AddChangeListener(TChangeListener listener);
    void RemoveChangeListener(int32_t id);

private:
    void CheckCell(int32_t col, int32_t row) const;
    // The stored cell, or nullptr when the cell holds nothing.
    const TGridCell* Find(int32_t col, int32_t row) const;
    // The stored cell, made when it is not there yet.
    TGridCell& At(int32_t col, int32_t row);
    // Drops the cell when it holds neither a text nor an object.
    void DropIfEmpty(int32_t col, int32_t row);

    // Only cells with a text or an object are stored, per row in column
    // order: a report table of many thousand rows and columns whose cells
    // are mostly empty takes the room of its filled cells only.
    std::vector<std::vector<TGridStoredCell>> rows_;
    int32_t colCount_ = 0;
    int32_t rowCount_ = 0;
    int32_t fixedCols_ = 0;
    int32_t fixedRows_ = 0;
    int32_t defaultColWidth_ = 64;
    int32_t defaultRowHeight_ = 24;
    std::vector<int32_t> colWidths_;  // -1: the default
    std::vector<int32_t> rowHeights_; // -1: the default
    TChangeNotifier<TStringGrid> notifier_;
};

} // namespace tavlo
