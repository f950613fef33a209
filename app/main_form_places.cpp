// "Ortsbezeichnungen datenbankweit ändern": one place name replaced by
// another in every place entry of the open data space, after a backup.
#include "app/main_form.h"
#include "core/text_utils.h"
#include "services/get_a_string_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

namespace tavlo {

namespace {

// Looks a text up in the language file, falling back to the German text given.
std::string Tr(const char* section, const char* key, const char* text)
{
    return NLSObject.GetText(section, key, text);
}

// Length limit passed to both input dialogs.
constexpr int32_t kPlaceNameLength = 80;

} // namespace

// Asks for the old and the new name, keeps both as presets, asks for confirmation, then has the
// library replace the name and reports the count.
void TfrmMainForm::mnuChangePlacesClick(QObject*)
{
    // A false CheckMergeInProgress or a missing library ends the command before any backup.
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    // The first run (or one after a run that ended at the first input)
    // keeps a backup of the data as they were.
    if (LastOldPlaceName().isEmpty() && !TavloImport->BackUpDB(DatabaseDir, true)) {
        // A failed backup ends the command before any input is asked.
        ShowInfoMessage(Tr("Errors", "EGSaveBackupDB", "Fehler beim Sichern der Backupdaten!"));
        return;
    }
    // The last old name is the preset; any result but 1, or a missing input form, ends the
    // command.
    if (GetAnyStringFromUser(LastOldPlaceName().toStdString(),
                             Tr("CommonTXT", "TGetOldPlaceName", "Alter Name des Ortes..."),
                             Tr("CommonTXT", "TGetOldPlaceNameCaption", "Alter Name des Ortes :"),
                             kPlaceNameLength) != 1 ||
        !frmGetAStringForm)
        return;
    const std::string oldName = frmGetAStringForm->GetEnteredText();
    // A non-empty old name is kept at once, so a cancel at the second input still skips the backup
    // on the next run.
    SetLastPlaceNames(QString::fromStdString(oldName), LastNewPlaceName());
    if (GetAnyStringFromUser(LastNewPlaceName().toStdString(),
                             Tr("CommonTXT", "TGetNewPlaceName", "Neuer Name des Ortes..."),
                             Tr("CommonTXT", "TGetNewPlaceNameCaption", "Neuer Name des Ortes :"),
                             kPlaceNameLength) != 1 ||
        !frmGetAStringForm)
        return;
    const std::string newName = frmGetAStringForm->GetEnteredText();
    // Both names stay as presets even if the question below is answered No.
    SetLastPlaceNames(QString::fromStdString(oldName), QString::fromStdString(newName));
    const std::string question = FillTextTemplate(
        Tr("CommonTXT", "TOldAndNewNameAreOK",
           "Ist der alte Name (%s) und der neue Name (%s) richtig? Bitte überprüfen Sie nach der Änderung vor dem "
           "Speichern Ihren Datenbestand. Änderungen können nicht mehr rückgängig gemacht werden!"),
        {oldName, newName});
    if (ShowMessageDialog(question, mtConfirmation, mbYesNo) != mrYes)
        return;
    // A negative count means failure; zero changes nothing.
    const int32_t changed = TavloImport->ChangePlaces(oldName, newName);
    if (changed < 0) {
        ShowInfoMessage(Tr("Errors", "EChangePlaces", "Die Ortsbezeichnungen konnten nicht geändert werden!"));
        return;
    }
    ShowInfoMessage(FillTextTemplate(Tr("CommonTXT", "TOldAndNewNameAreOKResult", "Es wurden %s Einträge geändert."),
                                     {std::to_string(changed)}));
    // With no entry changed the data stay unmodified and the windows are not refreshed.
    if (changed == 0)
        return;
    // Marks the data as unsaved and refreshes the open child windows so they show the new name.
    SetDataModified(true);
    RefreshChildWindows();
}

} // namespace tavlo
