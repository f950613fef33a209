// The commands that follow family lines: the island search, the common
// ancestor of two persons, deleting a person with all descendants and the
// diagnostic removal of families without members. The work is in
// commands/family_line_commands.cpp.
#include "app/main_form.h"

#include "commands/family_line_commands.h"
#include "core/ui/wait_cursor.h"
#include "editors/person/sel_person_form.h"
#include "kernel/active_window_selection.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QAction>
#include <QMenu>

namespace tavlo {

void TfrmMainForm::mnuEditSearchIslandClick(QObject* Sender)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    const bool deleteSingles = Sender && Sender == MenuItem(QStringLiteral("mnuEditSearchIslandAndDelete"));
    ShowInfoMessageOnce(NLSObject.GetText(
        "Information", "ISearchForIslands",
        "Es wird in Folge eine datenbankweite Suche nach Personen gestartet. Die Ahnenspitzen dieser Personen werden "
        "vorgemerkt und in einer Liste angezeigt. Dabei sind einzelne Personen mit \">!!<\" und besonders kleine "
        "Personeninseln mit \">!<\" im Namen gekennzeichnet."));
    int32_t deleted = 0;
    IslandSearch(deleteSingles, deleted);
    if (deleted > 0) {
        // Open windows would otherwise go on showing the deleted persons.
        TavloImport->ClearPersonNameCache();
        RefreshChildWindows();
        ShowDatabaseInfo();
    }
}

void TfrmMainForm::mnuSearchAcendorOfTwoPersonsClick(QObject*)
{
    if (!CheckMergeInProgress() || !TavloImport || !frmSelPersonForm || !CommonAncestorTreeEntry())
        return;
    ShowInfoMessage(NLSObject.GetText(
        "Confirmation", "CSelectNowTheFirstPersonForAncestorSearch",
        "Bitte wählen Sie nun die erste Person, zu der ein gemeinsamer Vorfahre gesucht werden soll."));
    TStringObjectList names;
    {
        TWaitCursor hourglass;
        TavloImport->GetAllPersonsName(names, 0, -10000, 10000, AddPersIDToName);
    }
    int32_t first = 0;
    if (frmSelPersonForm->SelectPerson(first, names) != 1)
        return;
    ShowInfoMessage(NLSObject.GetText(
        "Confirmation", "CSelectNowTheSeconPersonForAncestorSearch",
        "Bitte wählen Sie nun die zweite Person, zu der ein gemeinsamer Vorfahre gesucht werden soll."));
    int32_t second = 0;
    if (frmSelPersonForm->SelectPerson(second, names) != 1)
        return;
    const int32_t ancestor = FindCommonAncestor(first, second);
    if (ancestor > 0)
        CommonAncestorTreeEntry()(ancestor, first, second);
    else
        ShowInfoMessage(NLSObject.GetText("Information", "INoAnchestorFound", "Kein gemeinsamer Ahne gefunden ..."));
}

void TfrmMainForm::mnuDelPersonAndFamilieClick(QObject*)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    TStringObjectList persons;
    GetActiveWindowSelection(persons);
    if (persons.Empty()) {
        ShowInfoMessage(NLSObject.GetText("Errors", "CanNotDeletePersonsFromView",
                                          "Aus dieser Ansicht können Personen nicht direkt gelöscht werden!"));
        return;
    }
    if (!frmSelPersonForm)
        return;
    int32_t persId = 0;
    // The pick is the confirmation.
    if (frmSelPersonForm->SelectPerson(persId, persons) != 1)
        return;
    DeletePersonWithDescendants(persId);
    // Emptied before the broadcast, so that a list rebuilt during it no
    // longer holds the deleted persons.
    TavloImport->ClearPersonNameCache();
    RefreshChildWindows();
    ShowDatabaseInfo();
}

void TfrmMainForm::mnuSearchClick(QObject*)
{
    if (TavloImport)
        DeleteEmptyFamilies();
}

namespace {

// The entry may be filled after this window is made: the item looks again
// whenever its menu opens.
void FollowCommonAncestorTreeEntry(QAction* item)
{
    const auto follow = [item] { item->setEnabled(static_cast<bool>(CommonAncestorTreeEntry())); };
    follow();
    for (QObject* owner : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            QObject::connect(menu, &QMenu::aboutToShow, item, follow);
}

} // namespace

void TfrmMainForm::ConnectFamilyLineMenuItems()
{
    const std::pair<const char*, void (TfrmMainForm::*)(QObject*)> items[] = {
        {"mnuEditSearchIsland", &TfrmMainForm::mnuEditSearchIslandClick},
        {"mnuEditSearchIslandAndDelete", &TfrmMainForm::mnuEditSearchIslandClick},
        {"mnuSearchAcendorOfTwoPersons", &TfrmMainForm::mnuSearchAcendorOfTwoPersonsClick},
        {"mnuDelPersonAndFamilie", &TfrmMainForm::mnuDelPersonAndFamilieClick},
        {"mnuSearch", &TfrmMainForm::mnuSearchClick},
    };
    for (const auto& [name, handler] : items)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
            // The delete command follows the active window (the window-bar
            // timer); the common-ancestor search waits for its tree display.
            if (handler == &TfrmMainForm::mnuSearchAcendorOfTwoPersonsClick)
                FollowCommonAncestorTreeEntry(item);
            else if (handler != &TfrmMainForm::mnuDelPersonAndFamilieClick)
                item->setEnabled(true);
        }
}

} // namespace tavlo
