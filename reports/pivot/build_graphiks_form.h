// The statistics chart window: how often each surname or place occurs, or a
// table handed over by the pivot window, drawn as a line, area, point, bar,
// pie or bubble chart with QtCharts.
#pragma once

#include "core/string_grid.h"
#include "services/modal_dialog.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

class QAbstractSeries;
class QChart;
class QChartView;
class QLineSeries;
class QAreaSeries;
class QScatterSeries;
class QStackedBarSeries;
class QHorizontalStackedBarSeries;
class QBarSeries;
class QPieSeries;
class QGraphicsSimpleTextItem;
class QGraphicsPathItem;

namespace tavlo {

class TRadioGroup;
class TPrinter;
class TChartDepthItem;
class TChartBubbleItem;

// One entry of a chart: a surname or place and its number of persons.
struct TChartEntry {
    std::string Label;
    long long Value = 0;
};

// The entries in the chosen order (0 by number descending, 1 ascending,
// 2 by entry descending, 3 ascending; the grid sort's comparisons), at most
// limit of them.
std::vector<TChartEntry> ChartEntriesInOrder(const std::vector<TChartEntry>& entries, int sortOrder, int limit);
// The form of the chart's numbers: German, whatever the default locale.
QLocale ChartLocale();
// The number of entries of "Anzahl der Einträge" item index (all for "Alle").
int ChartEntryLimit(int countIndex);

// What the chart window reaches outside its folder; app/ fills it.
struct TBuildGraphiksFormEntries {
    std::function<std::unique_ptr<TPrinter>(QWidget* owner, bool landscape)> ChoosePrinter;
};
TBuildGraphiksFormEntries& BuildGraphiksFormEntries();

class TfrmBuildGraphiksForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmBuildGraphiksForm(QWidget* parent = nullptr);
    ~TfrmBuildGraphiksForm() override;

    QFrame* pnlTop = nullptr;
    TRadioGroup* rgrTopChart = nullptr;
    TRadioGroup* rgrCountOfEntrys = nullptr;
    TRadioGroup* rbrSort = nullptr;
    QChartView* chtChart = nullptr;
    TRadioGroup* rgrClientRightValues = nullptr;
    QCheckBox* cbxClientRight3D = nullptr;
    QLabel* lblClientRight3DPercent = nullptr;
    QScrollBar* sbaClientRight3DPercent = nullptr;
    QCheckBox* cbxClientRightRotate = nullptr;
    QPushButton* btnClientClientPrint = nullptr;
    QPushButton* btnBottomOK = nullptr;
    QCheckBox* cbxBackGround = nullptr;

    std::array<QColor, 17> ChartPalette;
    std::vector<TChartEntry> ChartData;
    bool PresetLock = false;

    void SetChartKind(int kind);
    // Fills the chart and shows the window modally (tests: with show false
    // the window is only filled). Sources 0 and 1 read surnames or places;
    // 2 takes the table with its first data column and row.
    void BuildChartData(int source, const TStringGrid* grid, int32_t firstCol, int32_t firstRow, bool show = true);
    void DrawChart();
    void RedrawChart();
    void btnClientClientPrintClick();

    // What the chart shows, for tests and the labels: per drawn entry its
    // label, value, colour and the text of its point label.
    struct TDrawnPoint {
        std::string Label;
        long long Value = 0;
        QColor Color;
        std::string Text;
        // The value as the label writes it: "55" or "45,5 %".
        std::string ValueText;
        double X = 0;
        // The bubble's diameter in pixels (bubble chart only).
        double Diameter = 0;
    };
    const std::vector<TDrawnPoint>& DrawnPoints() const { return drawn_; }
    QChart* Chart() const { return chart_; }
    // The bar sets of the handed-over table (source 2).
    QBarSeries* TableSeries() const { return tableSeries_; }
    QStackedBarSeries* BarSeries() const { return barSeries_; }
    QScatterSeries* BubbleSeries() const { return bubbleSeries_; }
    QPieSeries* PieSeries() const { return pieSeries_; }
    // The text items that show the drawn points' labels over the chart
    // (all kinds but the pie, which shows them on its slices).
    const std::vector<QGraphicsSimpleTextItem*>& PointLabels() const { return pointLabels_; }
    // The numbers over the bars of a handed-over table (source 2).
    const std::vector<QGraphicsSimpleTextItem*>& TableLabels() const { return tableLabels_; }
    // The labels of the pie's slices, in slice order: beside the pie, each
    // with its whole number; a slice whose label finds no room left has
    // none (its text shows when the mouse rests on it).
    const std::vector<QGraphicsSimpleTextItem*>& PieLabels() const { return pieLabels_; }
    // The faces of the depth drawn behind the series, in chart coordinates.
    struct TDepthFace {
        QPolygonF Outline;
        QColor Color;
    };
    const std::vector<TDepthFace>& DepthFaces() const { return depthFaces_; }
    // The bubbles as painted, in chart coordinates, each with its colour.
    struct TBubble {
        QRectF Outline;
        QColor Color;
    };
    const std::vector<TBubble>& Bubbles() const { return bubbles_; }
    // The depth in pixels: the scroll bar while "Dreidimensional" is on.
    int DepthPixels() const;
    // The depth as drawn: the scroll bar's, or less where the plot leaves
    // less room beside and above the bars (or below the pie).
    double ShownDepth() const { return shownDepth_; }

private:
    void ClearSeries();
    void ApplyKindRules();
    void UpdateLabels();
    void Build3DState();
    // Bubble sizes follow their values in the units of the value axis.
    void SizeBubbles();
    // Places the point labels and the depth for the current plot area.
    void PlaceOverlays();
    void PlaceLabels();
    // Writes the handed-over table's bar numbers, while a bar is as wide as
    // an upright number.
    void FitTableLabels();
    void BuildDepth();
    // Adds the depth faces at depth d; gives the way the depth goes.
    QPointF AddDepthFaces(double d);
    double shownDepth_ = 0;
    // Lays the pie's labels out in a column on either side of the pie.
    void PlacePieLabels();
    // The names along the bar chart's axis of entries: level under the
    // bars where they fit, upright otherwise, and down the mirrored
    // chart's axis; small enough for each to have its line.
    void FitEntryNames();
    QFont entryNamesFont_;
    // The bar chart's entries as the data name them, and shortened with
    // "…" to the given width.
    QStringList entryNames_;
    QStringList ShortenedEntryNames(double width) const;
    // The handed-over table's values in the bars: as counted, or as
    // percentages of their row's total.
    void ApplyTableValues();
    bool Percentages() const;
    // Where the drawn entry i stands in chart coordinates, and for bars the
    // bar's rectangle.
    QPointF PointPosition(std::size_t i) const;
    QRectF BarRect(std::size_t i) const;

    QChart* chart_ = nullptr;
    QLineSeries* lineSeries_ = nullptr;
    QLineSeries* areaUpper_ = nullptr;
    QAreaSeries* areaSeries_ = nullptr;
    QScatterSeries* pointSeries_ = nullptr;
    QStackedBarSeries* barSeries_ = nullptr;
    QHorizontalStackedBarSeries* hbarSeries_ = nullptr;
    QPieSeries* pieSeries_ = nullptr;
    QScatterSeries* bubbleSeries_ = nullptr;
    QBarSeries* tableSeries_ = nullptr;
    std::vector<TDrawnPoint> drawn_;
    std::vector<QGraphicsSimpleTextItem*> pointLabels_;
    std::vector<QGraphicsSimpleTextItem*> tableLabels_;
    std::vector<QGraphicsSimpleTextItem*> pieLabels_;
    QGraphicsPathItem* pieArms_ = nullptr;
    // The handed-over table's counts, one row per bar set.
    std::vector<std::vector<double>> tableValues_;
    std::vector<TDepthFace> depthFaces_;
    TChartDepthItem* depthItem_ = nullptr;
    std::vector<TBubble> bubbles_;
    TChartBubbleItem* bubbleItem_ = nullptr;
    QAbstractSeries* shown_ = nullptr;
    int source_ = 0;
};

} // namespace tavlo
