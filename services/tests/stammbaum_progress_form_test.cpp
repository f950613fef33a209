#include "services/stammbaum_progress_form.h"

#include "core/date_time.h"
#include "core/random.h"
#include "core/ui/tests/qt_test_app.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tavlo {
namespace {

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        SetClock([this] { return now; });
        RandomSeed(7);
        form = std::make_unique<TfrmStammbaumProgressForm>();
    }
    void TearDown() override { SetClock(nullptr); }

    TDateTime now = 46000.5;
    std::unique_ptr<TfrmStammbaumProgressForm> form;
};

TEST_F(ProgressTest, PositionIsAShareOfTheMaximum)
{
    struct Case {
        int32_t maximum;
        int32_t position;
        int percent;
    };
    const Case cases[] = {
        {200, 50, 25},  {200, 250, 25}, {200, 200, 100}, {200, 0, 0},
        {8, 1, 12},     {8, 3, 38}, // 12.5 and 37.5: halves to the even neighbour
        {0, 50, 0},     {-5, 3, 0},     {200, -20, 0},
    };
    form->ProgressStart("Export", 1, false);
    for (const Case& c : cases) {
        form->ProgressSetMax(c.maximum);
        form->ProgressSetPosition(c.position);
        EXPECT_EQ(form->pbaClient->value(), c.percent) << c.maximum << " " << c.position;
    }
    form->close();
}

TEST_F(ProgressTest, SetMaxResetsTheBar)
{
    form->ProgressStart("Export", 10, false);
    form->ProgressSetPosition(5);
    EXPECT_EQ(form->pbaClient->value(), 50);
    form->ProgressSetMax(20);
    EXPECT_EQ(form->pbaClient->value(), 0);
    EXPECT_EQ(form->Maximum(), 20);
    form->close();
}

TEST_F(ProgressTest, WorkDoneWithinTheDelayNeverShowsTheWindow)
{
    form->ProgressStart("Kurz", 10, true);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->ProgressMayGoOn());
    form->ProgressSetPosition(5);
    form->close();
    EXPECT_FALSE(form->ProgressMayGoOn());
    QTest::qWait(300);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ProgressTest, CancelOrTheCloseBoxHidesAndStopsTheWork)
{
    for (bool byCancel : {true, false}) {
        form->ProgressStart("Lang", 10, byCancel);
        EXPECT_EQ(form->btnCancel->isVisibleTo(form.get()), byCancel);
        EXPECT_FALSE(form->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
        EXPECT_TRUE(form->ProgressMayGoOn());
        if (byCancel)
            form->btnCancel->click();
        else
            form->close();
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->ProgressMayGoOn());
        EXPECT_FALSE(form->timTimer->isActive());
        EXPECT_FALSE(form->timShowDelayed->isActive());
    }
    // The next operation shows the window again after its delay.
    form->ProgressStart("Wieder", 10, true);
    EXPECT_TRUE(form->ProgressMayGoOn());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    form->close();
}

TEST_F(ProgressTest, ACancelClickIsHandledInsideTheWorkLoop)
{
    form->ProgressStart("Lang", 1000000, true);
    QTimer::singleShot(400, form->btnCancel, [this] { QTest::mouseClick(form->btnCancel, Qt::LeftButton); });
    int32_t done = 0;
    QElapsedTimer clock;
    clock.start();
    while (form->ProgressMayGoOn() && clock.elapsed() < 20000)
        form->ProgressSetPosition(++done);
    EXPECT_FALSE(form->ProgressMayGoOn()); // the loop ended by the click, not by its own limit
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ProgressTest, EscapeActsAsCancel)
{
    form->ProgressStart("Lang", 10, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->ProgressMayGoOn());
}

TEST_F(ProgressTest, ElapsedTimeStartsAtZeroAndWrapsAfterADay)
{
    form->ProgressStart("Zeit", 10, false);
    EXPECT_EQ(form->lblClientZeit->text(), "00:00:00");
    const TDateTime start = now;
    now = start + 3725 * OneSecond;
    form->timTimerTimer();
    EXPECT_EQ(form->lblClientZeit->text(), "01:02:05");
    now = start + 1.0 + 5 * OneSecond;
    form->timTimerTimer();
    EXPECT_EQ(form->lblClientZeit->text(), "00:00:05");
    form->close();
}

TEST_F(ProgressTest, ActivityRunsFromOneToAHundredAndMovesOnAboutOneUpdateInTen)
{
    form->ProgressStart("Aktiv", 1000, false);
    EXPECT_EQ(form->ActivityStep(), 0);
    for (int i = 0; i < 100; ++i)
        form->ProgressStepActivity();
    EXPECT_EQ(form->ActivityStep(), 100);
    form->ProgressStepActivity();
    EXPECT_EQ(form->ActivityStep(), 1);
    form->ProgressSetAction("Weiter"); // always shows the bars
    EXPECT_EQ(form->pbaClientDummy->value(), 1);

    form->ProgressStart("Aktiv", 1000, false);
    int moves = 0;
    for (int i = 0; i < 1000; ++i) {
        const int before = form->ActivityStep();
        form->ProgressSetPosition(i);
        if (form->ActivityStep() != before)
            ++moves;
    }
    EXPECT_GT(moves, 60);
    EXPECT_LT(moves, 140);
    form->close();
}

TEST_F(ProgressTest, ActionTextAndLayoutNames)
{
    form->ProgressStart("Import", 10, true);
    EXPECT_EQ(form->lblTopActionToDo->text(), "Import");
    form->ProgressSetAction("Personen");
    EXPECT_EQ(form->lblTopActionToDo->text(), "Personen");
    EXPECT_EQ(form->windowTitle(), "Fortschritt");
    EXPECT_EQ(form->lblTopAction->text(), "Vorgang");
    EXPECT_EQ(form->btnCancel->text(), "Abbruch");
    EXPECT_EQ(form->timTimer->interval(), 1000);
    EXPECT_EQ(form->timShowDelayed->interval(), 200);
    form->close();
}

} // namespace
} // namespace tavlo
