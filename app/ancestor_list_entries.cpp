/*
 * Fills hook slots so the ancestor list, the person sheet and the window layout can call each
 * other through stored functions. AncestorListLinks receives printer choice, result-grid display,
 * family-book sheet printing and captions, and the opening of an ancestor tree. PersonSheetHooks
 * receives the sheet's ancestor-list entry, and the "AhnenListe" layout kind receives Report and
 * Reopen. The main form is held as a QPointer, so the hooks skip its toolbar and child-window
 * restore once it is destroyed. When the layout kind is not registered, only the layout hooks are
 * left unset.
 */
#include "app/ancestor_list_entries.h"

#include "app/main_form.h"
#include "app/window_layout.h"
#include "core/ui/application_windows.h"
#include "core/ui/window_bar.h"
#include "kernel/result_grid_entries.h"
#include "views/lineage/ancestor_list_form.h"
#include "views/person/person_sheet.h"
#include "views/person/picture_printing.h"
#include "views/tree/stamm_baum_form.h"
#include "services/var_const_type.h"

#include <QPointer>

#include <typeinfo>

namespace tavlo {

// The family book's pages are the person sheet's numbered pictures.
void InstallFamilyBookSheetEntries()
{
    // Any widget that is not a person sheet makes the print hook return false and the caption hook
    // return an empty text.
    AncestorListLinks().PrintNumberedSheet = [](QWidget* sheet, std::vector<std::string>& log,
                                                const std::string& fileName) {
        auto* form = qobject_cast<TfrmSingleNameForm*>(sheet);
        return form && form->PrintNumberedSheet(log, fileName);
    };
    AncestorListLinks().SheetCaption = [](QWidget* sheet) {
        auto* form = qobject_cast<TfrmSingleNameForm*>(sheet);
        if (!form)
            return QString();
        TIntArray fams;
        int32_t persId = 0;
        QString caption;
        QRect bounds;
        // GetFormPlacement fills several outputs; only the caption is kept and the others are
        // discarded.
        form->GetFormPlacement(fams, persId, caption, bounds);
        return caption;
    };
}

void InstallAncestorListEntries(TfrmMainForm* main)
{
    // The QPointer turns null when the main form is destroyed, which is why every hook checks self
    // before using ToolBar or RestoreChildWindow.
    QPointer<TfrmMainForm> self(main);
    AncestorListLinks().ChoosePrinter = [](QWidget* owner, bool landscape) { return ChoosePrinter(owner, landscape); };
    // The result window is created with the dialogs, possibly after this
    // entry is filled, so the link looks it up when the user exports.
    AncestorListLinks().ShowResultGrid = [](const TStringGrid& grid, const std::string& title, bool sortAllowed) {
        if (ResultGridEntries().ShowResultGrid)
            ResultGridEntries().ShowResultGrid(grid, title, sortAllowed);
    };

    InstallFamilyBookSheetEntries();

    // "Vorfahrenbaum" of the list: the oldest ancestor tree (a new one with
    // Shift, or always when asked), built from the list's families and start
    // person with the list's generations as both limits.
    AncestorListLinks().OpenAncestorTree = [self](TfrmAhnenListeForm& list, bool newWindow) -> QWidget* {
        QPointer<QWidget> window;
        // The first open window whose exact dynamic type is TfrmVorfahrenbaumForm is handed to
        // OpenWindowsBarButton; a subclass would not match, and window stays null when none is
        // open.
        for (QWidget* w : ApplicationWindows().Windows())
            if (w && typeid(*w) == typeid(TfrmVorfahrenbaumForm)) {
                window = w;
                break;
            }
        TWindowBarButton* button = nullptr;
        OpenWindowsBarButton(
            window,
            [] {
                QPointer<TfrmVorfahrenbaumForm> form;
                return static_cast<QWidget*>(CreateForm<TfrmVorfahrenbaumForm>(form));
            },
            self ? self->ToolBar : nullptr,
            [self](TWindowBarButton* b) {
                if (self)
                    self->RestoreChildWindow(b);
            },
            newWindow, true, list.windowTitle(), button);
        // OpenWindowsBarButton leaves the opened window in window. When it is missing or not a
        // TfrmStammBaumForm, no tree is built and null is returned.
        QPointer<TfrmStammBaumForm> tree = qobject_cast<TfrmStammBaumForm*>(window.data());
        if (!tree)
            return nullptr;
        tree->SetWindowButton(button);
        const TAncestorListModel& model = list.Model();
        const int32_t generations = model.GivenMaxGen();
        tree->BuildTreeList(model.FamIDs, model.StartPersID, false, true, false, std::string(), generations,
                            generations, AhnenListeGridOrientation);
        return tree.data();
    };

    // OpenTargetWindow receives a factory for the list form. The returned window must be an
    // ancestor list, and the list is built from the sheet's own person with the given Kekule start
    // and generation limits.
    PersonSheetHooks().AncestorList = [](TfrmSingleNameForm& sheet, const TIntArray& fams, int32_t firstKekule,
                                         int32_t generations, int32_t minGenerations) {
        TWindowBarButton* button = nullptr;
        QPointer<TfrmAhnenListeForm> created;
        QWidget* window = sheet.OpenTargetWindow(
            typeid(TfrmAhnenListeForm), [&created]() -> QWidget* { return CreateForm<TfrmAhnenListeForm>(created); },
            button);
        auto* list = qobject_cast<TfrmAhnenListeForm*>(window);
        if (!list)
            return;
        list->SetWindowButton(button);
        list->BuildKekuleList(fams, sheet.PersID(), firstKekule, generations, minGenerations);
    };

    // Without a registered "AhnenListe" kind, Report and Reopen stay unset.
    TWindowLayoutKind* kind = FindWindowLayoutKind("AhnenListe");
    if (!kind)
        return;
    // The static_cast relies on the layout calling Report only for windows of this kind.
    kind->Report = [](QWidget* window, TWindowState& state) {
        static_cast<TfrmAhnenListeForm*>(window)->GetFormPlacement(state.Ids, state.PersId, state.PersName,
                                                                    state.StartKekNum, state.MaxGen, state.MinGen,
                                                                    state.Bounds);
    };
    // Reopens a saved list in a new window titled with the saved person name. It is rebuilt from
    // the saved families, person, Kekule start and generation limits, and placed at the saved
    // bounds only when bounds were saved.
    kind->Reopen = [self](const TWindowState& saved) -> QWidget* {
        QPointer<TfrmAhnenListeForm> form;
        TWindowBarButton* button = nullptr;
        OpenWindowsBarButton(form, self ? self->ToolBar : nullptr,
                             [self](TWindowBarButton* b) {
                                 if (self)
                                     self->RestoreChildWindow(b);
                             },
                             true, false, saved.PersName, button);
        if (!form)
            return nullptr;
        form->SetWindowButton(button);
        form->BuildKekuleList(saved.Ids, saved.PersId, saved.StartKekNum, saved.MaxGen, saved.MinGen);
        // form is a QPointer, so this check sees a form destroyed during BuildKekuleList, and
        // geometry is set only on a live form.
        if (!form)
            return nullptr;
        if (saved.HasBounds)
            form->setGeometry(saved.Bounds);
        return form;
    };
}

} // namespace tavlo
