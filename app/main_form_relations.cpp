// The relationship calculator's commands of "Extras": the texts of every
// relative of a chosen person computed into <space>_ANCESTOR.INI, and the
// switch that shows them in every person caption.
#include "app/main_form.h"
#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/person_caption.h"
#include "editors/person/sel_person_form.h"
#include "kernel/active_window_selection.h"
#include "kernel/relationship_calculator.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "views/lineage/generation_dialogs.h"

namespace tavlo {

namespace {

std::string Tr(const char* section, const char* key, const char* text)
{
    return NLSObject.GetText(section, key, text);
}

// Writes the current AncestorCalculated flag under "Common" in DEFAULTS.INI of SysdataDir, so the
// switch outlasts the program run; the path depends on SysdataDir being set before any of these
// commands run.
void StoreAncestorCalculated()
{
    TIniFile ini(CoreSettings().SysdataDir + "DEFAULTS.INI");
    ini.WriteBool("Common", "AncestorCalculated", AncestorCalculated);
}

} // namespace

void TfrmMainForm::mnuVerwandtschaftsrechnerAktivClick(QObject*)
{
    // Leaves silently when CheckMergeInProgress refuses or no binding object exists yet.
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    TStringObjectList persons;
    GetActiveWindowSelection(persons);
    // An empty list means the active window offers no persons to pick the proband from.
    if (persons.Empty()) {
        ShowInfoMessage(Tr("Errors", "CanNotCalcAncestorPersonsFromView",
                           "Aus dieser Ansicht können Verwandtschaftsverhältnisse nicht  berechnet werden!"));
        return;
    }
    if (!frmSelPersonForm || !frmGetKekuleAndGenForm)
        return;
    int32_t proband = 0;
    // Only a result of 1 goes on; any other result, such as a cancel, leaves the stored texts and
    // the switch untouched.
    if (frmSelPersonForm->SelectPerson(proband, persons) != 1)
        return;
    int32_t before = 0, after = 0;
    if (frmGetKekuleAndGenForm->Execute(before, after, 24, 24) != 1)
        return;
    TRelationOptions options;
    options.Proband = proband;
    // The dialog's counts are lowered by one and clamped at zero: before 3 gives UpLimit 2, and
    // before 0 gives 0 rather than -1.
    options.UpLimit = std::max(0, before - 1);
    options.DownLimit = std::max(0, after - 1);
    options.Merge = frmGetKekuleAndGenForm->GetWithImplex();
    options.WithNumbers = frmGetKekuleAndGenForm->GetAddNumber();
    options.StartNumber = frmGetKekuleAndGenForm->GetKekuleNumber();
    // Only WriteFailed stops here; every other result goes on to switch the texts on.
    const ERelationRunResult result = RunRelationWalks(*TavloImport, RelationFileName(TavloImport->GetDataSpace()),
                                                       options, frmStammbaumProgressForm);
    if (result == ERelationRunResult::WriteFailed) {
        ShowInfoMessage(Tr("Errors", "EWriteAncestorFile", "Die Verwandtschaftstexte konnten nicht gespeichert werden!"));
        return;
    }
    // The texts held before are dropped first, so the refresh that follows reads from the newly
    // written file.
    ForgetRelationTexts();
    AncestorCalculated = true;
    StoreAncestorCalculated();
    RefreshChildWindows();
}

void TfrmMainForm::mnuVerwandtschaftsrechnerTempActivInactivClick(QObject*)
{
    if (!CheckMergeInProgress())
        return;
    // Flips the switch for this run only: DEFAULTS.INI is not written, so the stored value stays
    // as it was.
    AncestorCalculated = !AncestorCalculated;
    RefreshChildWindows();
}

void TfrmMainForm::mnuVerwandtschaftsrechnerContActivInactivClick(QObject*)
{
    if (!CheckMergeInProgress())
        return;
    // Flips the switch and stores it at once, unlike the temporary command above.
    AncestorCalculated = !AncestorCalculated;
    StoreAncestorCalculated();
    RefreshChildWindows();
}

} // namespace tavlo
