// The relatives view: a table of panels, one per kind and degree of relative
// of a proband, coloured from a colour-coding picture. The content comes from
// the relatives builder (relatives_model.h); the window places it, lets the
// lists grow to their content, refocuses on double-click, copies and prints.
#pragma once

#include "services/modal_dialog.h"
#include "views/person/relatives_model.h"

#include <QImage>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QListWidget;
class QPrinter;
class QScrollArea;
class QPushButton;

namespace tavlo {

class TLabel;
class TPanel;
class TPrinter;

class TfrmRelationShipForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmRelationShipForm(QWidget* parent = nullptr);
    ~TfrmRelationShipForm() override;

    // Fills the view for the proband and, when it is not showing yet, shows
    // it modally; returns when it closes (at once when it was showing).
    void BuildRelations(int32_t persId);
    // The proband of the last build when the view was left with "OK und neue
    // Stammtafel öffnen", else -1.
    int32_t SelectedPersID() const;
    int32_t ProbandID() const { return FProbandID; }
    bool Enlarged() const { return FEnlarged; }

    // Handlers.
    void btnBottomOKClick();
    void btnBottomOKAndNewFocusClick();
    void btnSetSizeOfComponentsClick(QObject* sender);
    void btnBottomPrintClick();
    void btnCopyClick();
    void FormClose();
    void lbxRelationListDblClick(QObject* sender);

    // The whole table as a picture, 32 white pixels wider and higher than
    // its scroll range.
    QImage TablePicture();
    // The content extent of the scroll box (its scroll ranges).
    QSize ScrollRange() const;
    // The colour a panel (and its list) shows.
    static QColor PanelColor(const QWidget* panel);

    // Seams: the person editor for the proband, and the printer chosen in
    // the print dialog for the orientation (nullptr when cancelled).
    std::function<void(int32_t persId)> EditPerson;
    std::function<TPrinter*(bool landscape)> ChoosePrinter;

    // Components.
    TPanel* pnlClient = nullptr;
    TPanel* pnlClientTop = nullptr;
    QScrollArea* sbxClient = nullptr;
    QWidget* sbxContent = nullptr;
    TPanel* pnlBottom = nullptr;
    QPushButton* btnBottomOK = nullptr;
    QPushButton* btnBottomOKAndNewFocus = nullptr;
    QPushButton* btnSetSizeOfComponents = nullptr;
    QPushButton* btnBottomPrint = nullptr;
    QPushButton* btnCopy = nullptr;
    std::array<TPanel*, RelationListCount> ListPanels{};
    std::array<QListWidget*, RelationListCount> Lists{};
    std::array<TLabel*, RelationListCount> ListHeadings{};
    std::array<TPanel*, RelationLabelCount> NamePanels{};
    std::array<TLabel*, RelationLabelCount> NameLabels{};
    TLabel* lblPerson = nullptr;
    TLabel* lblFather = nullptr;
    TLabel* lblMother = nullptr;
    TLabel* lblGrossEltern = nullptr;
    TLabel* lblUrGrossEltern = nullptr;
    // The ten legends, by KindOfColorCode (index 9: no coding), drawn when
    // first needed; index 8 holds the own picture loaded last.
    std::array<QImage, 10> ColorCodeImages;

protected:
    void done(int result) override;

private:
    void CreateComponents();
    TPanel* AddPanel(const char* name, int left, int top, int width, int height, int tag);
    TLabel* AddHeading(const char* name, const char* caption, int left, int top, int tag);
    void PrepareWindow();
    void ColourPanels(const QImage& picture);
    void FillContent(const TRelationsContent& content);
    void FinishWindow();
    bool ListsOverflow() const;
    void EnlargeLists();
    void SaveLayout();
    void RestoreLayout();
    void ShiftDown(int y, int dy);
    void ShiftRight(int x, int dx);
    int WidestOverflow(const QListWidget* list) const;
    void UpdateContentSize();

    bool FOpenNewSheet = false;
    int32_t FProbandID = 0;
    bool FEnlarged = false;
    bool FEnlargeAgain = false;
    std::array<int32_t, 256> FSavedTop{}, FSavedHeight{}, FSavedLeft{}, FSavedWidth{};
    // Panels, labels and list boxes in creation order: the index of the
    // saved bounds.
    std::vector<QWidget*> layoutComponents_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<TPrinter> qtPrinter_;
};

extern QPointer<TfrmRelationShipForm> frmRelationShipForm;

} // namespace tavlo
