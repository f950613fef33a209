/*
 * Shows a modal list of special characters built once from fixed code point ranges. The list wraps
 * its entries into rows, and the viewport filter keeps each cell a tenth of the viewport's width.
 * Execute translates the window, applies the font size and shows it. A double-click closes with 1,
 * and GetSelectedChar then returns the selected entry as UTF-8.
 */
#include "services/get_utf8_form.h"

#include "core/utf8.h"
#include "core/ui/window_bar.h"

#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tavlo {

TfrmGetUTF8Form* frmGetUTF8Form = nullptr;

namespace {

// Cells per row; the viewport width is divided by this.
constexpr int Columns = 10;
// Cell height in pixels; it stays fixed while the cell width follows the viewport.
constexpr int ItemHeight = 37;

} // namespace

const std::vector<std::string>& SpecialCharacterTable()
{
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // safe across threads. Later calls return the same vector.
    static const std::vector<std::string> table = [] {
        // Inclusive code point ranges giving 15, 7, 6, 1, 27, 111, 512 and 704 characters: 1,383
        // in all. With the empty first entry, the table holds 1,384 entries.
        const std::pair<char32_t, char32_t> ranges[] = {
            {0x21, 0x2F},     {0x3A, 0x40},     {0x5B, 0x60},     {0x7E, 0x7E},     {0xA1, 0xBB},
            {0x2190, 0x21FE}, {0x2200, 0x23FF}, {0x2500, 0x27BF},
        };
        // The empty first entry becomes an empty cell at the start of the list; choosing it yields
        // the same empty string as no selection.
        std::vector<std::string> entries{std::string()};
        for (const auto& [first, last] : ranges)
            for (char32_t cp = first; cp <= last; ++cp) {
                std::string entry;
                AppendUtf8(entry, cp);
                entries.push_back(entry);
            }
        return entries;
    }();
    return table;
}

TfrmGetUTF8Form::TfrmGetUTF8Form(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmGetUTF8Form");
    setWindowTitle("Zeichen auswählen ...");
    // Keeps the chooser above other windows.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    lbxClient = new QListWidget(this);
    lbxClient->setObjectName("lbxClient");
    lbxClient->setViewMode(QListView::IconMode);
    lbxClient->setFlow(QListView::LeftToRight);
    lbxClient->setWrapping(true);
    lbxClient->setResizeMode(QListView::Adjust);
    lbxClient->setMovement(QListView::Static);
    lbxClient->setUniformItemSizes(true);
    lbxClient->setSelectionMode(QAbstractItemView::SingleSelection);
    // With the bar always shown, the viewport width does not change when the list overflows, so
    // the width computed in eventFilter stays put.
    lbxClient->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The starting cell width; the first viewport resize replaces it.
    lbxClient->setGridSize(QSize(60, ItemHeight));
    // The viewport's resize carries the width that is actually usable, so the filter is placed on
    // it and not on the list.
    lbxClient->viewport()->installEventFilter(this);
    QFont font = lbxClient->font();
    font.setPixelSize(27);
    lbxClient->setFont(font);
    for (const std::string& entry : SpecialCharacterTable()) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry), lbxClient);
        item->setTextAlignment(Qt::AlignCenter);
    }
    connect(lbxClient, &QListWidget::itemDoubleClicked, this, [this] { done(1); });

    btnOK = AddResultButton("btnOK", "Ok", 1);
    btnCancel = AddResultButton("btnCancel", "Abbruch", 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbxClient, 1);
    layout->addLayout(ButtonRow({btnOK, btnCancel}));
    resize(667, 449);
}

bool TfrmGetUTF8Form::eventFilter(QObject* watched, QEvent* e)
{
    // Ten columns across whatever width the list has.
    if (watched == lbxClient->viewport() && e->type() == QEvent::Resize) {
        // For example, a 600-pixel viewport gives 60-pixel cells. A viewport under 10 pixels gives
        // 0, which is skipped, and an unchanged width causes no new layout.
        const int width = static_cast<QResizeEvent*>(e)->size().width() / Columns;
        if (width > 0 && lbxClient->gridSize().width() != width)
            lbxClient->setGridSize(QSize(width, ItemHeight));
    }
    return TModalDialog::eventFilter(watched, e);
}

int TfrmGetUTF8Form::Execute()
{
    TranslateWindow(this);
    ApplyBasicFontSize();
    return ShowModal();
}

std::string TfrmGetUTF8Form::GetSelectedChar() const
{
    const QList<QListWidgetItem*> selected = lbxClient->selectedItems();
    // Empty when nothing is selected.
    return selected.isEmpty() ? std::string() : selected.first()->text().toStdString();
}

} // namespace tavlo
