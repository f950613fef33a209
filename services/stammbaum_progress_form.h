// The one progress window of the program. A long operation starts it, sets
// the action and the position as it goes, asks after each step whether it may
// go on, and closes it at the end. The window shows itself only when the
// operation lasts longer than 200 ms; every update lets pending window events
// run, so the program stays responsive and Cancel can be clicked. An operation
// started from a modal window gets the window as the progress window's parent:
// shown above it and reachable by the mouse while the modal window blocks the
// rest of the program.
#pragma once

#include "core/date_time.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include <cstdint>
#include <string>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tavlo {

class TfrmStammbaumProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStammbaumProgressForm(QWidget* parent = nullptr);

    void ProgressStart(const std::string& action, int32_t maximum, bool withCancel);
    void ProgressSetAction(const std::string& action);
    void ProgressSetMax(int32_t maximum);
    void ProgressSetPosition(int32_t position);
    bool ProgressMayGoOn() const;
    void ProgressStepActivity();
    // close() ends the display: timers off, window hidden, nothing freed,
    // whether the window was shown, not shown yet or closed before.

    QFrame* pnlTop = nullptr;
    QLabel* lblTopAction = nullptr;
    QLabel* lblTopActionToDo = nullptr;
    QFrame* pnlClient = nullptr;
    QProgressBar* pbaClient = nullptr;
    QProgressBar* pbaClientDummy = nullptr;
    QLabel* lblClientZeit = nullptr;
    QFrame* pnlBottom = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer* timTimer = nullptr;
    QTimer* timShowDelayed = nullptr;

    int32_t Maximum() const { return maximum_; }
    int32_t ActivityStep() const { return activityStep_; }

    // The timers' handlers: the elapsed time (and the focus), the showing.
    void timTimerTimer();
    void timShowDelayedTimer();

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void StopAndHide();
    // Raises the shown window and takes the keyboard, unless another
    // program or a question of the operation has it (the clock's look
    // does so only while the window lacks the keyboard).
    void KeepInFront();
    // While an operation runs, every other window of the program that shows
    // or takes the keyboard brings this window back in front.
    void WatchOtherWindows(bool watch);
    bool watching_ = false;
    // Makes the active modal window (or, without one, the window's own
    // parent) the parent of the progress window.
    void FollowModalWindow();
    void SetOwner(QWidget* owner);
    QPointer<QWidget> home_;
    // Lets pending events run; position updates do so at most every 10 ms.
    void ProcessPendingEvents(bool always);
    QElapsedTimer lastProcessing_;

    int32_t maximum_ = 0;
    TDateTime startTime_ = 0;
    int32_t activityStep_ = 0;
};

// Created at start-up, lives until the program ends.
extern TfrmStammbaumProgressForm* frmStammbaumProgressForm;

} // namespace tavlo
