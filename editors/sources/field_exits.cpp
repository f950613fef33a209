/*
 * Keeps one leaving step per field in a map and installs itself as that field's event filter. A
 * step runs when its field loses the focus while the window is visible, or through CommitFocused.
 * busy_ keeps a running step from starting another one.
 */
#include "editors/sources/field_exits.h"

#include <QFocusEvent>
#include <QWidget>

namespace tavlo {

TFieldExits::TFieldExits(QWidget* window) : QObject(window), window_(window) {}

void TFieldExits::Set(QWidget* field, std::function<bool()> step)
{
    steps_[field] = std::move(step);
    field->installEventFilter(this);
}

bool TFieldExits::Run(QObject* field)
{
    auto step = steps_.find(field);
    // A field without a step counts as accepted, and so does a focus change that a running step
    // causes.
    if (step == steps_.end() || busy_)
        return true;
    busy_ = true;
    const bool accepted = step->second();
    busy_ = false;
    return accepted;
}

bool TFieldExits::CommitFocused()
{
    QWidget* focused = window_->focusWidget();
    return !focused || Run(focused);
}

bool TFieldExits::eventFilter(QObject* watched, QEvent* event)
{
    // Focus lost while the window is hidden, or to another window or a popup, runs no step.
    if (event->type() == QEvent::FocusOut && window_->isVisible()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Run(watched);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavlo
