// The application's windows: every window the program owns at top level is
// created through CreateForm, which keeps it in one list in creation order,
// the main window first. A window's index in the list is its slot number in
// the saved window layout; a destroyed window leaves the list and the later
// ones move down. Anything else names a window by a guarded pointer.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <concepts>
#include <vector>

namespace tavlo {

class TApplicationWindows : public QObject {
    Q_OBJECT
public:
    // Appends the window; it leaves the list by itself when it is destroyed.
    void Add(QWidget* window);
    int Count() const { return static_cast<int>(windows_.size()); }
    // -1 when the window is not (or no longer) in the list.
    int IndexOf(const QObject* window) const;
    QWidget* At(int index) const;
    bool Contains(const QObject* window) const { return IndexOf(window) >= 0; }
    std::vector<QWidget*> Windows() const { return windows_; }
    // The first window created: the main window (null before it exists).
    QWidget* MainForm() const { return windows_.empty() ? nullptr : windows_.front(); }
    // Destroys every window, the newest first (the program's end).
    void DestroyAll();

private:
    void Forget(QObject* window);
    std::vector<QWidget*> windows_;
};

TApplicationWindows& ApplicationWindows();

// A window class whose create handler runs after its variable is set.
template <class TForm>
concept HasFormCreate = requires(TForm* form) { form->FormCreate(form); };

// Creates a window owned by the application: the window is built, added to
// the list, stored in the caller's variable (a plain or a guarded pointer)
// and only then its create handler runs, so the handler can reach its own
// window through the variable.
template <class TForm, class TVariable, class... TArgs>
TForm* CreateForm(TVariable& variable, TArgs&&... args)
{
    auto* form = new TForm(std::forward<TArgs>(args)...);
    ApplicationWindows().Add(form);
    variable = form;
    if constexpr (HasFormCreate<TForm>)
        form->FormCreate(form);
    return form;
}

} // namespace tavlo
