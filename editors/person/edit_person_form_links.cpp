// The person editor's godparent and witness lists (open, add, remove), the
// swap of father and mother and the shift of the window up or down.
#include "editors/person/edit_person_form.h"

#include "core/ui/window_helpers.h"
#include "editors/person/add_familie_form.h"
#include "kernel/family_checks.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <string>

namespace tavlo {

namespace {

// Converts Qt text for the std::string lists that the picker and family requests take.
std::string S(const QString& text) { return text.toStdString(); }

// Each list entry keeps its record id under Qt::UserRole; the id of the selected entry is
// returned, or 0 when no entry is selected (an entry with no id there also reads as 0).
int32_t EntryObject(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void ShowPersonUnknown()
{
    ShowInfoMessage(
        NLSObject.GetText("Errors", "PersonUnknown", "Die Person ist unbekannt und kann nicht bearbeitet werden!"));
}

} // namespace

// Wires every godparent and witness button to its handler and lets each list open its selected
// entry through the same handler as its Edit button. Only the button that adds a family to witness
// for gets a condition: its handler needs frmAddFamilieForm and does nothing without it.
void TfrmEditPersonForm::ConnectLinks()
{
    SetCommand(btnClientClientGodparentClientRightEdit, [this] { btnClientClientGodparentClientRightEditClick(); });
    SetCommand(btnClientClientGodparentClientRightNew, [this] { btnClientClientGodparentClientRightNewClick(); });
    SetCommand(btnClientClientGodparentClientRightDel, [this] { btnClientClientGodparentClientRightDelClick(); });
    SetCommand(btnClientClientGodParZeugeClientGodParentClientRightEdit,
               [this] { btnClientClientGodParZeugeClientGodParentClientRightEditClick(); });
    SetCommand(btnClientClientGodParZeugeClientGodParentClientRightNew,
               [this] { btnClientClientGodParZeugeClientGodParentClientRightNewClick(); });
    SetCommand(btnClientClientGodParZeugeClientGodParentClientRightDel,
               [this] { btnClientClientGodParZeugeClientGodParentClientRightDelClick(); });
    SetCommand(btnClientClientGodParZeugeClientZeugeClientRightEdit,
               [this] { btnClientClientGodParZeugeClientZeugeClientRightEditClick(); });
    SetCommand(btnClientClientGodParZeugeClientZeugeClientRightNew,
               [this] { btnClientClientGodParZeugeClientZeugeClientRightNewClick(); },
               [] { return frmAddFamilieForm != nullptr; }, true);
    SetCommand(btnClientClientGodParZeugeClientZeugeClientRightDel,
               [this] { btnClientClientGodParZeugeClientZeugeClientRightDelClick(); });
    SetCommand(btnClientBottomClientClientClientZeugenClientRightEdit,
               [this] { btnClientBottomClientClientClientZeugenClientRightEditClick(); });
    SetCommand(btnClientBottomClientClientClientZeugenClientRightNew,
               [this] { btnClientBottomClientClientClientZeugenClientRightNewClick(); });
    SetCommand(btnClientBottomClientClientClientZeugenClientRightDel,
               [this] { btnClientBottomClientClientClientZeugenClientRightDelClick(); });
    SetCommand(btnClientTopFatherMotherSwitch, [this] { btnClientTopFatherMotherSwitchClick(); });
    SetCommand(sbtRightHigh, [this] { sbtRightHighClick(); });
    SetCommand(sbtRightDown, [this] { sbtRightDownClick(); });
    SetListOpener(lbxClientClientGodparentClient, [this] { btnClientClientGodparentClientRightEditClick(); });
    SetListOpener(lbxClientClientGodParZeugeClientGodParentClient,
                  [this] { btnClientClientGodParZeugeClientGodParentClientRightEditClick(); });
    SetListOpener(lbxClientClientGodParZeugeClientZeugeClientClient,
                  [this] { btnClientClientGodParZeugeClientZeugeClientRightEditClick(); });
    SetListOpener(lbxClientBottomClientClientClientZeugenClientClient,
                  [this] { btnClientBottomClientClientClientZeugenClientRightEditClick(); });
}

// ---- Open -------------------------------------------------------------------------------------

void TfrmEditPersonForm::OpenListedPerson(const QListWidget* list)
{
    // A selection of 0 (nothing chosen, or an entry without an id) and any negative id both count
    // as unknown, so Navigate only ever gets an id of 1 or more.
    const int32_t persID = EntryObject(list);
    if (persID < 1)
        ShowPersonUnknown();
    else
        Navigate(persID);
}

void TfrmEditPersonForm::btnClientClientGodparentClientRightEditClick()
{
    OpenListedPerson(lbxClientClientGodparentClient);
}

void TfrmEditPersonForm::btnClientClientGodParZeugeClientGodParentClientRightEditClick()
{
    OpenListedPerson(lbxClientClientGodParZeugeClientGodParentClient);
}

void TfrmEditPersonForm::btnClientBottomClientClientClientZeugenClientRightEditClick()
{
    OpenListedPerson(lbxClientBottomClientClientClientZeugenClientClient);
}

// This list holds family ids, not person ids, so opening an entry goes to a member of that family
// rather than to the entry itself.
void TfrmEditPersonForm::btnClientClientGodParZeugeClientZeugeClientRightEditClick()
{
    const int32_t famID = EntryObject(lbxClientClientGodParZeugeClientZeugeClientClient);
    // Only an id of 0 is turned away here; a missing member is reported below with the person
    // message instead.
    if (famID == 0) {
        ShowInfoMessage(NLSObject.GetText("Errors", "FamilieUnknown",
                                          "Die Familie ist unbekannt und kann nicht bearbeitet werden!"));
        return;
    }
    // The husband, or the wife of a family without one; a member list that
    // cannot be read names nobody.
    TStringObjectList members;
    int32_t persID = 0;
    if (TavloImport->GetPersIdsByFamId(famID, members, false)) {
        persID = IdListEntry(members, 0);
        if (persID < 1)
            persID = IdListEntry(members, 1);
    }
    if (persID < 1)
        ShowPersonUnknown();
    else
        Navigate(persID);
}

// ---- Add --------------------------------------------------------------------------------------

TPersonPickRequest TfrmEditPersonForm::LinkRequest(TPersonLinkMode mode, const QListWidget* list)
{
    // Builds the picker request that the three person-adding buttons share: any sex may be chosen,
    // and Exclude collects everyone already in the list (text with id), the father and mother read
    // from the "Tag" property of their edits, the person and the selected partner. An edit without
    // a "Tag" adds an id of 0.
    TPersonPickRequest request;
    request.Mode = mode;
    request.Sex = 0;
    request.SexChoosable = true;
    for (int i = 0; i < list->count(); ++i)
        request.Exclude.AddObject(S(list->item(i)->text()), list->item(i)->data(Qt::UserRole).toInt());
    request.Exclude.AddObject("Father", edtClientTopFather->property("Tag").toInt());
    request.Exclude.AddObject("Mother", edtClientTopMother->property("Tag").toInt());
    request.Exclude.AddObject("Spouse", FPersID);
    request.Exclude.AddObject("Spouse", SelectedPartnerID());
    return request;
}

void TfrmEditPersonForm::btnClientClientGodparentClientRightNewClick()
{
    TPersonPickRequest request = LinkRequest(TPersonLinkMode::plmGodparent, lbxClientClientGodparentClient);
    // BirthYearOf may change year even when it fails, so the fallback of 100 is set again.
    // Godparents are looked for among those born up to 100 years before the person: birth 1850
    // gives 1750 to 1850; no birth year gives 0 to 100.
    int32_t year = 100;
    if (!BirthYearOf(*TavloImport, FPersID, year))
        year = 100;
    request.SubjectID = FPersID;
    request.FromYear = year - 100;
    request.ToYear = year;
    OpenPicker(request);
    // Refill redraws the window from the stored data, so the list shows whatever link the picker
    // added.
    Refill();
}

void TfrmEditPersonForm::btnClientClientGodParZeugeClientGodParentClientRightNewClick()
{
    TPersonPickRequest request =
        LinkRequest(TPersonLinkMode::plmGodchild, lbxClientClientGodParZeugeClientGodParentClient);
    // A godchild is looked for between 10 and 100 years after the person's birth: born 1850 gives
    // 1860 to 1950.
    int32_t year = 0;
    request.SubjectID = FPersID;
    // Without a birth year no window: a start below 1 offers everybody.
    if (BirthYearOf(*TavloImport, FPersID, year)) {
        request.FromYear = year + 10;
        request.ToYear = year + 100;
    } else {
        request.FromYear = 0;
        request.ToYear = 100;
    }
    OpenPicker(request);
    Refill();
}

void TfrmEditPersonForm::btnClientBottomClientClientClientZeugenClientRightNewClick()
{
    // No family shown: there is none to witness.
    if (FFamID < 1)
        return;
    // A witness is tied to the family (FamilyID) rather than to the person, and the window spans
    // 100 years on both sides of the person's birth: born 1850 gives 1750 to 1950, no birth year 0
    // to 200.
    TPersonPickRequest request =
        LinkRequest(TPersonLinkMode::plmWitness, lbxClientBottomClientClientClientZeugenClientClient);
    int32_t year = 100;
    if (!BirthYearOf(*TavloImport, FPersID, year))
        year = 100;
    request.FamilyID = FFamID;
    request.FromYear = year - 100;
    request.ToYear = year + 100;
    OpenPicker(request);
    // Only the family's witness list is filled again here, not the whole window as after the
    // godparent pickers.
    FillFamilyWitnesses(FFamID);
    DisableCommandless();
}

// Families the person witnessed are chosen with the family chooser, not the person picker; the
// families already listed and the person's own family (FFamID) go in its exclude list.
void TfrmEditPersonForm::btnClientClientGodParZeugeClientZeugeClientRightNewClick()
{
    if (!frmAddFamilieForm)
        return;
    TStringObjectList exclude;
    QListWidget* list = lbxClientClientGodParZeugeClientZeugeClientClient;
    for (int i = 0; i < list->count(); ++i)
        exclude.AddObject(S(list->item(i)->text()), list->item(i)->data(Qt::UserRole).toInt());
    exclude.AddObject("TheOwnFamilie", FFamID);
    int32_t year = 0;
    int32_t first = 0;
    int32_t last = 100;
    // Without a birth year no window: a start below 1 offers every family.
    if (BirthYearOf(*TavloImport, FPersID, year)) {
        first = year + 10;
        last = year + 100;
    }
    // The window's result is 8 only while the family chooser runs and is set back to 0 as soon as
    // it returns.
    setResult(8);
    frmAddFamilieForm->SelectFamily(FPersID, first, last, exclude);
    setResult(0);
    Refill();
}

// ---- Remove -----------------------------------------------------------------------------------

void TfrmEditPersonForm::RemoveListedLink(QListWidget* list, QWidget* page, QPushButton* del, QPushButton* edit,
                                          const std::function<bool(int32_t id)>& remove)
{
    // A removal needs both a selected row and a non-zero id; otherwise nothing is removed from the
    // list or the data.
    const int row = list->currentRow();
    const int32_t id = EntryObject(list);
    if (row < 0 || id == 0)
        return;
    // The entry goes only with the link: a refused removal keeps both.
    if (!remove(id))
        return;
    // The row leaves the list only after the stored link is gone; the buttons and the page go with
    // it to ListBoxDeleteItem.
    ListBoxDeleteItem(*list, row, del, edit, page);
    // The outer godparent/witness tab gets mark 1 while either inner tab still has image 1, else
    // 0; this runs after the deletion so that removing the last entry can clear it.
    SetPageMark(pctClientClientGodParZeuge, TabImageIndex(*pctClientClientGodParZeugeClientGodParent) == 1 ||
                                                    TabImageIndex(*pctClientClientGodParZeugeClientZeuge) == 1
                                                ? 1
                                                : 0);
}

// The person's own godparent: the person comes first, the godparent second.
void TfrmEditPersonForm::btnClientClientGodparentClientRightDelClick()
{
    RemoveListedLink(lbxClientClientGodparentClient, pctClientClientGodparent, btnClientClientGodparentClientRightDel,
                     btnClientClientGodparentClientRightEdit,
                     [this](int32_t id) { return TavloImport->RemoveGodparentFromPers(FPersID, id); });
}

// The other direction: the listed person is the godchild, so the listed id comes first and this
// person is the godparent.
void TfrmEditPersonForm::btnClientClientGodParZeugeClientGodParentClientRightDelClick()
{
    RemoveListedLink(lbxClientClientGodParZeugeClientGodParentClient, pctClientClientGodParZeugeClientGodParent,
                     btnClientClientGodParZeugeClientGodParentClientRightDel,
                     btnClientClientGodParZeugeClientGodParentClientRightEdit,
                     [this](int32_t id) { return TavloImport->RemoveGodparentFromPers(id, FPersID); });
}

// The listed id is the family, and this person is its witness.
void TfrmEditPersonForm::btnClientClientGodParZeugeClientZeugeClientRightDelClick()
{
    RemoveListedLink(lbxClientClientGodParZeugeClientZeugeClientClient, pctClientClientGodParZeugeClientZeuge,
                     btnClientClientGodParZeugeClientZeugeClientRightDel,
                     btnClientClientGodParZeugeClientZeugeClientRightEdit,
                     [this](int32_t id) { return TavloImport->RemoveWitnessFromFam(id, FPersID); });
}

// Here the shown family is the family and the listed id is the witness; without a family shown
// nothing is removed.
void TfrmEditPersonForm::btnClientBottomClientClientClientZeugenClientRightDelClick()
{
    if (FFamID < 1)
        return;
    RemoveListedLink(lbxClientBottomClientClientClientZeugenClientClient, tshClientBottomClientClientClientZeugen,
                     btnClientBottomClientClientClientZeugenClientRightDel,
                     btnClientBottomClientClientClientZeugenClientRightEdit,
                     [this](int32_t id) { return TavloImport->RemoveWitnessFromFam(FFamID, id); });
}

// ---- Swap and shift ---------------------------------------------------------------------------

void TfrmEditPersonForm::btnClientTopFatherMotherSwitchClick()
{
    // Both parent ids come from the "Tag" property of the father and mother edits; Refill then
    // shows the stored result.
    TavloImport->ChangeSpouses(edtClientTopFather->property("Tag").toInt(),
                               edtClientTopMother->property("Tag").toInt());
    Refill();
}

void TfrmEditPersonForm::sbtRightHighClick()
{
    // The upper part of a tall window may lie above the screen.
    move(x(), -300);
}

// Puts the window's top edge back 8 pixels below the top of the screen, keeping its horizontal
// place.
void TfrmEditPersonForm::sbtRightDownClick()
{
    move(x(), 8);
}

} // namespace tavlo
