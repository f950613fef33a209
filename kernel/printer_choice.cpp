#include "kernel/printer_choice.h"

#include "core/ui/file_dialogs.h"
#include "services/nls_support.h"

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

bool PdfOutput()
{
    return ChosenPrinterName() == PdfPrinterName || (ChosenPrinterName().empty() && !PrintersInstalled());
}

// Asks for the PDF file of the jobs without a dialog; false when cancelled.
bool AskPdfFile(QWidget* owner)
{
    TFileDialogRequest request;
    request.Title = NLSText(QStringLiteral("CommonTXT"), QStringLiteral("TChoosePdfFile"),
                            QStringLiteral("Drucken in eine PDF-Datei"));
    request.Filter = QStringLiteral("PDF-Datei (*.pdf)|*.pdf");
    request.Folder = FileDialogFolder();
    request.Name = QStringLiteral("PrintToPdfDialog");
    request.DefaultSuffix = QStringLiteral("pdf");
    const QString file = ExecuteSaveFileDialog(owner, request);
    if (file.isEmpty())
        return false;
    ChosenPdfFile() = file.toStdString();
    return true;
}

// The dialogs start on the PDF output on a system without a printer, so
// that the choice shows the file.
void StartOnChosenOutput(QPrinter& printer)
{
    if (PdfOutput()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(
            ChosenPdfFile().empty() ? FileDialogFolder().toStdString() + "/Tavlo.pdf" : ChosenPdfFile()));
    } else if (!ChosenPrinterName().empty()) {
        printer.setPrinterName(QString::fromStdString(ChosenPrinterName()));
    }
}

} // namespace

TPrintersInstalled& PrintersInstalledHook()
{
    static TPrintersInstalled hook;
    return hook;
}

bool PrintersInstalled()
{
    if (PrintersInstalledHook())
        return PrintersInstalledHook()();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

std::string& ChosenPdfFile()
{
    static std::string file;
    return file;
}

std::string CurrentPrinterCaption()
{
    const std::string name = CurrentPrinterName();
    if (name != PdfPrinterName || ChosenPdfFile().empty())
        return name;
    return name + ": " + ChosenPdfFile();
}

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
    StartOnChosenOutput(printer->Device());
    printer->Device().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer->Device(), owner);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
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
    if (!PrintersInstalled())
        return PdfPrinterName;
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
        StartOnChosenOutput(printer);
        QPrintDialog dialog(&printer, owner);
        // Only the printer and its properties are chosen here, nothing
        // prints; a PDF file stands for a printer where none is installed.
        dialog.setOptions(QAbstractPrintDialog::PrintToFile);
        if (dialog.exec() == QDialog::Accepted) {
            if (printer.outputFormat() == QPrinter::PdfFormat) {
                chosen = std::string(PdfPrinterName);
                ChosenPdfFile() = printer.outputFileName().toStdString();
            } else {
                chosen = printer.printerName().toStdString();
            }
        }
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
    // Each job into a PDF file asks for its file: the next calibration
    // print would otherwise replace the one the user is still measuring.
    if (PdfOutput() && !AskPdfFile(nullptr))
        return nullptr;
    auto printer = std::make_unique<TDialogPrinter>();
    StartOnChosenOutput(printer->Device());
    printer->Device().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer;
}

} // namespace tavlo
