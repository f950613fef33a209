// The cross-tab report window "Berichtsgenerator": six criteria lists (three
// row and three column attributes), the preset reports other windows ask
// for, the last free choice kept in DEFAULTS.INI, named reports in
// PivotReports.INI, the swap, collapse and zoom tools, and the result grid
// that "Go!" fills (reports/pivot/pivot_report.h computes it).
#pragma once

#include "core/string_grid.h"
#include "reports/pivot/pivot_report.h"
#include "services/modal_dialog.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace tavlo {

class TStringGridView;
class TPrinter;

// A pair of arrow buttons with a position; a click on either arrow reports
// the click, as the swap tools want it.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(QWidget* parent, const char* name, bool horizontal);
    int Position = 50;
    int Min = 0;
    // Clicks the first arrow.
    void Click();
    std::function<void()> OnClick;

private:
    QToolButton* first_ = nullptr;
    QToolButton* second_ = nullptr;
};

// What the window reaches outside its folder; app/ fills them at start-up.
// An empty entry leaves its button disabled.
struct TBuildPivotFormEntries {
    std::function<void()> ShowContextHelp;
    // The grid save dialog with a grid to export.
    std::function<void(TStringGrid& grid)> SaveGridTo;
    // The print dialog for a printer set to the orientation; null when the
    // user cancels.
    std::function<std::unique_ptr<TPrinter>(QWidget* owner, bool landscape)> ChoosePrinter;
    // The result table window with a table to show, caption and no sorting.
    std::function<void(const TStringGrid& grid, const std::string& caption)> ShowResultGrid;
};
TBuildPivotFormEntries& BuildPivotFormEntries();

class TfrmBuildPivotForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmBuildPivotForm(QWidget* parent = nullptr);
    ~TfrmBuildPivotForm() override;

    // ---- components ------------------------------------------------------------
    QFrame* pnlTopTop = nullptr;
    QPlainTextEdit* memTop = nullptr;
    QPushButton* btnTopTopHelp = nullptr;
    QFrame* pnlTop = nullptr;
    QLabel* lblTopRows = nullptr;
    QLabel* lblTopCols = nullptr;
    QComboBox* cbxRow1 = nullptr;
    QComboBox* cbxRow2 = nullptr;
    QComboBox* cbxRow3 = nullptr;
    QComboBox* cbxCol1 = nullptr;
    QComboBox* cbxCol2 = nullptr;
    QComboBox* cbxCol3 = nullptr;
    QCheckBox* cbxAddEmptyData = nullptr;
    QPushButton* btnTopSaveReport = nullptr;
    QPushButton* btnTopLoadReport = nullptr;
    QPushButton* btnTopZoomIn = nullptr;
    QPushButton* btnTopZoomOut = nullptr;
    QPushButton* btnResize = nullptr;
    QPushButton* btnGo = nullptr;
    TUpDown* udRow1_2 = nullptr;
    TUpDown* udRow2_3 = nullptr;
    TUpDown* udRow1_3 = nullptr;
    TUpDown* udCol1_2 = nullptr;
    TUpDown* udCol2_3 = nullptr;
    TUpDown* udCol1_3 = nullptr;
    TUpDown* udRowCol = nullptr;
    TStringGridView* StringGrid = nullptr;
    QFrame* pnlBottom = nullptr;
    QPushButton* btnBottomOK = nullptr;
    QPushButton* btnClientClientExport = nullptr;
    QPushButton* btnClientClientPrint = nullptr;
    QPushButton* btnBottomReport = nullptr;
    QTimer* timStartReportGeneration = nullptr;

    // ---- state -----------------------------------------------------------------
    bool FreeChoice = true;
    bool CriteriaLock = false;
    std::array<std::string, PivotAttributeCount> AttributeCaptions;
    std::string NoChoiceText;
    std::string EmptyDataText;

    // The grid the view shows (replaced at each opening and each pass).
    TStringGrid& Grid() { return *grid_; }
    int32_t GridFontSize() const { return gridFontSize_; }

    // ---- criteria ----------------------------------------------------------------
    void FillAttributeCatalogue();
    void PresetCriteria(int32_t R1, int32_t R2, int32_t R3, int32_t C1, int32_t C2, int32_t C3);
    // Prepares the window and shows it modally.
    void Execute(bool AutoStart, bool FreeChoice);
    // Prepares the window as Execute does, without showing it (tests look at
    // it; Execute shows it afterwards).
    void PrepareExecute(bool AutoStart, bool FreeChoice);
    static bool ReadSavedReportNames(std::vector<std::string>& list);

    void cbxChange(QComboBox* Sender);
    void cbxAddEmptyDataChange();
    void btnTopSaveReportClick();
    void btnTopLoadReportClick();

    // ---- the report ----------------------------------------------------------------
    void btnGoClick();
    // Replaces the run of the report (tests count the runs); empty: the pass.
    std::function<void()> ReportRunOverride;
    void StringGridDrawCell(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect, TGridDrawState state);
    void btnClientClientPrintClick();
    void btnClientClientExportClick();
    // Hands a reduced copy of the table to the result table and the chart.
    void btnBottomReportClick();
    // Whether the chart window of the hand-over is shown modally (tests
    // look at it without).
    std::function<void(class TfrmBuildGraphiksForm& chart)> ChartShownOverride;

    // ---- tools ---------------------------------------------------------------------
    void udRow1_2Click();
    void udRow2_3Click();
    void udRow1_3Click();
    void udCol1_2Click();
    void udCol2_3Click();
    void udCol1_3Click();
    void udRowColClick();
    void UpdateSwapButtons();
    void btnResizeClick();
    // Whether the criteria area shows only its row of buttons.
    bool Collapsed() const { return collapsed_; }
    void btnTopZoomInClick();
    void btnTopZoomOutClick();
    void FormClose();
    void timStartReportGenerationTimer();

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void RenewGrid();
    void ApplyGridLook();
    void ApplyGridFontSize(int32_t size);
    void Zoom(int32_t step);
    void FitGrid();
    int32_t CodeOf(const QComboBox* box) const;
    void RunPass();

    std::unique_ptr<TStringGrid> grid_;
    int32_t gridFontSize_ = 10;
    bool collapsed_ = false;
    // The criteria lists, their swap buttons and labels: what the collapsed
    // area leaves out.
    std::vector<QWidget*> criteria_;
};

// Created at start-up, lives until the program ends.
extern TfrmBuildPivotForm* frmBuildPivotForm;

// The pivot window's texts for the criteria lists sorted as they show:
// "<Keine Auswahl>" first, then the captions in the German order with case
// ignored, umlauts folded under schema 0 (the same on every installation).
void SortPivotCriteria(std::vector<std::string>& texts);

} // namespace tavlo
