// The views and report assistant: a modal chooser over the lists, charts,
// reports and person views. It starts nothing itself; after "Reportassistent
// starten" its caller reads SelectedReport (1 to 56, 0 for none) and, for
// the person codes, the Kekulé boxes and the "Zusätzlich erstellen" groups.
// Each page shows a sample picture of the chosen option, read from the
// ReportAssistant folder beside the program (drawn by tools/report_samples).
#pragma once

#include "services/modal_dialog.h"

#include <QString>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QWidget;

namespace tavlo {

class TRadioGroup;

// The first call after program start selects the first pages; later calls
// keep what the user left.
extern bool ReportAssistanceFirstCall;

class TfrmReportAssistanceForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmReportAssistanceForm(QWidget* parent = nullptr);
    ~TfrmReportAssistanceForm() override;

    // ---- page controls and pages ---------------------------------------------
    QTabWidget* pctClientClient = nullptr;
    QTabWidget* pctClientClientAllClient = nullptr;
    QTabWidget* pctClientClientAllClientListClient = nullptr;
    QTabWidget* pctClientClientOneClient = nullptr;
    QTabWidget* pctClientClientOneClientAncestorListClient = nullptr;

    QWidget* tshClientClientAll = nullptr;
    QWidget* tshClientClientAllClientList = nullptr;
    QWidget* tshClientClientAllClientListClientGroup = nullptr;
    QWidget* tshClientClientAllClientListClientBirthday = nullptr;
    QWidget* tshClientClientAllClientListClientOverview = nullptr;
    QWidget* tshClientClientAllClientGrafik = nullptr;
    QWidget* tshClientClientAllClientPivot = nullptr;
    QWidget* tshClientClientAllClientPivotDev = nullptr;
    QWidget* tshClientClientAllClientHTML = nullptr;
    QWidget* tshClientClientAllClientFamilieBook = nullptr;
    QWidget* tshClientClientOne = nullptr;
    QWidget* tshClientClientOneClientAncestorListFamBook = nullptr;
    QWidget* tshClientClientOneClientAncestorList = nullptr;
    QWidget* tshClientClientOneClientAncestorListClientKekule = nullptr;
    QWidget* tshClientClientOneClientAncestorListClientTreeView = nullptr;
    QWidget* tshClientClientOneClientDescendentTreeView = nullptr;
    QWidget* tshClientClientOneClientDescendentFamiliy = nullptr;
    QWidget* tshClientClientOneClientFastView = nullptr;
    QWidget* tshClientClientOneClientNiceView = nullptr;
    QWidget* tshClientClientOneClientSandClock = nullptr;
    QWidget* tshClientClientOneClientRelationView = nullptr;

    // ---- choices ---------------------------------------------------------------
    // The seven group buttons in table order (Tags 0 to 6).
    std::array<QRadioButton*, 7> GroupButtons{};
    QRadioButton* rbtClientClientAllClientListClientBirthdayClientOnlyReport = nullptr;
    QRadioButton* rbtClientClientAllClientListClientBirthdayClientAutoCalcTrue = nullptr;
    QRadioButton* rbtClientClientAllClientListClientBirthdayClientOnlyAutoCalc = nullptr;
    QRadioButton* rbtClientClientAllClientListClientBirthdayClientAutoCalcFalse = nullptr;
    QRadioButton* rbtClientClientAllClientListClientOverviewClientDetail = nullptr;
    QRadioButton* rbtClientClientAllClientListClientOverviewClientKomp = nullptr;
    TRadioGroup* rgrClientClientAllClientGrafikClientNameOrPlace = nullptr;
    TRadioGroup* rgrClientClientAllClientGrafikClientKind = nullptr;
    TRadioGroup* rbtClientClientAllClientPivotClientKind = nullptr;
    TRadioGroup* rbtClientClientAllClientPivotDevClientKind = nullptr;
    TRadioGroup* rgrClientClientAllClientHTMLClientClient = nullptr;
    TRadioGroup* rgrClientClientAllClientHTMLClientClientFilter = nullptr;
    TRadioGroup* rgrClientClientAllClientFamilieBookClientSelection = nullptr;
    QCheckBox* cbxClientClientOneClientAncestorListClienAhnenListeShowRoman = nullptr;
    QCheckBox* cbxClientClientOneClientAncestorListClAhnenListeShowChildGen = nullptr;
    QCheckBox* cbxClientClientOneClientAncestorListClientKekuleAskForKekNum = nullptr;
    QCheckBox* cbxClientClientOneClientAncestorListClientKekuleAskForMaxGen = nullptr;
    QCheckBox* cbxClientClientOneClientAncestorListClientKekuleAskForMinGen = nullptr;
    TRadioGroup* rgrClientClientOneClientAncestorListClientTreeViewClient = nullptr;
    TRadioGroup* rgrClientClientOneClientDescendentTreeViewClientKind = nullptr;
    TRadioGroup* rgrClientClientOneClientDescendentTreeViewClient = nullptr;
    TRadioGroup* rgrClientClientOneClientDescendentFamiliyClient = nullptr;

    // The family book samples: the visible one and the three styles.
    QTextEdit* rmeClientClientAllClientFamilieBook = nullptr;
    QTextEdit* rmeClientClientAllClientFamilieBookStandard = nullptr;
    QTextEdit* rmeClientClientAllClientFamilieBookAlternativ = nullptr;
    QTextEdit* rmeClientClientAllClientFamilieBookMinimal = nullptr;

    QPushButton* btnBottomOK = nullptr;
    QPushButton* btnBottomCancel = nullptr;

    // ---- entries ---------------------------------------------------------------
    // Font size, translation, first pages on the first call; shows the window
    // modally unless it is visible already. The modal result: 1 OK, 2 Cancel.
    int Execute();
    // Execute up to the showing (tests look at the window).
    void PrepareExecute();
    // The code of the current pages and choices, 0 when there is none.
    int SelectedReport() const;

    // The folder of the sample files (with a trailing separator); the
    // ReportAssistant folder beside the program unless set.
    static QString& SampleFolder();
    // The file of a sample picture: image name and suffix.
    static QString SampleFile(const QString& imageName, const QString& suffix);
    // The visible sample image of a page, found by its image name.
    QLabel* SampleImage(const QString& imageName) const;

    // ---- option handlers -------------------------------------------------------
    void rbtClientClientAllClientListClientGroupClientCompleteDBClick(QObject* Sender);
    void rbtClientClientAllClientListClientOverviewClientGroupClick(QObject* Sender);
    void rbtClientClientAllClientPivotClientKindClick();
    void rbtClientClientAllClientPivotDevClientKindClick();
    void rgrClientClientAllClientFamilieBookClientSelectionClick();
    void rgrClientClientAllClientGrafikClientRGRClick();
    void rgrClientClientAllClientHTMLClientClientClick();
    void rgrClientClientAllClientHTMLClientClientFilterClick();
    void rgrClientClientOneClientAncestorListClientTreeViewClientClick();
    void rgrClientClientOneClientDescendentFamiliyClientClick();
    void rgrClientClientOneClientDescendentTreeViewClientClick();
    void rgrClientClientOneClientDescendentTreeViewClientKindClick();
    void cbxClientClientOneClientClick();
    void btnBottomOKClick();
    void btnBottomCancelClick();

private:
    // Puts the picture of image name + suffix into the page's visible image;
    // a missing or unreadable file leaves the sample empty.
    void ShowSample(const QString& imageName, const QString& suffix);
    // Reads the three family book samples from their files.
    void LoadFamilyBookSamples();
    // Shows every page's sample for its current choice.
    void ShowAllSamples();
};

extern TfrmReportAssistanceForm* frmReportAssistanceForm;

} // namespace tavlo
