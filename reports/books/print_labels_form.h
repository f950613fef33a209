// The label window "Etiketten drucken...": the persons of a family-tree
// window's grid printed onto sheets of labels. The page "Drucken" previews
// one sheet at a time with frame and fitted font and prints it or all
// sheets; the page "Einrichten" defines the label templates (LABELS.INI) and
// calibrates the printer (PRINTERS.INI). The computing lives in
// label_sheets.h; this window shows, asks and prints.
#pragma once

#include "core/string_grid.h"
#include "reports/books/label_sheets.h"
#include "services/modal_dialog.h"

#include <QFont>
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QToolButton;

namespace tavlo {

class TPrinter;
class TStringGridView;
class TUpDownButtons;

// The font of the labels: name, size in points, colour and styles.
struct TLabelFont {
    std::string Name = "Arial";
    int32_t Size = 8;
    TColor Color = 0;
    TFontStyles Style = 0;
};

class TfrmPrintLabelsForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmPrintLabelsForm(QWidget* parent = nullptr);
    ~TfrmPrintLabelsForm() override;

    // The entry: the labels of the grid's filled cells; the window's modal
    // result (1 "Ok", 4 when the user asked for the tree chart after
    // printing everything, 2 when closed otherwise).
    int32_t PrintTreeLabels(const TStringGrid& grid);
    // The parts of the entry before and after the window is shown.
    void PrepareTreeLabels(const TStringGrid& grid);
    void FinishTreeLabels(int32_t modalResult);

    // ---- templates and calibration --------------------------------------------------------
    void LoadLabelDefinitions(QComboBox* list);
    void LoadPrinterScale(const std::string& printerName, const TPrinterCaps& caps);
    // From the four measured values of the calibration page; false (after
    // its message, focus in the edit) when one of them is refused.
    bool ComputePrinterScale(const TPrinterCaps& caps);

    void btnSetUpClientLabelsClientLabelSelClick();
    void btnSetUpClientLabelsClientLabelDelClick();
    void cbxSetUpClientLabelsClientLabelSelChange();
    // The exit rule of every numeric edit; false when the text was refused.
    bool edtSetUpClientLabelsClientLabelExit(QLineEdit* edit);
    void edtSetUpClientPrinterClientStepISelPrinterClick();
    void edtSetUpClientPrinterClientStepIIPrintRectClick();
    void edtSetUpClientPrinterClientStepIIIPrintCornerClick();
    void edtSetUpClientPrinterClientStepIVPrintPatternClick();
    void pctClientChange();

    // ---- sheets ------------------------------------------------------------------------------
    void cbxPrintItClientLabelSelChange();
    void tctPrintItClientClientClientChange();
    void cbxPrintItClientTopFontNameChange();
    void btnPrintItClientTopFontNameClick();
    void cbxPrintItClientTopFontBoldClick();
    void cbxPrintItClientTopFontItalicClick();
    void cbxPrintItClientTopFontSetUpClick();
    void edtPrintItClientClientRightBorderXChange();
    void edtPrintItClientClientRightBorderYChange();
    void btnSpeedButtonClick(QToolButton* button);
    void btnPrintItClientClientClientClientBottomPrintClick();
    void btnPrintItClientClientRightSearchBiggestClick();
    void btnPrintItClientClientRightPrintAllClick();

    void FitPreviewFont();
    void FitPrinterFont(TPrinter& printer, int32_t width, int32_t height, int32_t factorX, int32_t factorY);
    // Prints the labels of the shown page; false when a frame failed.
    bool PrintLabelPage(const QImage& frame, TPrinter& printer, int32_t factorX, int32_t factorY);
    std::string GetChosenFrameButton() const;
    // Puts the frame pictures of BordersDir on the frame buttons.
    void LoadFrameIcons();
    // Takes the button's frame for the preview and the printing; report:
    // a frame that cannot be loaded says so.
    void LoadFrame(QToolButton* button, bool report);
    void ChooseFrameButton(const std::string& name);
    QToolButton* FrameButton(const std::string& name) const;

    // The platform's font dialog, preset with the font; nullopt when
    // cancelled. Tests replace it.
    std::function<std::optional<QFont>(QWidget* owner, const QFont& font)> FontDialog;

    // ---- state ----------------------------------------------------------------------------------
    std::vector<std::string> LabelTexts;
    TLabelTemplate Template; // the printing page's template, inset
    TLabelFont LabelFont;
    int32_t TextBorderX = 14;
    int32_t TextBorderY = 14;
    std::string WidestLine;
    QImage FramePreview;
    QImage FramePicture;
    std::string FrameFileName;
    TPrinterScale Scale; // gXScale, gYScale, gXDx, gYDx
    // The preview sheet.
    TStringGrid PreviewGrid;

    // ---- components -------------------------------------------------------------------------------
    QTabWidget* pctClient = nullptr;
    QWidget* tabPrintIt = nullptr;
    QWidget* tabSetUp = nullptr;
    QTabWidget* pctSetUpClient = nullptr;
    QWidget* tabSetUpClientLabels = nullptr;
    QWidget* tabSetUpClientPrinter = nullptr;
    QPushButton* btnBottomOK = nullptr;

    QComboBox* cbxPrintItClientLabelSel = nullptr;
    QComboBox* cbxPrintItClientTopFontName = nullptr;
    QPushButton* btnPrintItClientTopFontName = nullptr;
    QCheckBox* cbxPrintItClientTopFontBold = nullptr;
    QCheckBox* cbxPrintItClientTopFontItalic = nullptr;
    QPushButton* cbxPrintItClientTopFontSetUp = nullptr;
    QTabBar* tctPrintItClientClientClient = nullptr;
    TStringGridView* stgPrintItClientClientClientClient = nullptr;
    QPushButton* btnPrintItClientClientClientClientBottomPrint = nullptr;
    QLineEdit* edtPrintItClientClientRightBorderX = nullptr;
    QLineEdit* edtPrintItClientClientRightBorderY = nullptr;
    TUpDownButtons* udPrintItClientClientRightBorderX = nullptr;
    TUpDownButtons* udPrintItClientClientRightBorderY = nullptr;
    QButtonGroup* FrameButtons = nullptr;
    QLabel* imgPrintItClientClientRight = nullptr;
    QPushButton* btnPrintItClientClientRightPrintAll = nullptr;
    QPushButton* btnPrintItClientClientRightSearchBiggest = nullptr;

    QComboBox* cbxSetUpClientLabelsClientLabelSel = nullptr;
    QPushButton* btnSetUpClientLabelsClientLabelSel = nullptr;
    QPushButton* btnSetUpClientLabelsClientLabelDel = nullptr;
    QLineEdit* edtSetUpClientLabelsClientLabelCountX = nullptr;
    QLineEdit* edtSetUpClientLabelsClientLabelCountY = nullptr;
    QLineEdit* edtSetUpClientLabelsClientLabelTopMargin = nullptr;
    QLineEdit* edtSetUpClientLabelsClientLabelLeftMargin = nullptr;
    QLineEdit* edtSetUpClientLabelsClientLabelHorizDx = nullptr;
    QLineEdit* edtSetUpClientLabelsClientLabelVertDx = nullptr;
    QLineEdit* edtSetUpClientLabelsClientLabelX = nullptr;
    QLineEdit* edtSetUpClientLabelsClientLabelY = nullptr;

    QPushButton* edtSetUpClientPrinterClientStepISelPrinter = nullptr;
    QLabel* lblSetUpClientPrinterClientStepISelPrinterName = nullptr;
    QPushButton* edtSetUpClientPrinterClientStepIIPrintRect = nullptr;
    QLineEdit* edtSetUpClientPrinterClientStepIIPrintRectHori = nullptr;
    QLineEdit* edtSetUpClientPrinterClientStepIIPrintRectVert = nullptr;
    QPushButton* edtSetUpClientPrinterClientStepIIIPrintCorner = nullptr;
    QLineEdit* edtSetUpClientPrinterClientStepIIIPrintCornerHori = nullptr;
    QLineEdit* edtSetUpClientPrinterClientStepIIIPrintCornerVert = nullptr;
    QPushButton* edtSetUpClientPrinterClientStepIVPrintPattern = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void CreatePrintPage();
    void CreateSetUpPage();
    std::array<QLineEdit*, 8> TemplateEdits() const;
    void ReadSettings();
    void WriteSettings();
    void ShowSetUpTemplate(const std::string& name);
    void FillPreview();
    void DrawPreviewCell(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect);
    void ApplyLabelFontChange();
    TGridFont LabelGridFont() const;
    // Prints the shown page on the printer (a job of its own); false when
    // the frame could not be loaded or printed.
    bool PrintShownPage(TPrinter& printer);
    bool PrintAllPages(TPrinter& printer);
    // Loads the frame of FrameFileName; false (after its message) when it
    // cannot be read.
    bool LoadPrintFrame(QImage& frame);
    // Starts a job with the label font and the printer's calibration; the
    // factors of the text borders.
    void BeginLabelJob(TPrinter& printer, int32_t& factorX, int32_t& factorY);
    // The four measured values checked as the exit rule checks them.
    bool CheckMeasuredValues();
    bool RunCalibrationPrint(const char* title, const std::function<void(TPrinter&, const TPrinterCaps&)>& draw);
    void DrawLines(TPrinter& printer, const std::vector<TLabelLine>& lines);
    void ReportWriteFailure(const std::string& path);
    void SetBorderFromText(QLineEdit* edit, int32_t& border, TUpDownButtons* upDown);

    bool exiting_ = false;
    bool filling_ = false;
};

extern TfrmPrintLabelsForm* frmPrintLabelsForm;

} // namespace tavlo
