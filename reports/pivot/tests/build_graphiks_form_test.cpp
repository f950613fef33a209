/*
 * Checks the chart window, fed either from the open data space or from a grid handed over by the
 * pivot report, by what the form exposes after each step: drawn points, series, axes, depth faces
 * and labels. Each test fills the data space through Use with a generated GEDCOM text and calls
 * BuildChartData. It then switches the form's radio groups, check boxes and scroll bar, and reads
 * the form's state back without building again. The fixture points the settings folder at a
 * temporary one and answers every message box, undoing both afterwards. Geometry checks (plot
 * area, diameters, label boxes) come only after the form is shown and the test has waited, because
 * the chart lays itself out only then.
 */
#include "reports/pivot/build_graphiks_form.h"

#include "core/core_settings.h"
#include "core/tests/temp_folder.h"
#include "core/ui/radio_group.h"
#include "core/ui/tests/qt_test_app.h"
#include "kernel/printer.h"
#include "reports/pivot/build_pivot_form.h"
#include "services/error_form.h"
#include "services/message_box_hook.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"
#include "services/tests/nls_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QChart>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QBarSet>
#include <QCheckBox>
#include <QChartView>
#include <QLineSeries>
#include <QPieSeries>
#include <QPointer>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QTimer>
#include <QTest>
#include <QValueAxis>

#include <array>
#include <cstdlib>
#include <filesystem>

namespace tavlo::testing {
namespace {

// Builds a GEDCOM text with one male individual per count, each with NAME, GIVN and SURN. For
// example {{"Meier", 2}, {"Adam", 1}} gives @I1@ and @I2@ named Meier and @I3@ named Adam. An
// empty list gives only the HEAD and TRLR records.
std::string Persons(const std::vector<std::pair<std::string, int>>& surnames)
{
    std::string text = "0 HEAD\n";
    // The id runs on across all surnames, so every INDI reference in the text is distinct.
    int id = 0;
    for (const auto& [surname, count] : surnames)
        for (int i = 0; i < count; ++i) {
            ++id;
            text += "0 @I" + std::to_string(id) + "@ INDI\n1 NAME P" + std::to_string(id) + " /" + surname +
                    "/\n2 GIVN P" + std::to_string(id) + "\n2 SURN " + surname + "\n1 SEX M\n";
        }
    return text + "0 TRLR\n";
}

// Fixture for the chart tests: a data space from TBindingSpaceTest, a Qt application, a temporary
// settings folder and one chart form per test.
class ChartTest : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        EnsureQtApp();
        // The old SysdataDir is kept so TearDown can put it back; while the test runs, whatever
        // the form reads from or writes to the settings folder goes to the temporary folder.
        oldSysdata = CoreSettings().SysdataDir;
        CoreSettings().SysdataDir = settings.Path();
        // Every message box is answered with 1 at once, so no modal box can stop a test that runs
        // without a user.
        SetMessageBoxHook([](TMessageBoxRequest&) -> std::optional<int> { return 1; });
        // The form is made only after the folder and the hook are in place, so its construction
        // already sees both.
        form = std::make_unique<TfrmBuildGraphiksForm>();
    }
    void TearDown() override
    {
        // The form is freed first, while the hook and the temporary settings folder are still set,
        // and only then are the shared entries, the hook and the folder reset.
        form.reset();
        // The shared entries hold hooks such as ChoosePrinter, which a test sets with captures of
        // its own locals; resetting them keeps one test's hooks from reaching the next.
        BuildGraphiksFormEntries() = TBuildGraphiksFormEntries{};
        SetMessageBoxHook(nullptr);
        CoreSettings().SysdataDir = oldSysdata;
        TBindingSpaceTest::TearDown();
    }
    // Collects the labels of the drawn points in drawing order, so a test can compare the order of
    // the entries in one expectation.
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (const auto& p : form->DrawnPoints())
            labels.push_back(p.Label);
        return labels;
    }

    TempFolder settings;
    std::string oldSysdata;
    std::unique_ptr<TfrmBuildGraphiksForm> form;
};

// Each case gives a set of surnames, the index of the count choice, and the number of entries
// expected. Index 0 shows 5, index 2 shows 20 and index 7 shows all 30. Three surnames under index
// 2 give 3, because there are no more to show.
TEST_F(ChartTest, TheCountChoiceShowsThatManyEntries)
{
    std::vector<std::pair<std::string, int>> many;
    for (int i = 0; i < 30; ++i)
        many.push_back({"Name" + std::to_string(100 + i), 1});
    const struct {
        std::vector<std::pair<std::string, int>> surnames;
        int countIndex;
        std::size_t shown;
    } cases[] = {
        {{{"Meier", 2}, {"Schulz", 1}, {"Adam", 1}}, 2, 3},
        {many, 2, 20},
        {many, 0, 5},
        {many, 7, 30},
    };
    for (const auto& c : cases) {
        // Use replaces the data space for each case. The count choice is set before the build, so
        // the build already uses it.
        Use(Persons(c.surnames));
        form->rgrCountOfEntrys->SetItemIndex(c.countIndex);
        form->BuildChartData(0, nullptr, 0, 0, false);
        EXPECT_EQ(form->DrawnPoints().size(), c.shown) << c.countIndex;
    }
}

// The counts are Adam 1, Meier 3 and Schulz 2. Built without a sort choice, the entries come by
// falling count, Meier first in maroon and Schulz second in green. Sort index 3 orders them by
// name. Sort index 1 puts Adam first and Meier, with 3, last, that is by rising count. A sort
// change re-sorts the drawn points without another BuildChartData.
TEST_F(ChartTest, TheMostFrequentSurnameComesFirstInMaroon)
{
    Use(Persons({{"Adam", 1}, {"Meier", 3}, {"Schulz", 2}}));
    form->BuildChartData(0, nullptr, 0, 0, false);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Meier", "Schulz", "Adam"}));
    EXPECT_EQ(form->DrawnPoints()[0].Color, QColor(0x80, 0, 0));
    EXPECT_EQ(form->DrawnPoints()[1].Color, QColor(0, 0x80, 0));
    form->rbrSort->SetItemIndex(3);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Adam", "Meier", "Schulz"}));
    form->rbrSort->SetItemIndex(1);
    EXPECT_EQ(form->DrawnPoints()[0].Label, "Adam");
    EXPECT_EQ(form->DrawnPoints()[2].Value, 3);
}

// The kinds, as the corpus test names them, are 0 line, 1 area, 2 point, 3 bar, 4 pie and 5
// bubble. The pie disables the mirror box and clears it. Points and bubbles disable the depth box
// and clear it. Every other kind enables both and checks the depth box.
TEST_F(ChartTest, KindsSwitchTheMirrorAndDepthBoxes)
{
    Use(Persons({{"Meier", 2}, {"Schulz", 1}}));
    form->BuildChartData(0, nullptr, 0, 0, false);
    const struct {
        int kind;
        bool rotateEnabled, depthEnabled;
    } cases[] = {{4, false, true}, {2, true, false}, {5, true, false}, {0, true, true}, {3, true, true}, {1, true, true}};
    for (const auto& c : cases) {
        // The mirror is checked before every kind except the pie, so a kind that disables it has
        // to clear it; the pie case checks the enabling without that box set.
        form->cbxClientRightRotate->setChecked(c.kind != 4);
        form->rgrTopChart->SetItemIndex(c.kind);
        EXPECT_EQ(form->cbxClientRightRotate->isEnabled(), c.rotateEnabled) << c.kind;
        EXPECT_EQ(form->cbxClientRight3D->isEnabled(), c.depthEnabled) << c.kind;
        EXPECT_EQ(form->cbxClientRight3D->isChecked(), c.depthEnabled) << c.kind;
        if (!c.rotateEnabled) {
            EXPECT_FALSE(form->cbxClientRightRotate->isChecked());
        }
        // The mirror is cleared after each case, so the next case starts from the same state.
        form->cbxClientRightRotate->setChecked(false);
    }
}

// Seventeen surnames with counts 1, 2, 3, 1, 2, 3, and so on; count index 7 shows all of them.
TEST_F(ChartTest, ValuesPercentagesMirrorBarColoursAndBubbles)
{
    std::vector<std::pair<std::string, int>> names;
    for (int i = 0; i < 17; ++i)
        names.push_back({"Name" + std::to_string(10 + i), 1 + i % 3});
    Use(Persons(names));
    form->rgrCountOfEntrys->SetItemIndex(7);
    form->BuildChartData(0, nullptr, 0, 0, false);
    // Value index 1 turns the texts into percentages. Each text must end in " %", and the word
    // before it must read as a number in ChartLocale's form. The shares must add up to 100 within
    // one point of rounding.
    form->rgrClientRightValues->SetItemIndex(1);
    double sum = 0;
    for (const auto& p : form->DrawnPoints()) {
        const QString text = QString::fromStdString(p.Text);
        ASSERT_TRUE(text.endsWith(QStringLiteral(" %"))) << p.Text;
        bool german = false;
        // section(-2, -2) takes the second-to-last space-separated word of the text, the number
        // just before "%".
        sum += ChartLocale().toDouble(text.section(QLatin1Char(' '), -2, -2), &german);
        EXPECT_TRUE(german) << p.Text;
    }
    EXPECT_NEAR(sum, 100.0, 1.0);

    // Bars: 17 entries in 16 sets, bar i in ChartPalette[i mod 16].
    form->rgrTopChart->SetItemIndex(3);
    // Seventeen bars in sixteen sets: bar i belongs to set i mod 16. Set 0 therefore holds bars 0
    // and 16, so its value at 16 is positive, while set 1 has 0 there.
    const QList<QBarSet*> sets = form->BarSeries()->barSets();
    ASSERT_EQ(sets.size(), 16);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(sets[k]->color(), form->ChartPalette[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(sets[0]->count(), 17);
    EXPECT_GT(sets[0]->at(16), 0);
    EXPECT_EQ(sets[1]->at(16), 0);

    // Bubbles at x = 8 i.
    form->rgrTopChart->SetItemIndex(5);
    // With kind 5 the series' points give the bubble positions along the entries' axis, eight
    // units apart: entry 3 stands at x = 24.
    const QList<QPointF> points = form->BubbleSeries()->points();
    ASSERT_EQ(points.size(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(points[i].x(), 8.0 * i);

    // Diameters follow the values; the largest fits the plot.
    form->resize(900, 600);
    form->show();
    QTest::qWait(50);
    const auto size = [&](int i) {
        return form->DrawnPoints()[static_cast<std::size_t>(i)].Diameter;
    };
    const auto& drawn = form->DrawnPoints();
    ASSERT_GT(size(0), 2.0);
    // The diameters are in proportion to the values. The ratio of the first diameter to the
    // seventeenth must equal the ratio of their counts within 0.01.
    EXPECT_NEAR(size(0) / size(16), static_cast<double>(drawn[0].Value) / static_cast<double>(drawn[16].Value), 0.01);
    const QRectF plot = form->Chart()->plotArea();
    for (int i = 0; i < 17; ++i) {
        // Every bubble is at most a third of the plot's smaller side, plus half a pixel, and at
        // least 8 pixels across.
        EXPECT_LE(size(i), std::min(plot.width(), plot.height()) / 3 + 0.5) << i;
        EXPECT_GE(size(i), 8.0) << i;
    }
    form->hide();

    // Mirrored: the entries along the vertical axis.
    form->rgrTopChart->SetItemIndex(5);
    // The mirror swaps the axes. Entry 3 moves from x = 24 to y = 24, and its new x is its old y.
    form->cbxClientRightRotate->click();
    const QList<QPointF> mirrored = form->BubbleSeries()->points();
    ASSERT_EQ(mirrored.size(), 17);
    EXPECT_EQ(mirrored[3].y(), 24.0);
    EXPECT_EQ(mirrored[3].x(), points[3].y());
}

// The places of a data space with twenty places of very different counts:
// every bubble visible, the largest within the plot; the mountain's value
// axis starts at the smallest count.
TEST_F(ChartTest, TwentyPlacesAsBubblesAndAsAMountain)
{
    // Place p gets 3 + p² persons, so the counts run from 3 for place 0 to 364 for place 19. The
    // smallest is 3, which is where the mountain's value axis must start.
    std::string text = "0 HEAD\n";
    int id = 0;
    for (int place = 0; place < 20; ++place)
        for (int i = 0; i < 3 + place * place; ++i) {
            ++id;
            text += "0 @I" + std::to_string(id) + "@ INDI\n1 NAME P /N" + std::to_string(place) +
                    "/\n1 BIRT\n2 PLAC Ort " + std::to_string(place) + "\n";
        }
    Use(text + "0 TRLR\n");
    form->rgrCountOfEntrys->SetItemIndex(2); // 20 + 1 entries where there are
    form->SetChartKind(5);
    // The first argument chooses what is counted: these persons have birth places and no surnames
    // of interest, and with 1 their birth places are counted.
    form->BuildChartData(1, nullptr, 0, 0, false);
    ASSERT_EQ(form->DrawnPoints().size(), 20u);
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QRectF plot = form->Chart()->plotArea();
    const auto size = [&](int i) {
        return form->DrawnPoints()[static_cast<std::size_t>(i)].Diameter;
    };
    double largest = 0;
    for (int i = 0; i < 20; ++i) {
        EXPECT_GE(size(i), 8.0) << i;
        largest = std::max(largest, size(i));
    }
    // The largest of the twenty bubbles comes within one pixel of a third of the plot's smaller
    // side, so the scale uses all the room the limit allows.
    EXPECT_NEAR(largest, std::min(plot.width(), plot.height()) / 3, 1.0);
    // A picture is saved only when TAVLO_SCREENSHOT_DIR is set; the checks do not depend on it.
    if (const char* shot = std::getenv("TAVLO_SCREENSHOT_DIR"))
        form->grab().save(QString::fromUtf8(shot) + QStringLiteral("/bubble_chart_places.png"));

    // Kind 1 is the mountain (area). Its value axis is the QValueAxis among the vertical axes; the
    // last one found is kept.
    form->rgrTopChart->SetItemIndex(1);
    QValueAxis* values = nullptr;
    for (QAbstractAxis* axis : form->Chart()->axes(Qt::Vertical))
        if (auto* v = qobject_cast<QValueAxis*>(axis))
            values = v;
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->min(), 3.0);
    form->hide();
}

// One place far ahead of the others, as a town where most of a family
// lived: each of the other entries still gets a bubble of its own, inside
// the plot; the mountain's side stays above the entries' axis; every axis
// writes its numbers the German way.
TEST_F(ChartTest, OnePlaceFarAheadStillLeavesEveryEntryItsBubble)
{
    // One place with 139 births against 24 places with 1 to 7 each, so the small bubbles would
    // shrink to nothing if the sizes were purely proportional.
    std::string text = "0 HEAD\n";
    int id = 0;
    const auto person = [&](const std::string& place) {
        ++id;
        text += "0 @I" + std::to_string(id) + "@ INDI\n1 NAME P /N/\n1 BIRT\n2 PLAC " + place + "\n";
    };
    for (int i = 0; i < 139; ++i)
        person("Hauptstadt");
    for (int place = 0; place < 24; ++place)
        for (int i = 0; i < 1 + place % 7; ++i)
            person("Ort " + std::to_string(place));
    Use(text + "0 TRLR\n");
    form->resize(1000, 700);
    form->SetChartKind(5);
    form->BuildChartData(1, nullptr, 0, 0, false);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const char* shots = std::getenv("TAVLO_SCREENSHOT_DIR");
    const struct {
        int countIndex;
        std::size_t entries;
        const char* name;
    } counts[] = {{0, 5, "fuenf"}, {2, 20, "zwanzig"}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.name);
        form->rgrTopChart->SetItemIndex(5);
        form->rgrCountOfEntrys->SetItemIndex(c.countIndex);
        // The short wait lets the chart redraw after the two radio group changes before the layout
        // is read.
        QTest::qWait(20);
        ASSERT_EQ(form->DrawnPoints().size(), c.entries);
        const QRectF plot = form->Chart()->plotArea();
        // Each bubble inside the plot, and painted: its centre's pixel is
        // coloured, not the plot's white.
        const auto& bubbles = form->Bubbles();
        ASSERT_EQ(bubbles.size(), c.entries);
        // The whole chart view is grabbed once per case, and each bubble's centre is sampled in
        // that picture.
        const QImage picture = form->chtChart->grab().toImage();
        for (std::size_t i = 0; i < bubbles.size(); ++i) {
            const QRectF box = bubbles[i].Outline;
            EXPECT_GE(box.width(), 8.0) << i;
            EXPECT_TRUE(plot.adjusted(-1, -1, 1, 1).contains(box)) << i;
            // The bubble's centre is mapped from chart coordinates through the scene to view
            // pixels, to find it in the grabbed picture. A pixel with all three channels above 235
            // is taken as the white of the plot, meaning the bubble is not painted there.
            const QPoint centre = form->chtChart->mapFromScene(form->Chart()->mapToScene(box.center()));
            const QColor pixel = picture.pixelColor(centre);
            EXPECT_FALSE(pixel.red() > 235 && pixel.green() > 235 && pixel.blue() > 235) << i << " " << pixel.name().toStdString();
        }
        if (shots)
            form->grab().save(QString::fromUtf8(shots) + QStringLiteral("/bubble_") + QString::fromLatin1(c.name) +
                              QStringLiteral(".png"));

        // The axes' numbers are whole counts in German form.
        for (QGraphicsItem* item : form->Chart()->scene()->items())
            if (auto* axisText = dynamic_cast<QGraphicsTextItem*>(item);
                axisText && axisText->isVisible() && !axisText->toPlainText().isEmpty()) {
                bool german = false;
                ChartLocale().toLongLong(axisText->toPlainText(), &german);
                EXPECT_TRUE(german) << axisText->toPlainText().toStdString();
            }

        // The mountain's depth faces must end no lower than half a pixel below the plot's bottom
        // edge.
        form->rgrTopChart->SetItemIndex(1);
        QTest::qWait(20);
        for (const auto& face : form->DepthFaces())
            EXPECT_LE(face.Outline.boundingRect().bottom(), plot.bottom() + 0.5);
        if (shots)
            form->grab().save(QString::fromUtf8(shots) + QStringLiteral("/mountain_") + QString::fromLatin1(c.name) +
                              QStringLiteral(".png"));
    }
    // Shares with a decimal comma, also under an English default locale.
    const QLocale before;
    // The default locale is set to English to show that the shares still use a decimal comma. The
    // old default is restored after the check, so later tests see the locale they started with.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    form->rgrClientRightValues->SetItemIndex(1);
    // The first label after the percentage switch must end in ",5 %" or in any digit, comma, digit
    // followed by " %".
    EXPECT_TRUE(form->PointLabels()[0]->text().endsWith(QStringLiteral(",5 %")) ||
                form->PointLabels()[0]->text().contains(QRegularExpression(QStringLiteral("\\d,\\d %$"))))
        << form->PointLabels()[0]->text().toStdString();
    QLocale::setDefault(before);
    if (shots)
        form->grab().save(QString::fromUtf8(shots) + QStringLiteral("/mountain_percent.png"));
    form->hide();
}

// Every drawing makes new axes: those of the drawing before are freed, for
// every kind and for the handed-over table.
TEST_F(ChartTest, RedrawingFreesTheAxesItReplaces)
{
    // QPointer becomes null when the object it watches is deleted. The axes in use before each
    // switch are recorded, and every one must be gone after it.
    Use(Persons({{"Meier", 3}, {"Schulz", 2}, {"Adam", 1}}));
    form->BuildChartData(0, nullptr, 0, 0, false);
    for (const int kind : {0, 1, 2, 3, 5, 4, 3}) {
        std::vector<QPointer<QAbstractAxis>> before;
        for (QAbstractAxis* axis : form->Chart()->axes())
            before.emplace_back(axis);
        form->rgrTopChart->SetItemIndex(kind);
        // Flipping the sort between 0 and 1 with each kind also makes a new drawing, so a sort
        // change is checked for freeing axes as well as a kind change.
        form->rbrSort->SetItemIndex(form->rbrSort->ItemIndex() == 0 ? 1 : 0);
        for (const auto& axis : before)
            EXPECT_TRUE(axis.isNull()) << kind;
    }
    std::vector<QPointer<QAbstractAxis>> before;
    for (QAbstractAxis* axis : form->Chart()->axes())
        before.emplace_back(axis);
    ASSERT_FALSE(before.empty());
    // A small grid for the handed-over path: header "A" in row 1, column 1, and one row "Meier"
    // with 3. Building from it must also free the axes of the surname drawing before it.
    TStringGrid t;
    t.SetColCount(4);
    t.SetRowCount(4);
    t.SetCell(1, 1, "A");
    t.SetCell(0, 2, "Meier");
    t.SetCell(1, 2, "3");
    form->BuildChartData(2, &t, 1, 2, false);
    for (const auto& axis : before)
        EXPECT_TRUE(axis.isNull());
}

// An empty data space: choosing the pie before any data sets PresetLock and draws nothing. A build
// with no surnames clears the lock but still draws nothing. After a build with two surnames the
// pie has two slices.
TEST_F(ChartTest, NoSurnamesGiveAnEmptyChartAndAPresetWaits)
{
    Use("0 HEAD\n0 TRLR\n");
    form->SetChartKind(4);
    EXPECT_TRUE(form->PresetLock);
    EXPECT_TRUE(form->DrawnPoints().empty());
    EXPECT_TRUE(form->PieSeries()->slices().isEmpty());
    form->BuildChartData(0, nullptr, 0, 0, false);
    EXPECT_FALSE(form->PresetLock);
    EXPECT_TRUE(form->DrawnPoints().empty());

    Use(Persons({{"Meier", 2}, {"Schulz", 1}}));
    form->BuildChartData(0, nullptr, 0, 0, false);
    EXPECT_EQ(form->PieSeries()->slices().size(), 2);
}

// Each kind except the pie, plain and mirrored. Every point label shows its point's text and is
// turned -90 degrees, except when it stands beside its point.
TEST_F(ChartTest, PointLabelsStandAtTheirPointsTurnedUnlessMirrored)
{
    Use(Persons({{"Meier", 5}, {"Schulz", 3}, {"Adam", 1}, {"Berg", 2}}));
    form->resize(900, 600);
    form->BuildChartData(0, nullptr, 0, 0, false);
    form->show();
    QTest::qWait(50);
    const struct {
        int kind;
        bool mirrored;
    } cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {5, false},
                 {0, true},  {1, true},  {2, true},  {3, true},  {5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << (c.mirrored ? " mirrored" : ""));
        form->cbxClientRightRotate->setChecked(c.mirrored);
        form->rgrTopChart->SetItemIndex(c.kind);
        QTest::qWait(20);
        const auto& drawn = form->DrawnPoints();
        const auto& labels = form->PointLabels();
        ASSERT_EQ(labels.size(), drawn.size());
        QAbstractSeries* series = form->Chart()->series().value(0);
        ASSERT_NE(series, nullptr);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(labels[i]->text().toStdString(), drawn[i].Text);
            // A bubble too near the plot's top for a label above it has its
            // label level beside it, as in the mirrored chart.
            const bool beside = c.mirrored || (c.kind == 5 && labels[i]->rotation() == 0.0);
            EXPECT_EQ(labels[i]->rotation(), beside ? 0.0 : -90.0);
            // The value's end of the point: the bar's top (or right end)
            // at its category, otherwise the point itself.
            const auto value = static_cast<double>(drawn[i].Value);
            // Bars (kind 3) stand at their category index i; the other kinds use the point's own
            // X.
            const double along = c.kind == 3 ? static_cast<double>(i) : drawn[i].X;
            // In the mirrored chart the value runs along x and the position along y, so the point
            // is mapped with its coordinates swapped.
            const QPointF at =
                form->Chart()->mapToPosition(c.mirrored ? QPointF(value, along) : QPointF(along, value), series);
            const QRectF box = labels[i]->mapRectToParent(labels[i]->boundingRect());
            // A label beside its point is centred on the point's height and starts at or right of
            // it. A turned label is centred on the point's x and ends at or above it.
            if (beside) {
                EXPECT_NEAR(box.center().y(), at.y(), 1.5) << i;
                EXPECT_GE(box.left(), at.x()) << i;
            } else {
                EXPECT_NEAR(box.center().x(), at.x(), 1.5) << i;
                EXPECT_LE(box.bottom(), at.y()) << i;
            }
        }
    }
    // Percentages reach the labels; the pie labels its slices instead.
    form->cbxClientRightRotate->setChecked(false);
    form->rgrTopChart->SetItemIndex(0);
    form->rgrClientRightValues->SetItemIndex(1);
    // Meier has 5 of the 11 persons: 5 / 11 = 45.45 %, written "45,5 %" in the German form.
    EXPECT_EQ(form->PointLabels()[0]->text(), QStringLiteral("Meier 45,5 %"));
    form->rgrTopChart->SetItemIndex(4);
    // The pie has no point labels; its slices carry the same text instead.
    EXPECT_TRUE(form->PointLabels().empty());
    EXPECT_EQ(form->PieSeries()->slices()[0]->label(), QStringLiteral("Meier 45,5 %"));
    form->hide();
}

TEST_F(ChartTest, DepthIsDrawnTowardsTheUpperRightWhileSwitchedOn)
{
    Use(Persons({{"Meier", 5}, {"Schulz", 3}, {"Adam", 1}}));
    form->resize(900, 600);
    form->rgrTopChart->SetItemIndex(3);
    form->BuildChartData(0, nullptr, 0, 0, false);
    form->show();
    QTest::qWait(50);
    // Points 1 and 2 of a face outline span the extrusion, so their difference is the depth
    // vector: (d, -d) for depth d, towards the upper right.
    const auto offsetOf = [](const QPolygonF& face) { return face[2] - face[1]; };
    // Bars: a top and a side face each, extruded by the scroll bar's pixels
    // in a darker shade of the bar's colour; beyond the room right of the
    // last bar (some 43 pixels here), only as deep as that room.
    for (const int depth : {20, 55}) {
        form->sbaClientRight3DPercent->setValue(depth);
        const auto& faces = form->DepthFaces();
        // Three bars with a top face and a side face each make six faces.
        ASSERT_EQ(faces.size(), 6u) << depth;
        // At 20 the room suffices and the depth is 20. At 55 the depth is whatever ShownDepth
        // reports, but no less than 20.
        const double shown = depth == 20 ? 20.0 : form->ShownDepth();
        EXPECT_EQ(form->ShownDepth(), shown);
        EXPECT_GE(shown, 20.0);
        QRectF drawn;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            EXPECT_EQ(offsetOf(faces[f].Outline), QPointF(shown, -shown)) << f;
            // Faces come in pairs per bar, so face f belongs to drawn point f / 2. Its colour is
            // that bar's colour made darker with factor 160.
            EXPECT_EQ(faces[f].Color, form->DrawnPoints()[f / 2].Color.darker(160)) << f;
            drawn = drawn.united(faces[f].Outline.boundingRect());
        }
        EXPECT_TRUE(form->Chart()->plotArea().adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn)) << depth;
    }
    // Clearing the depth box removes every face and disables the depth scroll bar; checking it
    // again brings the six faces back.
    form->cbxClientRight3D->click();
    EXPECT_TRUE(form->DepthFaces().empty());
    EXPECT_FALSE(form->sbaClientRight3DPercent->isEnabled());
    form->cbxClientRight3D->click();
    EXPECT_EQ(form->DepthFaces().size(), 6u);

    // Lines: one face per segment; the area adds its closing edge.
    form->sbaClientRight3DPercent->setValue(20);
    form->rgrTopChart->SetItemIndex(0);
    ASSERT_EQ(form->DepthFaces().size(), 2u);
    EXPECT_EQ(offsetOf(form->DepthFaces()[0].Outline), QPointF(20, -20));
    form->rgrTopChart->SetItemIndex(1);
    EXPECT_EQ(form->DepthFaces().size(), 3u);
    // Points and bubbles have none; the pie gets a rim below itself.
    form->rgrTopChart->SetItemIndex(2);
    EXPECT_TRUE(form->DepthFaces().empty());
    form->rgrTopChart->SetItemIndex(4);
    // The pie's rim is six faces below the pie. Their lowest edge lies at the plot centre plus the
    // pie's radius plus the depth of 20, within 1.5 pixels.
    ASSERT_EQ(form->DepthFaces().size(), 6u);
    QRectF rim;
    for (const auto& face : form->DepthFaces())
        rim = rim.united(face.Outline.boundingRect());
    const QRectF plot = form->Chart()->plotArea();
    // The radius is pieSize times half the plot's smaller side, the same measure the pie label
    // test uses.
    const double radius = form->PieSeries()->pieSize() * std::min(plot.width(), plot.height()) / 2;
    EXPECT_NEAR(rim.bottom(), plot.center().y() + radius + 20, 1.5);
    form->hide();
}

TEST_F(ChartTest, CancellingTheSurnameCountShowsNothing)
{
    Use(Persons({{"Meier", 2}, {"Schulz", 1}, {"Adam", 1}}));
    // The progress window is a local of the test and is published through the global pointer the
    // build uses, so the build's progress runs in this window.
    TfrmStammbaumProgressForm progress;
    frmStammbaumProgressForm = &progress;
    // Clicked as soon as the build lets events run.
    QTimer::singleShot(0, &progress, [&progress] { progress.btnCancel->click(); });
    bool shown = false;
    // After half a second, the form's visibility is recorded and an open form is closed, so a form
    // that wrongly opened cannot block the test.
    QTimer::singleShot(500, form.get(), [&] {
        shown = form->isVisible();
        if (shown)
            form->done(0);
    });
    form->BuildChartData(0, nullptr, 0, 0, true);
    // The global is cleared before the local progress window goes out of scope, so no later code
    // finds a pointer to a destroyed window.
    frmStammbaumProgressForm = nullptr;
    EXPECT_FALSE(shown);
    EXPECT_FALSE(form->isVisible());
    // A cancelled count keeps no chart data, no drawn points and no series, and the progress
    // window is hidden again.
    EXPECT_TRUE(form->ChartData.empty());
    EXPECT_TRUE(form->DrawnPoints().empty());
    EXPECT_TRUE(form->Chart()->series().isEmpty());
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(ChartTest, AHandedOverTableBecomesOneBarSetPerRow)
{
    // Six columns by five rows. Row 1 holds the headers, row 2 is Meier with 1 to 4 in columns 1
    // to 4, and row 3 is Schulz with 10, 20, 30 and 40.
    TStringGrid t;
    t.SetColCount(6);
    t.SetRowCount(5);
    // The first column holds the persons without a value: no header.
    const char* headers[] = {"", "", "1851", "1852", "1852", ""};
    for (int32_t c = 0; c < 6; ++c)
        t.SetCell(c, 1, headers[c]);
    t.SetCell(0, 2, "Meier");
    t.SetCell(0, 3, "Schulz");
    for (int32_t c = 1; c < 5; ++c) {
        t.SetCell(c, 2, std::to_string(c));
        t.SetCell(c, 3, std::to_string(10 * c));
    }
    // Schulz's second and third values become an empty cell and "x"; the expectations below read
    // both as 0.
    t.SetCell(2, 3, "");
    t.SetCell(3, 3, "x");
    // The grid is built with 2 and the grid itself. The two numbers match this grid's layout:
    // headers in row 1, data from row 2. The top panel of choices is hidden for a handed-over
    // table.
    form->BuildChartData(2, &t, 1, 2, false);
    EXPECT_TRUE(form->pnlTop->isHidden());
    QBarSeries* series = form->TableSeries();
    ASSERT_NE(series, nullptr);
    // One bar set per data row, labelled with the row's first cell and holding four values, one
    // per data column.
    ASSERT_EQ(series->barSets().size(), 2);
    EXPECT_EQ(series->barSets()[0]->label(), QStringLiteral("Meier"));
    EXPECT_EQ(series->barSets()[0]->count(), 4);
    EXPECT_EQ(series->barSets()[1]->at(0), 10);
    EXPECT_EQ(series->barSets()[1]->at(1), 0);
    EXPECT_EQ(series->barSets()[1]->at(2), 0);
    // The test expects the second row's set to take ChartPalette[3].
    EXPECT_EQ(series->barSets()[1]->color(), form->ChartPalette[3]);
    // Four categories, the empty and the repeated header included.
    const QList<QAbstractAxis*> axes = form->Chart()->axes(Qt::Horizontal);
    ASSERT_EQ(axes.size(), 1);
    const QStringList categories = qobject_cast<QBarCategoryAxis*>(axes.front())->categories();
    ASSERT_EQ(categories.size(), 4);
    EXPECT_EQ(categories[1].trimmed(), QStringLiteral("1851"));
    // The values act on the table's bars (percentages of their row); the
    // mirror is not offered for it.
    EXPECT_FALSE(form->cbxClientRightRotate->isEnabled());
    // The percentage choice changes the values of the same series in place, not a new series; each
    // value becomes a share of its own row's total. The table draws no single points.
    form->rgrClientRightValues->SetItemIndex(1);
    EXPECT_EQ(form->TableSeries(), series);
    EXPECT_EQ(series->barSets().size(), 2);
    EXPECT_DOUBLE_EQ(series->barSets()[0]->at(3), 40.0); // 4 of 1 + 2 + 3 + 4
    EXPECT_TRUE(form->DrawnPoints().empty());
}

// A mirrored bar chart of twenty surnames, one of them long: the names
// along the vertical axis are written out, a long one shortened, never all
// of them cut to "…".
TEST_F(ChartTest, AMirroredBarChartNamesItsEntries)
{
    // Twenty names with counts 1 to 4 and one very long name: 21 entries, all shown with count
    // index 7, as a mirrored bar chart at two window heights.
    std::vector<std::pair<std::string, int>> surnames;
    for (int i = 0; i < 20; ++i)
        surnames.push_back({"Familienname" + std::to_string(10 + i), 1 + i % 4});
    surnames.push_back({"Freiherr von und zu Hohenstaufen-Wittelsbach-Sayn", 1});
    Use(Persons(surnames));
    form->rgrCountOfEntrys->SetItemIndex(7);
    form->SetChartKind(3);
    form->BuildChartData(0, nullptr, 0, 0, false);
    for (const QSize size : {QSize(1000, 700), QSize(1000, 620)}) {
        form->resize(size);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->cbxClientRightRotate->click();
        ASSERT_TRUE(form->cbxClientRightRotate->isChecked());
        QTest::qWait(30);
        const QRectF plot = form->Chart()->plotArea();
        QStringList names;
        // Text items that end at or left of the plot's left edge are the labels of the vertical
        // axis, which names the entries once the bars are mirrored.
        for (QGraphicsItem* item : form->Chart()->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
                const QRectF box = text->mapRectToScene(text->boundingRect());
                if (box.right() <= form->Chart()->mapToScene(plot.topLeft()).x() + 1 &&
                    !text->toPlainText().isEmpty())
                    names << text->toPlainText();
            }
        // All 21 names must be there. None may begin with an ellipsis, and the twenty short names
        // must all start with "Familienname", that is, stand whole.
        ASSERT_EQ(names.size(), 21) << names.join(QLatin1Char('|')).toStdString();
        int whole = 0;
        for (const QString& name : names) {
            EXPECT_FALSE(name.startsWith(QStringLiteral("...")) || name.startsWith(QStringLiteral("…")))
                << name.toStdString();
            whole += name.startsWith(QStringLiteral("Familienname"));
        }
        EXPECT_EQ(whole, 20) << names.join(QLatin1Char('|')).toStdString();
        if (const char* shots = std::getenv("TAVLO_SCREENSHOT_DIR"))
            form->grab().save(QString::fromUtf8(shots) + QStringLiteral("/mirrored_bars_%1.png").arg(size.height()));
        // The mirror is switched back before the next size, so the click in the next case turns it
        // on again.
        form->cbxClientRightRotate->click();
    }
    form->hide();
}

// The pivot report of birth places the depth tests chart: 25 rows ("Ort 2"
// to "Ort 26") over the columns "männlich", "weiblich" and "?"; the counts
// are the caller's.
void SetUpPivotTable(TStringGrid& t)
{
    // Five columns and 28 rows. The column headers are in row 1, columns 1 to 3. The row names
    // "Ort 2" to "Ort 26" are in rows 2 to 26, giving 25 data rows. Row 27 and column 4 stay
    // empty.
    t.SetColCount(5);
    t.SetRowCount(28);
    for (int32_t c = 1; c <= 3; ++c)
        t.SetCell(c, 1, c == 1 ? "männlich" : c == 2 ? "weiblich" : "?");
    for (int32_t r = 2; r < 27; ++r)
        t.SetCell(0, r, "Ort " + std::to_string(r));
}

// A pivot report of birth places: 25 rows over 3 columns. "Prozentuale
// Werte" turns each row's bars into its shares, "Dreidimensional" gives
// every bar its top and side as deep as "3D - Prozent" says, and both go
// back when switched off.
TEST_F(ChartTest, APivotChartShowsPercentagesOfItsRowsAndDepth)
{
    TStringGrid t;
    SetUpPivotTable(t);
    std::vector<std::array<double, 3>> counts;
    for (int32_t r = 2; r < 27; ++r) {
        // One bar far above the others; an empty cell and a row of zeros.
        const std::array<double, 3> row = {r == 2 ? 100.0 : static_cast<double>(r % 7 + 1),
                                           static_cast<double>(r % 5), r == 9 ? 0.0 : 3.0};
        counts.push_back(r == 20 ? std::array<double, 3>{0, 0, 0} : row);
        // Only positive counts are written, so every zero is an empty cell; the bars must still
        // read it as 0.
        for (int32_t c = 1; c <= 3; ++c)
            if (counts.back()[static_cast<std::size_t>(c - 1)] > 0)
                t.SetCell(c, r, std::to_string(static_cast<int>(counts.back()[static_cast<std::size_t>(c - 1)])));
    }
    form->BuildChartData(2, &t, 1, 2, false);
    form->resize(1100, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(30);
    QBarSeries* series = form->TableSeries();
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->barSets().size(), 25);
    const auto values = [&] {
        std::vector<std::array<double, 3>> shown;
        for (const QBarSet* set : series->barSets())
            shown.push_back({set->at(0), set->at(1), set->at(2)});
        return shown;
    };
    const auto valueAxis = [&]() -> QValueAxis* {
        for (QAbstractAxis* axis : form->Chart()->axes(Qt::Vertical))
            if (auto* v = qobject_cast<QValueAxis*>(axis))
                return v;
        return nullptr;
    };
    ASSERT_NE(valueAxis(), nullptr);
    // Before any switch the bars show the counts as written, and the value axis reaches at least
    // the 100 of row 2.
    EXPECT_EQ(values(), counts);
    EXPECT_GE(valueAxis()->max(), 100.0);

    form->rgrClientRightValues->SetItemIndex(1);
    const auto shares = values();
    for (std::size_t r = 0; r < counts.size(); ++r) {
        // Each share is 100 times the count over its row's total. For the all-zero row 20 the
        // total is 0 and every share must be 0. The axis then ends at no more than 115 and is
        // titled "%".
        const double total = counts[r][0] + counts[r][1] + counts[r][2];
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(shares[r][c], total > 0 ? 100.0 * counts[r][c] / total : 0.0, 1e-9) << r << " " << c;
    }
    EXPECT_LE(valueAxis()->max(), 100.0 * 1.15 + 1e-9);
    EXPECT_EQ(valueAxis()->titleText(), QStringLiteral("%"));
    // Switching back to index 0 restores the counts and clears the axis title.
    form->rgrClientRightValues->SetItemIndex(0);
    EXPECT_EQ(values(), counts);
    EXPECT_TRUE(valueAxis()->titleText().isEmpty());

    // Depth: on from the start, two faces per bar that is drawn, each as
    // deep as the scroll bar towards the upper right, or as deep as the
    // room right of the last group where that is less (some 14 pixels).
    EXPECT_TRUE(form->cbxClientRight3D->isEnabled());
    EXPECT_TRUE(form->cbxClientRight3D->isChecked());
    EXPECT_FALSE(form->cbxClientRightRotate->isEnabled());
    // Two faces per bar that is drawn, that is, per positive cell; the zero cells draw no bar and
    // get no faces.
    std::size_t bars = 0;
    for (const auto& row : counts)
        for (const double v : row)
            bars += v > 0;
    for (const int depth : {20, 45}) {
        SCOPED_TRACE(depth);
        form->sbaClientRight3DPercent->setValue(depth);
        const auto& faces = form->DepthFaces();
        ASSERT_EQ(faces.size(), 2 * bars);
        // The depth shown is the scroll bar's value or, where the room is less, the smaller depth
        // the form reports; it must stay above 10 pixels.
        const double shown = std::min<double>(depth, form->ShownDepth());
        EXPECT_EQ(form->ShownDepth(), shown);
        EXPECT_GT(shown, 10.0);
        for (const auto& face : faces) {
            ASSERT_EQ(face.Outline.size(), 4);
            EXPECT_NEAR(face.Outline[2].x() - face.Outline[1].x(), shown, 1e-6);
            EXPECT_NEAR(face.Outline[2].y() - face.Outline[1].y(), -shown, 1e-6);
        }
        // The tallest bar's top face is painted above it in its colour.
        QBarSet* first = series->barSets()[0];
        // The first face is the top of the first set's first bar, row 2 with 100. Its centre is
        // sampled in the grabbed view and must be within 40 per channel of the bar's colour made
        // darker with factor 160.
        const QRectF top = faces[0].Outline.boundingRect();
        const QPointF inChart(top.center().x(), top.center().y());
        const QPoint inView = form->chtChart->mapFromScene(form->Chart()->mapToScene(inChart));
        const QImage picture = form->chtChart->grab().toImage();
        const QColor painted = picture.pixelColor(inView);
        const QColor expected = first->color().darker(160);
        EXPECT_NEAR(painted.red(), expected.red(), 40);
        EXPECT_NEAR(painted.green(), expected.green(), 40);
        EXPECT_NEAR(painted.blue(), expected.blue(), 40);
    }
    form->cbxClientRight3D->click();
    EXPECT_TRUE(form->DepthFaces().empty());
    EXPECT_FALSE(form->sbaClientRight3DPercent->isEnabled());
    form->cbxClientRight3D->click();
    EXPECT_EQ(form->DepthFaces().size(), 2 * bars);
    if (const char* shots = std::getenv("TAVLO_SCREENSHOT_DIR"))
        form->grab().save(QString::fromUtf8(shots) + QStringLiteral("/pivot_chart_depth.png"));
    form->hide();
}

// The pivot chart's depth at 50 and 100 (and the statistics chart's bars and
// lines at 100): the right-most bars' sides and the highest bars' tops stay
// inside the plot, off the legend's colours, at two sizes of the window:
// the depth is only as deep as the plot leaves room for.
TEST_F(ChartTest, DepthStaysInsideThePlotAreaAndOffTheLegend)
{
    // The same 25-row pivot grid, now full. Row 26 has 100 in every column, and the other cells
    // are (3 r + c) % 9 + 1, between 1 and 9.
    TStringGrid t;
    SetUpPivotTable(t);
    for (int32_t r = 2; r < 27; ++r)
        for (int32_t c = 1; c <= 3; ++c)
            t.SetCell(c, r, std::to_string(r == 26 ? 100 : (r * 3 + c) % 9 + 1));
    // A second chart window holds the handed-over table, so both it and the fixture's surname
    // chart can be checked in the same loop.
    auto pivot = std::make_unique<TfrmBuildGraphiksForm>();
    pivot->BuildChartData(2, &t, 1, 2, false);

    // Twenty surnames with counts between 14 and 20, drawn as bars in the fixture's form.
    std::vector<std::pair<std::string, int>> surnames;
    for (int i = 0; i < 20; ++i)
        surnames.push_back({"Name" + std::to_string(i), 20 - i % 7});
    Use(Persons(surnames));
    form->rgrTopChart->SetItemIndex(3);
    form->BuildChartData(0, nullptr, 0, 0, false);

    struct TCase {
        TfrmBuildGraphiksForm* window;
        int kind; // -1: the handed-over table
        int depth;
    };
    // The pivot window at depths 20, 50 and 100, then the surname chart's bars, lines and area at
    // 100; each case at both window sizes.
    const TCase cases[] = {{pivot.get(), -1, 20}, {pivot.get(), -1, 50}, {pivot.get(), -1, 100},
                           {form.get(), 3, 100},  {form.get(), 0, 100},  {form.get(), 1, 100}};
    for (const QSize size : {QSize(1000, 700), QSize(800, 560)})
        for (const TCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " depth " << c.depth << " at " << size.width()
                                              << "x" << size.height());
            c.window->resize(size);
            c.window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window));
            if (c.kind >= 0)
                c.window->rgrTopChart->SetItemIndex(c.kind);
            c.window->sbaClientRight3DPercent->setValue(c.depth);
            QTest::qWait(30);
            const QRectF plot = c.window->Chart()->plotArea();
            const auto& faces = c.window->DepthFaces();
            ASSERT_FALSE(faces.empty());
            EXPECT_GT(c.window->ShownDepth(), 0);
            // The depth shown must be positive and at most the scroll bar's value; the form may
            // make it smaller to fit.
            EXPECT_LE(c.window->ShownDepth(), c.depth);
            QRectF drawn;
            for (const auto& face : faces)
                drawn = drawn.united(face.Outline.boundingRect());
            // The union of all faces must lie inside the plot, give or take half a pixel.
            EXPECT_TRUE(plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn))
                << "faces " << drawn.left() << "," << drawn.top() << " to " << drawn.right() << "," << drawn.bottom()
                << " outside the plot " << plot.left() << "," << plot.top() << " to " << plot.right() << ","
                << plot.bottom();
            // For the handed-over table, the legend must be visible and no face may reach into it.
            if (c.kind < 0) {
                const QRectF legend = c.window->Chart()->legend()->geometry();
                ASSERT_TRUE(c.window->Chart()->legend()->isVisible());
                EXPECT_FALSE(drawn.intersects(legend));
            }
            if (const char* shots = std::getenv("TAVLO_SCREENSHOT_DIR"))
                c.window->grab().save(QString::fromUtf8(shots) + QStringLiteral("/depth_%1_%2_%3.png")
                                                                    .arg(c.kind + 1)
                                                                    .arg(c.depth)
                                                                    .arg(size.width()));
            c.window->hide();
        }
}

// Twenty places as bars: under the bars each name stands whole, or, where it
// is longer than the program writes a name, shortened by the program with
// "…"; never cut by the axis to its first letters. Five short names stand
// level; a narrower window keeps them whole too.
TEST_F(ChartTest, BarChartNamesUnderTheBarsAreWholeOrShortenedByTheProgram)
{
    // Four long place names with 30 to 27 births and sixteen short ones with 20 down to 5. The
    // twenty largest are the four long names and Ort 0 to Ort 15. The five largest are the four
    // long names and Ort 0 with 20.
    const std::vector<std::string> longNames = {"Ottawa, La Salle, IL, USA", "Trier, Rheinland-Pfalz, Deutschland",
                                                "Villefranche-sur-Saône, Rhône, Auvergne-Rhône-Alpes, France",
                                                "Sankt Johann im Pongau, Salzburg, Österreich"};
    std::string text = "0 HEAD\n";
    int id = 0;
    std::vector<std::string> places;
    // add records each place in order and appends count persons born there, giving each a new id.
    const auto add = [&](const std::string& place, int count) {
        places.push_back(place);
        for (int i = 0; i < count; ++i) {
            ++id;
            text += "0 @I" + std::to_string(id) + "@ INDI\n1 NAME P /N/\n1 BIRT\n2 PLAC " + place + "\n";
        }
    };
    for (std::size_t i = 0; i < longNames.size(); ++i)
        add(longNames[i], 30 - static_cast<int>(i));
    for (int i = 0; i < 16; ++i)
        add("Ort " + std::to_string(i), 20 - i);
    Use(text + "0 TRLR\n");
    form->SetChartKind(3);
    form->BuildChartData(1, nullptr, 0, 0, false);
    const struct {
        int countIndex;
        std::size_t names;
        QSize size;
    } cases[] = {{2, 20, {1000, 700}}, {2, 20, {800, 560}}, {0, 5, {1000, 700}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.names << " names at " << c.size.width() << "x" << c.size.height());
        form->resize(c.size);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->rgrCountOfEntrys->SetItemIndex(c.countIndex);
        QTest::qWait(30);
        const QRectF plot = form->Chart()->plotArea();
        // The plot's lower edge in scene coordinates; text items starting at or below it are the
        // names under the bars.
        const double bottom = form->Chart()->mapToScene(plot.bottomLeft()).y();
        const QRectF chart = form->Chart()->mapRectToScene(QRectF(QPointF(0, 0), form->Chart()->size()));
        QStringList shown;
        for (QGraphicsItem* item : form->Chart()->scene()->items())
            if (auto* label = dynamic_cast<QGraphicsTextItem*>(item); label && label->isVisible()) {
                const QRectF box = label->mapRectToScene(label->boundingRect());
                if (box.top() >= bottom - 1 && !label->toPlainText().isEmpty()) {
                    // Zero-width spaces are removed before the names are compared with the places.
                    shown << label->toPlainText().remove(QChar(0x200B));
                    // Not cut at the chart's lower edge either.
                    EXPECT_TRUE(chart.adjusted(-1, -1, 1, 1).contains(box)) << shown.back().toStdString();
                }
            }
        ASSERT_EQ(static_cast<std::size_t>(shown.size()), c.names) << shown.join(QLatin1Char('|')).toStdString();
        for (const QString& name : shown) {
            // A name that is not one of the places must end in "…". Without it, the name must
            // start one of the long names, and it must keep at least 12 characters, not a few
            // letters.
            const bool known = std::find(places.begin(), places.end(), name.toStdString()) != places.end();
            if (known)
                continue;
            ASSERT_TRUE(name.endsWith(QStringLiteral("…"))) << name.toStdString();
            bool prefix = false;
            for (const std::string& place : longNames)
                prefix = prefix || QString::fromStdString(place).startsWith(name.chopped(1));
            EXPECT_TRUE(prefix) << name.toStdString();
            // Shortened by the program to the room, not to a few letters.
            EXPECT_GE(name.size(), 12) << name.toStdString();
        }
        // Short names stand whole, and so does a longer one where the chart
        // is high enough.
        for (const char* whole : {"Ort 0", c.size.height() >= 700 ? "Ottawa, La Salle, IL, USA" : "Ort 1"})
            EXPECT_TRUE(shown.contains(QString::fromUtf8(whole))) << whole << ": " << shown.join('|').toStdString();
        if (const char* shots = std::getenv("TAVLO_SCREENSHOT_DIR"))
            form->grab().save(QString::fromUtf8(shots) +
                              QStringLiteral("/bar_names_%1_%2.png").arg(c.names).arg(c.size.width()));
    }
    form->hide();
}

// Birth places whose names are longer than the room beside the pie, one of
// them far ahead, and many small ones that meet at twelve o'clock: each
// label stands beside the pie with its whole number, no two overlap, and
// where a name is too long it is the name that is shortened.
TEST_F(ChartTest, PieLabelsKeepTheirNumbersWholeAndApart)
{
    // Four long places with 55, 9, 7 and 5 births and twenty-four small ones, the first four with
    // 2 and the rest with 1: 104 persons, of which Ottawa has over half.
    const std::vector<std::pair<std::string, int>> places = {
        {"Ottawa, La Salle, IL, USA", 55},
        {"Sankt Johann im Pongau, Salzburg, Österreich", 9},
        {"Villefranche-sur-Saône, Rhône, Auvergne-Rhône-Alpes, France", 7},
        {"Springfield, Sangamon, Illinois, USA", 5}};
    std::string text = "0 HEAD\n";
    int id = 0;
    // add appends count persons born at place, giving each a new id.
    const auto add = [&](const std::string& place, int count) {
        for (int i = 0; i < count; ++i) {
            ++id;
            text += "0 @I" + std::to_string(id) + "@ INDI\n1 NAME P /N/\n1 BIRT\n2 PLAC " + place + "\n";
        }
    };
    for (const auto& [place, count] : places)
        add(place, count);
    for (int i = 0; i < 24; ++i)
        add("Kleinort " + std::to_string(i) + ", Landkreis Mittelfranken, Bayern", i < 4 ? 2 : 1);
    Use(text + "0 TRLR\n");
    form->SetChartKind(4);
    form->BuildChartData(1, nullptr, 0, 0, false);
    const struct {
        int countIndex;
        int values;
        QSize size;
    } cases[] = {{2, 0, {1000, 700}}, {2, 1, {1000, 700}}, {0, 1, {1000, 700}}, {2, 0, {760, 560}}, {0, 1, {760, 560}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "count " << c.countIndex << " values " << c.values << " at "
                                          << c.size.width() << "x" << c.size.height());
        form->resize(c.size);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->rgrCountOfEntrys->SetItemIndex(c.countIndex);
        form->rgrClientRightValues->SetItemIndex(c.values);
        QTest::qWait(30);
        const auto& drawn = form->DrawnPoints();
        const auto& labels = form->PieLabels();
        ASSERT_EQ(labels.size(), drawn.size());
        const QRectF chart(QPointF(0, 0), form->Chart()->size());
        const QRectF plot = form->Chart()->plotArea();
        // The pie's radius, from pieSize and the plot's smaller side, marks the band no label may
        // overlap.
        const double radius = form->PieSeries()->pieSize() * std::min(plot.width(), plot.height()) / 2;
        std::vector<QRectF> boxes;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const QString shown = labels[i]->text();
            const QString number = QString::fromStdString(drawn[i].ValueText);
            const QString name = QString::fromStdString(drawn[i].Label);
            // Room for every label here.
            ASSERT_TRUE(labels[i]->isVisible()) << drawn[i].Text;
            // Each label is the entry's name, a space, then its ValueText, which ends in " %"
            // exactly when percentages are chosen.
            EXPECT_TRUE(shown.endsWith(QStringLiteral(" ") + number)) << shown.toStdString();
            EXPECT_EQ(number.endsWith(QStringLiteral(" %")), c.values == 1);
            // Removing the number and its space leaves the name part. Where that differs from the
            // name, it must be a start of the name followed by "…", so it is the name that was
            // shortened, never the number.
            const QString namePart = shown.chopped(number.size() + 1);
            if (namePart != name) {
                ASSERT_TRUE(namePart.endsWith(QStringLiteral("…"))) << shown.toStdString();
                EXPECT_TRUE(name.startsWith(namePart.chopped(1))) << shown.toStdString();
            }
            const QRectF box = labels[i]->mapRectToParent(labels[i]->boundingRect());
            EXPECT_TRUE(chart.contains(box)) << shown.toStdString();
            // Beside the pie, never over it.
            EXPECT_TRUE(box.left() >= plot.center().x() + radius || box.right() <= plot.center().x() - radius)
                << shown.toStdString();
            boxes.push_back(box);
        }
        // No two label boxes may intersect.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].intersects(boxes[j])) << labels[i]->text().toStdString() << " | "
                                                            << labels[j]->text().toStdString();
        // The largest slice comes first, its number whole.
        EXPECT_TRUE(labels[0]->text().startsWith(QStringLiteral("Ottawa"))) << labels[0]->text().toStdString();
        if (const char* shots = std::getenv("TAVLO_SCREENSHOT_DIR"))
            form->grab().save(QString::fromUtf8(shots) + QStringLiteral("/pie_labels_%1_%2_%3.png")
                                                             .arg(c.countIndex)
                                                             .arg(c.values)
                                                             .arg(c.size.width()));
    }
    form->hide();
}

// Bars of a handed-over table stand in groups: their numbers stand upright
// above them and never overlap a neighbour's; bars too thin for a number
// go without, and the value axis counts in whole numbers written the
// German way.
TEST_F(ChartTest, HandedOverBarNumbersStayApart)
{
    // German numbers whatever the program's default locale is.
    const QLocale before;
    // The default locale is set to English so the test shows the axis numbers keep the German form
    // whatever the default; it is restored at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // fill writes "Spalte" headers in row 1 and "Zeile" rows from row 2. Each value is scale times
    // (1 + (7 r + 3 c) % 11), so between scale and 11 times scale.
    const auto fill = [](TStringGrid& t, int rows, int cols, int scale) {
        t.SetColCount(cols + 2);
        t.SetRowCount(rows + 3);
        for (int c = 1; c <= cols; ++c)
            t.SetCell(c, 1, "Spalte " + std::to_string(c));
        for (int r = 2; r < rows + 2; ++r) {
            t.SetCell(0, r, "Zeile " + std::to_string(r));
            for (int c = 1; c <= cols; ++c)
                t.SetCell(c, r, std::to_string(scale * (1 + (r * 7 + c * 3) % 11)));
        }
    };
    const struct {
        int rows, cols, scale;
        bool numbers;
        const char* name;
    } cases[] = {{12, 2, 1, true, "few_columns"}, {20, 40, 1, false, "dense"}, {3, 4, 500, true, "thousands"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmBuildGraphiksForm chart;
        TStringGrid t;
        fill(t, c.rows, c.cols, c.scale);
        chart.BuildChartData(2, &t, 1, 2, false);
        chart.resize(1100, 700);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        QTest::qWait(30);
        ASSERT_NE(chart.TableSeries(), nullptr);
        // The numbers over the bars: one per filled cell, upright, none
        // overlapping another, each inside the plot.
        const QRectF plot = chart.Chart()->plotArea();
        const auto& labels = chart.TableLabels();
        // One number per filled cell where numbers fit, otherwise none at all.
        EXPECT_EQ(labels.size(), c.numbers ? static_cast<std::size_t>(c.rows * c.cols) : 0u);
        std::vector<QRectF> boxes;
        for (const QGraphicsSimpleTextItem* label : labels) {
            EXPECT_EQ(label->rotation(), -90.0);
            boxes.push_back(label->mapRectToParent(label->boundingRect()));
            EXPECT_TRUE(plot.contains(boxes.back())) << label->text().toStdString();
        }
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].adjusted(0.5, 0.5, -0.5, -0.5).intersects(boxes[j])) << i << " " << j;
        // The axes' numbers, as QtCharts writes them.
        QStringList axisTexts;
        for (QGraphicsItem* item : chart.Chart()->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                axisTexts << text->toPlainText();
        // Values from 500 to 5,500 must give axis numbers such as "1.000" or "2.000". No axis
        // number may be a single-decimal figure.
        if (c.scale >= 500) {
            // Counts in the thousands: "1.000" and the like, no decimals.
            EXPECT_TRUE(axisTexts.contains(QStringLiteral("1.000")) || axisTexts.contains(QStringLiteral("2.000")))
                << axisTexts.join(QLatin1Char('|')).toStdString();
            for (const QString& text : axisTexts)
                EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("^\\d+[.,]\\d$")))) << text.toStdString();
        }
        if (const char* shots = std::getenv("TAVLO_SCREENSHOT_DIR"))
            chart.grab().save(QString::fromUtf8(shots) + QStringLiteral("/pivot_chart_") + QString::fromLatin1(c.name) +
                              QStringLiteral(".png"));
        chart.hide();
    }
    QLocale::setDefault(before);
}

TEST_F(ChartTest, ThePivotTableIsHandedOverAsACopy)
{
    // Two surnames build a pivot report whose grid has one data row for each of Meier and Schulz.
    Use(Persons({{"Meier", 2}, {"Schulz", 1}}));
    TfrmBuildPivotForm pivot;
    pivot.PrepareExecute(false, true);
    pivot.btnGo->click();
    const int32_t rows = pivot.Grid().RowCount();
    // The row count and the bottom-right cell, the overall total, are kept to show the grid is
    // unchanged after the hand-over.
    const std::string overall = pivot.Grid().Cells(pivot.Grid().ColCount() - 1, rows - 1);
    ASSERT_TRUE(pivot.btnBottomReport->isEnabled());
    int bars = -1;
    // ChartShownOverride receives the chart window in place of showing it, so the test can read
    // its table series directly.
    pivot.ChartShownOverride = [&](TfrmBuildGraphiksForm& chart) {
        bars = chart.TableSeries() ? static_cast<int>(chart.TableSeries()->barSets().size()) : -1;
    };
    pivot.btnBottomReport->click();
    // The chart gets one bar set per surname row. The pivot grid keeps its row count and its
    // overall total, so the chart worked on a copy.
    EXPECT_EQ(bars, 2);
    EXPECT_EQ(pivot.Grid().RowCount(), rows);
    EXPECT_EQ(pivot.Grid().Cells(pivot.Grid().ColCount() - 1, rows - 1), overall);
}

TEST_F(ChartTest, EveryTextOfTheWindowIsInBothLanguageFiles)
{
    Use(Persons({{"Meier", 1}}));
    // Each of the two language codes is recorded by its own scope; Missing lists any text the
    // window looked up that the language file lacks, and must be empty.
    for (int32_t language : {49, 44}) {
        TNLSRecordingScope nls(language);
        form->BuildChartData(0, nullptr, 0, 0, false);
        EXPECT_EQ(nls.Missing(), "") << language;
    }
}

// A recording printer whose pages and calls outlive the command.
class TKeptPrinter : public TRecordingPrinter {
public:
    // The three numbers are passed on to TRecordingPrinter. fail sets FailBeginDoc, so the print
    // begins with a failure when asked.
    TKeptPrinter(std::vector<QImage>& pages, std::vector<std::string>& calls, bool fail)
        : TRecordingPrinter(1100, 850, 100), pages_(pages), calls_(calls)
    {
        FailBeginDoc = fail;
    }
    // The print command owns the printer and destroys it. The destructor copies the recorded pages
    // and calls into the test's vectors, so they can be checked afterwards.
    ~TKeptPrinter() override
    {
        pages_ = Pages;
        calls_ = Calls;
    }

private:
    std::vector<QImage>& pages_;
    std::vector<std::string>& calls_;
};

TEST_F(ChartTest, PrintingAsksForLandscapeAndRestoresTheLayout)
{
    Use(Persons({{"Meier", 2}, {"Schulz", 1}}));
    form->BuildChartData(0, nullptr, 0, 0, false);
    form->resize(900, 600);
    form->show();
    QTest::qWait(20);
    const QSize before = form->chtChart->size();
    std::vector<bool> asked;
    std::vector<QImage> pages;
    std::vector<std::string> calls;
    bool fail = false;
    // The hook records whether a landscape printer was asked for and returns a kept printer. It
    // reads fail when it is called, so setting fail later changes the second print.
    BuildGraphiksFormEntries().ChoosePrinter = [&](QWidget*, bool landscape) -> std::unique_ptr<TPrinter> {
        asked.push_back(landscape);
        return std::make_unique<TKeptPrinter>(pages, calls, fail);
    };
    form->btnClientClientPrint->click();
    // One printer asked for, in landscape; one page printed, with the page title among the
    // recorded calls.
    EXPECT_EQ(asked, (std::vector<bool>{true}));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Title=Printing Page 1"), calls.end());
    QTest::qWait(20);
    // The chart is resized for printing; after the wait it must be back at the size it had before.
    EXPECT_EQ(form->chtChart->size(), before);

    // A failing printer opens the error report; the layout comes back.
    fail = true;
    bool reported = false;
    // The first modal dialog shown is compared with the error form and rejected, so the failing
    // print neither blocks nor leaves the dialog open.
    WhenModalShown([&](QDialog* d) {
        reported = d == frmErrorForm;
        d->reject();
    });
    form->btnClientClientPrint->click();
    EXPECT_TRUE(reported);
    QTest::qWait(20);
    EXPECT_EQ(form->chtChart->size(), before);
    form->hide();
}

TEST_F(ChartTest, BarChartOfACorpusFile)
{
    const std::string file = TAVLO_TESTDATA_DIR "/gedcom/frizbog-gedcom4j/willis.ged";
    // The corpus file lies under the test data folder; without it the test is skipped rather than
    // failed.
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "corpus file absent";
    bool readOnly = false;
    // A data space is selected, and the file is loaded and replaces its contents before the chart
    // is built.
    binding.DsSelect("Willis", readOnly);
    ASSERT_TRUE(binding.ImpLoadFile(file, false) && binding.ImpReplace());
    form->rgrTopChart->SetItemIndex(3);
    form->BuildChartData(0, nullptr, 0, 0, false);
    // At least one surname and at most 20 are drawn, the count the form shows without a count
    // choice.
    EXPECT_GT(form->DrawnPoints().size(), 0u);
    EXPECT_LE(form->DrawnPoints().size(), 20u);
    form->resize(1100, 700);
    form->show();
    QTest::qWait(50);
    // save writes a picture of the form into the current folder and expects the write to succeed.
    const auto save = [&](const std::string& name) {
        const std::string png = (std::filesystem::current_path() / name).string();
        EXPECT_TRUE(form->grab().save(QString::fromStdString(png))) << name;
    };
    save("chart_surnames_willis.png");
    // The other kinds, the mirrored bars, percentages and all entries.
    const char* kinds[] = {"line", "area", "point", "bar", "pie", "bubble"};
    // Each kind is drawn and saved in turn, with a wait for the redraw before each grab.
    for (int kind = 0; kind < 6; ++kind) {
        form->rgrTopChart->SetItemIndex(kind);
        QTest::qWait(20);
        save(std::string("chart_kind_") + kinds[kind] + ".png");
    }
    form->rgrTopChart->SetItemIndex(3);
    form->cbxClientRightRotate->click();
    QTest::qWait(20);
    save("chart_bar_mirrored.png");
    form->cbxClientRightRotate->click();
    form->rgrTopChart->SetItemIndex(4);
    form->rgrClientRightValues->SetItemIndex(1);
    QTest::qWait(20);
    save("chart_pie_percentages.png");
    form->rgrTopChart->SetItemIndex(3);
    form->rgrCountOfEntrys->SetItemIndex(6);
    QTest::qWait(20);
    save("chart_bar_hundred.png");
    form->hide();

    // The pivot window's hand-over: surnames by place of birth.
    TfrmBuildPivotForm pivot;
    // The pivot window is preset to surnames by place of birth, prepared and run, then its report
    // is handed to the chart.
    pivot.PresetCriteria(0, 0, 0, 4, 0, 0);
    pivot.PrepareExecute(false, false);
    pivot.btnGo->click();
    bool handedOver = false;
    // The chart must receive a table series with at least one bar set; it is shown briefly and
    // saved as a picture.
    pivot.ChartShownOverride = [&](TfrmBuildGraphiksForm& chart) {
        handedOver = chart.TableSeries() && !chart.TableSeries()->barSets().isEmpty();
        chart.resize(1100, 700);
        chart.show();
        QTest::qWait(50);
        const std::string png = (std::filesystem::current_path() / "chart_pivot_handover.png").string();
        EXPECT_TRUE(chart.grab().save(QString::fromStdString(png)));
        chart.hide();
    };
    pivot.btnBottomReport->click();
    EXPECT_TRUE(handedOver);
}

} // namespace
} // namespace tavlo::testing
