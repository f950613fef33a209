// "Auswahl": how the drawn family-tree chart is to look and where it goes.
// Schema, font, output, compression of the grid and label sizing, kept in
// DEFAULTS.INI [FamilyTree], with a live preview of the schema and a font
// size computed to fit every text of the chart grid. One window for the
// program's run; each opening refills it from the stored settings.
#pragma once

#include "core/string_grid.h"
#include "services/modal_dialog.h"
#include "views/tree/tree_chart_settings_model.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;

namespace tavlo {

// Two arrow buttons that move a whole number within a range and write it
// into the edit they belong to.
class TAssociatedUpDown : public QWidget {
    Q_OBJECT
public:
    TAssociatedUpDown(QLineEdit* associate, int32_t minimum, int32_t maximum, int32_t position, QWidget* parent = nullptr);
    int32_t Position() const { return position_; }
    void SetPosition(int32_t position);
    int32_t Min() const { return min_; }
    int32_t Max() const { return max_; }
    // One step up (+1) or down (-1), as an arrow click does.
    void Step(int32_t delta);

    QToolButton* btnUp = nullptr;
    QToolButton* btnDown = nullptr;

protected:
    void changeEvent(QEvent* e) override;

private:
    QLineEdit* associate_;
    int32_t min_;
    int32_t max_;
    int32_t position_;
};

class TfrmGetFamilyTreeSettingsForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmGetFamilyTreeSettingsForm(QWidget* parent = nullptr);
    ~TfrmGetFamilyTreeSettingsForm() override;

    // 1 when the user accepted (the settings are stored), 2 when cancelled
    // (nothing is stored). font is only read; grid is read, never changed.
    // Without allowManyFiles one single file is forced.
    int32_t GetFamilyTreeSettings(const TChartFont& font, bool descendants, const TStringGrid* grid,
                                  bool allowManyFiles);

    // ---- what the caller reads after a result of 1 ------------------------------------
    void GetTreeFont(TChartFont& font) const { font = workingFont_; }
    std::string GetOutputFileName() const;
    void SetOutputFileName(const std::string& name);
    // The code of the selected schema; empty when none is selected.
    std::string GetSchemaName() const;
    bool GetCompression() const;
    bool GetStrongCompression() const;
    bool GetSuperStrongCompression() const;
    bool GetSingleFile() const;
    bool GetSavePaper() const;
    double GetDynamicLabelFactor() const;
    int32_t GetRandomLabelSize() const;

    // ---- handlers ----------------------------------------------------------------------------
    void FormCreate();
    void ListBoxClick();
    void cbxFontNameChange();
    void btnFontNameClick();
    void edtFontSizeChange();
    void cbxFontBoldClick();
    void cbxFontItalicClick();
    void btnFontSetUpClick();
    void rbtClick();
    void btnFileNameClick();
    void edtFileNameExit();
    void cbxCompressionChange();
    void cbxStretchedClick();
    void cbxSavePaperClick();
    void cbxDynamicLabelsClick();
    void edtDynamicLabelsChange();
    void cbxRandomLabelsClick();
    void edtRandomLabelsChange();
    void btnFontSizeAutoClick();
    void PreviewClick();

    int32_t CalcAutoFontSize();
    bool FontFitsSchema();

    // ---- components --------------------------------------------------------------------------
    QFrame* pnlBottom = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QFrame* pnlClient = nullptr;
    QLabel* lblStyleCapt = nullptr;
    QListWidget* ListBox = nullptr;
    QLabel* lblFontCapt = nullptr;
    QComboBox* cbxFontName = nullptr;
    QPushButton* btnFontName = nullptr;
    QLabel* lblFontSize = nullptr;
    QPushButton* btnFontSizeAuto = nullptr;
    QLineEdit* edtFontSize = nullptr;
    TAssociatedUpDown* udoFontSize = nullptr;
    QCheckBox* cbxFontBold = nullptr;
    QCheckBox* cbxFontItalic = nullptr;
    QPushButton* btnFontSetUp = nullptr;
    QLabel* pnlFontView = nullptr;
    QLabel* lblOutPutCapt = nullptr;
    QRadioButton* rbtOutPutMuchFiles = nullptr;
    QRadioButton* rbtSingleFile = nullptr;
    QLineEdit* edtFileName = nullptr;
    QPushButton* btnFileName = nullptr;
    QLabel* lblCompression = nullptr;
    QCheckBox* cbxCompression = nullptr;
    QCheckBox* cbxStrongCompression = nullptr;
    QCheckBox* cbxSuperStrongCompression = nullptr;
    QCheckBox* cbxStretched = nullptr;
    QCheckBox* cbxSavePaper = nullptr;
    QLabel* lblDynamicRandomLabels = nullptr;
    QCheckBox* cbxDynamicLabels = nullptr;
    QLabel* lblDynamicLabelsSizeBefore = nullptr;
    QLineEdit* edtDynamicLabels = nullptr;
    TAssociatedUpDown* updDynamicLabels = nullptr;
    QLabel* lblDynamicLabelsSizeAfter = nullptr;
    QCheckBox* cbxRandomLabels = nullptr;
    QLabel* lblRandomLabelsSizeBefore = nullptr;
    QLineEdit* edtRandomLabels = nullptr;
    TAssociatedUpDown* updRandomLabels = nullptr;
    QLabel* lblRandomLabelsSizeAfter = nullptr;
    QLabel* lblPreview = nullptr;
    QScrollArea* sbxScrollBox = nullptr;
    QLabel* imgImage = nullptr;

    // The working font, the fit test's cache and the state fields.
    const TChartFont& WorkingFont() const { return workingFont_; }
    TChartFontFit& Fit() { return fit_; }
    bool Loading() const { return loading_; }
    int32_t DynamicFactor() const { return dynamicFactor_; }
    int32_t RandomSize() const { return randomSize_; }
    // The preview picture last drawn (null when none).
    const QImage& PreviewPicture() const { return preview_; }

    // The platform's font dialog; tests replace it. True when confirmed.
    std::function<bool(TChartFont& font)> AskFontDialog;

    // The default output file: OUTPUT.BMP in the user's documents folder.
    static std::string DefaultOutputFile();

private:
    int32_t RunOnce(const TChartFont& font, const TStringGrid* grid, bool allowManyFiles);
    void FillSchemaList();
    void SelectFontName(const std::string& name);
    void ShowWorkingFont();
    void WriteSettings();
    void BuildLayout();

    TChartFont workingFont_;
    const TStringGrid* grid_ = nullptr;
    TChartFontFit fit_;
    int32_t dynamicFactor_ = 75;
    int32_t randomSize_ = 25;
    bool loading_ = false;
    QImage preview_;
};

extern QPointer<TfrmGetFamilyTreeSettingsForm> frmGetFamilyTreeSettingsForm;

// The hint, shown until the user turns it off, that a picture of the tree
// view is saved as PDF or BMP by its file extension.
void ExplainPictureFileFormatsOnce();

} // namespace tavlo
