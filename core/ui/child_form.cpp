#include "core/ui/child_form.h"

#include "core/ui/child_window_messages.h"
#include "core/ui/child_windows.h"
#include "core/ui/window_placement.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <memory>

#include <utility>

namespace tavlo {

namespace {

TChildFormClosedHook& ClosedHook()
{
    static TChildFormClosedHook hook;
    return hook;
}

void RemoveButtonOf(QWidget* form)
{
    if (ClosedHook())
        ClosedHook()(form);
}

} // namespace

TChildForm::TChildForm(QWidget* parent) : QWidget(parent)
{
    // A window of its own is a dialog-type window with every button of a
    // normal one: only such a window can belong to the main window under X11
    // and stay above it (KeepAboveOwnerWindow).
    if (!parent)
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                       Qt::WindowCloseButtonHint);
}

TChildForm::~TChildForm()
{
    // A window freed without a close still leaves no button behind.
    if (!closing_) {
        ClearActiveListForm(this);
        RemoveButtonOf(this);
    }
}

QString TChildForm::ExactClassName() const
{
    QString name = QString::fromLatin1(metaObject()->className());
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    return colon >= 0 ? name.mid(colon + 2) : name;
}

void TChildForm::WhenLibraryFree(std::function<void()> handler)
{
    RunWhenLibraryFree(this, std::move(handler));
}

void TChildForm::WMMessage(int32_t, int32_t, int32_t) {}

bool TChildForm::event(QEvent* e)
{
    if (e->type() == TPostedMessage::EventType()) {
        const auto* message = static_cast<const TPostedMessage*>(e);
        const int32_t msg = message->Msg;
        const int32_t w = message->WParam;
        const int32_t l = message->LParam;
        // A message that arrives while the library works below us would
        // read refused calls as empty results; it waits for the library.
        WhenLibraryFree([this, msg, w, l] {
            if (!closing_)
                WMMessage(msg, w, l);
        });
        return true;
    }
    if (e->type() == QEvent::WindowActivate)
        SetActiveListForm(this);
    return QWidget::event(e);
}

void TChildForm::closeEvent(QCloseEvent* e)
{
    if (closing_) {
        e->accept();
        return;
    }
    if (!CanCloseNow()) {
        e->ignore();
        return;
    }
    closing_ = true;
    FormClose();
    ClearActiveListForm(this);
    RemoveButtonOf(this);
    e->accept();
    deleteLater();
}

void TChildForm::showEvent(QShowEvent* e)
{
    // Once, before the window appears: a new window must not cover the
    // main window's menu and window bar, nor reach off the screen. A
    // maximised window fills the screen as the user wants it.
    if (!placed_ && isWindow() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        placed_ = true;
        FitWindowIntoArea(this, FreeWindowArea(this));
        RefitOnceFramed();
    }
    KeepAboveOwnerWindow(this);
    QWidget::showEvent(e);
}

void TChildForm::RefitOnceFramed()
{
    // The frame is foreseen from the program's other windows; a window
    // manager that frames this one otherwise is looked at as soon as the
    // frame is there (only a real display has one).
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    auto* poll = new QTimer(this);
    poll->setInterval(50);
    auto ticks = std::make_shared<int>(0);
    connect(poll, &QTimer::timeout, this, [this, poll, ticks] {
        const bool framed = HasOwnFrame(this);
        if (!framed && ++*ticks < 60)
            return;
        poll->stop();
        poll->deleteLater();
        // A frame whose size never came through whole is taken to be like
        // those of the program's other windows, once the window shows.
        const bool shown = framed || (windowHandle() && windowHandle()->isExposed());
        if (shown && isVisible() && windowState() == Qt::WindowNoState) {
            const QRect area = FreeWindowArea(this);
            if (!area.contains(FrameGeometryOf(this)))
                FitWindowIntoArea(this, area);
        }
    });
    poll->start();
}

void SetChildFormClosedHook(TChildFormClosedHook hook)
{
    ClosedHook() = std::move(hook);
}

bool IsChildWindowClass(const QString& className)
{
    static const char* const classes[] = {
        "TfrmAhnenListeForm",      "TfrmDescendingForm",      "TfrmNamesListFormEX",       "TfrmNamesListForm",
        "TfrmPlacesListFormEX",    "TfrmPlacesListForm",      "TfrmSingleNameForm",        "TfrmSingleNamesListForm",
        "TfrmSinglePlacesListForm", "TfrmVorfahrenbaumForm",  "TfrmNachkommenBaumForm",    "TfrmSippenBaumForm",
    };
    for (const char* name : classes)
        if (className == QLatin1String(name))
            return true;
    return false;
}

QString OwnCaptionOf(const QWidget* window)
{
    if (!window)
        return {};
    if (const auto* child = qobject_cast<const TChildForm*>(window))
        return child->OwnCaption();
    return window->windowTitle();
}

bool IsChildWindow(const QWidget* window)
{
    if (!window)
        return false;
    if (const auto* child = qobject_cast<const TChildForm*>(window); child && child->Closing())
        return false;
    return IsChildWindowClass(ChildWindowClassName(window));
}

} // namespace tavlo
