// The person sheet: one person's family group in a child window, with its
// own history of shown persons. What it shows comes from the sheet model
// (person_sheet_model.h); the window only places it and reacts to clicks.
#pragma once

#include "core/shared_records.h"
#include "core/ui/child_form.h"
#include "core/ui/child_windows.h"
#include "core/ui/window_bar.h"
#include "views/person/person_sheet_model.h"
#include "views/person/person_sheet_panel_layout.h"

namespace tavlo {
class TIniFile;
}

#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QScrollArea;
class QTimer;
class QToolBar;

namespace tavlo {

class TBitBtn;
class THtmlBookFiles;
class TfrmSingleNameForm;
class TLabel;
class TPanel;

// Posted-message pairs the sheet handles (message WM_USER); the refresh is
// the rebuild broadcast every child window receives.
constexpr int32_t RefreshWParam = RebuildWParam, RefreshLParam = RebuildLParam;
constexpr int32_t EditorFocusWParam = 1112, EditorFocusLParam = 9998;
constexpr int32_t FastViewFocusWParam = 1113, FastViewFocusLParam = 9997;
constexpr int32_t RelationFocusWParam = 1114, RelationFocusLParam = 9996;

// The windows the sheet opens that come with other parts of the program.
// Each answers the person chosen there (0 for none); empty hooks leave the
// sheet's buttons for them disabled.
struct TPersonSheetHooks {
    std::function<int32_t(int32_t persId)> FastView;            // modal quick family view
    std::function<int32_t(const TStringObjectList& persons)> Relations; // proband pick + relatives view
    std::function<int32_t()> EditorSelected;                     // person chosen in the person editor
    // Source editor; answers non-zero when it changed data.
    std::function<int32_t(const std::string& name)> SourceEditor;
    // The persons of the active list window; empty: the sheet's own.
    std::function<void(TStringObjectList& persons)> ActiveWindowSelection;
    // The person editor, shown modally with its open-new-sheet button.
    std::function<void(int32_t persId)> EditPerson;
    // The reduced reopen-windows dialog; true when the chosen mode opens
    // the chosen sheet at the next start.
    std::function<bool()> ChooseReopenedSheet;
    // The window of a person's complete stored lines; without it the edit
    // buttons always open the editor.
    std::function<void(const std::string& text)> ShowCompleteData;
    // The picture gallery: the objects of the persons and families, or of
    // the sources (empty: the two gallery buttons stay disabled).
    std::function<void(const TIntArray& persons, const TIntArray& families)> ShowPersonPictures;
    std::function<void(const QStringList& sources)> ShowSourcePictures;
    // Whether Shift and Ctrl are both held (empty: the keyboard's).
    std::function<bool()> ShiftAndCtrlDown;
    // The list and tree windows, connected by their own parts of the program
    // (empty: their buttons stay disabled). Each opens its window for the
    // sheet through OpenTargetWindow, gives it the window-bar button and
    // builds it: the ancestor list from the family list, the first Kekule
    // number and the generations; the descendant tree; the clan tree with
    // the generations before and after.
    std::function<void(TfrmSingleNameForm& sheet, const TIntArray& fams, int32_t firstKekule, int32_t generations,
                       int32_t minGenerations)>
        AncestorList;
    std::function<void(TfrmSingleNameForm& sheet)> DescendantTree;
    std::function<void(TfrmSingleNameForm& sheet, int32_t before, int32_t after)> ClanTree;
    // The ornamental picture: for persId when it is not 0, else for the
    // person the user picks among the candidates.
    std::function<void(int32_t persId, const TStringObjectList& candidates)> OrnamentalPicture;
    // The hourglass picture: the pick among the candidates and the rest of
    // the command, with the generations before and after the person, each
    // plus one.
    std::function<void(TfrmSingleNameForm& sheet, int32_t generationsAsc, int32_t generationsDes,
                       const TStringObjectList& candidates)>
        HourglassPicture;
};
TPersonSheetHooks& PersonSheetHooks();

// The main window's window bar and the click handler of its buttons, for
// every sheet opened later (none in tests that need no bar).
void SetPersonSheetWindowBar(QToolBar* bar, std::function<void(TWindowBarButton*)> onClick);
QPointer<QToolBar>& SheetWindowBar();
std::function<void(TWindowBarButton*)>& SheetWindowBarClick();

class TfrmSingleNameForm : public TChildForm, public TPersonSheetWindow {
    Q_OBJECT
public:
    explicit TfrmSingleNameForm(QWidget* parent = nullptr);
    ~TfrmSingleNameForm() override;

    void FormCreate(QObject* Sender);

    void SetPerson(int32_t persId, TWindowBarButton* button);
    void BuildSheet(const TIntArray& fams, int32_t persId, bool hideBars, const std::string& scheme,
                    const std::string& title);
    void GetFormPlacement(TIntArray& famIds, int32_t& persId, QString& persName, QRect& bounds) override;
    void GetShownSources(QStringList& list);
    QString GetShownPersonName() const;
    std::string GetHTMLPage();
    // The page of a person of a book as the sheet would build it with a
    // template set (full view, the program's switches), made from the sheet
    // model alone: no window is made, so the exports take this one. Empty
    // without a data space; shownSources receives the marks of the sources
    // the page shows.
    static std::string BuildHTMLPage(const TIntArray& fams, int32_t persId, const std::string& scheme,
                                     const std::string& title, const std::shared_ptr<THtmlBookFiles>& files,
                                     std::vector<std::string>& shownSources);
    // The book whose page the next build with a template set makes.
    void SetBookFiles(std::shared_ptr<THtmlBookFiles> files) { bookFiles_ = std::move(files); }

    // Handlers.
    void NameLabelClick(TLabel* sender);
    void timLabelClickTimer();
    void btnTopBackClick();
    void btnTopForwardClick();
    void cbxTopChange();
    void btnCloneClick();
    void QuellLabelClick(TLabel* sender);
    void btnFastViewClick();
    void btnRelationViewClick();
    // The small buttons beside each person (Tag: the person).
    void btnEditClick(TBitBtn* Sender);
    void btnShowMultiMediaClick();
    void btnShowMultiMediaSourceClick();
    void btnStatClick(TBitBtn* Sender);
    // ---- Commands of the sheet's buttons (person_sheet_commands.cpp) ----
    void btnAhnenListeClick();
    void btnTreeViewClick();
    void btnFamilyViewClick();
    void btnNiceViewClick();
    void btnNiceViewEXClick();
    // The members of the sheet's families in order, each once, named with
    // life dates and surname first.
    void PictureCandidates(TStringObjectList& candidates) const;
    // The open window of exactly that class that comes first in the
    // application's window list, brought to the front, or a new one made by
    // create (also when Shift is held); its window-bar button shows the
    // window's caption and the shown person. Returns the window.
    QWidget* OpenTargetWindow(const std::type_info& windowClass, const std::function<QWidget*()>& create,
                              TWindowBarButton*& button);
    void btnDefaultClick();
    void btnPrintClick();
    // Compressed when the sender is btnCopyGridComp.
    void btnCopyGridClick(TBitBtn* Sender);
    // The text the copy commands put on the clipboard.
    QString SheetCopyText(bool compressed) const;
    void btnResizeClick();
    // The wheel over the scroll box or anything inside it scrolls the sheet;
    // true when the event was taken.
    bool FormMouseWheel(int wheelDelta, QPoint mousePos);
    void WMRefresh(int32_t wParam, int32_t lParam);
    void sbxClientResize();
    // The panels' resize handlers: each places its panel's controls again
    // and sets the panel's height.
    void ParentPanelResize(TPanel* Sender);
    void FamPanelResize(TPanel* Sender);
    void ChildPanelResize(TPanel* Sender);
    void QuellPanelResize(TPanel* Sender);
    // The labels of the shown sources in the sources panel; answers 0.
    int32_t BuildSourcesSection(TPanel* panel);
    // Saves the sheet as the numbered page picture fileName ("000003 Name.tvf",
    // the number the page index); false, with a line in log, when the name
    // holds no number or the picture could not be written.
    bool PrintNumberedSheet(std::vector<std::string>& log, const std::string& fileName);
    int LabelLineGap() const { return labelLineGap_; }

    // State (read by tests and the exporters).
    const QStringList& HistoryList() const { return historyList_; }
    int32_t HistoryIndex() const { return historyIndex_; }
    int32_t PersID() const { return persId_; }
    const TIntArray& FamIDs() const { return famIds_; }
    const TSheetModel& Model() const { return model_; }
    TWindowBarButton* WindowButton() const { return windowButton_; }
    bool Building() const { return building_; }

    // Kept for the ancestor-list command and the compact view.
    int32_t FirstKekuleNumber = 1;
    int32_t MaxGenerations = 24;
    int32_t MinGenerations = 0;
    bool CompactView = false;

    // Components.
    TPanel* pnlTop = nullptr;
    TBitBtn* btnTopBack = nullptr;
    TBitBtn* btnTopForward = nullptr;
    QComboBox* cbxTop = nullptr;
    TBitBtn* btnClone = nullptr;
    TBitBtn* btnDefault = nullptr;
    TBitBtn* btnResize = nullptr;
    TBitBtn* btnEdit = nullptr;
    TBitBtn* btnStat = nullptr;
    TPanel* pnlClient = nullptr;
    QScrollArea* sbxClient = nullptr;
    QWidget* sbxContent = nullptr;
    TPanel* pnlBottom = nullptr;
    TBitBtn* btnFastView = nullptr;
    TBitBtn* btnRelationView = nullptr;
    TBitBtn* btnAhnenListe = nullptr;
    TBitBtn* btnTreeView = nullptr;
    TBitBtn* btnFamilyView = nullptr;
    TBitBtn* btnPrint = nullptr;
    TBitBtn* btnCopyGrid = nullptr;
    TBitBtn* btnCopyGridComp = nullptr;
    TBitBtn* btnShowMultiMedia = nullptr;
    TBitBtn* btnShowMultiMediaSource = nullptr;
    TBitBtn* btnNiceView = nullptr;
    TBitBtn* btnNiceViewEX = nullptr;
    QTimer* timLabelClick = nullptr;

protected:
    void WMMessage(int32_t msg, int32_t wParam, int32_t lParam) override;
    bool CanCloseNow() override;
    void FormClose() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPerson(int32_t persId);
    void ConnectCommands();
    void ChoosePerson(int32_t persId);
    void CutForwardEntries();
    void ClearContent();
    void PlaceModel();
    int ContentWidth() const;
    TLabel* AddLineLabel(QWidget* panel, const TSheetLine& line, int left, int y, int sizeDelta);
    void MakeClickable(TLabel* label);
    TBitBtn* AddPersonButton(QWidget* panel, const TBitBtn* design, int32_t persId, int left, int top,
                             const QString& hint);
    int PlaceBlock(QWidget* panel, const TSheetBlock& block);
    void UpdateHistoryEntry(const std::string& historyCaption, std::size_t familyIndex);
    void FinishBuild();
    void RunPendingBuild();
    void SetPanelLayout(TPanel* panel, ESheetPanelLayout layout);
    void RunPanelLayout(TPanel* panel);
    TIntArray ShownPersons() const;
    // Runs the handler now, or after the running build (and the library call
    // below the current event) has ended.
    void WhenIdle(std::function<void()> handler);

    QPointer<TfrmSingleNameForm> selfRef_;
    QStringList historyList_;
    int32_t historyIndex_ = 0;
    QString clickedLabelText_;
    int32_t targetPersId_ = 0;
    QPointer<TWindowBarButton> windowButton_;
    QString buttonBaseCaption_;
    QString persName_;
    TIntArray famIds_;
    int32_t persId_ = 0;
    bool hideBars_ = false;
    std::string templateScheme_;
    std::string htmlPage_;
    std::shared_ptr<THtmlBookFiles> bookFiles_;
    int labelLineGap_ = 24;
    TSheetModel model_;
    // A build never runs inside another: one asked for meanwhile waits.
    bool building_ = false;
    bool placing_ = false;
    // Panels whose handler runs now, with the depth of its own resizes.
    std::vector<std::pair<TPanel*, int>> panelsLaidOut_;
    bool closeAfterBuild_ = false;
    // A build asked for while one runs (a click handled inside the running
    // build's event turns): the last one asked for runs after it.
    struct TPendingBuild {
        TIntArray Fams;
        int32_t PersID = 0;
        bool HideBars = false;
        std::string Scheme;
        std::string Title;
    };
    std::optional<TPendingBuild> pendingBuild_;
    // The person fonts of the data space, read once per build.
    std::unique_ptr<TIniFile> personFonts_;
    int32_t lastSelected_ = 0; // person chosen in the quick or relatives view
    std::vector<std::function<void()>> afterBuild_;
};

// The sheet of a person of a data space being merged in: a class of its own
// so that exact-class searches (the persons lists, the window broadcast)
// never take it for an ordinary sheet of the open data space.
class TfrmSingleNameImportForm : public TfrmSingleNameForm {
    Q_OBJECT
public:
    using TfrmSingleNameForm::TfrmSingleNameForm;
};

// Opens the sheet of a person: reuses the sheet the caller keeps in sheet
// (creating one when it is empty or newInstance is set), gives it its
// window-bar button and shows the person with the person's families.
// Returns the sheet.
TfrmSingleNameForm* ShowPersonSheet(int32_t persId, QPointer<TfrmSingleNameForm>& sheet, bool newInstance = true,
                                    const QString& hint = QString());
// The same with a new sheet each time (the main window's menu entries).
TfrmSingleNameForm* ShowPersonSheet(int32_t persId);

// The person's families in display order (sorted, SwitchParents), as the
// openers hand them to BuildSheet.
TIntArray PersonFamilies(int32_t persId);

// Widget helpers of the sheet, used by the builder's end and the exports.
void CollectControlTags(QWidget* root, const std::type_info& controlClass, TIntArray& tags);
void CollectSourceLabelTexts(QWidget* root, QStringList& list);
bool RelatedMultiMediaExists(const TIntArray& persons, const TIntArray& families);
bool SourcesHaveMultiMedia(const QStringList& names);

// The caption of a numbered page picture from its file name: the page
// number (the first six characters, all digits) + 1 and the rest of the
// name with "_" as blanks, without the extension. False when the name does
// not start with six digits.
bool NumberedSheetCaption(const std::string& fileName, std::string& caption);

} // namespace tavlo
