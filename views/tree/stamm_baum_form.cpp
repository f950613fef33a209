/*
 * Builds the tree window: one tab per tree the model produces, each page holding a tree view on
 * the left and a grid view on the right. Each side gets copies of one of two hidden template
 * button panels, and three read-only memos below show the selected cell. The window owns model_
 * and hooks it up in the constructor: the model calls back to add tab views, show a grid, refresh
 * the memos, collapse the tree and fetch family texts, while the window turns clicks and keys into
 * model calls. busy_, closePending_ and refreshPending_ keep a build, a refresh message or a close
 * from running inside another command. Guarded runs commands under busy_ and carries out what was
 * deferred, and after model steps SyncGridCurrent moves the grid view's own current cell to the
 * grid's.
 */
#include "views/tree/stamm_baum_form.h"

#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/person_caption.h"
#include "core/ui/application_windows.h"
#include "core/ui/bit_btn.h"
#include "core/ui/canvas.h"
#include "core/ui/find_dialog.h"
#include "core/ui/stored_colors.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/tree_view.h"
#include "core/ui/window_bar.h"
#include "kernel/print_services.h"
#include "platform/ui/desktop_actions.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/person/person_sheet.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tavlo {

namespace {

// Pixel sizes of the button pictures, the buttons and their strip, the tree side's starting width
// and the splitter handle.
constexpr int GlyphSize = 20;
constexpr int ButtonSize = 28;
constexpr int ButtonPanelHeight = 32;
constexpr int LeftPanelWidth = 384;
constexpr int SplitterWidth = 12;

// Our own small pictures: a symbol drawn in the window's text colour.
QPixmap DrawGlyph(const QString& symbol)
{
    // A transparent square with the symbol centred in a bold font four pixels smaller than the
    // square, drawn with the pen colour set below.
    QPixmap pixmap(GlyphSize, GlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(GlyphSize - 4);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    p.drawText(QRect(0, 0, GlyphSize, GlyphSize), Qt::AlignCenter, symbol);
    return pixmap;
}

std::string Text(const char* section, const char* key, const char* defaultText)
{
    // NLSObject's text for section and key, with defaultText passed along to it.
    return NLSObject.GetText(section, key, defaultText);
}

void ColourMemo(QPlainTextEdit* memo, int32_t back, int32_t font)
{
    QPalette palette = memo->palette();
    // The memo's current colours are passed as the third argument of each conversion. The font
    // follows BasicFontSize but is never below 1 point.
    palette.setColor(QPalette::Base, StoredColorToQColor(back, palette, palette.color(QPalette::Base)));
    palette.setColor(QPalette::Text, StoredColorToQColor(font, palette, palette.color(QPalette::Text)));
    memo->setPalette(palette);
    QFont f = memo->font();
    f.setPointSize(std::max(1, BasicFontSize));
    memo->setFont(f);
}

// The tree view's items in the tree window's colours (its custom drawing).
class TTreeNodeDelegate : public QStyledItemDelegate {
public:
    // The view is the delegate's Qt parent, so the delegate is deleted with the view.
    TTreeNodeDelegate(TTreeView* view) : QStyledItemDelegate(view), view_(view) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const TTreeNode* node = view_->NodeAt(index);
        if (!node)
            return;
        TColor back = 0;
        TColor font = 0;
        TreeNodeColors(*node, node == view_->Nodes()->Selected(), back, font);
        option->backgroundBrush = QBrush(ToQColor(back));
        option->palette.setColor(QPalette::Text, ToQColor(font));
        option->palette.setColor(QPalette::HighlightedText, ToQColor(font));
        // Highlight is set to the node's own back colour, so a selected item shows the colours
        // TreeNodeColors gives selected nodes rather than the style's highlight.
        option->palette.setColor(QPalette::Highlight, ToQColor(back));
    }

private:
    TTreeView* view_;
};

} // namespace

TfrmStammBaumForm::TfrmStammBaumForm(QWidget* parent) : TChildForm(parent)
{
    setObjectName(QStringLiteral("frmStammBaumForm"));
    setWindowTitle(QStringLiteral("Baumansicht"));
    resize(1000, 700);
    // The components come first, since the callbacks below reach into them.
    CreateComponents();
    model_.OnTabAdded = [this](TTreeTab& tab) { AddTabViews(tab); };
    model_.OnGridChanged = [this](TTreeTab& tab) { ShowGrid(tab); };
    // The tree's selected node is handed back to the model after each tree change; with no
    // selection nothing happens.
    model_.OnTreeChange = [this](TTreeTab& tab) {
        if (TTreeNode* node = tab.Tree.Selected())
            model_.TreeViewChange(node);
    };
    model_.OnMemosChanged = [this] { ShowMemos(); };
    model_.PersonFamilyInfo = [this](std::string& firstText, std::vector<std::string>& childTexts,
                                     std::string& coupleText, int32_t persId, int32_t famId,
                                     TPersIDFamIDRecArray& current, int32_t otherPartner) {
        GetPersonFamilyInfo(firstText, childTexts, coupleText, persId, famId, current, otherPartner);
    };
    model_.Beep = [] { platform::PlayTone(440, 20); };
    model_.OnCollapseTree = [this](TTreeTab&) {
        if (TTreeView* view = ActiveTreeView())
            view->collapseAll();
    };
}

TfrmStammBaumForm::~TfrmStammBaumForm()
{
    // The views are unbound from grids and node lists before the model frees its tabs, so no view
    // is left pointing into them.
    ClearTabViews();
    model_.ClearTabs();
}

void TfrmStammBaumForm::FormCreate(QObject* /*Sender*/)
{
    // Translation comes first, so the spoken names below take the translated hints.
    TranslateWindow(this);
    // The buttons show only a picture: screen readers say their hint.
    for (TBitBtn* button : findChildren<TBitBtn*>())
        if (button->text().isEmpty())
            button->setAccessibleName(button->toolTip());
}

TBitBtn* TfrmStammBaumForm::MakeButton(QWidget* parent, const char* name, const char* hint, const QString& glyph,
                                       int32_t x)
{
    auto* button = new TBitBtn(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromUtf8(hint));
    button->setAccessibleName(button->toolTip());
    button->SetGlyph(DrawGlyph(glyph));
    // x is the left edge inside the panel; each button is a square ButtonSize wide, 2 pixels from
    // the top.
    button->setGeometry(x, 2, ButtonSize, ButtonSize);
    // Disabled until its command is connected.
    button->setEnabled(false);
    return button;
}

void TfrmStammBaumForm::CreateComponents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The two template panels whose buttons every tab receives copies of.
    pnlTopCopyLeft = new QWidget(this);
    pnlTopCopyLeft->setObjectName(QStringLiteral("pnlTopCopyLeft"));
    pnlTopCopyLeft->hide();
    int x = 2;
    // Returns the current x and moves it by one button plus a 2-pixel gap, giving 2, 32, 62 and so
    // on.
    const auto next = [&x] {
        const int at = x;
        x += ButtonSize + 2;
        return at;
    };
    btnOpenTreeView = MakeButton(pnlTopCopyLeft, "btnOpenTreeView", "Gespeicherte Liste öffnen", QStringLiteral("O"), next());
    btnSaveTreeView = MakeButton(pnlTopCopyLeft, "btnSaveTreeView", "Aktuelle Liste speichern", QStringLiteral("S"), next());
    btnPrintTreeView = MakeButton(pnlTopCopyLeft, "btnPrintTreeView", "Druckt die Liste aus", QStringLiteral("P"), next());
    btnBuildDescendantList =
        MakeButton(pnlTopCopyLeft, "btnBuildDescendantList", "Nachkommenliste erzeugen", QStringLiteral("N"), next());

    pnlTopCopyRight = new QLabel(QStringLiteral("Die Komponenten dieses Panel werden nach rechts kopiert!"), this);
    pnlTopCopyRight->setObjectName(QStringLiteral("pnlTopCopyRight"));
    pnlTopCopyRight->hide();
    // The second panel starts its own row of buttons at the left edge again.
    x = 2;
    btnTurnView = MakeButton(pnlTopCopyRight, "btnTurnView", "Ansicht drehen", QString::fromUtf8("\u21bb"), next());
    btnPrintGrid = MakeButton(pnlTopCopyRight, "btnPrintGrid", "Ansicht drucken", QStringLiteral("P"), next());
    btnPrintLabel = MakeButton(pnlTopCopyRight, "btnPrintLabel", "Angezeigte Personen auf Etiketten drucken",
                               QStringLiteral("E"), next());
    btnFindName = MakeButton(pnlTopCopyRight, "btnFindName", "Namen suchen", QStringLiteral("?"), next());
    btnTopZoomOut = MakeButton(pnlTopCopyRight, "btnTopZoomOut", "Verkleinern", QString::fromUtf8("\u2212"), next());
    btnTopZoomIn = MakeButton(pnlTopCopyRight, "btnTopZoomIn", "Vergrössern", QStringLiteral("+"), next());
    btnTopLeftArrow = MakeButton(pnlTopCopyRight, "btnTopLeftArrow", "Wählt die nächste Zelle links aus",
                                 QString::fromUtf8("\u2190"), next());
    // The four arrows share one handler, which passes the sender's Tag (1 to 4) to
    // model_.btnTopArrowClick.
    btnTopLeftArrow->Tag = 1;
    btnTopUpArrow = MakeButton(pnlTopCopyRight, "btnTopUpArrow", "Wählt die nächste Zelle oberhalb aus",
                               QString::fromUtf8("\u2191"), next());
    btnTopUpArrow->Tag = 2;
    btnTopDownArrow = MakeButton(pnlTopCopyRight, "btnTopDownArrow", "Wählt die nächste Zelle unterhalb aus",
                                 QString::fromUtf8("\u2193"), next());
    btnTopDownArrow->Tag = 3;
    btnTopRightArrow = MakeButton(pnlTopCopyRight, "btnTopRightArrow", "Wählt die nächste Zelle rechts aus",
                                  QString::fromUtf8("\u2192"), next());
    btnTopRightArrow->Tag = 4;
    btnCopyGrid = MakeButton(pnlTopCopyRight, "btnCopyGrid", "Ansicht kopieren", QStringLiteral("C"), next());
    btnExportHTML =
        MakeButton(pnlTopCopyRight, "btnExportHTML", "Personen als HTML-Dateien exportieren", QStringLiteral("H"), next());
    btnDoDelDoublePersons = MakeButton(pnlTopCopyRight, "btnDoDelDoublePersons",
                                       "Doppelte Personen aus der Ansicht entfernen", QStringLiteral("D"), next());
    btnDoStammListeMale =
        MakeButton(pnlTopCopyRight, "btnDoStammListeMale",
                   "Stammliste der männlichen Nachfahren vom gewählten Probanden an erstellen",
                   QString::fromUtf8("\u2642"), next());
    btnDoStammListeFeMale =
        MakeButton(pnlTopCopyRight, "btnDoStammListeFeMale",
                   "Stammliste der weiblichen Nachfahren vom gewählten Probanden an erstellen",
                   QString::fromUtf8("\u2640"), next());
    btnNiceView = MakeButton(pnlTopCopyRight, "btnNiceView", "Ansicht als Schmuckansicht erstellen und ausdrucken",
                             QString::fromUtf8("\u2605"), next());
    btnNiceViewList = MakeButton(pnlTopCopyRight, "btnNiceViewList", "Ansicht als Ahnenliste erstellen und ausdrucken",
                                 QStringLiteral("L"), next());
    // These two buttons sit on the window itself, hidden, so no tab receives copies of them.
    btnNiceViewListInvisible = MakeButton(this, "btnNiceViewListInvisible",
                                          "Ansicht als Ahnenliste erstellen und ausdrucken", QStringLiteral("L"), 0);
    btnNiceViewListInvisible->hide();
    btnNiceViewListInvisibleLabel = MakeButton(this, "btnNiceViewListInvisibleLabel",
                                               "Ansicht als Ahnenliste erstellen und ausdrucken", QStringLiteral("L"), 0);
    btnNiceViewListInvisibleLabel->hide();

    btnTurnView->OnClick = [this](TBitBtn*) { ButtonDClick(btnTurnView); };
    btnTopZoomIn->OnClick = [this](TBitBtn*) { btnTopZoomInClick(); };
    btnTopZoomOut->OnClick = [this](TBitBtn*) { btnTopZoomOutClick(); };
    btnFindName->OnClick = [this](TBitBtn*) { btnFindNameClick(); };
    // The descendant list button gets a command only when a hook is set. Otherwise it and its
    // copies stay disabled.
    if (DescendantListHook()) {
        btnBuildDescendantList->OnClick = [this](TBitBtn*) { btnBuildDescendantListClick(); };
        btnBuildDescendantList->setEnabled(true);
    }
    for (TBitBtn* arrow : {btnTopLeftArrow, btnTopUpArrow, btnTopDownArrow, btnTopRightArrow})
        arrow->OnClick = [this](TBitBtn* sender) {
            Guarded([&] {
                model_.btnTopArrowClick(static_cast<int32_t>(sender->Tag));
                SyncGridCurrent();
            });
        };
    // Only the buttons given a handler here are enabled. The rest keep MakeButton's disabled
    // state, and CopyButtons passes that state on.
    for (TBitBtn* live : {btnTurnView, btnTopZoomIn, btnTopZoomOut, btnFindName, btnTopLeftArrow, btnTopUpArrow,
                          btnTopDownArrow, btnTopRightArrow})
        live->setEnabled(true);

    // Tabs.
    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    pctClient = new QTabWidget(pnlClient);
    pctClient->setObjectName(QStringLiteral("pctClient"));
    clientLayout->addWidget(pctClient);
    pnlNoViewPossible = new QLabel(
        QStringLiteral("Zur gewählten Person oder Familie kann keine Baumansicht angezeigt werden."), pnlClient);
    pnlNoViewPossible->setObjectName(QStringLiteral("pnlNoViewPossible"));
    pnlNoViewPossible->setAlignment(Qt::AlignCenter);
    pnlNoViewPossible->setWordWrap(true);
    pnlNoViewPossible->hide();
    clientLayout->addWidget(pnlNoViewPossible);
    layout->addWidget(pnlClient, 1);
    // When the last tab goes, currentChanged passes -1 and ActiveTab keeps its value, but
    // pctClientChange still runs.
    connect(pctClient, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(model_.Tabs.size()))
            model_.ActiveTab = index;
        pctClientChange();
    });

    // The three memos of the selected cell.
    pnlBottomClient = new QWidget(this);
    pnlBottomClient->setObjectName(QStringLiteral("pnlBottomClient"));
    auto* bottom = new QHBoxLayout(pnlBottomClient);
    bottom->setContentsMargins(2, 2, 2, 2);
    // Each column is a caption label over a read-only memo, and all three columns get equal
    // stretch.
    const auto memoColumn = [&](QLabel*& label, const char* labelName, const char* caption, QPlainTextEdit*& memo,
                                const char* memoName) {
        auto* column = new QVBoxLayout;
        label = new QLabel(QString::fromUtf8(caption), pnlBottomClient);
        label->setObjectName(QString::fromLatin1(labelName));
        memo = new QPlainTextEdit(pnlBottomClient);
        memo->setObjectName(QString::fromLatin1(memoName));
        memo->setReadOnly(true);
        column->addWidget(label);
        column->addWidget(memo);
        bottom->addLayout(column, 1);
    };
    memoColumn(lblBottomClientLeft, "lblBottomClientLeft", "Person / Paar :", memBottomPerson, "memBottomPerson");
    memoColumn(lblBottomClientRightClient, "lblBottomClientRightClient", "Eltern :", memBottomParent,
               "memBottomParent");
    memoColumn(lblBottomClientClientClient, "lblBottomClientClientClient", "Kinder :", memBottomChilds,
               "memBottomChilds");
    pnlBottomClient->setFixedHeight(120);
    layout->addWidget(pnlBottomClient);

    menStringGridTreeView = new QMenu(this);
    menStringGridTreeView->setObjectName(QStringLiteral("menStringGridTreeView"));
    CreatePopupMenu();
    ConnectFileCommands();
    FindDialog = new TFindDialog(this);
    FindDialog->setObjectName(QStringLiteral("FindDialog"));
    // A find from the dialog reports a miss with a message.
    FindDialog->OnFind = [this] { FindDialogFind(true); };
}

void TfrmStammBaumForm::CopyButtons(QWidget* from, QWidget* to)
{
    // Templates come from the window's whole child list, filtered by parent, and copies from the
    // target's direct children. The i-th copy is paired with the i-th template, so both lists must
    // follow the template panel's button order.
    CopyBitBtnsToParent(this, from, to);
    // The copies carry no name and come enabled: give them their names (the
    // object's and the spoken one) and their state from their templates, so
    // a command that is not there yet stays disabled.
    std::vector<TBitBtn*> templates;
    for (TBitBtn* b : findChildren<TBitBtn*>())
        if (b->parentWidget() == from)
            templates.push_back(b);
    std::vector<TBitBtn*> copies;
    for (TBitBtn* b : to->findChildren<TBitBtn*>(Qt::FindDirectChildrenOnly))
        copies.push_back(b);
    for (std::size_t i = 0; i < copies.size() && i < templates.size(); ++i) {
        copies[i]->setObjectName(templates[i]->objectName());
        // Only a picture shows: screen readers say the hint.
        copies[i]->setAccessibleName(templates[i]->toolTip());
        // A copy is enabled only when its template is enabled and has an OnClick.
        copies[i]->setEnabled(templates[i]->isEnabled() && static_cast<bool>(templates[i]->OnClick));
        // A template hidden by ApplyViewLook passes its hidden state on. isVisibleTo(from) looks
        // only inside the template panel, which is itself always hidden.
        copies[i]->setHidden(templates[i]->isHidden() || !templates[i]->isVisibleTo(from));
    }
}

void TfrmStammBaumForm::AddTabViews(TTreeTab& tab)
{
    auto* sheet = new QWidget;
    auto* sheetLayout = new QHBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, sheet);
    splitter->setHandleWidth(SplitterWidth);
    sheetLayout->addWidget(splitter);

    auto* left = new QWidget(splitter);
    left->setMinimumWidth(30);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    auto* tree = new TTreeView(left, &tab.Tree);
    // A node the user picks selects its cell; the node a cell selection
    // picked itself is left alone.
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, tree](const QModelIndex& current) {
                TTreeNode* node = tree->NodeAt(current);
                // cellNode_ is the node a cell selection chose: skipping it stops a grid move from
                // being sent back as a tree pick. Picks during a build are ignored as well.
                if (!node || node == cellNode_ || busy_)
                    return;
                model_.TreeViewChange(node);
                cellNode_ = node;
                SyncGridCurrent();
            });
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint& at) { ShowPopupMenu(tree, at); });
    // Double clicks on the tree and on the grid both open the person sheet.
    connect(tree, &QAbstractItemView::doubleClicked, this, [this] { TreeViewDBLClick(); });
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Base, StoredColorToQColor(TreeViewColors.AllBack, palette));
    palette.setColor(QPalette::Text, StoredColorToQColor(TreeViewColors.AllFont, palette));
    tree->setPalette(palette);
    tree->setItemDelegate(new TTreeNodeDelegate(tree));
    leftLayout->addWidget(tree, 1);
    auto* leftButtons = new QWidget(left);
    leftButtons->setFixedHeight(ButtonPanelHeight);
    CopyButtons(pnlTopCopyLeft, leftButtons);
    leftLayout->addWidget(leftButtons);

    auto* right = new QWidget(splitter);
    right->setMinimumWidth(30);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);

    // The grid's look before its first layout; each layout keeps it.
    TStringGrid& grid = *tab.Grid;
    grid.Owner = this;
    grid.Color = static_cast<TColor>(TreeViewColors.AllBack);
    grid.Font.Color = static_cast<TColor>(TreeViewColors.AllFont);
    grid.PopupMenu = menStringGridTreeView;
    grid.DefaultDrawing = false;
    // DefaultDrawing is off, so the model draws every cell.
    grid.OnDrawCell = [this](TStringGrid& g, int32_t col, int32_t row, const TRect& rect, TGridDrawState state) {
        model_.SGridDrawCell(g, col, row, rect, state);
    };
    grid.OnDblClick = [this](TStringGrid&) { TreeViewDBLClick(); };
    grid.OnKeyDown = [this](TStringGrid&, uint16_t& key, TShiftState shift) {
        model_.SGridKeyDown(key, shift);
        // When the model took the key (set it to 0) and no key command is still running, the
        // view's current cell is moved to the grid's.
        if (key == 0 && !model_.KeyRunning)
            SyncGridCurrent();
    };
    grid.OnSelectCell = [this](TStringGrid&, int32_t col, int32_t row, bool& canSelect) {
        model_.SGridSelectCell(col, row, canSelect);
    };
    // The wheel does not move the grid.
    grid.OnMouseWheelDown = [](TStringGrid&, TShiftState, TPoint, bool& handled) { handled = true; };
    grid.OnMouseWheelUp = [](TStringGrid&, TShiftState, TPoint, bool& handled) { handled = true; };
    {
        // DEFAULTS.INI in the system data folder can override the column width, row height and
        // font size of every new grid. Each missing key falls back to the grid's current value.
        const TIniFile ini(CoreSettings().SysdataDir + "DEFAULTS.INI");
        grid.SetDefaultColWidth(ini.ReadInteger("StammBaumForm", "GridDefaultColWidth", grid.DefaultColWidth()));
        grid.SetDefaultRowHeight(ini.ReadInteger("StammBaumForm", "GridDefaultRowHeight", grid.DefaultRowHeight()));
        SetGridFontSize(grid, ini.ReadInteger("StammBaumForm", "GridDefaultFontSize", GridFontSize(grid)));
    }
    auto* gridView = new TStringGridView(right, &grid);
    gridView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridView, &QWidget::customContextMenuRequested, this,
            [this, gridView](const QPoint& at) { ShowPopupMenu(gridView, at); });
    // The grid view stays hidden until ShowGrid finds its grid Visible.
    gridView->setVisible(false);
    rightLayout->addWidget(gridView, 1);
    auto* rightButtons = new QWidget(right);
    rightButtons->setFixedHeight(ButtonPanelHeight);
    CopyButtons(pnlTopCopyRight, rightButtons);
    rightLayout->addWidget(rightButtons);

    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The tree side keeps its width and the grid side takes any growth. In a 1000-pixel window
    // this gives 384 and 616, and the grid side never starts narrower than 384.
    splitter->setSizes({LeftPanelWidth, std::max(width() - LeftPanelWidth, LeftPanelWidth)});

    // tabViews_ is appended in the same order as model_.Tabs and as the tab widget's pages.
    // ShowGrid and the Active* look-ups match them by that index.
    tabViews_.push_back({sheet, tree, gridView});
    const int index = pctClient->addTab(sheet, QString::fromStdString(tab.Caption));
    // Making the new tab current raises currentChanged, which runs pctClientChange.
    pctClient->setCurrentIndex(index);
}

void TfrmStammBaumForm::ShowGrid(TTreeTab& tab)
{
    // The tab's views are found by its position in model_.Tabs. The grid is rebound only when the
    // tab now holds another grid object.
    for (std::size_t i = 0; i < model_.Tabs.size() && i < tabViews_.size(); ++i)
        if (model_.Tabs[i].get() == &tab) {
            TStringGridView* view = tabViews_[i].Grid;
            if (view->Grid() != tab.Grid.get())
                view->SetGrid(tab.Grid.get());
            view->setVisible(tab.Grid->Visible);
        }
}

void TfrmStammBaumForm::ClearTabViews()
{
    for (TTabViews& views : tabViews_) {
        views.Grid->SetGrid(nullptr);
        views.Tree->SetNodes(nullptr);
    }
    tabViews_.clear();
    if (!pctClient)
        return;
    // The pages go without a tab change: their views are gone already.
    const QSignalBlocker blocker(pctClient);
    // Pages are taken from the front one at a time and deleted, which deletes their tree and grid
    // views with them.
    while (pctClient->count() > 0) {
        QWidget* page = pctClient->widget(0);
        pctClient->removeTab(0);
        delete page;
    }
}

TDescendantListHook& DescendantListHook()
{
    // A single hook for the whole program, created on first use. An empty hook tests false and
    // leaves the descendant list button without a command.
    static TDescendantListHook hook;
    return hook;
}

void TfrmStammBaumForm::btnBuildDescendantListClick()
{
    TTreeView* view = ActiveTreeView();
    if (!view || !view->Nodes() || !DescendantListHook())
        return;
    // Fewer than two nodes count as no descendants: a message is shown and the hook is not called.
    if (view->Nodes()->Count() < 2) {
        ShowInfoMessage(Text("Errors", "ENoDescendantsFound", "Die Person bzw. Familie hat keine Nachfahren!"));
        return;
    }
    // The hook receives the current tab's caption and that tab's whole node list.
    DescendantListHook()(pctClient->tabText(pctClient->currentIndex()), *view->Nodes());
}

TTreeView* TfrmStammBaumForm::ActiveTreeView() const
{
    const int i = pctClient->currentIndex();
    // The index is checked because currentIndex is -1 when there are no tabs.
    return i >= 0 && i < static_cast<int>(tabViews_.size()) ? tabViews_[static_cast<std::size_t>(i)].Tree : nullptr;
}

TStringGridView* TfrmStammBaumForm::ActiveGridView() const
{
    const int i = pctClient->currentIndex();
    return i >= 0 && i < static_cast<int>(tabViews_.size()) ? tabViews_[static_cast<std::size_t>(i)].Grid : nullptr;
}

void TfrmStammBaumForm::ApplyViewLook()
{
    const bool descendants = model_.Descendants;
    // The templates are hidden here, and CopyButtons copies that state, which is why BuildTreeList
    // calls this before any tab is rebuilt.
    for (TBitBtn* b : {btnBuildDescendantList, btnDoStammListeMale, btnDoStammListeFeMale})
        b->setHidden(!descendants);
    btnNiceViewList->setHidden(!descendants);
    // The ancestor view reads the tree the other way up: parents below,
    // children above.
    if (model_.Ancestors != ancestorLabels_) {
        const QString parents = lblBottomClientRightClient->text();
        lblBottomClientRightClient->setText(lblBottomClientClientClient->text());
        lblBottomClientClientClient->setText(parents);
        ancestorLabels_ = model_.Ancestors;
    }
    const TTreeViewColors& c = TreeViewColors;
    ColourMemo(memBottomPerson, c.PersonBack, c.PersonFont);
    // The memo colours swap together with their captions.
    if (model_.Ancestors) {
        ColourMemo(memBottomParent, c.ChildBack, c.ChildFont);
        ColourMemo(memBottomChilds, c.ParentBack, c.ParentFont);
    } else {
        ColourMemo(memBottomParent, c.ParentBack, c.ParentFont);
        ColourMemo(memBottomChilds, c.ChildBack, c.ChildFont);
    }
}

void TfrmStammBaumForm::BuildTreeList(const TIntArray& startFamilies, int32_t startPerson, bool descendants,
                                      bool ancestors, bool clan, const std::string& fileName, int32_t maxGenAsc,
                                      int32_t maxGenDes, int32_t orientation)
{
    // A build started while another command runs is ignored.
    if (busy_)
        return;
    busy_ = true;
    QFont f = font();
    f.setPointSize(std::max(1, BasicFontSize));
    setFont(f);
    QApplication::processEvents();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    pnlNoViewPossible->hide();
    pctClient->show();

    // The view flags decide the buttons before the tabs copy them.
    model_.Descendants = descendants;
    model_.Ancestors = ancestors;
    model_.Clan = clan;
    ApplyViewLook();
    // The old views are dropped before the model rebuilds its tabs, so no view still points into
    // tabs being replaced.
    ClearTabViews();

    const TTreeBuildFailure failure = model_.BuildTreeList(startFamilies, startPerson, descendants, ancestors, clan,
                                                           fileName, maxGenAsc, maxGenDes, orientation);
    if (failure == TTreeBuildFailure::None) {
        // A build without tabs shows the notice panel in place of the tab widget and fills the
        // memos from the model.
        if (pctClient->count() == 0) {
            pctClient->hide();
            pnlNoViewPossible->show();
            ShowMemos();
        } else {
            pctClient->setCurrentIndex(0);
            model_.ActiveTab = 0;
        }
    }

    QGuiApplication::restoreOverrideCursor();
    show();
    // Runs after a failure too, so the memos and buttons match whatever tab remains.
    pctClientChange();
    if (TStringGridView* view = ActiveGridView()) {
        SyncGridCurrent();
        view->setFocus();
    }
    // busy_ stays set until the window is shown and synced, so the selection and tab signals
    // raised on the way are ignored by the busy_ checks.
    busy_ = false;

    if (failure != TTreeBuildFailure::None) {
        ShowInfoMessage(failure == TTreeBuildFailure::OutOfMemory
                            ? Text("Errors", "EOutOfMemory_SB",
                                   "Zu wenig Speicher verfügbar! Das liegt wohl daran, dass Sie die Ansicht mit zu "
                                   "vielen Personen bzw. Generationen erstellen wollen. Bei sehr umfangreichen "
                                   "Stammbäumen kommt es dann zu diesem Fehler.")
                            : Text("Errors", "EUnknownExeption_SB",
                                   "Ein unbekannter Fehler ist aufgetreten, die Ansicht kann nicht erstellt werden."));
        // After the opener's call has returned: its next call must not meet
        // a freed window.
        closePending_ = true;
    }
    // A close or refresh asked for during the build runs from the event loop, through a Guarded
    // call with no work.
    if (closePending_ || refreshPending_)
        QTimer::singleShot(0, this, [this] { Guarded([] {}); });
}

void TfrmStammBaumForm::Guarded(const std::function<void()>& work)
{
    // Commands arriving while another runs are dropped, not queued.
    if (busy_)
        return;
    // A pending close wins over the work and also drops a pending refresh.
    if (closePending_) {
        closePending_ = false;
        refreshPending_ = false;
        close();
        return;
    }
    busy_ = true;
    work();
    busy_ = false;
    // A refresh deferred by WMMessage runs right after the work. A close asked for during the work
    // runs on a later event loop turn instead of inside the caller.
    if (refreshPending_ && !closePending_) {
        refreshPending_ = false;
        WMRefresh();
    } else if (closePending_) {
        QTimer::singleShot(0, this, [this] { Guarded([] {}); });
    }
}

void TfrmStammBaumForm::WMMessage(int32_t msg, int32_t wParam, int32_t lParam)
{
    // Only the rebuild pair of parameters acts; msg itself is not checked.
    if (wParam != RebuildWParam || lParam != RebuildLParam)
        return;
    // The refresh waits for the running command; Guarded or the end of BuildTreeList carries it
    // out.
    if (busy_) {
        refreshPending_ = true;
        return;
    }
    WMRefresh();
}

void TfrmStammBaumForm::WMRefresh()
{
    // The labels back in their own order before the translation sets them.
    if (ancestorLabels_) {
        const QString parents = lblBottomClientRightClient->text();
        lblBottomClientRightClient->setText(lblBottomClientClientClient->text());
        lblBottomClientClientClient->setText(parents);
        ancestorLabels_ = false;
    }
    TranslateWindow(this);
    // The rebuild reuses the model's stored parameters and the active tab's orientation, or 0
    // without a tab.
    const TTreeTab* tab = model_.ActiveTabPtr();
    const int32_t orientation = tab ? tab->Orientation : 0;
    // Copies, so the references BuildTreeList receives do not point into the model it rebuilds.
    const TIntArray fams = model_.StartFamilies;
    const std::string file = model_.FileName;
    BuildTreeList(fams, model_.StartPerson, model_.Descendants, model_.Ancestors, model_.Clan, file, model_.MaxGenAsc,
                  model_.MaxGenDes, orientation);
}

bool TfrmStammBaumForm::CanCloseNow()
{
    // Closing is refused while busy and remembered; Guarded or the end of BuildTreeList closes the
    // window later.
    if (busy_) {
        closePending_ = true;
        return false;
    }
    return true;
}

void TfrmStammBaumForm::FormClose()
{
    ClearTabViews();
    model_.ClearTabs();
}

void TfrmStammBaumForm::ButtonAClick(QObject* Sender)
{
    // The model is told only whether the click came with a sender.
    Guarded([&] { model_.ButtonAClick(Sender != nullptr); });
}

void TfrmStammBaumForm::ButtonDClick(QObject* /*Sender*/)
{
    Guarded([&] {
        model_.ButtonDClick();
        SyncGridCurrent();
        if (TStringGridView* view = ActiveGridView())
            view->setFocus();
    });
}

void TfrmStammBaumForm::SyncGridCurrent()
{
    TStringGridView* view = ActiveGridView();
    if (!view || !view->Grid())
        return;
    const TStringGrid& grid = *view->Grid();
    // The view is synced first, so its model has the grid's current rows and columns.
    view->SyncNow();
    if (!grid.InGrid(grid.Col, grid.Row))
        return;
    // The view keeps its own current cell; it must name the grid's, or the
    // next focus or click starts from another cell. The cell is the one
    // selected last, so the select handler leaves it as it is.
    const QModelIndex index = view->model()->index(grid.Row - grid.FixedRows(), grid.Col - grid.FixedCols());
    if (view->currentIndex() != index)
        view->setCurrentIndex(index);
    view->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TfrmStammBaumForm::btnTopZoomInClick()
{
    Guarded([&] {
        model_.btnTopZoomInClick();
        SyncGridCurrent();
    });
}

void TfrmStammBaumForm::btnTopZoomOutClick()
{
    Guarded([&] {
        model_.btnTopZoomOutClick();
        SyncGridCurrent();
    });
}

void TfrmStammBaumForm::pctClientChange()
{
    // The memos show the newly active tab's selected cell.
    TTreeTab* tab = model_.ActiveTabPtr();
    if (tab) {
        ShowGrid(*tab);
        if (tab->Grid && tab->Grid->Visible && tab->Grid->InGrid(tab->Grid->Col, tab->Grid->Row)) {
            // The model's last cell is reset before the select call, so the call is made as for a
            // newly chosen cell.
            model_.LastCol = model_.LastRow = -1;
            bool canSelect = true;
            model_.SGridSelectCell(tab->Grid->Col, tab->Grid->Row, canSelect);
            SyncGridCurrent();
        }
    }
    // A build asks once at its end, not for every tab it adds.
    if (!model_.Building)
        UpdateDoublePersonButtons();
}

void TfrmStammBaumForm::ShowMemos()
{
    const auto show = [](QPlainTextEdit* memo, const std::string& text) {
        // The model's texts use \r\n line ends, as GetPersonFamilyInfo joins them; the memos get
        // plain \n.
        memo->setPlainText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    };
    show(memBottomPerson, model_.MemoPerson);
    show(memBottomParent, model_.MemoParent);
    show(memBottomChilds, model_.MemoChilds);
    const TTreeTab* tab = model_.ActiveTabPtr();
    // Recording the tab's selected node lets the tree's selection handler ignore the node the cell
    // chose.
    cellNode_ = tab ? tab->Tree.Selected() : nullptr;
    if (tab && tab->Grid)
        tab->Grid->Changed();
}

void TfrmStammBaumForm::TreeViewDBLClick()
{
    // Numbers from here on stand for filler nodes, not for persons.
    constexpr int32_t NoPersonFrom = 1073741824;
    if (model_.PickMode) {
        PickDescendant();
        return;
    }
    TTreeTab* tab = model_.ActiveTabPtr();
    TTreeNode* node = tab ? tab->Tree.Selected() : nullptr;
    TPersIDFamIDRec* rec = node ? node->Data() : nullptr;
    // Only a node with a record, outside a running command, opens a sheet.
    if (!rec || busy_)
        return;
    // A node shows its first partner, or the second when there is no first.
    int32_t person = rec->FirstPartnerID != 0 ? rec->FirstPartnerID : rec->SecondPartnerID;
    if (person == 0) {
        TStringObjectList members;
        TavloImport->GetPersIdsByFamId(rec->FamID, members, SwitchParents);
        if (members.Empty())
            return;
        // A family without first partner lists "0" first: its second
        // partner is the one to show.
        const int32_t first = std::max(0, MemberId(members, 0));
        const int32_t second = std::max(0, MemberId(members, 1));
        // The found partner is written into the node's record, so a later double click finds the
        // person directly.
        if (first != 0) {
            rec->FirstPartnerID = first;
            rec->SecondPartnerID = 0;
            person = first;
        } else if (second != 0) {
            rec->FirstPartnerID = 0;
            rec->SecondPartnerID = second;
            person = second;
        }
    }
    // 0, negative ids and filler numbers open nothing.
    if (person <= 0 || person >= NoPersonFrom)
        return;
    TStringObjectList famList;
    TavloImport->GetFamIdsByPersId(person, famList, false, false, SwitchParents);
    TIntArray fams;
    // The sheet is built with every family of the person.
    for (int32_t i = 0; i < famList.Count(); ++i)
        fams.push_back(MemberId(famList, i));
    QPointer<TfrmSingleNameForm> sheet;
    // The last open sheet window that is not closing is reused.
    for (QWidget* window : ApplicationWindows().Windows())
        if (auto* open = qobject_cast<TfrmSingleNameForm*>(window); open && !open->Closing())
            sheet = open;
    // The sheet's button is its own; this window keeps its button.
    TWindowBarButton* sheetButton = nullptr;
    OpenWindowsBarButton(sheet, SheetWindowBar(), SheetWindowBarClick(), false, false,
                         QString::fromStdString(node->Text()), sheetButton);
    // If no sheet window is found or opened, nothing more happens.
    if (!sheet)
        return;
    sheet->SetPerson(person, sheetButton);
    sheet->BuildSheet(fams, person, false, std::string(), std::string());
    // Checked again: the QPointer turns null if the window was deleted while its sheet was built.
    if (sheet)
        sheet->show();
}

void TfrmStammBaumForm::btnFindNameClick()
{
    // One dialog, searching downwards only.
    FindDialog->Execute();
}

void TfrmStammBaumForm::FindDialogFind(bool fromDialog)
{
    if (busy_)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool found =
        model_.FindNextCell(FindDialog->FindText().toStdString(), FindDialog->MatchCase(), FindDialog->WholeWord());
    if (found)
        SyncGridCurrent();
    QGuiApplication::restoreOverrideCursor();
    // A miss from the find dialog is reported; a miss from another caller stays silent.
    if (!found && fromDialog)
        ShowInfoMessage("Nicht gefunden.");
}

void TfrmStammBaumForm::SetWindowButton(TWindowBarButton* button)
{
    windowButton_ = button;
    // The caption is kept, so GetFormPlacement still has the person's name after the button is
    // gone.
    persName_ = button ? button->text() : QString();
}

void TfrmStammBaumForm::GetFormPlacement(TIntArray& startFamilies, int32_t& startPerson, QString& persName,
                                         bool& descendants, bool& ancestors, bool& clan, QString& fileName,
                                         int32_t& maxGenAsc, int32_t& maxGenDes, int32_t& orientation,
                                         QRect& bounds, bool& mayBeSaved) const
{
    // Returns what BuildTreeList needs to rebuild this view, plus the name, the window bounds and
    // whether it may be saved.
    startFamilies = model_.StartFamilies;
    startPerson = model_.StartPerson;
    persName = persName_;
    descendants = model_.Descendants;
    ancestors = model_.Ancestors;
    clan = model_.Clan;
    fileName = QString::fromStdString(model_.FileName);
    maxGenAsc = model_.MaxGenAsc;
    maxGenDes = model_.MaxGenDes;
    const TTreeTab* tab = model_.ActiveTabPtr();
    orientation = tab ? tab->Orientation : 0;
    bounds = geometry();
    mayBeSaved = model_.MayBeSaved;
}

void TfrmStammBaumForm::GetSelectedPersons(TIntArray& persons)
{
    persons.clear();
    const TTreeTab* tab = model_.ActiveTabPtr();
    if (!tab)
        return;
    // Every node in tree order counts, not only the selected one.
    for (TTreeNode* node = tab->Tree.GetFirstNode(); node; node = node->GetNext()) {
        const TPersIDFamIDRec* rec = node->Data();
        if (!rec)
            continue;
        // A family node adds both partners, 0 where one is missing; any other node adds its first
        // partner, or the second when there is no first.
        if (rec->FamID != 0) {
            TStringObjectList members;
            TavloImport->GetPersIdsByFamId(rec->FamID, members, SwitchParents);
            if (!members.Empty()) {
                persons.push_back(std::max(0, MemberId(members, 0)));
                persons.push_back(std::max(0, MemberId(members, 1)));
            }
        } else {
            persons.push_back(rec->FirstPartnerID != 0 ? rec->FirstPartnerID : rec->SecondPartnerID);
        }
    }
}

void TfrmStammBaumForm::GetPersonFamilyInfo(std::string& firstText, std::vector<std::string>& childTexts,
                                            std::string& coupleText, int32_t persId, int32_t /*famId*/,
                                            TPersIDFamIDRecArray& current, int32_t otherPartner)
{
    firstText.clear();
    // With persId 0, current is left as it was.
    if (persId == 0)
        return;
    // current holds the two partner records of the matching family, with FamID set.
    current.resize(2);
    TStringObjectList fams;
    TavloImport->GetFamIdsByPersId(persId, fams, true, false, SwitchParents);
    for (int32_t f = 0; f < fams.Count(); ++f) {
        const int32_t fam = MemberId(fams, f);
        int32_t first = 0;
        int32_t second = 0;
        // Only families in which otherPartner is one of the two partners count.
        if (!IsMemberOfFamily(persId, fam, first, second) || (otherPartner != first && otherPartner != second))
            continue;
        // coupleText is reset for each matching family, so the last one found is kept. childTexts
        // is never cleared here and collects the children of every matching family.
        coupleText.clear();
        TStringObjectList members;
        TavloImport->GetPersIdsByFamId(fam, members, SwitchParents);
        for (int32_t k = 0; k < 2; ++k) {
            const int32_t partner = std::max(0, MemberId(members, k));
            TPersRec rec;
            TavloImport->GetPersByID(partner, rec);
            // The two partner captions are joined with \r\n.
            coupleText += (k == 0 ? "" : "\r\n") + TreePersonCaption(partner);
            TPersIDFamIDRec r = PersonNodeRecord(partner, rec.Sex, true);
            r.FamID = fam;
            current[static_cast<std::size_t>(k)] = r;
        }
        // Members from index 2 on are the children.
        for (int32_t i = 2; i < members.Count(); ++i)
            childTexts.push_back(TreePersonCaption(MemberId(members, i)));
    }
}

// ---- the three window classes ------------------------------------------------------

TfrmVorfahrenbaumForm::TfrmVorfahrenbaumForm(QWidget* parent) : TfrmStammBaumForm(parent)
{
    // The three windows differ only in object name and title.
    setObjectName(QStringLiteral("frmVorfahrenbaumForm"));
    setWindowTitle(QStringLiteral("Vorfahrenbaum"));
}

TfrmNachkommenBaumForm::TfrmNachkommenBaumForm(QWidget* parent) : TfrmStammBaumForm(parent)
{
    setObjectName(QStringLiteral("frmNachkommenBaumForm"));
    setWindowTitle(QStringLiteral("Nachkommenbaum"));
}

TfrmSippenBaumForm::TfrmSippenBaumForm(QWidget* parent) : TfrmStammBaumForm(parent)
{
    setObjectName(QStringLiteral("frmSippenBaumForm"));
    setWindowTitle(QStringLiteral("Familienansicht"));
}

} // namespace tavlo
