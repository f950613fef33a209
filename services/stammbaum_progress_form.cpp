#include "services/stammbaum_progress_form.h"

#include "core/date_format.h"
#include "core/random.h"
#include "services/modal_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tavlo {

TfrmStammbaumProgressForm* frmStammbaumProgressForm = nullptr;

namespace {

QFrame* NewPanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    return panel;
}

QProgressBar* NewBar(QWidget* parent, const char* name, int height)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setMinimumHeight(height);
    return bar;
}

} // namespace

TfrmStammbaumProgressForm::TfrmStammbaumProgressForm(QWidget* parent) : QDialog(parent), home_(parent)
{
    setObjectName("frmStammbaumProgressForm");
    setWindowTitle("Fortschritt");

    pnlTop = NewPanel(this, "pnlTop");
    pnlTop->setMinimumHeight(57);
    lblTopAction = new QLabel("Vorgang", pnlTop);
    lblTopAction->setObjectName("lblTopAction");
    lblTopActionToDo = new QLabel(pnlTop);
    lblTopActionToDo->setObjectName("lblTopActionToDo");
    auto* topLayout = new QVBoxLayout(pnlTop);
    topLayout->setContentsMargins(8, 6, 8, 4);
    topLayout->addWidget(lblTopAction);
    topLayout->addWidget(lblTopActionToDo);
    topLayout->addStretch();

    pnlClient = NewPanel(this, "pnlClient");
    pbaClient = NewBar(pnlClient, "pbaClient", 29);
    pbaClientDummy = NewBar(pnlClient, "pbaClientDummy", 13);
    lblClientZeit = new QLabel(pnlClient);
    lblClientZeit->setObjectName("lblClientZeit");
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(8, 4, 7, 4);
    clientLayout->setSpacing(7);
    clientLayout->addWidget(pbaClient);
    clientLayout->addWidget(pbaClientDummy);
    clientLayout->addWidget(lblClientZeit);

    pnlBottom = NewPanel(this, "pnlBottom");
    pnlBottom->setMinimumHeight(41);
    btnCancel = new QPushButton("Abbruch", pnlBottom);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });
    auto* bottomLayout = new QHBoxLayout(pnlBottom);
    bottomLayout->setContentsMargins(8, 4, 8, 4);
    bottomLayout->addStretch();
    bottomLayout->addWidget(btnCancel);
    bottomLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlClient, 1);
    layout->addWidget(pnlBottom);

    timTimer = new QTimer(this);
    timTimer->setObjectName("timTimer");
    timTimer->setInterval(1000);
    connect(timTimer, &QTimer::timeout, this, [this] { timTimerTimer(); });
    timShowDelayed = new QTimer(this);
    timShowDelayed->setObjectName("timShowDelayed");
    timShowDelayed->setInterval(200);
    connect(timShowDelayed, &QTimer::timeout, this, [this] { timShowDelayedTimer(); });

    resize(572, 183);
}

void TfrmStammbaumProgressForm::ProgressStart(const std::string& action, int32_t maximum, bool withCancel)
{
    FollowModalWindow();
    // A window whose platform window went away (closed by a way this class
    // does not see) would answer the operation's close() with nothing: it
    // starts again without one, so that close() reaches closeEvent.
    if (!isVisible() && windowHandle() && !windowHandle()->handle())
        destroy();
    lblTopActionToDo->setText(QString::fromStdString(action));
    maximum_ = maximum;
    pbaClient->setValue(0);
    pbaClientDummy->setValue(0);
    startTime_ = Now();
    timTimer->start();
    activityStep_ = 0;
    timTimerTimer();
    timShowDelayed->start();
    btnCancel->setVisible(withCancel);
    WatchOtherWindows(true);
    ApplyBasicFontSize(this);
    ProcessPendingEvents(true);
}

void TfrmStammbaumProgressForm::ProgressSetAction(const std::string& action)
{
    lblTopActionToDo->setText(QString::fromStdString(action));
    ProcessPendingEvents(true);
}

void TfrmStammbaumProgressForm::ProgressSetMax(int32_t maximum)
{
    maximum_ = maximum;
    pbaClient->setValue(0);
}

void TfrmStammbaumProgressForm::ProgressSetPosition(int32_t position)
{
    // Without a positive maximum there is no share to show (and no remainder
    // to take): the bar stays at 0.
    int percent = 0;
    if (maximum_ > 0) {
        if (maximum_ < position)
            position %= maximum_;
        percent = static_cast<int>(std::nearbyint(static_cast<double>(position) / maximum_ * 100.0));
        percent = std::clamp(percent, 0, 100);
    }
    pbaClient->setValue(percent);
    // About one update in ten moves the activity bar; repainting it on
    // every update would cost more than the work of many callers.
    if (RandomInt(1000000) > 900000)
        ProgressStepActivity();
    else
        ProcessPendingEvents(false);
}

bool TfrmStammbaumProgressForm::ProgressMayGoOn() const
{
    return timShowDelayed->isActive() || isVisible();
}

void TfrmStammbaumProgressForm::ProgressStepActivity()
{
    ++activityStep_;
    if (activityStep_ > 100)
        activityStep_ = 1;
    ProcessPendingEvents(false);
}

void TfrmStammbaumProgressForm::ProcessPendingEvents(bool always)
{
    // Callers update once per item, often 100,000 times in a few seconds.
    // A progress bar repaints at once when its value changes visibly, and
    // painting the activity bar on every step would cost more than the work;
    // showing it and letting events run every 10 ms keeps the window as
    // lively to the eye and as quick to a click on Cancel.
    if (!always && lastProcessing_.isValid() && lastProcessing_.elapsed() < 10)
        return;
    pbaClientDummy->setValue(activityStep_);
    QApplication::processEvents();
    lastProcessing_.start();
}

void TfrmStammbaumProgressForm::timTimerTimer()
{
    // A time of day: past 24 hours it starts again at 00:00:00.
    lblClientZeit->setText(QString::fromStdString(TimeToStr(Now() - startTime_)));
    if (!isActiveWindow())
        KeepInFront();
}

void TfrmStammbaumProgressForm::KeepInFront()
{
    // Take the focus back only while the program is the application the
    // user works in; never pull it away from another program.
    // Nor from a question the operation asks: raised above it, the window
    // would hide the question that the operation waits for.
    const QWidget* modal = QApplication::activeModalWidget();
    if (!isVisible() || QGuiApplication::applicationState() != Qt::ApplicationActive || (modal && modal != this))
        return;
    raise();
    if (!isActiveWindow())
        activateWindow();
}

void TfrmStammbaumProgressForm::WatchOtherWindows(bool watch)
{
    if (watch == watching_)
        return;
    watching_ = watch;
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void TfrmStammbaumProgressForm::timShowDelayedTimer()
{
    timShowDelayed->stop();
    show();
}

void TfrmStammbaumProgressForm::StopAndHide()
{
    WatchOtherWindows(false);
    timTimer->stop();
    timShowDelayed->stop();
    hide();
}

void TfrmStammbaumProgressForm::closeEvent(QCloseEvent* e)
{
    StopAndHide();
    // The window is hidden, not closed: an accepted close takes the window's
    // platform window away, and the next close() of a window without one
    // sends no close event at all, so a later operation's delayed show would
    // run on and bring the window back after its work was done.
    e->ignore();
}

void TfrmStammbaumProgressForm::done(int r)
{
    // Escape comes here: the window hides, never goes. The dialog's own end
    // would close the window and take its platform window away (see
    // closeEvent).
    StopAndHide();
    setResult(r);
}

void TfrmStammbaumProgressForm::FollowModalWindow()
{
    // A window of the program that is modal blocks every other window, this
    // one included, unless it is this one's parent.
    QWidget* modal = QApplication::activeModalWidget();
    SetOwner(modal && modal != this ? modal : home_.data());
}

void TfrmStammbaumProgressForm::SetOwner(QWidget* owner)
{
    QWidget* current = parentWidget();
    if (current == owner)
        return;
    if (current && current != home_.data())
        current->removeEventFilter(this);
    // A new parent hides the window; a running operation keeps it in sight.
    const bool wasVisible = isVisible();
    setParent(owner, windowFlags());
    if (owner && owner != home_.data())
        owner->installEventFilter(this);
    if (wasVisible)
        show();
}

bool TfrmStammbaumProgressForm::eventFilter(QObject* watched, QEvent* e)
{
    // A window the operation opens or brings to the front (an export's
    // persons lists, one per entry) would stand over the window and its
    // Abbruch until the next tick of the clock: the window comes back in
    // front as soon as the other one is shown, raised or takes the keyboard.
    const QEvent::Type type = e->type();
    if ((type == QEvent::WindowActivate || type == QEvent::Show || type == QEvent::ZOrderChange) &&
        watched != this && isVisible() && watched->isWidgetType()) {
        const auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType kind = window->windowType();
        if (window->isWindow() && (kind == Qt::Window || kind == Qt::Dialog))
            QTimer::singleShot(0, this, [this] { KeepInFront(); });
    }
    // The modal window hides when it ends and before it is destroyed: the
    // progress window goes back to its own parent then, so it never goes
    // down with a window it only visited.
    if (e->type() == QEvent::Hide && !e->spontaneous() && watched == parentWidget() && watched != home_.data())
        SetOwner(home_.data());
    return QDialog::eventFilter(watched, e);
}

} // namespace tavlo
