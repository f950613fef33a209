#include "app/dialog_windows.h"

#include "core/ui/application_windows.h"

namespace tavlo {

namespace {

// Creates a dialog window into its program-wide variable.
template <class TForm, class TVariable>
std::function<void()> Dialog(TVariable& variable)
{
    return [&variable] { CreateForm<TForm>(variable); };
}

} // namespace

const std::vector<TDialogGroup>& DialogWindowGroups()
{
    // Each group lists the windows of its place in the creation order; the
    // ones whose classes do not exist yet are named in the comment and are
    // added at their place when they come.
    static const std::vector<TDialogGroup> groups = {
        // 1: TfrmLanguageSelForm, TfrmDatabaseInfoForm, TfrmGetWindowsRestoreForm
        {},
        // 2: TfrmGetWindowsRestoreFormMin, TfrmStammbaumProgressForm, TfrmSetUpColorForm, TfrmViewSourceForm
        {},
        // 3: TfrmGet2WaysForm, TfrmEditPersonForm, TfrmAddSourceForm, TfrmAddRepoForm
        {},
        // 4: TfrmEditRepoForm, TfrmViewSubSourceForm, TfrmEditPictureForm, TfrmAddObjectForm
        {},
        // 5: TfrmAddPersonForm, TfrmGetTitleNoteForDBForm, TfrmSelStringListItemForm, TfrmDataBaseBackupForm
        {},
        // 6: TfrmAddNewPersonForm, TfrmSchowMultiMediaForm, TfrmSelPersonForm, TfrmEditSynonymForm
        {},
        // 7: TfrmGetSynonymForm, TfrmErrorForm, TfrmGetGenerationsForm, TfrmGetStatKindAndGenForm
        {},
        // 8: TfrmGetKekuleAndGenForm, TfrmGetOneGenerationForm, TfrmGetStringsForm, TfrmViewGridForm
        {},
        // 9: TfrmSaveToForm, TfrmGetAStringForm, TfrmShowGetComInfoForm, TfrmSearchPersonForm
        {},
        // 10: TfrmGetFamilyTreeSettingsForm, TfrmGetExportFilterForm
        {},
        // 11: TfrmMaintSourceForm, TfrmMaintRepoForm, TfrmMaintObjectForm, TfrmGetOrnamentalSettingsForm
        {},
        // 12: TfrmBuildPivotForm, TfrmGetFontForm, TfrmPrintLabelsForm, TfrmShowHelpForm
        {},
        // 13: TfrmAddFamilieForm, TfrmGetDescendingSettingsForm, TfrmFastViewForm
        {},
        // 14: TfrmRelationShipForm, TfrmReportAssistanceForm, TfrmGetUTF8Form, TfrmCreateFamBookForm
        {},
    };
    return groups;
}

void CreateDialogWindows(const std::function<void()>& afterGroup)
{
    for (const TDialogGroup& group : DialogWindowGroups()) {
        for (const auto& create : group)
            create();
        if (afterGroup)
            afterGroup();
    }
}

} // namespace tavlo
