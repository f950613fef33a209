#include "reports/pivot/build_graphiks_form.h"

#include "core/grid_sort.h"
#include "core/ui/radio_group.h"
#include "kernel/print_services.h"
#include "kernel/printer.h"
#include "services/error_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QFrame>
#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tavlo {

namespace {

const int kLimits[] = {5, 10, 20, 40, 60, 80, 100, 1000000};

TRadioGroup* NewGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items, int index,
                      int columns = 1)
{
    auto* g = new TRadioGroup(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setTitle(title);
    g->SetColumns(columns);
    g->SetItems(items);
    g->SetItemIndex(index);
    return g;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    return c;
}

long long WholeNumber(const std::string& text)
{
    long long v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    return res.ec == std::errc{} && res.ptr == text.data() + text.size() ? v : 0;
}

// Persons are counted in whole numbers: the value axis marks whole steps
// of 1, 2 or 5 times a power of ten, about six of them, from zero on.
void WholeNumberTicks(QValueAxis* axis)
{
    const double raw = std::max(1.0, (axis->max() - axis->min()) / 6);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * power;
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    // Written through the chart's locale: "1.500", never "1500.0".
    axis->setLabelFormat(QStringLiteral("%.0f"));
}

} // namespace

QLocale ChartLocale()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

// Paints the depth faces behind the series: QtCharts draws no depth itself.
class TChartDepthItem : public QGraphicsItem {
public:
    TChartDepthItem(const std::vector<TfrmBuildGraphiksForm::TDepthFace>& faces, QGraphicsItem* parent)
        : QGraphicsItem(parent), faces_(faces)
    {
    }
    QRectF boundingRect() const override { return bounds_; }
    // The faces stay inside the plot: a bar that a zoom by the mouse took
    // partly out of it takes its depth with it.
    void Changed(const QRectF& plot)
    {
        prepareGeometryChange();
        plot_ = plot;
        bounds_ = QRectF();
        for (const auto& f : faces_)
            bounds_ = bounds_.united(f.Outline.boundingRect());
        bounds_ = bounds_.intersected(plot_);
        update();
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipRect(plot_);
        for (const auto& f : faces_) {
            painter->setPen(QPen(f.Color.darker(130), 1));
            painter->setBrush(f.Color);
            painter->drawPolygon(f.Outline);
        }
    }

private:
    const std::vector<TfrmBuildGraphiksForm::TDepthFace>& faces_;
    QRectF bounds_;
    QRectF plot_;
};

// Paints the bubbles: the scatter series only carries their centres, since
// its own markers of different sizes land away from their points.
class TChartBubbleItem : public QGraphicsItem {
public:
    TChartBubbleItem(const std::vector<TfrmBuildGraphiksForm::TBubble>& bubbles, QGraphicsItem* parent)
        : QGraphicsItem(parent), bubbles_(bubbles)
    {
    }
    QRectF boundingRect() const override { return bounds_; }
    void Changed(const QRectF& plot)
    {
        prepareGeometryChange();
        plot_ = plot;
        bounds_ = QRectF();
        for (const auto& b : bubbles_)
            bounds_ = bounds_.united(b.Outline);
        bounds_ = bounds_.intersected(plot_);
        update();
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipRect(plot_);
        for (const auto& b : bubbles_) {
            painter->setPen(QPen(b.Color.darker(130), 1));
            painter->setBrush(b.Color);
            painter->drawEllipse(b.Outline);
        }
    }

private:
    const std::vector<TfrmBuildGraphiksForm::TBubble>& bubbles_;
    QRectF bounds_;
    QRectF plot_;
};

namespace {

// A point label on a pale backing, readable over the depth and the series.
class TPointLabelItem : public QGraphicsSimpleTextItem {
public:
    using QGraphicsSimpleTextItem::QGraphicsSimpleTextItem;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 255, 255, 170));
        painter->drawRect(boundingRect());
        QGraphicsSimpleTextItem::paint(painter, option, widget);
    }
};

} // namespace

int ChartEntryLimit(int countIndex)
{
    return countIndex >= 0 && countIndex < 8 ? kLimits[countIndex] : 20;
}

std::vector<TChartEntry> ChartEntriesInOrder(const std::vector<TChartEntry>& entries, int sortOrder, int limit)
{
    // The grid sort's comparisons: the count as a number, the entry as
    // folded text.
    TStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(static_cast<int32_t>(entries.size()));
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto r = static_cast<int32_t>(i);
        g.SetCell(0, r, std::to_string(entries[i].Value));
        g.SetCell(1, r, entries[i].Label);
        g.SetObject(2, r, TGridCellObject::Marker(r));
    }
    if (g.RowCount() > 1)
        SortGridRows(g, 0, g.RowCount() - 1, {sortOrder < 2 ? 0 : 1}, sortOrder == 0 || sortOrder == 2, false);
    std::vector<TChartEntry> out;
    for (int32_t r = 0; r < g.RowCount() && static_cast<int>(out.size()) < limit; ++r)
        out.push_back(entries[static_cast<std::size_t>(g.Objects(2, r).MarkerValue())]);
    return out;
}

TBuildGraphiksFormEntries& BuildGraphiksFormEntries()
{
    static TBuildGraphiksFormEntries entries;
    return entries;
}

TfrmBuildGraphiksForm::TfrmBuildGraphiksForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmBuildGraphiksForm"));
    setWindowTitle(QStringLiteral("Berichtsgenerator"));
    resize(1000, 700);
    auto* main = new QVBoxLayout(this);

    pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    rgrTopChart = NewGroup(pnlTop, "rgrTopChart", QStringLiteral("Art der Grafik"),
                           {QStringLiteral("Linienchart"), QStringLiteral("Bergchart"), QStringLiteral("Punktchart"),
                            QStringLiteral("Balkenchart"), QStringLiteral("Kuchenchart"), QStringLiteral("Blasenchart")},
                           3, 2);
    rgrCountOfEntrys = NewGroup(pnlTop, "rgrCountOfEntrys", QStringLiteral("Anzahl der Einträge"),
                                {QStringLiteral("Fünf"), QStringLiteral("Zehn"), QStringLiteral("Zwanzig"),
                                 QStringLiteral("Vierzig"), QStringLiteral("Sechzig"), QStringLiteral("Achtzig"),
                                 QStringLiteral("Hundert"), QStringLiteral("Alle")},
                                2, 4);
    rbrSort = NewGroup(pnlTop, "rbrSort", QStringLiteral("Sortierung"),
                       {QStringLiteral("Nach Anzahl, absteigend"), QStringLiteral("Nach Anzahl, aufsteigend"),
                        QStringLiteral("Nach Eintrag, absteigend"), QStringLiteral("Nach Eintrag, aufsteigend")},
                       0, 2);
    top->addWidget(rgrTopChart);
    top->addWidget(rgrCountOfEntrys);
    top->addWidget(rbrSort, 1);
    main->addWidget(pnlTop);

    auto* middle = new QHBoxLayout;
    chart_ = new QChart;
    chart_->legend()->hide();
    // Axis numbers and bar values in German form (decimal comma, thousands
    // dot), whatever the process's default locale is.
    chart_->setLocale(ChartLocale());
    chart_->setLocalizeNumbers(true);
    chtChart = new QChartView(chart_, this);
    chtChart->setObjectName(QStringLiteral("chtChart"));
    chtChart->setRenderHint(QPainter::Antialiasing);
    chtChart->setRubberBand(QChartView::RectangleRubberBand);
    depthItem_ = new TChartDepthItem(depthFaces_, chart_);
    // Over the grid and the axes (up to 3), under the series (4 and up).
    depthItem_->setZValue(3.5);
    // Over the series, under the point labels.
    bubbleItem_ = new TChartBubbleItem(bubbles_, chart_);
    bubbleItem_->setZValue(999);
    // The pie's label arms, under the labels.
    pieArms_ = new QGraphicsPathItem(chart_);
    pieArms_->setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    pieArms_->setZValue(999.5);
    middle->addWidget(chtChart, 1);

    auto* right = new QVBoxLayout;
    rgrClientRightValues = NewGroup(this, "rgrClientRightValues", QStringLiteral("Angezeigte Werte"),
                                    {QStringLiteral("Absolute Werte"), QStringLiteral("Prozentuale Werte")}, 0);
    cbxClientRight3D = NewCheck(this, "cbxClientRight3D", QStringLiteral("Dreidimensional"), true);
    lblClientRight3DPercent = new QLabel(QStringLiteral("3D - Prozent"), this);
    lblClientRight3DPercent->setObjectName(QStringLiteral("lblClientRight3DPercent"));
    sbaClientRight3DPercent = new QScrollBar(Qt::Horizontal, this);
    sbaClientRight3DPercent->setObjectName(QStringLiteral("sbaClientRight3DPercent"));
    sbaClientRight3DPercent->setRange(1, 100);
    sbaClientRight3DPercent->setValue(20);
    cbxClientRightRotate = NewCheck(this, "cbxClientRightRotate", QStringLiteral("Spiegeln"), false);
    cbxBackGround = NewCheck(this, "cbxBackGround", QStringLiteral("Hintergrund"), false);
    cbxBackGround->hide();
    btnClientClientPrint = new QPushButton(QStringLiteral("Ausdruck"), this);
    btnClientClientPrint->setObjectName(QStringLiteral("btnClientClientPrint"));
    btnClientClientPrint->setAutoDefault(false);
    btnBottomOK = new QPushButton(QStringLiteral("OK"), this);
    btnBottomOK->setObjectName(QStringLiteral("btnBottomOK"));
    btnBottomOK->setAutoDefault(false);
    right->addWidget(rgrClientRightValues);
    right->addWidget(cbxClientRight3D);
    right->addWidget(lblClientRight3DPercent);
    right->addWidget(sbaClientRight3DPercent);
    right->addWidget(cbxClientRightRotate);
    right->addWidget(cbxBackGround);
    right->addStretch(1);
    right->addWidget(btnClientClientPrint);
    right->addWidget(btnBottomOK);
    middle->addLayout(right);
    main->addLayout(middle, 1);

    lineSeries_ = new QLineSeries;
    lineSeries_->setObjectName(QStringLiteral("chtChartLineSeries"));
    areaUpper_ = new QLineSeries;
    areaSeries_ = new QAreaSeries(areaUpper_);
    areaSeries_->setObjectName(QStringLiteral("chtChartAreaSeries"));
    pointSeries_ = new QScatterSeries;
    pointSeries_->setObjectName(QStringLiteral("chtChartPointSeries"));
    barSeries_ = new QStackedBarSeries;
    barSeries_->setObjectName(QStringLiteral("chtChartBarSeries"));
    hbarSeries_ = new QHorizontalStackedBarSeries;
    pieSeries_ = new QPieSeries;
    pieSeries_->setObjectName(QStringLiteral("chtChartPieSeries"));
    bubbleSeries_ = new QScatterSeries;
    bubbleSeries_->setObjectName(QStringLiteral("chtChartBubbleSeries"));

    connect(rgrTopChart, &TRadioGroup::ItemIndexChanged, this, [this] { RedrawChart(); });
    connect(chart_, &QChart::plotAreaChanged, this, [this] {
        SizeBubbles();
        PlaceOverlays();
        FitTableLabels();
    });
    // The depth moves the point labels and the room around the pie too.
    connect(sbaClientRight3DPercent, &QScrollBar::valueChanged, this, [this] { PlaceOverlays(); });
    connect(rgrCountOfEntrys, &TRadioGroup::ItemIndexChanged, this, [this] { RedrawChart(); });
    connect(rbrSort, &TRadioGroup::ItemIndexChanged, this, [this] { RedrawChart(); });
    connect(rgrClientRightValues, &TRadioGroup::ItemIndexChanged, this, [this] {
        if (source_ == 2)
            ApplyTableValues();
        else
            UpdateLabels();
    });
    // A pie label left out for want of room still shows on the slice.
    connect(pieSeries_, &QPieSeries::hovered, this, [this](QPieSlice* slice, bool entered) {
        if (entered && slice)
            QToolTip::showText(QCursor::pos(), slice->label(), chtChart);
        else
            QToolTip::hideText();
    });
    connect(cbxClientRightRotate, &QCheckBox::clicked, this, [this] {
        if (source_ != 2)
            RedrawChart();
    });
    connect(cbxClientRight3D, &QCheckBox::clicked, this, [this] {
        Build3DState();
        PlaceOverlays();
    });
    connect(btnClientClientPrint, &QPushButton::clicked, this, [this] { btnClientClientPrintClick(); });
    connect(btnBottomOK, &QPushButton::clicked, this, [this] { done(1); });
}

TfrmBuildGraphiksForm::~TfrmBuildGraphiksForm()
{
    ClearSeries();
    // Series outside the chart are ours; the area leaves its line to us.
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{lineSeries_, areaSeries_, pointSeries_, barSeries_,
                                                                      hbarSeries_, pieSeries_, bubbleSeries_})
        if (!s->chart())
            delete s;
    delete areaUpper_;
}

void TfrmBuildGraphiksForm::SetChartKind(int kind)
{
    PresetLock = true;
    rgrTopChart->SetItemIndex(kind);
}

void TfrmBuildGraphiksForm::ClearSeries()
{
    for (QGraphicsSimpleTextItem* item : pointLabels_)
        delete item;
    pointLabels_.clear();
    for (QGraphicsSimpleTextItem* item : tableLabels_)
        delete item;
    tableLabels_.clear();
    for (QGraphicsSimpleTextItem* item : pieLabels_)
        delete item;
    pieLabels_.clear();
    pieArms_->setPath(QPainterPath());
    tableValues_.clear();
    depthFaces_.clear();
    shownDepth_ = 0;
    depthItem_->Changed(QRectF());
    bubbles_.clear();
    bubbleItem_->Changed(QRectF());
    shown_ = nullptr;
    // Every drawing makes its own axes; removed, they are ours to free.
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);
        delete axis;
    }
    for (QAbstractSeries* s : chart_->series())
        chart_->removeSeries(s);
    lineSeries_->clear();
    areaUpper_->clear();
    pointSeries_->clear();
    bubbleSeries_->clear();
    barSeries_->clear();
    hbarSeries_->clear();
    pieSeries_->clear();
    if (tableSeries_) {
        delete tableSeries_;
        tableSeries_ = nullptr;
    }
}

void TfrmBuildGraphiksForm::BuildChartData(int source, const TStringGrid* grid, int32_t firstCol, int32_t firstRow,
                                           bool show)
{
    PresetLock = false;
    source_ = source;
    const QColor palette[] = {QColor(0x80, 0, 0),    QColor(0, 0x80, 0),    QColor(0x80, 0x80, 0),
                              QColor(0, 0, 0x80),    QColor(0x80, 0, 0x80), QColor(0, 0x80, 0x80),
                              QColor(0x80, 0x80, 0x80), QColor(0xC0, 0xC0, 0xC0), QColor(0xFF, 0, 0),
                              QColor(0, 0xFF, 0),    QColor(0xFF, 0xFF, 0), QColor(0, 0, 0xFF),
                              QColor(0xFF, 0, 0xFF), QColor(0, 0xFF, 0xFF), QColor(0xC0, 0xC0, 0xC0),
                              QColor(0x80, 0x80, 0x80), QColor(0xFF, 0xFF, 0xFF)};
    std::copy(std::begin(palette), std::end(palette), ChartPalette.begin());
    chart_->setTitle(QString());
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();

    if (source == 2) {
        pnlTop->hide();
        ClearSeries();
        drawn_.clear();
        tableSeries_ = new QBarSeries;
        QStringList categories;
        if (grid) {
            // The category axis drops an empty or repeated name and shifts
            // every later one (a column of persons without a value has an
            // empty header): such names get invisible spaces to stay apart.
            for (int32_t c = firstCol; c <= grid->ColCount() - 2; ++c) {
                QString name = QString::fromStdString(grid->Cells(c, 1));
                while (name.isEmpty() || categories.contains(name))
                    name += QChar(0x200B);
                categories << name;
            }
            for (int32_t r = firstRow; r <= grid->RowCount() - 2; ++r) {
                auto* set = new QBarSet(QString::fromStdString(grid->Cells(0, r)));
                set->setColor(ChartPalette[static_cast<std::size_t>(r % 16)]);
                // Many rows make thin bars: a border would hide their colour.
                set->setBorderColor(set->color());
                std::vector<double> counts;
                for (int32_t c = firstCol; c <= grid->ColCount() - 2; ++c)
                    counts.push_back(static_cast<double>(WholeNumber(grid->Cells(c, r))));
                for (const double count : counts)
                    set->append(count);
                tableValues_.push_back(std::move(counts));
                tableSeries_->append(set);
            }
        }
        // Each bar carries its count, upright above it so that neighbouring
        // bars of a group keep their numbers apart (FitTableLabels); the
        // mouse resting on a bar shows its row, column and count.
        tableSeries_->setBarWidth(0.8);
        connect(tableSeries_, &QAbstractBarSeries::hovered, this,
                [this, categories](bool entered, int index, QBarSet* set) {
                    if (!entered || !set) {
                        QToolTip::hideText();
                        return;
                    }
                    const QString value = Percentages()
                                              ? ChartLocale().toString(set->at(index), 'f', 1) + QStringLiteral(" %")
                                              : ChartLocale().toString(set->at(index), 'f', 0);
                    QToolTip::showText(QCursor::pos(),
                                       set->label() + QStringLiteral(", ") + categories.value(index).remove(QChar(0x200B)) +
                                           QStringLiteral(": ") + value,
                                       chtChart);
                });
        chart_->addSeries(tableSeries_);
        auto* axisX = new QBarCategoryAxis;
        axisX->append(categories);
        // Up to 64 column headers such as "1850/1851": upright they fit.
        axisX->setLabelsAngle(-90);
        axisX->setTruncateLabels(false);
        chart_->addAxis(axisX, Qt::AlignBottom);
        tableSeries_->attachAxis(axisX);
        auto* axisY = new QValueAxis;
        chart_->addAxis(axisY, Qt::AlignLeft);
        tableSeries_->attachAxis(axisY);
        // The rows' bars stand side by side in one plane: turning the
        // chart's axes would need a layout of its own, so the mirror is
        // not offered for a handed-over table.
        cbxClientRightRotate->setChecked(false);
        cbxClientRightRotate->setEnabled(false);
        cbxClientRight3D->setEnabled(true);
        Build3DState();
        ApplyTableValues();
        // A zoom by the mouse moves the bars within the same plot area.
        connect(axisY, &QValueAxis::rangeChanged, this, [this] {
            FitTableLabels();
            BuildDepth();
        });
        // A column of row names beside the plot: a row of them above it
        // leaves no room for their texts once there are more than a few.
        chart_->legend()->setAlignment(Qt::AlignRight);
        chart_->legend()->show();
        if (show)
            ShowModal();
        return;
    }

    pnlTop->show();
    chart_->legend()->hide();
    cbxClientRightRotate->setEnabled(true);
    ChartData.clear();
    if (!TavloImport)
        return;
    TStringObjectList list;
    if (source == 0)
        TavloImport->GetNames(list, 0);
    else
        TavloImport->GetPlaces(list, 0);
    TfrmStammbaumProgressForm* progress = frmStammbaumProgressForm;
    if (progress) {
        progress->ProgressStart("", list.Count(), true);
        progress->ProgressSetAction(
            source == 0 ? NLSObject.GetText("Information", "IBuildPersonReport", "Baue Personenliste auf...")
                        : NLSObject.GetText("Information", "IBuildPlaceReport", "Baue Ortsliste auf..."));
    }
    TStringObjectList ids;
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (progress && !progress->ProgressMayGoOn()) {
            progress->close();
            ChartData.clear();
            return;
        }
        if (progress)
            progress->ProgressSetPosition(i);
        ids.Clear();
        if (source == 0)
            TavloImport->GetPersIdsByName(list.Strings(i), ids, 0);
        else
            TavloImport->GetPersIdsByPlace(list.Strings(i), ids, 0);
        // A data space without entries gives no row: an empty chart.
        if (!list.Strings(i).empty() || ids.Count() > 0)
            ChartData.push_back({list.Strings(i), ids.Count()});
    }
    if (progress)
        progress->close();
    RedrawChart();
    if (show) {
        ShowModal();
        ChartData.clear();
    }
}

void TfrmBuildGraphiksForm::RedrawChart()
{
    if (PresetLock)
        return;
    DrawChart();
}

void TfrmBuildGraphiksForm::DrawChart()
{
    const int kind = std::max(0, rgrTopChart->ItemIndex());
    const std::vector<TChartEntry> entries = ChartEntriesInOrder(
        ChartData, std::max(0, rbrSort->ItemIndex()), ChartEntryLimit(rgrCountOfEntrys->ItemIndex()));
    cbxClientRight3D->setChecked(true);
    cbxClientRight3D->setEnabled(true);
    cbxClientRightRotate->setEnabled(true);
    const bool mirrored = cbxClientRightRotate->isChecked() && kind != 4;
    ClearSeries();
    drawn_.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TDrawnPoint p;
        p.Label = entries[i].Label;
        p.Value = entries[i].Value;
        p.Color = ChartPalette[i % 16];
        p.X = kind == 5 ? 8.0 * static_cast<double>(i) : static_cast<double>(i + 1);
        drawn_.push_back(p);
    }
    auto xy = [mirrored](double x, double y) { return mirrored ? QPointF(y, x) : QPointF(x, y); };
    QStringList categories;
    for (const TDrawnPoint& p : drawn_)
        categories << QString::fromStdString(p.Label);
    const QColor teal(0, 0x80, 0x80);
    QAbstractSeries* shown = nullptr;
    switch (kind) {
    case 0: {
        lineSeries_->setPen(QPen(teal, 4));
        lineSeries_->setPointsVisible(true);
        lineSeries_->setMarkerSize(8);
        for (std::size_t i = 0; i < drawn_.size(); ++i) {
            lineSeries_->append(xy(drawn_[i].X, static_cast<double>(drawn_[i].Value)));
            lineSeries_->setPointConfiguration(static_cast<int>(i), QXYSeries::PointConfiguration::Color,
                                               drawn_[i].Color);
        }
        shown = lineSeries_;
        break;
    }
    case 1:
        for (const TDrawnPoint& p : drawn_)
            areaUpper_->append(xy(p.X, static_cast<double>(p.Value)));
        areaSeries_->setColor(teal);
        shown = areaSeries_;
        break;
    case 2:
    case 5: {
        QScatterSeries* s = kind == 2 ? pointSeries_ : bubbleSeries_;
        s->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        s->setMarkerSize(8);
        // The bubble series shows no markers of its own: the bubble item
        // paints them at its points.
        s->setPointsVisible(kind == 2);
        for (std::size_t i = 0; i < drawn_.size(); ++i) {
            s->append(xy(drawn_[i].X, static_cast<double>(drawn_[i].Value)));
            if (kind == 2)
                s->setPointConfiguration(static_cast<int>(i), QXYSeries::PointConfiguration::Color, drawn_[i].Color);
        }
        shown = s;
        break;
    }
    case 3: {
        // One set per palette colour: set k holds the entries k, k + 16, ...
        // at their own categories and 0 elsewhere, so each bar has its colour.
        QAbstractBarSeries* bars = mirrored ? static_cast<QAbstractBarSeries*>(hbarSeries_)
                                            : static_cast<QAbstractBarSeries*>(barSeries_);
        const std::size_t sets = std::min<std::size_t>(16, drawn_.size());
        for (std::size_t k = 0; k < sets; ++k) {
            auto* set = new QBarSet(QString());
            set->setColor(ChartPalette[k]);
            for (std::size_t i = 0; i < drawn_.size(); ++i)
                set->append(i % 16 == k ? static_cast<qreal>(drawn_[i].Value) : 0.0);
            bars->append(set);
        }
        shown = bars;
        break;
    }
    case 4:
        for (const TDrawnPoint& p : drawn_) {
            QPieSlice* slice = pieSeries_->append(QString::fromStdString(p.Label), static_cast<qreal>(p.Value));
            slice->setColor(p.Color);
        }
        shown = pieSeries_;
        break;
    default:
        break;
    }
    shown_ = shown;
    if (shown) {
        chart_->addSeries(shown);
        if (kind == 3) {
            auto* categoryAxis = new QBarCategoryAxis;
            // QtCharts cuts a name to its first letters and "…" as soon as
            // it is wider (under the bars) or higher (beside them) than its
            // share of the axis, which twenty entries are: the names are
            // written whole, a long one shortened here (kept apart, as the
            // axis drops a repeated name), and FitEntryNames makes them fit.
            categoryAxis->setTruncateLabels(false);
            entryNamesFont_ = categoryAxis->labelsFont();
            entryNames_ = categories;
            const QFontMetricsF metrics(entryNamesFont_);
            categories = ShortenedEntryNames(metrics.averageCharWidth() * 28);
            categoryAxis->append(categories);
            auto* valueAxis = new QValueAxis;
            chart_->addAxis(categoryAxis, mirrored ? Qt::AlignLeft : Qt::AlignBottom);
            chart_->addAxis(valueAxis, mirrored ? Qt::AlignBottom : Qt::AlignLeft);
            shown->attachAxis(categoryAxis);
            shown->attachAxis(valueAxis);
        } else if (kind != 4) {
            chart_->createDefaultAxes();
            // A little room around the points, so the outermost markers are
            // not cut by the plot's edge.
            for (QAbstractAxis* axis : chart_->axes())
                if (auto* values = qobject_cast<QValueAxis*>(axis)) {
                    const double span = std::max(1.0, values->max() - values->min());
                    values->setRange(values->min() - span / 20, values->max() + span / 20);
                }
            // Half the largest bubble (a third of the plot's smaller side,
            // at most a third of its length along the entries) fits before
            // the first and after the last entry with a quarter of the
            // entries' span on either side.
            if (kind == 5 && !drawn_.empty())
                for (QAbstractAxis* axis : chart_->axes(mirrored ? Qt::Vertical : Qt::Horizontal))
                    if (auto* entries = qobject_cast<QValueAxis*>(axis)) {
                        const double span = std::max(8.0, drawn_.back().X - drawn_.front().X);
                        entries->setRange(drawn_.front().X - span / 4 - 1, drawn_.back().X + span / 4 + 1);
                        // Bubbles stand 8 apart: numbers along them would
                        // count nothing the user knows.
                        entries->setLabelsVisible(false);
                    }
            // The mountain's axis starts at its smallest value, not at the
            // zero line its area is filled down to.
            if (kind == 1 && !drawn_.empty()) {
                int64_t lowest = drawn_.front().Value, highest = drawn_.front().Value;
                for (const TDrawnPoint& p : drawn_) {
                    lowest = std::min<int64_t>(lowest, p.Value);
                    highest = std::max<int64_t>(highest, p.Value);
                }
                const double span = std::max(1.0, static_cast<double>(highest - lowest));
                for (QAbstractAxis* axis : chart_->axes(mirrored ? Qt::Horizontal : Qt::Vertical))
                    if (auto* values = qobject_cast<QValueAxis*>(axis))
                        values->setRange(static_cast<double>(lowest), static_cast<double>(highest) + span / 20);
            }
        }
        // Beyond the largest value, room for its point label and depth.
        for (QAbstractAxis* axis : chart_->axes(mirrored ? Qt::Horizontal : Qt::Vertical))
            if (auto* values = qobject_cast<QValueAxis*>(axis))
                values->setMax(values->max() + std::max(1.0, values->max() - values->min()) / 4);
        // Counts and entry numbers: whole numbers on both axes.
        for (QAbstractAxis* axis : chart_->axes())
            if (auto* values = qobject_cast<QValueAxis*>(axis))
                WholeNumberTicks(values);
    }
    // A zoom by the mouse moves the points within the same plot area.
    for (QAbstractAxis* axis : chart_->axes())
        if (auto* values = qobject_cast<QValueAxis*>(axis))
            connect(values, &QValueAxis::rangeChanged, this, [this] {
                SizeBubbles();
                PlaceOverlays();
            });
    ApplyKindRules();
    UpdateLabels();
    SizeBubbles();
    PlaceOverlays();
}

void TfrmBuildGraphiksForm::SizeBubbles()
{
    bubbles_.clear();
    if (rgrTopChart->ItemIndex() == 5 && bubbleSeries_->chart() && !drawn_.empty() && chart_->plotArea().isValid()) {
        // Diameters grow with the values, the largest a third of the plot's
        // smaller side: room above it is kept on the value axis, and a
        // bubble drawn in units of the axis would cover the whole plot for
        // any count beyond a few persons. Every bubble stays visible.
        const QRectF plot = chart_->plotArea();
        int64_t largest = 0;
        for (const TDrawnPoint& p : drawn_)
            largest = std::max<int64_t>(largest, p.Value);
        const double widest = std::min(plot.width(), plot.height()) / 3.0;
        constexpr double smallest = 8.0;
        for (std::size_t i = 0; i < drawn_.size() && static_cast<int>(i) < bubbleSeries_->count(); ++i) {
            const double share =
                largest > 0 ? static_cast<double>(drawn_[i].Value) / static_cast<double>(largest) : 0.0;
            const double d = std::max(smallest, widest * share);
            drawn_[i].Diameter = d;
            const QPointF centre = chart_->mapToPosition(bubbleSeries_->at(static_cast<int>(i)), bubbleSeries_);
            QColor colour = drawn_[i].Color;
            // Half transparent, so overlapping bubbles show.
            colour.setAlpha(128);
            bubbles_.push_back({QRectF(centre.x() - d / 2, centre.y() - d / 2, d, d), colour});
        }
    }
    bubbleItem_->Changed(chart_->plotArea());
}

void TfrmBuildGraphiksForm::ApplyKindRules()
{
    const int kind = rgrTopChart->ItemIndex();
    if (drawn_.empty())
        return;
    if (kind == 2 || kind == 5) {
        cbxClientRight3D->setChecked(false);
        cbxClientRight3D->setEnabled(false);
    }
    if (kind == 4) {
        cbxClientRightRotate->setChecked(false);
        cbxClientRightRotate->setEnabled(false);
    }
    Build3DState();
}

void TfrmBuildGraphiksForm::Build3DState()
{
    lblClientRight3DPercent->setEnabled(cbxClientRight3D->isChecked());
    sbaClientRight3DPercent->setEnabled(cbxClientRight3D->isChecked());
}

void TfrmBuildGraphiksForm::UpdateLabels()
{
    long long total = 0;
    for (const TDrawnPoint& p : drawn_)
        total += p.Value;
    const bool percent = rgrClientRightValues->ItemIndex() == 1;
    for (TDrawnPoint& p : drawn_) {
        const QLocale german = ChartLocale();
        const QString value =
            percent ? german.toString(total ? 100.0 * static_cast<double>(p.Value) / static_cast<double>(total) : 0.0,
                                      'f', 1) +
                          QStringLiteral(" %")
                    : german.toString(p.Value);
        p.ValueText = value.toStdString();
        p.Text = (QString::fromStdString(p.Label) + QStringLiteral(" ") + value).toStdString();
    }
    // Every kind but the pie shows its labels as text items over the chart.
    const int kind = rgrTopChart->ItemIndex();
    if (kind != 4 && shown_) {
        QFont font = chart_->font();
        font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
        for (std::size_t i = 0; i < drawn_.size(); ++i) {
            if (i == pointLabels_.size()) {
                auto* item = new TPointLabelItem(chart_);
                item->setFont(font);
                item->setZValue(1000);
                pointLabels_.push_back(item);
            }
            pointLabels_[i]->setText(QString::fromStdString(drawn_[i].Text));
        }
        PlaceLabels();
    }
    // The pie's slices keep their whole texts (shown when the mouse rests on
    // a slice); the labels beside the pie are laid out by PlacePieLabels,
    // since QtCharts sets its own over each other and cuts their numbers.
    const auto slices = pieSeries_->slices();
    for (int i = 0; i < slices.size() && i < static_cast<int>(drawn_.size()); ++i) {
        slices[i]->setLabel(QString::fromStdString(drawn_[static_cast<std::size_t>(i)].Text));
        slices[i]->setLabelVisible(false);
    }
    if (kind == 4 && shown_) {
        QFont font = chart_->font();
        font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
        while (pieLabels_.size() < drawn_.size()) {
            auto* item = new TPointLabelItem(chart_);
            item->setFont(font);
            item->setZValue(1000);
            pieLabels_.push_back(item);
        }
        PlacePieLabels();
    }
}

void TfrmBuildGraphiksForm::btnClientClientPrintClick()
{
    if (!BuildGraphiksFormEntries().ChoosePrinter)
        return;
    // The chart is drawn at 1024 x 800 on white, then given back its place.
    const QRect placed = chtChart->geometry();
    std::vector<std::string> log;
    bool ok = true;
    try {
        chtChart->resize(1024, 800);
        QImage picture(1024, 800, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            chtChart->render(&painter);
        }
        chtChart->setGeometry(placed);
        if (std::unique_ptr<TPrinter> printer = BuildGraphiksFormEntries().ChoosePrinter(this, true))
            ok = PrintBitMap(picture, *printer, log, "Printing Page 1", true);
    } catch (...) {
        ok = false;
    }
    chtChart->setGeometry(placed);
    if (!ok)
        ShowErrorReport(log);
}

} // namespace tavlo

namespace tavlo {

void TfrmBuildGraphiksForm::FitTableLabels()
{
    for (QGraphicsSimpleTextItem* item : tableLabels_)
        delete item;
    tableLabels_.clear();
    if (!tableSeries_ || tableSeries_->count() == 0 || !tableSeries_->chart() || !chart_->plotArea().isValid())
        return;
    const QList<QBarSet*> sets = tableSeries_->barSets();
    int categories = 0;
    for (const QBarSet* set : sets)
        categories = std::max(categories, static_cast<int>(set->count()));
    if (categories == 0)
        return;
    // A group takes the bar width's share of its category, each row's bar
    // an equal part of it; a number stands upright above its bar while the
    // bar is as wide as a line of text, so no two numbers overlap. Thinner
    // bars go without (their counts show when the mouse rests on them).
    QFont font = chart_->font();
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
    const double group = tableSeries_->barWidth();
    const double share = group / static_cast<double>(sets.size());
    const double bar = chart_->plotArea().width() / categories * share;
    if (bar < QFontMetricsF(font).height())
        return;
    const QLocale german = ChartLocale();
    for (int k = 0; k < sets.size(); ++k)
        for (int i = 0; i < sets[k]->count(); ++i) {
            const qreal value = sets[k]->at(i);
            // An empty cell makes no bar and needs no number.
            if (value <= 0)
                continue;
            const double x = i - group / 2 + (k + 0.5) * share;
            const QPointF top = chart_->mapToPosition(QPointF(x, value), tableSeries_);
            auto* item = new TPointLabelItem(chart_);
            item->setFont(font);
            item->setZValue(1000);
            item->setText(Percentages() ? german.toString(value, 'f', 1) + QStringLiteral(" %")
                                        : german.toString(value, 'f', 0));
            item->setRotation(-90);
            const double h = item->boundingRect().height();
            item->setPos(top + QPointF(-h / 2, -3));
            tableLabels_.push_back(item);
        }
}

int TfrmBuildGraphiksForm::DepthPixels() const
{
    return cbxClientRight3D->isChecked() ? sbaClientRight3DPercent->value() : 0;
}

void TfrmBuildGraphiksForm::PlaceOverlays()
{
    FitEntryNames();
    // The labels stand clear of the depth as it is drawn.
    BuildDepth();
    PlaceLabels();
}

void TfrmBuildGraphiksForm::FitEntryNames()
{
    const bool mirrored = shown_ == hbarSeries_;
    if (rgrTopChart->ItemIndex() != 3 || (!mirrored && shown_ != barSeries_) || !chart_->plotArea().isValid())
        return;
    for (QAbstractAxis* axis : chart_->axes(mirrored ? Qt::Vertical : Qt::Horizontal)) {
        auto* names = qobject_cast<QBarCategoryAxis*>(axis);
        if (!names || names->count() == 0)
            continue;
        const double share =
            (mirrored ? chart_->plotArea().height() : chart_->plotArea().width()) / names->count();
        // Under the bars a name stands level while every name fits its
        // share of the axis; otherwise they all stand upright, one line
        // high each, and no longer than a third of the chart is high: the
        // axis would cut them at the chart's lower edge.
        const QFontMetricsF metrics(entryNamesFont_);
        const double longest = metrics.averageCharWidth() * 28;
        QStringList wanted = ShortenedEntryNames(longest);
        bool upright = false;
        if (!mirrored) {
            for (const QString& name : wanted)
                upright = upright || metrics.horizontalAdvance(name) + 9 > share;
            const int angle = upright ? -90 : 0;
            if (names->labelsAngle() != angle)
                names->setLabelsAngle(angle);
            if (upright)
                wanted = ShortenedEntryNames(std::min(longest, chart_->size().height() / 3));
        }
        if (names->categories() != wanted) {
            names->clear();
            names->append(wanted);
        }
        // QtCharts hides a name that would touch the next one (its box has
        // a margin of some 4 pixels on either side of the line): the names
        // get smaller, down to 6 points, until each line fits its share of
        // the axis. The plot's length along the names does not follow
        // their size, so this settles at once.
        QFont font = entryNamesFont_;
        if (mirrored || upright)
            while (font.pointSizeF() > 6 && QFontMetricsF(font).height() + 9 > share)
                font.setPointSizeF(std::max(6.0, font.pointSizeF() - 0.5));
        if (font != names->labelsFont())
            names->setLabelsFont(font);
    }
}

QStringList TfrmBuildGraphiksForm::ShortenedEntryNames(double width) const
{
    // Kept apart: the axis drops a repeated name.
    const QFontMetricsF metrics(entryNamesFont_);
    QStringList shortened;
    for (const QString& name : entryNames_) {
        QString text = metrics.elidedText(name, Qt::ElideRight, width);
        while (text.isEmpty() || shortened.contains(text))
            text += QChar(0x200B);
        shortened << text;
    }
    return shortened;
}

QRectF TfrmBuildGraphiksForm::BarRect(std::size_t i) const
{
    const auto* bars = static_cast<const QAbstractBarSeries*>(shown_);
    const double half = bars->barWidth() / 2;
    const double at = static_cast<double>(i);
    const auto value = static_cast<double>(drawn_[i].Value);
    const bool mirrored = shown_ == hbarSeries_;
    const QPointF a = chart_->mapToPosition(mirrored ? QPointF(0, at - half) : QPointF(at - half, 0), shown_);
    const QPointF b = chart_->mapToPosition(mirrored ? QPointF(value, at + half) : QPointF(at + half, value), shown_);
    return QRectF(a, b).normalized();
}

QPointF TfrmBuildGraphiksForm::PointPosition(std::size_t i) const
{
    if (shown_ == barSeries_ || shown_ == hbarSeries_) {
        const QRectF r = BarRect(i);
        return shown_ == hbarSeries_ ? QPointF(r.right(), r.center().y()) : QPointF(r.center().x(), r.top());
    }
    const QXYSeries* xy = shown_ == areaSeries_ ? static_cast<const QXYSeries*>(areaUpper_)
                                                : qobject_cast<const QXYSeries*>(shown_);
    if (!xy || static_cast<int>(i) >= xy->count())
        return {};
    return chart_->mapToPosition(xy->at(static_cast<int>(i)), shown_);
}

void TfrmBuildGraphiksForm::PlaceLabels()
{
    const int kind = rgrTopChart->ItemIndex();
    if (kind == 4 && source_ != 2) {
        PlacePieLabels();
        return;
    }
    if (!shown_ || pointLabels_.empty())
        return;
    const bool mirrored = cbxClientRightRotate->isChecked();
    // Clear of the marker, the bubble or the bar's depth.
    const double depth = kind == 0 || kind == 1 || kind == 3 ? shownDepth_ : 0.0;
    for (std::size_t i = 0; i < pointLabels_.size() && i < drawn_.size(); ++i) {
        QGraphicsSimpleTextItem* item = pointLabels_[i];
        double gap = 4 + depth;
        if (kind == 0 || kind == 2)
            gap += 4;
        if (kind == 5)
            gap += drawn_[i].Diameter / 2;
        // A label longer than the plot is high (wide, where mirrored) would
        // be pushed back over its bar and out over the names of the axis:
        // its number stays whole, its name is shortened to the room.
        const QRectF plot = chart_->plotArea();
        const QFontMetricsF metrics(item->font());
        const double room = (mirrored ? plot.width() : plot.height()) - 4;
        QString text = QString::fromStdString(drawn_[i].Text);
        if (metrics.horizontalAdvance(text) > room) {
            const QString number = QStringLiteral(" ") + QString::fromStdString(drawn_[i].ValueText);
            text = metrics.elidedText(QString::fromStdString(drawn_[i].Label), Qt::ElideRight,
                                      std::max(0.0, room - metrics.horizontalAdvance(number))) +
                   number;
        }
        if (item->text() != text)
            item->setText(text);
        const QPointF at = PointPosition(i);
        const double h = item->boundingRect().height();
        if (mirrored) {
            // Entries run down the vertical axis: the text reads from the
            // point to the right.
            item->setRotation(0);
            item->setPos(at + QPointF(gap, -h / 2));
        } else {
            // Turned a quarter to the left, the text rises above the point.
            item->setRotation(-90);
            item->setPos(at + QPointF(-h / 2, -gap));
        }
        // A bubble near the plot's top edge leaves no room above it: its
        // label stands level beside the bubble instead of over it.
        if (kind == 5 && !mirrored && item->mapRectToParent(item->boundingRect()).top() < plot.top()) {
            item->setRotation(0);
            item->setPos(at + QPointF(gap, -h / 2));
        }
        // A label pushed past the plot is moved back inside it, to stay
        // readable.
        const QRectF box = item->mapRectToParent(item->boundingRect());
        QPointF shift;
        if (box.top() < plot.top())
            shift.ry() = plot.top() - box.top();
        if (box.right() > plot.right())
            shift.rx() = std::max(plot.left() - box.left(), plot.right() - box.right());
        item->setPos(item->pos() + shift);
    }
}

void TfrmBuildGraphiksForm::BuildDepth()
{
    // The depth goes towards the upper right (down for the pie's rim) from
    // the bars, lines and slices. The right-most bars and the highest ones
    // would carry it out of the plot, over the legend's colours and the
    // chart's edge: it is as deep as asked where the plot leaves room for
    // it, and only as deep as the room where not.
    const QRectF plot = chart_->plotArea();
    depthFaces_.clear();
    const QPointF towards = AddDepthFaces(0);
    shownDepth_ = 0;
    if (!depthFaces_.empty() && plot.isValid()) {
        QRectF base;
        for (const TDepthFace& f : depthFaces_)
            base = base.united(f.Outline.boundingRect());
        base = base.intersected(plot);
        double room = DepthPixels();
        if (towards.x() > 0)
            room = std::min(room, plot.right() - base.right());
        if (towards.y() < 0)
            room = std::min(room, base.top() - plot.top());
        if (towards.y() > 0)
            room = std::min(room, plot.bottom() - base.bottom());
        shownDepth_ = std::max(0.0, std::floor(room));
    }
    depthFaces_.clear();
    if (shownDepth_ > 0)
        AddDepthFaces(shownDepth_);
    depthItem_->Changed(plot);
}

QPointF TfrmBuildGraphiksForm::AddDepthFaces(double d)
{
    const int kind = rgrTopChart->ItemIndex();
    const QPointF upperRight(1, -1);
    if (DepthPixels() > 0 && source_ == 2 && tableSeries_ && tableSeries_->chart() && chart_->plotArea().isValid()) {
        // Each bar of the handed-over table gets its top and right side,
        // drawn from left to right: a bar's front hides the sides of the
        // bar before it, as a row of blocks seen from the upper right.
        const QPointF D = upperRight * d;
        const QList<QBarSet*> sets = tableSeries_->barSets();
        int categories = 0;
        for (const QBarSet* set : sets)
            categories = std::max(categories, static_cast<int>(set->count()));
        const double group = tableSeries_->barWidth();
        const double share = sets.isEmpty() ? 0.0 : group / static_cast<double>(sets.size());
        for (int i = 0; i < categories; ++i)
            for (int k = 0; k < sets.size(); ++k) {
                if (i >= sets[k]->count() || sets[k]->at(i) <= 0)
                    continue;
                const double left = i - group / 2 + k * share;
                const QRectF r = QRectF(chart_->mapToPosition(QPointF(left, 0), tableSeries_),
                                        chart_->mapToPosition(QPointF(left + share, sets[k]->at(i)), tableSeries_))
                                     .normalized();
                const QColor colour = sets[k]->color().darker(160);
                depthFaces_.push_back(
                    {QPolygonF(QList<QPointF>{r.topLeft(), r.topRight(), r.topRight() + D, r.topLeft() + D}), colour});
                depthFaces_.push_back({QPolygonF(QList<QPointF>{r.topRight(), r.bottomRight(), r.bottomRight() + D,
                                                                r.topRight() + D}),
                                       colour});
            }
        return upperRight;
    }
    if (DepthPixels() <= 0 || !shown_ || drawn_.empty() || !chart_->plotArea().isValid())
        return upperRight;
    const QPointF D = upperRight * d;
    const auto face = [this](std::initializer_list<QPointF> points, const QColor& colour) {
        depthFaces_.push_back({QPolygonF(QList<QPointF>(points)), colour.darker(160)});
    };
    if (kind == 0 || kind == 1) {
        // Each line segment extruded towards the upper right; the area
        // also along its closing right edge.
        for (std::size_t i = 0; i + 1 < drawn_.size(); ++i) {
            const QPointF a = PointPosition(i);
            const QPointF b = PointPosition(i + 1);
            face({a, b, b + D, a + D}, drawn_[i].Color);
        }
        if (kind == 1 && !cbxClientRightRotate->isChecked()) {
            // The area is filled down to the entries' axis, which starts
            // at the smallest value, not at zero: the side ends there.
            const QPointF top = PointPosition(drawn_.size() - 1);
            const QPointF base(top.x(), chart_->plotArea().bottom());
            face({top, base, base + D, top + D}, drawn_.back().Color);
        }
    } else if (kind == 3) {
        for (std::size_t i = 0; i < drawn_.size(); ++i) {
            if (drawn_[i].Value <= 0)
                continue;
            const QRectF r = BarRect(i);
            face({r.topLeft(), r.topRight(), r.topRight() + D, r.topLeft() + D}, drawn_[i].Color);
            face({r.topRight(), r.bottomRight(), r.bottomRight() + D, r.topRight() + D}, drawn_[i].Color);
        }
    } else if (kind == 4) {
        // A rim below the pie: each slice's outer arc swept down by the
        // depth, and its shape at the bottom.
        const QRectF plot = chart_->plotArea();
        const QPointF centre(plot.left() + pieSeries_->horizontalPosition() * plot.width(),
                             plot.top() + pieSeries_->verticalPosition() * plot.height());
        const double radius = pieSeries_->pieSize() * std::min(plot.width(), plot.height()) / 2;
        const auto slices = pieSeries_->slices();
        for (int i = 0; i < slices.size() && i < static_cast<int>(drawn_.size()); ++i) {
            const double start = slices[i]->startAngle();
            const double span = slices[i]->angleSpan();
            if (span <= 0)
                continue;
            QList<QPointF> arc;
            const int steps = std::max(2, static_cast<int>(span / 3));
            for (int k = 0; k <= steps; ++k) {
                // Slice angles run clockwise from twelve o'clock.
                const double a = (start + span * k / steps) * M_PI / 180;
                arc.push_back(centre + QPointF(radius * std::sin(a), -radius * std::cos(a)));
            }
            QPolygonF band(arc);
            for (auto it = arc.crbegin(); it != arc.crend(); ++it)
                band.push_back(*it + QPointF(0, d));
            QPolygonF bottom(arc);
            bottom.translate(0, d);
            bottom.prepend(centre + QPointF(0, d));
            const QColor colour = drawn_[static_cast<std::size_t>(i)].Color.darker(160);
            depthFaces_.push_back({bottom, colour});
            depthFaces_.push_back({band, colour});
        }
        return QPointF(0, 1);
    }
    return upperRight;
}

} // namespace tavlo

namespace tavlo {

bool TfrmBuildGraphiksForm::Percentages() const
{
    return rgrClientRightValues->ItemIndex() == 1;
}

void TfrmBuildGraphiksForm::ApplyTableValues()
{
    if (!tableSeries_)
        return;
    // A bar set is a row of the table: as percentages, each bar shows its
    // share of the row's total, so rows of different sizes compare.
    const bool percent = Percentages();
    const QList<QBarSet*> sets = tableSeries_->barSets();
    double highest = 0;
    for (int k = 0; k < sets.size() && k < static_cast<int>(tableValues_.size()); ++k) {
        const std::vector<double>& counts = tableValues_[static_cast<std::size_t>(k)];
        double total = 0;
        for (const double count : counts)
            total += count;
        for (int i = 0; i < sets[k]->count() && i < static_cast<int>(counts.size()); ++i) {
            const double count = counts[static_cast<std::size_t>(i)];
            const double value = percent ? (total > 0 ? 100.0 * count / total : 0.0) : count;
            sets[k]->replace(i, value);
            highest = std::max(highest, value);
        }
    }
    for (QAbstractAxis* axis : chart_->axes(Qt::Vertical))
        if (auto* values = qobject_cast<QValueAxis*>(axis)) {
            // Room above the highest bar for its upright number.
            values->setRange(0, std::max(1.0, highest * 1.15));
            WholeNumberTicks(values);
            values->setTitleText(percent ? QStringLiteral("%") : QString());
        }
    FitTableLabels();
    BuildDepth();
}

void TfrmBuildGraphiksForm::PlacePieLabels()
{
    QPainterPath arms;
    const auto slices = pieSeries_->slices();
    const QRectF plot = chart_->plotArea();
    if (rgrTopChart->ItemIndex() != 4 || pieLabels_.empty() || slices.isEmpty() || !plot.isValid()) {
        pieArms_->setPath(arms);
        return;
    }
    const QFontMetricsF metrics(pieLabels_.front()->font());
    const double lineHeight = metrics.height() + 2;
    constexpr double arm = 14;
    constexpr double margin = 6;
    const double depth = DepthPixels();
    // Room beside the pie for the widest label, up to a third of the width
    // on either side; the pie takes what is left, and the rim its depth.
    double widest = 0;
    for (std::size_t i = 0; i < drawn_.size(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(drawn_[i].Text)));
    const double side = std::min(widest, plot.width() / 3);
    const double smaller = std::min(plot.width(), plot.height());
    double radius = std::min((plot.height() - depth) / 2 - 4, plot.width() / 2 - side - arm - margin);
    // QtCharts draws a pie of more than seven tenths of the plot smaller
    // than asked, away from its rim: it stays at that size or below.
    radius = std::clamp(radius, smaller / 8, smaller * 0.35);
    pieSeries_->setPieSize(2 * radius / smaller);
    pieSeries_->setHorizontalPosition(0.5);
    pieSeries_->setVerticalPosition(0.5);
    const QPointF centre = plot.center();

    // Each slice's label beside the pie, on the side of its middle, as near
    // to the height of its middle as the labels above it leave room for.
    struct TPlaced {
        std::size_t Index;
        double Angle;
        double Y;
    };
    std::vector<TPlaced> right, left;
    for (std::size_t i = 0; i < pieLabels_.size(); ++i) {
        pieLabels_[i]->hide();
        if (static_cast<int>(i) >= slices.size() || i >= drawn_.size())
            continue;
        // Slice angles run clockwise from twelve o'clock.
        const double angle = (slices[static_cast<int>(i)]->startAngle() + slices[static_cast<int>(i)]->angleSpan() / 2) *
                             M_PI / 180;
        const double y = centre.y() - (radius + arm) * std::cos(angle);
        (std::sin(angle) >= 0 ? right : left).push_back({i, angle, y});
    }
    const double top = plot.top();
    const double bottom = plot.bottom();
    const auto capacity = static_cast<std::size_t>(std::max(0.0, (bottom - top) / lineHeight));
    const QSizeF chartSize = chart_->size();
    for (std::vector<TPlaced>* column : {&right, &left}) {
        const bool onRight = column == &right;
        // More labels than lines: the smallest slices go without one.
        if (column->size() > capacity) {
            std::stable_sort(column->begin(), column->end(), [this](const TPlaced& a, const TPlaced& b) {
                return drawn_[a.Index].Value > drawn_[b.Index].Value;
            });
            column->resize(capacity);
        }
        std::sort(column->begin(), column->end(), [](const TPlaced& a, const TPlaced& b) { return a.Y < b.Y; });
        // Label tops: each below the one before, then the last ones lifted
        // back above the bottom.
        std::vector<double> tops;
        for (const TPlaced& p : *column)
            tops.push_back(std::max(p.Y - lineHeight / 2, tops.empty() ? top : tops.back() + lineHeight));
        for (std::size_t k = tops.size(); k-- > 0;) {
            const double limit = k + 1 < tops.size() ? tops[k + 1] - lineHeight : bottom - lineHeight;
            tops[k] = std::max(top, std::min(tops[k], limit));
        }
        const double edge = onRight ? centre.x() + radius + arm : centre.x() - radius - arm;
        const double room = onRight ? chartSize.width() - margin - edge : edge - margin;
        for (std::size_t k = 0; k < column->size(); ++k) {
            const TPlaced& p = (*column)[k];
            const TDrawnPoint& point = drawn_[p.Index];
            // The number always whole; a long name is shortened to the room
            // that is left beside it.
            const QString number = QString::fromStdString(point.ValueText);
            const double nameRoom = room - metrics.horizontalAdvance(QStringLiteral(" ") + number);
            QString name;
            if (nameRoom >= metrics.horizontalAdvance(QStringLiteral("…")))
                name = metrics.elidedText(QString::fromStdString(point.Label), Qt::ElideRight, nameRoom);
            const QString text = name.isEmpty() ? number : name + QStringLiteral(" ") + number;
            QGraphicsSimpleTextItem* item = pieLabels_[p.Index];
            item->setText(text);
            const double width = item->boundingRect().width();
            item->setPos(onRight ? edge : edge - width, tops[k] + 1);
            item->show();
            // The arm: from the slice's rim out, then level to the label.
            const QPointF rim = centre + QPointF(radius * std::sin(p.Angle), -radius * std::cos(p.Angle));
            const QPointF out = centre + QPointF((radius + arm / 2) * std::sin(p.Angle),
                                                 -(radius + arm / 2) * std::cos(p.Angle));
            const QPointF end(onRight ? edge - 2 : edge + 2, tops[k] + 1 + item->boundingRect().height() / 2);
            arms.moveTo(rim);
            arms.lineTo(out);
            arms.lineTo(end);
        }
    }
    pieArms_->setPath(arms);
}

} // namespace tavlo
