// Waiting for a window's timer in a test: the test goes on once the timer
// has fired (and its handler has run), however long a busy machine takes to
// get there, never after a guessed number of milliseconds.
#pragma once

#include <QTest>
#include <QTimer>

#include <initializer_list>

namespace tavlo {

// Lets events run until none of the timers is active any more: each one has
// fired (a single-shot timer, or one that its handler stops) or was stopped.
// False only when that has not happened after a minute.
inline bool WaitForTimersToFire(std::initializer_list<const QTimer*> timers)
{
    return QTest::qWaitFor(
        [&timers] {
            for (const QTimer* timer : timers)
                if (timer && timer->isActive())
                    return false;
            return true;
        },
        60000);
}

} // namespace tavlo
