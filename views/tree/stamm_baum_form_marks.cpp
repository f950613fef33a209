// The family-tree window's pop-up menu, the line buttons and the removal of
// persons shown twice: marking, pruning and counting on the active tab.
#include "views/tree/stamm_baum_form.h"

#include "core/ui/bit_btn.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/tree_view.h"
#include "core/ui/wait_cursor.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "views/lineage/generation_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>

namespace tavlo {

namespace {

std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

// True when the focus widget is the view itself or any widget inside it; false for a null view or
// when no widget has focus. The removals read this before the rebuild so they can give focus back
// afterwards.
bool HasFocusIn(const QWidget* view)
{
    const QWidget* focus = QApplication::focusWidget();
    return view && focus && (focus == view || view->isAncestorOf(focus));
}

} // namespace

// Fills the pop-up menu shared by the tree and the grid, gives the two line buttons their signs
// and handler, wires the button that removes persons shown twice, and lets the model tear down a
// tab's views before it drops that tab.
void TfrmStammBaumForm::CreatePopupMenu()
{
    // Each entry calls its handler with its own QAction as Sender. That Sender is never null, so a
    // removal started from the menu or by Del passes true to RebuildAfterRemoval.
    const auto item = [this](QAction*& action, const char* name, const char* caption,
                             void (TfrmStammBaumForm::*handler)(QObject*)) {
        action = menStringGridTreeView->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
    };
    item(mnuSelAll, "mnuSelAll", "Alle markieren", &TfrmStammBaumForm::mnuSelAllClick);
    item(mnuReSelAll, "mnuReSelAll", "Alle demarkieren", &TfrmStammBaumForm::mnuReSelAllClick);
    item(mnuChangeSelection, "mnuChangeSelection", "Markierung umkehren", &TfrmStammBaumForm::mnuChangeSelectionClick);
    menStringGridTreeView->addSeparator();
    item(mnuSelectChilds, "mnuSelectChilds", "Gewählter und alle Nachkommen markieren",
         &TfrmStammBaumForm::mnuSelectChildsClick);
    item(mnuSelectAnchestors, "mnuSelectAnchestors", "Gewählter und alle Vorfahren markieren",
         &TfrmStammBaumForm::mnuSelectAnchestorsClick);
    item(mnuDeSelectChilds, "mnuDeSelectChilds", "Gewählter und alle Nachkommen demarkieren",
         &TfrmStammBaumForm::mnuDeSelectChildsClick);
    item(mnuDeSelectAnchestors, "mnuDeSelectAnchestors", "Gewählter und alle Vorfahren demarkieren",
         &TfrmStammBaumForm::mnuDeSelectAnchestorsClick);
    menStringGridTreeView->addSeparator();
    item(mnuSelektChildAnchestor, "mnuSelektChildAnchestor", "Gewählter mit allen Vor- und Nachkommen markieren",
         &TfrmStammBaumForm::mnuSelektChildAnchestorClick);
    item(mnuDeSelektChildAnchestor, "mnuDeSelektChildAnchestor",
         "Gewählter mit allen Vor- und Nachkommen demarkieren", &TfrmStammBaumForm::mnuDeSelektChildAnchestorClick);
    menStringGridTreeView->addSeparator();
    item(mnuExpand, "mnuExpand", "Baumansicht links komplett aufklappen", &TfrmStammBaumForm::mnuExpandClick);
    item(mnuCollapse, "mnuCollapse", "Baumansicht links komplett zuklappen", &TfrmStammBaumForm::mnuCollapseClick);
    menStringGridTreeView->addSeparator();
    item(mnuDelete, "mnuDelete", "Gewählter aus der Ansicht entfernen", &TfrmStammBaumForm::mnuDeleteClick);
    item(mnuDeleteAllSelected, "mnuDeleteAllSelected", "Alle markierten aus der Ansicht entfernen",
         &TfrmStammBaumForm::mnuDeleteAllSelectedClick);
    item(mnuDeleteAllUnSelected, "mnuDeleteAllUnSelected", "Alle nicht markierten aus der Ansicht entfernen",
         &TfrmStammBaumForm::mnuDeleteAllUnSelectedClick);
    item(mnuKillChildless, "mnuKillChildless", "Kinderlose Vorfahren aus der Ansicht entfernen",
         &TfrmStammBaumForm::mnuKillChildlessClick);
    menStringGridTreeView->addSeparator();
    item(mnuInformation, "mnuInformation", "Informationen", &TfrmStammBaumForm::mnuInformationClick);

    // Del works wherever the focus is in the window, tree or grid, without
    // opening the menu.
    mnuDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    mnuDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut context counts from the widgets the action is added to, so adding it to the
    // form makes Del reach the tree and the grid as its children.
    addAction(mnuDelete);

    // One handler serves both lines and reads the sign from Tag: 1 for the male button, -1 for the
    // female one, and the sign goes on to MarkLine.
    btnDoStammListeMale->Tag = 1;
    btnDoStammListeFeMale->Tag = -1;
    for (TBitBtn* line : {btnDoStammListeMale, btnDoStammListeFeMale}) {
        line->OnClick = [this](TBitBtn* sender) { btnDoStammListeMaleClick(sender); };
        line->setEnabled(true);
    }
    btnDoDelDoublePersons->OnClick = [this](TBitBtn* sender) { btnDoDelDoublePersonsClick(sender); };

    // The model passes the index of the tab it is about to remove, so tabViews_ and pctClient lose
    // the same entry.
    model_.OnTabRemoving = [this](int32_t index) { RemoveTabViews(index); };
}

// While busy_ is set, the menu does not open.
void TfrmStammBaumForm::ShowPopupMenu(QWidget* view, const QPoint& at)
{
    if (busy_ || !view)
        return;
    menStringGridTreeView->popup(view->mapToGlobal(at));
}

// An index outside tabViews_ is ignored. Otherwise the grid and tree views are cut off from the
// model's data first, then the entry and the tab are removed, and the page is deleted last.
void TfrmStammBaumForm::RemoveTabViews(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(tabViews_.size()))
        return;
    // This is a copy, because erase would leave a reference to the element dangling.
    TTabViews views = tabViews_[static_cast<std::size_t>(index)];
    views.Grid->SetGrid(nullptr);
    views.Tree->SetNodes(nullptr);
    tabViews_.erase(tabViews_.begin() + index);
    // While the tab is removed, pctClient sends no change signals, so no handler sees the tab list
    // and tabViews_ out of step.
    const QSignalBlocker blocker(pctClient);
    pctClient->removeTab(index);
    // QTabWidget::removeTab does not delete the page widget, so it is deleted here.
    delete views.Sheet;
}

// Runs a marking step under Guarded with a wait cursor. Then it only repaints the active tree and
// grid viewports, so the new marks show.
void TfrmStammBaumForm::RunMarkCommand(const std::function<void()>& mark)
{
    Guarded([&] {
        const TWaitCursor wait;
        mark();
        if (TTreeView* tree = ActiveTreeView())
            tree->viewport()->update();
        if (TStringGridView* grid = ActiveGridView())
            grid->viewport()->update();
    });
}

void TfrmStammBaumForm::mnuSelAllClick(QObject*)
{
    // The sign picks the action: 1 marks and -1 unmarks. MarkSelected and DeleteNodesWithMark use
    // the same convention.
    RunMarkCommand([this] { model_.MarkAll(1); });
}

void TfrmStammBaumForm::mnuReSelAllClick(QObject*)
{
    RunMarkCommand([this] { model_.MarkAll(-1); });
}

void TfrmStammBaumForm::mnuChangeSelectionClick(QObject*)
{
    RunMarkCommand([this] { model_.InvertMarks(); });
}

void TfrmStammBaumForm::mnuSelectChildsClick(QObject*)
{
    // The first argument picks the direction: true for the descendants and false for the
    // ancestors, as the menu captions pair them.
    RunMarkCommand([this] { model_.MarkSelected(true, 1); });
}

void TfrmStammBaumForm::mnuSelectAnchestorsClick(QObject*)
{
    RunMarkCommand([this] { model_.MarkSelected(false, 1); });
}

void TfrmStammBaumForm::mnuDeSelectChildsClick(QObject*)
{
    RunMarkCommand([this] { model_.MarkSelected(true, -1); });
}

void TfrmStammBaumForm::mnuDeSelectAnchestorsClick(QObject*)
{
    RunMarkCommand([this] { model_.MarkSelected(false, -1); });
}

void TfrmStammBaumForm::mnuSelektChildAnchestorClick(QObject* Sender)
{
    // These are two separate mark commands, each with its own wait cursor and repaint. The
    // selected node is marked by both.
    mnuSelectChildsClick(Sender);
    mnuSelectAnchestorsClick(Sender);
}

void TfrmStammBaumForm::mnuDeSelektChildAnchestorClick(QObject* Sender)
{
    mnuDeSelectChildsClick(Sender);
    mnuDeSelectAnchestorsClick(Sender);
}

void TfrmStammBaumForm::mnuExpandClick(QObject*)
{
    if (TTreeView* tree = ActiveTreeView()) {
        // With updates off, expandAll does not repaint node by node. A single viewport update
        // follows afterwards.
        tree->setUpdatesEnabled(false);
        tree->expandAll();
        tree->setUpdatesEnabled(true);
        tree->viewport()->update();
    }
}

void TfrmStammBaumForm::mnuCollapseClick(QObject*)
{
    if (TTreeView* tree = ActiveTreeView()) {
        tree->setUpdatesEnabled(false);
        tree->collapseAll();
        tree->setUpdatesEnabled(true);
        tree->viewport()->update();
    }
}

void TfrmStammBaumForm::btnDoStammListeMaleClick(QObject* Sender)
{
    const auto* button = qobject_cast<TBitBtn*>(Sender);
    // A Sender that is not a TBitBtn, null included, counts as the male line with tag 1.
    const int32_t tag = button ? static_cast<int32_t>(button->Tag) : 1;
    bool ran = false;
    RunMarkCommand([&] {
        TTreeNodes* tree = nullptr;
        TStringGrid* grid = nullptr;
        model_.GetActiveGrid(tree, grid);
        if (!tree)
            return;
        // ran stays false when the tab has no tree list, so the note below is not shown.
        ran = true;
        model_.MarkLine(tag);
    });
    // The report assistant goes on by itself and clears the flag.
    if (ran && model_.Interactive)
        ShowInfoMessage(Text("Information", "DoStammListeInformation",
                             "Die Personen der Stammliste wurden markiert. Bitte prüfen Sie die Darstellung und "
                             "wählen dann aus dem Kontextmenü \"Alle nicht markierten aus der Ansicht entfernen\", "
                             "um die Ansicht endgültig zu machen.\r\n\r\nBitte beachten Sie auch die "
                             "Nachkommenlisten (gelb/rote Schaltfläche auf der linken Seite), die nun perfekte "
                             "Stammlisten sind."));
}

// The remove callback reports whether anything changed. When it returns false, the rebuild, the
// grid sync and the focus restore are all skipped.
void TfrmStammBaumForm::RunRemoval(QObject* Sender, const std::function<bool()>& remove)
{
    Guarded([&] {
        const TWaitCursor wait;
        // Focus is read before removal, because the rebuild can move focus away from the views.
        const bool gridFocus = HasFocusIn(ActiveGridView());
        const bool treeFocus = HasFocusIn(ActiveTreeView());
        if (!remove())
            return;
        // This is true for any call from the menu or by Del, since those pass their action as
        // Sender.
        model_.RebuildAfterRemoval(Sender != nullptr);
        SyncGridCurrent();
        if (TTreeView* tree = ActiveTreeView(); tree && treeFocus)
            tree->setFocus();
        if (TStringGridView* grid = ActiveGridView(); grid && gridFocus)
            grid->setFocus();
    });
}

void TfrmStammBaumForm::mnuDeleteClick(QObject* Sender)
{
    RunRemoval(Sender, [this] {
        // DeleteSelectedNode runs whether or not a node is selected.
        model_.DeleteSelectedNode();
        // The rebuild follows even without a selected node, as after the
        // other two removals.
        return model_.ActiveTabPtr() != nullptr;
    });
}

void TfrmStammBaumForm::mnuDeleteAllSelectedClick(QObject* Sender)
{
    RunRemoval(Sender, [this] {
        const TTreeTab* tab = model_.ActiveTabPtr();
        // A missing tab or an empty tree list means no removal and no rebuild.
        if (!tab || !tab->Tree.GetFirstNode())
            return false;
        // 1 removes the marked nodes; the next handler passes -1 to remove the unmarked ones.
        model_.DeleteNodesWithMark(1);
        return true;
    });
}

void TfrmStammBaumForm::mnuDeleteAllUnSelectedClick(QObject* Sender)
{
    RunRemoval(Sender, [this] {
        const TTreeTab* tab = model_.ActiveTabPtr();
        if (!tab || !tab->Tree.GetFirstNode())
            return false;
        model_.DeleteNodesWithMark(-1);
        return true;
    });
}

void TfrmStammBaumForm::mnuKillChildlessClick(QObject*)
{
    if (busy_ || !frmGetOneGenerationForm)
        return;
    int32_t generations = 1;
    // The dialog starts at 1 generation. Only a result of 1 goes on; any other result leaves the
    // view untouched.
    if (frmGetOneGenerationForm->Execute(generations, 8) != 1)
        return;
    Guarded([&] {
        const TWaitCursor wait;
        // Unlike the other removals, no RebuildAfterRemoval follows here, only the grid sync.
        model_.KillChildless(generations);
        SyncGridCurrent();
    });
}

void TfrmStammBaumForm::mnuInformationClick(QObject*)
{
    // Without an active tab, no information is shown.
    if (busy_ || !model_.ActiveTabPtr())
        return;
    ShowInfoMessage(model_.InformationText());
}

void TfrmStammBaumForm::MarkAncestorsOf(int32_t persId, bool dropUnmarked)
{
    Guarded([&] {
        const TWaitCursor wait;
        model_.MarkAncestorsOf(persId, dropUnmarked);
        // When the marking leaves no tab, the tab widget gives way to pnlNoViewPossible. Otherwise
        // the first tab becomes current with signals blocked.
        if (pctClient->count() == 0) {
            pctClient->hide();
            pnlNoViewPossible->show();
        } else {
            const QSignalBlocker blocker(pctClient);
            pctClient->setCurrentIndex(0);
        }
    });
    // The blocked signal is made up for by this one call, which runs after Guarded whichever
    // branch was taken.
    pctClientChange();
}

bool TfrmStammBaumForm::SeekDoublePersons()
{
    return model_.SeekDoublePersons();
}

// The window can hold several buttons with this object name, and all of them are enabled or
// disabled together.
void TfrmStammBaumForm::UpdateDoublePersonButtons()
{
    std::vector<TBitBtn*> buttons;
    for (TBitBtn* b : findChildren<TBitBtn*>())
        if (b->objectName() == QLatin1String("btnDoDelDoublePersons"))
            buttons.push_back(b);
    // One test for all copies.
    const bool doubles = !buttons.empty() && model_.ActiveTabPtr() && model_.SeekDoublePersons();
    for (TBitBtn* b : buttons)
        b->setEnabled(doubles);
}

void TfrmStammBaumForm::btnDoDelDoublePersonsClick(QObject*)
{
    if (busy_)
        return;
    TTreeTab* tab = model_.ActiveTabPtr();
    // This stays default-constructed when there is no tab. Completed is only read after a tab was
    // found.
    TTreeWindowModel::TDoubleRemoval removal;
    if (tab) {
        Guarded([&] {
            const TWaitCursor wait;
            const bool treeFocus = HasFocusIn(ActiveTreeView());
            const bool gridFocus = HasFocusIn(ActiveGridView());
            // Both panels are disabled while the removal and the rebuild run, so they take no
            // input until the view is laid out again.
            pnlClient->setEnabled(false);
            pnlBottomClient->setEnabled(false);
            removal = model_.RemoveDoublePersons();
            // The layout always follows: after a Cancel it shows what is left.
            model_.RebuildAfterRemoval(false);
            SyncGridCurrent();
            if (TTreeView* tree = ActiveTreeView(); tree && treeFocus)
                tree->setFocus();
            if (TStringGridView* grid = ActiveGridView(); grid && gridFocus)
                grid->setFocus();
            pnlClient->setEnabled(true);
            pnlBottomClient->setEnabled(true);
        });
    }
    // pctClientChange runs even without a tab, so the window state is refreshed in both cases.
    pctClientChange();
    if (!tab) {
        // No tab: nothing to remove, and nothing to report.
        ShowInfoMessage(std::string());
        return;
    }
    // Completed picks which of the two notes is shown. Both notes warn that the decorative
    // family-tree view will no longer draw every relationship.
    ShowInfoMessage(removal.Completed
                        ? Text("Information", "IDeletEqualPersonsOK",
                               "Alle doppelten Personen in der Ansicht wurden, soweit technisch möglich, gelöscht.\r\n"
                               "Bitte beachten Sie, dass nun bei der Erstellung von Stammbäumen in Schmuckansicht "
                               "nicht mehr alle Verwandtschaftsbeziehungen gezeichnet werden!")
                        : Text("Information", "IDeletEqualPersonsNO",
                               "Nicht alle doppelten Personen in der Ansicht wurden gelöscht.\r\nBitte beachten Sie, "
                               "dass nun bei der Erstellung von Stammbäumen in Schmuckansicht nicht mehr alle "
                               "Verwandtschaftsbeziehungen gezeichnet werden!"));
}

} // namespace tavlo
