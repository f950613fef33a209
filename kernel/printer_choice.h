// Choosing a printer through the print dialog, in the orientation a window
// asks for. Every window that prints goes through here, so tests hand in a
// recording printer instead of the dialog.
#pragma once

#include "kernel/printer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace tavlo {

// Shows the print dialog for a printer set to the orientation; null when the
// user cancels. Tests replace it with a recording printer.
using TPrinterChoice = std::function<std::unique_ptr<TPrinter>(QWidget* owner, bool landscape)>;
TPrinterChoice& PrinterChoiceHook();
std::unique_ptr<TPrinter> ChoosePrinter(QWidget* owner, bool landscape);

// The printer the printer set-up dialog chose last; empty for the system's
// default printer, PdfPrinterName for output into ChosenPdfFile. The print
// dialog starts on it.
std::string& ChosenPrinterName();
// The PDF file jobs without a dialog go into (chosen in the set-up dialog or
// asked for at the first such job); empty before.
std::string& ChosenPdfFile();
// The name of the printer a job goes to without a dialog: the chosen one,
// the system's default, or PdfPrinterName on a system without a printer.
std::string CurrentPrinterName();
// The same for the windows: a PDF output names its file.
std::string CurrentPrinterCaption();

// Whether the system has a printer installed; without one every job goes
// into a PDF file. Tests replace it.
using TPrintersInstalled = std::function<bool()>;
TPrintersInstalled& PrintersInstalledHook();
bool PrintersInstalled();

// The printer set-up dialog, starting on the given printer: the name of the
// printer the user confirmed, nullopt when cancelled. Tests replace it.
using TPrinterSetup = std::function<std::optional<std::string>(QWidget* owner, const std::string& current)>;
TPrinterSetup& PrinterSetupHook();
// Shows the set-up dialog and, when confirmed, makes its printer the chosen
// one; true then.
bool ShowPrinterSetupDialog(QWidget* owner);

// The current printer without a dialog, for jobs that print at once (the
// calibration prints); tests replace it with a recording printer. For a PDF
// output the file is asked for at every job (replacing an existing one only
// after the dialog's question); null when the user cancels that.
using TCurrentPrinter = std::function<std::unique_ptr<TPrinter>(bool landscape)>;
TCurrentPrinter& CurrentPrinterHook();
std::unique_ptr<TPrinter> CurrentPrinter(bool landscape);

} // namespace tavlo
