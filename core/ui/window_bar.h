// The main window's window bar: one button per open child window. Every
// child window is opened through OpenWindowsBarButton, which either brings the
// open window to the front or creates a new one and adds its button.
#pragma once

#include "core/ui/application_windows.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <typeinfo>

class QToolBar;

namespace tavlo {

// A window-bar button. Window is the only link between the button and its
// window; it becomes null by itself when the window is gone, so a click on
// the button of a closed window touches nothing.
class TWindowBarButton : public QAction {
    Q_OBJECT
public:
    explicit TWindowBarButton(QObject* owner) : QAction(owner) {}
    QPointer<QWidget> Window;
};

// The handler of a button click; it gets the clicked button.
using TWindowBarClick = std::function<void(TWindowBarButton* sender)>;

// The key of a caption for button names: "ö", "ä", "ü" (in either case)
// become "oe", "ae", "ue", "ß" becomes "ss", blanks and commas go.
std::string CaptionToButtonName(const std::string& caption);

// The language layer installs the translation of a new window's captions.
using TTranslateForm = std::function<void(QWidget* form)>;
void SetTranslateFormHook(TTranslateForm hook);
// Translates a window through the installed hook; nothing without one.
void TranslateWindow(QWidget* form);

// Whether the Shift key is held; tests replace the query (empty = the keyboard's).
using TShiftKeyQuery = std::function<bool()>;
void SetShiftKeyQuery(TShiftKeyQuery query);

// Opens a child window. form is the caller's variable for that kind of
// window; create makes a new one (not yet shown: the caller shows it).
//  - newInstance: always create a new window;
//  - shiftFlag: create a new window when the Shift key is held;
//  - otherwise the open window of form is restored if minimised, brought to
//    the front and its button refreshed; without one a new window is made.
// A new window gets its button, named "btn" + CaptionToButtonName of its
// untranslated caption (with "_" added until the name is unique in the bar),
// placed last after a separator, carrying the translated caption, the hint
// and the click handler. Without a window bar no button is made. button
// receives the window's button (it keeps its value when none is found).
void OpenWindowsBarButton(QPointer<QWidget>& form, const std::function<QWidget*()>& create, QToolBar* windowBar,
                          const TWindowBarClick& onClick, bool newInstance, bool shiftFlag, const QString& hint,
                          TWindowBarButton*& button);

// The same for a window class that is made with its default constructor;
// a new window is created as an application window (CreateForm), so form
// holds it before its create handler runs.
template <class TForm>
void OpenWindowsBarButton(QPointer<TForm>& form, QToolBar* windowBar, const TWindowBarClick& onClick,
                          bool newInstance, bool shiftFlag, const QString& hint, TWindowBarButton*& button)
{
    QPointer<QWidget> window = form.data();
    OpenWindowsBarButton(window, [&form] { return CreateForm<TForm>(form); }, windowBar, onClick, newInstance,
                         shiftFlag, hint, button);
    form = static_cast<TForm*>(window.data());
}

// Shows or hides, at every depth inside the container, each control whose
// class is exactly the given one (not a class derived from it).
void SetChildControlsFlag(bool visible, QWidget* container, const std::type_info& controlClass);

template <class TControl>
void SetChildControlsFlag(bool visible, QWidget* container)
{
    SetChildControlsFlag(visible, container, typeid(TControl));
}

} // namespace tavlo
