// The "Suche" menu's searches over the whole data space; the work is in
// commands/whole_space_searches.cpp.
#include "app/main_form.h"

#include "commands/whole_space_searches.h"
#include "core/ui/find_dialog.h"
#include "editors/person/search_person_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QAction>

namespace tavlo {

void TfrmMainForm::mnuEditSearchClick(QObject*)
{
    if (!CheckMergeInProgress())
        return;
    // The dialog is made once and reused on every call: whole-word matching is hidden, an empty
    // text may be searched, and its find action leads to FindDialogFind.
    if (!FindDialog) {
        FindDialog = new TFindDialog(this);
        FindDialog->SetWholeWordVisible(false);
        FindDialog->SetEmptyTextSearched(true);
        FindDialog->OnFind = [this] { FindDialogFind(); };
    }
    // Translated on every call, so a language chosen after the dialog was made still reaches it.
    NLSObject.TranslateForm(FindDialog);
    FindDialog->Execute();
}

void TfrmMainForm::FindDialogFind()
{
    // Without a dialog or a binding object there is nothing to search, so the find action does
    // nothing.
    if (!FindDialog || !TavloImport)
        return;
    // The text and the case switch are read before the dialog closes, then the whole data space is
    // searched with them.
    const std::string text = FindDialog->FindText().toStdString();
    const bool matchCase = FindDialog->MatchCase();
    FindDialog->close();
    FullTextSearch(text, matchCase);
}

void TfrmMainForm::mnuEditDetailSearchClick(QObject*)
{
    if (!CheckMergeInProgress() || !frmSearchPersonForm || !TavloImport)
        return;
    if (frmSearchPersonForm->Execute() != QDialog::Accepted)
        return;
    // A guarded pointer is used because the dialog may be gone while the search runs; the
    // predicate then matches no person instead of using a dangling form.
    QPointer<TfrmSearchPersonForm> form = frmSearchPersonForm;
    DetailSearch([form](const TPersRec& person) { return form && form->PersonMatches(person); });
}

void TfrmMainForm::mnuSearchDescriptionRegClick(QObject*)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    ShowInfoMessageOnce(NLSObject.GetText(
        "Information", "ISearchForPersoneWithRegDescritption",
        "Es wird in Folge eine datenbankweite Suche nach Personen mit allgemeinen Beschreibungen gestartet."));
    // false searches the general descriptions; the confidential command below passes true.
    DescriptionSearch(false);
}

void TfrmMainForm::mnuSearchDescriptionSecClick(QObject*)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    ShowInfoMessageOnce(NLSObject.GetText(
        "Information", "ISearchForPersoneWithSecDescritption",
        "Es wird in Folge eine datenbankweite Suche nach Personen mit vertraulichen Beschreibungen gestartet."));
    DescriptionSearch(true);
}

void TfrmMainForm::mnuEditSearchZenithsClick(QObject*)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    ShowInfoMessageOnce(NLSObject.GetText(
        "Information", "ISearchForZeniths",
        "Es wird in Folge eine datenbankweite Suche nach Personen ohne Eltern gestartet. Diese Ahnenspitzen werden "
        "vorgemerkt und in einer Liste angezeigt.\r\nSollen die Ahnenspitzen von Personeninseln gesucht werden, ist "
        "der Menüpunkt \"Suche / Personeninsel- / Ahnenspitzensuche\" zu wählen."));
    ZenithSearch();
}

void TfrmMainForm::ConnectSearchMenuItems()
{
    // Pairs each menu object name with its handler; a name that MenuItem cannot find is skipped
    // and stays unconnected.
    const std::pair<const char*, void (TfrmMainForm::*)(QObject*)> items[] = {
        {"mnuEditSearch", &TfrmMainForm::mnuEditSearchClick},
        {"mnuEditDetailSearch", &TfrmMainForm::mnuEditDetailSearchClick},
        {"mnuSearchDescriptionReg", &TfrmMainForm::mnuSearchDescriptionRegClick},
        {"mnuSearchDescriptionSec", &TfrmMainForm::mnuSearchDescriptionSecClick},
        {"mnuEditSearchZeniths", &TfrmMainForm::mnuEditSearchZenithsClick},
    };
    for (const auto& [name, handler] : items)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            // The detail search waits for its dialog (made with the other
            // dialogs after this window).
            item->setEnabled(handler != &TfrmMainForm::mnuEditDetailSearchClick || frmSearchPersonForm);
            // Each action passes itself as the sender, and the handler is copied into the lambda
            // so that it outlives the loop.
            connect(item, &QAction::triggered, this, [this, item, handler = handler] { (this->*handler)(item); });
        }
}

} // namespace tavlo
