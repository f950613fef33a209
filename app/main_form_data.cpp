// The main window's data commands (save, title and note, new person, delete
// a shown person), the two index openers and the small menu commands.
#include "app/index_window_rows.h"
#include "app/index_windows.h"
#include "app/main_form.h"
#include "core/ui/child_form.h"

#include "core/profiler.h"
#include "core/text_trim.h"
#include "core/ui/child_windows.h"
#include "core/ui/window_bar.h"
#include "editors/person/add_new_person_form.h"
#include "editors/person/edit_person_form.h"
#include "editors/person/sel_person_form.h"
#include "kernel/active_window_selection.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QToolBar>

#include <array>

#ifndef TAVLO_SUPPORT_EMAIL
#define TAVLO_SUPPORT_EMAIL "tavlo@example.org"
#endif

namespace tavlo {

namespace {

// Looks up key in the Errors section of the language texts, with the German text given as the
// default.
std::string ErrorText(const char* key, const std::string& defaultText)
{
    return NLSObject.GetText("Errors", key, defaultText);
}

} // namespace

// Holds four rows for the program's lifetime, indexed as twice the opener plus the list kind:
// Names standard 0, Names alternative 1, Places standard 2, Places alternative 3. Every opener
// other than Places falls into the names half. The reference is returned so that
// FillIndexWindowRows and OpenIndexWindow work on the same rows.
TIndexWindowRow& IndexWindowRow(TIndexOpener opener, bool altNameList)
{
    static std::array<TIndexWindowRow, 4> rows;
    return rows[(opener == TIndexOpener::Places ? 2 : 0) + (altNameList ? 1 : 0)];
}

// One dialog callable is shared by both menu files; it stays empty, and so tests false, until
// ConnectDataSpaceCommands assigns it.
TTitleNoteDialog& TitleNoteDialog()
{
    static TTitleNoteDialog dialog;
    return dialog;
}

// Rows are filled first because the enabling further down tests Filled() on them.
void TfrmMainForm::ConnectDataCommands()
{
    FillIndexWindowRows();
    // Each pair names a menu action and the handler its trigger calls; the action is passed on as
    // the handler's sender.
    const std::pair<const char*, void (TfrmMainForm::*)(QObject*)> items[] = {
        {"mnuSave", &TfrmMainForm::mnuSaveClick},
        {"mnuChangeTitelAndComment", &TfrmMainForm::mnuChangeTitelAndCommentClick},
        {"mnuNewPerson", &TfrmMainForm::mnuNewPersonClick},
        {"mnuDelPerson", &TfrmMainForm::mnuDelPersonClick},
        {"mnuNamensListe", &TfrmMainForm::tbtNamenslisteClick},
        {"mnuPlacesListe", &TfrmMainForm::tbtPlaceslisteClick},
        {"mnuProfil", &TfrmMainForm::mnuProfilClick},
        {"mnuDatenbankInfo", &TfrmMainForm::mnuDatenbankInfoClick},
        {"mnuChangePlaces", &TfrmMainForm::mnuChangePlacesClick},
        {"mnuVerwandtschaftsrechnerAktiv", &TfrmMainForm::mnuVerwandtschaftsrechnerAktivClick},
        {"mnuVerwandtschaftsrechnerTempActivInactiv", &TfrmMainForm::mnuVerwandtschaftsrechnerTempActivInactivClick},
        {"mnuVerwandtschaftsrechnerContActivInactiv", &TfrmMainForm::mnuVerwandtschaftsrechnerContActivInactivClick},
        {"mnuEditSynonyme", &TfrmMainForm::mnuEditSynonymeClick},
        {"mnuSaveSynonyme", &TfrmMainForm::mnuSaveSynonymeClick},
        {"mnuLoadSynonyme", &TfrmMainForm::mnuLoadSynonymeClick},
    };
    // Names without a matching menu action are skipped; the rest are enabled and connected.
    for (const auto& [name, handler] : items)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            item->setEnabled(true);
            // The init-capture copies the member pointer, since a structured binding cannot be
            // captured directly before C++20.
            connect(item, &QAction::triggered, this, [this, item, handler = handler] { (this->*handler)(item); });
        }
    // The toolbar buttons have no menu name, so they are connected here and pass their own action
    // as sender.
    connect(tbtNamensliste, &QAction::triggered, this, [this] { tbtNamenslisteClick(tbtNamensliste); });
    connect(tbtPlacesliste, &QAction::triggered, this, [this] { tbtPlaceslisteClick(tbtPlacesliste); });

    // Commands whose windows have not come yet stay disabled.
    MenuItem(QStringLiteral("mnuChangeTitelAndComment"))->setEnabled(static_cast<bool>(TitleNoteDialog()));
    // An opener counts as ready only when both its standard and its alternative row are filled,
    // because OpenIndexWindow chooses between them by AltNameList at click time.
    const auto openerReady = [](TIndexOpener opener) {
        return IndexWindowRow(opener, false).Filled() && IndexWindowRow(opener, true).Filled();
    };
    const bool names = openerReady(TIndexOpener::Names);
    const bool places = openerReady(TIndexOpener::Places);
    tbtNamensliste->setEnabled(names);
    MenuItem(QStringLiteral("mnuNamensListe"))->setEnabled(names);
    tbtPlacesliste->setEnabled(places);
    MenuItem(QStringLiteral("mnuPlacesListe"))->setEnabled(places);

    // The persons lists and the person sheets get their window-bar buttons
    // on this window's bar and open sheets of the real sheet class.
    QPointer<TfrmMainForm> self(this);
    // The QPointer makes a button click after the main window is gone do nothing instead of
    // calling a dead object.
    const TWindowBarClick restore = [self](TWindowBarButton* button) {
        if (self)
            self->RestoreChildWindow(button);
    };
    // The persons lists read the bar and the restore callback from these shared links when they
    // open their windows.
    TPersonListLinks& links = PersonListLinks();
    links.WindowBar = ToolBar;
    links.RestoreChildWindow = restore;
    UsePersonSheetClass<TfrmSingleNameForm>();
    SetPersonSheetWindowBar(ToolBar, restore);
}

// Gives false when no library is loaded or DsChangeHead fails; the title and note are written
// unchanged.
bool TfrmMainForm::WriteDataSpaceHeader(const std::string& title, const std::string& note)
{
    // The library writes the user as the submitter: empty texts would blank
    // the submitter the information panel shows.
    return TavloImport &&
           TavloImport->DsChangeHead(title, Trim(UserName), Trim(UserAddress), note, GedComFileFormat);
}

// Stops without a message when a merge is running, the program drive check fails or no library is
// loaded.
void TfrmMainForm::mnuSaveClick(QObject*)
{
    if (!CheckMergeInProgress() || !CheckProgramDrive() || !TavloImport)
        return;
    // A header failure is only reported, and the data are still saved afterwards.
    if (!WriteDataSpaceHeader(TavloImport->DsGetTitle(), TavloImport->DsGetSubMitterNote()))
        // The address is the maker's build setting, not a text of the
        // language files, so every language names the same one.
        ShowInfoMessage(ErrorText("EGWriteHeader", "Fehler beim Schreiben des Headers! Bitte kontaktieren Sie") + " " +
                        TAVLO_SUPPORT_EMAIL + "!");
    bool failed = false;
    TavloImport->SaveDB(DatabaseDir, failed);
    // A successful save clears the modified flag; a failed one keeps it, so closing still asks.
    SetDataModified(failed);
    if (failed)
        ShowInfoMessage(ErrorText("EGSaveDB", "Fehler beim Sichern der Daten!"));
    ShowDatabaseInfo();
}

// Only a result of 1 from the dialog writes the header; any other value, including 2 when the
// dialog form is missing, leaves it as it was.
void TfrmMainForm::mnuChangeTitelAndCommentClick(QObject*)
{
    if (!CheckMergeInProgress() || !TitleNoteDialog() || !TavloImport)
        return;
    std::string title = TavloImport->DsGetTitle();
    std::string note = TavloImport->DsGetSubMitterNote();
    if (TitleNoteDialog()(title, note) != 1)
        return;
    // The library does not count a header rewrite as a change; without the
    // flag the new title would be lost at close without a question.
    if (WriteDataSpaceHeader(title, note))
        SetDataModified(true);
    // The info panel is refreshed even when the header write failed.
    ShowDatabaseInfo();
}

// Needs both person forms; Execute fills newId with the created person, who is then opened in the
// edit form.
void TfrmMainForm::mnuNewPersonClick(QObject*)
{
    if (!CheckMergeInProgress() || !frmAddNewPersonForm || !frmEditPersonForm || !TavloImport)
        return;
    int32_t newId = 0;
    if (frmAddNewPersonForm->Execute(0, true, std::string(), newId) != 1)
        return;
    frmEditPersonForm->ShowPerson(newId, true, true);
    // A negative selection after editing stops here, before the name cache is cleared or a sheet
    // is opened.
    if (frmEditPersonForm->SelectedPersID() < 0)
        return;
    // The name cache is emptied so that the sheet and the lists show the new person's name.
    TavloImport->ClearPersonNameCache();
    QPointer<TfrmSingleNameForm> sheet;
    TWindowBarButton* button = nullptr;
    // The sheet gets a button on this window's bar with the restore callback stored in
    // PersonListLinks.
    OpenWindowsBarButton(sheet, ToolBar, PersonListLinks().RestoreChildWindow, true, false, QString(), button);
    if (!sheet)
        return;
    sheet->SetPerson(newId, button);
    sheet->BuildSheet(TIntArray(), newId, false, std::string(), std::string());
    sheet->show();
}

void TfrmMainForm::mnuDelPersonClick(QObject*)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    // Only views that can hand over a selection fill this list; an empty list means the active
    // view cannot delete persons.
    TStringObjectList persons;
    GetActiveWindowSelection(persons);
    if (persons.Empty()) {
        ShowInfoMessage(ErrorText("CanNotDeletePersonsFromView",
                                  "Aus dieser Ansicht können Personen nicht direkt gelöscht werden!"));
        return;
    }
    if (!frmSelPersonForm)
        return;
    int32_t persId = 0;
    // Only a result of 1 from the selection form deletes the chosen person.
    if (frmSelPersonForm->SelectPerson(persId, persons) != 1)
        return;
    TavloImport->DeletePerson(persId);
    // Emptied before the broadcast: each window rebuilds at once, and a list
    // of all persons would otherwise still show the deleted one.
    TavloImport->ClearPersonNameCache();
    RefreshChildWindows();
    ShowDatabaseInfo();
}

void TfrmMainForm::tbtNamenslisteClick(QObject*)
{
    OpenIndexWindow(false);
}

void TfrmMainForm::tbtPlaceslisteClick(QObject*)
{
    OpenIndexWindow(true);
}

// With alwaysExtended the standard row is used whatever AltNameList says; extended is true exactly
// when the standard row is used. Gives false when nothing is shown.
bool TfrmMainForm::OpenIndexWindow(bool places, bool alwaysExtended)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return false;
    const TIndexOpener opener = places ? TIndexOpener::Places : TIndexOpener::Names;
    const bool alt = alwaysExtended ? false : AltNameList;
    const bool extended = !alt;
    TIndexWindowRow& row = IndexWindowRow(opener, alt);
    if (!row.Filled())
        return false;
    // A row without a Kind callback asks the library with kind 0.
    const int32_t kind = row.Kind ? row.Kind() : 0;
    const auto fetch = [&](TStringObjectList& items) {
        if (places)
            TavloImport->GetPlaces(items, kind);
        else
            TavloImport->GetNames(items, kind);
    };
    const auto showEmpty = [places] {
        ShowInfoMessage(places ? ErrorText("EEmptyPlacesList", "Die Ortsliste ist leer!")
                               : ErrorText("EEmptyNameList", "Die Namensliste ist leer!"));
    };

    // This is a reference into the row, so the assignments below change the window the row keeps.
    QPointer<QWidget>& variable = *row.Variable;
    // A window that is closing (its data space has just gone) is deleted
    // soon: a fresh one is built instead of raising it.
    if (const auto* child = qobject_cast<const TChildForm*>(variable.data()); child && child->Closing())
        variable = nullptr;
    // An open window is only raised when nothing changed; it is refilled when the library or the
    // modified flag reports a change, or when the extended window is open while an HTML export
    // runs.
    if (variable) {
        QWidget* window = variable;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        if (!TavloImport->IsDBChanged() && !DataModified() && !(extended && HtmlExportRunning()))
            return true;
        TStringObjectList items;
        fetch(items);
        // A list that has become empty closes the window, and the message explains why.
        if (items.Empty()) {
            window->close();
            showEmpty();
            return false;
        }
        row.Build(window, items, kind);
        return true;
    }

    TStringObjectList items;
    fetch(items);
    if (items.Empty()) {
        showEmpty();
        return false;
    }
    // No window bar: the index windows have their fixed tool buttons.
    TWindowBarButton* button = nullptr;
    // The row's Create callback builds the window into variable; a null result ends without a
    // window.
    OpenWindowsBarButton(variable, row.Create, nullptr, TWindowBarClick(), false, false, QString(), button);
    if (!variable)
        return false;
    variable->show();
    row.Build(variable, items, kind);
    return true;
}

// The profiler report is written only when the info panel is visible.
void TfrmMainForm::mnuProfilClick(QObject*)
{
    if (memInfo->isVisible())
        memInfo->setPlainText(QString::fromStdString(ProfilerReport()));
}

void TfrmMainForm::mnuDatenbankInfoClick(QObject*)
{
    if (CheckMergeInProgress())
        ShowDatabaseInfo();
}

} // namespace tavlo
