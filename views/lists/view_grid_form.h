// The shared result window: shows a copy of a finished table modally, sorts
// it by clicks on the column headers (one column, or up to five with Shift),
// fits the column widths, prints it and hands a numbered copy to the grid
// save dialog.
#pragma once

#include "core/string_grid.h"
#include "services/modal_dialog.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tavlo {

class TStringGridView;

constexpr int32_t MaxSortKeys = 5;

class TfrmViewGridForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmViewGridForm(QWidget* parent = nullptr);
    ~TfrmViewGridForm() override;

    // Shows a copy of grid (row 0 the header row) under caption, modally;
    // returns when the window is closed. The caller's grid stays unchanged.
    void ShowResultGrid(const TStringGrid& grid, const QString& caption, bool sortAllowed);
    void ResetSortState();

    void StringGridMouseDown(TStringGrid& grid, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void StringGridMouseUp(TStringGrid& grid, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void StringGridDrawCell(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect, TGridDrawState state);
    void FormActivate();
    void timFitGridTimerTimer();
    void btnClientClientExportClick();
    void btnClientClientPrintClick();
    // Sorts the data rows by the keys, keeping the selected row selected.
    void SortResultRows();

    TStringGrid* Grid() const { return grid_.get(); }
    TStringGridView* GridView() const { return StringGrid; }

    // The sort state (public for the window's tests).
    int32_t MouseDownColumn = -1;
    int32_t LastSortColumn = -1;
    bool SortDescending = false;
    std::array<int32_t, MaxSortKeys> SortKeys{-1, -1, -1, -1, -1};
    int32_t SortKeyCount = 0;
    bool MultiColumnSort = false;
    bool SortAllowed = true;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A dragged column takes its sort keys along, so the coloured headers
    // and a later Shift-click still name the sorted columns.
    void ColumnMoved(int32_t from, int32_t to);

    QPlainTextEdit* memTop = nullptr;
    TStringGridView* StringGrid = nullptr;
    QTimer* timFitGridTimer = nullptr;
    QPushButton* btnBottomOK = nullptr;
    QPushButton* btnClientClientExport = nullptr;
    QPushButton* btnClientClientPrint = nullptr;
    std::unique_ptr<TStringGrid> grid_;
};

extern QPointer<TfrmViewGridForm> frmViewGridForm;

// The work copy the export hands to the save dialog: one column more, the
// row numbers (row 0 empty) in column 0, then the shown columns in order.
void BuildNumberedCopy(const TStringGrid& source, TStringGrid& copy);

} // namespace tavlo
