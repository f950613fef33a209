// Choosing a printer through the print dialog, in the orientation a window
// asks for. Every window that prints goes through here, so tests hand in a
// recording printer instead of the dialog.
#pragma once

#include "kernel/printer.h"

#include <functional>
#include <memory>

class QWidget;

namespace tavlo {

// Shows the print dialog for a printer set to the orientation; null when the
// user cancels. Tests replace it with a recording printer.
using TPrinterChoice = std::function<std::unique_ptr<TPrinter>(QWidget* owner, bool landscape)>;
TPrinterChoice& PrinterChoiceHook();
std::unique_ptr<TPrinter> ChoosePrinter(QWidget* owner, bool landscape);

} // namespace tavlo
