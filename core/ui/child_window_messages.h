// The messages the main window and the child windows post to a window
// (rebuild broadcast 1111/9999, the focus messages of the person sheet), as
// one custom event, and the holding back of a window's show and rebuild
// handlers while a library call runs below the current event.
#pragma once

#include <QEvent>
#include <QObject>

#include <cstdint>
#include <functional>

namespace tavlo {

constexpr int32_t WM_USER = 1024;

class TPostedMessage : public QEvent {
public:
    TPostedMessage(int32_t msg, int32_t wParam, int32_t lParam)
        : QEvent(EventType()), Msg(msg), WParam(wParam), LParam(lParam)
    {
    }
    static QEvent::Type EventType();

    int32_t Msg;
    int32_t WParam;
    int32_t LParam;
};

// Posts the message to the window; it is handled after the current event.
void PostWindowMessage(QObject* window, int32_t msg, int32_t wParam, int32_t lParam);

// Whether a library call runs below the current event; the binding installs
// its query (empty: never).
void SetLibraryCallQuery(std::function<bool()> query);
bool LibraryCallRunning();

// Runs handler now, or, while a library call runs, once the outermost call
// has returned (in the order they were held), unless receiver is gone by then.
void RunWhenLibraryFree(QObject* receiver, std::function<void()> handler);

} // namespace tavlo
