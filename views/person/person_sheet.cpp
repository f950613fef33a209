/*
 * Builds and runs the person sheet window. For one person, BuildSheetModel delivers the families,
 * partners, children and cited sources, and PlaceModel lays them out as stacked panels of labels,
 * memos and small per-person buttons inside a scroll box. While building_ is set, clicks,
 * refreshes and new builds wait in afterBuild_ and pendingBuild_, and FinishBuild releases them:
 * the newest build first, then the queued handlers. Panels follow the scroll box's width through
 * an event filter that runs each panel's stored layout kind, guarded against resize loops.
 * Navigation uses a back/forward list of person ids and a combo box of seen captions.
 */
#include "views/person/person_sheet.h"

#include "core/ini_file.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "kernel/active_window_selection.h"
#include "kernel/print_services.h"
#include "core/ui/bit_btn.h"
#include "core/ui/canvas.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/child_window_messages.h"
#include "core/ui/label_memo.h"
#include "core/ui/stored_colors.h"
#include "kernel/text_fitting.h"
#include "kernel/view_settings.h"
#include "core/ui/window_bar.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "services/wrapper_frame.h"
#include "views/person/person_sheet_page.h"

#include <QToolBar>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QTextDocument>
#include <QTextOption>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <typeinfo>

namespace tavlo {

namespace {

// A source label is marked so the collectors find it; a label of a sheet
// with hidden bars has no click handler and no mark.
const char* const SourceLabelMark = "tavloSourceLabel";
// Which resize handler a content panel has (ESheetPanelLayout).
const char* const PanelLayoutProperty = "tavloPanelLayout";

} // namespace

// Function-local static, made on first use and shared by every sheet; the QPointer turns null when
// the bar is destroyed.
QPointer<QToolBar>& SheetWindowBar()
{
    static QPointer<QToolBar> bar;
    return bar;
}

// The click handler that every sheet passes to OpenWindowsBarButton together with the shared bar.
std::function<void(TWindowBarButton*)>& SheetWindowBarClick()
{
    static std::function<void(TWindowBarButton*)> click;
    return click;
}

namespace {

// Its address goes to BuildSheetModel and BuildPersonHtmlPage as their text lookup.
std::string SheetText(const std::string& section, const std::string& key, const std::string& defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

// With a null layout the button is not added anywhere. The caller places it in the bottom grid or
// keeps it as a hidden template.
TBitBtn* MakeButton(QWidget* parent, QBoxLayout* layout, const char* name, const QString& caption,
                    const QString& hint)
{
    auto* button = new TBitBtn(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    if (layout)
        layout->addWidget(button);
    return button;
}

} // namespace

// One shared set of hooks. The callers in this file test a hook before calling it, so an unset
// hook disables its command.
TPersonSheetHooks& PersonSheetHooks()
{
    static TPersonSheetHooks hooks;
    return hooks;
}

// Sheets opened after this call put their buttons on this bar with this handler.
void SetPersonSheetWindowBar(QToolBar* bar, std::function<void(TWindowBarButton*)> onClick)
{
    SheetWindowBar() = bar;
    SheetWindowBarClick() = std::move(onClick);
}

TfrmSingleNameForm::TfrmSingleNameForm(QWidget* parent) : TChildForm(parent)
{
    setObjectName("frmSingleNameForm");
    setWindowTitle("Stammtafel");
    resize(640, 560);
    SetLibraryCallQuery(&LibraryBusy);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlTop = new TPanel(this);
    pnlTop->setObjectName("pnlTop");
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(4, 4, 4, 4);
    btnTopBack = MakeButton(pnlTop, top, "btnTopBack", "<", "Zur letzten Person");
    btnTopForward = MakeButton(pnlTop, top, "btnTopForward", ">", "Zur nächsten Person");
    cbxTop = new QComboBox(pnlTop);
    cbxTop->setObjectName("cbxTop");
    cbxTop->setEditable(false);
    cbxTop->setToolTip("Auswahlliste der bislang gesehenen Personen");
    cbxTop->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxTop->setMinimumContentsLength(20);
    top->addWidget(cbxTop, 1);
    btnClone = MakeButton(pnlTop, top, "btnClone", "+", "Fenster verdoppeln");
    btnDefault = MakeButton(pnlTop, top, "btnDefault", "", "Dieses Fenster bei Neustart automatisch öffnen");
    btnResize = MakeButton(pnlTop, top, "btnResize", "Aus/Einblenden",
                           "Ansicht im Wechsel vergrößern/verkleinern und freie Texte ausblenden/einblenden");
    // Templates of the small buttons beside each person; never shown.
    btnEdit = MakeButton(pnlTop, nullptr, "btnEdit", "", "Daten editieren");
    btnEdit->hide();
    btnStat = MakeButton(pnlTop, nullptr, "btnStat", "", "Statistik");
    btnStat->hide();
    // The person buttons take glyph and size from these two.
    btnEdit->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnEdit->resize(24, 22);
    btnStat->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    btnStat->resize(24, 22);
    layout->addWidget(pnlTop);

    pnlClient = new TPanel(this);
    pnlClient->setObjectName("pnlClient");
    pnlClient->setFrameStyle(QFrame::NoFrame);
    auto* client = new QVBoxLayout(pnlClient);
    client->setContentsMargins(0, 0, 0, 0);
    sbxClient = new QScrollArea(pnlClient);
    sbxClient->setObjectName("sbxClient");
    // The content widget keeps the size that sbxClientResize gives it, instead of following the
    // viewport.
    sbxClient->setWidgetResizable(false);
    sbxContent = new QWidget;
    sbxContent->setObjectName("sbxContent");
    sbxContent->setAutoFillBackground(true);
    sbxClient->setWidget(sbxContent);
    // The panels follow the scroll box's width, also when a picture of the
    // sheet is rendered at another width than the window's.
    sbxClient->installEventFilter(this);
    client->addWidget(sbxClient);
    layout->addWidget(pnlClient, 1);

    pnlBottom = new TPanel(this);
    pnlBottom->setObjectName("pnlBottom");
    // Two rows, so that the commands do not force a wide window.
    auto* bottom = new QGridLayout(pnlBottom);
    bottom->setContentsMargins(4, 4, 4, 4);
    bottom->setSpacing(4);
    btnFastView = MakeButton(pnlBottom, nullptr, "btnFastView", "Schnellansicht", "");
    btnRelationView = MakeButton(pnlBottom, nullptr, "btnRelationView", "Verwandtschaft", "");
    btnAhnenListe = MakeButton(pnlBottom, nullptr, "btnAhnenListe", "Vorfahrenliste", "");
    btnTreeView = MakeButton(pnlBottom, nullptr, "btnTreeView", "Nachkommenbaum", "");
    btnFamilyView = MakeButton(pnlBottom, nullptr, "btnFamilyView", "Familienansicht", "Familie mit Verwandten anzeigen");
    btnPrint = MakeButton(pnlBottom, nullptr, "btnPrint", "Drucken", "");
    btnCopyGrid = MakeButton(pnlBottom, nullptr, "btnCopyGrid", "Kopieren", "Ansicht kopieren");
    btnCopyGridComp = MakeButton(pnlBottom, nullptr, "btnCopyGridComp", "Komprimiert kopieren",
                                 "Ansicht komprimiert kopieren");
    btnShowMultiMedia = MakeButton(pnlBottom, nullptr, "btnShowMultiMedia", "Fotos", "Multimediadaten der Personen zeigen");
    btnShowMultiMediaSource = MakeButton(pnlBottom, nullptr, "btnShowMultiMediaSource", "Dokumente",
                                         "Multimediadaten der Quellen zeigen");
    btnNiceView = MakeButton(pnlBottom, nullptr, "btnNiceView", "Schmuckansicht", "Verschiedene Schmuckansichten zur Auswahl");
    btnNiceViewEX = MakeButton(pnlBottom, nullptr, "btnNiceViewEX", "Sanduhransicht", "Sanduhransichten");
    TBitBtn* const order[] = {btnFastView,   btnRelationView, btnAhnenListe,     btnTreeView,
                                    btnFamilyView, btnPrint,        btnCopyGrid,       btnCopyGridComp,
                                    btnShowMultiMedia, btnShowMultiMediaSource, btnNiceView, btnNiceViewEX};
    // Six buttons per row: index i goes to row i / 6, column i % 6. For example, btnCopyGridComp
    // at index 7 lands in row 1, column 1.
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
        bottom->addWidget(order[i], i / 6, i % 6);
    layout->addWidget(pnlBottom);
    // The commands whose windows come later stay disabled until connected.
    for (TBitBtn* later : {btnDefault, btnResize, btnAhnenListe, btnTreeView, btnFamilyView, btnPrint, btnCopyGrid,
                           btnCopyGridComp, btnShowMultiMedia, btnShowMultiMediaSource, btnNiceView, btnNiceViewEX})
        later->setEnabled(false);

    timLabelClick = new QTimer(this);
    timLabelClick->setObjectName("timLabelClick");
    // A single 50 ms delay between a name label's click and the rebuild it starts.
    timLabelClick->setInterval(50);
    timLabelClick->setSingleShot(true);

    // These handlers go through WhenIdle, so a click during a build runs only after the build
    // ends. The fast view, relation view, default, copy and resize commands run at once.
    connect(timLabelClick, &QTimer::timeout, this, [this] { WhenIdle([this] { timLabelClickTimer(); }); });
    connect(btnTopBack, &QPushButton::clicked, this, [this] { WhenIdle([this] { btnTopBackClick(); }); });
    connect(btnTopForward, &QPushButton::clicked, this, [this] { WhenIdle([this] { btnTopForwardClick(); }); });
    connect(cbxTop, &QComboBox::activated, this, [this] { WhenIdle([this] { cbxTopChange(); }); });
    connect(btnClone, &QPushButton::clicked, this, [this] { WhenIdle([this] { btnCloneClick(); }); });
    connect(btnFastView, &QPushButton::clicked, this, [this] { btnFastViewClick(); });
    connect(btnRelationView, &QPushButton::clicked, this, [this] { btnRelationViewClick(); });
    connect(btnAhnenListe, &QPushButton::clicked, this, [this] { WhenIdle([this] { btnAhnenListeClick(); }); });
    connect(btnTreeView, &QPushButton::clicked, this, [this] { WhenIdle([this] { btnTreeViewClick(); }); });
    connect(btnFamilyView, &QPushButton::clicked, this, [this] { WhenIdle([this] { btnFamilyViewClick(); }); });
    connect(btnNiceView, &QPushButton::clicked, this, [this] { WhenIdle([this] { btnNiceViewClick(); }); });
    connect(btnNiceViewEX, &QPushButton::clicked, this, [this] { WhenIdle([this] { btnNiceViewEXClick(); }); });
    connect(btnDefault, &QPushButton::clicked, this, [this] { btnDefaultClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { WhenIdle([this] { btnPrintClick(); }); });
    connect(btnCopyGrid, &QPushButton::clicked, this, [this] { btnCopyGridClick(btnCopyGrid); });
    connect(btnCopyGridComp, &QPushButton::clicked, this, [this] { btnCopyGridClick(btnCopyGridComp); });
    connect(btnResize, &QPushButton::clicked, this, [this] { btnResizeClick(); });
    connect(btnShowMultiMedia, &QPushButton::clicked, this, [this] { WhenIdle([this] { btnShowMultiMediaClick(); }); });
    connect(btnShowMultiMediaSource, &QPushButton::clicked, this,
            [this] { WhenIdle([this] { btnShowMultiMediaSourceClick(); }); });
    // The wheel scrolls the sheet, also over a memo that would take it itself.
    sbxClient->viewport()->installEventFilter(this);
    // Runs last because it reads the hooks and enables buttons that all exist by now.
    FormCreate(this);
}

TfrmSingleNameForm::~TfrmSingleNameForm() = default;

void TfrmSingleNameForm::FormCreate(QObject*)
{
    // selfRef_ is the QPointer that ShowPerson and the label click hand to OpenWindowsBarButton.
    selfRef_ = this;
    historyList_.clear();
    historyIndex_ = 0;
    FirstKekuleNumber = 1;
    MaxGenerations = 24;
    MinGenerations = 0;
    CompactView = false;
    // The two commands are usable only when their hooks are set.
    btnFastView->setEnabled(static_cast<bool>(PersonSheetHooks().FastView));
    btnRelationView->setEnabled(static_cast<bool>(PersonSheetHooks().Relations));
    ConnectCommands();
}

void TfrmSingleNameForm::SetPerson(int32_t persId, TWindowBarButton* button)
{
    // historyIndex_ points one past the current entry, so the shown person is
    // historyList_[historyIndex_ - 1].
    historyList_.append(QString::number(persId));
    historyIndex_ = static_cast<int32_t>(historyList_.size());
    windowButton_ = button;
    persName_ = button ? button->toolTip() : QString();
    buttonBaseCaption_ = button ? button->text() : QString();
}

void TfrmSingleNameForm::WhenIdle(std::function<void()> handler)
{
    // During a build, the handler is queued for FinishBuild; otherwise it goes to
    // RunWhenLibraryFree.
    if (building_) {
        afterBuild_.push_back(std::move(handler));
        return;
    }
    RunWhenLibraryFree(this, std::move(handler));
}

TIntArray PersonFamilies(int32_t persId)
{
    TIntArray fams;
    TStringObjectList list;
    // Empty when there is no import or the lookup fails. The ids are parsed with atoi, so text
    // that is not a number gives 0.
    if (TavloImport && TavloImport->GetFamIdsByPersId(persId, list, true, false, SwitchParents))
        for (const TStringObjectItem& item : list)
            fams.push_back(std::atoi(item.Text.c_str()));
    return fams;
}

void TfrmSingleNameForm::CutForwardEntries()
{
    // Drops the entries after the current one. For example, list {5, 8, 9} at index 2 becomes {5,
    // 8}, so a new choice replaces the forward history.
    while (historyIndex_ < historyList_.size())
        historyList_.removeLast();
}

void TfrmSingleNameForm::ShowPerson(int32_t persId)
{
    // Shows the person in this sheet on its own bar button without touching the history; the
    // callers keep the history.
    const TIntArray fams = PersonFamilies(persId);
    QPointer<TfrmSingleNameForm> self = selfRef_;
    TWindowBarButton* button = windowButton_;
    OpenWindowsBarButton(self, SheetWindowBar(), SheetWindowBarClick(), false, false, QString(), button);
    BuildSheet(fams, persId, hideBars_, "", "");
}

void TfrmSingleNameForm::ChoosePerson(int32_t persId)
{
    // A new choice cuts the forward entries, appends the id and makes it current.
    CutForwardEntries();
    historyList_.append(QString::number(persId));
    historyIndex_ = static_cast<int32_t>(historyList_.size());
    ShowPerson(persId);
}

void TfrmSingleNameForm::btnTopBackClick()
{
    // At index 1 the current entry is the first, so there is nothing to go back to.
    if (historyIndex_ <= 1)
        return;
    // For example, list {5, 8, 9} at index 3 goes to index 2 and shows 8.
    --historyIndex_;
    targetPersId_ = historyList_.at(historyIndex_ - 1).toInt();
    ShowPerson(targetPersId_);
}

void TfrmSingleNameForm::btnTopForwardClick()
{
    // At the end of the list there is nothing to go forward to. For example, index 2 of {5, 8, 9}
    // shows 9 and moves to 3.
    if (historyIndex_ >= historyList_.size())
        return;
    targetPersId_ = historyList_.at(historyIndex_).toInt();
    ++historyIndex_;
    ShowPerson(targetPersId_);
}

void TfrmSingleNameForm::cbxTopChange()
{
    const QString text = cbxTop->currentText();
    // The items end with blanks and the id, as UpdateHistoryEntry writes them, so the id is the
    // text after the last blank.
    const qsizetype blank = text.lastIndexOf(' ');
    const QString digits = text.mid(blank + 1);
    // Text ending in a blank gives no id, and nothing changes.
    if (digits.isEmpty())
        return;
    ChoosePerson(digits.toInt());
}

void TfrmSingleNameForm::NameLabelClick(TLabel* sender)
{
    clickedLabelText_ = sender->text();
    // The label's Tag holds the person id; the timer does the actual rebuild.
    targetPersId_ = static_cast<int32_t>(sender->Tag);
    timLabelClick->start();
}

void TfrmSingleNameForm::timLabelClickTimer()
{
    // The history is cut on this sheet, even when OpenWindowsBarButton picks another sheet as
    // target.
    timLabelClick->stop();
    CutForwardEntries();
    const TIntArray fams = PersonFamilies(targetPersId_);
    QPointer<TfrmSingleNameForm> target = selfRef_;
    TWindowBarButton* button = windowButton_;
    OpenWindowsBarButton(target, SheetWindowBar(), SheetWindowBarClick(), false, true, clickedLabelText_, button);
    // Without a target window, nothing is shown.
    if (!target)
        return;
    target->SetPerson(targetPersId_, button);
    target->BuildSheet(fams, targetPersId_, hideBars_, "", "");
    // Only another sheet needs to be shown; this one is already visible.
    if (target != this)
        target->show();
}

void TfrmSingleNameForm::btnCloneClick()
{
    QPointer<TfrmSingleNameForm> clone;
    TWindowBarButton* button = nullptr;
    // A new instance on the bar, named after this sheet's person.
    OpenWindowsBarButton(clone, SheetWindowBar(), SheetWindowBarClick(), true, false, persName_, button);
    if (!clone)
        return;
    clone->SetPerson(persId_, button);
    // The clone gets the same history, combo items and families, so its back and forward buttons
    // behave as here.
    clone->historyList_ = historyList_;
    clone->historyIndex_ = historyIndex_;
    clone->cbxTop->clear();
    for (int i = 0; i < cbxTop->count(); ++i)
        clone->cbxTop->addItem(cbxTop->itemText(i));
    clone->BuildSheet(famIds_, persId_, hideBars_, "", "");
    clone->show();
}

void TfrmSingleNameForm::QuellLabelClick(TLabel* sender)
{
    QString name = sender->text();
    // Source labels show their name in brackets; the lookup takes it without them.
    name.remove('[').remove(']');
    TSourceRec rec;
    TStringObjectList a, b, c, d;
    const bool read = TavloImport && TavloImport->GetSourceByName(name.toStdString(), rec, a, b, c, d);
    if (!read) {
        ShowInfoMessage(SheetText("Errors", "SourceNotAvailabel", "Daten zur Quelle konnten nicht gelesen werden!"));
        return;
    }
    // A non-zero result from the source editor makes the sheet refresh itself through a posted
    // message.
    if (PersonSheetHooks().SourceEditor && PersonSheetHooks().SourceEditor(name.toStdString()) != 0)
        PostWindowMessage(this, WM_USER, RefreshWParam, RefreshLParam);
}

void TfrmSingleNameForm::btnFastViewClick()
{
    if (!PersonSheetHooks().FastView || !TavloImport)
        return;
    // The record count before the fast view tells afterwards whether data changed.
    const int32_t lines = TavloImport->DBFieldRecords();
    const int32_t selected = PersonSheetHooks().FastView(persId_);
    // A chosen person is focused through WMRefresh, which reads lastSelected_. Without a choice,
    // the sheet refreshes only when the record count changed.
    if (selected > 0)
        PostWindowMessage(this, WM_USER, FastViewFocusWParam, FastViewFocusLParam);
    else if (TavloImport->DBFieldRecords() != lines)
        PostWindowMessage(this, WM_USER, RefreshWParam, RefreshLParam);
    lastSelected_ = selected;
}

void TfrmSingleNameForm::btnRelationViewClick()
{
    if (!PersonSheetHooks().Relations)
        return;
    TStringObjectList persons;
    if (PersonSheetHooks().ActiveWindowSelection)
        PersonSheetHooks().ActiveWindowSelection(persons);
    // The sheet's own persons when the active view offers none, named as
    // the selection lists name them.
    if (persons.Empty() && TavloImport)
        NamedPersonList(ShownPersons(), persons);
    // Without any person there is nothing to relate.
    if (persons.Empty())
        return;
    const int32_t selected = PersonSheetHooks().Relations(persons);
    lastSelected_ = selected;
    if (selected > 0)
        PostWindowMessage(this, WM_USER, RelationFocusWParam, RelationFocusLParam);
}

TIntArray TfrmSingleNameForm::ShownPersons() const
{
    // The proband comes first, then the partners and children with an id of at least 1, each only
    // once.
    TIntArray persons{persId_};
    const auto add = [&](const TSheetBlock& block) {
        if (block.ID >= 1 && std::find(persons.begin(), persons.end(), block.ID) == persons.end())
            persons.push_back(block.ID);
    };
    for (const TSheetFamily& family : model_.Families) {
        add(family.Partners[0]);
        add(family.Partners[1]);
        for (const TSheetBlock& child : family.Children)
            add(child);
    }
    return persons;
}

void TfrmSingleNameForm::WMMessage(int32_t msg, int32_t wParam, int32_t lParam)
{
    // The base already waited for the library; a running build of this
    // sheet still holds the message until it has ended.
    if (msg == WM_USER)
        WhenIdle([this, wParam, lParam] { WMRefresh(wParam, lParam); });
}

void TfrmSingleNameForm::WMRefresh(int32_t wParam, int32_t lParam)
{
    if (wParam == RefreshWParam && lParam == RefreshLParam) {
        const TIntArray fams = PersonFamilies(persId_);
        // When the person still has families, the sheet is rebuilt from the current combo entry.
        if (!fams.empty()) {
            cbxTopChange();
        } else if (!famIds_.empty()) {
            close();
            return;
        } else {
            // A deleted person reads as failure; a living person whose
            // surname is stored as "NN" keeps the sheet.
            TPersRec rec;
            if (persId_ < 1 || !TavloImport || !TavloImport->GetPersByID(persId_, rec)) {
                close();
                return;
            }
            BuildSheet(famIds_, persId_, hideBars_, "", "");
        }
    }
    // After a refresh, a focus message picks a person: the editor's choice through its hook, or
    // the last choice of the fast or relation view. Only ids of at least 1 are shown.
    int32_t chosen = 0;
    if (wParam == EditorFocusWParam && lParam == EditorFocusLParam)
        chosen = PersonSheetHooks().EditorSelected ? PersonSheetHooks().EditorSelected() : 0;
    else if ((wParam == FastViewFocusWParam && lParam == FastViewFocusLParam) ||
             (wParam == RelationFocusWParam && lParam == RelationFocusLParam))
        chosen = lastSelected_;
    if (chosen >= 1)
        ChoosePerson(chosen);
}

bool TfrmSingleNameForm::CanCloseNow()
{
    // Closing is allowed at once when no build runs.
    if (!building_)
        return true;
    // The build still uses the panels; it closes the sheet at its end.
    closeAfterBuild_ = true;
    return false;
}

void TfrmSingleNameForm::FormClose()
{
    // Clears the families, so GetFormPlacement reports none for a closed sheet.
    famIds_.clear();
    // The main window's hook removes the button it knows; a sheet opened on
    // another bar (or none) takes its own button along.
    if (windowButton_)
        windowButton_->deleteLater();
}

void TfrmSingleNameForm::resizeEvent(QResizeEvent* e)
{
    // Calls the QWidget handler, not the one of TChildForm.
    QWidget::resizeEvent(e);
    // A sheet not shown yet lays out at the window's width.
    if (!isVisible())
        sbxClientResize();
}

void TfrmSingleNameForm::ClearContent()
{
    // Everything a former build made carries no name; the designed parts do.
    const QList<QWidget*> made = sbxContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* widget : made)
        if (widget->objectName().isEmpty() && (typeid(*widget) == typeid(TPanel) || typeid(*widget) == typeid(TLabel)))
            delete widget;
}

TLabel* TfrmSingleNameForm::AddLineLabel(QWidget* panel, const TSheetLine& line, int left, int y, int sizeDelta)
{
    auto* label = new TLabel(panel);
    QFont font = label->font();
    // The label's size is BasicFontSize plus sizeDelta; name lines use +4.
    font.setPointSize(BasicFontSize + sizeDelta);
    label->setFont(font);
    // The Tag carries the line's person id; MakeClickable reads it.
    label->Tag = line.Tag;
    label->SetCaption(QString::fromStdString(line.Text));
    label->move(left, y);
    label->show();
    return label;
}

void TfrmSingleNameForm::MakeClickable(TLabel* label)
{
    // A line without a person (Tag 0), or a sheet with hidden bars, keeps a plain label.
    if (label->Tag == 0 || hideBars_)
        return;
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    label->resize(label->sizeHint());
    connect(label, &TLabel::Click, this, [this](TLabel* sender) {
        // A rebuild may delete the label before the idle handler runs; the QPointer then skips the
        // click.
        WhenIdle([this, sender = QPointer<TLabel>(sender)] {
            if (sender)
                NameLabelClick(sender);
        });
    });
}

TBitBtn* TfrmSingleNameForm::AddPersonButton(QWidget* panel, const TBitBtn* design, int32_t persId, int left, int top,
                                             const QString& hint)
{
    auto* button = new TBitBtn(panel);
    button->setIcon(design->icon());
    button->setIconSize(design->iconSize());
    button->setText(design->text());
    button->setToolTip(hint);
    button->setAutoDefault(false);
    button->resize(design->size());
    button->move(left, top);
    button->Tag = persId;
    button->setVisible(!hideBars_);
    // The template decides the command: btnEdit opens the editor, anything else the statistics.
    const bool edit = design == btnEdit;
    connect(button, &QPushButton::clicked, this, [this, button, edit] {
        if (edit)
            btnEditClick(button);
        else
            btnStatClick(button);
    });
    return button;
}

namespace {

// A word-wrapped memo of the sheet: read-only, without scroll bars, as many
// lines high as the text needs at the given width, plus 8.
TMemo* MakeMemo(QWidget* panel, const std::string& text, int left, int top, int width, bool bold, bool framed)
{
    // For example, a text of 3 lines at a line height of 15 px gives a memo 53 px high.
    auto* memo = new TMemo(panel);
    QFont font = memo->font();
    font.setPointSize(BasicFontSize);
    font.setBold(bold);
    memo->setFont(font);
    memo->SetBorder(framed);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->viewport()->setAutoFillBackground(false);
    memo->setPlainText(QString::fromStdString(text));
    QTextOption option = memo->document()->defaultTextOption();
    // StammBaumCenterLeft chooses left-aligned text; otherwise the text is centred.
    option.setAlignment(StammBaumCenterLeft ? Qt::AlignLeft : Qt::AlignHCenter);
    memo->document()->setDefaultTextOption(option);
    width = std::max(1, width);
    memo->setGeometry(left, top, width, MemoLineCount(*memo, width) * MemoLineHeight(*memo) + 8);
    memo->show();
    return memo;
}

// Splits a label's text at a blank so that the first part fits 95 % of the
// room beside the panel's edges; a split label wraps, and the layout gives it
// the room of two lines.
void WrapToRoom(TLabel& label, const std::string& text, int panelWidth)
{
    // For example, a panel 400 px wide leaves 380 px of room, and the first part must fit 361 px.
    const int room = std::max(1, panelWidth - 20);
    TCanvas canvas;
    TGridFont font;
    font.Name = label.font().family().toStdString();
    canvas.SetFont(font);
    canvas.SetFontSize(BasicFontSize);
    std::string first, rest;
    SplitTextToWidth(text, first, rest, canvas, static_cast<int32_t>(std::lround(room * 0.95)), false);
    // Text that fits needs no split and stays as it is.
    if (rest.empty())
        return;
    label.setText(QString::fromStdString(first + "\n" + rest));
    label.resize(label.sizeHint());
    label.SetWordWrap(true);
}

} // namespace

int TfrmSingleNameForm::PlaceBlock(QWidget* panel, const TSheetBlock& block)
{
    // The returned y is the height the block takes in the panel, counted from 4.
    int y = 4;
    // A marriage block shows only its memo, bold and framed, a quarter of the width in and half of
    // it wide.
    if (block.Kind == ESheetBlockKind::Marriage) {
        if (block.HasMemo) {
            TMemo* memo = MakeMemo(panel, block.Memo, panel->width() / 4, y, panel->width() / 2, true, true);
            y += memo->height();
        }
        return y;
    }
    const bool partner = block.Kind == ESheetBlockKind::Partner;
    const bool proband = block.Kind == ESheetBlockKind::Proband;
    const int left = partner ? 12 : 4;
    for (const TSheetLine& line : block.Lines) {
        switch (line.Role) {
        case ESheetLineRole::Parents: {
            TLabel* label = AddLineLabel(panel, line, 12, y, 0);
            MakeClickable(label);
            if (partner)
                WrapToRoom(*label, line.Text, panel->width());
            // The gap of the layout, or more where the line needs it.
            y += std::max(proband ? 20 : labelLineGap_, label->height() + 4);
            break;
        }
        case ESheetLineRole::Name: {
            TLabel* label = AddLineLabel(panel, line, left, y, 4);
            std::string fontName;
            int32_t fontColor = -1, backColor = -1;
            // The font file is opened once per build and released by BuildSheet and FinishBuild.
            if (!personFonts_)
                personFonts_ = std::make_unique<TIniFile>(PersonFontFileName());
            LoadPersonFont(*personFonts_, fontName, block.ID, fontColor, backColor);
            if (!fontName.empty()) {
                QFont font = label->font();
                font.setFamily(QString::fromStdString(fontName));
                label->setFont(font);
                QPalette palette = label->palette();
                // -1 means no stored colour, and the label keeps its own.
                if (fontColor != -1)
                    palette.setColor(QPalette::WindowText, StoredColorToQColor(fontColor));
                if (backColor != -1) {
                    palette.setColor(QPalette::Window, StoredColorToQColor(backColor));
                    label->setAutoFillBackground(true);
                }
                label->setPalette(palette);
                label->resize(label->sizeHint());
            }
            MakeClickable(label);
            // Only partner names wider than 512 px are split here.
            if (partner && label->width() > 512) {
                // A long caption goes on two lines, cut at the first blank
                // from its middle on.
                TCanvas canvas;
                TGridFont font;
                font.Name = label->font().family().toStdString();
                canvas.SetFont(font);
                canvas.SetFontSize(BasicFontSize + 4);
                std::string first, rest;
                SplitTextToWidth(line.Text, first, rest, canvas, 1, true);
                if (!rest.empty()) {
                    label->setText(QString::fromStdString(first + "\n" + rest));
                    label->resize(label->sizeHint());
                    label->SetWordWrap(true);
                    // The second line of the split caption needs 28 px more.
                    y += 28;
                }
            }
            // A caption still wider than the panel (two buttons beside it)
            // wraps further, and the block grows with it.
            const int room = std::max(40, panel->width() - left - 56);
            if (label->width() > room) {
                label->setWordWrap(true);
                label->resize(room, label->heightForWidth(room));
                // The block grows only by the height beyond two lines of text.
                y += std::max(0, label->height() - 2 * label->fontMetrics().lineSpacing());
            }
            int buttonLeft = label->x() + label->width();
            // The edit button is added only while DeleteAtExitBlockRefFile is empty. The
            // statistics button keeps its place 26 px to the right either way.
            if (DeleteAtExitBlockRefFile.empty())
                AddPersonButton(panel, btnEdit, block.ID, buttonLeft, label->y(),
                                QString::fromStdString(SheetText("CommonTXT", "EditButtonHintTavlo",
                                                                 "Daten einsehen und editieren")));
            buttonLeft += 26;
            AddPersonButton(panel, btnStat, block.ID, buttonLeft, label->y(),
                            QString::fromStdString(SheetText("CommonTXT", "StatButtonHintTavlo",
                                                             "Daten zu den erfassten Verwandten anzeigen")));
            // The name line takes 28 px, on top of any growth above.
            y += 28;
            break;
        }
        case ESheetLineRole::Birth:
        case ESheetLineRole::Death: {
            TLabel* label = AddLineLabel(panel, line, left, y, 0);
            // Half a window is narrow for a long place.
            if (partner && label->width() > panel->width() - 20)
                WrapToRoom(*label, line.Text, panel->width());
            // Partners and other persons use the two steps the other way round. For example, with
            // BasicFontSize 9, a partner's birth line takes 19 px and a proband's takes 20 px.
            if (line.Role == ESheetLineRole::Birth)
                y += partner ? BasicFontSize + 10 : 20;
            else
                y += partner ? 20 : BasicFontSize + 10;
            // A wrapped place line adds half of its height.
            y += label->wordWrap() ? label->height() / 2 : 0;
            break;
        }
        case ESheetLineRole::Text:
            // Kept inside the panel, so that no line is cut at its edge.
            y += MakeMemo(panel, line.Text, left, y, panel->width() - left - 4, false, false)->height();
            break;
        default:
            break;
        }
    }
    return y;
}

namespace {

TPanel* MakeContentPanel(QWidget* parent, int height, const QString& caption = QString())
{
    // Only a panel with a caption gets a frame.
    auto* panel = new TPanel(parent);
    panel->setFrameStyle(caption.isEmpty() ? QFrame::NoFrame : (QFrame::Panel | QFrame::Sunken));
    panel->SetCaption(caption);
    panel->resize(parent->width(), height);
    panel->move(0, 16383); // appended below the panels already there
    panel->show();
    return panel;
}

// The head and the family headers: a bold caption, larger than the base.
TPanel* MakeCaptionPanel(QWidget* parent, int height, const QString& caption, int sizeDelta)
{
    // A caption panel goes to the top of its parent and is made bold, larger by sizeDelta points.
    TPanel* panel = MakeContentPanel(parent, height, caption);
    QFont font = panel->font();
    font.setBold(true);
    font.setPointSize(BasicFontSize + sizeDelta);
    panel->setFont(font);
    panel->move(0, 0); // the top position 0 puts it first
    panel->SetAlign(TPanel::EAlign::Top);
    return panel;
}

// Runs its action when the scope ends, also when an error leaves it.
template <class F>
struct TScopeGuard {
    F Action;
    // The action runs in the destructor, so it also runs after an early return or when an
    // exception leaves the scope.
    ~TScopeGuard() { Action(); }
};
// Deduction guide, so that TScopeGuard{lambda} needs no template argument.
template <class F>
TScopeGuard(F) -> TScopeGuard<F>;

} // namespace

void TfrmSingleNameForm::BuildSheet(const TIntArray& fams, int32_t persId, bool hideBars, const std::string& scheme,
                                    const std::string& title)
{
    // Only the last request is kept, because a later one overwrites pendingBuild_.
    if (building_) {
        // A click handled while the panels are being placed: the running
        // build still fills them, so the new one waits for its end.
        pendingBuild_ = TPendingBuild{fams, persId, hideBars, scheme, title};
        return;
    }
    building_ = true;
    // FinishBuild runs on every exit, including the return for a missing import and an exception.
    TScopeGuard finish{[this] { FinishBuild(); }};
    personFonts_.reset();
    NLSObject.TranslateForm(this);
    labelLineGap_ = ViewParentsAtTheEnd ? 20 : 24;
    btnShowMultiMediaSource->setVisible(StammBaumAddSourceToMM);
    // Navigation is off while the panels are placed; FinishBuild turns it back on.
    for (QWidget* w : {static_cast<QWidget*>(cbxTop), static_cast<QWidget*>(btnClone),
                       static_cast<QWidget*>(btnTopBack), static_cast<QWidget*>(btnTopForward)})
        w->setEnabled(false);
    hideBars_ = hideBars;
    pnlTop->setVisible(!hideBars);
    pnlBottom->setVisible(!hideBars && !CompactView);
    persId_ = persId;
    templateScheme_ = scheme;
    htmlPage_.clear();
    // The first build seeds the history with its person.
    if (historyList_.isEmpty()) {
        historyList_.append(QString::number(persId));
        ++historyIndex_;
    }
    // Without an import, the old panels stay, and FinishBuild still runs.
    if (!TavloImport)
        return;
    model_ = BuildSheetModel(*TavloImport, fams, persId, SwitchParents, &SheetText, CompactView);
    famIds_ = model_.FamIDs;
    ClearContent();
    PlaceModel();
    // With a scheme, the HTML page is built from the same model, and the history is cleared.
    if (!scheme.empty()) {
        TSheetPageOptions options;
        options.Scheme = scheme;
        options.Title = title;
        options.Files = bookFiles_.get();
        htmlPage_ = BuildSheetPage(model_, options);
        historyList_.clear();
    } else {
        // The history is updated at least once: with the proband's caption when there are no
        // families, otherwise once per family with its index.
        for (std::size_t i = 0; i < std::max<std::size_t>(1, model_.Families.size()); ++i)
            UpdateHistoryEntry(model_.Families.empty() ? model_.ProbandCaption : model_.Families[i].HistoryCaption, i);
    }
}

void TfrmSingleNameForm::PlaceModel()
{
    placing_ = true;
    // While placing_ is set, the event filter skips the panels' resize layouts, and the panels are
    // laid out once afterwards by sbxClientResize in FinishBuild.
    TScopeGuard done{[this] { placing_ = false; }};
    const int width = ContentWidth();
    // The content starts 1 px high; sbxClientResize sets its final height.
    sbxContent->resize(width, 1);
    MakeCaptionPanel(sbxContent, 34, QString::fromStdString(model_.HeadText), 4);
    for (const TSheetFamily& family : model_.Families) {
        // Events are processed between families. This is how clicks and messages arrive during a
        // build, which is why they go through WhenIdle.
        QCoreApplication::processEvents();
        TPanel* parents = MakeContentPanel(sbxContent, 200);
        parents->SetAlign(TPanel::EAlign::Top);
        int headerHeight = 0;
        if (!family.Header.empty()) {
            MakeCaptionPanel(parents, 20, QString::fromStdString(family.Header), 2);
            headerHeight = 20;
        }
        TPanel* left = MakeContentPanel(parents, 200);
        // The left partner gets half of the width and the right one the rest. For example, 641 px
        // gives 320 and 321.
        left->resize(width / 2, 200);
        left->move(0, 0);
        left->SetAlign(TPanel::EAlign::Left);
        const int leftHeight = PlaceBlock(left, family.Partners[0]);
        TPanel* right = MakeContentPanel(parents, 200);
        right->resize(width - width / 2, 200);
        right->move(16383, 0);
        right->SetAlign(TPanel::EAlign::Client);
        const int rightHeight = PlaceBlock(right, family.Partners[1]);
        // The family panel is as high as its header plus the taller of the two partner blocks,
        // plus 8.
        parents->resize(parents->width(), headerHeight + std::max(leftHeight, rightHeight) + 8);
        SetPanelLayout(parents, ESheetPanelLayout::Parents);
        TPanel* marriage = MakeContentPanel(sbxContent, 20);
        marriage->SetAlign(TPanel::EAlign::Top);
        marriage->resize(marriage->width(), PlaceBlock(marriage, family.Marriage) + 8);
        SetPanelLayout(marriage, ESheetPanelLayout::Family);
        for (const TSheetBlock& child : family.Children) {
            TPanel* panel = MakeContentPanel(sbxContent, 20);
            panel->SetAlign(TPanel::EAlign::Top);
            panel->resize(panel->width(), PlaceBlock(panel, child) + 8);
            SetPanelLayout(panel, ESheetPanelLayout::Children);
        }
    }
    if (model_.Alone) {
        TPanel* proband = MakeContentPanel(sbxContent, 20);
        proband->SetAlign(TPanel::EAlign::Top);
        proband->resize(proband->width(), PlaceBlock(proband, model_.Proband) + 8);
        SetPanelLayout(proband, ESheetPanelLayout::Children);
    }
    if (!model_.CitedSources.empty()) {
        TPanel* sources = MakeContentPanel(sbxContent, 20);
        sources->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The section sets its own height from the flowed labels.
        BuildSourcesSection(sources);
        QCoreApplication::processEvents();
        sources->SetAlign(TPanel::EAlign::Top);
        SetPanelLayout(sources, ESheetPanelLayout::Sources);
    }
}

int32_t TfrmSingleNameForm::BuildSourcesSection(TPanel* panel)
{
    std::vector<TLabel*> labels;
    // One label per shown source; only sheets with visible bars make them clickable and mark them
    // for CollectSourceLabelTexts.
    for (const std::string& mark : model_.ShownSources) {
        auto* label = new TLabel(panel);
        QFont font = label->font();
        if (!StammBaumFonts.SourceFont.empty())
            font.setFamily(QString::fromStdString(StammBaumFonts.SourceFont));
        font.setPointSize(BasicFontSize);
        font.setUnderline(!hideBars_);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, StoredColorToQColor(StammBaumColors.SourceBack));
        palette.setColor(QPalette::WindowText, StoredColorToQColor(StammBaumColors.SourceFont));
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        label->SetCaption(QString::fromStdString(mark));
        if (!hideBars_) {
            label->setProperty(SourceLabelMark, true);
            label->setCursor(Qt::PointingHandCursor);
            connect(label, &TLabel::Click, this, [this](TLabel* sender) { QuellLabelClick(sender); });
        }
        label->show();
        labels.push_back(label);
    }
    // The panel's height comes from flowing the labels at its width.
    panel->resize(panel->width(), FlowSourceLabels(panel->width(), labels));
    return 0;
}

void TfrmSingleNameForm::SetPanelLayout(TPanel* panel, ESheetPanelLayout layout)
{
    // The layout kind is stored on the panel, and its resize events reach eventFilter, which runs
    // the layout again.
    panel->setProperty(PanelLayoutProperty, static_cast<int>(layout));
    panel->installEventFilter(this);
}

namespace {

// Runs the layout of a panel; the height it sets resizes the panel, which
// runs the handler once more with the same result. Deeper runs end here, so
// no resize can loop.
void GuardedLayout(std::vector<std::pair<TPanel*, int>>& running, TPanel* panel, ESheetPanelLayout layout,
                   const TSheetPanelMetrics& metrics)
{
    // Counts the nested runs per panel. The first run is depth 1, the resize it causes runs at
    // depth 2, and a third level returns here.
    auto entry = std::find_if(running.begin(), running.end(), [panel](const auto& e) { return e.first == panel; });
    if (entry != running.end() && entry->second >= 2)
        return;
    if (entry == running.end())
        running.emplace_back(panel, 1);
    else
        ++entry->second;
    // The depth is counted down on leaving, also after an error, and the entry goes when it
    // reaches 0.
    TScopeGuard leave{[&running, panel] {
        auto e = std::find_if(running.begin(), running.end(), [panel](const auto& x) { return x.first == panel; });
        if (e != running.end() && --e->second == 0)
            running.erase(e);
    }};
    LayoutSheetPanel(*panel, layout, metrics);
}

} // namespace

void TfrmSingleNameForm::ParentPanelResize(TPanel* Sender)
{
    GuardedLayout(panelsLaidOut_, Sender, ESheetPanelLayout::Parents, {labelLineGap_, BasicFontSize});
}

void TfrmSingleNameForm::FamPanelResize(TPanel* Sender)
{
    GuardedLayout(panelsLaidOut_, Sender, ESheetPanelLayout::Family, {labelLineGap_, BasicFontSize});
}

void TfrmSingleNameForm::ChildPanelResize(TPanel* Sender)
{
    GuardedLayout(panelsLaidOut_, Sender, ESheetPanelLayout::Children, {labelLineGap_, BasicFontSize});
}

void TfrmSingleNameForm::QuellPanelResize(TPanel* Sender)
{
    GuardedLayout(panelsLaidOut_, Sender, ESheetPanelLayout::Sources, {labelLineGap_, BasicFontSize});
}

void TfrmSingleNameForm::RunPanelLayout(TPanel* panel)
{
    // Reads the kind that SetPanelLayout stored; panels without a layout are skipped.
    const auto layout = static_cast<ESheetPanelLayout>(panel->property(PanelLayoutProperty).toInt());
    if (layout != ESheetPanelLayout::None)
        GuardedLayout(panelsLaidOut_, panel, layout, {labelLineGap_, BasicFontSize});
}

bool TfrmSingleNameForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Wheel events of every watched object go to FormMouseWheel: the viewport, the panels and
        // the memo viewports. They are consumed when it handles them.
        if (FormMouseWheel(wheel->angleDelta().y(), wheel->globalPosition().toPoint()))
            return true;
    }
    // A resize of the scroll box re-lays the whole sheet. A panel's resize outside placement runs
    // only that panel's layout.
    if (event->type() == QEvent::Resize && watched == sbxClient)
        sbxClientResize();
    else if (event->type() == QEvent::Resize && !placing_)
        if (auto* panel = qobject_cast<TPanel*>(watched))
            RunPanelLayout(panel);
    return TChildForm::eventFilter(watched, event);
}

bool NumberedSheetCaption(const std::string& fileName, std::string& caption)
{
    const std::filesystem::path path(fileName);
    const std::string base = path.filename().string();
    // The file name must start with six digits.
    if (base.size() < 6 || !std::all_of(base.begin(), base.begin() + 6, [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::string name = base.substr(6);
    std::replace(name.begin(), name.end(), '_', ' ');
    name.resize(name.size() - std::min(name.size(), path.extension().string().size()));
    // The shown number is the file's number plus one. For example, "000004_Main_Line.png" gives
    // number "5" and name "Main Line", with the extension cut off and the underscores turned into
    // blanks.
    const std::string number = std::to_string(std::stol(base.substr(0, 6)) + 1);
    caption = FillTextTemplate(SheetText("CommonTXT", "STafelNummer", "Tafel Nummer: %s"), {number}) + "; " + name;
    return true;
}

bool TfrmSingleNameForm::PrintNumberedSheet(std::vector<std::string>& log, const std::string& fileName)
{
    std::string caption;
    if (!NumberedSheetCaption(fileName, caption)) {
        // A file name without the number is logged and not printed.
        log.push_back("PrintNumberedSheet : keine Seitennummer im Dateinamen : " + fileName);
        return false;
    }
    std::vector<int32_t> pageBreaks;
    // Page breaks are offered at 2 to 1024.
    for (int32_t i = 2; i <= 1024; ++i)
        pageBreaks.push_back(i);
    // The in-sheet buttons are no part of the picture; they come back
    // whatever the rendering does.
    SetChildControlsFlag<TBitBtn>(false, sbxClient);
    TScopeGuard shown{[this] { SetChildControlsFlag<TBitBtn>(true, sbxClient); }};
    return PrintScrollBox(*sbxClient, nullptr, fileName, caption, pageBreaks, 0, log, 0);
}

void TfrmSingleNameForm::UpdateHistoryEntry(const std::string& historyCaption, std::size_t familyIndex)
{
    const QString caption = QString::fromStdString(historyCaption);
    bool reused = false;
    const int existing = cbxTop->count();
    for (int i = 0; i < existing; ++i) {
        // An existing item is reused only when it starts with the caption and the person is the
        // sheet's person or a partner of one of its partners. The last such item becomes current.
        if (!cbxTop->itemText(i).startsWith(caption))
            continue;
        TStringObjectList partners;
        if (!TavloImport || !TavloImport->GetPartIdsByPersId(persId_, partners))
            continue;
        for (const TStringObjectItem& partner : partners) {
            const int32_t partnerId = std::atoi(partner.Text.c_str());
            TStringObjectList theirs;
            bool match = partnerId == persId_;
            if (!match && TavloImport->GetPartIdsByPersId(partnerId, theirs))
                for (const TStringObjectItem& other : theirs)
                    match = match || std::atoi(other.Text.c_str()) == persId_;
            if (match) {
                cbxTop->setCurrentIndex(i);
                reused = true;
            }
        }
    }
    if (!reused) {
        // The 256 blanks push the id out of view; cbxTopChange reads it back after the last blank.
        const QString item = caption + QString(256, ' ') + QString::number(persId_);
        int index = cbxTop->findText(item, Qt::MatchExactly);
        if (index < 0) {
            cbxTop->addItem(item);
            index = cbxTop->count() - 1;
        }
        cbxTop->setCurrentIndex(index);
    }
    if (!windowButton_)
        return;
    QString prefix = buttonBaseCaption_;
    // For a later family, the button text gets " /" added, unless the text already added to the
    // base caption begins the current item.
    if (familyIndex > 0) {
        const QString added = windowButton_->text().mid(buttonBaseCaption_.size(), 255).trimmed();
        if (added.isEmpty() || !cbxTop->currentText().trimmed().startsWith(added))
            prefix = windowButton_->text() + " /";
    }
    const QString shown = cbxTop->currentText().left(200).trimmed();
    windowButton_->setToolTip(shown);
    const QString full = prefix + " " + shown;
    // When the shown text contains '/', the caption is cut at the first '/' after the prefix.
    windowButton_->setText(shown.contains('/') ? full.left(full.indexOf('/', prefix.size())) : full);
}

void TfrmSingleNameForm::RunPendingBuild()
{
    // Only runs when a build is waiting and none is running.
    if (!pendingBuild_ || building_)
        return;
    const TPendingBuild next = std::move(*pendingBuild_);
    // Reset before the build, because BuildSheet may store a new pending build.
    pendingBuild_.reset();
    BuildSheet(next.Fams, next.PersID, next.HideBars, next.Scheme, next.Title);
}

void TfrmSingleNameForm::FinishBuild()
{
    // Cleared first, so that the released handlers and builds run instead of queueing again.
    building_ = false;
    personFonts_.reset();
    cbxTop->setEnabled(true);
    btnClone->setEnabled(true);
    // Back needs an entry before the current one, and forward needs one after it.
    btnTopBack->setEnabled(historyIndex_ > 1);
    btnTopForward->setEnabled(historyIndex_ < historyList_.size());
    // An HTML build does not lay the panels out again.
    if (templateScheme_.empty()) {
        sbxClientResize();
    }
    // The gallery buttons only where there is something to show.
    const TPersonSheetHooks& hooks = PersonSheetHooks();
    bool persons = false;
    if (hooks.ShowPersonPictures) {
        TIntArray tags;
        CollectControlTags(sbxContent, typeid(TBitBtn), tags);
        persons = RelatedMultiMediaExists(tags, famIds_);
    }
    btnShowMultiMedia->setEnabled(persons);
    bool sources = false;
    if (hooks.ShowSourcePictures) {
        QStringList names;
        CollectSourceLabelTexts(sbxContent, names);
        sources = SourcesHaveMultiMedia(names);
    }
    btnShowMultiMediaSource->setEnabled(sources);
    // The memos get the filter now, so that the wheel over them scrolls the sheet.
    for (TMemo* memo : sbxContent->findChildren<TMemo*>())
        memo->viewport()->installEventFilter(this);
    std::vector<std::function<void()>> pending;
    pending.swap(afterBuild_);
    // A close requested during the build wins, and the waiting build and handlers are dropped.
    if (closeAfterBuild_) {
        closeAfterBuild_ = false;
        pendingBuild_.reset();
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    // The build asked for last comes first: what waited for the build may
    // read what it shows.
    if (pendingBuild_)
        QTimer::singleShot(0, this, [this] { RunPendingBuild(); });
    for (auto& handler : pending)
        QTimer::singleShot(0, this, std::move(handler));
}

int TfrmSingleNameForm::ContentWidth() const
{
    // The room beside a scroll bar, whether it shows or not, so that the
    // placed blocks keep their width when the bar comes or goes.
    // A sheet not shown yet has not placed its scroll box: the blocks are
    // made at the width the window will give it.
    const int box = isVisible() ? sbxClient->width() : width();
    // For example, a 600 px box with a 1 px frame and a 17 px scroll bar leaves 581 px, never less
    // than 320.
    const int room = box - 2 * sbxClient->frameWidth() - sbxClient->verticalScrollBar()->sizeHint().width();
    return std::max(320, room);
}

void TfrmSingleNameForm::sbxClientResize()
{
    // Also blocks the re-entry caused by the resizes below.
    if (!sbxClient || !sbxContent || placing_)
        return;
    // The panels take the new width first (their own resize events wait),
    // then every panel with a handler places its controls once.
    placing_ = true;
    {
        TScopeGuard done{[this] { placing_ = false; }};
        sbxContent->resize(ContentWidth(), std::max(1, sbxContent->height()));
        // Aligning twice: first to give the panels their width, then again after their layouts
        // changed their heights.
        TPanel::AlignChildren(sbxContent);
        for (QObject* child : sbxContent->children())
            if (typeid(*child) == typeid(TPanel) && child->property(PanelLayoutProperty).toInt() != 0)
                RunPanelLayout(static_cast<TPanel*>(child));
        TPanel::AlignChildren(sbxContent);
    }
    // The scroll range ends below the last panel.
    int height = 0;
    // The height counts only visible panels aligned to the top.
    for (QObject* child : sbxContent->children())
        if (auto* panel = qobject_cast<TPanel*>(child); panel && !panel->isHidden() && panel->Align() == TPanel::EAlign::Top)
            height = std::max(height, panel->y() + panel->height());
    sbxContent->resize(ContentWidth(), std::max(1, height));
}

void TfrmSingleNameForm::GetFormPlacement(TIntArray& famIds, int32_t& persId, QString& persName, QRect& bounds)
{
    famIds = famIds_;
    persId = persId_;
    persName = persName_;
    // The window geometry, with the families, person and name, describe the sheet for a later
    // reopen.
    bounds = geometry();
}

void TfrmSingleNameForm::GetShownSources(QStringList& list)
{
    CollectSourceLabelTexts(sbxContent, list);
}

QString TfrmSingleNameForm::GetShownPersonName() const
{
    const QString text = cbxTop->currentText().left(200).trimmed();
    // The shown name is the combo text up to the first '/', or all of it.
    const qsizetype slash = text.indexOf('/');
    return slash >= 0 ? text.left(slash) : text;
}

std::string TfrmSingleNameForm::GetHTMLPage()
{
    // The text comes back to the caller and is kept in htmlPage_.
    htmlPage_ = WithToTopText(std::move(htmlPage_), SheetText("CommonTXT", "CToTop", "Nach oben"));
    return htmlPage_;
}

std::string TfrmSingleNameForm::BuildHTMLPage(const TIntArray& fams, int32_t persId, const std::string& scheme,
                                              const std::string& title, const std::shared_ptr<THtmlBookFiles>& files,
                                              std::vector<std::string>& shownSources)
{
    shownSources.clear();
    // Without an import, the page is empty and there are no sources.
    if (!TavloImport)
        return {};
    TSheetPageOptions options;
    options.Scheme = scheme;
    options.Title = title;
    options.Files = files.get();
    // Built from the data alone, not from the placed controls of this window.
    TPersonHtmlPage page = BuildPersonHtmlPage(*TavloImport, fams, persId, SwitchParents, &SheetText, options);
    shownSources = std::move(page.ShownSources);
    return std::move(page.Page);
}

void CollectControlTags(QWidget* root, const std::type_info& controlClass, TIntArray& tags)
{
    // Searches depth-first, adding a widget's children before the widget itself. Only widgets of
    // exactly that class count, and only TBitBtn and TLabel give a Tag.
    for (QObject* child : root->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        CollectControlTags(widget, controlClass, tags);
        if (typeid(*widget) == controlClass) {
            if (auto* button = dynamic_cast<TBitBtn*>(widget))
                tags.push_back(static_cast<int32_t>(button->Tag));
            else if (auto* label = dynamic_cast<TLabel*>(widget))
                tags.push_back(static_cast<int32_t>(label->Tag));
        }
    }
}

void CollectSourceLabelTexts(QWidget* root, QStringList& list)
{
    for (QObject* child : root->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        CollectSourceLabelTexts(widget, list);
        // Only labels marked as sources count, so a sheet with hidden bars gives none.
        if (typeid(*widget) == typeid(TLabel) && widget->property(SourceLabelMark).toBool())
            list.append(static_cast<TLabel*>(widget)->text());
    }
}

bool RelatedMultiMediaExists(const TIntArray& persons, const TIntArray& families)
{
    if (!TavloImport)
        return false;
    for (const int32_t id : persons) {
        TStringObjectList a, b, c;
        // True at the first person or family whose second multimedia list is not empty.
        if (TavloImport->GetPersMultiMedia(id, a, b, c) && !b.Empty())
            return true;
    }
    for (const int32_t id : families) {
        TStringObjectList a, b, c;
        if (TavloImport->GetFamMultiMedia(id, a, b, c) && !b.Empty())
            return true;
    }
    return false;
}

bool SourcesHaveMultiMedia(const QStringList& names)
{
    if (!TavloImport)
        return false;
    for (const QString& name : names) {
        TSourceRec rec;
        TStringObjectList notes, files, titles, cited;
        QString bare = name;
        // Names are looked up without brackets, as QuellLabelClick does.
        bare.remove('[').remove(']');
        if (TavloImport->GetSourceByName(bare.toStdString(), rec, notes, files, titles, cited) && !files.Empty())
            return true;
    }
    return false;
}

TfrmSingleNameForm* ShowPersonSheet(int32_t persId, QPointer<TfrmSingleNameForm>& sheet, bool newInstance,
                                    const QString& hint)
{
    TWindowBarButton* button = nullptr;
    // Opens a new sheet when asked to or when none is given; otherwise the given sheet is reused.
    OpenWindowsBarButton(sheet, SheetWindowBar(), SheetWindowBarClick(), newInstance || !sheet, false, hint, button);
    if (!sheet)
        return nullptr;
    sheet->SetPerson(persId, button);
    sheet->BuildSheet(PersonFamilies(persId), persId, false, "", "");
    sheet->show();
    return sheet;
}

TfrmSingleNameForm* ShowPersonSheet(int32_t persId)
{
    // A fresh pointer, so this overload always opens a new sheet.
    QPointer<TfrmSingleNameForm> sheet;
    return ShowPersonSheet(persId, sheet, true);
}

} // namespace tavlo
