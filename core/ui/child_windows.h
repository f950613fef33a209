// What the list, tree and person-sheet child windows share with the services
// that work on "the window the user looked at last": the remembered window,
// the exact class names the services compare, and the questions a remembered
// window answers.
#pragma once

#include "core/shared_records.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace tavlo {

// The exact class names of the windows that may be remembered. A window's
// class name is its meta-object class name without the namespace
// (ChildWindowClassName), so every such window declares Q_OBJECT.
namespace ChildWindowClass {
inline constexpr const char* SingleNameForm = "TfrmSingleNameForm";                // person sheet
inline constexpr const char* SingleNamesListForm = "TfrmSingleNamesListForm";      // persons of one name
inline constexpr const char* SinglePlacesListForm = "TfrmSinglePlacesListForm";    // persons of one place
inline constexpr const char* AhnenListeForm = "TfrmAhnenListeForm";                // ancestor list
inline constexpr const char* VorfahrenbaumForm = "TfrmVorfahrenbaumForm";          // ancestor tree
inline constexpr const char* NachkommenBaumForm = "TfrmNachkommenBaumForm";        // descendant tree
inline constexpr const char* SippenBaumForm = "TfrmSippenBaumForm";                // clan tree
inline constexpr const char* DescendingForm = "TfrmDescendingForm";                // descendant list
} // namespace ChildWindowClass

// The class name of a window as the services compare it: a child window's
// ExactClassName (core/ui/child_form.h), otherwise the most derived class's
// meta-object name with any namespace dropped ("" for none).
QString ChildWindowClassName(const QWidget* window);

// Asked of the list and tree windows: the person numbers they offer (marked
// nodes, selected cells ...), in the window's order.
class TPersonListWindow {
public:
    virtual ~TPersonListWindow() = default;
    virtual void GetSelectedPersons(TIntArray& persons) = 0;
};

// Asked of the person sheet: its state as it is saved with the open windows
// (the shown person's families, the person, the caption, the window's bounds).
class TPersonSheetWindow {
public:
    virtual ~TPersonSheetWindow() = default;
    virtual void GetFormPlacement(TIntArray& famIds, int32_t& persId, QString& persName, QRect& bounds) = 0;
};

// The list, tree, ancestor-list, descendant-list or person-sheet window
// activated last, with the exact class name it had then. The guarded pointer
// empties itself when the window is destroyed; a window that closes without
// being destroyed calls ClearActiveListForm.
extern QPointer<QWidget> ActiveListForm;
extern QString ActiveListFormClass;

// Remembers form (called by those windows when they are activated).
void SetActiveListForm(QWidget* form);
// Forgets the remembered window when it is form (called when form closes).
void ClearActiveListForm(const QWidget* form);

} // namespace tavlo
