/*
 * Shows a person's complete data, given as tab- and line-separated text, in a string grid inside a
 * modal dialog. FillCompleteDataGrid splits the text into rows and cells and loads them under a
 * header row of numbered level captions. ShowCompleteData fills, translates and fits the grid,
 * runs the dialog, then empties the grid and restores the default sizes. grid_ owns the grid while
 * sgrClient only views it, so the destructor detaches the view first.
 */
#include "editors/person/show_get_com_info_form.h"

#include "core/ui/canvas.h"
#include "core/ui/grid_column_widths.h"
#include "core/ui/string_grid_view.h"
#include "services/nls_support.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace tavlo {

QPointer<TfrmShowGetComInfoForm> frmShowGetComInfoForm;

namespace {

// At least eight header captions are written, even when the data is narrower.
constexpr int32_t kHeaderColumns = 8;
constexpr int32_t kColumnWidth = 128;
constexpr int32_t kRowHeight = 18;
// The upper limit of a fitted column, so a long note does not stretch its column without end.
constexpr int32_t kWidestColumn = 240;

// Any byte up to and including the space counts as blank, so trailing tabs and control bytes do
// not make cells.
bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= ' '; }

} // namespace

void FillCompleteDataGrid(TStringGrid& grid, std::string_view text, const std::string& levelWord)
{
    // The cells are collected first and the grid is sized once: a record of
    // many thousand lines costs one pass over the text.
    std::vector<std::vector<std::string>> rows;
    int32_t widest = -1;
    std::string line;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Lines end at carriage returns, and line feeds are dropped wherever they stand. CRLF and
        // lone CR text split into lines, while text with only line feeds stays one line.
        std::size_t end = text.find('\r', pos);
        if (end == std::string_view::npos)
            end = text.size();
        line.clear();
        for (std::size_t i = pos; i < end; ++i)
            if (text[i] != '\n')
                line += text[i];
        pos = end + 1;

        // The cells run up to the last one that is not blank; a line with
        // none gets no row.
        std::size_t last = line.size();
        while (last > 0 && IsBlankByte(line[last - 1]))
            --last;
        if (last == 0)
            continue;
        std::vector<std::string> cells;
        std::size_t start = 0;
        // Splitting stops once start passes the last non-blank byte, so trailing empty cells are
        // not added. The final cell runs to the line end and keeps any trailing blanks.
        while (start < last) {
            std::size_t tab = line.find('\t', start);
            if (tab == std::string::npos)
                tab = line.size();
            cells.emplace_back(line, start, tab - start);
            start = tab + 1;
        }
        // widest holds the highest cell index. A row "a\tb\tc" makes it 2, and without rows it
        // stays -1.
        widest = std::max(widest, static_cast<int32_t>(cells.size()) - 1);
        rows.push_back(std::move(cells));
    }

    grid.BeginUpdate();
    grid.ClearCells();
    grid.SetColCount(std::max(kHeaderColumns, widest + 1));
    grid.SetRowCount(static_cast<int32_t>(rows.size()) + 1);
    for (int32_t c = 0; c < kHeaderColumns; ++c)
        grid.SetCell(c, 0, levelWord + " " + std::to_string(c + 1));
    grid.SetFixedRows(1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].empty())
                grid.SetCell(static_cast<int32_t>(c), static_cast<int32_t>(r) + 1, std::move(rows[r][c]));
    grid.SetColCount(widest + 1);
    grid.EndUpdate();
}

TfrmShowGetComInfoForm::TfrmShowGetComInfoForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmShowGetComInfoForm"));
    setWindowTitle(QStringLiteral("Detailinformationen aller Daten zur Person"));
    resize(640, 480);

    grid_ = std::make_unique<TStringGrid>();
    TStringGrid& g = *grid_;
    g.Name = "sgrClient";
    g.Owner = this;
    g.SetFixedCols(0);
    g.SetDefaultColWidth(kColumnWidth);
    g.SetDefaultRowHeight(kRowHeight);
    g.Options = DefaultGridOptions | goColSizing | goRowSelect | goThumbTracking;
    sgrClient = new TStringGridView(this, grid_.get());
    sgrClient->setObjectName(QStringLiteral("sgrClient"));

    btnOK = AddResultButton("btnOK", QStringLiteral("Ok"), 1, true);
    auto* pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottomRow = new QHBoxLayout(pnlBottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->addStretch();
    bottomRow->addWidget(btnOK);

    auto* column = new QVBoxLayout(this);
    column->addWidget(sgrClient, 1);
    column->addWidget(pnlBottom);
}

TfrmShowGetComInfoForm::~TfrmShowGetComInfoForm()
{
    // The view is detached before grid_ releases the grid it points to.
    sgrClient->SetGrid(nullptr);
}

void TfrmShowGetComInfoForm::ShowCompleteData(const std::string& text)
{
    FillCompleteDataGrid(*grid_, text, NLSObject.GetText("frmShowGetComInfoForm", "Ebene", "Ebene"));
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    // The columns start at their design width and grow to their texts (a
    // long note up to a limit), the rows to the font: nothing is cut that
    // fits the screen.
    TCanvas canvas;
    // Falls back to 10 points when the font reports no point size, as Qt does with -1 for
    // pixel-sized fonts.
    canvas.SetFontSize(font().pointSize() > 0 ? font().pointSize() : 10);
    FitGridColumnWidths(canvas, *grid_, false, false, false, kWidestColumn, 1.0);
    sgrClient->SyncNow();
    // Blocks until the user closes the dialog; the clean-up below runs only after that.
    ShowModal();
    // The hidden window keeps nothing of what it showed.
    TStringGrid& g = *grid_;
    g.BeginUpdate();
    g.ClearCells();
    for (int32_t c = 0; c < g.ColCount(); ++c)
        g.SetColWidth(c, kColumnWidth);
    g.SetDefaultRowHeight(kRowHeight);
    g.EndUpdate();
}

void TfrmShowGetComInfoForm::showEvent(QShowEvent* event)
{
    TModalDialog::showEvent(event);
    FormShow();
}

void TfrmShowGetComInfoForm::FormShow()
{
    sgrClient->setFocus();
}

} // namespace tavlo
