// The family-tree window "Baumansicht": one tab per start family, each with
// its tree list beside its grid, three memos below. What it shows lives in
// TTreeWindowModel (tree_window_model.h); the window places and paints it.
// Openers create one of the three derived classes through the window bar,
// then call SetWindowButton and BuildTreeList.
#pragma once

#include "core/shared_records.h"
#include "core/ui/child_form.h"
#include "core/ui/child_windows.h"
#include "core/ui/window_bar.h"
#include "views/tree/tree_window_model.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;

namespace tavlo {

class TBitBtn;
class TFindDialog;
class THtmlExportRun;
class TStringGridView;
class TTreeNodes;
class TTreeView;

// Opens a descendant list of the active tab (its caption and tree); app/
// fills it at start-up, and the tab's button stays disabled while it is
// empty.
using TDescendantListHook = std::function<void(const QString& tabCaption, const TTreeNodes& tree)>;
TDescendantListHook& DescendantListHook();

// The label window for the persons of a grid turned to orientation 0
// (TfrmPrintLabelsForm::PrintTreeLabels); returns its modal result, 4 when
// the drawn chart is to follow. app/ fills it at start-up; the label button
// stays disabled while it is empty.
using TTreeLabelsHook = std::function<int(TStringGrid& grid)>;
TTreeLabelsHook& TreeLabelsHook();

class TfrmStammBaumForm;
// The drawn chart of the window's active tab (btnNiceViewClick); app/ fills
// it at start-up. Without it the commands that end in the chart end there.
using TTreeChartHook = std::function<void(TfrmStammBaumForm& form)>;
TTreeChartHook& TreeChartHook();

class TfrmStammBaumForm : public TChildForm, public TPersonListWindow {
    Q_OBJECT
public:
    explicit TfrmStammBaumForm(QWidget* parent = nullptr);
    ~TfrmStammBaumForm() override;

    void FormCreate(QObject* Sender);

    void BuildTreeList(const TIntArray& startFamilies, int32_t startPerson, bool descendants, bool ancestors,
                       bool clan, const std::string& fileName, int32_t maxGenAsc, int32_t maxGenDes,
                       int32_t orientation);
    void SetWindowButton(TWindowBarButton* button);
    TWindowBarButton* WindowButton() const { return windowButton_; }
    QString PersName() const { return persName_; }
    void GetFormPlacement(TIntArray& startFamilies, int32_t& startPerson, QString& persName, bool& descendants,
                          bool& ancestors, bool& clan, QString& fileName, int32_t& maxGenAsc, int32_t& maxGenDes,
                          int32_t& orientation, QRect& bounds, bool& mayBeSaved) const;
    void GetSelectedPersons(TIntArray& persons) override;
    void GetPersonFamilyInfo(std::string& firstText, std::vector<std::string>& childTexts, std::string& coupleText,
                             int32_t persId, int32_t famId, TPersIDFamIDRecArray& current, int32_t otherPartner);

    bool IsBuilding() const { return model_.Building; }
    bool IsInteractive() const { return model_.Interactive; }
    void SetInteractive(bool on) { model_.Interactive = on; }

    TTreeWindowModel& Model() { return model_; }
    // The active tab's tree and grid views (null without a tab).
    TTreeView* ActiveTreeView() const;
    TStringGridView* ActiveGridView() const;

    // Handlers.
    void ButtonAClick(QObject* Sender);
    void ButtonDClick(QObject* Sender);
    void btnTopZoomInClick();
    void btnTopZoomOutClick();
    void pctClientChange();
    // Opens the person sheet of the selected node's person.
    void TreeViewDBLClick();
    void btnFindNameClick();
    void btnBuildDescendantListClick();
    // The find dialog's next match; fromDialog: the dialog itself asked.
    void FindDialogFind(bool fromDialog = true);

    // The pop-up menu and the line buttons (stamm_baum_form_marks.cpp).
    void mnuSelAllClick(QObject* Sender);
    void mnuReSelAllClick(QObject* Sender);
    void mnuChangeSelectionClick(QObject* Sender);
    void mnuSelectChildsClick(QObject* Sender);
    void mnuSelectAnchestorsClick(QObject* Sender);
    void mnuDeSelectChildsClick(QObject* Sender);
    void mnuDeSelectAnchestorsClick(QObject* Sender);
    void mnuSelektChildAnchestorClick(QObject* Sender);
    void mnuDeSelektChildAnchestorClick(QObject* Sender);
    void mnuExpandClick(QObject* Sender);
    void mnuCollapseClick(QObject* Sender);
    void mnuDeleteClick(QObject* Sender);
    void mnuDeleteAllSelectedClick(QObject* Sender);
    void mnuDeleteAllUnSelectedClick(QObject* Sender);
    void mnuKillChildlessClick(QObject* Sender);
    void mnuInformationClick(QObject* Sender);
    void btnDoStammListeMaleClick(QObject* Sender);
    // Marks the lines to a person in every tab; with dropUnmarked the rest
    // goes and emptied tabs close. The window is then no longer saved with
    // the open windows.
    void MarkAncestorsOf(int32_t persId, bool dropUnmarked);
    // Files, printing, copying, labels and the pick mode
    // (stamm_baum_form_files.cpp).
    void btnSaveTreeViewClick(QObject* Sender);
    void btnOpenTreeViewClick(QObject* Sender);
    void btnPrintGridClick(QObject* Sender);
    void btnPrintTreeViewClick(QObject* Sender);
    void btnCopyGridClick(QObject* Sender);
    void btnPrintLabelClick(QObject* Sender);
    void btnNiceViewClick(QObject* Sender);
    // The sender of the running chart (null: started by another routine).
    QObject* ChartSender() const { return chartSender_; }
    // The chart drawn at the end of picking descendants asks like the
    // button's, though it keeps the orientation of a chart without sender.
    bool ChartAsks() const { return chartAsks_; }
    void btnNiceViewListClick(QObject* Sender);
    void btnNiceViewListInvisibleClick(QObject* Sender) { btnNiceViewListClick(Sender); }
    void btnNiceViewListInvisibleLabelClick(QObject* Sender) { btnNiceViewListClick(Sender); }
    bool InPickMode() const { return model_.PickMode; }
    // The persons of the active tab as an HTML family book
    // (stamm_baum_form_html.cpp): the command, and its builder with pass 1
    // (placeholders, then itself with pass 0) or pass 0 (the pages; the
    // selected node's page also goes to startFile). False when a file could
    // not be written or the user ended the book after a failed copy.
    void btnExportHTMLClick(QObject* Sender);
    bool BuildFamilyBookFromTree(THtmlExportRun& run, int32_t pass, const std::string& startFile);
    // Persons shown twice (stamm_baum_form_marks.cpp).
    bool SeekDoublePersons();
    void btnDoDelDoublePersonsClick(QObject* Sender);

    // Components.
    QWidget* pnlTopCopyLeft = nullptr;
    QWidget* pnlTopCopyRight = nullptr;
    TBitBtn* btnOpenTreeView = nullptr;
    TBitBtn* btnSaveTreeView = nullptr;
    TBitBtn* btnPrintTreeView = nullptr;
    TBitBtn* btnBuildDescendantList = nullptr;
    TBitBtn* btnTurnView = nullptr;
    TBitBtn* btnPrintGrid = nullptr;
    TBitBtn* btnPrintLabel = nullptr;
    TBitBtn* btnFindName = nullptr;
    TBitBtn* btnTopZoomOut = nullptr;
    TBitBtn* btnTopZoomIn = nullptr;
    TBitBtn* btnTopLeftArrow = nullptr;
    TBitBtn* btnTopUpArrow = nullptr;
    TBitBtn* btnTopDownArrow = nullptr;
    TBitBtn* btnTopRightArrow = nullptr;
    TBitBtn* btnCopyGrid = nullptr;
    TBitBtn* btnExportHTML = nullptr;
    TBitBtn* btnDoDelDoublePersons = nullptr;
    TBitBtn* btnDoStammListeMale = nullptr;
    TBitBtn* btnDoStammListeFeMale = nullptr;
    TBitBtn* btnNiceView = nullptr;
    TBitBtn* btnNiceViewList = nullptr;
    TBitBtn* btnNiceViewListInvisible = nullptr;
    TBitBtn* btnNiceViewListInvisibleLabel = nullptr;
    QWidget* pnlClient = nullptr;
    QTabWidget* pctClient = nullptr;
    QLabel* pnlNoViewPossible = nullptr;
    QWidget* pnlBottomClient = nullptr;
    QLabel* lblBottomClientLeft = nullptr;
    QLabel* lblBottomClientRightClient = nullptr;
    QLabel* lblBottomClientClientClient = nullptr;
    QPlainTextEdit* memBottomPerson = nullptr;
    QPlainTextEdit* memBottomParent = nullptr;
    QPlainTextEdit* memBottomChilds = nullptr;
    QMenu* menStringGridTreeView = nullptr;
    QAction* mnuSelAll = nullptr;
    QAction* mnuReSelAll = nullptr;
    QAction* mnuChangeSelection = nullptr;
    QAction* mnuSelectChilds = nullptr;
    QAction* mnuSelectAnchestors = nullptr;
    QAction* mnuDeSelectChilds = nullptr;
    QAction* mnuDeSelectAnchestors = nullptr;
    QAction* mnuSelektChildAnchestor = nullptr;
    QAction* mnuDeSelektChildAnchestor = nullptr;
    QAction* mnuExpand = nullptr;
    QAction* mnuCollapse = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuDeleteAllSelected = nullptr;
    QAction* mnuDeleteAllUnSelected = nullptr;
    QAction* mnuKillChildless = nullptr;
    QAction* mnuInformation = nullptr;
    TFindDialog* FindDialog = nullptr;

protected:
    void WMMessage(int32_t msg, int32_t wParam, int32_t lParam) override;
    bool CanCloseNow() override;
    void FormClose() override;

private:
    struct TTabViews {
        QWidget* Sheet = nullptr;
        TTreeView* Tree = nullptr;
        TStringGridView* Grid = nullptr;
    };
    void CreateComponents();
    TBitBtn* MakeButton(QWidget* parent, const char* name, const char* hint, const QString& glyph, int32_t x);
    void AddTabViews(TTreeTab& tab);
    void ShowGrid(TTreeTab& tab);
    void CopyButtons(QWidget* from, QWidget* to);
    void ApplyViewLook();
    void ClearTabViews();
    // Runs work unless the window is busy, then the rebuild or close that
    // arrived meanwhile, once.
    void Guarded(const std::function<void()>& work);
    void WMRefresh();
    void ShowMemos();
    void SyncGridCurrent();
    void ConnectFileCommands();
    // The pick mode's double-click: the lines to the picked descendants.
    void PickDescendant();
    void CreatePopupMenu();
    void ShowPopupMenu(QWidget* view, const QPoint& at);
    void RemoveTabViews(int32_t index);
    // The double-person buttons and their tab copies follow the active tab.
    void UpdateDoublePersonButtons();
    // Runs a mark command with the hourglass, then repaints both views.
    void RunMarkCommand(const std::function<void()>& mark);
    // A removal, then the rebuild with the focus kept where it was.
    void RunRemoval(QObject* Sender, const std::function<bool()>& remove);

    TTreeWindowModel model_;
    std::vector<TTabViews> tabViews_;
    QPointer<TWindowBarButton> windowButton_;
    QString persName_;
    bool busy_ = false;
    QObject* chartSender_ = nullptr;
    bool chartAsks_ = false;
    bool refreshPending_ = false;
    bool closePending_ = false;
    bool ancestorLabels_ = false;
    // The save dialog's filter, kept for a window without a view kind.
    std::string saveFilter_;
    // The node the last cell selection selected; compared, never followed.
    const TTreeNode* cellNode_ = nullptr;
};

// The three window classes the openers create; they differ only in their
// captions and names.
class TfrmVorfahrenbaumForm : public TfrmStammBaumForm {
    Q_OBJECT
public:
    explicit TfrmVorfahrenbaumForm(QWidget* parent = nullptr);
};

class TfrmNachkommenBaumForm : public TfrmStammBaumForm {
    Q_OBJECT
public:
    explicit TfrmNachkommenBaumForm(QWidget* parent = nullptr);
};

class TfrmSippenBaumForm : public TfrmStammBaumForm {
    Q_OBJECT
public:
    explicit TfrmSippenBaumForm(QWidget* parent = nullptr);
};

} // namespace tavlo
