/*
 * Shows the ancestor list by Kekulé numbers as rows of positioned labels that the form's model_
 * builds, and drives the window's commands over it. The view stacks the rows by their heights,
 * paints only the exposed ones, and hit-tests a mouse point to a row and label, handing clicks to
 * the form by the label's click kind: a name opens the person sheet, a parents label marks the
 * father and mother, and a headline shows that family's completeness. The form's mark slots and
 * find state recolour labels in the model in place and keep the old colours so they can be put
 * back before the next label is marked. Copying, the text export, printing and the tree go through
 * the hooks in AncestorListLinks and PersonListLinks, and the constructor disables each button
 * whose hooks are empty. A rebuild clears the marks, rebuilds the model, lays the view out again
 * and then shows any closing information while the headlines blink.
 */
#include "views/lineage/ancestor_list_form.h"

#include "core/ui/window_placement.h"

#include "core/date_format.h"
#include "core/messages.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/ui/canvas.h"
#include "core/ui/find_dialog.h"
#include "core/ui/stored_colors.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_bar.h"
#include "core/ui/child_window_messages.h"
#include "kernel/descendant_grid.h"
#include "kernel/family_texts.h"
#include "kernel/print_services.h"
#include "kernel/printer.h"
#include "services/error_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/lists/index_list_forms.h"
#include "views/lists/names_places_list_form.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tavlo {

TAncestorListLinks& AncestorListLinks()
{
    // One set of hooks is shared by every ancestor list window, and the function-local static is
    // created on the first call.
    static TAncestorListLinks links;
    return links;
}

namespace {

// The parent must already have a layout, because the button is added to it. autoDefault is
// switched off so that Enter in the window does not press the button.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    if (hint)
        b->setToolTip(QString::fromUtf8(hint));
    b->setAutoDefault(false);
    parent->layout()->addWidget(b);
    return b;
}

// The view shows the language files' doubled ampersand once.
QString Shown(const std::string& text)
{
    return QString::fromStdString(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

bool IsHeadlineLabel(const TAncestorLabel& label)
{
    // A headline is known by its click kind alone, which is how the blink, the copy and the
    // completeness code find the family captions.
    return label.Click == TAncestorLabelClick::Headline;
}

// "%0.2f" in the program's number format.
std::string Percent(double value)
{
    // Halves round away from zero, as the program's number format does
    // (3.125 gives 3.13).
    const double rounded = std::floor(value * 100.0 + 0.5) / 100.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
    std::string text = buffer;
    // The decimal point printf writes is replaced by the program's separator, so 3.13 reads "3,13"
    // where the separator is a comma.
    std::replace(text.begin(), text.end(), '.', FormatSettings().DecimalSeparator);
    return text;
}

} // namespace

// ---- rows on screen and paper --------------------------------------------------------------

std::vector<TPlacedRow> PlaceRows(const TAncestorListModel& model)
{
    // Rows stand in the order they were made, each right below the one
    // before: the extra containers follow the headline they belong to.
    std::vector<TPlacedRow> placed;
    placed.reserve(model.Rows.size());
    int32_t y = 0;
    for (std::size_t i = 0; i < model.Rows.size(); ++i) {
        // Each row's Y is the sum of the heights before it, so heights 20, 0 and 30 give Y values
        // 0, 20 and 20; a hidden row shares its Y with the next row.
        placed.push_back({static_cast<int32_t>(i), y});
        y += model.Rows[i].Height;
    }
    return placed;
}

// Rows with no height are not painted. The clip keeps each label inside its own row.
void PaintAncestorRow(QPainter& painter, const TAncestorRow& row, int32_t y, int32_t width)
{
    if (row.Height <= 0)
        return;
    painter.save();
    const QRect rowRect(0, y, width, row.Height);
    painter.setClipRect(rowRect);
    if (row.Background != NoBackground)
        painter.fillRect(rowRect, StoredColorToQColor(row.Background));
    TCanvas canvas(&painter);
    for (const TAncestorLabel& label : row.Labels) {
        // A label with neither width nor text has nothing to paint.
        if (label.Width <= 0 && label.Text.empty())
            continue;
        // A zero width or height is raised to 1, so the rectangle is never empty.
        const QRect r(label.X, y + label.Y, std::max(label.Width, 1), std::max(label.Height, 1));
        // Only a label with text gets its background; an empty label leaves the row's own
        // background showing.
        if (label.Background != NoBackground && !label.Text.empty())
            painter.fillRect(r, StoredColorToQColor(label.Background));
        if (label.Text.empty())
            continue;
        canvas.SetFont(label.Font);
        painter.setFont(canvas.ToQFont());
        // The pen takes the label's own colour, which marking, finding and the headline blink
        // change in the model.
        painter.setPen(StoredColorToQColor(static_cast<int32_t>(label.Font.Color)));
        int flags = Qt::AlignTop | (label.RightAligned ? Qt::AlignRight : Qt::AlignLeft);
        if (label.Wrap)
            flags |= Qt::TextWordWrap;
        // A couple of pixels of slack: the measure and the painter may round
        // a text's width apart.
        painter.drawText(r.adjusted(0, 0, label.Wrap ? 0 : 2, 0), flags, Shown(label.Text));
    }
    painter.restore();
}

// Mouse tracking is on so that moves without a pressed button arrive for the hand cursor and the
// hints.
TAncestorListView::TAncestorListView(TfrmAhnenListeForm& form) : QWidget(nullptr), form_(form)
{
    setObjectName(QStringLiteral("lstAncestorRows"));
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

// Must run after each model build, because the hit test, the painting and the scrolling all read
// placed_ and rowY_. The width is at least 1155 and grows to the rightmost label's edge plus 8, so
// a label at X 1200 with width 100 widens the view to 1308.
void TAncestorListView::Relayout()
{
    const TAncestorListModel& model = form_.Model();
    placed_ = PlaceRows(model);
    rowY_.assign(model.Rows.size(), -1);
    int32_t height = 0, width = 1155;
    for (const TPlacedRow& p : placed_) {
        const TAncestorRow& row = model.Rows[static_cast<std::size_t>(p.Row)];
        rowY_[static_cast<std::size_t>(p.Row)] = p.Y;
        // Rows are placed in order, so after the loop height is the bottom of the last row.
        height = p.Y + row.Height;
        for (const TAncestorLabel& label : row.Labels)
            width = std::max(width, label.X + label.Width + 8);
    }
    // The height is kept at 1 or more, even for an empty list.
    resize(width, std::max(height, 1));
    update();
}

int32_t TAncestorListView::RowY(int32_t row) const
{
    // -1 for a row outside the list, including every row before the first Relayout.
    if (row < 0 || static_cast<std::size_t>(row) >= rowY_.size())
        return -1;
    return rowY_[static_cast<std::size_t>(row)];
}

// upper_bound returns the first row that starts below the point, so the row just before it is the
// one that can contain the point. With Y values 0, 20 and 20 and heights 20, 0 and 30, y = 25
// lands on the third row. row is set whenever the point is inside a row, but the result is true
// only on a label that has text; where labels overlap, the first one in the row wins.
bool TAncestorListView::HitTest(const QPoint& point, int32_t& row, int32_t& label) const
{
    row = label = -1;
    const auto it = std::upper_bound(placed_.begin(), placed_.end(), point.y(),
                                     [](int32_t y, const TPlacedRow& p) { return y < p.Y; });
    if (it == placed_.begin())
        return false;
    const TPlacedRow& p = *std::prev(it);
    const TAncestorRow& r = form_.Model().Rows[static_cast<std::size_t>(p.Row)];
    // Rows follow each other without gaps, so this only catches points below the last row.
    if (point.y() >= p.Y + r.Height)
        return false;
    row = p.Row;
    for (std::size_t i = 0; i < r.Labels.size(); ++i) {
        const TAncestorLabel& l = r.Labels[i];
        if (l.Text.empty())
            continue;
        const QRect rect(l.X, p.Y + l.Y, std::max(l.Width, 1), std::max(l.Height, 1));
        if (rect.contains(point)) {
            label = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

void TAncestorListView::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    const QRect area = e->rect();
    const TAncestorListModel& model = form_.Model();
    for (const TPlacedRow& p : placed_) {
        const TAncestorRow& row = model.Rows[static_cast<std::size_t>(p.Row)];
        // Rows are in ascending Y, so the loop skips the rows above the exposed area and stops at
        // the first row below it.
        if (p.Y + row.Height < area.top())
            continue;
        if (p.Y > area.bottom())
            break;
        PaintAncestorRow(painter, row, p.Y, width());
    }
}

// A click acts when the left button is released, and only on a label that has text.
void TAncestorListView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    int32_t row = -1, label = -1;
    if (!HitTest(e->position().toPoint(), row, label))
        return;
    const TAncestorLabel& l = form_.Model().Rows[static_cast<std::size_t>(row)].Labels[static_cast<std::size_t>(label)];
    switch (l.Click) {
    case TAncestorLabelClick::Name:
        form_.NameLabelClick(row, label);
        break;
    case TAncestorLabelClick::Parents:
        form_.KekuleLabelClick(row, label);
        break;
    case TAncestorLabelClick::Headline:
        form_.lblClick(row, label);
        break;
    case TAncestorLabelClick::None:
        break;
    }
}

void TAncestorListView::mouseMoveEvent(QMouseEvent* e)
{
    int32_t row = -1, label = -1;
    bool hand = false;
    if (HitTest(e->position().toPoint(), row, label)) {
        const TAncestorLabel& l =
            form_.Model().Rows[static_cast<std::size_t>(row)].Labels[static_cast<std::size_t>(label)];
        // Any clickable label shows the hand, but only name labels start the family hint.
        hand = l.Click != TAncestorLabelClick::None;
        if (l.Click == TAncestorLabelClick::Name)
            form_.lblMouseMove(row, label);
    }
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// ---- the window ---------------------------------------------------------------------------

TfrmAhnenListeForm::TfrmAhnenListeForm(QWidget* parent) : TChildForm(parent)
{
    setObjectName(QStringLiteral("frmAhnenListeForm"));
    setWindowTitle(QStringLiteral("Vorfahrenliste"));
    resize(1155, 373);
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    pnlClient = new QFrame(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    pnlClient->setFrameShape(QFrame::Panel);
    pnlClient->setFrameShadow(QFrame::Sunken);
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(1, 1, 1, 1);
    sbxClient = new QScrollArea(pnlClient);
    sbxClient->setObjectName(QStringLiteral("sbxClient"));
    sbxClient->setBackgroundRole(QPalette::Base);
    View = new TAncestorListView(*this);
    sbxClient->setWidget(View);
    sbxClient->setWidgetResizable(false);
    sbxClient->horizontalScrollBar()->setSingleStep(60);
    sbxClient->verticalScrollBar()->setSingleStep(23);
    // The filter catches wheel events on the viewport, so the list scrolls by FormMouseWheel's
    // step instead of the scroll area's own.
    sbxClient->viewport()->installEventFilter(this);
    clientLayout->addWidget(sbxClient);
    outer->addWidget(pnlClient, 1);

    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFrameShape(QFrame::Panel);
    pnlBottom->setFrameShadow(QFrame::Sunken);
    pnlBottom->setMinimumHeight(41);
    auto* row = new QHBoxLayout(pnlBottom);
    row->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(pnlBottom);
    btnTreeView = MakeButton(pnlBottom, "btnTreeView", "Vorfahrenbaum", nullptr);
    btnPrint = MakeButton(pnlBottom, "btnPrint", "Drucken", nullptr);
    btnPrintFamBook = MakeButton(pnlBottom, "btnPrintFamBook", "Familienb. drucken", nullptr);
    btnExportHTML = MakeButton(pnlBottom, "btnExportHTML", "HTML-Export", "Personen als HTML-Dateien exportieren");
    btnFindName = MakeButton(pnlBottom, "btnFindName", "Suchen", "Namen suchen");
    btnCopyGrid = MakeButton(pnlBottom, "btnCopyGrid", "Kopieren", "Ansicht kopieren");
    btnExport = MakeButton(pnlBottom, "btnExport", "Textexport", "Textexport vorbereiten");
    // The text export button stays hidden, but its enabled state still follows its hook.
    btnExport->setVisible(false);
    row->addStretch(1);
    const TAncestorListLinks& links = AncestorListLinks();
    // The family book prints person sheets, the HTML book writes their
    // pages: both wait for the sheet's entries.
    const bool sheets = static_cast<bool>(PersonListLinks().CreateSheet);
    // The family book needs the person sheet, the numbered sheet printing and the printer choice,
    // so without any one of these hooks the button is disabled.
    btnPrintFamBook->setEnabled(sheets && links.PrintNumberedSheet && links.ChoosePrinter);
    btnExportHTML->setEnabled(static_cast<bool>(PersonListLinks().BuildHTMLPage));
    btnTreeView->setEnabled(static_cast<bool>(links.OpenAncestorTree));
    btnPrint->setEnabled(static_cast<bool>(links.ChoosePrinter));
    btnExport->setEnabled(static_cast<bool>(links.ShowResultGrid));
    connect(btnTreeView, &QPushButton::clicked, this, [this] { btnTreeViewClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnFindName, &QPushButton::clicked, this, [this] { btnFindNameClick(); });
    connect(btnCopyGrid, &QPushButton::clicked, this, [this] { btnCopyGridClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnPrintFamBook, &QPushButton::clicked, this, [this] { btnPrintFamBookClick(); });
    connect(btnExportHTML, &QPushButton::clicked, this, [this] { btnExportHTMLClick(); });

    timHint = new QTimer(this);
    timHint->setObjectName(QStringLiteral("timHint"));
    // The timer repeats, but timHintTimer stops it at once, so it works as a 250 ms delay after
    // the mouse reaches a new name.
    timHint->setInterval(250);
    timHint->setSingleShot(false);
    connect(timHint, &QTimer::timeout, this, [this] { timHintTimer(); });
    timCaptionBlink = new QTimer(this);
    timCaptionBlink->setObjectName(QStringLiteral("timCaptionBlink"));
    timCaptionBlink->setInterval(500);
    connect(timCaptionBlink, &QTimer::timeout, this, [this] { timCaptionBlinkTimer(); });

    FindDialog = new TFindDialog(this);
    FindDialog->setObjectName(QStringLiteral("FindDialog"));
    FindDialog->OnFind = [this] { FindDialogFind(); };

    // The closing information of a build waits until the list is shown.
    model_.ShowClosingInformation = [this](const std::string& text) { closingText_ = text; };
    // This must run after the colours are known, because the mark slots and the find state take
    // their starting colours from AhnenListeColors and MarkedColors is not involved.
    ClearListState();
}

TfrmAhnenListeForm::~TfrmAhnenListeForm() = default;

// Forgets the find position and all marks without recolouring any label; it runs only before a
// model rebuild, which replaces the labels anyway.
void TfrmAhnenListeForm::ClearListState()
{
    FindPosition = 0;
    FoundRow = FoundLabel = -1;
    HintRow = HintLabel = -1;
    for (TMarkSlot& slot : slots_)
        slot = TMarkSlot();
    slots_[0].Background = slots_[1].Background = AhnenListeColors.Kekule;
    slots_[0].FontColor = slots_[1].FontColor = AhnenListeColors.KekuleFont;
    foundBackground_ = AhnenListeColors.Person;
    foundFontColor_ = AhnenListeColors.PersonFont;
}

// Checks both indices, so the -1 that stands for "nothing marked" or "no hint" yields null.
TAncestorLabel* TfrmAhnenListeForm::LabelAt(int32_t row, int32_t label)
{
    if (row < 0 || static_cast<std::size_t>(row) >= model_.Rows.size())
        return nullptr;
    std::vector<TAncestorLabel>& labels = model_.Rows[static_cast<std::size_t>(row)].Labels;
    if (label < 0 || static_cast<std::size_t>(label) >= labels.size())
        return nullptr;
    return &labels[static_cast<std::size_t>(label)];
}

const TAncestorLabel* TfrmAhnenListeForm::LabelAt(int32_t row, int32_t label) const
{
    // The const overload reuses the checked lookup through const_cast; it does not change the
    // label.
    return const_cast<TfrmAhnenListeForm*>(this)->LabelAt(row, label);
}

// The window's own title is saved only the first time a button caption replaces it, so later
// buttons do not save the person's caption as the window's own. A null button is stored, but the
// title stays as it is.
void TfrmAhnenListeForm::SetWindowButton(TWindowBarButton* button)
{
    button_ = button;
    if (button) {
        if (!buttonCaptionShown_)
            ownCaption_ = windowTitle();
        buttonCaption_ = button->text();
        setWindowTitle(buttonCaption_);
        buttonCaptionShown_ = true;
    }
}

QString TfrmAhnenListeForm::OwnCaption() const
{
    // While a button caption is shown, the window title is the person's caption, so the saved
    // title is returned instead.
    return buttonCaptionShown_ ? ownCaption_ : windowTitle();
}

TWindowBarButton* TfrmAhnenListeForm::WindowButton() const
{
    return button_.data();
}

// building_ is true for the whole rebuild. The scroll box is hidden while the model changes, and
// the processed events let that show before the long build starts. closingText_ is cleared first,
// so only a message from this build is shown afterwards.
void TfrmAhnenListeForm::BuildKekuleList(const TIntArray& famIds, int32_t startPersID, int32_t startKekNum,
                                         int32_t maxGen, int32_t minGen)
{
    building_ = true;
    {
        TWaitCursor cursor;
        QFont f = font();
        // The list's font follows BasicFontSize, falling back to 10 points when no size is set.
        f.setPointSize(BasicFontSize > 0 ? BasicFontSize : 10);
        setFont(f);
        timHint->stop();
        ClearListState();
        sbxClient->hide();
        QCoreApplication::processEvents();
        closingText_.clear();
        model_.BuildKekuleList(famIds, startPersID, startKekNum, maxGen, minGen);
        btnPrint->setVisible(model_.ButtonsVisible);
        btnPrintFamBook->setVisible(model_.ButtonsVisible);
        btnExportHTML->setVisible(model_.ButtonsVisible);
        View->Relayout();
        sbxClient->show();
    }
    building_ = false;
    // show() runs after the wait cursor's scope has ended, so the normal cursor is back before the
    // list and any message appear.
    show();
    // 6. The closing information, the headlines blinking while it is open.
    if (closingText_.empty())
        return;
    // The list the user asked for stands in front with the message over it,
    // not behind the sheet that asked for it.
    BringWindowToFront(this);
    // blink_ stays true only while the message is open. After it closes, the next timer tick sets
    // the headline colour back and stops the timer.
    blink_ = true;
    timCaptionBlink->start();
    ShowInfoMessageOnce(closingText_);
    blink_ = false;
}

// Returns the values the list was built with and the window's geometry. caption is the window-bar
// button's caption, which is empty when no button was ever set.
void TfrmAhnenListeForm::GetFormPlacement(TIntArray& famIds, int32_t& startPersID, QString& caption,
                                          int32_t& startKekNum, int32_t& maxGen, int32_t& minGen,
                                          QRect& bounds) const
{
    famIds = model_.FamIDs;
    startPersID = model_.StartPersID;
    caption = buttonCaption_;
    startKekNum = model_.StartKekNum;
    maxGen = model_.GivenMaxGen();
    minGen = model_.GivenMinGen();
    bounds = geometry();
}

// Collects the tag of every name label in the list, in row order, whether or not the label is
// marked. A person listed under two numbers therefore appears twice.
void TfrmAhnenListeForm::GetSelectedPersons(TIntArray& persons)
{
    persons.clear();
    for (const TAncestorRow& row : model_.Rows)
        for (const TAncestorLabel& label : row.Labels)
            if (label.Click == TAncestorLabelClick::Name && label.Tag != 0)
                persons.push_back(label.Tag);
}

// Only the rebuild message pair acts. Any other pair is ignored.
void TfrmAhnenListeForm::WMRefresh(int32_t wParam, int32_t lParam)
{
    if (wParam != RebuildWParam || lParam != RebuildLParam)
        return;
    // The translation starts from the window's own caption (the person's
    // caption is no design text to look up) and the person's caption comes
    // back after it.
    if (buttonCaptionShown_)
        setWindowTitle(ownCaption_);
    NLSObject.TranslateForm(this);
    if (buttonCaptionShown_) {
        ownCaption_ = windowTitle();
        setWindowTitle(buttonCaption_);
    }
    // The values given to the build: the model knows which bound it moved.
    BuildKekuleList(model_.FamIDs, model_.StartPersID, model_.StartKekNum, model_.GivenMaxGen(),
                    model_.GivenMinGen());
}

void TfrmAhnenListeForm::WMMessage(int32_t msg, int32_t wParam, int32_t lParam)
{
    if (msg == WM_USER)
        WMRefresh(wParam, lParam);
}

// ---- clicks and hints ----------------------------------------------------------------------

void TfrmAhnenListeForm::NameLabelClick(int32_t row, int32_t label)
{
    const TAncestorLabel* l = LabelAt(row, label);
    if (!l || l->Tag <= 0 || !TavloImport)
        return;
    const int32_t persId = l->Tag;
    TStringObjectList famList;
    TavloImport->GetFamIdsByPersId(persId, famList, false, false, false);
    TIntArray fams;
    for (const std::string& text : famList.Texts()) {
        int32_t id = 0;
        const char* end = text.data() + text.size();
        // Only entries that are a whole number are used, so "12a" is skipped and does not turn
        // into 12.
        if (auto [p, ec] = std::from_chars(text.data(), end, id); ec == std::errc() && p == end)
            fams.push_back(id);
    }
    TPersonListLinks& links = PersonListLinks();
    if (!links.CreateSheet)
        return;
    QPointer<QWidget> sheet = links.FirstSheet ? links.FirstSheet() : nullptr;
    TWindowBarButton* barButton = nullptr;
    OpenWindowsBarButton(sheet, links.CreateSheet, links.WindowBar, links.RestoreChildWindow, false, false,
                         QString::fromStdString(l->Text), barButton);
    if (!sheet)
        return;
    if (links.SetPerson)
        links.SetPerson(sheet, persId, barButton);
    if (links.BuildSheet)
        links.BuildSheet(sheet, fams, persId);
}

// Returns the first label, in row order, whose trimmed text equals text exactly; a number
// therefore finds its own number label only if no earlier label has the same text.
bool TfrmAhnenListeForm::FindLabelByCaption(const std::string& text, int32_t& row, int32_t& label) const
{
    for (std::size_t r = 0; r < model_.Rows.size(); ++r) {
        const std::vector<TAncestorLabel>& labels = model_.Rows[r].Labels;
        for (std::size_t i = 0; i < labels.size(); ++i)
            if (Trim(labels[i].Text) == text) {
                row = static_cast<int32_t>(r);
                label = static_cast<int32_t>(i);
                return true;
            }
    }
    return false;
}

// Puts back the colours of the label this slot marked before, then saves the new label's colours
// and paints it in the marked colours. The label must exist, because l is used without a check;
// callers pass only positions found by FindLabelByCaption.
void TfrmAhnenListeForm::Mark(TMarkSlot& slot, int32_t row, int32_t label)
{
    if (TAncestorLabel* old = LabelAt(slot.Row, slot.Label)) {
        old->Background = slot.Background;
        old->Font.Color = static_cast<TColor>(slot.FontColor);
    }
    TAncestorLabel* l = LabelAt(row, label);
    slot.Row = row;
    slot.Label = label;
    slot.Background = l->Background;
    slot.FontColor = static_cast<int32_t>(l->Font.Color);
    l->Background = MarkedColors.BackGroundC;
    l->Font.Color = static_cast<TColor>(MarkedColors.FontC);
}

void TfrmAhnenListeForm::KekuleLabelClick(int32_t row, int32_t label)
{
    const TAncestorLabel* l = LabelAt(row, label);
    if (!l)
        return;
    // The father's number from the first character, then the mother's
    // after the characters between them.
    const std::string& caption = l->Text;
    // "12 - 13" gives father "12" and mother "13". A caption that starts with something other than
    // a digit leaves father empty, and its first digits become the mother, so "- 13" marks only a
    // mother.
    std::size_t i = 0;
    std::string father, mother;
    while (i < caption.size() && caption[i] >= '0' && caption[i] <= '9')
        father += caption[i++];
    while (i < caption.size() && !(caption[i] >= '0' && caption[i] <= '9'))
        ++i;
    while (i < caption.size() && caption[i] >= '0' && caption[i] <= '9')
        mother += caption[i++];
    int32_t fatherRow = -1, fatherLabel = -1, motherRow = -1, motherLabel = -1;
    if (!father.empty() && FindLabelByCaption(father, fatherRow, fatherLabel))
        Mark(slots_[0], fatherRow, fatherLabel);
    if (!mother.empty() && FindLabelByCaption(mother, motherRow, motherLabel))
        Mark(slots_[1], motherRow, motherLabel);
    // When both parents are found, the mother's row is scrolled to.
    if (motherRow >= 0)
        ScrollRowIntoView(motherRow);
    else if (fatherRow >= 0)
        ScrollRowIntoView(fatherRow);
    View->update();
}

// Asks the scroll area to show the row's centre with half its height plus one pixel of margin
// above and below, so the whole row comes into view. A row at y 230 with height 40 gives centre
// 250 and margin 21.
void TfrmAhnenListeForm::ScrollRowIntoView(int32_t row)
{
    const int32_t y = View->RowY(row);
    if (y < 0)
        return;
    const int32_t height = model_.Rows[static_cast<std::size_t>(row)].Height;
    sbxClient->ensureVisible(0, y + height / 2, 0, height / 2 + 1);
}

void TfrmAhnenListeForm::lblMouseMove(int32_t row, int32_t label)
{
    // The timer restarts only when the mouse reaches a different label, so moving inside one name
    // does not keep putting the hint off.
    if (row == HintRow && label == HintLabel)
        return;
    HintRow = row;
    HintLabel = label;
    timHint->start();
}

void TfrmAhnenListeForm::timHintTimer()
{
    // Stopping the timer here makes each start give at most one hint.
    timHint->stop();
    const TAncestorLabel* l = LabelAt(HintRow, HintLabel);
    if (!l)
        return;
    const QString text = QString::fromStdString(BuildFamilySummaryText(l->Tag));
    // The text also becomes the view's tooltip.
    View->setToolTip(text);
    // Shown up to 30 seconds, long enough to read a large family.
    if (View->isVisible())
        QToolTip::showText(QCursor::pos(), text, View, QRect(), 30000);
}

// Acts only on headline labels of rows in the main container. While blink_ is set, each tick
// switches their colour between the family font colour and its inverse: XOR with 0xFFFFFF flips
// all 24 colour bits, so 0x000000 becomes 0xFFFFFF. Once blink_ is cleared, one more tick sets the
// plain colour back and stops the timer.
void TfrmAhnenListeForm::timCaptionBlinkTimer()
{
    const int32_t familyFont = AhnenListeColors.FamilieFont;
    for (TAncestorRow& row : model_.Rows) {
        if (row.Container != ContainerMain)
            continue;
        for (TAncestorLabel& label : row.Labels) {
            if (!IsHeadlineLabel(label))
                continue;
            if (!blink_)
                label.Font.Color = static_cast<TColor>(familyFont);
            else if (static_cast<int32_t>(label.Font.Color) == familyFont)
                label.Font.Color = static_cast<TColor>(familyFont ^ 0xFFFFFF);
            else
                label.Font.Color = static_cast<TColor>(familyFont);
        }
    }
    if (!blink_)
        timCaptionBlink->stop();
    View->update();
}

// ---- completeness ------------------------------------------------------------------------

void TfrmAhnenListeForm::ShowCompleteness(std::string& text, const TAncestorLabel& headline) const
{
    // One line per generation from 2 on, until a generation has no recorded ancestors or
    // MaxGenerations is reached. Generation g has 2^(g-1) possible ancestors. Up to generation 20
    // these are counted exactly; beyond it they are shown only as a power, with no percentage.
    const int32_t f = headline.Tag;
    constexpr int32_t ExactPowers = 20;
    text = headline.Text + "\r\n";
    int64_t possible = 0, recorded = 0, real = 0;
    int32_t g = 2;
    for (; g < TAncestorListModel::MaxGenerations && model_.RecordedCount(f, g) != 0; ++g) {
        const int32_t r = model_.RecordedCount(f, g);
        const int32_t d = model_.RealCount(f, g);
        // The number shown is g or g - 1 depending on whether the child generation is counted,
        // written in Roman numerals when that switch is on.
        const int32_t number = ViewAhnenListeShowChildGen ? g : g - 1;
        text += FillTextTemplate(GetText("CommonTXT", "GenerationForKekule", "%s. Generation"),
                                 {ViewAhnenListeShowRoman ? IntToRoman(number) : std::to_string(number)}) +
                " - ";
        text += GetText("CommonTXT", "AncestorsExpectedForKekule", "Mögliche Ahnen:") + " ";
        const int64_t power = g <= ExactPowers ? (int64_t{1} << (g - 1)) : 0;
        if (g <= ExactPowers) {
            text += std::to_string(power) + ", ";
            possible += power;
        } else {
            text.append("2^").append(std::to_string(g - 1)).append(", ");
        }
        text += GetText("CommonTXT", "AncestorsInGenerationForKekule", "davon erfasst:") + " " + std::to_string(r) +
                " (";
        recorded += r;
        real += d;
        // For example 5 of 8 possible in generation 4 gives 62.5, written as "62.50".
        text += g <= ExactPowers ? Percent(100.0 * r / static_cast<double>(power)) : std::string("-/- ");
        text += "%)";
        // More recorded entries than real persons means that some people fill several places; the
        // difference is shown as how many entries they account for.
        if (d != r) {
            text += ' ';
            text += FillTextTemplate(GetText("CommonTXT", "Mehr_Fach", "(%s mehrfach)"), {std::to_string(r - d)});
        }
        text += "\r\n";
    }
    const auto share = [&](int64_t part) {
        // Nothing possible reads as 0 %, not as a division by zero.
        return Percent(possible == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(possible));
    };
    // After the loop, g is the first generation not counted, and generations 2 to g - 1 hold
    // 2^(g-1) - 2 places. A loop that stops at g = 5 counted 2 + 4 + 8 = 14, which is 2^4 - 2.
    std::string overflow = std::string("2^").append(std::to_string(g - 1)).append(" - 2");
    // The overflow texts are used once the loop has passed generation 20, because possible then no
    // longer holds every place.
    if (g <= ExactPowers && recorded != real) {
        text += FillTextTemplate(GetText("CommonTXT", "RealAncestorsOverAllForKekule",
                                         "Von %d möglichen Ahnen wurden %d in %d wirklichen Personen erfasst"),
                                 {std::to_string(possible), std::to_string(recorded), std::to_string(real)}) +
                " (" + share(recorded) + "%) / (" + share(real) + "%)";
    } else if (g <= ExactPowers) {
        text += FillTextTemplate(GetText("CommonTXT", "AncestorsOverAllForKekule",
                                         "Von %d möglichen Ahnen wurden %d erfasst"),
                                 {std::to_string(possible), std::to_string(recorded)}) +
                " (" + share(recorded) + "%)";
    } else if (recorded != real) {
        text += FillTextTemplate(GetText("CommonTXT", "RealAncestorsOverAllForKekuleOverFlow",
                                         "Von %s möglichen Ahnen wurden %d in %d wirklichen Personen erfasst"),
                                 {overflow, std::to_string(recorded), std::to_string(real)}) +
                " (-/- %) / (-/- %)";
    } else {
        text += FillTextTemplate(GetText("CommonTXT", "AncestorsOverAllForKekuleOverFlow",
                                         "Von %s möglichen Ahnen wurden %d erfasst"),
                                 {overflow, std::to_string(recorded)}) +
                " (-/- %)";
    }
}

// A headline click shows that family's completeness in a message box.
void TfrmAhnenListeForm::lblClick(int32_t row, int32_t label)
{
    const TAncestorLabel* l = LabelAt(row, label);
    if (!l)
        return;
    std::string text;
    ShowCompleteness(text, *l);
    ShowInfoMessage(text);
}

// ---- commands -----------------------------------------------------------------------------

void TfrmAhnenListeForm::btnTreeViewClick()
{
    if (AncestorListLinks().OpenAncestorTree)
        TreeWindow = AncestorListLinks().OpenAncestorTree(*this, false);
}

QWidget* TfrmAhnenListeForm::OpenAncestorTree()
{
    if (!AncestorListLinks().OpenAncestorTree)
        return nullptr;
    TreeWindow = AncestorListLinks().OpenAncestorTree(*this, true);
    return TreeWindow;
}

void TfrmAhnenListeForm::btnFindNameClick()
{
    FindDialog->Execute();
}

// Labels are numbered in row order across the whole list, and FindPosition holds the number of the
// last match, so each search finds the next match after it. A search that started from a previous
// match and finds nothing more runs once more from the start. With matches at 3 and 9, three
// searches give 3, 9 and then 3 again. A search from the start that finds nothing reports "not
// found" and leaves FindPosition at 0.
void TfrmAhnenListeForm::FindDialogFind()
{
    TWaitCursor cursor;
    const QString find = FindDialog->FindText();
    const bool matchCase = FindDialog->MatchCase();
    const bool wholeWord = FindDialog->WholeWord();
    for (int pass = 0; pass < 2; ++pass) {
        const bool restarted = FindPosition >= 1;
        int32_t ordinal = 0;
        for (std::size_t r = 0; r < model_.Rows.size(); ++r) {
            std::vector<TAncestorLabel>& labels = model_.Rows[r].Labels;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                ++ordinal;
                if (ordinal <= FindPosition || !CaptionMatches(find, QString::fromStdString(labels[i].Text),
                                                               matchCase, wholeWord))
                    continue;
                // The previous match gets its saved colours back before the new one is recoloured,
                // so at most one label shows as found.
                if (TAncestorLabel* old = LabelAt(FoundRow, FoundLabel)) {
                    old->Background = foundBackground_;
                    old->Font.Color = static_cast<TColor>(foundFontColor_);
                }
                FindPosition = ordinal;
                FoundRow = static_cast<int32_t>(r);
                FoundLabel = static_cast<int32_t>(i);
                foundBackground_ = labels[i].Background;
                foundFontColor_ = static_cast<int32_t>(labels[i].Font.Color);
                labels[i].Background = MarkedColors.BackGroundC;
                labels[i].Font.Color = static_cast<TColor>(MarkedColors.FontC);
                ScrollRowIntoView(FoundRow);
                View->update();
                return;
            }
        }
        if (!restarted)
            break;
        FindPosition = 0;
    }
    ShowInfoMessage(GetText("Confirmation", "NotFound", "Nicht gefunden."));
}

// Joins a row's labels with tabs and starts a new line whenever a label's Y differs from the one
// before it. A headline contributes only its tab. A row caption is appended on a new line after
// the trailing tabs are trimmed.
QString TfrmAhnenListeForm::RowText(const TAncestorRow& row) const
{
    QString text;
    bool first = true;
    int32_t lastTop = 0;
    for (const TAncestorLabel& label : row.Labels) {
        if (!first && label.Y != lastTop)
            text += QStringLiteral("\r\n");
        first = false;
        lastTop = label.Y;
        if (!IsHeadlineLabel(label))
            text += QString::fromStdString(label.Text);
        text += QLatin1Char('\t');
    }
    if (!row.Caption.empty())
        text = text.trimmed() + QStringLiteral("\r\n") + QString::fromStdString(row.Caption);
    return text;
}

// Each headline's completeness block is written before its row. When the model has too many
// persons, the main rows come first without line ends between them, and the rows of the extra
// containers follow. lineEnd adds a line break only once the text holds something other than
// blanks.
QString TfrmAhnenListeForm::CopyText() const
{
    QString text;
    const auto completeness = [&](const TAncestorRow& row, const QString& before) {
        for (const TAncestorLabel& label : row.Labels)
            if (IsHeadlineLabel(label)) {
                std::string block;
                ShowCompleteness(block, label);
                text += before + QString::fromStdString(block) + QStringLiteral("\r\n");
            }
    };
    const auto lineEnd = [&] {
        if (!text.trimmed().isEmpty())
            text += QStringLiteral("\r\n");
    };
    if (!model_.TooManyPersons) {
        for (const TAncestorRow& row : model_.Rows) {
            completeness(row, QStringLiteral("\r\n\r\n"));
            text += RowText(row);
            lineEnd();
        }
    } else {
        // The rows placed directly in the list first, then those of the
        // extra containers.
        for (const TAncestorRow& row : model_.Rows)
            if (row.Container == ContainerMain) {
                completeness(row, QStringLiteral("\r\n\r\n\r\n"));
                text += RowText(row);
            }
        text += QStringLiteral("\r\n");
        for (const TAncestorRow& row : model_.Rows)
            if (row.Container != ContainerMain) {
                text += RowText(row);
                lineEnd();
            }
    }
    // Language texts write an ampersand doubled; the copy shows it once, as the screen does.
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return text;
}

// The image is as large as the whole view, not just the visible part. A null image means it could
// not be allocated, which the caller reports as too little memory.
QImage TfrmAhnenListeForm::CopyPicture() const
{
    QImage picture(std::max(1, View->width()), std::max(1, View->height()), QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (const TPlacedRow& p : View->Placed())
        PaintAncestorRow(painter, model_.Rows[static_cast<std::size_t>(p.Row)], p.Y, picture.width());
    // A white frame, three pixels wide, over the picture's edge.
    painter.setClipping(false);
    QPen pen(Qt::white);
    pen.setWidth(3);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A 3-pixel pen centred 1.5 pixels in from the edge covers pixels 0 to 2 on every side.
    painter.drawRect(QRectF(1.5, 1.5, picture.width() - 3.0, picture.height() - 3.0));
    return picture;
}

void TfrmAhnenListeForm::btnCopyGridClick()
{
    const std::string question =
        GetText("Confirmation", "CopyAsTextOrCopyAsPicture",
                "Soll die Liste als Text oder als Bild kopiert werden?\r\n\r\n\"Ja\" kopiert als Text, \"Nein\" als Bild");
    // Yes copies text, No copies a picture, and Abort copies nothing.
    const int answer = ShowMessageDialog(question, mtConfirmation, mbYes | mbNo | mbAbort);
    if (answer == mrNo) {
        const QImage picture = CopyPicture();
        if (picture.isNull()) {
            // The language files hold one text for this key, the one of the
            // tree views, which the user reads here too.
            ShowInfoMessage(GetText("Errors", "EOutOfMemory_SB",
                                    "Zu wenig Speicher verfügbar! Das liegt wohl daran, dass Sie die Ansicht mit zu "
                                    "vielen Personen bzw. Generationen erstellen wollen. Bei sehr umfangreichen "
                                    "Stammbäumen kommt es dann zu diesem Fehler."));
            return;
        }
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setImage(picture);
        ShowInfoMessage(GetText("Common", "ImageCopiedToClipboard",
                                "Die Bildansicht wurde in die Zwischenablage kopiert."));
    } else if (answer == mrYes) {
        QString text;
        {
            TWaitCursor cursor;
            text = CopyText();
            QGuiApplication::clipboard()->clear();
            QGuiApplication::clipboard()->setText(text);
        }
        ShowInfoMessage(GetText("Common", "DataCopiedToClipboardForTC",
                                "Die Daten wurden in die Zwischenablage kopiert und sollten bevorzugt in eine "
                                "Tabellenkalkulation eingefügt werden!"));
    }
}

// A row without labels appends its caption to column 0 of the current grid row. Within a row, a
// label at a new X moves to the next column. A label at the same X but a different Y starts the
// next grid row at the first column. A label at the same X and Y is joined to the cell with a "/",
// so "a" and "b" give "a/b".
void TfrmAhnenListeForm::FillExportGrid(TStringGrid& grid) const
{
    grid.SetColCount(1);
    grid.SetRowCount(1);
    int32_t col = 0, rowIndex = 0;
    const auto ensure = [&](int32_t c, int32_t r) {
        if (c >= grid.ColCount())
            grid.SetColCount(c + 1);
        if (r >= grid.RowCount())
            grid.SetRowCount(r + 1);
    };
    for (const TAncestorRow& row : model_.Rows) {
        if (row.Labels.empty()) {
            ensure(0, rowIndex);
            grid.SetCell(0, rowIndex, grid.Cells(0, rowIndex) + row.Caption);
        } else {
            const TAncestorLabel* previous = nullptr;
            for (const TAncestorLabel& label : row.Labels) {
                if (!previous || label.X != previous->X) {
                    ++col;
                } else if (label.Y != previous->Y) {
                    ++rowIndex;
                    col = 1;
                } else {
                    ensure(col - 1, rowIndex);
                    grid.SetCell(col - 1, rowIndex, grid.Cells(col - 1, rowIndex) + "/");
                }
                ensure(col - 1, rowIndex);
                std::string caption = label.Text;
                // Each doubled ampersand is reduced to one, as on screen.
                for (std::size_t at = caption.find("&&"); at != std::string::npos; at = caption.find("&&", at + 1))
                    caption.erase(at, 1);
                grid.SetCell(col - 1, rowIndex, grid.Cells(col - 1, rowIndex) + caption);
                previous = &label;
            }
        }
        col = 0;
        ++rowIndex;
        ensure(0, rowIndex);
    }
    // The loop always leaves one empty row beyond the last written one, which is cut off here; the
    // grid keeps at least one row.
    grid.SetRowCount(std::max(1, rowIndex));
    const struct {
        const char* Key;
        const char* Text;
    } heads[] = {{"KKekule", "Kekulé"},
                 {"KName", "Name"},
                 {"KGeburtsdatumort", "Geburtsdatum/-ort"},
                 {"KSterbedatumort", "Sterbedatum/-ort"},
                 {"KEltern", "Eltern"},
                 {"KBemerkung", "Bemerkung"}};
    // The six headings are written into grid row 0 after all rows, over whatever the first model
    // row put there.
    ensure(5, 0);
    for (int32_t c = 0; c < 6; ++c)
        grid.SetCell(c, 0, GetText("CommonTXT", heads[c].Key, heads[c].Text));
}

void TfrmAhnenListeForm::btnExportClick()
{
    if (!AncestorListLinks().ShowResultGrid)
        return;
    TStringGrid grid;
    {
        TWaitCursor cursor;
        FillExportGrid(grid);
    }
    AncestorListLinks().ShowResultGrid(grid, GetText("Common", "CViewSingleNamesList", "Ansicht der Personen..."),
                                       false);
}

// Acts only when the mouse is over the scroll box. The step is the font's pixel size negated, less
// 3: with 13 pixels a forward notch of 120 moves the bar by -16. Integer division by 120 ignores
// smaller deltas, so a wheel that sends steps of 40 does not scroll.
bool TfrmAhnenListeForm::FormMouseWheel(int delta, const QPoint& globalPos)
{
    const QRect box(sbxClient->mapToGlobal(QPoint(0, 0)), sbxClient->size());
    if (!box.contains(globalPos))
        return false;
    // The font height as a negative character height (-13 by design), so a
    // notch forwards moves the list up by 16 pixels.
    const int fontHeight = -QFontInfo(sbxClient->font()).pixelSize();
    QScrollBar* bar = sbxClient->verticalScrollBar();
    bar->setValue(bar->value() + (delta / 120) * (fontHeight - 3));
    return true;
}

void TfrmAhnenListeForm::wheelEvent(QWheelEvent* e)
{
    if (FormMouseWheel(e->angleDelta().y(), e->globalPosition().toPoint()))
        e->accept();
    else
        TChildForm::wheelEvent(e);
}

bool TfrmAhnenListeForm::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true consumes the event, so the scroll area does not scroll a second time by its
    // own step.
    if (watched == sbxClient->viewport() && e->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(e);
        if (FormMouseWheel(wheel->angleDelta().y(), wheel->globalPosition().toPoint()))
            return true;
    }
    return TChildForm::eventFilter(watched, e);
}

void TfrmAhnenListeForm::btnPrintClick()
{
    if (!AncestorListLinks().ChoosePrinter)
        return;
    // Offers page numbers 1 to 32768 to the print routine.
    std::vector<int32_t> pages;
    pages.reserve(32768);
    for (int32_t i = 1; i <= 32768; ++i)
        pages.push_back(i);
    const std::unique_ptr<TPrinter> printer = AncestorListLinks().ChoosePrinter(this, true);
    if (!printer)
        return;
    TPrintRows rows;
    const std::vector<TPlacedRow>& placed = View->Placed();
    for (const TPlacedRow& p : placed)
        rows.Heights.push_back(model_.Rows[static_cast<std::size_t>(p.Row)].Height);
    // The painter callback reads placed by reference, so the view must not be laid out again while
    // the job runs.
    rows.Paint = [&](QPainter& painter, std::size_t i, int32_t y, int32_t width) {
        PaintAncestorRow(painter, model_.Rows[static_cast<std::size_t>(placed[i].Row)], y, width);
    };
    std::vector<std::string> log;
    // An empty header and footer are passed; only a failed job shows its log.
    if (!PrintScrollBox(rows, printer.get(), std::string(), std::string(), pages, 0, log, 1320))
        ShowErrorReport(log);
}

} // namespace tavlo
