/*
 * Builds the two kinds of surname and place index window on the layout helpers and opens, restores
 * and records them. The extended window (TIndexListFormEX) fetches the entries, groups them by
 * letter, makes one panel of clickable labels per group, and re-wraps those labels whenever the
 * scroll box's viewport is resized. A click on a label fills FoundPersons and passes the name to a
 * persons-list window, and a missing result posts a WM_USER message that rebuilds the index. The
 * collapsible window (TIndexListForm) stacks one summary panel per group, which a "+"/"-" button
 * opens or closes. Both share the global kind settings, the color and font settings and the four
 * QPointer globals that OpenIndex reuses or refills.
 */
#include "views/lists/index_list_forms.h"

#include "core/messages.h"
#include "core/sort_keys.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/child_window_messages.h"
#include "core/ui/child_windows.h"
#include "core/ui/find_dialog.h"
#include "core/ui/label_memo.h"
#include "core/ui/radio_group.h"
#include "core/ui/stored_colors.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_bar.h"
#include "core/ui/wrapping_row.h"
#include "core/utf8.h"
#include "kernel/print_services.h"
#include "kernel/printer.h"
#include "services/error_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/lists/names_places_list_form.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <exception>
#include <type_traits>

namespace tavlo {

// Each QPointer turns null once its window is deleted, and OpenIndex relies on this to decide
// between reusing a window and creating a new one.
QPointer<TfrmNamesListFormEX> frmNamesListFormEX;
QPointer<TfrmNamesListForm> frmNamesListForm;
QPointer<TfrmPlacesListFormEX> frmPlacesListFormEX;
QPointer<TfrmPlacesListForm> frmPlacesListForm;

// The surname variant: five filter items, LastPanelExtra 32, and "Namen" for the collapsible
// summary. ItemKeys and Items must have the same length, because BuildLabels indexes ItemKeys by
// the count of Items.
const TIndexVariant& NamesIndexVariant()
{
    static const TIndexVariant v{
        false,
        "rdgNamesToView",
        "Angezeigte Namen",
        "frmNamesListFormEX",
        {"IZero", "IOne", "ITwo", "IThree", "IFour"},
        {"Alle Namen", "Männliche", "Weibliche", "Unbestimmte", "Diverse"},
        "btnPrinter",
        "btnFindName",
        32,
        "EOLDNamelist",
        "Die Liste ist leer, die Namensliste wird aktualisiert!",
        "EEmptyNameListEX",
        "Die Namenssiste ist leer, es werden in Folge alle Personen angezeigt!",
        "EEmptyNameList",
        "Die Namensliste ist leer!",
        "Namen",
    };
    return v;
}

// The place variant: the Places flag set, seven filter items, LastPanelExtra 42, and "Orte" as the
// summary word.
const TIndexVariant& PlacesIndexVariant()
{
    static const TIndexVariant v{
        true,
        "rdgPlacesToView",
        "Angezeigte Orte",
        "frmPlacesListFormEX",
        {"IZero", "IOne", "ITwo", "IThree", "IFour", "IFive", "ISex"},
        {"Alle Orte", "Geburtsorte", "Tauforte", "Sterbeorte", "Begräbnisorte", "Heiratsorte", "Scheidungsorte"},
        "btnPrint",
        "btnFindPlace",
        42,
        "EOLDPlacelist",
        "Die Liste ist leer, die Ortsliste wird aktualisiert!",
        "EEmptyPlaceListEX",
        "Die Ortsiste ist leer, es werden in Folge alle Orte angezeigt!",
        "EEmptyPlacesList",
        "Die Ortsliste ist leer!",
        "Orte",
    };
    return v;
}

// Returns no entries when the library link is absent, which every caller treats like an empty
// list. kind is handed to the library as its filter (0 for the collapsible windows).
std::vector<std::string> FetchIndexEntries(bool places, int32_t kind)
{
    if (!TavloImport)
        return {};
    TStringObjectList list;
    if (places)
        TavloImport->GetPlaces(list, kind);
    else
        TavloImport->GetNames(list, kind);
    // The library's order puts every lower-case name ("de la Cruz",
    // "van Dyke") behind "Z"; the index lists them as the other lists do.
    std::vector<std::string> entries = list.Texts();
    // The German sort is what IndexGroups expects, since it starts a new group whenever the first
    // letter of the key changes from one entry to the next.
    SortTextsGerman(entries);
    return entries;
}

// Without matchCase both sides are upper-cased first. With wholeWord the found text must be the
// last word, the first word, a word between two spaces, or the whole caption. For example, "BERG"
// in "ALT BERG": indexOf(" BERG") is 3, and 3 + 1 + 4 equals the length 8, so it matches.
bool CaptionMatches(const QString& find, const QString& caption, bool matchCase, bool wholeWord)
{
    // The library's upper-casing, so "ß" stays "ß" on both sides.
    const QString f = matchCase ? find : QString::fromStdString(UpperCase(find.toStdString()));
    const QString c = matchCase ? caption : QString::fromStdString(UpperCase(caption.toStdString()));
    // A caption that does not contain the text fails at once, so the word tests below only have to
    // check where it stands.
    if (!c.contains(f))
        return false;
    if (!wholeWord)
        return true;
    // The last-word test uses only the first " find" occurrence and requires it to end exactly at
    // the caption's end.
    const qsizetype last = c.indexOf(QLatin1Char(' ') + f);
    return (last >= 0 && last + 1 + f.size() == c.size()) || c.startsWith(f + QLatin1Char(' ')) ||
           c.contains(QLatin1Char(' ') + f + QLatin1Char(' ')) || f.size() == c.size();
}

namespace {

QString Text(const char* section, const char* key, const char* defaultText)
{
    // The section and key are plain Latin-1 names, while the default text is decoded as UTF-8
    // because it holds umlauts.
    return NLSText(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(defaultText));
}

void Inform(const char* section, const char* key, const char* defaultText)
{
    // Each message is looked up by section and key, and the German default text is used when that
    // lookup supplies nothing else.
    ShowInformation(GetText(section, key, defaultText));
}

void SetColors(QWidget* w, int32_t background, int32_t foreground)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, StoredColorToQColor(background));
    // kDefaultStoredColor leaves the text color as the palette has it, so a caller can set only
    // the background.
    if (foreground != kDefaultStoredColor)
        p.setColor(QPalette::WindowText, StoredColorToQColor(foreground));
    w->setPalette(p);
    // Without auto-fill the Window color set above would not be painted behind the widget.
    w->setAutoFillBackground(true);
}

void SetFont(QWidget* w, int32_t size, const std::string& name, bool underline, bool bold)
{
    QFont f = w->font();
    if (!name.empty())
        f.setFamily(QString::fromStdString(name));
    // A size of zero or less falls back to 10 points, the same fallback FontSize uses.
    f.setPointSize(size > 0 ? size : 10);
    f.setUnderline(underline);
    f.setBold(bold);
    w->setFont(f);
}

int32_t FontSize()
{
    return BasicFontSize > 0 ? BasicFontSize : 10;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint, int left)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    if (hint)
        b->setToolTip(QString::fromUtf8(hint));
    // Not auto-default, so these buttons never act as the default button of the window.
    b->setAutoDefault(false);
    // Every button is 160 by 32 at y 4. left is its designed place, which TWrappingRow keeps while
    // the row has room.
    b->setGeometry(left, 4, 160, 32);
    b->setMinimumSize(160, 32);
    return b;
}

QScrollArea* MakeScrollBox(QWidget* parent, QWidget*& content)
{
    auto* box = new QScrollArea(parent);
    box->setObjectName(QStringLiteral("sbxClient"));
    // Not widget-resizable: ApplyLayout and Restack set the content's size themselves from the
    // computed layout.
    box->setWidgetResizable(false);
    // No horizontal bar, since the layouts wrap or stretch to the viewport's width. An
    // always-shown vertical bar keeps that width from changing when the content grows past one
    // screen.
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    content = new QWidget;
    content->setAutoFillBackground(true);
    box->setWidget(content);
    return box;
}

// The wheel scrolls by lines of the scroll box's font, a positive delta
// (away from the user) upwards.
bool WheelScroll(QScrollArea* box, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // One wheel notch is 120, so a delta of 240 gives two steps and a delta under 120 gives none.
    // Each step is one font line plus 3 pixels, so a 16-pixel font scrolls 19 pixels per notch.
    const int steps = wheel->angleDelta().y() / 120;
    const int line = QFontMetrics(box->font()).height() + 3;
    QScrollBar* bar = box->verticalScrollBar();
    bar->setValue(bar->value() - steps * line);
    return true;
}

bool PrintScrollBoxPages(QScrollArea& box, TPrinter& printer)
{
    // The page list holds every number from 1 to 32768, so no page in that range is left out of
    // the print.
    std::vector<int32_t> pages(32768);
    for (int32_t i = 0; i < 32768; ++i)
        pages[static_cast<std::size_t>(i)] = i + 1;
    std::vector<std::string> log;
    const bool ok = PrintScrollBox(box, &printer, std::string(), std::string(), pages, PrintSmoothing, log, 0);
    // The log collected by PrintScrollBox is shown only when printing fails.
    if (!ok)
        ShowErrorReport(log);
    return ok;
}

void PrintWithDialog(QWidget* parent, const std::function<bool(TPrinter&)>& print)
{
    QPrinter qprinter;
    // Landscape is preset. The user can still change it in the dialog, and nothing is printed if
    // the dialog is cancelled.
    qprinter.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&qprinter, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TQtPrinter printer(qprinter);
    print(printer);
}

// The persons-list window an extended index reuses: the first created of
// the exact class that does not show search results.
QWidget* ReusableList(bool places)
{
    // Only windows of exactly the single names or single places class qualify; others that cast to
    // TfrmSingleNamesPlacesListForm are skipped. Windows already closing are skipped as well.
    const QString cls = QString::fromLatin1(places ? ChildWindowClass::SinglePlacesListForm
                                                   : ChildWindowClass::SingleNamesListForm);
    const QString search = SearchListCaption();
    for (QWidget* w : ApplicationWindows().Windows()) {
        auto* list = qobject_cast<TfrmSingleNamesPlacesListForm*>(w);
        if (!list || list->Closing() || ChildWindowClassName(w) != cls)
            continue;
        QString name;
        TRect bounds;
        int32_t eventKind = 0, sexFilter = 0;
        list->GetFormPlacement(name, bounds, eventKind, sexFilter);
        // A list whose placement name equals the search-results caption holds search hits and is
        // left alone.
        if (name != search)
            return w;
    }
    return nullptr;
}

template <class TForm>
TfrmSingleNamesPlacesListForm* OpenListFor(QWidget* picked, const QString& name)
{
    TPersonListLinks& l = PersonListLinks();
    // picked may be null when no reusable list exists. OpenWindowsBarButton takes the QPointer by
    // reference, and the form is read back from it afterwards.
    QPointer<TForm> form = static_cast<TForm*>(picked);
    TWindowBarButton* button = nullptr;
    OpenWindowsBarButton(form, l.WindowBar, l.RestoreChildWindow, false, true, name, button);
    // The clicked name is appended to the window-bar button's caption only when both a form and a
    // button came back.
    if (form && button)
        button->setText(button->text() + QStringLiteral(" ") + name);
    return form.data();
}

} // namespace

// ---------------------------------------------------------------- extended

TIndexListFormEX::TIndexListFormEX(const TIndexVariant& variant, QWidget* parent)
    : TChildForm(parent), variant_(variant)
{
    // A top-level window, not a child widget drawn inside its parent.
    setWindowFlag(Qt::Window);
    resize(900, 560);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    pnlClient = new TPanel(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    pnlClient->setFrameShadow(QFrame::Sunken);
    auto* client = new QVBoxLayout(pnlClient);
    client->setContentsMargins(1, 1, 1, 1);
    client->setSpacing(0);
    outer->addWidget(pnlClient, 1);

    pnlTop = new TPanel(pnlClient);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    // No fixed least height: the name choice needs more once it folds into
    // rows, and a smaller least height let a short window crush its buttons.
    auto* top = new QVBoxLayout(pnlTop);
    // There is no fixed height on pnlTop, so the radio group can take as many rows as its seven
    // columns need.
    top->setContentsMargins(4, 0, 4, 2);
    rdgToView = new TRadioGroup(pnlTop);
    rdgToView->setObjectName(QString::fromLatin1(variant_.RadioName));
    rdgToView->SetColumns(7);
    top->addWidget(rdgToView);
    client->addWidget(pnlTop);
    // The index is passed through rdgToViewClick, which ignores indexes equal to the global kind.
    // BuildLabels blocks signals while it refills the items, so this fires only on user choices.
    connect(rdgToView, &TRadioGroup::ItemIndexChanged, this, [this](int) { rdgToViewClick(); });

    sbxClient = MakeScrollBox(pnlClient, content_);
    client->addWidget(sbxClient, 1);
    // The filter on the viewport catches both Resize, which re-wraps the labels, and wheel events.
    sbxClient->viewport()->installEventFilter(this);

    pnlBottom = new TPanel(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setMinimumHeight(41);
    outer->addWidget(pnlBottom);
    btnPrint = MakeButton(pnlBottom, variant_.PrintName, "Drucken", nullptr, 8);
    btnExportHTML = MakeButton(pnlBottom, "btnExportHTML", "HTML-Export", "Personen als HTML-Dateien exportieren", 180);
    connect(btnExportHTML, &QPushButton::clicked, this, [this] { btnExportHTMLClick(); });
    btnFind = MakeButton(pnlBottom, variant_.FindName, "Suchen", "Namen suchen", 460);
    btnCopyGrid = MakeButton(pnlBottom, "btnCopyGrid", "Kopieren", "Ansicht kopieren", 620);
    // The buttons keep their places; a window made narrower, as beside
    // others on a small screen, puts them in rows, each whole and in reach.
    auto* bottom = new TWrappingRow(pnlBottom);
    bottom->setContentsMargins(8, 4, 4, 5);
    bottom->KeepDesignedPlaces();
    for (QPushButton* button : {btnPrint, btnExportHTML, btnFind, btnCopyGrid})
        bottom->addWidget(button);
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(btnCopyGrid, &QPushButton::clicked, this, [this] { btnCopyGridClick(); });

    // The first highlight restores these colors to the previously found label; before any find
    // there is no such label.
    FoundLabelColor = NamensListenColors.PersonenC;
    FoundLabelFontColor = NamensListenColors.PersonenFontC;
}

TIndexListFormEX::~TIndexListFormEX() = default;

int32_t& TIndexListFormEX::GlobalKind() const
{
    // A reference to the shared global, so writing through it changes the kind that OpenIndex and
    // later windows start with.
    return variant_.Places ? CurrentKindOfPlacesToView : CurrentKindOfNamesToView;
}

TFindDialog* TIndexListFormEX::FindDialog()
{
    if (!findDialog_) {
        findDialog_ = new TFindDialog(this);
        findDialog_->OnFind = [this] { FindDialogFind(true); };
    }
    return findDialog_;
}

std::vector<TPanel*> TIndexListFormEX::LetterPanels() const
{
    return panels_;
}

// panels_, letters_, labels_ and widths_ are parallel by group index, so all four are cleared
// together.
void TIndexListFormEX::FreeRunTimeControls()
{
    // Deleting a panel takes its letter and entry labels with it.
    for (TPanel* p : panels_)
        delete p;
    panels_.clear();
    letters_.clear();
    labels_.clear();
    widths_.clear();
}

void TIndexListFormEX::BuildLabels(const std::vector<std::string>& entries, int32_t kind)
{
    int32_t count = 0;
    {
        TWaitCursor cursor;
        // The translation looks items up by their designed text; starting
        // from it also drops the count of the last build from the caption.
        QStringList designed;
        // The designed texts are set before TranslateForm because the translation finds items by
        // that text. Resetting the title also drops the count appended by the last build.
        for (const char* item : variant_.Items)
            designed << QString::fromUtf8(item);
        rdgToView->setTitle(QString::fromUtf8(variant_.RadioCaption));
        {
            // Blocked so that replacing the items does not fire ItemIndexChanged, which would post
            // another rebuild.
            const QSignalBlocker block(rdgToView);
            rdgToView->SetItems(designed);
        }
        NLSObject.TranslateForm(this);
        QStringList items;
        for (std::size_t i = 0; i < variant_.Items.size(); ++i)
            items << Text(variant_.ItemSection, variant_.ItemKeys[i], variant_.Items[i]);
        const int32_t size = FontSize();
        SetFont(this, size, std::string(), false, false);
        kind_ = kind;
        {
            const QSignalBlocker block(rdgToView);
            rdgToView->SetItems(items);
            rdgToView->SetItemIndex(kind_);
        }
        // WMRefresh passes entries_ itself, and the address check skips copying a vector onto
        // itself.
        if (&entries != &entries_)
            entries_ = entries;
        sbxClient->hide();
        // The hidden scroll box is processed before the long label build, so the old panels are
        // not repainted as they are deleted.
        QCoreApplication::processEvents();
        // The found label is forgotten before FreeRunTimeControls deletes it, and the search
        // restarts from the first label.
        FoundLabel_ = nullptr;
        FoundIndex_ = 0;
        FreeRunTimeControls();

        // IndexGroups skips empty entries, so count is the number of labels, not of entries.
        const std::vector<TIndexGroup> groups = IndexGroups(entries_, false);
        QFont letterFont = font();
        letterFont.setPointSize(size + 8);
        if (!NamensListeFonts.KapitaleFont.empty())
            letterFont.setFamily(QString::fromStdString(NamensListeFonts.KapitaleFont));
        QFont entryFont = font();
        entryFont.setPointSize(size);
        entryFont.setUnderline(true);
        if (!NamensListeFonts.PersonenFont.empty())
            entryFont.setFamily(QString::fromStdString(NamensListeFonts.PersonenFont));
        const QFontMetrics metrics(entryFont);
        const QFontMetrics letterMetrics(letterFont);
        QPalette entryPalette = palette();
        entryPalette.setColor(QPalette::Window, StoredColorToQColor(NamensListenColors.PersonenC));
        entryPalette.setColor(QPalette::WindowText, StoredColorToQColor(NamensListenColors.PersonenFontC));
        for (const TIndexGroup& g : groups) {
            auto* panel = new TPanel(content_);
            panel->setFrameShadow(QFrame::Sunken);
            SetColors(panel, NamensListenColors.BackGroundC, kDefaultStoredColor);
            auto* letter = new TLabel(panel);
            letter->setTextFormat(Qt::PlainText);
            letter->setFont(letterFont);
            SetColors(letter, NamensListenColors.KapitaleC, NamensListenColors.KapitaleFontC);
            letter->SetCaption(QString::fromStdString(g.Key));
            letter->move(12, 12);
            // The letter label is sized to its text in the larger letter font, one line high.
            letter->resize(letterMetrics.horizontalAdvance(letter->text()), letterMetrics.height());
            std::vector<TLabel*> labels;
            std::vector<int32_t> widths;
            labels.reserve(g.Entries.size());
            widths.reserve(g.Entries.size());
            for (std::size_t i : g.Entries) {
                auto* label = new TLabel(panel);
                // Each width is measured here and stored in widths_, because every later layout
                // computes label positions from those widths alone.
                label->SetAutoSize(false);
                label->setTextFormat(Qt::PlainText);
                label->setFont(entryFont);
                label->setPalette(entryPalette);
                label->setAutoFillBackground(true);
                label->setCursor(Qt::PointingHandCursor);
                label->SetCaption(QString::fromStdString(entries_[i]));
                const int32_t w = metrics.horizontalAdvance(label->text());
                label->resize(w, metrics.height());
                // The slot takes the caption from the sender, so one lambda serves every label.
                connect(label, &TLabel::Click, this, [this](TLabel* sender) { LabelClick(sender->Caption()); });
                labels.push_back(label);
                widths.push_back(w);
                ++count;
            }
            panels_.push_back(panel);
            letters_.push_back(letter);
            labels_.push_back(std::move(labels));
            widths_.push_back(std::move(widths));
        }
        // BuildIndexLayout gives each panel 4000 pixels of width and 32000 divided by the number
        // of groups in height. pnlResize below replaces this with the real width.
        ApplyLayout(BuildIndexLayout(widths_, variant_.LastPanelExtra));
        for (TPanel* p : panels_)
            p->show();
    }
    SetColors(content_, NamensListenColors.BackGroundC, kDefaultStoredColor);
    sbxClient->show();
    // The label count is appended after the translation, e.g. "Angezeigte Namen (312)".
    rdgToView->setTitle(rdgToView->title() + QStringLiteral(" (") + QString::number(count) + QStringLiteral(")"));
    show();
    raise();
    // Wrapped at the window's width at once, not shown as 4000-pixel panels.
    pnlResize();
}

void TIndexListFormEX::ApplyLayout(const TIndexLayout& layout)
{
    // Index i of the layout addresses panels_[i] and labels_[i]. A layout stopped by Overflow has
    // fewer panels, and the panels after them keep their last geometry.
    int32_t width = 0;
    for (std::size_t i = 0; i < layout.Panels.size(); ++i) {
        const TPanelLayout& p = layout.Panels[i];
        panels_[i]->setGeometry(0, p.Top, p.Width, p.Height);
        for (std::size_t j = 0; j < p.Labels.size(); ++j)
            labels_[i][j]->move(p.Labels[j].Left, p.Labels[j].Top);
        width = std::max(width, p.Width);
    }
    // The content is at least as wide as the viewport and at least 1 pixel high, even with no
    // panels.
    content_->resize(std::max(width, sbxClient->viewport()->width()), std::max(layout.Bottom, 1));
}

void TIndexListFormEX::pnlResize()
{
    // inRelayout_ stops recursion: the resize() below changes the viewport's width, whose Resize
    // event calls back here.
    if (inRelayout_ || panels_.empty())
        return;
    inRelayout_ = true;
    const int32_t clientWidth = sbxClient->viewport()->width();
    TIndexLayout layout = RelayoutIndex(widths_, clientWidth);
    if (layout.Overflow) {
        // Widened once to the width that 32-pixel steps would reach.
        const int32_t fit = IndexFitWidth(widths_, clientWidth);
        // The window grows by the missing width. For example, a client width of 800 and a fit of
        // 864 make the window 64 pixels wider.
        resize(width() + fit - clientWidth, height());
        // The layout is recomputed at the fitted width rather than read back from the viewport,
        // whose new width may not be applied yet.
        layout = RelayoutIndex(widths_, fit);
    }
    ApplyLayout(layout);
    inRelayout_ = false;
}

void TIndexListFormEX::LabelClick(const QString& caption)
{
    const bool places = variant_.Places;
    const TPersonListMode mode = places ? plmPlace : plmSurname;
    try {
        // The inner catch shows the error. Surnames then go on with the persons read so far, while
        // places stop there.
        try {
            FillFoundPersons(caption, mode, kind_, kind_);
        } catch (const std::exception& e) {
            // The persons read so far are still shown.
            ShowInformation(e.what());
            if (places)
                return;
        }
        // No persons for a listed name means the index is out of date. The user is told, and a
        // rebuild is posted instead of run inside the click.
        if (FoundPersons.empty()) {
            Inform("Errors", variant_.OldKey, variant_.OldText);
            PostWindowMessage(this, WM_USER, RebuildWParam, RebuildLParam);
            return;
        }
        // The result is shown in the first reusable list, or a new one when none exists.
        QWidget* picked = ReusableList(places);
        TfrmSingleNamesPlacesListForm* list = places ? OpenListFor<TfrmSinglePlacesListForm>(picked, caption)
                                                     : OpenListFor<TfrmSingleNamesListForm>(picked, caption);
        if (list)
            list->BuildPersonList(caption, QString(), mode, places ? kind_ : 0, places ? 0 : kind_);
    } catch (const std::exception& e) {
        ShowInformation(e.what());
    }
}

void TIndexListFormEX::WMMessage(int32_t msg, int32_t wParam, int32_t lParam)
{
    if (msg == WM_USER)
        WMRefresh(wParam, lParam);
}

void TIndexListFormEX::WMRefresh(int32_t wParam, int32_t lParam)
{
    // Only the rebuild pair posted by this file triggers a rebuild; any other WM_USER payload is
    // ignored.
    if (wParam != RebuildWParam || lParam != RebuildLParam)
        return;
    // At most two passes. An empty filtered list resets the kind to 0 for the window and the
    // global, then retries. For example, kind 2 with no entries informs once, then fetches all
    // entries.
    for (;;) {
        entries_ = FetchIndexEntries(variant_.Places, kind_);
        if (!entries_.empty()) {
            BuildLabels(entries_, kind_);
            return;
        }
        if (kind_ == 0)
            break;
        Inform("Errors", variant_.EmptyFilterKey, variant_.EmptyFilterText);
        kind_ = 0;
        GlobalKind() = 0;
    }
    // Nothing exists even unfiltered, so the user is told and the window closes.
    Inform("Errors", variant_.EmptyKey, variant_.EmptyText);
    close();
}

void TIndexListFormEX::rdgToViewClick()
{
    const int32_t index = rdgToView->ItemIndex();
    // -1 (no selection) and the kind already in effect post nothing.
    if (index < 0 || index == GlobalKind())
        return;
    GlobalKind() = index;
    kind_ = index;
    PostWindowMessage(this, WM_USER, RebuildWParam, RebuildLParam);
}

void TIndexListFormEX::GetFormPlacement(TRect& bounds, int32_t& kind) const
{
    const QRect g = geometry();
    // Converted to right and bottom edges; RestoreIndexWindow turns them back into a width and
    // height.
    bounds = TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    kind = kind_;
}

void TIndexListFormEX::btnFindClick()
{
    FindDialog()->Execute();
}

void TIndexListFormEX::FindDialogFind(bool fromDialog)
{
    TWaitCursor cursor;
    TFindDialog* dialog = FindDialog();
    const QString f = dialog->FindText();
    const bool matchCase = dialog->MatchCase();
    const bool wholeWord = dialog->WholeWord();
    // walk numbers the letters and labels in panel order, each letter before its entries, and
    // takes the first match numbered above FoundIndex_.
    const auto walk = [&]() -> bool {
        int32_t counter = 0;
        for (std::size_t i = 0; i < panels_.size(); ++i) {
            const auto visit = [&](TLabel* label) -> bool {
                ++counter;
                if (counter <= FoundIndex_ || !CaptionMatches(f, label->Caption(), matchCase, wholeWord))
                    return false;
                // The previous hit gets back the colors saved when it was marked.
                if (FoundLabel_)
                    SetColors(FoundLabel_, FoundLabelColor, FoundLabelFontColor);
                FoundIndex_ = counter;
                FoundLabel_ = label;
                // The hit's own colors are saved before MarkedColors replace them, so the next hit
                // can restore them.
                FoundLabelColor = QColorToStored(label->palette().color(QPalette::Window));
                FoundLabelFontColor = QColorToStored(label->palette().color(QPalette::WindowText));
                SetColors(label, MarkedColors.BackGroundC, MarkedColors.FontC);
                sbxClient->ensureWidgetVisible(label);
                return true;
            };
            if (visit(letters_[i]))
                return true;
            for (TLabel* label : labels_[i])
                if (visit(label))
                    return true;
        }
        return false;
    };
    bool found = walk();
    // With no hit after the last one, the search wraps around once from the start. For example,
    // with hits at 5 and 40, the find after 40 returns to 5. With FoundIndex_ 0 there is nothing
    // to wrap past.
    if (!found && FoundIndex_ > 0) {
        FoundIndex_ = 0;
        found = walk();
    }
    // Only a search started from the dialog reports a failure.
    if (!found && fromDialog)
        Inform("Confirmation", "NotFound", "Nicht gefunden.");
}

QString TIndexListFormEX::CopyText() const
{
    QString text;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        // One tab-separated row per panel: the letter, then its entries, with a trailing tab after
        // each.
        text += letters_[i]->Caption() + QLatin1Char('\t');
        for (const TLabel* label : labels_[i])
            text += label->Caption() + QLatin1Char('\t');
        // The test covers all the text so far, so once any caption has been written, every row
        // ends with CRLF.
        if (!text.trimmed().isEmpty())
            text += QStringLiteral("\r\n");
    }
    return text;
}

void TIndexListFormEX::btnCopyGridClick()
{
    {
        TWaitCursor cursor;
        // The wait cursor is released before the message, so it does not stay on while the message
        // is shown.
        QApplication::clipboard()->setText(CopyText());
    }
    Inform("Common", "DataCopiedToClipboardForTC",
           "Die Daten wurden in die Zwischenablage kopiert und sollten bevorzugt in eine Tabellenkalkulation "
           "eingefügt werden!");
}

bool TIndexListFormEX::PrintTo(TPrinter& printer)
{
    return PrintScrollBoxPages(*sbxClient, printer);
}

void TIndexListFormEX::btnPrintClick()
{
    PrintWithDialog(this, [this](TPrinter& p) { return PrintTo(p); });
}

void TIndexListFormEX::FormClose()
{
    // The find dialog is owned by this window and closes with it.
    if (findDialog_)
        findDialog_->close();
}

bool TIndexListFormEX::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sbxClient->viewport()) {
        // A viewport resize re-wraps the labels; a wheel event is consumed after scrolling by font
        // lines.
        if (event->type() == QEvent::Resize)
            pnlResize();
        else if (WheelScroll(sbxClient, event))
            return true;
    }
    return TChildForm::eventFilter(watched, event);
}

// ------------------------------------------------------------- collapsible

TIndexListForm::TIndexListForm(const TIndexVariant& variant, QWidget* parent) : TChildForm(parent), variant_(variant)
{
    // Much like the extended window, but with no radio group and no find or copy. Only the print
    // button sits in the fixed 41-pixel bottom panel.
    setWindowFlag(Qt::Window);
    resize(420, 600);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    pnlClient = new TPanel(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    pnlClient->setFrameShadow(QFrame::Sunken);
    auto* client = new QVBoxLayout(pnlClient);
    client->setContentsMargins(1, 1, 1, 1);
    outer->addWidget(pnlClient, 1);
    sbxClient = MakeScrollBox(pnlClient, content_);
    client->addWidget(sbxClient, 1);
    sbxClient->viewport()->installEventFilter(this);
    pnlBottom = new TPanel(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(41);
    outer->addWidget(pnlBottom);
    btnPrint = MakeButton(pnlBottom, "btnPrint", "Drucken", nullptr, 8);
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
}

void TIndexListForm::BuildLabels(const std::vector<std::string>& entries)
{
    {
        TWaitCursor cursor;
        const int32_t size = FontSize();
        SetFont(this, size, std::string(), false, false);
        if (&entries != &entries_)
            entries_ = entries;
        sbxClient->hide();
        QCoreApplication::processEvents();
        // Deleting a group panel also deletes its letter panel, button, names panel and labels.
        for (TGroup& g : groups_)
            delete g.Group;
        groups_.clear();

        // IndexGroups groups the same way for both window kinds; First and Last give the summary's
        // range.
        const std::vector<TIndexGroup> groups = IndexGroups(entries_, true);
        for (const TIndexGroup& ig : groups) {
            TGroup g;
            g.Group = new TPanel(content_);
            g.Group->setFrameShadow(QFrame::Sunken);
            SetColors(g.Group, NamensListenColors.PersonenC, NamensListenColors.PersonenFontC);
            SetFont(g.Group, size, std::string(), false, false);
            g.Group->SetCaption(QString::fromStdString(IndexGroupSummary(entries_, ig, variant_.SummaryWord)));
            // Every group starts closed at 66 pixels, and Restack then gives it the viewport's
            // width.
            g.Group->resize(content_->width(), 66);
            g.Letter = new TPanel(g.Group);
            g.Letter->setFrameShadow(QFrame::Sunken);
            g.Letter->resize(22, 66);
            g.Letter->SetCaption(QString::fromStdString(ig.Key));
            SetColors(g.Letter, NamensListenColors.KapitaleC, NamensListenColors.KapitaleFontC);
            SetFont(g.Letter, size, std::string(), false, true);
            g.Letter->SetAlign(TPanel::EAlign::Left);
            // The "+" or "-" text is also the open state that OpenCloseButtonClick reads.
            g.Button = new QPushButton(QStringLiteral("+"), g.Letter);
            g.Button->setAutoDefault(false);
            g.Button->setGeometry(1, 1, 20, 20);
            QPushButton* button = g.Button;
            // button is captured by value, so the click can find its own group in groups_.
            connect(button, &QPushButton::clicked, this, [this, button] { OpenCloseButtonClick(button); });
            auto* names = new TPanel(g.Group);
            names->setFrameShadow(QFrame::Sunken);
            SetColors(names, NamensListenColors.PersonenC, kDefaultStoredColor);
            names->move(22, 0);
            names->SetAlign(TPanel::EAlign::Client);
            names->hide();
            g.Names = names;
            int32_t row = 0;
            for (std::size_t i : ig.Entries) {
                auto* rowPanel = new TPanel(names);
                rowPanel->setFrameShadow(QFrame::Sunken);
                SetColors(rowPanel, NamensListenColors.PersonenC, kDefaultStoredColor);
                // One 22-pixel row per entry. A row's index is its position among the group's
                // non-empty entries.
                rowPanel->setGeometry(0, row * 22, names->width(), 22);
                rowPanel->SetAlign(TPanel::EAlign::Top);
                auto* label = new TLabel(rowPanel);
                label->setTextFormat(Qt::PlainText);
                label->setCursor(Qt::PointingHandCursor);
                SetFont(label, size, NamensListeFonts.PersonenFont, true, false);
                SetColors(label, NamensListenColors.PersonenC, NamensListenColors.PersonenFontC);
                label->SetCaption(QString::fromStdString(entries_[i]));
                label->move(8, 4);
                connect(label, &TLabel::Click, this, [this](TLabel* sender) { NameLabelClick(sender->Caption()); });
                ++row;
            }
            // 4 pixels plus 22 per row. For example, 3 entries give 70 and 1 entry gives 26.
            g.ExpandedHeight = 4 + 22 * row;
            g.Group->show();
            groups_.push_back(std::move(g));
        }
        Restack();
    }
    sbxClient->show();
    show();
    raise();
}

void TIndexListForm::Restack()
{
    const int32_t width = sbxClient->viewport()->width();
    int32_t top = 0;
    for (TGroup& g : groups_) {
        // The groups are stacked without gaps at their current heights, so a group that opens or
        // closes moves every group below it.
        g.Group->setGeometry(0, top, width, g.Group->height());
        top += g.Group->height();
    }
    // The content's height is the sum of the group heights, at least 1.
    content_->resize(width, std::max(top, 1));
}

void TIndexListForm::OpenCloseButtonClick(QPushButton* button)
{
    for (TGroup& g : groups_) {
        if (g.Button != button)
            continue;
        if (button->text() == QLatin1String("+")) {
            button->setText(QStringLiteral("-"));
            // A group whose rows need less than the closed 66 pixels keeps 66 when opened, e.g. a
            // single entry needing 26.
            if (g.Group->height() < g.ExpandedHeight)
                g.Group->resize(g.Group->width(), g.ExpandedHeight);
            if (g.Names)
                g.Names->show();
        } else {
            button->setText(QStringLiteral("+"));
            // Closing always returns to 66 pixels, whatever the opened height was.
            g.Group->resize(g.Group->width(), 66);
            if (g.Names)
                g.Names->hide();
        }
        break;
    }
    // Restack runs even when no group owns the button.
    Restack();
}

void TIndexListForm::NameLabelClick(const QString& caption)
{
    const bool places = variant_.Places;
    const TPersonListMode mode = places ? plmPlace : plmSurname;
    try {
        // Kind 0 for both: the index was built with kind 0, and the extended
        // window's filter would hide surnames of other bearers.
        FillFoundPersons(caption, mode, 0, 0);
        if (FoundPersons.empty()) {
            Inform("Errors", variant_.OldKey, variant_.OldText);
            PostWindowMessage(this, WM_USER, RebuildWParam, RebuildLParam);
            return;
        }
        // The result is shown in a persons list with kind 0 for both filters, like the fill above.
        OpenPersonList(places, caption, mode, 0, 0);
    } catch (const std::exception& e) {
        ShowInformation(e.what());
    }
}

void TIndexListForm::WMMessage(int32_t msg, int32_t wParam, int32_t lParam)
{
    if (msg == WM_USER)
        WMRefresh(wParam, lParam);
}

void TIndexListForm::WMRefresh(int32_t wParam, int32_t lParam)
{
    if (wParam != RebuildWParam || lParam != RebuildLParam)
        return;
    // The collapsible index is always fetched at kind 0, and an empty list closes the window with
    // no message.
    entries_ = FetchIndexEntries(variant_.Places, 0);
    if (entries_.empty()) {
        close();
        return;
    }
    BuildLabels(entries_);
}

void TIndexListForm::GetFormPlacement(TRect& bounds) const
{
    const QRect g = geometry();
    bounds = TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

bool TIndexListForm::PrintTo(TPrinter& printer)
{
    return PrintScrollBoxPages(*sbxClient, printer);
}

void TIndexListForm::btnPrintClick()
{
    PrintWithDialog(this, [this](TPrinter& p) { return PrintTo(p); });
}

bool TIndexListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sbxClient->viewport()) {
        if (event->type() == QEvent::Resize)
            Restack();
        else if (WheelScroll(sbxClient, event))
            return true;
    }
    return TChildForm::eventFilter(watched, event);
}

// Only the surname window registers itself, and only when it is not closing.
void TIndexListForm::paintEvent(QPaintEvent* event)
{
    // The collapsible surname index also counts as looked at when painted.
    if (!variant_.Places && !Closing())
        SetActiveListForm(this);
    TChildForm::paintEvent(event);
}

// ------------------------------------------------------------------ twins

TfrmNamesListFormEX::TfrmNamesListFormEX(QWidget* parent) : TIndexListFormEX(NamesIndexVariant(), parent)
{
    // The object name matches the one the surname variant stores.
    setObjectName(QStringLiteral("frmNamesListFormEX"));
    setWindowTitle(QStringLiteral("Namensliste"));
}

TfrmPlacesListFormEX::TfrmPlacesListFormEX(QWidget* parent) : TIndexListFormEX(PlacesIndexVariant(), parent)
{
    setObjectName(QStringLiteral("frmPlacesListFormEX"));
    setWindowTitle(QStringLiteral("Ortsliste"));
}

TfrmNamesListForm::TfrmNamesListForm(QWidget* parent) : TIndexListForm(NamesIndexVariant(), parent)
{
    setObjectName(QStringLiteral("frmNamesListForm"));
    setWindowTitle(QStringLiteral("Namesliste"));
}

TfrmPlacesListForm::TfrmPlacesListForm(QWidget* parent) : TIndexListForm(PlacesIndexVariant(), parent)
{
    setObjectName(QStringLiteral("frmPlacesListForm"));
    setWindowTitle(QStringLiteral("Ortsliste"));
}

// ---------------------------------------------------------------- openers

namespace {

template <class TForm>
TForm* OpenIndex(QPointer<TForm>& global, bool rebuild)
{
    // Extended windows derive from TIndexListFormEX, and places are recognized by their exact
    // class. Both are decided at compile time for each instantiation.
    constexpr bool extended = std::is_base_of_v<TIndexListFormEX, TForm>;
    constexpr bool places = std::is_same_v<TForm, TfrmPlacesListFormEX> || std::is_same_v<TForm, TfrmPlacesListForm>;
    const TIndexVariant& variant = places ? PlacesIndexVariant() : NamesIndexVariant();
    // Only extended windows use the global kind; the collapsible ones always build at 0.
    const int32_t kind = !extended ? 0 : (places ? CurrentKindOfPlacesToView : CurrentKindOfNamesToView);
    const auto build = [kind](TForm* form, const std::vector<std::string>& entries) {
        if constexpr (extended)
            form->BuildLabels(entries, kind);
        else {
            (void)kind;
            form->BuildLabels(entries);
        }
    };
    // A window that is closing counts as absent, and a new one is created in its place.
    if (global && !global->Closing()) {
        if (global->isMinimized())
            global->showNormal();
        global->raise();
        // Without rebuild the open window is only raised and keeps its labels.
        if (!rebuild)
            return global.data();
        const std::vector<std::string> entries = FetchIndexEntries(places, kind);
        if (entries.empty()) {
            // An existing window whose list has become empty is closed before the user is told.
            global->close();
            Inform("Errors", variant.EmptyKey, variant.EmptyText);
            return nullptr;
        }
        build(global.data(), entries);
        return global.data();
    }
    const std::vector<std::string> entries = FetchIndexEntries(places, kind);
    if (entries.empty()) {
        Inform("Errors", variant.EmptyKey, variant.EmptyText);
        return nullptr;
    }
    // Cleared so that OpenWindowsBarButton, which takes the pointer by reference, creates the
    // window and stores it in the global.
    global = nullptr;
    TWindowBarButton* button = nullptr;
    OpenWindowsBarButton(global, nullptr, TWindowBarClick(), false, false, QString(), button);
    // No window was made, so there is nothing to build and null is returned.
    if (!global)
        return nullptr;
    build(global.data(), entries);
    return global.data();
}

} // namespace

TfrmNamesListFormEX* OpenNamesListFormEX(bool rebuild) { return OpenIndex(frmNamesListFormEX, rebuild); }
TfrmNamesListForm* OpenNamesListForm(bool rebuild) { return OpenIndex(frmNamesListForm, rebuild); }
TfrmPlacesListFormEX* OpenPlacesListFormEX(bool rebuild) { return OpenIndex(frmPlacesListFormEX, rebuild); }
TfrmPlacesListForm* OpenPlacesListForm(bool rebuild) { return OpenIndex(frmPlacesListForm, rebuild); }

QWidget* OpenNamesIndex(bool rebuild)
{
    // AltNameList selects the collapsible windows; otherwise the extended ones open.
    return AltNameList ? static_cast<QWidget*>(OpenNamesListForm(rebuild)) : OpenNamesListFormEX(rebuild);
}

QWidget* OpenPlacesIndex(bool rebuild)
{
    return AltNameList ? static_cast<QWidget*>(OpenPlacesListForm(rebuild)) : OpenPlacesListFormEX(rebuild);
}

bool IndexWindowPlacement(QWidget* window, std::string& stem, TRect& bounds, int32_t& kind)
{
    // The extended window is tested first and reports its own kind_.
    if (auto* ex = qobject_cast<TIndexListFormEX*>(window)) {
        const bool places = qobject_cast<TfrmPlacesListFormEX*>(window) != nullptr;
        stem = places ? "PlacesList" : "NamesList";
        ex->GetFormPlacement(bounds, kind);
        return true;
    }
    if (auto* plain = qobject_cast<TIndexListForm*>(window)) {
        const bool places = qobject_cast<TfrmPlacesListForm*>(window) != nullptr;
        stem = places ? "PlacesList" : "NamesList";
        plain->GetFormPlacement(bounds);
        // The collapsible window has no kind of its own, so the current global kind is stored in
        // its place.
        kind = places ? CurrentKindOfPlacesToView : CurrentKindOfNamesToView;
        return true;
    }
    return false;
}

QWidget* RestoreIndexWindow(const std::string& stem, const TRect& bounds, int32_t kind)
{
    QWidget* window = nullptr;
    if (stem == "NamesList") {
        // The global kind is set before opening, so a new extended window reads it in OpenIndex.
        CurrentKindOfNamesToView = kind;
        window = OpenNamesIndex(false);
    } else if (stem == "PlacesList") {
        CurrentKindOfPlacesToView = kind;
        window = OpenPlacesIndex(false);
    }
    // The saved geometry is applied only when a window opened; an unknown stem returns null.
    if (window)
        window->setGeometry(bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
    return window;
}

} // namespace tavlo
