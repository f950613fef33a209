/*
 * Opens child windows and ties each to a button on the window bar. OpenWindowsBarButton either
 * brings an existing window forward and refreshes its button, or calls the factory, translates the
 * new window and adds a named button that points back at it through a guarded pointer. Two
 * process-wide hooks, held in function-local statics, replace the translation step and the
 * Shift-key test; with no hook set, translation does nothing and Shift is read from the keyboard.
 * A recursive helper shows or hides controls of an exact class throughout a widget tree.
 */
#include "core/ui/window_bar.h"

#include "core/text_utils.h"

#include <QGuiApplication>
#include <QToolBar>

#include <cstddef>
#include <utility>

namespace tavlo {

namespace {

TTranslateForm& TranslateHook()
{
    // A function-local static is built on first use, so a hook can be set however early it is
    // called.
    static TTranslateForm hook;
    return hook;
}

TShiftKeyQuery& ShiftQuery()
{
    static TShiftKeyQuery query;
    return query;
}

void TranslateForm(QWidget* form)
{
    if (TranslateHook())
        TranslateHook()(form);
}

bool ShiftKeyDown()
{
    if (ShiftQuery())
        return ShiftQuery()();
    // Asks the platform for the modifiers held now rather than those of the last event.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

TWindowBarButton* ButtonOf(QToolBar* windowBar, QWidget* window)
{
    // Only actions made directly on the bar are searched, and the first whose window matches is
    // returned.
    const auto buttons = windowBar->findChildren<TWindowBarButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (TWindowBarButton* button : buttons)
        if (button->Window == window)
            return button;
    return nullptr;
}

void ShowOpenWindow(QWidget* window, QToolBar* windowBar, const QString& hint, TWindowBarButton*& button)
{
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    if (!windowBar)
        return;
    if (TWindowBarButton* found = ButtonOf(windowBar, window)) {
        if (!hint.isEmpty())
            found->setToolTip(hint);
        found->setText(window->windowTitle());
        button = found;
    }
}

QString UniqueButtonName(QToolBar* windowBar, const QString& caption)
{
    // Each clash appends one underscore: with btnGeburt taken, the name becomes btnGeburt_, then
    // btnGeburt__.
    QString name = "btn" + QString::fromStdString(CaptionToButtonName(caption.toStdString()));
    while (windowBar->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        name += '_';
    return name;
}

} // namespace

std::string CaptionToButtonName(const std::string& caption)
{
    std::string key = caption;
    static const std::pair<const char*, const char*> replacements[] = {
        {"ö", "oe"}, {"ä", "ae"}, {"ü", "ue"}, {"ß", "ss"}, {" ", ""}, {",", ""},
    };
    // Each pair is replaced everywhere in turn, e.g. "Größe, neu" becomes "Groesseneu".
    for (const auto& [what, with] : replacements)
        ReplaceAllInPlace(what, with, key, false);
    return key;
}

void TranslateWindow(QWidget* form)
{
    TranslateForm(form);
}

void SetTranslateFormHook(TTranslateForm hook)
{
    TranslateHook() = std::move(hook);
}

void SetShiftKeyQuery(TShiftKeyQuery query)
{
    ShiftQuery() = std::move(query);
}

void OpenWindowsBarButton(QPointer<QWidget>& form, const std::function<QWidget*()>& create, QToolBar* windowBar,
                          const TWindowBarClick& onClick, bool newInstance, bool shiftFlag, const QString& hint,
                          TWindowBarButton*& button)
{
    // Shift is read only when the caller allows it, so a window kind without shiftFlag never gets
    // a second copy by Shift.
    bool createNew = newInstance || (shiftFlag && ShiftKeyDown());
    // The guarded variable is null once its window is gone, so a closed
    // window is never shown again.
    if (!createNew && form) {
        ShowOpenWindow(form, windowBar, hint, button);
        return;
    }

    QWidget* window = create();
    // form is set even when create returns null, which leaves the caller's variable empty.
    form = window;
    if (!window)
        return;
    if (!windowBar) {
        // Without a bar the window is still translated, just without a button.
        TranslateForm(window);
        return;
    }
    // A separator keeps the window buttons apart from the bar's commands;
    // an empty bar needs none.
    const QList<QAction*> actions = windowBar->actions();
    if (!actions.isEmpty() && !actions.last()->isSeparator()) {
        auto* separator = new QAction(windowBar);
        separator->setSeparator(true);
        windowBar->addAction(separator);
    }
    // The name comes from the caption the window was made with; the button
    // shows the translated one.
    auto* created = new TWindowBarButton(windowBar);
    // The name is taken before translation, so it is the same in every language; the text is set
    // after TranslateForm, so it shows the translated caption.
    created->setObjectName(UniqueButtonName(windowBar, window->windowTitle()));
    windowBar->addAction(created);
    TranslateForm(window);
    created->setText(window->windowTitle());
    if (!hint.isEmpty())
        created->setToolTip(hint);
    if (onClick)
        QObject::connect(created, &QAction::triggered, created, [onClick, created] { onClick(created); });
    created->Window = window;
    button = created;
}

void SetChildControlsFlag(bool visible, QWidget* container, const std::type_info& controlClass)
{
    if (!container)
        return;
    const auto children = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // Recursing before the child's own check reaches controls at every depth, including inside
        // controls of the matching class.
        SetChildControlsFlag(visible, child, controlClass);
        // isHidden is the control's own visibility, whatever its parents show.
        if (typeid(*child) == controlClass && child->isHidden() == visible)
            child->setVisible(visible);
    }
}

} // namespace tavlo
