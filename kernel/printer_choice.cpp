#include "kernel/printer_choice.h"

#include <QPrintDialog>
#include <QPrinter>

namespace tavlo {

namespace {

// The QPrinter must be made before the printer layer that refers to it.
struct TQPrinterHolder {
    QPrinter Printer{QPrinter::HighResolution};
};

class TDialogPrinter : private TQPrinterHolder, public TQtPrinter {
public:
    TDialogPrinter() : TQtPrinter(Printer) {}
    QPrinter& Device() { return Printer; }
};

} // namespace

TPrinterChoice& PrinterChoiceHook()
{
    static TPrinterChoice hook;
    return hook;
}

std::unique_ptr<TPrinter> ChoosePrinter(QWidget* owner, bool landscape)
{
    if (PrinterChoiceHook())
        return PrinterChoiceHook()(owner, landscape);
    auto printer = std::make_unique<TDialogPrinter>();
    printer->Device().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer->Device(), owner);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

} // namespace tavlo
