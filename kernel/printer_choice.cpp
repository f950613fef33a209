#include "kernel/printer_choice.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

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
    if (!ChosenPrinterName().empty())
        printer->Device().setPrinterName(QString::fromStdString(ChosenPrinterName()));
    printer->Device().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer->Device(), owner);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

std::string& ChosenPrinterName()
{
    static std::string name;
    return name;
}

std::string CurrentPrinterName()
{
    if (!ChosenPrinterName().empty())
        return ChosenPrinterName();
    return QPrinterInfo::defaultPrinterName().toStdString();
}

TPrinterSetup& PrinterSetupHook()
{
    static TPrinterSetup hook;
    return hook;
}

bool ShowPrinterSetupDialog(QWidget* owner)
{
    std::optional<std::string> chosen;
    if (PrinterSetupHook()) {
        chosen = PrinterSetupHook()(owner, CurrentPrinterName());
    } else {
        QPrinter printer(QPrinter::HighResolution);
        if (!ChosenPrinterName().empty())
            printer.setPrinterName(QString::fromStdString(ChosenPrinterName()));
        QPrintDialog dialog(&printer, owner);
        // Only the printer and its properties are chosen here, nothing prints.
        dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
        if (dialog.exec() == QDialog::Accepted)
            chosen = printer.printerName().toStdString();
    }
    if (!chosen)
        return false;
    ChosenPrinterName() = *chosen;
    return true;
}

TCurrentPrinter& CurrentPrinterHook()
{
    static TCurrentPrinter hook;
    return hook;
}

std::unique_ptr<TPrinter> CurrentPrinter(bool landscape)
{
    if (CurrentPrinterHook())
        return CurrentPrinterHook()(landscape);
    auto printer = std::make_unique<TDialogPrinter>();
    if (!ChosenPrinterName().empty())
        printer->Device().setPrinterName(QString::fromStdString(ChosenPrinterName()));
    printer->Device().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer;
}

} // namespace tavlo
