// The label window offscreen: its message boxes answered by a queue, its
// printers recording printers of 24 dots per millimetre, its settings in a
// temporary folder.
#include "reports/books/print_labels_form.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/tests/temp_folder.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/text_metrics.h"
#include "core/ui/tests/qt_test_app.h"
#include "kernel/printer.h"
#include "kernel/printer_choice.h"
#include "services/get_a_string_form.h"
#include "services/message_box_hook.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTabBar>
#include <QToolButton>

#include <cstdlib>
#include <deque>
#include <memory>

namespace tavlo {
namespace {

// What a recording printer printed, kept after the command freed it.
struct TPrintedJob {
    std::vector<std::string> Calls;
    std::vector<QImage> Pages;
};

// The recording printer copies its calls and pages into the shared job list when it is destroyed.
// Tests can therefore inspect a print after the form has freed the printer.
class TKeptPrinter : public TRecordingPrinter {
public:
    explicit TKeptPrinter(std::vector<TPrintedJob>& jobs) : TRecordingPrinter(4800, 6888, 600), jobs_(jobs)
    {
        // The device gets the same size and offsets as the evidence printer of the sheet tests:
        // 200 × 287 mm with offsets of 120.
        SetDevice("Etikettendrucker", 200, 287, 120, 120);
    }
    ~TKeptPrinter() override { jobs_.push_back({Calls, Pages}); }

private:
    // It refers to the fixture's list, which lives longer than the form and any printer it makes.
    std::vector<TPrintedJob>& jobs_;
};

// Only "Drei mal acht" (3 × 8 labels) and "Breit" (2 × 4) are listed. "Alt" has the value 0.
const char kSheets[] = "[Labels]\nDrei mal acht=1\nBreit=1\nAlt=0\n\n"
                       "[Drei mal acht]\nCountX=3\nCountY=8\nTopMargin=10\nLeftMargin=5\nHorizDx=0\nVertDx=0\nX=70\nY=37\n\n"
                       "[Breit]\nCountX=2\nCountY=4\nTopMargin=0\nLeftMargin=0\nHorizDx=0\nVertDx=0\nX=40\nY=70\n\n"
                       "[Alt]\nCountX=1\n";

class PrintLabelsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The settings and the frame folder are saved here and restored in TearDown.
        saved = CoreSettings();
        savedBorders = BordersDir;
        CoreSettings().SysdataDir = work.Path();
        CoreSettings().ProgramSysdataDir = shipped.Path();
        BordersDir = TAVLO_BORDERS_DIR;
        ASSERT_TRUE(WriteFileAtomically(shipped.File("LABELS.INI"), kSheets));
        // Every message text is recorded. Answers come from the queue in order, and 1 is returned
        // once it is empty.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            Messages.push_back(request.Text);
            if (Answers.empty())
                return 1;
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
        // The printer dialog is counted. A cancelled dialog gives no printer, otherwise a
        // recording printer is returned.
        PrinterChoiceHook() = [this](QWidget*, bool) -> std::unique_ptr<TPrinter> {
            ++Dialogs;
            if (CancelPrintDialog)
                return nullptr;
            return std::make_unique<TKeptPrinter>(Jobs);
        };
        // Printing to the current printer skips the dialog and is not counted.
        CurrentPrinterHook() = [this](bool) -> std::unique_ptr<TPrinter> {
            return std::make_unique<TKeptPrinter>(Jobs);
        };
        // The input form is a global that the label window uses. It is made if absent and deleted
        // in TearDown.
        if (!frmGetAStringForm)
            frmGetAStringForm = new TfrmGetAStringForm;
        // The window is made last, so its constructor already sees the temporary folders and the
        // hooks.
        form = std::make_unique<TfrmPrintLabelsForm>();
    }
    void TearDown() override
    {
        // The window goes first, so nothing it does while being destroyed reaches a cleared hook
        // or the restored settings.
        form.reset();
        SetMessageBoxHook(nullptr);
        SetWriteFaultHook(nullptr);
        PrinterChoiceHook() = nullptr;
        CurrentPrinterHook() = nullptr;
        PrintersInstalledHook() = nullptr;
        ChosenPdfFile().clear();
        SetFileDialogHook({});
        delete frmGetAStringForm;
        frmGetAStringForm = nullptr;
        BordersDir = savedBorders;
        CoreSettings() = saved;
    }

    static void Grid(TStringGrid& grid, int filled)
    {
        grid.SetFixedCols(0);
        grid.SetFixedRows(0);
        grid.SetColCount(5);
        // There is always one row after the last filled one. For example, 25 texts fill rows 0–4
        // and leave row 5 empty.
        grid.SetRowCount(filled / 5 + 1);
        for (int i = 0; i < filled; ++i)
            grid.SetCell(i % 5, i / 5, "Person " + std::to_string(i));
    }
    void Prepare(int filled, const std::string& sheet = "Drei mal acht")
    {
        Grid(grid, filled);
        TIniFile defaults(work.File("DEFAULTS.INI"));
        // The chosen template is stored in the defaults before preparing, so the printing page
        // picks it up.
        defaults.WriteString("PrintLabels", "Label", sheet);
        form->PrepareTreeLabels(grid);
    }
    std::string Labels() const
    {
        // Returns the whole file text, for comparing it before and after a refused value.
        std::string text;
        ReadWholeFile(work.File("LABELS.INI"), text);
        return text;
    }
    // The user leaves the edit after typing text.
    bool Leave(QLineEdit* edit, const char* text)
    {
        edit->setText(QString::fromUtf8(text));
        // The exit handler returns false when it refuses the text.
        return form->edtSetUpClientLabelsClientLabelExit(edit);
    }
    // The user types a name into the input line and presses a button.
    void AnswerInput(const char* text, const char* button)
    {
        // The callback is registered before the click that opens the modal input dialog. It then
        // fills the dialog's edit and presses the named button.
        WhenModalShown([text, button](QDialog* d) {
            frmGetAStringForm->edtString->setText(QString::fromUtf8(text));
            ClickNamed(d, button);
        });
    }

    TempFolder work;
    TempFolder shipped;
    TCoreSettings saved;
    std::string savedBorders;
    std::unique_ptr<TfrmPrintLabelsForm> form;
    TStringGrid grid;
    std::vector<std::string> Messages;
    std::deque<int> Answers;
    std::vector<TPrintedJob> Jobs;
    int Dialogs = 0;
    bool CancelPrintDialog = false;
};

// ---- Templates -----------------------------------------------------------------------

TEST_F(PrintLabelsFormTest, FreshInstallListsTheShippedTemplatesSorted)
{
    Prepare(3);
    QComboBox* list = form->cbxSetUpClientLabelsClientLabelSel;
    // Entries are sorted, while the shipped file lists "Drei mal acht" first. "Alt" is left out.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "Breit");
    EXPECT_EQ(list->itemText(1), "Drei mal acht");
    EXPECT_TRUE(FileExists(work.File("LABELS.INI")));
    // The printing page took the stored template.
    EXPECT_EQ(form->cbxPrintItClientLabelSel->currentText(), "Drei mal acht");
    // The set-up page shows the first listed template, "Breit", whose X is 40.
    EXPECT_EQ(form->edtSetUpClientLabelsClientLabelX->text(), "40");
}

TEST_F(PrintLabelsFormTest, WithoutAnyFileTheListsSayNoLabels)
{
    std::filesystem::remove(shipped.File("LABELS.INI"));
    // With neither file, both lists hold a single notice entry instead of templates.
    Prepare(1);
    ASSERT_EQ(form->cbxPrintItClientLabelSel->count(), 1);
    EXPECT_EQ(form->cbxPrintItClientLabelSel->itemText(0).toStdString(), "Can\xC2\xB4t find any Labels!");
    EXPECT_EQ(form->cbxSetUpClientLabelsClientLabelSel->itemText(0).toStdString(), "Can\xC2\xB4t find any Labels!");
}

TEST_F(PrintLabelsFormTest, ExitRuleStoresCommasAndRefusesSmallLargeOrWrongValues)
{
    Prepare(1);
    QComboBox* list = form->cbxSetUpClientLabelsClientLabelSel;
    // The change handler is called by hand, since setting the index in code alone is not relied on
    // to load the template into the edits.
    list->setCurrentIndex(list->findText("Breit"));
    form->cbxSetUpClientLabelsClientLabelSelChange();
    // The window is shown and activated, so the focus checks after a refusal mean something.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(Leave(form->edtSetUpClientLabelsClientLabelTopMargin, "12.5"));
    EXPECT_EQ(form->edtSetUpClientLabelsClientLabelTopMargin->text(), "12,5");
    EXPECT_TRUE(Leave(form->edtSetUpClientLabelsClientLabelLeftMargin, "12,7"));
    EXPECT_EQ(form->edtSetUpClientLabelsClientLabelLeftMargin->text(), "12,7");
    {
        const TIniFile ini(work.File("LABELS.INI"));
        EXPECT_EQ(ini.ReadString("Breit", "TopMargin", ""), "12,5");
        EXPECT_EQ(ini.ReadString("Breit", "LeftMargin", ""), "12,7");
        // The rewritten section keeps its keys in this fixed order.
        EXPECT_EQ(ini.ReadSection("Breit"), (std::vector<std::string>{"CountX", "CountY", "TopMargin", "LeftMargin",
                                                                      "HorizDx", "VertDx", "X", "Y"}));
    }
    const std::string before = Labels();
    // 0,5 rounds to 0, so it is refused just like 0,4. Focus stays in the edit and the file is
    // left as it was.
    for (const char* small : {"0,4", "0,5"}) {
        Messages.clear();
        EXPECT_FALSE(Leave(form->edtSetUpClientLabelsClientLabelX, small)) << small;
        EXPECT_EQ(Messages, (std::vector<std::string>{"Der Wert muss mindestens \"1\" betragen!"}));
        EXPECT_TRUE(form->edtSetUpClientLabelsClientLabelX->hasFocus());
        EXPECT_EQ(Labels(), before);
    }
    Messages.clear();
    EXPECT_FALSE(Leave(form->edtSetUpClientLabelsClientLabelCountY, "abc"));
    EXPECT_EQ(Messages, (std::vector<std::string>{"Bitte geben Sie eine gültige Zahl ein!"}));
    EXPECT_TRUE(form->edtSetUpClientLabelsClientLabelCountY->hasFocus());
    EXPECT_EQ(Labels(), before);
    // Counts above 100 are refused with the maximum message, however large they are.
    for (const char* many : {"101", "100000", "2000000000"}) {
        Messages.clear();
        EXPECT_FALSE(Leave(form->edtSetUpClientLabelsClientLabelCountX, many)) << many;
        EXPECT_EQ(Messages, (std::vector<std::string>{"Der Wert darf höchstens \"100\" betragen!"}));
        EXPECT_EQ(Labels(), before);
    }
    // The count edits still hold the refused texts, so valid counts are set before the next exit.
    form->edtSetUpClientLabelsClientLabelCountX->setText("2");
    form->edtSetUpClientLabelsClientLabelCountY->setText("4");
    EXPECT_TRUE(Leave(form->edtSetUpClientLabelsClientLabelX, "0,6"));
    EXPECT_EQ(TIniFile(work.File("LABELS.INI")).ReadString("Breit", "X", ""), "0,6");
    // Leaving a measured value or a text border rewrites the template too.
    form->edtSetUpClientLabelsClientLabelY->setText("33");
    // Y is changed without leaving its edit. Leaving a calibration edit then stores Y along with
    // the rest.
    EXPECT_TRUE(Leave(form->edtSetUpClientPrinterClientStepIIPrintRectHori, "99"));
    EXPECT_EQ(TIniFile(work.File("LABELS.INI")).ReadString("Breit", "Y", ""), "33");
    form->edtSetUpClientLabelsClientLabelY->setText("34");
    EXPECT_TRUE(Leave(form->edtPrintItClientClientRightBorderX, "20"));
    EXPECT_EQ(TIniFile(work.File("LABELS.INI")).ReadString("Breit", "Y", ""), "34");
    form->hide();
}

TEST_F(PrintLabelsFormTest, NewTemplateCancelBlankReservedDuplicateAndWriteFailure)
{
    Prepare(1);
    QComboBox* list = form->cbxSetUpClientLabelsClientLabelSel;
    // Cancelling, and a name of blanks only, add nothing and say nothing.
    AnswerInput("Neu", "btnBottomCancel");
    form->btnSetUpClientLabelsClientLabelSelClick();
    AnswerInput("   ", "btnBottomOK");
    form->btnSetUpClientLabelsClientLabelSelClick();
    EXPECT_EQ(list->count(), 2);
    EXPECT_TRUE(Messages.empty());
    // "labels" matches the list section's name and "breit" an existing template regardless of
    // case. Each gets its own message.
    AnswerInput("labels", "btnBottomOK");
    form->btnSetUpClientLabelsClientLabelSelClick();
    AnswerInput("breit", "btnBottomOK");
    form->btnSetUpClientLabelsClientLabelSelClick();
    EXPECT_EQ(Messages, (std::vector<std::string>{"Dieser Name ist für die Liste der Etikettenvorlagen reserviert!",
                                                  "Eine Etikettendefinition mit diesem Namen existiert bereits!"}));
    EXPECT_EQ(list->count(), 2);
    Messages.clear();
    // The name is trimmed. The new template starts with empty values, so its count edit shows 0.
    AnswerInput(" Klein 2x5 ", "btnBottomOK");
    form->btnSetUpClientLabelsClientLabelSelClick();
    EXPECT_EQ(list->currentText(), "Klein 2x5");
    EXPECT_EQ(form->edtSetUpClientLabelsClientLabelCountX->text(), "0");
    EXPECT_EQ(TIniFile(work.File("LABELS.INI")).ReadString("Labels", "Klein 2x5", ""), "1");
    EXPECT_TRUE(Messages.empty());
    // A write that fails names the file.
    SetWriteFaultHook([](const std::string&) { return false; });
    AnswerInput("Zweite", "btnBottomOK");
    form->btnSetUpClientLabelsClientLabelSelClick();
    EXPECT_EQ(Messages,
              (std::vector<std::string>{"Die Einstellungen konnten nicht gespeichert werden: " + work.File("LABELS.INI")}));
}

TEST_F(PrintLabelsFormTest, DeletedTemplateIsNoLongerListedButKeepsItsSection)
{
    Prepare(1);
    QComboBox* list = form->cbxSetUpClientLabelsClientLabelSel;
    list->setCurrentIndex(list->findText("Breit"));
    Answers = {2}; // Cancel keeps it
    form->btnSetUpClientLabelsClientLabelDelClick();
    EXPECT_EQ(list->count(), 2);
    // The answer 6 goes ahead with the delete, as the checks below show.
    Answers = {6};
    form->btnSetUpClientLabelsClientLabelDelClick();
    EXPECT_EQ(Messages.back(), "Etikettendefiniton \"Breit\" wirklich löschen?");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), "Drei mal acht");
    const TIniFile ini(work.File("LABELS.INI"));
    // Deleting only sets the list entry to 0. The template's own section stays in the file.
    EXPECT_EQ(ini.ReadString("Labels", "Breit", ""), "0");
    EXPECT_EQ(ini.ReadString("Breit", "X", ""), "40");
}

// ---- Calibration --------------------------------------------------------------------------

int32_t Runs(const QImage& page, bool alongRow, int32_t at)
{
    // A run starts at each change from light to dark, with lightness below 128 counting as ink, so
    // one line crossed gives one run.
    int32_t runs = 0;
    bool inInk = false;
    const int32_t length = alongRow ? page.width() : page.height();
    for (int32_t i = 0; i < length; ++i) {
        const QColor c = alongRow ? page.pixelColor(i, at) : page.pixelColor(at, i);
        const bool ink = c.lightness() < 128;
        runs += ink && !inInk;
        inInk = ink;
    }
    return runs;
}

TEST_F(PrintLabelsFormTest, CalibrationStepsDrawAndStoreTheScale)
{
    Prepare(1);
    form->edtSetUpClientPrinterClientStepIIPrintRectClick();
    ASSERT_EQ(Jobs.size(), 1u);
    EXPECT_EQ(Jobs[0].Calls.front(), "Title=Print Rectangle");
    const QImage& square = Jobs[0].Pages.at(0);
    // Points on the top, left and right edges are dark. The right edge is still dark one dot past
    // 3600, while 1195, outside the left edge, and the centre are light.
    EXPECT_LT(square.pixelColor(2400, 1200).lightness(), 128);
    EXPECT_LT(square.pixelColor(1200, 2400).lightness(), 128);
    EXPECT_LT(square.pixelColor(3601, 2400).lightness(), 128);
    EXPECT_GT(square.pixelColor(1195, 2400).lightness(), 128);
    EXPECT_GT(square.pixelColor(2400, 2400).lightness(), 128);
    EXPECT_EQ(Messages.back(), "Bitte vermessen Sie das gedruckte Quadrat und geben die real gemessenen Werte ein!");

    form->edtSetUpClientPrinterClientStepIIIPrintCornerClick();
    ASSERT_EQ(Jobs.size(), 2u);
    const QImage& corner = Jobs[1].Pages.at(0);
    // The corner lines start just inside the offset of 120. A point at 400 lies past their 240-dot
    // length and stays light.
    EXPECT_LT(corner.pixelColor(121, 300).lightness(), 128);
    EXPECT_LT(corner.pixelColor(300, 121).lightness(), 128);
    EXPECT_GT(corner.pixelColor(300, 300).lightness(), 128);
    EXPECT_GT(corner.pixelColor(121, 400).lightness(), 128);

    form->edtSetUpClientPrinterClientStepIVPrintPatternClick();
    ASSERT_EQ(Jobs.size(), 3u);
    EXPECT_EQ(Jobs[2].Calls.front(), "Title=Print Checked Pattern");
    const QImage& pattern = Jobs[2].Pages.at(0);
    // Row 240 crosses all 19 vertical lines and column 240 all 28 horizontal ones, as in the sheet
    // tests' grid.
    EXPECT_EQ(Runs(pattern, true, 240), 19);
    EXPECT_EQ(Runs(pattern, false, 240), 28);
    // Printing the pattern stores the scale under the printer's device name.
    EXPECT_TRUE(TIniFile(work.File("PRINTERS.INI")).SectionExists("Etikettendrucker"));

    // 98 x 100 and a corner at 12 x 10.
    form->edtSetUpClientPrinterClientStepIIPrintRectHori->setText("98");
    form->edtSetUpClientPrinterClientStepIIIPrintCornerHori->setText("12");
    // Printing the pattern again stores the scale from the new measured values.
    form->edtSetUpClientPrinterClientStepIVPrintPatternClick();
    const TIniFile ini(work.File("PRINTERS.INI"));
    EXPECT_EQ(ini.ReadSection("Etikettendrucker"), (std::vector<std::string>{"gXScale", "gYScale", "gXDx", "gYDx"}));
    EXPECT_NEAR(ReadLabelFloat(ini.ReadString("Etikettendrucker", "gXScale", "")).value(), 100 / 98.0, 1e-12);
    // A plain scale and offset are stored as "1" and "0".
    EXPECT_EQ(ini.ReadString("Etikettendrucker", "gYScale", ""), "1");
    EXPECT_NEAR(ReadLabelFloat(ini.ReadString("Etikettendrucker", "gXDx", "")).value(), -48.98, 0.005);
    EXPECT_EQ(ini.ReadString("Etikettendrucker", "gYDx", ""), "0");
}

// A printer that writes into a PDF file, as the print dialog gives it.
class TPdfFilePrinter : private QPrinter, public TQtPrinter {
public:
    // The QPrinter base is built first, so the printer part may take it; no
    // member may be called before every base is built.
    explicit TPdfFilePrinter(const std::string& file)
        : QPrinter(QPrinter::HighResolution), TQtPrinter(static_cast<QPrinter&>(*this))
    {
        setOutputFormat(QPrinter::PdfFormat);
        setOutputFileName(QString::fromStdString(file));
    }
};

// The file must start with the PDF signature "%PDF". rfind at position 0 only looks at the start.
bool IsPdf(const std::string& path)
{
    std::string text;
    return ReadWholeFile(path, text) && text.rfind("%PDF", 0) == 0;
}

// Without an installed printer each calibration print goes into a PDF file
// that the user names for it, so no print replaces the one still being
// measured; the values are kept under the PDF output's name and used again
// by the label sheets printed into a PDF file after a restart.
TEST_F(PrintLabelsFormTest, CalibrationIntoAPdfFileWithoutAnInstalledPrinter)
{
    // With no current printer and no installed printer, each calibration step asks the file dialog
    // for a PDF name.
    CurrentPrinterHook() = nullptr;
    PrintersInstalledHook() = [] { return false; };
    ChosenPrinterName().clear();
    ChosenPdfFile().clear();
    // Answers in order: the square, the corner, an empty name that cancels the first pattern
    // print, and the pattern's file.
    std::vector<std::string> answers = {work.File("quadrat.pdf"), work.File("ecke.pdf"), "",
                                        work.File("kalibrierung.pdf")};
    std::size_t asked = 0;
    SetFileDialogHook([&](const TFileDialogRequest& request) {
        EXPECT_TRUE(request.OverwritePrompt);
        return QString::fromStdString(asked < answers.size() ? answers[asked++] : std::string());
    });
    Prepare(1);
    form->edtSetUpClientPrinterClientStepIIPrintRectHori->setText("98");
    form->edtSetUpClientPrinterClientStepIIIPrintCornerHori->setText("12");
    form->edtSetUpClientPrinterClientStepIIPrintRectClick();
    form->edtSetUpClientPrinterClientStepIIIPrintCornerClick();
    Messages.clear();
    // Cancelled at its file: nothing is printed and nothing is said.
    form->edtSetUpClientPrinterClientStepIVPrintPatternClick();
    EXPECT_TRUE(Messages.empty());
    EXPECT_FALSE(FileExists(work.File("PRINTERS.INI")));
    form->edtSetUpClientPrinterClientStepIVPrintPatternClick();
    // Four names were asked for. The cancelled pattern print left no file, and the three others
    // are real PDFs.
    EXPECT_EQ(asked, 4u);
    for (const std::string& pdf : {answers[0], answers[1], answers[3]})
        EXPECT_TRUE(IsPdf(pdf)) << pdf;
    EXPECT_EQ(Messages.back(), "Bitte vermessen Sie das Raster (10mm * 10mm) und die Ränder (je 10mm) und wiederholen "
                               "ggf. die Einrichtung.");
    // The printer label shows the PDF file, and the scale is stored in a section named "PDF".
    EXPECT_EQ(form->lblSetUpClientPrinterClientStepISelPrinterName->text().toStdString(), "PDF: " + answers[3]);
    const TIniFile ini(work.File("PRINTERS.INI"));
    EXPECT_EQ(ini.ReadSection("PDF"), (std::vector<std::string>{"gXScale", "gYScale", "gXDx", "gYDx"}));
    EXPECT_NEAR(ReadLabelFloat(ini.ReadString("PDF", "gXScale", "")).value(), 100 / 98.0, 1e-12);

    // A restart: the labels go into a PDF file and show the stored values.
    ChosenPdfFile().clear();
    SetFileDialogHook({});
    // A new window with no chosen PDF stands for a restart. Printing goes to a PDF printer, and
    // the edits are filled from the "PDF" section.
    form = std::make_unique<TfrmPrintLabelsForm>();
    const std::string sheet = work.File("etiketten.pdf");
    PrinterChoiceHook() = [&](QWidget*, bool) -> std::unique_ptr<TPrinter> {
        return std::make_unique<TPdfFilePrinter>(sheet);
    };
    Prepare(3);
    Messages.clear();
    form->btnPrintItClientClientClientClientBottomPrintClick();
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(IsPdf(sheet));
    EXPECT_EQ(form->edtSetUpClientPrinterClientStepIIPrintRectHori->text(), "98");
    EXPECT_EQ(form->edtSetUpClientPrinterClientStepIIIPrintCornerHori->text(), "12");

    // A file that cannot be written: the program's message, no calibration.
    SetFileDialogHook([&](const TFileDialogRequest&) { return QString::fromStdString(work.File("fehlt/k.pdf")); });
    Messages.clear();
    form->edtSetUpClientPrinterClientStepIIPrintRectClick();
    EXPECT_EQ(Messages, (std::vector<std::string>{PrintJobFailedText()}));
    SetFileDialogHook({});
    PrintersInstalledHook() = nullptr;
    ChosenPdfFile().clear();
}

TEST_F(PrintLabelsFormTest, RefusedMeasuredValuesStopBeforeAnyJob)
{
    Prepare(1);
    form->edtSetUpClientPrinterClientStepIIPrintRectVert->setText("0");
    // A measured value of 0 stops the pattern step with the minimum message before any printer is
    // asked for.
    form->edtSetUpClientPrinterClientStepIVPrintPatternClick();
    EXPECT_EQ(Messages, (std::vector<std::string>{"Der Wert muss mindestens \"1\" betragen!"}));
    form->edtSetUpClientPrinterClientStepIIPrintRectVert->setText("100");
    form->edtSetUpClientPrinterClientStepIIIPrintCornerVert->setText("x");
    Messages.clear();
    // Each step checks all measured values, so the bad corner value also stops the square step.
    // Each click gives one message.
    form->edtSetUpClientPrinterClientStepIIPrintRectClick();
    form->edtSetUpClientPrinterClientStepIIIPrintCornerClick();
    EXPECT_EQ(Messages, (std::vector<std::string>{"Bitte geben Sie eine gültige Zahl ein!",
                                                  "Bitte geben Sie eine gültige Zahl ein!"}));
    EXPECT_TRUE(Jobs.empty());
    EXPECT_FALSE(FileExists(work.File("PRINTERS.INI")));
}

TEST_F(PrintLabelsFormTest, PrintingShowsTheStoredCalibration)
{
    Prepare(3);
    form->ChooseFrameButton("btnPrintItClientClientRightSingleFrame");
    form->edtSetUpClientPrinterClientStepIIPrintRectHori->setText("55");
    // Printing loads the chosen printer's calibration into the edits, replacing the typed 55.
    form->btnPrintItClientClientClientClientBottomPrintClick();
    // An uncalibrated printer: the edits show the plain values again.
    EXPECT_EQ(form->edtSetUpClientPrinterClientStepIIPrintRectHori->text(), "100");
    EXPECT_EQ(form->edtSetUpClientPrinterClientStepIIIPrintCornerVert->text(), "10");
    // "90.1" with a point is accepted and stored by the pattern step. Printing then shows it back
    // as "90,1", typed 1 notwithstanding.
    form->edtSetUpClientPrinterClientStepIIPrintRectHori->setText("90.1");
    form->edtSetUpClientPrinterClientStepIVPrintPatternClick();
    form->edtSetUpClientPrinterClientStepIIPrintRectHori->setText("1");
    form->btnPrintItClientClientClientClientBottomPrintClick();
    EXPECT_EQ(form->edtSetUpClientPrinterClientStepIIPrintRectHori->text(), "90,1");
}

// ---- Sheets and printing --------------------------------------------------------------------

TEST_F(PrintLabelsFormTest, TwentyFiveLabelsMakeTwoPagesAndTheFontFits)
{
    Prepare(25);
    QTabBar* tabs = form->tctPrintItClientClientClient;
    // 25 labels on a 3 × 8 sheet give two tabs.
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Seite 1");
    EXPECT_EQ(tabs->tabText(1), "Seite 2");
    EXPECT_EQ(form->PreviewGrid.ColCount(), 3);
    EXPECT_EQ(form->PreviewGrid.RowCount(), 8);
    // The inset width of 64 mm shows at 2 pixels per millimetre, which is 128.
    EXPECT_EQ(form->PreviewGrid.DefaultColWidth(), 2 * 64);
    tabs->setCurrentIndex(1);
    // The second page holds only the 25th label, in its first cell.
    EXPECT_FALSE(form->PreviewGrid.Cells(0, 0).empty());
    EXPECT_TRUE(form->PreviewGrid.Cells(1, 0).empty());
    // The fitted font size lies strictly between the search's floor of 1 and its cap of 256.
    EXPECT_GT(form->LabelFont.Size, 1);
    EXPECT_LT(form->LabelFont.Size, 256);
    // No label at all still gives one (empty) page.
    TStringGrid empty;
    form->PrepareTreeLabels(empty);
    EXPECT_EQ(tabs->count(), 1);
    // A template 40 mm wide: columns of 2 x 34 pixels.
    form->cbxPrintItClientLabelSel->setCurrentIndex(form->cbxPrintItClientLabelSel->findText("Breit"));
    form->cbxPrintItClientLabelSelChange();
    // "Breit" is 40 mm wide, 34 after the 6 mm inset, which gives 68 pixels.
    EXPECT_EQ(form->PreviewGrid.DefaultColWidth(), 68);
}

TEST_F(PrintLabelsFormTest, ThePressedFrameIsPrintedAndAMissingOneStopsThePrint)
{
    // Before any frame button is clicked the one shown as pressed prints.
    Prepare(3);
    EXPECT_EQ(form->GetChosenFrameButton(), "btnPrintItClientClientRightNoFrame");
    form->btnPrintItClientClientClientClientBottomPrintClick();
    EXPECT_TRUE(Messages.empty());
    ASSERT_EQ(Jobs.size(), 1u);
    // Three labels fit on one page, so the job has one page.
    EXPECT_EQ(Jobs[0].Pages.size(), 1u);

    // A folder without the frame files: the message, and no sheet printed.
    TempFolder empty;
    BordersDir = empty.Path();
    form = std::make_unique<TfrmPrintLabelsForm>();
    Prepare(3);
    // A missing frame file is not reported when preparing, only when printing. The job is opened
    // but gets no page.
    EXPECT_TRUE(Messages.empty());
    form->btnPrintItClientClientClientClientBottomPrintClick();
    EXPECT_EQ(Messages, (std::vector<std::string>{"Die Datei zu dem gewählten Rahmen kann nicht geladen werden!"}));
    ASSERT_EQ(Jobs.size(), 2u);
    EXPECT_TRUE(Jobs[1].Pages.empty());
}

// The window is made at start-up before the program's folders are known;
// its frame buttons get their pictures when it is prepared.
TEST_F(PrintLabelsFormTest, FrameButtonsShowTheirPictures)
{
    // The frame folder is unknown while the window is made and set before Prepare, so the icons
    // can only come from Prepare.
    BordersDir.clear();
    form = std::make_unique<TfrmPrintLabelsForm>();
    BordersDir = TAVLO_BORDERS_DIR;
    Prepare(3);
    const QList<QToolButton*> buttons = form->tabPrintIt->findChildren<QToolButton*>();
    int framed = 0;
    for (QToolButton* b : buttons)
        if (b->objectName().startsWith(QStringLiteral("btnPrintItClientClientRight"))) {
            ++framed;
            EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        }
    EXPECT_EQ(framed, 29);
    // A picture is saved only when the environment variable names a folder.
    if (const char* shot = std::getenv("TAVLO_SCREENSHOT_DIR")) {
        form->resize(1000, 700);
        form->show();
        form->grab().save(QString::fromUtf8(shot) + QStringLiteral("/label_window_frames.png"));
        form->hide();
    }
}

TEST_F(PrintLabelsFormTest, TheShownPagePrintsFramesIntoTheLabels)
{
    Prepare(6);
    form->ChooseFrameButton("btnPrintItClientClientRightDoubleFrame");
    EXPECT_EQ(form->GetChosenFrameButton(), "btnPrintItClientClientRightDoubleFrame");
    form->btnPrintItClientClientClientClientBottomPrintClick();
    ASSERT_EQ(Jobs.size(), 1u);
    ASSERT_EQ(Jobs[0].Pages.size(), 1u);
    EXPECT_EQ(Jobs[0].Calls.front(), "Title=Print Labels...");
    const QImage& page = Jobs[0].Pages[0];
    // Label (1, 1): its frame's left edge at 1752 and nothing left of it.
    const int y = (1080 + 1824) / 2;
    bool ink = false;
    for (int x = 1752; x < 1752 + 40; ++x)
        ink = ink || page.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(ink);
    EXPECT_GT(page.pixelColor(1740, y).lightness(), 200);
    // Label (0, 2) is empty: six labels fill two rows.
    EXPECT_GT(page.pixelColor(300, 2300).lightness(), 200);
    EXPECT_TRUE(page.save(QCoreApplication::applicationDirPath() + "/label_sheet_recorded.png"));
}

TEST_F(PrintLabelsFormTest, TrialThenAllPagesWithOnePrintDialogAndResultFour)
{
    Prepare(25);
    form->ChooseFrameButton("btnPrintItClientClientRightRoundedRectangle");
    // No trial yet; the trial is fine; print the two pages; build the tree.
    Answers = {7, 1, 6, 6, 6};
    form->btnPrintItClientClientRightPrintAllClick();
    // The trial and the full print share one printer dialog and one job.
    EXPECT_EQ(Dialogs, 1);
    ASSERT_EQ(Jobs.size(), 1u);
    // The trial page, then both pages in one job.
    EXPECT_EQ(Jobs[0].Pages.size(), 3u);
    EXPECT_EQ(Messages.at(3), "Das Programm beginnt nun mit dem Ausdruck von 2 Seiten.");
    EXPECT_EQ(form->result(), 4);
    // A trial not to the user's liking stops before printing everything.
    Jobs.clear();
    Messages.clear();
    // Jobs are cleared, while the dialog count is not. After the second 7 the trial is rejected
    // and only the trial page is printed.
    Answers = {7, 1, 7, 1};
    form->btnPrintItClientClientRightPrintAllClick();
    EXPECT_EQ(Messages.back(), "Bitte passen Sie Größe und Schrift der Etikettvorlage an.");
    ASSERT_EQ(Jobs.size(), 1u);
    EXPECT_EQ(Jobs[0].Pages.size(), 1u);
}

// The font list names each installed family once, without the foundry the
// system adds; a font stored with such a tag (an older setting, or Qt's font
// dialog) is preselected under its family's name.
TEST_F(PrintLabelsFormTest, FontListNamesEachFamilyOnce)
{
    const QStringList families = FontFamilies();
    if (families.isEmpty())
        GTEST_SKIP() << "no font installed";
    // C059 comes from two foundries where Ghostscript's fonts are installed.
    const QString family = families.contains(QStringLiteral("C059")) ? QStringLiteral("C059")
                                                                      : families.value(families.size() / 2);
    // The stored name carries a bracketed tag after the family, and the list must still select the
    // family.
    TIniFile(work.File("DEFAULTS.INI")).WriteString("PrintLabels", "FontName", family.toStdString() + " [UKWN]");
    Prepare(3);
    QStringList items;
    for (int i = 0; i < form->cbxPrintItClientTopFontName->count(); ++i)
        items << form->cbxPrintItClientTopFontName->itemText(i);
    // The list matches the installed families exactly, with no duplicates and no bracketed tags.
    EXPECT_EQ(items, families);
    EXPECT_EQ(items.removeDuplicates(), 0);
    for (const QString& item : items)
        EXPECT_FALSE(item.endsWith(QLatin1Char(']'))) << item.toStdString();
    EXPECT_EQ(form->cbxPrintItClientTopFontName->currentText(), family);
    EXPECT_EQ(form->LabelFont.Name, family.toStdString());
    // What the user sees: the window and the opened list.
    form->resize(form->sizeHint());
    form->show();
    EXPECT_TRUE(form->grab().save(QDir::currentPath() + "/label_font_list.png"));
    form->cbxPrintItClientTopFontName->showPopup();
    EXPECT_TRUE(form->cbxPrintItClientTopFontName->view()->window()->grab().save(QDir::currentPath() +
                                                                                "/label_font_list_open.png"));
    form->cbxPrintItClientTopFontName->hidePopup();
    form->hide();
}

TEST_F(PrintLabelsFormTest, SettingsAreWrittenAfterOkOrFourOnly)
{
    // A family the test command installs, by name.
    if (!FontFamilies().contains(QStringLiteral("DejaVu Sans")))
        GTEST_SKIP() << "the font family DejaVu Sans (package fonts-dejavu-core) is not installed";
    Grid(grid, 4);
    const std::string font = "DejaVu Sans";
    {
        TIniFile defaults(work.File("DEFAULTS.INI"));
        // The four settings are written in one update and must be saved together.
        defaults.BeginUpdate();
        defaults.WriteString("PrintLabels", "FontName", font);
        defaults.WriteString("PrintLabels", "FontBold", "true");
        defaults.WriteString("PrintLabels", "FontBorderX", "7");
        defaults.WriteString("PrintLabels", "NiceBorder", "btnPrintItClientClientRightTripleFrame");
        ASSERT_TRUE(defaults.EndUpdate());
    }
    WhenModalShown([](QDialog* d) { d->reject(); });
    // A rejected dialog returns 2. The stored settings were loaded into the window, but the texts
    // are cleared and nothing is written back.
    EXPECT_EQ(form->PrintTreeLabels(grid), 2);
    EXPECT_EQ(form->TextBorderX, 7);
    EXPECT_TRUE(form->cbxPrintItClientTopFontBold->isChecked());
    EXPECT_EQ(form->GetChosenFrameButton(), "btnPrintItClientClientRightTripleFrame");
    EXPECT_TRUE(form->LabelTexts.empty());
    EXPECT_FALSE(TIniFile(work.File("DEFAULTS.INI")).ValueExists("PrintLabels", "FontItalic"));
    WhenModalShown([](QDialog* d) { ClickNamed(d, "btnBottomOK"); });
    // OK returns 1 and writes all eleven settings, with the booleans written in upper case.
    EXPECT_EQ(form->PrintTreeLabels(grid), 1);
    const TIniFile ini(work.File("DEFAULTS.INI"));
    EXPECT_EQ(ini.ReadSection("PrintLabels").size(), 11u);
    EXPECT_EQ(ini.ReadString("PrintLabels", "FontBold", ""), "TRUE");
    EXPECT_EQ(ini.ReadString("PrintLabels", "FontItalic", ""), "FALSE");
    EXPECT_EQ(ini.ReadString("PrintLabels", "FontBorderX", ""), "7");
    EXPECT_EQ(ini.ReadString("PrintLabels", "NiceBorder", ""), "btnPrintItClientClientRightTripleFrame");
    // No template was stored beforehand, and "Breit", first in the sorted list, is what gets
    // written.
    EXPECT_EQ(ini.ReadString("PrintLabels", "Label", ""), "Breit");
}

} // namespace
} // namespace tavlo
