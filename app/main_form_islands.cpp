// The island search of the "Suche" menu, with and without deleting the
// single persons. The work is in commands/family_line_commands.cpp.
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

// Handles both island menu items; the mode and the refresh after deleting depend on which item
// fired.
void TfrmMainForm::mnuEditSearchIslandClick(QObject* Sender)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    // Only the "AndDelete" item deletes single persons; a null sender or the plain item only
    // searches.
    const bool deleteSingles = Sender && Sender == MenuItem(QStringLiteral("mnuEditSearchIslandAndDelete"));
    ShowInfoMessageOnce(NLSObject.GetText(
        "Information", "ISearchForIslands",
        "Es wird in Folge eine datenbankweite Suche nach Personen gestartet. Die Ahnenspitzen dieser Personen werden "
        "vorgemerkt und in einer Liste angezeigt. Dabei sind einzelne Personen mit \">!!<\" und besonders kleine "
        "Personeninseln mit \">!<\" im Namen gekennzeichnet."));
    int32_t deleted = 0;
    // IslandSearch reports through deleted how many persons it removed; it starts at zero, so a
    // search that deletes nothing leaves the windows and panel untouched.
    IslandSearch(deleteSingles, deleted);
    if (deleted > 0) {
        // Open windows would otherwise go on showing the deleted persons.
        TavloImport->ClearPersonNameCache();
        RefreshChildWindows();
        // The info panel is refilled so its person counts, and the change date it derives from
        // them, follow the deletion.
        ShowDatabaseInfo();
    }
}

void TfrmMainForm::ConnectFamilyLineMenuItems()
{
    // Both items share one handler, which tells them apart by the sender it gets.
    const std::pair<const char*, void (TfrmMainForm::*)(QObject*)> items[] = {
        {"mnuEditSearchIsland", &TfrmMainForm::mnuEditSearchIslandClick},
        {"mnuEditSearchIslandAndDelete", &TfrmMainForm::mnuEditSearchIslandClick},
    };
    for (const auto& [name, handler] : items)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            // The triggering action itself is passed as Sender, which is what the handler compares
            // against.
            connect(item, &QAction::triggered, this, [this, item, handler = handler] { (this->*handler)(item); });
            // An item is enabled only once it is connected; a name not found in the menu is
            // skipped.
            item->setEnabled(true);
        }
}

} // namespace tavlo
