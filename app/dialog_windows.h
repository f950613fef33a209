// The dialog windows the program creates at start, in their fixed groups.
#pragma once

#include <QPointer>

#include <functional>
#include <vector>

namespace tavlo {

class TfrmLanguageSelForm;

// The language dialog's program-wide variable (its class has none of its own).
extern QPointer<TfrmLanguageSelForm> frmLanguageSelForm;

// One group: the creators of its windows, in order.
using TDialogGroup = std::vector<std::function<void()>>;

// The fourteen groups; a group whose windows do not exist yet is empty.
const std::vector<TDialogGroup>& DialogWindowGroups();

// Creates every dialog window group by group; afterGroup runs after each
// group (the program lets the splash window paint and keep the focus).
void CreateDialogWindows(const std::function<void()>& afterGroup);

} // namespace tavlo
