/*
 * Runs a modal font chooser. PrepareGrid takes family names from a replaceable source and sorts
 * them with the program's grid sort. It fills a one-column table under a header row and makes the
 * wanted family, or the first one, current. A delegate paints each font row in its own family, and
 * ShowSample, fed by currentCellChanged, redraws the two-line sample in the current row's family.
 * GetFontName translates the window, fills the grid and shows it. A double-click or Enter on a
 * font row closes with 1, after which GetSelectedFont reads the current row.
 */
#include "services/get_font_form.h"

#include "core/grid_sort.h"
#include "core/messages.h"
#include "core/string_grid.h"
#include "core/ui/text_metrics.h"
#include "core/ui/window_bar.h"
#include "services/my_message_dlg_form.h"

#include <QHeaderView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>


namespace tavlo {

// Starts null; nothing in this file creates the form.
TfrmGetFontForm* frmGetFontForm = nullptr;

namespace {

// Every grid row has this fixed pixel height, whatever the height of its family at 24 pixels.
constexpr int RowHeight = 32;

// Converts the QString list from FontFamilies() into std::string, the type that FontFamiliesSource
// returns.
std::vector<std::string> InstalledFontFamilies()
{
    std::vector<std::string> families;
    for (const QString& family : FontFamilies())
        families.push_back(family.toStdString());
    return families;
}

// One source for the whole file, shared by every form instance; PrepareGrid calls it on each fill,
// so a swap shows the next time the grid is filled.
std::vector<std::string> (*FontFamiliesSource)() = InstalledFontFamilies;

// The font names in the order of the program's grids.
std::vector<std::string> SortedFontNames(const std::vector<std::string>& families)
{
    const int32_t count = static_cast<int32_t>(families.size());
    TStringGrid grid;
    grid.SetColCount(1);
    // Row 0 is a fixed header so that SortGridRows sorts only the names in rows 1 to count. For
    // example, three families fill rows 1 to 3 of a four-row grid.
    grid.SetRowCount(count + 1);
    grid.SetFixedRows(1);
    for (int32_t i = 0; i < count; ++i)
        grid.SetCell(0, i + 1, families[static_cast<std::size_t>(i)]);
    // Sorts rows 1 through count on column 0 with the routine the program's grids use, so the list
    // order matches theirs.
    SortGridRows(grid, 1, count, {0}, false, false);
    std::vector<std::string> sorted;
    sorted.reserve(families.size());
    for (int32_t row = 1; row <= count; ++row)
        sorted.push_back(grid.Cells(0, row));
    return sorted;
}

// Each font row in its own font; the header row in the window's font.
class TFontRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Row 0 takes the button colours in the option's font and is never highlighted. Every other
    // row uses its own text as the family, with highlight colours when selected. The text is inset
    // by 2 pixels at the top left.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data().toString();
        const QPalette& palette = option.palette;
        QColor background = palette.color(QPalette::Base);
        QColor foreground = palette.color(QPalette::Text);
        QFont font = option.font;
        if (index.row() == 0) {
            background = palette.color(QPalette::Button);
            foreground = palette.color(QPalette::ButtonText);
        } else {
            font.setFamily(text);
            if (option.state & QStyle::State_Selected) {
                background = palette.color(QPalette::Highlight);
                foreground = palette.color(QPalette::HighlightedText);
            }
        }
        // Saving and restoring the painter keeps this cell's font and pen from carrying over into
        // the painting of other cells.
        painter->save();
        painter->fillRect(option.rect, background);
        painter->setFont(font);
        painter->setPen(foreground);
        painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
        painter->restore();
    }
};

} // namespace

// A null source restores the installed families; the choice holds for every later PrepareGrid in
// any instance.
void TfrmGetFontForm::SetFontFamiliesSource(std::vector<std::string> (*source)())
{
    FontFamiliesSource = source ? source : InstalledFontFamilies;
}

TfrmGetFontForm::TfrmGetFontForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmGetFontForm");
    setWindowTitle("Schrifttyp");

    StringGrid = new QTableWidget(this);
    StringGrid->setObjectName("StringGrid");
    StringGrid->setColumnCount(1);
    // Gives the single column a fixed 1024-pixel width instead of fitting it to the longest name
    // in the 24-pixel font.
    StringGrid->setColumnWidth(0, 1024);
    StringGrid->horizontalHeader()->hide();
    StringGrid->verticalHeader()->hide();
    StringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid->verticalHeader()->setDefaultSectionSize(RowHeight);
    StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid->setShowGrid(false);
    // The delegate is parented to the grid and is deleted with it.
    StringGrid->setItemDelegate(new TFontRowDelegate(StringGrid));
    QFont gridFont = StringGrid->font();
    gridFont.setPixelSize(24);
    StringGrid->setFont(gridFont);
    // The form watches the grid's events so that eventFilter can turn Enter into OK.
    StringGrid->installEventFilter(this);
    // The slot takes only the row from the two-argument signal. A double-click on the header (row
    // 0) is ignored; any font row closes with result 1.
    connect(StringGrid, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row > 0)
            done(1);
    });
    // The sample follows the chosen row, however it was chosen: the
    // preselected font, a click or the keys.
    connect(StringGrid, &QTableWidget::currentCellChanged, this, [this](int row) { ShowSample(row); });

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    QFont memoFont = Memo->font();
    memoFont.setPixelSize(24);
    Memo->setFont(memoFont);
    // The sample holds umlauts and the * and + marks, so their glyphs show in the chosen family.
    Memo->setPlainText("Johann Georg Müller * 12.03.1802 + 07.11.1871\n"
                       "Anna Maria Schäfer * 24.08.1806 + 15.01.1880");
    // Room for two lines plus 16 pixels; ShowSample recomputes this for each family.
    Memo->setMaximumHeight(QFontMetrics(memoFont).lineSpacing() * 2 + 16);

    // GetFontName passes these results on: 1 for OK, 2 for Cancel.
    btnOK = AddResultButton("btnOK", "Ok", 1);
    btnCancel = AddResultButton("btnCancel", "Abbruch", 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid, 1);
    layout->addWidget(Memo);
    layout->addLayout(ButtonRow({btnOK, btnCancel}));
    resize(713, 550);
}

bool TfrmGetFontForm::PrepareGrid(const std::string& fontName)
{
    // Clearing the contents and then dropping every row makes each fill start empty. With no
    // families the grid stays empty, and GetSelectedFont returns an empty string.
    StringGrid->clearContents();
    StringGrid->setRowCount(0);
    const std::vector<std::string> families = SortedFontNames(FontFamiliesSource());
    if (families.empty())
        return false;
    // One extra row for the header.
    StringGrid->setRowCount(static_cast<int>(families.size()) + 1);
    auto* header = new QTableWidgetItem(
        QString::fromStdString(GetText("Common", "lbxClientClient_Caption_FontNames", "Installierte Schriften...")));
    // The header is enabled but not selectable.
    header->setFlags(Qt::ItemIsEnabled);
    StringGrid->setItem(0, 0, header);
    for (std::size_t i = 0; i < families.size(); ++i) {
        auto* item = new QTableWidgetItem(QString::fromStdString(families[i]));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        StringGrid->setItem(static_cast<int>(i) + 1, 0, item);
    }

    int found = -1;
    const QString wanted = QString::fromStdString(fontName);
    // Exact, case-sensitive match against every row, the header included.
    for (int row = 0; row < StringGrid->rowCount(); ++row)
        if (StringGrid->item(row, 0)->text() == wanted) {
            found = row;
            break;
        }
    // The header row is no font: a name equal to its text selects row 1 too.
    const int row = found > 0 ? found : 1;
    StringGrid->setCurrentCell(row, 0);
    ShowSample(row);
    // Puts the row five above the current one at the top, or row 1 for current rows 1 to 5. For
    // example, current row 12 puts row 7 on top, and row 3 puts row 1 on top.
    StringGrid->scrollToItem(StringGrid->item(row > 5 ? row - 5 : 1, 0), QAbstractItemView::PositionAtTop);
    return true;
}

void TfrmGetFontForm::ShowSample(int row)
{
    // The header row, and -1 when there is no current row, leave the sample as it is.
    if (row <= 0 || !StringGrid->item(row, 0))
        return;
    QFont sample = Memo->font();
    sample.setFamily(StringGrid->item(row, 0)->text());
    Memo->setFont(sample);
    // Families differ in their line spacing: both sample lines stay whole.
    Memo->setMaximumHeight(QFontMetrics(sample).lineSpacing() * 2 + 16);
    // Setting the minimum equal to the maximum pins the height, so the layout can't squeeze the
    // sample.
    Memo->setMinimumHeight(Memo->maximumHeight());
}

int TfrmGetFontForm::GetFontName(const std::string& fontName)
{
    // Translation and font size are applied on every call, before the grid is filled.
    TranslateWindow(this);
    ApplyBasicFontSize();
    if (!PrepareGrid(fontName)) {
        ShowInfoMessage(GetText("Errors", "ESelListEmpty", "Keine Auswahl gefunden!"));
        // 0 tells this case apart from OK (1) and Cancel (2); no window is shown.
        return 0;
    }
    return ShowModal();
}

std::string TfrmGetFontForm::GetSelectedFont() const
{
    // The header row, or no current row, gives an empty string.
    const int row = StringGrid->currentRow();
    if (row <= 0 || !StringGrid->item(row, 0))
        return {};
    return StringGrid->item(row, 0)->text().toStdString();
}

bool TfrmGetFontForm::eventFilter(QObject* watched, QEvent* e)
{
    // Enter on the grid closes with 1, and returning true keeps the grid from handling the key.
    // All other events go to the base filter.
    if (watched == StringGrid && IsEnterKeyPress(e)) {
        done(1);
        return true;
    }
    return TModalDialog::eventFilter(watched, e);
}

} // namespace tavlo
