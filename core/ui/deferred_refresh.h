// A view's refresh that runs once, after the current event, however often
// its model changed meanwhile.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace tavlo {

class TDeferredRefresh {
public:
    TDeferredRefresh(QObject* context, std::function<void()> refresh)
        : context_(context), refresh_(std::move(refresh))
    {
    }

    void Request()
    {
        if (pending_)
            return;
        pending_ = true;
        QTimer::singleShot(0, context_, [this] {
            if (pending_)
                refresh_();
        });
    }
    // The refresh ran (or is no longer wanted): a queued one does nothing.
    void Done() { pending_ = false; }
    bool Pending() const { return pending_; }

private:
    QObject* context_;
    std::function<void()> refresh_;
    bool pending_ = false;
};

} // namespace tavlo
