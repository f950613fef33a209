// "Auswahl" of the ornamental picture: a person and the ancestors written
// into the slots of a decorated motif. Motif, font and texts are chosen with
// a live preview; OK draws the motif at full size and saves it as a BMP or
// PDF file, or prints it on one, two, four or eight pages. The choices are
// kept in DEFAULTS.INI [Ornamental]. One window for the program's run; each
// opening refills it from the stored settings.
#pragma once

#include "services/modal_dialog.h"
#include "views/tree/ornamental_slots.h"

#include <QFont>
#include <QImage>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QWidget;

namespace tavlo {

class TAssociatedUpDown;
class TRadioGroup;

class TfrmGetOrnamentalSettingsForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmGetOrnamentalSettingsForm(QWidget* parent = nullptr);
    ~TfrmGetOrnamentalSettingsForm() override;

    // Runs the dialog for the person; after OK the picture is built and
    // saved or printed. 1 after OK, 2 otherwise (nothing is stored then).
    int32_t GetOrnamentalSettings(const QFont& font, int32_t persId);
    void GetChosenFont(QFont& font) const { font = ChosenFont; }
    // The motif file of the selected entry; empty when none is selected.
    std::string GetSelectedMotifFile() const;
    std::string GetLifeDatesLine(const TPersRec& person) const;

    // ---- handlers ----------------------------------------------------------------------------
    void FormCreate();
    void ListBoxClick();
    void cbxFontNameChange();
    void btnFontNameClick();
    void edtFontSizeChange();
    void btnFontSizeAutoClick();
    void cbxFontBoldClick();
    void cbxFontItalicClick();
    void btnFontSetUpClick();
    void cbxShortNamesClick();
    void rbtSingleFileClick();
    void edtFileNameExit();
    void btnFileNameClick();
    void cbxStretchedClick();
    void PreviewClick();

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
    QLineEdit* edtFontSize = nullptr;
    TAssociatedUpDown* udoFontSize = nullptr;
    QPushButton* btnFontSizeAuto = nullptr;
    QCheckBox* cbxFontBold = nullptr;
    QCheckBox* cbxFontItalic = nullptr;
    QPushButton* btnFontSetUp = nullptr;
    QCheckBox* cbxShortNames = nullptr;
    QCheckBox* cbxOccupation = nullptr;
    QCheckBox* cbxPlaces = nullptr;
    QLabel* lblOutPutCapt = nullptr;
    QTabWidget* pctAusgabe = nullptr;
    QWidget* tshAusgabeSelf = nullptr;
    QFrame* pnlAusgabeSelfClient = nullptr;
    QRadioButton* rbtSingleFile = nullptr;
    QLineEdit* edtFileName = nullptr;
    QPushButton* btnFileName = nullptr;
    QRadioButton* rbtPrint = nullptr;
    TRadioGroup* rgrPrint = nullptr;
    QLabel* lblPreview = nullptr;
    QScrollArea* sbxScrollBox = nullptr;
    QLabel* imgImage = nullptr;
    QCheckBox* cbxStretched = nullptr;

    // ---- fields ------------------------------------------------------------------------------
    QFont ChosenFont;
    int32_t RootPersonID = 0;
    int32_t PreviewDivisor = 4;
    int32_t MotifTileWidth = 0;
    int32_t MotifTileHeight = 0;
    int32_t MotifLineCount = 0;
    int32_t MotifGenCount = 0;
    bool MotifCenterText = false;
    bool MotifRaiseFirstLine = false;
    bool MotifAngleInTenths = false;
    std::string PicturePrefix = "_";
    bool WriteToFile = false;
    bool SaveFailed = false;
    bool SettingUp = false;
    bool FirstPaintDone = false;

    // The working picture of the last drawing (null when none).
    const QImage& PreviewPicture() const { return preview_; }
    // The index of the selected page count: 0 one, 1 two, 2 four, 3 eight.
    int32_t PrintPages() const;
    void SetPrintPages(int32_t index);

    // Tests record the drawn lines; the platform's font dialog is replaced
    // by AskFontDialog.
    std::function<void(QPainter&, const TSlotLineDrawn&)> DrawLineHook;
    std::function<bool(QFont& font)> AskFontDialog;

    // The default output file: ORNAMENTAL.BMP in the user's documents folder.
    static std::string DefaultOutputFile();
    // The pieces of a print: source rectangles in order and the orientation.
    struct TPrintPlan {
        std::vector<QRect> Pieces;
        bool Landscape = true;
    };
    static TPrintPlan PlanPrint(int32_t width, int32_t height, int32_t pagesIndex);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildLayout();
    void LoadMotifs();
    void ReadSettings();
    void WriteSettings();
    void SelectFontName(const std::string& name);
    void BuildOutput();
    void PrintPicture();
    bool SavePicture(const QImage& picture);
    bool SelectedPictureUsable() const;
    TSlotTextOptions TextOptions() const;
    TMotifValues CurrentMotif() const;

    QImage preview_;
    int32_t leftOffset_ = 0;
    int32_t fontColor_ = 0; // as stored: blue, green, red from the high byte down
};

extern QPointer<TfrmGetOrnamentalSettingsForm> frmGetOrnamentalSettingsForm;

} // namespace tavlo
