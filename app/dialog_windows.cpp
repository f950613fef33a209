#include "app/dialog_windows.h"
#include "editors/person/add_new_person_form.h"
#include "editors/person/add_person_form.h"
#include "editors/person/edit_person_form.h"
#include "editors/person/sel_person_form.h"
#include "views/person/person_sheet.h"
#include "views/person/relatives_view.h"

#include "app/options_form.h"
#include "commands/get_title_note_for_db_form.h"
#include "core/ui/application_windows.h"
#include "services/common_dialogs.h"
#include "services/error_form.h"
#include "services/get_2ways_form.h"
#include "services/get_a_string_form.h"
#include "services/get_font_form.h"
#include "services/get_utf8_form.h"
#include "services/language_sel_form.h"
#include "services/sel_string_list_item_form.h"
#include "services/stammbaum_progress_form.h"

namespace tavlo {

QPointer<TfrmLanguageSelForm> frmLanguageSelForm;

namespace {

// Creates a dialog window into its program-wide variable.
template <class TForm, class TVariable>
std::function<void()> Dialog(TVariable& variable)
{
    return [&variable] { CreateForm<TForm>(variable); };
}

// The relatives view, with the person editor for its proband and the sheet's
// "Verwandtschaft": the user picks the proband among the sheet's persons.
void CreateRelationShipForm()
{
    CreateForm<TfrmRelationShipForm>(frmRelationShipForm);
    frmRelationShipForm->EditPerson = [](int32_t persId) {
        if (frmEditPersonForm)
            frmEditPersonForm->ShowPerson(persId, true, false);
    };
    PersonSheetHooks().Relations = [](const TStringObjectList& persons) -> int32_t {
        int32_t persId = 0;
        if (!frmSelPersonForm || !frmRelationShipForm || frmSelPersonForm->SelectPerson(persId, persons) != 1)
            return 0;
        frmRelationShipForm->BuildRelations(persId);
        return frmRelationShipForm->SelectedPersID();
    };
}

} // namespace

const std::vector<TDialogGroup>& DialogWindowGroups()
{
    // Each group lists the windows of its place in the creation order; the
    // ones whose classes do not exist yet are named in the comment and are
    // added at their place when they come.
    static const std::vector<TDialogGroup> groups = {
        // 1: TfrmLanguageSelForm, TfrmDatabaseInfoForm, TfrmGetWindowsRestoreForm
        {Dialog<TfrmLanguageSelForm>(frmLanguageSelForm)},
        // 2: TfrmGetWindowsRestoreFormMin, TfrmStammbaumProgressForm, TfrmSetUpColorForm, TfrmViewSourceForm
        {Dialog<TfrmStammbaumProgressForm>(frmStammbaumProgressForm), Dialog<TfrmSetUpColorForm>(frmSetUpColorForm)},
        // 3: TfrmGet2WaysForm, TfrmEditPersonForm, TfrmAddSourceForm, TfrmAddRepoForm
        {Dialog<TfrmGet2WaysForm>(frmGet2WaysForm), Dialog<TfrmEditPersonForm>(frmEditPersonForm)},
        // 4: TfrmEditRepoForm, TfrmViewSubSourceForm, TfrmEditPictureForm, TfrmAddObjectForm
        {},
        // 5: TfrmAddPersonForm, TfrmGetTitleNoteForDBForm, TfrmSelStringListItemForm, TfrmDataBaseBackupForm
        {Dialog<TfrmAddPersonForm>(frmAddPersonForm), Dialog<TfrmGetTitleNoteForDBForm>(frmGetTitleNoteForDBForm),
         Dialog<TfrmSelStringListItemForm>(frmSelStringListItemForm)},
        // 6: TfrmAddNewPersonForm, TfrmSchowMultiMediaForm, TfrmSelPersonForm, TfrmEditSynonymForm
        {Dialog<TfrmAddNewPersonForm>(frmAddNewPersonForm), Dialog<TfrmSelPersonForm>(frmSelPersonForm)},
        // 7: TfrmGetSynonymForm, TfrmErrorForm, TfrmGetGenerationsForm, TfrmGetStatKindAndGenForm
        {Dialog<TfrmErrorForm>(frmErrorForm)},
        // 8: TfrmGetKekuleAndGenForm, TfrmGetOneGenerationForm, TfrmGetStringsForm, TfrmViewGridForm
        {},
        // 9: TfrmSaveToForm, TfrmGetAStringForm, TfrmShowGetComInfoForm, TfrmSearchPersonForm
        {Dialog<TfrmGetAStringForm>(frmGetAStringForm)},
        // 10: TfrmGetFamilyTreeSettingsForm, TfrmGetExportFilterForm
        {},
        // 11: TfrmMaintSourceForm, TfrmMaintRepoForm, TfrmMaintObjectForm, TfrmGetOrnamentalSettingsForm
        {},
        // 12: TfrmBuildPivotForm, TfrmGetFontForm, TfrmPrintLabelsForm, TfrmShowHelpForm
        {Dialog<TfrmGetFontForm>(frmGetFontForm)},
        // 13: TfrmAddFamilieForm, TfrmGetDescendingSettingsForm, TfrmFastViewForm
        {},
        // 14: TfrmRelationShipForm, TfrmReportAssistanceForm, TfrmGetUTF8Form, TfrmCreateFamBookForm
        {CreateRelationShipForm, Dialog<TfrmGetUTF8Form>(frmGetUTF8Form)},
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
    // Makes what the groups did not (nothing, as they stand) and lets the
    // core's file messages reach the user through the information box.
    CreateCommonDialogs();
}

} // namespace tavlo
