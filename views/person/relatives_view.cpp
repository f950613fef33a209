/*
 * Shows a TRelationsContent in a modal dialog as a fixed grid inside a scroll area: pedigree
 * panels for the proband and 14 ancestors, and 25 list panels at absolute positions.
 * BuildRelations drives every showing. PrepareWindow clears, translates and colours the widgets
 * from a colour-coding picture, a fresh TRelationsBuilder collects the content, FillContent writes
 * it, and FinishWindow shows the dialog the first time. Double-clicking a person rebuilds the view
 * around that person, and the resize button grows the lists to fit their entries and pushes later
 * rows and columns aside, undoing this on the next click. layoutComponents_ holds every positioned
 * widget in creation order for moving, saving and restoring geometry.
 */
#include "views/person/relatives_view.h"

#include "core/rounding.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/label_memo.h"
#include "kernel/print_services.h"
#include "kernel/printer.h"
#include "platform/platform_info.h"
#include "services/error_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/person/color_code_legends.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavlo {

// A QPointer becomes null once the form is destroyed.
QPointer<TfrmRelationShipForm> frmRelationShipForm;

namespace {

// This row height serves both as the items' size hint and as the unit of the overflow tests in
// ListsOverflow and EnlargeLists.
constexpr int ItemHeight = 17;
constexpr int ListMargin = 2;
constexpr int ListWidth = 374, ListHeight = 96;
// Left edges of the five columns, ListWidth plus an 8-pixel gap apart (4 + 382 = 386).
constexpr int Columns[] = {4, 386, 768, 1150, 1532};
// One hidden label per colour-code kind, named by kind index.
const char* const LegendNames[] = {"imgColorCodeGradientOne",     "imgColorCodeGradientTwo",
                                   "imgColorCodeGradientThree",   "imgColorCodeGenerationGray",
                                   "imgColorCodeGenerationColored", "imgColorCodeRelationGrad",
                                   "imgColorCodeRelationIIGrad",  "imgColorCodeGradientSeven",
                                   "imgColorCodeGradientEight",   "imgColorCodeGradientBW"};
const char* const FatherHeading = "(1.°) Vater:";
const char* const MotherHeading = "(1.°) Mutter:";

// Where each list panel stands: column and top of its row.
struct TListPlace {
    int Column;
    int Top;
};
// Indexed in ERelationList order, with Column indexing Columns. Columns 1 to 4 hold one sibling
// level each, from the proband's siblings up to a great-grandparent's, and column 0 holds the
// descendants below the proband panel at 432.
constexpr TListPlace ListPlaces[RelationListCount] = {
    {1, 432}, {1, 552}, {1, 670}, {1, 790},           // siblings and their line
    {2, 312}, {2, 432}, {2, 552}, {2, 670}, {2, 790}, // a parent's siblings
    {3, 192}, {3, 312}, {3, 432}, {3, 552}, {3, 670}, {3, 790}, // a grandparent's
    {4, 72},  {4, 192}, {4, 312}, {4, 432}, {4, 552}, {4, 670}, {4, 790}, // a great-grandparent's
    {0, 552}, {0, 670}, {0, 790}}; // the proband's descendants

QString Text(const char* section, const char* key, const char* defaultText)
{
    return NLSText(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(defaultText));
}

// A heading stands 20 pixels above a panel of the upper rows, 22 below them.
int HeadingTop(int panelTop)
{
    // Example: a panel at 312 gets its heading at 292, and one at 432 gets its heading at 410.
    return panelTop - (panelTop <= 312 ? 20 : 22);
}

// Headings keep Tag in TLabel, while panels keep it in the dynamic "Tag" property set by AddPanel;
// a widget with neither reads as 0. Tag 1 marks the ancestor panels and their headings, which
// widening the columns never moves.
int TagOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const TLabel*>(widget))
        return static_cast<int>(label->Tag);
    return widget->property("Tag").toInt();
}

// The colour as a picture stores it: red in the low byte, 0 for black.
int32_t ColorValue(QRgb rgb)
{
    // Example: pure red gives 255 and pure blue 255 << 16 = 16711680; only black gives 0, which
    // ColourPanels skips.
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

// Window colours a panel's background and Base a list's item area; without autofill a plain widget
// does not paint its Window colour.
void SetColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The colour-coding picture's path: a path from the program's own folder
// (".\" or "./") is found there wherever the program was started.
QString ColorCodingPath(const std::string& path)
{
    // Example: ".\Farben\a.png" with the program folder "/app" becomes "/app/Farben/a.png"; any
    // other path is passed on unchanged, backslashes included.
    if (path.rfind(".\\", 0) == 0 || path.rfind("./", 0) == 0) {
        std::string folder = platform::ProgramFolder();
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        std::string rest = path.substr(2);
        std::replace(rest.begin(), rest.end(), '\\', '/');
        return QString::fromStdString(folder + rest);
    }
    return QString::fromStdString(path);
}

// A name that does not fit its small pedigree panel (a long word in the
// narrow great-grandparent panels) gets a smaller font rather than being cut.
void FitLabelFont(TLabel* label)
{
    QFont font = label->font();
    const QRect room(0, 0, label->width(), label->height());
    // Shrinks the font one point at a time down to 6 points and keeps 6 even if the text still
    // does not fit. A font sized in pixels reports a point size of -1 and is left as it is.
    while (font.pointSize() > 6) {
        const QRect needed =
            QFontMetrics(font).boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label->text());
        if (needed.width() <= room.width() && needed.height() <= room.height())
            break;
        font.setPointSize(font.pointSize() - 1);
    }
    label->setFont(font);
}

} // namespace

// CreateComponents builds every widget once; later builds only change their texts, colours and
// geometry.
TfrmRelationShipForm::TfrmRelationShipForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmRelationShipForm"));
    setWindowTitle(QStringLiteral("Verwandtschaftsansicht"));
    setMinimumSize(816, 600);
    resize(1904, 905);
    CreateComponents();
}

TfrmRelationShipForm::~TfrmRelationShipForm() = default;

// Panels are direct children of sbxContent and start grey until ColourPanels paints them. Each is
// recorded in layoutComponents_, whose order SaveLayout and RestoreLayout use as their index.
TPanel* TfrmRelationShipForm::AddPanel(const char* name, int left, int top, int width, int height, int tag)
{
    auto* panel = new TPanel(sbxContent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(left, top, width, height);
    panel->setProperty("Tag", tag);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    SetColor(panel, QColor::fromRgb(ColorCodeGrey));
    layoutComponents_.push_back(panel);
    return panel;
}

TLabel* TfrmRelationShipForm::AddHeading(const char* name, const char* caption, int left, int top, int tag)
{
    auto* label = new TLabel(sbxContent);
    label->setObjectName(QString::fromLatin1(name));
    label->SetCaption(QString::fromUtf8(caption));
    label->Tag = tag;
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->move(left, top);
    layoutComponents_.push_back(label);
    return label;
}

// Widgets sit at fixed pixel positions inside sbxContent, which the scroll area does not resize,
// so UpdateContentSize must set its size for scrolling to reach every panel.
void TfrmRelationShipForm::CreateComponents()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    pnlClient = new TPanel(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    pnlClientTop = new TPanel(pnlClient);
    pnlClientTop->setObjectName(QStringLiteral("pnlClientTop"));
    pnlClientTop->SetCaption(QString::fromUtf8(
        "Doppelklicken Sie auf die Personen, um diese zu fokussieren. Ein Doppelklick auf den Probanden öffnet "
        "die Maske zur Detailbearbeitung."));
    QFont bold = pnlClientTop->font();
    bold.setBold(true);
    pnlClientTop->setFont(bold);
    pnlClientTop->setMinimumHeight(QFontMetrics(bold).height() + 12);
    clientLayout->addWidget(pnlClientTop);
    sbxClient = new QScrollArea(pnlClient);
    sbxClient->setObjectName(QStringLiteral("sbxClient"));
    sbxClient->setWidgetResizable(false);
    sbxContent = new QWidget;
    sbxContent->setObjectName(QStringLiteral("sbxClientContent"));
    sbxClient->setWidget(sbxContent);
    clientLayout->addWidget(sbxClient, 1);
    outer->addWidget(pnlClient, 1);

    // The pedigree: the proband and 14 ancestors, named after their path.
    const auto& paths = RelationLabelPaths();
    // Only the proband's panel gets tag 0, so it moves with the list columns when they widen while
    // the ancestor panels stay put. The label is inset by ListMargin and passes itself as sender,
    // and lbxRelationListDblClick reads the person from its Tag.
    auto namePanel = [&](std::size_t index, int left, int top, int width, int height) {
        const std::string path = paths[index];
        const std::string panelName = "pnlClientPers" + path;
        TPanel* panel = AddPanel(panelName.c_str(), left, top, width, height, index == 0 ? 0 : 1);
        auto* label = new TLabel(panel);
        label->setObjectName(QString::fromStdString("lblClientPers" + path + "Name"));
        label->SetAutoSize(false);
        label->SetWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(ListMargin, ListMargin, width - 2 * ListMargin, height - 2 * ListMargin);
        label->setCursor(Qt::PointingHandCursor);
        layoutComponents_.push_back(label);
        NamePanels[index] = panel;
        NameLabels[index] = label;
        connect(label, &TLabel::DblClick, this, [this](TLabel* sender) { lbxRelationListDblClick(sender); });
    };
    lblUrGrossEltern = AddHeading("lblUrGrossEltern", "(3.°) Urgroßeltern:", 4, 4, 1);
    // Eight panels 92 wide and 94 apart; the mother's half starts at 386, the left edge of column
    // 1, in line with the grandparents and parents below.
    const int greatLefts[] = {4, 98, 192, 286, 386, 480, 574, 668};
    for (std::size_t i = 0; i < 8; ++i)
        namePanel(7 + i, greatLefts[i], 24, 92, 144);
    lblGrossEltern = AddHeading("lblGrossEltern", "(2.°) Großeltern:", 4, HeadingTop(192), 1);
    const int grandLefts[] = {4, 192, 386, 574};
    // Grandparents 3 to 6, two inside each parent's column.
    for (std::size_t i = 0; i < 4; ++i)
        namePanel(3 + i, grandLefts[i], 192, 186, ListHeight);
    lblFather = AddHeading("lblFather", FatherHeading, Columns[0], HeadingTop(312), 1);
    namePanel(1, Columns[0], 312, ListWidth, ListHeight);
    lblMother = AddHeading("lblMother", MotherHeading, Columns[1], HeadingTop(312), 1);
    namePanel(2, Columns[1], 312, ListWidth, ListHeight);
    lblPerson = AddHeading("lblPerson", "(0.°) Proband:", Columns[0], HeadingTop(432), 0);
    namePanel(0, Columns[0], 432, ListWidth, ListHeight);

    // The 25 lists.
    const auto& names = RelationListNames();
    const auto& headings = RelationListHeadings();
    // Each list fills its panel minus ListMargin on every side, and its double-click handler
    // captures the list so it can read that list's current item.
    for (std::size_t i = 0; i < RelationListCount; ++i) {
        const std::string name = names[i];
        const int left = Columns[ListPlaces[i].Column];
        const int top = ListPlaces[i].Top;
        ListHeadings[i] = AddHeading(("lbl" + name).c_str(), headings[i], left, HeadingTop(top), 0);
        TPanel* panel = AddPanel(("pnlClient" + name).c_str(), left, top, ListWidth, ListHeight, 0);
        auto* list = new QListWidget(panel);
        list->setObjectName(QString::fromStdString("lbxClient" + name));
        list->setFrameShape(QFrame::NoFrame);
        list->setFocusPolicy(Qt::ClickFocus);
        list->setUniformItemSizes(true);
        list->setGeometry(ListMargin, ListMargin, ListWidth - 2 * ListMargin, ListHeight - 2 * ListMargin);
        list->setAutoFillBackground(true);
        layoutComponents_.push_back(list);
        ListPanels[i] = panel;
        Lists[i] = list;
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { lbxRelationListDblClick(list); });
    }
    // The legends stay hidden: the panels only sample them.
    for (int kind = 0; kind < ColorCodeKindCount; ++kind) {
        auto* image = new QLabel(sbxContent);
        image->setObjectName(QString::fromLatin1(LegendNames[kind]));
        image->hide();
    }
    // Sets the scroll range to the initial layout before any content exists.
    UpdateContentSize();

    pnlBottom = new TPanel(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* buttons = new QHBoxLayout(pnlBottom);
    // autoDefault is off so that a focused button does not take over Enter; only btnBottomOK is
    // the default button.
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), pnlBottom);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    btnBottomOK = button("btnBottomOK", "OK");
    btnBottomOK->setDefault(true);
    btnBottomOKAndNewFocus = button("btnBottomOKAndNewFocus", "OK und neue Stammtafel öffnen");
    btnSetSizeOfComponents = button("btnSetSizeOfComponents", "Größe rücksetzen");
    btnBottomPrint = button("btnBottomPrint", "Ausdruck");
    btnCopy = button("btnCopy", "Kopieren");
    btnCopy->setToolTip(QStringLiteral("Ansicht kopieren"));
    outer->addWidget(pnlBottom);

    connect(btnBottomOK, &QPushButton::clicked, this, [this] { btnBottomOKClick(); });
    connect(btnBottomOKAndNewFocus, &QPushButton::clicked, this, [this] { btnBottomOKAndNewFocusClick(); });
    connect(btnSetSizeOfComponents, &QPushButton::clicked, this,
            [this] { btnSetSizeOfComponentsClick(btnSetSizeOfComponents); });
    connect(btnBottomPrint, &QPushButton::clicked, this, [this] { btnBottomPrintClick(); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
}

// Only direct children of sbxContent count, so a panel's inner label or list is covered by the
// panel itself. Example: the right-most list panel at 1532 with width 374 gives a content width of
// 1906.
void TfrmRelationShipForm::UpdateContentSize()
{
    int right = 0, bottom = 0;
    for (const QWidget* widget : layoutComponents_) {
        if (widget->parentWidget() != sbxContent)
            continue;
        right = std::max(right, widget->x() + widget->width());
        bottom = std::max(bottom, widget->y() + widget->height());
    }
    sbxContent->resize(right, bottom);
}

QSize TfrmRelationShipForm::ScrollRange() const
{
    return sbxContent->size();
}

// Reads back the colour that SetColor stored.
QColor TfrmRelationShipForm::PanelColor(const QWidget* panel)
{
    return panel->palette().color(QPalette::Window);
}

// Without a binding the window is still prepared and shown, with empty labels and lists. A new
// builder each time means nothing read during an earlier build is reused.
void TfrmRelationShipForm::BuildRelations(int32_t persId)
{
    PrepareWindow();
    FProbandID = persId;
    if (TavloImport) {
        TRelationsBuilder builder(*TavloImport, CurrentRelationsSwitches());
        FillContent(builder.Build(persId));
    }
    FinishWindow();
}

// Returns -1 unless the dialog was left with "OK und neue Stammtafel öffnen". FProbandID is the
// last person built, which a double-click changes.
int32_t TfrmRelationShipForm::SelectedPersID() const
{
    return FOpenNewSheet ? FProbandID : -1;
}

// The order of steps matters. Captions are cleared and the parent headings reset before
// TranslateForm, fonts are set after it, the parent swap then acts on the translated texts, and
// colouring comes last.
void TfrmRelationShipForm::PrepareWindow()
{
    FEnlarged = false;
    sbxClient->setVisible(true);
    // Tag 0 makes an empty pedigree slot report an unknown person when double-clicked.
    for (TLabel* label : NameLabels) {
        label->SetCaption(QString());
        label->Tag = 0;
    }
    for (QListWidget* list : Lists)
        list->clear();
    // The parent headings start from their own texts, so that a swap of an
    // earlier build is not carried into the translation.
    lblFather->SetCaption(QString::fromUtf8(FatherHeading));
    lblMother->SetCaption(QString::fromUtf8(MotherHeading));
    NLSObject.TranslateForm(this);
    QFont windowFont = font();
    windowFont.setPointSize(BasicFontSize);
    setFont(windowFont);
    for (TLabel* label : findChildren<TLabel*>()) {
        QFont labelFont = label->font();
        labelFont.setPointSize(BasicFontSize);
        label->setFont(labelFont);
    }
    if (SwitchParents) {
        const QString father = lblFather->Caption();
        lblFather->SetCaption(lblMother->Caption());
        lblMother->SetCaption(father);
    }
    // A kind outside 0 to ColorCodeOwn falls back to ColorCodeNone, which keeps the index into
    // ColorCodeImages in range.
    int kind = UseColorCoding ? KindOfColorCode : ColorCodeNone;
    if (kind < 0 || kind > ColorCodeOwn)
        kind = ColorCodeNone;
    // The legends are drawn when first needed, not at start-up.
    QImage& picture = ColorCodeImages[static_cast<std::size_t>(kind)];
    if (picture.isNull())
        picture = ColorCodeLegend(kind);
    // The own picture is loaded again on every build and replaces the cached one. If loading
    // fails, the previous picture for this kind stays in use and a message is shown.
    if (kind == ColorCodeOwn) {
        QImage own;
        if (own.load(ColorCodingPath(PathToColorCodingImage)) && !own.isNull())
            picture = own;
        else
            ShowInfoMessage(Text("Errors", "EPathToPictureInvalid",
                                 "Das gewünschte Bild zur Farbkodierung konnte nicht geladen werden!")
                                .toStdString());
    }
    ColourPanels(picture);
}

// Maps each panel's centre proportionally onto the picture, taking the bottom of the
// great-grandchildren panel as full height and the right edge of the last column as full width.
// Example: the proband panel's centre x is 4 + 187 = 191; with extentX 1906 and a picture 200
// pixels wide, x = round(200 * 191 / 1906) = round(20.04) = 20.
void TfrmRelationShipForm::ColourPanels(const QImage& picture)
{
    const TPanel* lowest = ListPanels[rlUrEnkel];
    const TPanel* widest = ListPanels[rlUrGrossNeffenNichtenFour];
    const double extentY = lowest->y() + lowest->height();
    const double extentX = widest->x() + widest->width();
    std::vector<TPanel*> panels(NamePanels.begin(), NamePanels.end());
    panels.insert(panels.end(), ListPanels.begin(), ListPanels.end());
    for (TPanel* panel : panels) {
        const int cx = panel->x() + panel->width() / 2;
        const int cy = panel->y() + panel->height() / 2;
        const int y = RoundHalfEven(cy / extentY * picture.height());
        const int x = RoundHalfEven(picture.width() * (cx / extentX));
        // A point off the picture gives no colour, as a black pixel does.
        if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
            continue;
        const QRgb pixel = picture.pixel(x, y);
        // A skipped panel keeps whatever colour it already has, from an earlier build or its
        // initial grey.
        if (ColorValue(pixel) < 1)
            continue;
        SetColor(panel, QColor::fromRgb(pixel));
        for (QListWidget* list : panel->findChildren<QListWidget*>())
            SetColor(list, QColor::fromRgb(pixel));
        // A list draws its items on its viewport, so the viewport needs the colour as well.
        for (QWidget* viewport : panel->findChildren<QWidget*>(QStringLiteral("qt_scrollarea_viewport")))
            SetColor(viewport, QColor::fromRgb(pixel));
    }
}

// Labels turn CR LF into a plain line break, and each label's Tag gets the person ID (0 for an
// empty slot). Each list item keeps its ID under Qt::UserRole and gets a size hint as wide as its
// text plus the margins.
void TfrmRelationShipForm::FillContent(const TRelationsContent& content)
{
    for (std::size_t i = 0; i < RelationLabelCount; ++i) {
        QString text = QString::fromStdString(content.Labels[i].Text);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        NameLabels[i]->SetCaption(text);
        NameLabels[i]->Tag = content.Labels[i].ID;
        FitLabelFont(NameLabels[i]);
    }
    for (std::size_t i = 0; i < RelationListCount; ++i) {
        QListWidget* list = Lists[i];
        const QFontMetrics metrics(list->font());
        for (const TRelationEntry& entry : content.SortedList(i)) {
            auto* item = new QListWidgetItem(QString::fromStdString(entry.Text));
            item->setData(Qt::UserRole, entry.ID);
            item->setSizeHint(QSize(metrics.horizontalAdvance(item->text()) + 2 * ListMargin, ItemHeight));
            list->addItem(item);
        }
    }
}

// PrepareWindow reset FEnlarged, so a remembered enlargement is redone here through the toggle
// with no sender. The dialog is shown only when it is not yet visible; rebuilds from a
// double-click reuse the open window.
void TfrmRelationShipForm::FinishWindow()
{
    btnSetSizeOfComponents->setEnabled(ListsOverflow());
    if (FEnlargeAgain)
        btnSetSizeOfComponentsClick(nullptr);
    if (!isVisible()) {
        FOpenNewSheet = false;
        setWindowState(windowState() | Qt::WindowMaximized);
        ShowModal();
    }
}

// Example: a list 92 pixels high (96 minus two margins) holds five rows of 17 pixels; a sixth row
// gives 92 - 102 < 0.
bool TfrmRelationShipForm::ListsOverflow() const
{
    for (const QListWidget* list : Lists) {
        if (list->height() - list->count() * ItemHeight < 0)
            return true;
        const QFontMetrics metrics(list->font());
        for (int i = 0; i < list->count(); ++i)
            if (list->width() - metrics.horizontalAdvance(list->item(i)->text()) < 0)
                return true;
    }
    return false;
}

// Returns the most negative width shortfall, or 0 when every entry fits; the extra 'M' adds the
// room of one wide letter. Example: a list 370 wide with a text 400 wide including the M gives
// -30, so the panel grows by 30.
int TfrmRelationShipForm::WidestOverflow(const QListWidget* list) const
{
    const QFontMetrics metrics(list->font());
    int smallest = 0;
    for (int i = 0; i < list->count(); ++i)
        smallest = std::min(smallest, list->width() - metrics.horizontalAdvance(list->item(i)->text() + 'M'));
    return smallest;
}

// Toggles the layout: when it is not enlarged this enlarges it, otherwise it restores the saved
// geometry. With no sender (closing or re-enlarging), the scroll area is hidden while the widgets
// move back, and PrepareWindow shows it again.
void TfrmRelationShipForm::btnSetSizeOfComponentsClick(QObject* sender)
{
    if (!FEnlarged) {
        EnlargeLists();
        return;
    }
    FEnlarged = false;
    // Passing the current caption as the default keeps it when no translation exists.
    btnSetSizeOfComponents->setText(Text("frmRelationShipForm", "btnSetSizeOfComponentsBig",
                                         btnSetSizeOfComponents->text().toUtf8().constData()));
    if (!sender)
        sbxClient->setVisible(false);
    QCoreApplication::processEvents();
    RestoreLayout();
}

// Scans rows by increasing top. Each list whose panel starts at y grows by its missing height, and
// everything below moves down by the largest growth in that row. Example: a row at 432 whose
// fullest list has 8 entries lacks 136 - 92 = 44 pixels, so widgets below 432 move down 44, the
// next row now starts at 596, and the limit grows by 44 so that row is still reached. Columns are
// then widened the same way, for tag-0 panels only.
void TfrmRelationShipForm::EnlargeLists()
{
    FEnlarged = true;
    btnSetSizeOfComponents->setText(Text("frmRelationShipForm", "btnSetSizeOfComponentsSmall",
                                         btnSetSizeOfComponents->text().toUtf8().constData()));
    SaveLayout();
    int limit = height();
    for (int y = 20; y < limit;) {
        ++y;
        int m = 0;
        for (QListWidget* list : Lists) {
            QWidget* panel = list->parentWidget();
            if (panel->y() != y)
                continue;
            const int d = list->height() - list->count() * ItemHeight;
            if (d < 0) {
                m = std::min(m, d);
                panel->resize(panel->width(), panel->height() - d);
                list->resize(list->width(), list->height() - d);
            }
        }
        ShiftDown(y, -m);
        limit -= m;
    }
    limit = width();
    for (int x = 2; x < limit;) {
        ++x;
        int m = 0;
        for (QListWidget* list : Lists) {
            QWidget* panel = list->parentWidget();
            if (panel->x() != x || TagOf(panel) != 0)
                continue;
            const int d = WidestOverflow(list);
            if (d < 0) {
                m = std::min(m, d);
                panel->resize(panel->width() - d, panel->height());
                list->resize(list->width() - d, list->height());
            }
        }
        ShiftRight(x, -m);
        limit -= m;
    }
    UpdateContentSize();
}

// Only widgets strictly below y move, so the row's own panels and its headings, which stand above
// it, stay where they are.
void TfrmRelationShipForm::ShiftDown(int y, int dy)
{
    if (dy == 0)
        return;
    for (QWidget* widget : layoutComponents_)
        if (widget->parentWidget() == sbxContent && widget->y() > y)
            widget->move(widget->x(), widget->y() + dy);
}

// Only tag-0 widgets move, so the ancestor panels and headings keep their place when a list column
// widens.
void TfrmRelationShipForm::ShiftRight(int x, int dx)
{
    if (dx == 0)
        return;
    for (QWidget* widget : layoutComponents_)
        if (widget->parentWidget() == sbxContent && widget->x() > x && TagOf(widget) == 0)
            widget->move(widget->x() + dx, widget->y());
}

// Saves at most as many widgets as FSavedTop holds. RestoreLayout pairs them by the same index,
// which stays valid because layoutComponents_ is appended to only in CreateComponents.
void TfrmRelationShipForm::SaveLayout()
{
    for (std::size_t i = 0; i < layoutComponents_.size() && i < FSavedTop.size(); ++i) {
        const QWidget* widget = layoutComponents_[i];
        FSavedTop[i] = widget->y();
        FSavedHeight[i] = widget->height();
        FSavedLeft[i] = widget->x();
        FSavedWidth[i] = widget->width();
    }
}

void TfrmRelationShipForm::RestoreLayout()
{
    for (std::size_t i = 0; i < layoutComponents_.size() && i < FSavedTop.size(); ++i) {
        layoutComponents_[i]->setGeometry(FSavedLeft[i], FSavedTop[i], FSavedWidth[i], FSavedHeight[i]);
        // Events are processed after each widget so the window repaints during a long restore.
        QCoreApplication::processEvents();
    }
    UpdateContentSize();
}

// Restoring before the close leaves the saved geometry in place for the next showing, and
// FEnlargeAgain makes FinishWindow enlarge again then.
void TfrmRelationShipForm::FormClose()
{
    if (FEnlarged) {
        btnSetSizeOfComponentsClick(nullptr);
        FEnlargeAgain = true;
    } else {
        FEnlargeAgain = false;
    }
}

void TfrmRelationShipForm::done(int result)
{
    // Every way out (the two OK buttons, the close box, Escape) ends here.
    FormClose();
    TModalDialog::done(result);
}

void TfrmRelationShipForm::btnBottomOKClick()
{
    FOpenNewSheet = false;
    done(QDialog::Accepted);
}

void TfrmRelationShipForm::btnBottomOKAndNewFocusClick()
{
    FOpenNewSheet = true;
    done(QDialog::Accepted);
}

// A list gives its current item's ID and a pedigree label gives its Tag. An enlarged layout is
// restored before the rebuild and remembered for FinishWindow. A double-click on the proband's own
// label with an EditPerson handler opens the editor first and then rebuilds around the same
// person; any other person becomes the new proband.
void TfrmRelationShipForm::lbxRelationListDblClick(QObject* sender)
{
    int32_t id = 0;
    if (auto* list = qobject_cast<QListWidget*>(sender)) {
        if (QListWidgetItem* item = list->currentItem())
            id = item->data(Qt::UserRole).toInt();
    } else if (auto* label = qobject_cast<TLabel*>(sender)) {
        id = static_cast<int32_t>(label->Tag);
    }
    if (FEnlarged) {
        btnSetSizeOfComponentsClick(sender);
        FEnlargeAgain = true;
    } else {
        FEnlargeAgain = false;
    }
    // Empty slots and unreadable persons carry ID 0, so they get the message and the view is not
    // rebuilt.
    if (id < 1) {
        ShowInfoMessage(Text("Errors", "PersonUnknown", "Die Person ist unbekannt und kann nicht bearbeitet werden!")
                            .toStdString());
        return;
    }
    if (sender == NameLabels[0] && EditPerson)
        EditPerson(id);
    BuildRelations(id);
}

// Renders the whole content, not just the visible part, onto white with 32 extra pixels to the
// right and below.
QImage TfrmRelationShipForm::TablePicture()
{
    const QSize range = ScrollRange();
    QImage picture(range.width() + 32, range.height() + 32, QImage::Format_RGB32);
    picture.fill(Qt::white);
    sbxContent->render(&picture, QPoint(0, 0), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    return picture;
}

// The wait cursor covers the render, whose cost grows with the content size.
void TfrmRelationShipForm::btnCopyClick()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const QImage picture = TablePicture();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picture);
    QApplication::restoreOverrideCursor();
    ShowInfoMessage(
        Text("Common", "BitMapCopiedToClipboard", "Die Ansicht wurde als Bild in die Zwischenablage kopiert!")
            .toStdString());
}

// Chooses landscape when the content is wider than high. When ChoosePrinter is set it supplies the
// printer; otherwise a QPrinter and its wrapper are kept in members, so they live until the next
// print or the end of the form. A null printer, as after cancelling the dialog, prints nothing,
// and a failed print shows the collected log.
void TfrmRelationShipForm::btnBottomPrintClick()
{
    const QSize range = ScrollRange();
    const bool landscape = range.width() + 32 > range.height() + 32;
    TPrinter* printer = nullptr;
    if (ChoosePrinter) {
        printer = ChoosePrinter(landscape);
    } else {
        printer_ = std::make_unique<QPrinter>();
        printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPrintDialog dialog(printer_.get(), this);
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        if (dialog.exec() == QDialog::Accepted) {
            qtPrinter_ = std::make_unique<TQtPrinter>(*printer_);
            printer = qtPrinter_.get();
        }
    }
    if (!printer)
        return;
    std::vector<std::string> log;
    if (!PrintBitMap(TablePicture(), *printer, log, std::string(), true))
        ShowErrorReport(log);
}

} // namespace tavlo
