// The person editor's source and multimedia pages of the person and of the
// shown family: open, attach and remove their records through the dialogs of
// the sources and multimedia windows (reached through hooks that app/ fills),
// and the delayed picture preview of the person's multimedia.
#include "editors/person/edit_person_form.h"

#include "core/ui/window_helpers.h"
#include "kernel/media_picture.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <string>

namespace tavlo {

// Returns one function-local static, so every caller (ConnectRecords, the click handlers,
// OpenSource) reads and fills the same hooks object. It is created on the first call.
TEditPersonRecordHooks& EditPersonRecordHooks()
{
    static TEditPersonRecordHooks hooks;
    return hooks;
}

namespace {

// Short converter for list texts that are handed to the library and the hooks as std::string.
std::string S(const QString& text) { return text.toStdString(); }

// Text of the current item, or an empty string when nothing is selected.
std::string SelectedText(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item ? S(item->text()) : std::string();
}

// Copies every entry text in row order, with no objects attached. The pick hooks get this as the
// list's contents before the pick.
TStringObjectList Entries(const QListWidget* list)
{
    TStringObjectList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.Add(S(list->item(i)->text()));
    return entries;
}

// The entry with the text selected; else the first when orFirst, else none.
void Reselect(QListWidget* list, const std::string& text, bool orFirst)
{
    // findItems also runs for an empty text. The emptiness test below keeps an empty remembered
    // selection from matching an empty entry.
    const QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
    if (!text.empty() && !found.isEmpty())
        list->setCurrentItem(found.front());
    else if (orFirst && list->count() > 0)
        list->setCurrentRow(0);
    else
        list->setCurrentRow(-1);
}

// Mark and buttons follow whether the list holds entries; the selection is
// the caller's.
void PageRule(const QListWidget* list, QWidget* page, QWidget* del, QWidget* edit)
{
    // A list with 0 entries gets mark 0, and its delete and edit buttons are disabled. Any entry
    // gives mark 1 and enables both.
    const bool filled = list->count() > 0;
    TfrmEditPersonForm::SetPageMark(page, filled ? 1 : 0);
    del->setEnabled(filled);
    edit->setEnabled(filled);
}

void ShowTitles(QListWidget* list, const TStringObjectList& titles)
{
    // Clears first so a refill replaces the entries instead of appending to them. Clearing also
    // drops the selection, which callers restore with Reselect or setCurrentRow.
    list->clear();
    for (const TStringObjectItem& title : titles)
        list->addItem(QString::fromStdString(title.Text));
}

// The list shows the titles, the third of the binding's lists.
void ReadMedia(bool person, int32_t id, QListWidget* list)
{
    // Only the titles are shown. The notes and files lists are read here but not used.
    TStringObjectList notes, files, titles;
    if (person)
        TavloImport->GetPersMultiMedia(id, notes, files, titles);
    else
        TavloImport->GetFamMultiMedia(id, notes, files, titles);
    ShowTitles(list, titles);
}

// The selected title once the person's (family's) inline objects are object
// records: a title names only a record, and an inline object is read where
// it stands until a picture is to be changed. The list has one entry per
// OBJE line in line order, so the row stays the same object. Empty with no
// selection.
std::string TitleToChange(bool person, int32_t id, QListWidget* list)
{
    // The row is read before the conversion, because ReadMedia clears the list and loses the
    // selection.
    const int row = list->currentRow();
    if (row < 0)
        return {};
    // Only a positive count refills the list. The old row is then set again, so row 2 before the
    // conversion is still row 2 after it.
    if (TavloImport->ConvertInlineObjects(id) > 0) {
        ReadMedia(person, id, list);
        list->setCurrentRow(row);
    }
    // Read after a possible refill, so the title is the one the converted list shows.
    return SelectedText(list);
}

} // namespace

void TfrmEditPersonForm::ConnectRecords()
{
    // Held by reference to the shared static object, so the predicates below test the hooks as
    // they stand when asked, not as they were here.
    const TEditPersonRecordHooks& hooks = EditPersonRecordHooks();
    // has builds a predicate that captures the hook by reference and tests it on each call. A hook
    // filled after ConnectRecords therefore still counts.
    auto has = [](const auto& hook) { return [&hook] { return static_cast<bool>(hook); }; };
    // Each edit button depends on the ShowSource hook. The new buttons depend on their pick hook
    // and pass true as a fourth argument.
    SetCommand(btnClientClientQuellenClientRightEdit, [this] { btnClientClientQuellenClientRightEditClick(); },
               has(hooks.ShowSource));
    SetCommand(btnClientClientQuellenClientRightNew, [this] { btnClientClientQuellenClientRightNewClick(); },
               has(hooks.PickSourceForPerson), true);
    // The delete buttons get no predicate, because they call the library directly and need no
    // hook.
    SetCommand(btnClientClientQuellenClientRightDel, [this] { btnClientClientQuellenClientRightDelClick(); });
    SetCommand(btnClientBottomClientClientClientQuellenClientRightEdit,
               [this] { btnClientBottomClientClientClientQuellenClientRightEditClick(); }, has(hooks.ShowSource));
    SetCommand(btnClientBottomClientClientClientQuellenClientRightNew,
               [this] { btnClientBottomClientClientClientQuellenClientRightNewClick(); },
               has(hooks.PickSourceForFamily), true);
    SetCommand(btnClientBottomClientClientClientQuellenClientRightDel,
               [this] { btnClientBottomClientClientClientQuellenClientRightDelClick(); });
    SetCommand(btnClientClientBilderClientRightEdit, [this] { btnClientClientBilderClientRightEditClick(); },
               has(hooks.EditMultiMediaObject));
    SetCommand(btnClientClientBilderClientRightNew, [this] { btnClientClientBilderClientRightNewClick(); },
               has(hooks.PickObjectForPerson), true);
    SetCommand(btnClientClientBilderClientRightDel, [this] { btnClientClientBilderClientRightDelClick(); });
    SetCommand(btnClientBottomClientClientClientMediaClientRightEdit,
               [this] { btnClientBottomClientClientClientMediaClientRightEditClick(); },
               has(hooks.EditMultiMediaObject));
    SetCommand(btnClientBottomClientClientClientMediaClientRightNew,
               [this] { btnClientBottomClientClientClientMediaClientRightNewClick(); },
               has(hooks.PickObjectForFamily), true);
    SetCommand(btnClientBottomClientClientClientMediaClientRightDel,
               [this] { btnClientBottomClientClientClientMediaClientRightDelClick(); });

    // Double-click or Enter on each list runs the same handler as its edit button (see
    // SetListOpener).
    SetListOpener(lbxClientClientQuellenClientClient, [this] { btnClientClientQuellenClientRightEditClick(); });
    SetListOpener(lbxClientBottomClientClientClientQuellenClientClient,
                  [this] { btnClientBottomClientClientClientQuellenClientRightEditClick(); });
    SetListOpener(lbxClientClientBilderClientClient, [this] { btnClientClientBilderClientRightEditClick(); });
    SetListOpener(lbxClientBottomClientClientClientMediaClientClient,
                  [this] { btnClientBottomClientClientClientMediaClientRightEditClick(); });
    // Only the person's multimedia list starts the preview timer on a single click. The family's
    // media list has no preview.
    connect(lbxClientClientBilderClientClient, &QListWidget::itemClicked, this,
            [this] { lbxClientClientBilderClientClientClick(); });
}

// ---- Sources --------------------------------------------------------------------------------

namespace {

// Opens the selected source in the source editor; true when the list is to
// be filled again (the editor stored another short name or title).
bool OpenSource(const std::string& entry)
{
    // Every '[' and ']' is removed wherever it stands, so an entry "[Church book]" is looked up
    // and edited as "Church book".
    std::string name = entry;
    std::erase(name, '[');
    std::erase(name, ']');
    TSourceRec rec;
    TStringObjectList notes, files, titles, cited;
    // The library answers a name it does not know with an empty record: no
    // source to edit either.
    const bool read = TavloImport->GetSourceByName(name, rec, notes, files, titles, cited);
    // A failed read and a record with name, title and request name all empty are treated alike.
    // The message is shown and false is returned, so the caller does not refill.
    if (!read || (rec.Name.empty() && rec.Title.empty() && rec.RequestName.empty())) {
        ShowInfoMessage(
            NLSObject.GetText("Errors", "SourceNotAvailabel", "Daten zur Quelle konnten nicht gelesen werden!"));
        return false;
    }
    // The hook's result alone decides whether the caller refills the list.
    return EditPersonRecordHooks().ShowSource(name, rec, cited, titles, true, AllowSubSources);
}

} // namespace

void TfrmEditPersonForm::btnClientClientQuellenClientRightEditClick()
{
    // Checked here because OpenSource calls ShowSource without testing it.
    if (!EditPersonRecordHooks().ShowSource)
        return;
    QListWidget* list = lbxClientClientQuellenClientClient;
    const std::string selected = SelectedText(list);
    if (!OpenSource(selected))
        return;
    // The list is refilled and then reselected by the text from before the edit. If the editor
    // stored a new name, nothing matches and the first entry is selected instead.
    FillPersonSources();
    Reselect(list, selected, true);
    PageRule(list, pctClientClientQuellen, btnClientClientQuellenClientRightDel,
             btnClientClientQuellenClientRightEdit);
    DisableCommandless();
}

void TfrmEditPersonForm::btnClientBottomClientClientClientQuellenClientRightEditClick()
{
    // FFamID below 1 means the tab names no family, so there is nothing to open.
    if (!EditPersonRecordHooks().ShowSource || FFamID < 1)
        return;
    QListWidget* list = lbxClientBottomClientClientClientQuellenClientClient;
    const std::string selected = SelectedText(list);
    if (!OpenSource(selected))
        return;
    FillFamilySources(FFamID);
    Reselect(list, selected, true);
    DisableCommandless();
}

void TfrmEditPersonForm::btnClientClientQuellenClientRightNewClick()
{
    const auto& pick = EditPersonRecordHooks().PickSourceForPerson;
    if (!pick)
        return;
    QListWidget* list = lbxClientClientQuellenClientClient;
    const std::string selected = SelectedText(list);
    // The result is 8 while the pick dialog runs and is set back to 0 afterwards, the same pattern
    // as OpenPicker.
    setResult(8);
    pick(FPersID, Entries(list), true);
    setResult(0);
    FillPersonSources();
    // The selection from before the pick is kept. A newly added source is selected only when the
    // list had no selection to restore, and then only if it is the first entry.
    Reselect(list, selected, true);
    PageRule(list, pctClientClientQuellen, btnClientClientQuellenClientRightDel,
             btnClientClientQuellenClientRightEdit);
    DisableCommandless();
}

void TfrmEditPersonForm::btnClientBottomClientClientClientQuellenClientRightNewClick()
{
    const auto& pick = EditPersonRecordHooks().PickSourceForFamily;
    if (!pick || FFamID < 1)
        return;
    QListWidget* list = lbxClientBottomClientClientClientQuellenClientClient;
    const std::string selected = SelectedText(list);
    setResult(8);
    pick(FFamID, Entries(list), true);
    setResult(0);
    FillFamilySources(FFamID);
    Reselect(list, selected, true);
    DisableCommandless();
}

void TfrmEditPersonForm::btnClientClientQuellenClientRightDelClick()
{
    QListWidget* list = lbxClientClientQuellenClientClient;
    const int row = list->currentRow();
    if (row < 0)
        return;
    // The source is removed by its displayed text. The row leaves the widget only when the library
    // reports success, with no refill. DisableCommandless runs either way.
    if (TavloImport->RemoveSourceFromPerson(FPersID, SelectedText(list)))
        ListBoxDeleteItem(*list, row, btnClientClientQuellenClientRightDel, btnClientClientQuellenClientRightEdit,
                          pctClientClientQuellen);
    DisableCommandless();
}

void TfrmEditPersonForm::btnClientBottomClientClientClientQuellenClientRightDelClick()
{
    QListWidget* list = lbxClientBottomClientClientClientQuellenClientClient;
    const int row = list->currentRow();
    if (row < 0 || FFamID < 1)
        return;
    // Same as the person's delete, with the family's removal call.
    if (TavloImport->RemoveSourceFromFamilie(FFamID, SelectedText(list)))
        ListBoxDeleteItem(*list, row, btnClientBottomClientClientClientQuellenClientRightDel,
                          btnClientBottomClientClientClientQuellenClientRightEdit,
                          tshClientBottomClientClientClientQuellen);
    DisableCommandless();
}

// ---- Multimedia -----------------------------------------------------------------------------

void TfrmEditPersonForm::btnClientClientBilderClientRightEditClick()
{
    const auto& edit = EditPersonRecordHooks().EditMultiMediaObject;
    QListWidget* list = lbxClientClientBilderClientClient;
    // Returns without touching the preview when the hook is empty or no entry is selected.
    if (!edit || !list->currentItem())
        return;
    // TitleToChange may convert inline objects and refill the list before the title is looked up
    // as a record.
    const std::string title = TitleToChange(true, FPersID, list);
    TObjectRec rec;
    if (!title.empty() && TavloImport->GetObjectByName(title, rec)) {
        setResult(8);
        // Only a result of 1 counts as saved. Any other value leaves the list as it is.
        const int saved = edit(rec, true, false, false);
        setResult(0);
        if (saved == 1) {
            ReadMedia(true, FPersID, list);
            // orFirst is false, so a title renamed in the editor leaves the list without a
            // selection.
            Reselect(list, title, false);
            PageRule(list, pctClientClientBilder, btnClientClientBilderClientRightDel,
                     btnClientClientBilderClientRightEdit);
            DisableCommandless();
        }
    }
    // The preview restarts whatever the outcome, including when no record was found.
    timClientClientBilderClientClient->start();
}

void TfrmEditPersonForm::btnClientBottomClientClientClientMediaClientRightEditClick()
{
    const auto& edit = EditPersonRecordHooks().EditMultiMediaObject;
    QListWidget* list = lbxClientBottomClientClientClientMediaClientClient;
    if (!edit || !list->currentItem() || FFamID < 1)
        return;
    const std::string title = TitleToChange(false, FFamID, list);
    TObjectRec rec;
    // Unlike the person's edit, a missing title or record ends the handler, because this page has
    // no preview to restart.
    if (title.empty() || !TavloImport->GetObjectByName(title, rec))
        return;
    setResult(8);
    const int saved = edit(rec, true, false, false);
    setResult(0);
    if (saved != 1)
        return;
    ReadMedia(false, FFamID, list);
    Reselect(list, title, false);
    PageRule(list, tshClientBottomClientClientClientMedia, btnClientBottomClientClientClientMediaClientRightDel,
             btnClientBottomClientClientClientMediaClientRightEdit);
    DisableCommandless();
}

void TfrmEditPersonForm::btnClientClientBilderClientRightNewClick()
{
    const auto& pick = EditPersonRecordHooks().PickObjectForPerson;
    if (!pick)
        return;
    QListWidget* list = lbxClientClientBilderClientClient;
    const std::string selected = SelectedText(list);
    setResult(8);
    // The object pick hooks take only the ID and the current entries.
    pick(FPersID, Entries(list));
    setResult(0);
    ReadMedia(true, FPersID, list);
    Reselect(list, selected, true);
    PageRule(list, pctClientClientBilder, btnClientClientBilderClientRightDel, btnClientClientBilderClientRightEdit);
    DisableCommandless();
    // The preview starts only when there is an entry to show.
    if (list->count() > 0)
        timClientClientBilderClientClient->start();
}

void TfrmEditPersonForm::btnClientBottomClientClientClientMediaClientRightNewClick()
{
    const auto& pick = EditPersonRecordHooks().PickObjectForFamily;
    if (!pick || FFamID < 1)
        return;
    QListWidget* list = lbxClientBottomClientClientClientMediaClientClient;
    const std::string selected = SelectedText(list);
    setResult(8);
    pick(FFamID, Entries(list));
    setResult(0);
    ReadMedia(false, FFamID, list);
    Reselect(list, selected, true);
    PageRule(list, tshClientBottomClientClientClientMedia, btnClientBottomClientClientClientMediaClientRightDel,
             btnClientBottomClientClientClientMediaClientRightEdit);
    DisableCommandless();
}

void TfrmEditPersonForm::btnClientClientBilderClientRightDelClick()
{
    QListWidget* list = lbxClientClientBilderClientClient;
    const int row = list->currentRow();
    if (row < 0)
        return;
    // TitleToChange turns inline objects into records before the removal by title. It restores the
    // same row, so ListBoxDeleteItem removes the entry that was selected.
    if (TavloImport->RemoveObjectFromPers(FPersID, TitleToChange(true, FPersID, list)))
        ListBoxDeleteItem(*list, row, btnClientClientBilderClientRightDel, btnClientClientBilderClientRightEdit,
                          pctClientClientBilder);
    DisableCommandless();
    // With the list now empty there is no row to preview, so the picture is hidden instead of
    // reloaded.
    if (list->count() > 0)
        timClientClientBilderClientClient->start();
    else
        imgClientClientBilderClientRightBottonClient->hide();
}

void TfrmEditPersonForm::btnClientBottomClientClientClientMediaClientRightDelClick()
{
    QListWidget* list = lbxClientBottomClientClientClientMediaClientClient;
    const int row = list->currentRow();
    if (row < 0 || FFamID < 1)
        return;
    if (TavloImport->RemoveObjectFromFam(FFamID, TitleToChange(false, FFamID, list)))
        ListBoxDeleteItem(*list, row, btnClientBottomClientClientClientMediaClientRightDel,
                          btnClientBottomClientClientClientMediaClientRightEdit,
                          tshClientBottomClientClientClientMedia);
    DisableCommandless();
}

// ---- Picture preview ------------------------------------------------------------------------

void TfrmEditPersonForm::lbxClientClientBilderClientClientClick()
{
    // Only the last of quick clicks loads a picture.
    timClientClientBilderClientClient->stop();
    // Stop then start restarts the interval, so clicks closer together than the interval postpone
    // the load.
    timClientClientBilderClientClient->start();
}

void TfrmEditPersonForm::timClientClientBilderClientClientTimer()
{
    // Filled without being shown (the questionnaire, the summary): no file
    // is read; the timer waits.
    if (!FPreviewPictures)
        return;
    // The stop comes after the FPreviewPictures check, so the timer keeps firing until previews
    // are allowed.
    timClientClientBilderClientClient->stop();
    // The file is taken from the person's list at the selected row: an
    // inline object has no record that its title would name.
    const int row = lbxClientClientBilderClientClient->currentRow();
    TStringObjectList notes, files, titles;
    // A missing selection, a failed read or a row past the file list hides the picture. For
    // example, row 3 with three files (rows 0 to 2) hides it.
    if (row < 0 || !TavloImport->GetPersMultiMedia(FPersID, notes, files, titles) || row >= files.Count()) {
        imgClientClientBilderClientRightBottonClient->hide();
        return;
    }
    // The file name at the selected row is passed together with ProgramDir to load the picture
    // into the preview widget.
    LoadMediaPicture(files.Strings(row), ProgramDir, *imgClientClientBilderClientRightBottonClient);
}

} // namespace tavlo
