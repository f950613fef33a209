// The base of every list, tree and person-sheet child window: its exact class
// name, the posted window messages it receives (rebuild broadcast, focus
// messages), held back while a library call runs, and the close path that
// forgets the active window, removes the window-bar button and frees the
// window after the current event.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace tavlo {

// The rebuild broadcast: WM_USER with these two values; each child window
// translates its texts again and rebuilds its content (or closes itself).
constexpr int32_t RebuildWParam = 1111;
constexpr int32_t RebuildLParam = 9999;

class TChildForm : public QWidget {
    Q_OBJECT
public:
    explicit TChildForm(QWidget* parent = nullptr);
    ~TChildForm() override;

    // The class name the services compare: the most derived class's own
    // name, so a class derived from a child-window class never counts as it.
    virtual QString ExactClassName() const;

    // True once the window accepted its close (it is freed after the event).
    bool Closing() const { return closing_; }

    // Runs a timer's or a message's work now, or once the library call that
    // runs below the current event has returned (in the order held).
    void WhenLibraryFree(std::function<void()> handler);

    // The window's own (translated) caption, without what an opener put into
    // its title; a reused window's button caption is made from it anew.
    virtual QString OwnCaption() const { return windowTitle(); }

protected:
    // A posted window message, delivered when the library is free.
    virtual void WMMessage(int32_t msg, int32_t wParam, int32_t lParam);
    // Whether the window may close now; a window refuses while it builds.
    virtual bool CanCloseNow() { return true; }
    // Runs once the close is accepted, before the button goes.
    virtual void FormClose() {}

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // The first showing puts the window into the screen's free area.
    void showEvent(QShowEvent* e) override;

private:
    void RefitOnceFramed();

    bool closing_ = false;
    bool placed_ = false;
};

// The main window's removal of a closing window's window-bar button
// (empty: nothing to remove).
using TChildFormClosedHook = std::function<void(QWidget* form)>;
void SetChildFormClosedHook(TChildFormClosedHook hook);

// The own caption of a child window, else the title of any other window.
QString OwnCaptionOf(const QWidget* window);

// The twelve classes that CloseChildWindows and the rebuild broadcast reach.
bool IsChildWindowClass(const QString& className);
// A window whose exact class is one of them and that is not closing.
bool IsChildWindow(const QWidget* window);

} // namespace tavlo
