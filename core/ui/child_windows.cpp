/*
 * Keeps the child window the user activated last as a guarded pointer, together with the class
 * name it had at that time, so that the stored name survives the window. Clearing forgets the
 * window only when it is the one remembered.
 */
#include "core/ui/child_windows.h"

#include "core/ui/child_form.h"

#include <QMetaObject>

namespace tavlo {

QPointer<QWidget> ActiveListForm;
QString ActiveListFormClass;

QString ChildWindowClassName(const QWidget* window)
{
    if (window == nullptr)
        return {};
    if (const auto* child = qobject_cast<const TChildForm*>(window))
        return child->ExactClassName();
    // "tavlo::TfrmX" becomes "TfrmX".
    QString name = QString::fromLatin1(window->metaObject()->className());
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    if (colon >= 0)
        name = name.mid(colon + 2);
    return name;
}

void SetActiveListForm(QWidget* form)
{
    ActiveListForm = form;
    ActiveListFormClass = ChildWindowClassName(form);
}

void ClearActiveListForm(const QWidget* form)
{
    // Closing any other window leaves the remembered one in place.
    if (form != nullptr && ActiveListForm.data() == form) {
        ActiveListForm.clear();
        ActiveListFormClass.clear();
    }
}

} // namespace tavlo
