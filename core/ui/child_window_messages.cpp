/*
 * Holds work back while a library call runs and delivers posted window messages as one registered
 * custom event type. RunWhenLibraryFree runs a handler at once unless the installed query reports
 * a running call. Otherwise it queues the handler with a guarded pointer to its receiver. One
 * shared object retries every 20 milliseconds, and once the library is free it runs the whole
 * queue in order, skipping handlers whose receiver was destroyed.
 */
#include "core/ui/child_window_messages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace tavlo {

namespace {

std::function<bool()>& LibraryQuery()
{
    static std::function<bool()> query;
    return query;
}

struct THeldHandler {
    QPointer<QObject> Receiver;
    std::function<void()> Handler;
};

// One shared timer looks after the held handlers, so no window keeps a
// retry timer of its own.
class THeldHandlers : public QObject {
public:
    THeldHandlers()
    {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { RunIfFree(); });
    }

    void Hold(QObject* receiver, std::function<void()> handler)
    {
        held_.push_back({receiver, std::move(handler)});
        // start restarts the one timer; it is never a second timer.
        timer_.start();
    }

private:
    void RunIfFree()
    {
        if (LibraryCallRunning())
            return;
        timer_.stop();
        std::vector<THeldHandler> due;
        // Swapping out the queue lets a handler that holds new work fill a fresh queue, which
        // waits for the next free tick.
        due.swap(held_);
        for (THeldHandler& held : due)
            if (held.Receiver)
                held.Handler();
    }

    QTimer timer_;
    std::vector<THeldHandler> held_;
};

THeldHandlers& Held()
{
    // The object is never deleted, so the timer stays valid for as long as the program runs.
    static auto* held = new THeldHandlers; // lives to the program's end
    return *held;
}

} // namespace

QEvent::Type TPostedMessage::EventType()
{
    // The event type is registered once and reused for every message.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostWindowMessage(QObject* window, int32_t msg, int32_t wParam, int32_t lParam)
{
    if (window)
        QCoreApplication::postEvent(window, new TPostedMessage(msg, wParam, lParam));
}

void SetLibraryCallQuery(std::function<bool()> query)
{
    LibraryQuery() = std::move(query);
}

bool LibraryCallRunning()
{
    // With no query installed, no call counts as running.
    return LibraryQuery() && LibraryQuery()();
}

void RunWhenLibraryFree(QObject* receiver, std::function<void()> handler)
{
    if (!LibraryCallRunning()) {
        handler();
        return;
    }
    Held().Hold(receiver, std::move(handler));
}

} // namespace tavlo
