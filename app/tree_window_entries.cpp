/*
 * Connects the family-tree windows to the rest of the program in two install steps.
 * InstallTreeWindowHooks stores lambdas in hook slots: the descendant list, the tree chart, the
 * page preview, and the person sheet's descendant-tree, hourglass and clan-tree commands. The
 * sheet commands open or reuse a tree window through the sheet, then fill it with BuildTreeList.
 * InstallTreeWindowLayoutEntries finds the three tree rows of the window-layout table by stem and
 * gives each two callbacks. Report reads a window's placement into a TWindowState, and Reopen
 * makes the matching form class, puts it on the window bar and rebuilds it from that state.
 */
#include "app/tree_window_entries.h"

#include "app/main_form.h"
#include "app/window_layout.h"
#include "core/ui/window_bar.h"
#include "services/var_const_type.h"
#include "editors/person/sel_person_form.h"
#include "editors/sources/edit_picture_form.h"
#include "views/lineage/descending_form.h"
#include "views/lineage/get_strings_form.h"
#include "views/person/person_sheet.h"
#include "views/tree/hourglass_picture.h"
#include "views/tree/stamm_baum_form.h"
#include "views/tree/tree_chart_output.h"

#include <QPointer>

#include <typeinfo>

namespace tavlo {

// Each assignment replaces whatever the hook held before, so calling this again only reinstalls
// the same lambdas.
void InstallTreeWindowHooks()
{
    DescendantListHook() = [](const QString& tabCaption, const TTreeNodes& tree) {
        OpenDescendantList(tabCaption, tree);
    };
    // The chart is prepared for the form that asks, with the sender the form itself reports.
    TreeChartHook() = [](TfrmStammBaumForm& form) { PrepareTreeChart(form, form.ChartSender()); };
    // The page picker's large preview: the multimedia dialog, read-only.
    PagePreviewHook() = [](const std::string& fileName) {
        // The picture dialog is made on first use and kept in the shared pointer, so later
        // previews reuse the same dialog.
        if (!frmEditPictureForm)
            frmEditPictureForm = new TfrmEditPictureForm();
        TObjectRec page;
        page.FileName = fileName;
        frmEditPictureForm->EditMultiMediaObject(page, false, true, true);
    };
    PersonSheetHooks().DescendantTree = [](TfrmSingleNameForm& sheet) {
        TWindowBarButton* button = nullptr;
        // The sheet opens or reuses a window of the given type, calling the factory only when it
        // needs a new one, and hands back the window-bar button through the reference.
        QWidget* window = sheet.OpenTargetWindow(
            typeid(TfrmNachkommenBaumForm),
            [] {
                QPointer<TfrmNachkommenBaumForm> form;
                return static_cast<QWidget*>(CreateForm<TfrmNachkommenBaumForm>(form));
            },
            button);
        // The cast doubles as a check: a window that is not a tree form, or a null one, ends the
        // command with nothing built.
        QPointer<TfrmStammBaumForm> form = qobject_cast<TfrmStammBaumForm*>(window);
        if (!form)
            return;
        form->SetWindowButton(button);
        // The three flags follow the order descendants, ancestors, clan, as the layout entries
        // pass them; generation limits of 0 are what the layout's reopen also passes for non-clan
        // trees.
        form->BuildTreeList(sheet.FamIDs(), sheet.PersID(), true, false, false, std::string(), 0, 0,
                            StammBaumGridOrientation);
    };
    // The sheet's hourglass picture, its person picked in the selection
    // dialog, drawn by the tree windows' chart.
    PersonSheetHooks().HourglassPicture = [](TfrmSingleNameForm& sheet, int32_t generationsAsc,
                                             int32_t generationsDes, const TStringObjectList& candidates) {
        BuildHourglassPicture(sheet, generationsAsc, generationsDes, candidates,
                              [](int32_t& persId, const TStringObjectList& persons) {
                                  // Without the selection dialog the callback returns 2 and leaves
                                  // persId as it was.
                                  return frmSelPersonForm ? frmSelPersonForm->SelectPerson(persId, persons) : 2;
                              });
    };
    PersonSheetHooks().ClanTree = [](TfrmSingleNameForm& sheet, int32_t before, int32_t after) {
        TWindowBarButton* button = nullptr;
        QWidget* window = sheet.OpenTargetWindow(
            typeid(TfrmSippenBaumForm),
            [] {
                QPointer<TfrmSippenBaumForm> form;
                return static_cast<QWidget*>(CreateForm<TfrmSippenBaumForm>(form));
            },
            button);
        QPointer<TfrmStammBaumForm> form = qobject_cast<TfrmStammBaumForm*>(window);
        if (!form)
            return;
        form->SetWindowButton(button);
        // Only this command passes the clan flag and real generation limits, before and after.
        form->BuildTreeList(sheet.FamIDs(), sheet.PersID(), false, false, true, std::string(), before, after,
                            SippeGridOrientation);
    };
}

// Kinds missing from the layout table are skipped, so this only wires the tree rows that exist.
void InstallTreeWindowLayoutEntries(TfrmMainForm* main)
{
    QPointer<TfrmMainForm> self(main);
    struct TStem {
        const char* stem;
        bool descendants, ancestors, clan;
    };
    // The flags pick both the class that Reopen creates and the mode passed to BuildTreeList; clan
    // wins over ancestors, and a row with neither becomes a descendant tree.
    static const TStem stems[] = {
        {"NachkommenBaum", true, false, false},
        {"SippenBaum", false, false, true},
        {"VorfahrenBaum", false, true, false},
    };
    for (const TStem& s : stems) {
        TWindowLayoutKind* kind = FindWindowLayoutKind(s.stem);
        if (!kind)
            continue;
        kind->Report = [](QWidget* window, TWindowState& state) {
            bool descendants = false, ancestors = false, clan = false;
            // The kind flags the form reports are dropped: when the layout is written, the stem
            // alone decides the three tree keys.
            static_cast<TfrmStammBaumForm*>(window)->GetFormPlacement(
                state.Ids, state.PersId, state.PersName, descendants, ancestors, clan, state.TheFileName,
                state.MaxGenAsc, state.MaxGenDes, state.GridOrientation, state.Bounds, state.Rebuildable);
        };
        // The main form is held through a QPointer, so a reopen after it is gone still runs,
        // without a toolbar or restore callback.
        kind->Reopen = [self, s](const TWindowState& saved) -> QWidget* {
            QPointer<QWidget> window;
            TWindowBarButton* button = nullptr;
            const auto create = [&s]() -> QWidget* {
                if (s.clan) {
                    QPointer<TfrmSippenBaumForm> f;
                    return CreateForm<TfrmSippenBaumForm>(f);
                }
                if (s.ancestors) {
                    QPointer<TfrmVorfahrenbaumForm> f;
                    return CreateForm<TfrmVorfahrenbaumForm>(f);
                }
                QPointer<TfrmNachkommenBaumForm> f;
                return CreateForm<TfrmNachkommenBaumForm>(f);
            };
            // The button gets the saved person's name as its caption here; the form's own title is
            // put in front further down.
            OpenWindowsBarButton(window, create, self ? self->ToolBar : nullptr,
                                 [self](TWindowBarButton* b) {
                                     if (self)
                                         self->RestoreChildWindow(b);
                                 },
                                 true, false, saved.PersName, button);
            // A failed creation or a window of another class returns nullptr, which the layout
            // code treats as nothing reopened.
            QPointer<TfrmStammBaumForm> form = qobject_cast<TfrmStammBaumForm*>(window.data());
            if (!form)
                return nullptr;
            if (button)
                button->setText(form->windowTitle() + QStringLiteral(" ") + saved.PersName);
            // Saved bounds are set before the build and again after it, so the window ends with
            // the saved geometry whatever size the build leaves.
            if (saved.HasBounds)
                form->setGeometry(saved.Bounds);
            form->SetWindowButton(button);
            // Only clan windows keep their generation limits.
            form->BuildTreeList(saved.Ids, saved.PersId, s.descendants, s.ancestors, s.clan,
                                saved.TheFileName.toStdString(), s.clan ? saved.MaxGenAsc : 0,
                                s.clan ? saved.MaxGenDes : 0, saved.GridOrientation);
            // The QPointer turns null if the form was destroyed while its tree was being built, so
            // the pointer is checked again before use.
            if (!form)
                return nullptr;
            if (saved.HasBounds)
                form->setGeometry(saved.Bounds);
            return form;
        };
    }
}

} // namespace tavlo
