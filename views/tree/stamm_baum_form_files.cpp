// The family-tree window's tree-list files, printing and copying, labels, and
// the pick-descendants mode.
#include "views/tree/stamm_baum_form.h"

#include "core/date_format.h"
#include "core/date_time.h"
#include "core/text_utils.h"
#include "core/ui/bit_btn.h"
#include "core/ui/canvas.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/grid_column_widths.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/tree_view.h"
#include "core/ui/wait_cursor.h"
#include "kernel/print_services.h"
#include "kernel/printer_choice.h"
#include "kernel/tree_list_files.h"
#include "services/error_form.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "views/lists/names_places_list_form.h"
#include "views/tree/get_family_tree_settings_form.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QTabWidget>

#include <cerrno>
#include <cstring>
#include <set>

namespace tavlo {

namespace {

// Looks the text up by section and key in NLSObject; defaultText is what comes back when NLSObject
// has no entry for it.
std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

// Filters of the program's texts ("name|pattern") as the dialog seam takes
// them.
QString DialogFilter(const std::string& filter)
{
    // Hands the filter on as it is. Each "name|pattern" string goes to the dialog request
    // unchanged.
    return QString::fromStdString(filter);
}

} // namespace

TTreeLabelsHook& TreeLabelsHook()
{
    // One hook for the whole program, created empty on the first call. Callers test it as a bool
    // before they call it.
    static TTreeLabelsHook hook;
    return hook;
}

TTreeChartHook& TreeChartHook()
{
    // Like the labels hook: a single function-local instance that stays empty until app/ assigns
    // it.
    static TTreeChartHook hook;
    return hook;
}

// Wires the file, print, copy and pick buttons and always enables them. The label, family-book and
// chart buttons are tested only once, here, so a hook filled after this runs leaves those buttons
// disabled in the window.
void TfrmStammBaumForm::ConnectFileCommands()
{
    btnSaveTreeView->OnClick = [this](TBitBtn* sender) { btnSaveTreeViewClick(sender); };
    btnOpenTreeView->OnClick = [this](TBitBtn* sender) { btnOpenTreeViewClick(sender); };
    btnPrintTreeView->OnClick = [this](TBitBtn* sender) { btnPrintTreeViewClick(sender); };
    btnPrintGrid->OnClick = [this](TBitBtn* sender) { btnPrintGridClick(sender); };
    btnCopyGrid->OnClick = [this](TBitBtn* sender) { btnCopyGridClick(sender); };
    btnNiceViewList->OnClick = [this](TBitBtn* sender) { btnNiceViewListClick(sender); };
    btnNiceViewListInvisible->OnClick = [this](TBitBtn* sender) { btnNiceViewListInvisibleClick(sender); };
    btnNiceViewListInvisibleLabel->OnClick = [this](TBitBtn* sender) { btnNiceViewListInvisibleLabelClick(sender); };
    for (TBitBtn* b : {btnSaveTreeView, btnOpenTreeView, btnPrintTreeView, btnPrintGrid, btnCopyGrid, btnNiceViewList,
                       btnNiceViewListInvisible, btnNiceViewListInvisibleLabel})
        b->setEnabled(true);
    // The label window and the drawn chart come alive when app/ fills their
    // entries.
    if (TreeLabelsHook()) {
        btnPrintLabel->OnClick = [this](TBitBtn* sender) { btnPrintLabelClick(sender); };
        btnPrintLabel->setEnabled(true);
    }
    // The family book needs the person sheet's pages, which app/ lends the
    // lists.
    if (PersonListLinks().BuildHTMLPage) {
        btnExportHTML->OnClick = [this](TBitBtn* sender) { btnExportHTMLClick(sender); };
        btnExportHTML->setEnabled(true);
    }
    if (TreeChartHook()) {
        btnNiceView->OnClick = [this](TBitBtn* sender) { btnNiceViewClick(sender); };
        btnNiceView->setEnabled(true);
    }
    // The model passes the tab by reference, so its index is found by pointer identity. Widget tab
    // i is taken to show model_.Tabs[i]; a tab that is not found changes no caption.
    model_.OnTabCaptionChanged = [this](TTreeTab& tab) {
        for (std::size_t i = 0; i < model_.Tabs.size(); ++i)
            if (model_.Tabs[i].get() == &tab)
                pctClient->setTabText(static_cast<int>(i), QString::fromStdString(tab.Caption));
    };
}

// ---- files ----------------------------------------------------------------------------------

void TfrmStammBaumForm::btnSaveTreeViewClick(QObject*)
{
    // While a build or another guarded command runs, the click does nothing.
    if (busy_)
        return;
    // An empty filter, for a window without a view kind, leaves saveFilter_ as the last dialog
    // left it.
    const std::string filter = model_.SaveFilter();
    // A window without a view kind keeps the dialog's previous filter.
    if (!filter.empty())
        saveFilter_ = filter;
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    // Without an active tree there is nothing to save, so no dialog opens.
    model_.GetActiveGrid(tree, grid);
    if (!tree)
        return;
    TFileDialogRequest request;
    request.Name = QStringLiteral("SaveDialog");
    request.Filter = DialogFilter(saveFilter_);
    request.Folder = FileDialogFolder();
    // No default suffix is set; the final name comes from TreeListFileName below.
    request.DefaultSuffix.clear();
    // An existing file is replaced without a question.
    request.OverwritePrompt = false;
    const QString chosen = ExecuteSaveFileDialog(this, request);
    if (chosen.isEmpty())
        return;
    // The name that is saved and reported is the model's form of the chosen path, not the raw
    // dialog text.
    const std::string fileName = model_.TreeListFileName(chosen.toStdString());
    bool saved = false;
    Guarded([&] {
        const TWaitCursor wait;
        // errno is cleared so that a value read after a failed save comes from this save. If it
        // stays 0, the message shows "?" in place of a system text.
        errno = 0;
        saved = model_.SaveTreeList(fileName);
    });
    if (!saved) {
        // errno is read straight after Guarded, before the message calls can change it.
        const int error = errno;
        ShowInfoMessage(FillTextTemplate(
            Text("Errors", "ETreeListFileWrite", "Die Baumansicht-Datei %s konnte nicht gespeichert werden: %s"),
            {fileName, error != 0 ? std::string(std::strerror(error)) : std::string("?")}));
    }
}

void TfrmStammBaumForm::btnOpenTreeViewClick(QObject*)
{
    if (busy_)
        return;
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    model_.GetActiveGrid(tree, grid);
    if (!tree)
        return;
    TFileDialogRequest request;
    request.Filter = DialogFilter(TTreeWindowModel::OpenFilter());
    request.Folder = FileDialogFolder();
    const QString chosen = ExecuteOpenFileDialog(this, request);
    if (chosen.isEmpty())
        return;
    // Guarded holds back any close or rebuild that arrives during the load and runs it once
    // afterwards.
    Guarded([&] {
        const TWaitCursor wait;
        // Repainting stays off while the model refills the tree, then comes back on. The view is
        // synced to the new nodes and shown fully collapsed.
        if (TTreeView* view = ActiveTreeView())
            view->setUpdatesEnabled(false);
        model_.OpenTreeList(chosen.toStdString());
        ApplyViewLook();
        if (TTreeView* view = ActiveTreeView()) {
            view->setUpdatesEnabled(true);
            view->SyncNow();
            view->collapseAll();
        }
        SyncGridCurrent();
    });
}

// ---- printing and copying --------------------------------------------------------------------

void TfrmStammBaumForm::btnPrintGridClick(QObject*)
{
    if (busy_)
        return;
    const TTreeTab* tab = model_.ActiveTabPtr();
    // Only a tab that has a grid can be printed.
    if (!tab || !tab->Grid)
        return;
    const TStringGrid& shown = *tab->Grid;
    // A null printer means the user cancelled the choice.
    std::unique_ptr<TPrinter> printer = ChoosePrinter(this, false);
    if (!printer)
        return;
    // A copy with the lines of each cell joined by " / ", so that the shown
    // grid keeps its widths.
    TStringGrid copy;
    copy.Font = shown.Font;
    // The copy has no fixed rows or columns, so every cell, headers included, is laid out and
    // printed alike.
    copy.SetFixedRows(0);
    copy.SetFixedCols(0);
    copy.SetDefaultColWidth(shown.DefaultColWidth());
    copy.SetDefaultRowHeight(shown.DefaultRowHeight());
    copy.SetColCount(shown.ColCount());
    copy.SetRowCount(shown.RowCount());
    for (int32_t c = 0; c < shown.ColCount(); ++c)
        copy.SetColWidth(c, shown.ColWidths(c));
    for (int32_t r = 0; r < shown.RowCount(); ++r)
        for (int32_t c = 0; c < shown.ColCount(); ++c)
            if (!shown.Cells(c, r).empty())
                copy.SetCell(c, r, ReplaceAll("\r\n", " / ", shown.Cells(c, r), false));
    int32_t pages = 0;
    const std::string title = pctClient->tabText(pctClient->currentIndex()).toStdString();
    const int32_t fontSize = GridFontSize(shown);
    // One time stamp serves both print calls, so the counted run and the real one carry the same
    // header.
    const TDateTime now = Now();
    const std::string stamp = DateToStr(now) + " " + TimeToStr(now);
    {
        const TWaitCursor wait;
        TCanvas canvas;
        canvas.SetFont(copy.Font);
        // Columns are fitted to the one-line texts of the copy with its own font. The shown grid
        // keeps its widths.
        FitGridColumnWidths(canvas, copy, false, false, false, 2147483646, 1.3);
        // This call supplies the page count for the question below. The second call, made only
        // after a yes, adds the page label.
        pages = PrintStringGrid(*printer, copy, fontSize, title, std::string(), stamp, 1, std::string(), true, true,
                                TGridCellFormatter());
    }
    const std::string question =
        Text("Confirmation", "PrintGridWithChoosenSize",
             "Soll die Ansicht nun in der gewählten Schriftgröße gedruckt werden?\r\nEs werden %s Seiten gedruckt.");
    if (ShowMessageDialog(FillTextTemplate(question, {std::to_string(pages)}), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    const TWaitCursor wait;
    PrintStringGrid(*printer, copy, fontSize, title, std::string(), stamp, 1,
                    Text("CommonTXT", "PageString", "Seite") + " ", true, false, TGridCellFormatter());
}

void TfrmStammBaumForm::btnPrintTreeViewClick(QObject*)
{
    if (busy_)
        return;
    TTreeView* view = ActiveTreeView();
    TTreeTab* tab = model_.ActiveTabPtr();
    if (!view || !tab || !tab->Tree.GetFirstNode())
        return;
    // busy_ is set by hand, not through Guarded. Each exit path below calls putBack, which clears
    // it again.
    busy_ = true;
    QWidget* panel = view->parentWidget();
    auto* panelLayout = qobject_cast<QBoxLayout*>(panel->layout());
    // The view's slot in its panel layout, or -1 without a box layout, so putBack can put it back
    // where it was.
    const int place = panelLayout ? panelLayout->indexOf(view) : -1;
    // What the user had open comes back afterwards; the list is printed
    // open, or collapsed branches would print as blank sheets.
    std::set<const TTreeNode*> open;
    // Expanded nodes are recorded before expandAll, and putBack reopens only these.
    for (TTreeNode* n = tab->Tree.GetFirstNode(); n; n = n->GetNext())
        if (n->HasChildren() && view->isExpanded(view->IndexOf(n)))
            open.insert(n);
    const Qt::ScrollBarPolicy vertical = view->verticalScrollBarPolicy();
    const Qt::ScrollBarPolicy horizontal = view->horizontalScrollBarPolicy();
    const QFrame::Shape frame = view->frameShape();
    // Restores scroll bars, frame and parent, and puts the view back into its layout slot with
    // stretch 1. It then collapses everything and re-expands the recorded nodes.
    const auto putBack = [&] {
        view->setVerticalScrollBarPolicy(vertical);
        view->setHorizontalScrollBarPolicy(horizontal);
        view->setFrameShape(frame);
        view->setParent(panel);
        if (panelLayout)
            panelLayout->insertWidget(place, view, 1);
        view->collapseAll();
        for (TTreeNode* n = tab->Tree.GetFirstNode(); n; n = n->GetNext())
            if (open.count(n))
                view->expand(view->IndexOf(n));
        view->show();
        busy_ = false;
    };

    // Reparented to the form, the view leaves its layout and can be sized to the whole list.
    view->setParent(this);
    view->setFrameShape(QFrame::NoFrame);
    // Without scroll bars, the rendered area holds only rows.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->expandAll();
    const QFontMetrics metrics(view->font());
    int32_t textWidth = 0;
    int32_t deepest = 1;
    int32_t count = 0;
    // One pass over all nodes finds the widest text, the deepest level and the node count.
    for (TTreeNode* n = tab->Tree.GetFirstNode(); n; n = n->GetNext()) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(QString::fromStdString(n->Text())));
        deepest = std::max(deepest, n->Level());
        ++count;
    }
    // Rows as the view draws them, never lower than the text.
    const int32_t rowHeight = std::max(metrics.height() + 3, view->sizeHintForRow(0));
    // For example, a text width of 300, indentation 20, depth 3 and icon width 16 give
    // 300+28+60+16+8 = 412.
    const int32_t width =
        textWidth + 28 + std::max(20, view->indentation()) * deepest + view->iconSize().width() + 8;
    // The product is taken in 64 bits. A row height of 20 and 1,000,000 nodes gives 20,000,028;
    // the clamp lowers that to QWIDGETSIZE_MAX, and the check below then rejects it.
    const int64_t wanted = static_cast<int64_t>(rowHeight) * count + 28;
    view->setGeometry(0, 0, width, static_cast<int>(std::min<int64_t>(wanted, QWIDGETSIZE_MAX)));
    // If the widget could not take the full height, the list cannot be printed in one piece, so
    // the view is restored and the user is told.
    if (view->height() < wanted) {
        putBack();
        ShowInfoMessage(Text("Errors", "ToMuchPersonsInList", "Es sind zu viele Personen in der Auswahl!"));
        return;
    }
    std::unique_ptr<TPrinter> printer = ChoosePrinter(this, true);
    if (!printer) {
        // Cancelling the printer choice also restores the view.
        putBack();
        return;
    }
    // The view is shown and events are processed so that the new geometry and the expanded rows
    // are laid out before rendering.
    view->show();
    QCoreApplication::processEvents();
    // The slice height depends on the font's point size.
    const int32_t slice = TreePrintSliceHeight(view->font().pointSize());
    std::vector<std::string> log;
    bool failed = false;
    // For example, with a height of 2500 and a slice of 1000, slices start at 0, 1000 and 2000.
    // The last one renders 500 pixels and leaves the rest of the sheet white.
    for (int32_t top = 0; top < view->height() && !failed; top += slice) {
        // Each slice straight from the sized view: no picture of the whole
        // list is held.
        QImage page(width, slice, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            // Only the view's own area: below its last row the sheet stays white.
            view->render(&painter, QPoint(0, 0), QRegion(0, top, width, std::min(slice, view->height() - top)),
                         QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
        // The first failed sheet ends the loop; log collects what is then shown in the error
        // report.
        failed = !PrintBitMap(page, *printer, log, "Printing a TreeView...", false);
    }
    // The document is ended only after a run without failure and only while the printer is still
    // printing.
    if (!failed && printer->Printing())
        printer->EndDoc();
    // The view is restored before any error report, so the window is whole again while the report
    // shows.
    putBack();
    if (failed)
        ShowErrorReport(log);
}

void TfrmStammBaumForm::btnCopyGridClick(QObject*)
{
    const TTreeTab* tab = model_.ActiveTabPtr();
    if (busy_ || !tab || !tab->Grid)
        return;
    {
        const TWaitCursor wait;
        QClipboard* clipboard = QGuiApplication::clipboard();
        // The clipboard is cleared before the grid text goes in as plain text.
        clipboard->clear();
        clipboard->setText(QString::fromStdString(GridClipboardText(*tab->Grid)));
    }
    ShowInfoMessage(Text("Common", "DataCopiedToClipboardForTC",
                         "Die Daten wurden in die Zwischenablage kopiert und sollten bevorzugt in eine "
                         "Tabellenkalkulation eingefügt werden!"));
}

// ---- labels and the drawn chart -------------------------------------------------------------

void TfrmStammBaumForm::btnPrintLabelClick(QObject*)
{
    TTreeTab* tab = model_.ActiveTabPtr();
    if (busy_ || !tab || !TreeLabelsHook())
        return;
    int result = 0;
    Guarded([&] {
        // The grid is hidden while it turns, so the intermediate layouts are not painted.
        TStringGridView* view = ActiveGridView();
        if (view)
            view->hide();
        const int32_t orientation = tab->Orientation;
        // Turns to orientation 0 with ButtonDClick; at most four turns are made, so the loop stops
        // even if 0 is never reached.
        for (int32_t turns = 0; turns < 4 && tab->Orientation != 0; ++turns)
            model_.ButtonDClick();
        result = TreeLabelsHook()(*tab->Grid);
        // Lays the grid out again from the tree list before it turns back to the old orientation.
        model_.ButtonAClick(false);
        for (int32_t turns = 0; turns < 4 && tab->Orientation != orientation; ++turns)
            model_.ButtonDClick();
        if (view)
            view->show();
        SyncGridCurrent();
    });
    // A result of 4 starts the chart after the guarded work has ended, with no sender, so the
    // chart runs as called by another routine.
    if (result == 4)
        btnNiceViewClick(nullptr);
}

void TfrmStammBaumForm::btnNiceViewClick(QObject* Sender)
{
    TTreeTab* tab = model_.ActiveTabPtr();
    if (busy_ || !tab || !tab->Grid || !TreeChartHook())
        return;
    // The run counts as building: it processes messages, and a close or
    // rebuild meanwhile would free the grid being drawn; Guarded holds them.
    Guarded([&] {
        TStringGridView* view = ActiveGridView();
        // Hidden, the grid paints none of the many turns and moves of the run.
        if (view)
            view->hide();
        const int32_t orientation = tab->Orientation;
        for (int32_t turns = 0; turns < 4 && tab->Orientation != 0; ++turns)
            model_.ButtonDClick();
        // The note on picture file formats comes only with a direct click, never with a chart
        // started by labels or a pick.
        if (Sender)
            ExplainPictureFileFormatsOnce();
        // chartSender_ is set only while the hook runs, so ChartSender() is null for any later
        // query.
        chartSender_ = Sender;
        TreeChartHook()(*this);
        chartSender_ = nullptr;
        // Laid out again from the tree list, which also undoes a compression.
        model_.ButtonAClick(false);
        for (int32_t turns = 0; turns < 4 && tab->Orientation != orientation; ++turns)
            model_.ButtonDClick();
        if (TStringGridView* again = ActiveGridView())
            again->show();
        SyncGridCurrent();
    });
}

// ---- pick-descendants mode ------------------------------------------------------------------

void TfrmStammBaumForm::btnNiceViewListClick(QObject* Sender)
{
    if (busy_)
        return;
    // The next double-click goes to PickDescendant rather than to the person sheet.
    model_.PickMode = true;
    // Only a button click chooses what follows. A repeated pick, with no Sender, keeps the earlier
    // choice. For example, btnNiceViewListInvisible sets both flags false, and
    // btnNiceViewListInvisibleLabel sets both true, in which case labels win in PickDescendant.
    if (Sender) {
        model_.ChartFollows = Sender != btnNiceViewListInvisible;
        model_.LabelsFollow = Sender == btnNiceViewListInvisibleLabel;
    }
    // The three buttons, and their nameless copies on the tabs, always show
    // the instruction; a further pick (no Sender) only when not switched off.
    const bool button = Sender != nullptr && (Sender == btnNiceViewList || Sender == btnNiceViewListInvisible ||
                                              Sender == btnNiceViewListInvisibleLabel ||
                                              Sender->objectName().isEmpty() ||
                                              Sender->objectName() == QLatin1String("btnNiceViewList"));
    // The instruction is offered only in a descendants window.
    if (model_.Descendants)
        ShowInfoMessageOnce(Text("Confirmation", "ConfSelectOffspring",
                                 "Wählen Sie nun den gewünschten Nachkommen für die Ahnenliste mit einem Doppelklick "
                                 "aus."),
                            nullptr, true, model_.InstructionForced || button);
    // A forced instruction is used once; the flag is cleared after every call.
    model_.InstructionForced = false;
}

void TfrmStammBaumForm::PickDescendant()
{
    // Pick mode ends first, so an early return below still leaves it off.
    model_.PickMode = false;
    TTreeTab* tab = model_.ActiveTabPtr();
    if (!tab || !tab->Grid || busy_)
        return;
    // Whole texts: the snapshot gives back the tree as it was.
    const std::vector<TTreeListItem> snapshot = TreeListItems(tab->Tree);
    if (model_.Descendants)
        mnuSelectAnchestorsClick(nullptr);
    if (ShowMessageDialog(Text("Confirmation", "confAskForAddOneMoreDescendant",
                               "Möchten Sie einen weiteren Nachkommen wählen?"),
                          mtConfirmation, mbYes | mbNo) == mrYes) {
        // For another pick, the current marks are kept and pick mode restarts. Nothing is deleted
        // until the last pick.
        btnNiceViewListClick(nullptr);
        return;
    }
    // Everything unmarked goes, leaving only the lines to the picked descendants.
    mnuDeleteAllUnSelectedClick(nullptr);
    if (model_.ChartFollows || model_.LabelsFollow) {
        if (model_.LabelsFollow) {
            btnPrintLabelClick(nullptr);
        } else {
            // chartAsks_ is true only for this one chart call.
            chartAsks_ = true;
            btnNiceViewClick(nullptr);
            chartAsks_ = false;
        }
        model_.ChartFollows = false;
        model_.LabelsFollow = false;
        // Restoring is offered only when labels or a chart followed the pick.
        if (ShowMessageDialog(Text("Confirmation", "confAskForRebuildGridAndTreeView",
                                   "Möchten Sie die alte Ansicht wiederherstellen?"),
                              mtConfirmation, mbYes | mbNo) == mrYes) {
            Guarded([&] {
                const TWaitCursor wait;
                // The tree comes back from the snapshot and the active grid is rebuilt from it.
                FillTreeFromItems(tab->Tree, snapshot);
                model_.RebuildActiveGrid();
                SyncGridCurrent();
            });
        }
    }
}

} // namespace tavlo
