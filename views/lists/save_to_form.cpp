/*
 * Builds and runs the grid save dialog. SaveGridTo copies the top rows of the source grid into the
 * preview, lists its columns as checkable items and loads the stored choices. Unticking an item
 * hides its preview column by setting the width to 0. Go reads the delimiter, enclosing and
 * line-break choices into members. BuildGridText then emits only the columns whose preview width
 * is above 0, and the text goes to the clipboard or a file. Settings are written only when the
 * dialog closes with result 1.
 */
#include "views/lists/save_to_form.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/messages.h"
#include "core/small_helpers.h"
#include "core/text_utils.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/string_grid_view.h"
#include "core/utf8.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <vector>

namespace tavlo {

// QPointer becomes null by itself once the dialog object is destroyed.
QPointer<TfrmSaveToForm> frmSaveToForm;

namespace {

// The DEFAULTS.INI section that holds every key this dialog reads and writes.
const char* const Section = "SaveToForm";

std::string DefaultsFileName()
{
    // SysdataDir is joined to the name without a separator, so it has to end with one.
    return CoreSettings().SysdataDir + "DEFAULTS.INI";
}

QRadioButton* MakeRadio(QWidget* parent, QLayout* layout, const char* name, const QString& caption)
{
    // The radio is owned by parent, so Qt deletes it along with the parent; it is also appended to
    // layout.
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
    return b;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name)
{
    // Unlike MakeRadio, this does not add the edit to a layout; the caller places it.
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Chooses one button of a group, or none: the stored settings may name none.
void ChooseRadio(std::initializer_list<QRadioButton*> group, QRadioButton* chosen)
{
    // Auto-exclusivity is lifted for each button because an exclusive group refuses to uncheck its
    // checked button. Without this, a null chosen could not clear the group. Exclusivity is
    // restored afterwards.
    for (QRadioButton* b : group) {
        b->setAutoExclusive(false);
        b->setChecked(b == chosen);
        b->setAutoExclusive(true);
    }
}

// The settings of one group in the table's order: the last true decides.
QRadioButton* LastTrue(const TIniFile& ini, std::initializer_list<std::pair<const char*, QRadioButton*>> keys,
                       std::initializer_list<bool> defaults)
{
    // Each key is read with the default at the same position, so defaults needs at least as many
    // entries as keys. Example: CSV defaults to true, so if the file also sets DelimiterSaveTAB
    // true, TAB wins because it comes later. If every key is false, the result is null and
    // ChooseRadio checks nothing.
    QRadioButton* chosen = nullptr;
    auto d = defaults.begin();
    for (const auto& [key, button] : keys) {
        if (ini.ReadBool(Section, key, *d++))
            chosen = button;
    }
    return chosen;
}

} // namespace

std::string CharCodesToUtf8(const std::string& parsed)
{
    std::string out;
    out.reserve(parsed.size());
    // Each byte is taken as a code point. Bytes below 0x80 pass through unchanged, and a higher
    // byte such as 0xE9 becomes U+00E9, appended through AppendUtf8.
    for (const char ch : parsed) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80)
            out += ch;
        else
            AppendUtf8(out, static_cast<char32_t>(byte));
    }
    return out;
}

std::string DelimitedCell(const std::string& cell, const std::string& delimiter, const std::string& enclosing,
                          const std::string& lineBreak)
{
    // The double quote is only a fallback. When no enclosing character is chosen, it is used just
    // for cells that need quoting.
    const std::string quote = enclosing.empty() ? std::string("\"") : enclosing;
    // An empty piece never counts as found, so an empty delimiter or line break never forces
    // quoting.
    const auto holds = [&cell](const std::string& piece) {
        return !piece.empty() && cell.find(piece) != std::string::npos;
    };
    const bool quoted = holds(quote);
    // The cell passes through plain only when nothing is chosen and it contains none of the quote,
    // the delimiter, the chosen line break, CR or LF. Example: with delimiter ';' and no
    // enclosing, a;b becomes "a;b" and say "hi" becomes "say ""hi""".
    if (enclosing.empty() && !quoted && !holds(delimiter) && !holds(lineBreak) &&
        cell.find_first_of("\r\n") == std::string::npos)
        return cell;
    std::string out = quote;
    // Inner quotes are doubled so a reader can tell them apart from the closing quote.
    out += quoted ? ReplaceAll(quote, quote + quote, cell, true) : cell;
    out += quote;
    return out;
}

// The widget tree is built once here. The preview TStringGrid is owned by preview_, and
// sgrClientTop only receives a pointer to it.
TfrmSaveToForm::TfrmSaveToForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmSaveToForm"));
    setWindowTitle(QStringLiteral("Ergebnis speichern..."));
    resize(760, 560);

    auto* outer = new QVBoxLayout(this);

    auto* grpTop = new QGroupBox(QStringLiteral("Vorschau"), this);
    grpTop->setObjectName(QStringLiteral("grpClientTop"));
    auto* topLayout = new QVBoxLayout(grpTop);
    preview_ = std::make_unique<TStringGrid>();
    preview_->Name = "sgrClientTop";
    preview_->Owner = this;
    // Seven rows: SaveGridTo copies at most the first five source rows (header included) and fills
    // the remaining rows with '...'.
    preview_->SetRowCount(7);
    preview_->SetColCount(1);
    preview_->SetFixedCols(0);
    preview_->SetFixedRows(1);
    preview_->SetDefaultColWidth(32);
    preview_->SetDefaultRowHeight(18);
    sgrClientTop = new TStringGridView(grpTop, preview_.get());
    sgrClientTop->setObjectName(QStringLiteral("sgrClientTop"));
    // Leaves room for all seven preview rows at the default height of 18, plus 24 more.
    sgrClientTop->setMinimumHeight(7 * 18 + 24);
    topLayout->addWidget(sgrClientTop);
    outer->addWidget(grpTop, 1);

    auto* bottom = new QHBoxLayout;
    outer->addLayout(bottom);

    auto* grpColumns = new QGroupBox(QStringLiteral("Zu sichernde Spalten"), this);
    grpColumns->setObjectName(QStringLiteral("grpClientBottomLeft"));
    auto* colLayout = new QVBoxLayout(grpColumns);
    clbClientBottomLeftClient = new QListWidget(grpColumns);
    clbClientBottomLeftClient->setObjectName(QStringLiteral("clbClientBottomLeftClient"));
    colLayout->addWidget(clbClientBottomLeftClient);
    bottom->addWidget(grpColumns, 1);
    // Any item change, including a check box toggle, reapplies column visibility. SaveGridTo and
    // ReadSettings block this signal while they fill or tick the list.
    connect(clbClientBottomLeftClient, &QListWidget::itemChanged, this,
            [this](QListWidgetItem*) { clbClientBottomLeftClientClickCheck(); });

    auto* groups = new QGridLayout;
    bottom->addLayout(groups, 2);

    // Each group box gets its own vertical layout, reached later through box->layout(). The
    // static_casts to QVBoxLayout below rely on that.
    auto makeGroup = [this](const char* name, const QString& caption) {
        auto* box = new QGroupBox(caption, this);
        box->setObjectName(QString::fromLatin1(name));
        new QVBoxLayout(box);
        return box;
    };

    QGroupBox* sep = makeGroup("grpClientBottomClientClientSeperator", QStringLiteral("Trennzeichen"));
    btnClientBottomClientClientSeperatorASCII =
        MakeRadio(sep, sep->layout(), "btnClientBottomClientClientSeperatorASCII", QStringLiteral("ASCII - (,)"));
    btnClientBottomClientClientSeperatorCSV = MakeRadio(sep, sep->layout(), "btnClientBottomClientClientSeperatorCSV",
                                                        QStringLiteral("CSV (EXCEL) - (;)"));
    btnClientBottomClientClientSeperatorTAB = MakeRadio(sep, sep->layout(), "btnClientBottomClientClientSeperatorTAB",
                                                        QStringLiteral("Tabulator - (#9)"));
    btnClientBottomClientClientSeperatorFree =
        MakeRadio(sep, sep->layout(), "btnClientBottomClientClientSeperatorFree", QStringLiteral("Anderes Zeichen"));
    edtClientBottomClientClientSeperatorFree = MakeEdit(sep, "edtClientBottomClientClientSeperatorFree");
    sep->layout()->addWidget(edtClientBottomClientClientSeperatorFree);
    groups->addWidget(sep, 0, 0);

    QGroupBox* target = makeGroup("grpClientBottomClientClientSaveTo", QStringLiteral("Sichern nach..."));
    btnClientBottomClientClientSaveToClipboard = MakeRadio(
        target, target->layout(), "btnClientBottomClientClientSaveToClipboard", QStringLiteral("In die Zwischenablage kopieren"));
    btnClientBottomClientClientSaveToFile = MakeRadio(target, target->layout(), "btnClientBottomClientClientSaveToFile",
                                                      QStringLiteral("Als Datei speichern"));
    auto* fileRow = new QHBoxLayout;
    edtClientBottomClientClientSaveToFile = MakeEdit(target, "edtClientBottomClientClientSaveToFile");
    btnClientBottomClientClientSaveToFileSeek = new QPushButton(QStringLiteral("..."), target);
    btnClientBottomClientClientSaveToFileSeek->setObjectName(QStringLiteral("btnClientBottomClientClientSaveToFileSeek"));
    // Keeps this button from turning into the default when it has focus, so Enter stays with Go.
    btnClientBottomClientClientSaveToFileSeek->setAutoDefault(false);
    connect(btnClientBottomClientClientSaveToFileSeek, &QPushButton::clicked, this,
            [this] { btnClientBottomClientClientSaveToFileSeekClick(); });
    fileRow->addWidget(edtClientBottomClientClientSaveToFile, 1);
    fileRow->addWidget(btnClientBottomClientClientSaveToFileSeek);
    static_cast<QVBoxLayout*>(target->layout())->addLayout(fileRow);
    static_cast<QVBoxLayout*>(target->layout())->addStretch(1);
    groups->addWidget(target, 0, 1);

    QGroupBox* lines = makeGroup("grpClientBottomClientClientLineBreak", QStringLiteral("Zeilenumbruch"));
    btnClientBottomClientClientLineBreakCRLF = MakeRadio(lines, lines->layout(), "btnClientBottomClientClientLineBreakCRLF",
                                                         QStringLiteral("CR + LF (#13#10)"));
    btnClientBottomClientClientLineBreakLF =
        MakeRadio(lines, lines->layout(), "btnClientBottomClientClientLineBreakLF", QStringLiteral("LF (#10)"));
    btnClientBottomClientClientLineBreakFree = MakeRadio(lines, lines->layout(), "btnClientBottomClientClientLineBreakFree",
                                                         QStringLiteral("Anderen Zeilenumbruch"));
    edtClientBottomClientClientLineBreakFree = MakeEdit(lines, "edtClientBottomClientClientLineBreakFree");
    lines->layout()->addWidget(edtClientBottomClientClientLineBreakFree);
    static_cast<QVBoxLayout*>(lines->layout())->addStretch(1);
    groups->addWidget(lines, 1, 0);

    QGroupBox* enclose = makeGroup("grpClientBottomClientClientAddChar", QStringLiteral("Zellen zusätzlich einklammern..."));
    btnClientBottomClientClientAddCharNone = MakeRadio(enclose, enclose->layout(), "btnClientBottomClientClientAddCharNone",
                                                       QStringLiteral("Nicht zusätzlich einklammern"));
    btnClientBottomClientClientAddCharSingle = MakeRadio(enclose, enclose->layout(), "btnClientBottomClientClientAddCharSingle",
                                                         QStringLiteral("Anführungszeichen - ()"));
    btnClientBottomClientClientAddCharDouble = MakeRadio(enclose, enclose->layout(), "btnClientBottomClientClientAddCharDouble",
                                                         QStringLiteral("Anführungszeichen - (\")"));
    btnClientBottomClientClientAddCharOther = MakeRadio(enclose, enclose->layout(), "btnClientBottomClientClientAddCharOther",
                                                        QStringLiteral("Anderes Zeichen"));
    edtClientBottomClientClientAddCharOther = MakeEdit(enclose, "edtClientBottomClientClientAddCharOther");
    enclose->layout()->addWidget(edtClientBottomClientClientAddCharOther);
    groups->addWidget(enclose, 1, 1);

    btnClientBottomClientClientGO = new QPushButton(QStringLiteral("Go"), this);
    btnClientBottomClientClientGO->setObjectName(QStringLiteral("btnClientBottomClientClientGO"));
    btnClientBottomClientClientGO->setAutoDefault(false);
    // Go is the dialog's default button, so pressing Enter in any edit triggers it.
    btnClientBottomClientClientGO->setDefault(true);
    connect(btnClientBottomClientClientGO, &QPushButton::clicked, this, [this] { btnClientBottomClientClientGOClick(); });
    // Cancel is registered with result 2, the same code Go uses when nothing was saved. SaveGridTo
    // stores the settings only on result 1.
    btnClientBottomClientClientCancel =
        AddResultButton("btnClientBottomClientClientCancel", QStringLiteral("Abbruch"), 2);
    outer->addLayout(ButtonRow({btnClientBottomClientClientGO, btnClientBottomClientClientCancel}));
}

TfrmSaveToForm::~TfrmSaveToForm()
{
    // Members are destroyed before the base class deletes its child widgets. Detaching here keeps
    // the view from briefly holding a pointer to the freed preview grid.
    sgrClientTop->SetGrid(nullptr);
}

void TfrmSaveToForm::SaveGridTo(TStringGrid& grid)
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    // SourceGrid is set only for the duration of this call and reset at the end. The column check
    // and BuildGridText return early while it is null.
    SourceGrid = &grid;

    TStringGrid& p = *preview_;
    // At least one preview column is kept even for a grid without columns. The list and the copy
    // loop use cols, so such a grid leaves the list empty.
    const int32_t cols = std::min(grid.ColCount(), MaxSaveColumns);
    p.BeginUpdate();
    p.ClearCells();
    p.SetColCount(std::max(cols, 1));
    p.SetFixedRows(1);
    {
        // Blocks itemChanged so that filling the list does not rerun the column check on a
        // half-built list.
        const QSignalBlocker block(clbClientBottomLeftClient);
        clbClientBottomLeftClient->clear();
        for (int32_t c = 0; c < cols; ++c) {
            p.SetColWidth(c, grid.ColWidths(c));
            // Column 0 is listed as Rowcount rather than by its header; its tick is the stored
            // SaveRowCounts setting.
            auto* item = new QListWidgetItem(c == 0 ? QStringLiteral("Rowcount") : QString::fromStdString(grid.Cells(c, 0)),
                                             clbClientBottomLeftClient);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            // Example: for a 3-row grid, rows 0 to 2 are copied and rows 3 to 6 get '...', except
            // in column 0, where they stay empty.
            const int32_t shown = std::min(grid.RowCount(), 5);
            for (int32_t r = 0; r < p.RowCount(); ++r) {
                if (r < shown)
                    p.SetCell(c, r, grid.Cells(c, r));
                else
                    p.SetCell(c, r, c > 0 ? "..." : "");
            }
        }
    }
    p.EndUpdate();

    // Settings are read after the list is filled so that SaveRowCounts can tick item 0. The check
    // call then hides unticked columns in the preview.
    ReadSettings();
    clbClientBottomLeftClientClickCheck();

    // Result 1 comes only from a successful copy or write in Go. SourceGrid is cleared whatever
    // the result.
    if (ShowModal() == 1)
        WriteSettings();
    SourceGrid = nullptr;
}

void TfrmSaveToForm::ReadSettings()
{
    const TIniFile ini(DefaultsFileName());
    // For each group, LastTrue picks a button from the stored flags and ChooseRadio checks it.
    // Each free-text field gets its stored string, falling back to the default given here.
    ChooseRadio({btnClientBottomClientClientSeperatorCSV, btnClientBottomClientClientSeperatorASCII,
                 btnClientBottomClientClientSeperatorTAB, btnClientBottomClientClientSeperatorFree},
                LastTrue(ini,
                         {{"DelimiterSaveCSV", btnClientBottomClientClientSeperatorCSV},
                          {"DelimiterSaveAscii", btnClientBottomClientClientSeperatorASCII},
                          {"DelimiterSaveTAB", btnClientBottomClientClientSeperatorTAB},
                          {"DelimiterSaveOther", btnClientBottomClientClientSeperatorFree}},
                         {true, false, false, false}));
    edtClientBottomClientClientSeperatorFree->setText(
        QString::fromStdString(ini.ReadString(Section, "DelimiterSaveOtherSTR", "#8")));
    ChooseRadio({btnClientBottomClientClientSaveToClipboard, btnClientBottomClientClientSaveToFile},
                LastTrue(ini,
                         {{"SaveToClipboard", btnClientBottomClientClientSaveToClipboard},
                          {"SaveToFile", btnClientBottomClientClientSaveToFile}},
                         {true, false}));
    edtClientBottomClientClientSaveToFile->setText(QString::fromStdString(ini.ReadString(Section, "SaveToFileSTR", "")));
    ChooseRadio({btnClientBottomClientClientLineBreakCRLF, btnClientBottomClientClientLineBreakLF,
                 btnClientBottomClientClientLineBreakFree},
                LastTrue(ini,
                         {{"LineBreakUseCRLF", btnClientBottomClientClientLineBreakCRLF},
                          {"LineBreakUseLF", btnClientBottomClientClientLineBreakLF},
                          {"LineBreakUseOther", btnClientBottomClientClientLineBreakFree}},
                         {true, false, false}));
    edtClientBottomClientClientLineBreakFree->setText(
        QString::fromStdString(ini.ReadString(Section, "LineBreakUseOtherSTR", "#10#13")));
    ChooseRadio({btnClientBottomClientClientAddCharNone, btnClientBottomClientClientAddCharSingle,
                 btnClientBottomClientClientAddCharDouble, btnClientBottomClientClientAddCharOther},
                LastTrue(ini,
                         {{"AddCharNone", btnClientBottomClientClientAddCharNone},
                          {"AddCharSingle", btnClientBottomClientClientAddCharSingle},
                          {"AddCharDouble", btnClientBottomClientClientAddCharDouble},
                          {"AddCharOther", btnClientBottomClientClientAddCharOther}},
                         {true, false, false, false}));
    edtClientBottomClientClientAddCharOther->setText(QString::fromStdString(ini.ReadString(Section, "AddCharOtherSTR", "!")));
    // Only item 0, the row-number column, is restored; the other columns always start ticked as
    // SaveGridTo left them. Signals are blocked because SaveGridTo runs the column check right
    // afterwards.
    if (clbClientBottomLeftClient->count() > 0) {
        const QSignalBlocker block(clbClientBottomLeftClient);
        clbClientBottomLeftClient->item(0)->setCheckState(ini.ReadBool(Section, "SaveRowCounts", true) ? Qt::Checked
                                                                                                          : Qt::Unchecked);
    }
}

bool TfrmSaveToForm::WriteSettings()
{
    TIniFile ini(DefaultsFileName());
    ini.BeginUpdate();
    // Every flag of every group is written, not just the chosen one, so the file mirrors the
    // dialog's whole state. The keys are written between BeginUpdate and EndUpdate, whose result
    // is returned.
    const auto flag = [&](const char* key, const QRadioButton* b) { ini.WriteBool(Section, key, b->isChecked()); };
    const auto text = [&](const char* key, const QLineEdit* e) { ini.WriteString(Section, key, e->text().toStdString()); };
    flag("DelimiterSaveCSV", btnClientBottomClientClientSeperatorCSV);
    flag("DelimiterSaveAscii", btnClientBottomClientClientSeperatorASCII);
    flag("DelimiterSaveTAB", btnClientBottomClientClientSeperatorTAB);
    flag("DelimiterSaveOther", btnClientBottomClientClientSeperatorFree);
    text("DelimiterSaveOtherSTR", edtClientBottomClientClientSeperatorFree);
    flag("SaveToClipboard", btnClientBottomClientClientSaveToClipboard);
    flag("SaveToFile", btnClientBottomClientClientSaveToFile);
    text("SaveToFileSTR", edtClientBottomClientClientSaveToFile);
    flag("LineBreakUseCRLF", btnClientBottomClientClientLineBreakCRLF);
    flag("LineBreakUseLF", btnClientBottomClientClientLineBreakLF);
    flag("LineBreakUseOther", btnClientBottomClientClientLineBreakFree);
    text("LineBreakUseOtherSTR", edtClientBottomClientClientLineBreakFree);
    flag("AddCharNone", btnClientBottomClientClientAddCharNone);
    flag("AddCharSingle", btnClientBottomClientClientAddCharSingle);
    flag("AddCharDouble", btnClientBottomClientClientAddCharDouble);
    flag("AddCharOther", btnClientBottomClientClientAddCharOther);
    text("AddCharOtherSTR", edtClientBottomClientClientAddCharOther);
    // Only the row-number column's tick is stored; the choice of the other columns is not kept.
    if (clbClientBottomLeftClient->count() > 0)
        ini.WriteBool(Section, "SaveRowCounts", clbClientBottomLeftClient->item(0)->checkState() == Qt::Checked);
    return ini.EndUpdate();
}

void TfrmSaveToForm::clbClientBottomLeftClientClickCheck()
{
    // The column choice is recorded through preview widths: 0 hides a column and the source width
    // shows it. BuildGridText later emits exactly the preview columns wider than 0.
    if (!SourceGrid)
        return;
    TStringGrid& p = *preview_;
    p.BeginUpdate();
    for (int32_t i = 0; i < clbClientBottomLeftClient->count(); ++i) {
        const QListWidgetItem* item = clbClientBottomLeftClient->item(i);
        const bool ticked = item->checkState() == Qt::Checked;
        // Item 0 maps directly to column 0, the row numbers.
        if (i == 0) {
            p.SetColWidth(0, ticked ? SourceGrid->ColWidths(0) : 0);
            continue;
        }
        // Columns with the same header are switched together; the last entry
        // with that header decides.
        const std::string header = item->text().toStdString();
        // Example: with headers Name, Name, Date, unticking the second Name item hides both Name
        // columns even if the first item is ticked, because the later item is applied last.
        for (int32_t c = 1; c < p.ColCount(); ++c)
            if (p.Cells(c, 0) == header)
                p.SetColWidth(c, ticked ? SourceGrid->ColWidths(c) : 0);
    }
    p.EndUpdate();
}

bool TfrmSaveToForm::ParsedOther(const QLineEdit* edit, std::string& out) const
{
    // ParseCharCodes reports failure by including 'ERROR - ' in its result, which is shown as it
    // stands. On success out receives the UTF-8 form; on failure out is not touched.
    const std::string parsed = ParseCharCodes(edit->text().toStdString());
    if (parsed.find("ERROR - ") != std::string::npos) {
        ShowPlainMessageBox(parsed);
        return false;
    }
    out = CharCodesToUtf8(parsed);
    return true;
}

std::string TfrmSaveToForm::BuildGridText()
{
    // Walks every row and column of the source, marking CR and LF inside the grid itself. A line
    // is appended only while the buffer stays within MaxGridTextBytes.
    if (!SourceGrid)
        return {};
    TStringGrid& g = *SourceGrid;
    std::string buffer;
    buffer.reserve(MaxGridTextBytes);
    const int32_t lastCol = g.ColCount() - 1;
    const int32_t previewCols = preview_->ColCount();
    bool overflow = false;
    std::string line;
    for (int32_t r = 0; r < g.RowCount(); ++r) {
        line.clear();
        for (int32_t c = 0; c <= lastCol; ++c) {
            const std::string& cell = g.Cells(c, r);
            // CR becomes <#13> and LF becomes <#10> in the source cell before it is written. A
            // cell therefore never adds a real line break to the output, and DelimitedCell's CR
            // and LF test finds nothing in it.
            if (cell.find_first_of("\r\n") != std::string::npos) {
                std::string marked;
                for (const char ch : cell) {
                    if (ch == '\r')
                        marked += "<#13>";
                    else if (ch == '\n')
                        marked += "<#10>";
                    else
                        marked += ch;
                }
                g.SetCell(c, r, std::move(marked));
            }
            // Columns past the preview's column count are skipped. That count is at most
            // MaxSaveColumns, so columns beyond that limit never appear in the output.
            if (c < previewCols && preview_->ColWidths(c) > 0) {
                line += DelimitedCell(g.Cells(c, r), delimiter_, enclosing_, lineBreak_);
                if (c != lastCol)
                    line += delimiter_;
            }
        }
        // No line break follows the last row. Example: two rows of columns a and b with ';' and LF
        // give a;b, LF, c;d.
        if (r != g.RowCount() - 1)
            line += lineBreak_;
        // Once one line would pass the limit, no later line is added even if it would fit. The
        // text therefore never skips a row in the middle.
        if (overflow || buffer.size() + line.size() > MaxGridTextBytes) {
            // The marking of the remaining cells goes on, as the text stops.
            overflow = true;
            continue;
        }
        buffer += line;
    }
    // Any overflow discards the whole text, and Go treats the empty result as nothing to save.
    if (overflow) {
        ShowInfoMessage(GetText("Errors", "EErrorWhileBuildGridValueStr",
                                "Fehler beim Aufbau der Ausgabe! Wahrscheinlich ist der Inhalt der Maske zu umfangreich!!"));
        return {};
    }
    return buffer;
}

bool TfrmSaveToForm::ReadChoices()
{
    // All three members are cleared first. A group with no button checked, which is possible when
    // the settings chose none, leaves its value empty: no delimiter, enclosing only where a cell
    // needs it, or no line break.
    delimiter_.clear();
    enclosing_.clear();
    lineBreak_.clear();
    if (btnClientBottomClientClientSeperatorASCII->isChecked())
        delimiter_ = ",";
    else if (btnClientBottomClientClientSeperatorCSV->isChecked())
        delimiter_ = ";";
    else if (btnClientBottomClientClientSeperatorTAB->isChecked())
        delimiter_ = "\t";
    else if (btnClientBottomClientClientSeperatorFree->isChecked() &&
             !ParsedOther(edtClientBottomClientClientSeperatorFree, delimiter_))
        return false;
    if (btnClientBottomClientClientAddCharSingle->isChecked())
        enclosing_ = "'";
    else if (btnClientBottomClientClientAddCharDouble->isChecked())
        enclosing_ = "\"";
    else if (btnClientBottomClientClientAddCharOther->isChecked() &&
             !ParsedOther(edtClientBottomClientClientAddCharOther, enclosing_))
        return false;
    if (btnClientBottomClientClientLineBreakCRLF->isChecked())
        lineBreak_ = "\r\n";
    else if (btnClientBottomClientClientLineBreakLF->isChecked())
        lineBreak_ = "\n";
    else if (btnClientBottomClientClientLineBreakFree->isChecked() &&
             !ParsedOther(edtClientBottomClientClientLineBreakFree, lineBreak_))
        return false;
    return true;
}

void TfrmSaveToForm::btnClientBottomClientClientGOClick()
{
    // Every early stop closes the dialog without storing the settings.
    int result = 2;
    // finish closes the modal loop with whatever value result holds at the moment it runs.
    const auto finish = [this, &result] { done(result); };

    if (!ReadChoices())
        return finish();

    const std::string text = BuildGridText();
    // Empty text means either an overflow that was already reported or a grid without rows.
    if (text.empty())
        return finish();
    // The count covers every source row, header included, whichever columns were chosen.
    const std::string rows = std::to_string(SourceGrid ? SourceGrid->RowCount() : 0);
    if (btnClientBottomClientClientSaveToClipboard->isChecked()) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(QString::fromStdString(text));
        ShowInfoMessage(FillTextTemplate(
            GetText("Information", "LinesCopied", "%s Zeilen in die Zwischenablage kopiert!"), {rows}));
        result = 1;
    } else if (btnClientBottomClientClientSaveToFile->isChecked()) {
        const std::string fileName = edtClientBottomClientClientSaveToFile->text().toStdString();
        if (fileName.empty()) {
            ShowInfoMessage(GetText("Errors", "EmptyFileName",
                                    "Dateiname fehlt! Bitte geben Sie einen gültigen Namen ein!"));
            return finish();
        }
        // Written beside the target and renamed over it: a failed write
        // leaves an existing file whole.
        if (!WriteFileAtomically(fileName, text)) {
            ShowPlainMessageBox(FillTextTemplate(
                GetText("Errors", "RandomTestFailed",
                        "Die Daten in \"%s\" konnten nicht geschrieben werden! Bitte überprüfen Sie einen evtl. "
                        "bestehenden Schreibschutz und Ihre Schreibrechte!"),
                {fileName}));
            return finish();
        }
        ShowInfoMessage(
            FillTextTemplate(GetText("Information", "LinesSaved", "%s Zeilen in die Datei geschrieben!"), {rows}));
        result = 1;
    }
    // When neither target is checked, nothing is written and the dialog closes with 2.
    finish();
}

void TfrmSaveToForm::btnClientBottomClientClientSaveToFileSeekClick()
{
    TFileDialogRequest request;
    request.Name = QStringLiteral("SaveDialog");
    request.Folder = FileDialogFolder();
    const QString file = ExecuteSaveFileDialog(this, request);
    // A cancelled file dialog returns an empty name, which leaves the current file field
    // unchanged.
    if (!file.isEmpty())
        edtClientBottomClientClientSaveToFile->setText(file);
}

} // namespace tavlo
