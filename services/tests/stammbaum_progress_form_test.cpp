#include "services/stammbaum_progress_form.h"

#include "core/date_time.h"
#include "core/random.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/tests/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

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

// The delay runs out: what the delayed-show timer does when it fires.
void LetTheDelayPass(TfrmStammbaumProgressForm& form)
{
    ASSERT_TRUE(form.timShowDelayed->isActive());
    form.timShowDelayedTimer();
}

void ExpectEnded(const TfrmStammbaumProgressForm& form, const std::string& what)
{
    EXPECT_FALSE(form.isVisible()) << what;
    EXPECT_FALSE(form.ProgressMayGoOn()) << what;
    // Without a running timer nothing can bring the window back.
    EXPECT_FALSE(form.timShowDelayed->isActive()) << what;
    EXPECT_FALSE(form.timTimer->isActive()) << what;
}

TEST_F(ProgressTest, WorkDoneWithinTheDelayNeverShowsTheWindow)
{
    form->ProgressStart("Kurz", 10, true);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->ProgressMayGoOn());
    EXPECT_TRUE(form->timShowDelayed->isActive());
    form->ProgressSetPosition(5);
    form->close();
    ExpectEnded(*form, "kurz");
}

// However a run ends, before its window showed or after, and however many
// runs came before: the window is hidden and no timer is left to show it or
// to pull it to the front again.
TEST_F(ProgressTest, EndingARunHidesTheWindowAndStopsItsTimers)
{
    enum class End { Close, CancelButton, Escape, Reject };
    const struct {
        End end;
        bool afterTheDelay;
        const char* name;
    } cases[] = {
        {End::Close, false, "close() before the delay"},
        {End::Close, true, "close() after the delay"},
        {End::CancelButton, false, "Abbruch before the delay"},
        {End::CancelButton, true, "Abbruch after the delay"},
        {End::Escape, true, "Escape"},
        {End::Reject, false, "reject() before the delay"},
        {End::Reject, true, "reject() after the delay"},
    };
    for (int round = 1; round <= 3; ++round)
        for (const auto& c : cases) {
            const std::string what = std::string(c.name) + ", round " + std::to_string(round);
            form->ProgressStart("Lauf", 10, true);
            EXPECT_TRUE(form->timTimer->isActive()) << what;
            EXPECT_FALSE(form->isVisible()) << what;
            if (c.afterTheDelay) {
                LetTheDelayPass(*form);
                EXPECT_TRUE(form->isVisible()) << what;
                EXPECT_FALSE(form->timShowDelayed->isActive()) << what;
            }
            EXPECT_TRUE(form->ProgressMayGoOn()) << what;
            form->ProgressSetPosition(5);
            switch (c.end) {
            case End::Close:
                form->close();
                break;
            case End::CancelButton:
                form->btnCancel->click();
                break;
            case End::Escape:
                QTest::keyClick(form.get(), Qt::Key_Escape);
                break;
            case End::Reject:
                form->reject();
                break;
            }
            ExpectEnded(*form, what);
            // A second end of the same run changes nothing.
            form->close();
            ExpectEnded(*form, what + ", closed again");
        }
}

TEST_F(ProgressTest, CancelOrTheCloseBoxHidesAndStopsTheWork)
{
    for (bool byCancel : {true, false}) {
        form->ProgressStart("Lang", 10, byCancel);
        EXPECT_EQ(form->btnCancel->isVisibleTo(form.get()), byCancel);
        EXPECT_FALSE(form->isVisible());
        LetTheDelayPass(*form);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->ProgressMayGoOn());
        if (byCancel) {
            ClickAsTheUser(form->btnCancel);
        } else {
            // The close box: a close request to the window.
            ASSERT_TRUE(form->windowHandle());
            form->windowHandle()->close();
        }
        ExpectEnded(*form, byCancel ? "Abbruch" : "close box");
    }
    // The next operation shows the window again after its delay.
    form->ProgressStart("Wieder", 10, true);
    EXPECT_TRUE(form->ProgressMayGoOn());
    EXPECT_FALSE(form->isVisible());
    LetTheDelayPass(*form);
    EXPECT_TRUE(form->isVisible());
    form->close();
    ExpectEnded(*form, "wieder");
}

TEST_F(ProgressTest, ACancelClickIsHandledInsideTheWorkLoop)
{
    form->ProgressStart("Lang", 1000000, true);
    LetTheDelayPass(*form);
    // The click waits in the event queue, as a user's click does, until the
    // work loop lets events run.
    const QPoint centre = form->btnCancel->rect().center();
    const QPoint global = form->btnCancel->mapToGlobal(centre);
    QCoreApplication::postEvent(form->btnCancel, new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(form->btnCancel, new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    int32_t done = 0;
    while (form->ProgressMayGoOn() && done < 100000000)
        form->ProgressSetPosition(++done);
    EXPECT_FALSE(form->ProgressMayGoOn()); // the loop ended by the click, not by its own limit
    ExpectEnded(*form, "Klick");
}

TEST_F(ProgressTest, EscapeActsAsCancel)
{
    form->ProgressStart("Lang", 10, true);
    LetTheDelayPass(*form);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    ExpectEnded(*form, "Escape");
}

// A run started while a modal window is open: the progress window belongs
// to that window, shows above it and takes the user's click on Abbruch,
// which the modal window would keep from any other window.
TEST_F(ProgressTest, ARunFromAModalWindowShowsAboveItAndTakesTheClick)
{
    auto modal = std::make_unique<QDialog>();
    modal->setObjectName("frmModal");
    modal->setWindowModality(Qt::ApplicationModal);
    modal->show();
    ASSERT_EQ(QApplication::activeModalWidget(), modal.get());
    {
        // What a window outside the modal one gets of a user's click: nothing.
        QDialog outside;
        auto* button = new QPushButton("Abbruch", &outside);
        int clicked = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicked; });
        outside.show();
        ClickAsTheUser(button);
        EXPECT_EQ(clicked, 0);
    }

    form->ProgressStart("Lauf", 1000, true);
    EXPECT_EQ(form->parentWidget(), modal.get());
    EXPECT_TRUE(form->isWindow());
    LetTheDelayPass(*form);
    EXPECT_TRUE(form->isVisible());
    int32_t done = 0;
    while (form->ProgressMayGoOn() && done < 1000) {
        form->ProgressSetPosition(++done);
        if (done == 3)
            ClickAsTheUser(form->btnCancel);
    }
    EXPECT_EQ(done, 3);
    ExpectEnded(*form, "modal");

    // The modal window ends: the progress window is no longer its child and
    // outlives it; the next run without a modal window has no parent again.
    modal->hide();
    EXPECT_EQ(form->parentWidget(), nullptr);
    QPointer<TfrmStammbaumProgressForm> alive(form.get());
    modal.reset();
    ASSERT_TRUE(alive);
    form->ProgressStart("Danach", 10, true);
    EXPECT_EQ(form->parentWidget(), nullptr);
    LetTheDelayPass(*form);
    EXPECT_TRUE(form->isVisible());
    form->close();
    ExpectEnded(*form, "danach");
}

// Counts the times a window takes the keyboard.
class TActivations : public QObject {
public:
    explicit TActivations(QWidget& window) { window.installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        Count += e->type() == QEvent::WindowActivate;
        return false;
    }
};

// A window that shows, rises or takes the keyboard while a run shows the
// progress window (an export opens a persons list per entry) does not keep
// it behind: the progress window takes the front back at once, not at its
// clock's next look, which is stopped here. A question of the run keeps the
// front, and after the run other windows are left alone.
TEST_F(ProgressTest, AWindowOfTheRunNeverKeepsTheProgressWindowBehind)
{
    form->ProgressStart("Lauf", 10, true);
    LetTheDelayPass(*form);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->timTimer->stop();
    QWidget list;
    list.setObjectName("frmList");
    TActivations listActivations(list);
    list.show();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listActivations.Count > 0; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isActiveWindow(); }, 5000)) << "after the list showed";
    list.raise();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listActivations.Count > 1; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isActiveWindow(); }, 5000)) << "after the list rose";

    QDialog question;
    question.setWindowModality(Qt::ApplicationModal);
    question.show();
    question.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&question));
    QTest::qWait(50);
    EXPECT_TRUE(question.isActiveWindow());
    question.hide();

    form->close();
    ExpectEnded(*form, "lauf");
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    QTest::qWait(50);
    EXPECT_TRUE(list.isActiveWindow());
}

// A modal window destroyed while the progress window is its child, shown or
// not: the progress window stays, for every later run.
TEST_F(ProgressTest, AModalWindowDestroyedDuringARunLeavesTheProgressWindow)
{
    for (bool shown : {false, true}) {
        auto* modal = new QDialog;
        modal->setWindowModality(Qt::ApplicationModal);
        modal->show();
        form->ProgressStart("Lauf", 10, true);
        ASSERT_EQ(form->parentWidget(), modal);
        if (shown)
            LetTheDelayPass(*form);
        QPointer<TfrmStammbaumProgressForm> alive(form.get());
        delete modal;
        ASSERT_TRUE(alive) << shown;
        EXPECT_EQ(form->parentWidget(), nullptr);
        EXPECT_EQ(form->isVisible(), shown); // the run goes on, in sight
        EXPECT_TRUE(form->ProgressMayGoOn());
        form->close();
        ExpectEnded(*form, "destroyed");
    }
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
