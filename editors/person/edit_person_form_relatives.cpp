// The person editor's commands on the family around the person: pick or
// create a father, mother, partner, child or sibling, remove a link, and
// open any of them in the same window. Every change ends with a refill of
// the window, which shows the data space as it now stands.
#include "editors/person/edit_person_form.h"

#include "core/text_utils.h"
#include "core/ui/window_helpers.h"
#include "kernel/family_checks.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include <set>
#include <string>

namespace tavlo {

namespace {

// Short converter for widget texts passed to the library and to the message templates.
std::string S(const QString& text) { return text.toStdString(); }

std::string PersonUnknownText()
{
    // One message is shared by the five open handlers for a relative with no valid ID.
    return NLSObject.GetText("Errors", "PersonUnknown", "Die Person ist unbekannt und kann nicht bearbeitet werden!");
}

uint8_t OppositeSex(const TPersRec& rec)
{
    // Sex 1 gives 2 and sex 2 gives 1. Any other value gives 0, which callers take as "no sex set"
    // and refuse the link.
    return rec.Sex == 1 ? 2 : rec.Sex == 2 ? 1 : 0;
}

TPersRec Person(int32_t persID)
{
    TPersRec rec;
    // ID 0 would read as the header's placeholder person.
    if (persID >= 1)
        TavloImport->GetPersByID(persID, rec);
    return rec;
}

// The ID an entry of a relatives' list carries; 0 with no entry.
int32_t EntryID(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    // The relative's ID is stored in Qt::UserRole. QVariant::toInt gives 0 for missing or
    // non-numeric data as well.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void AddEntries(TStringObjectList& exclude, const QListWidget* list)
{
    // Each entry is added with its text and its ID, so the picker receives both the caption and
    // the person to exclude.
    for (int i = 0; i < list->count(); ++i)
        exclude.AddObject(S(list->item(i)->text()), list->item(i)->data(Qt::UserRole).toInt());
}

bool Confirmed(const std::string& text)
{
    // Only a Yes answer counts. Closing the dialog or answering No gives false.
    return ShowMessageDialog(text, 3, mbYesNo) == mrYes;
}

} // namespace

void PickPersonWithDialog(const TPersonPickRequest& r)
{
    // Without the add-person form nothing is picked, and the caller goes on as after a cancelled
    // pick.
    if (!frmAddPersonForm)
        return;
    // Each mode calls one pick method with only the fields it uses. For example, the replacement
    // passes FamilyID and PresentPartnerID, while a new partner passes SubjectID. A mode without a
    // case here opens nothing.
    switch (r.Mode) {
    case TPersonLinkMode::plmParent:
        frmAddPersonForm->PickParent(r.OtherParentID, r.Surname, r.Title, r.SurnamePrefix, r.NameSuffix, r.CallName,
                                     r.NamePrefix, r.Nickname, r.Sex, r.SexChoosable, r.SubjectID, r.FromYear,
                                     r.ToYear, r.Exclude);
        break;
    case TPersonLinkMode::plmNewPartner:
        frmAddPersonForm->PickPartner(r.Surname, r.Title, r.SurnamePrefix, r.NameSuffix, r.CallName, r.NamePrefix,
                                      r.Nickname, r.Sex, r.SexChoosable, r.SubjectID, r.FromYear, r.ToYear);
        break;
    case TPersonLinkMode::plmReplacePartner:
        frmAddPersonForm->PickReplacementPartner(r.FamilyID, r.Surname, r.Title, r.SurnamePrefix, r.NameSuffix,
                                                 r.CallName, r.NamePrefix, r.Nickname, r.Sex, r.SexChoosable,
                                                 r.PresentPartnerID, r.FromYear, r.ToYear);
        break;
    case TPersonLinkMode::plmChild:
        frmAddPersonForm->PickChild(r.FamilyID, r.Surname, r.Title, r.SurnamePrefix, r.NameSuffix, r.CallName,
                                    r.NamePrefix, r.Nickname, r.Sex, r.SexChoosable, r.Parent1ID, r.Parent2ID,
                                    r.FromYear, r.ToYear, r.Exclude);
        break;
    case TPersonLinkMode::plmGodparent:
        frmAddPersonForm->PickGodparent(r.Surname, r.Title, r.SurnamePrefix, r.NameSuffix, r.CallName, r.NamePrefix,
                                        r.Nickname, r.Sex, r.SexChoosable, r.SubjectID, r.FromYear, r.ToYear,
                                        r.Exclude);
        break;
    case TPersonLinkMode::plmGodchild:
        frmAddPersonForm->PickGodchild(r.Surname, r.Title, r.SurnamePrefix, r.NameSuffix, r.CallName, r.NamePrefix,
                                       r.Nickname, r.Sex, r.SexChoosable, r.SubjectID, r.FromYear, r.ToYear,
                                       r.Exclude);
        break;
    case TPersonLinkMode::plmWitness:
        frmAddPersonForm->PickWitness(r.Surname, r.Title, r.SurnamePrefix, r.NameSuffix, r.CallName, r.NamePrefix,
                                      r.Nickname, r.Sex, r.SexChoosable, r.FamilyID, r.FromYear, r.ToYear,
                                      r.Exclude);
        break;
    }
}

void TfrmEditPersonForm::ConnectRelatives()
{
    SetCommand(btnClientTopFatherEdit, [this] { btnClientTopFatherEditClick(); });
    SetCommand(btnClientTopMotherEdit, [this] { btnClientTopMotherEditClick(); });
    SetCommand(btnClientTopFatherNew, [this] { btnClientTopFatherNewClick(); });
    SetCommand(btnClientTopMotherNew, [this] { btnClientTopMotherNewClick(); });
    SetCommand(btnClientTopFatherDel, [this] { btnClientTopFatherDelClick(); });
    SetCommand(btnClientTopMotherDel, [this] { btnClientTopMotherDelClick(); });
    SetCommand(btnClientBottomLeftNew, [this] { btnClientBottomLeftNewClick(); });
    SetCommand(btnClientBottomLeftDelete, [this] { btnClientBottomLeftDeleteClick(); });
    SetCommand(btnClientBottomLeftEdit, [this] { btnClientBottomLeftEditClick(); });
    SetCommand(btnClientBottomLeftReplace, [this] { btnClientBottomLeftReplaceClick(); });
    SetCommand(btnClientBottomClientClientRightNew, [this] { btnClientBottomClientClientRightNewClick(); });
    SetCommand(btnClientBottomClientClientRightDel, [this] { btnClientBottomClientClientRightDelClick(); });
    SetCommand(btnClientBottomClientClientRightEdit, [this] { btnClientBottomClientClientRightEditClick(); });
    SetCommand(btnClientClientGeschwstrNew, [this] { btnClientClientGeschwstrNewClick(); });
    SetCommand(btnClientClientGeschwstrDel, [this] { btnClientClientGeschwstrDelClick(); });
    SetCommand(btnClientClientGeschwstrEdit, [this] { btnClientClientGeschwstrEditClick(); });
    SetListOpener(lbxClientBottomClientClientClient, [this] { btnClientBottomClientClientRightEditClick(); });
    SetListOpener(lbxClientClientGeschwstrClient, [this] { btnClientClientGeschwstrEditClick(); });
    // The father and mother fields get the event filter so a double-click on them opens that
    // parent (see RelativesEvent).
    edtClientTopFather->installEventFilter(this);
    edtClientTopMother->installEventFilter(this);
}

void TfrmEditPersonForm::SetListOpener(QListWidget* list, std::function<void()> open)
{
    // The lambda captures a copy of open before the move below. Swapping these two lines would
    // connect a moved-from, empty function.
    connect(list, &QListWidget::itemDoubleClicked, this, [open] { open(); });
    // Kept by list so RelativesEvent can find the opener when Enter is pressed.
    listOpeners_[list] = std::move(open);
    list->installEventFilter(this);
}

bool TfrmEditPersonForm::RelativesEvent(QObject* watched, QEvent* event)
{
    // A double-click is consumed only on the two parent fields. Double-clicks on the lists reach
    // their itemDoubleClicked signal instead.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == edtClientTopFather) {
            btnClientTopFatherEditClick();
            return true;
        }
        if (watched == edtClientTopMother) {
            btnClientTopMotherEditClick();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Enter opens the entry and goes no further (no default button).
    const auto open = listOpeners_.find(watched);
    // Return or Enter on a widget without an opener is left to normal handling.
    if (open == listOpeners_.end())
        return false;
    open->second();
    return true;
}

void TfrmEditPersonForm::Refill()
{
    // Reloads the current person, so every change in the data space shows at once.
    Navigate(FPersID);
}

void TfrmEditPersonForm::Navigate(int32_t persID)
{
    // Passes on whether the OK-select button is visible, so the refilled window keeps the same
    // setting for that button.
    ShowPerson(persID, true, !btnOkSelect->isHidden());
}

void TfrmEditPersonForm::OpenPicker(const TPersonPickRequest& request)
{
    // The editor's own loop goes on after the picker closes.
    setResult(8);
    if (PersonPicker)
        PersonPicker(request);
    setResult(0);
}

// ---- Opening a relative -------------------------------------------------------------------

void TfrmEditPersonForm::btnClientTopFatherEditClick()
{
    // Parent IDs are kept in the edit field's "Tag" property. Below 1 means no parent is known.
    const int32_t father = edtClientTopFather->property("Tag").toInt();
    if (father < 1)
        ShowPlainMessageBox(PersonUnknownText());
    else
        Navigate(father);
}

void TfrmEditPersonForm::btnClientTopMotherEditClick()
{
    const int32_t mother = edtClientTopMother->property("Tag").toInt();
    if (mother < 1)
        ShowInfoMessage(PersonUnknownText());
    else
        Navigate(mother);
}

void TfrmEditPersonForm::btnClientBottomClientClientRightEditClick()
{
    // EntryID gives 0 when nothing is selected, which also leads to the message.
    const int32_t child = EntryID(lbxClientBottomClientClientClient);
    if (child < 1)
        ShowInfoMessage(PersonUnknownText());
    else
        Navigate(child);
}

void TfrmEditPersonForm::btnClientBottomLeftEditClick()
{
    const int32_t partner = SelectedPartnerID();
    if (partner < 1)
        ShowInfoMessage(PersonUnknownText());
    else
        Navigate(partner);
}

void TfrmEditPersonForm::btnClientClientGeschwstrEditClick()
{
    const int32_t sibling = EntryID(lbxClientClientGeschwstrClient);
    if (sibling < 1)
        ShowInfoMessage(PersonUnknownText());
    else
        Navigate(sibling);
}

// ---- Parents ------------------------------------------------------------------------------

void TfrmEditPersonForm::NewParent(bool father)
{
    const int32_t partner = SelectedPartnerID();
    // Both present parent IDs are read from the fields, 0 when absent.
    const int32_t fatherID = edtClientTopFather->property("Tag").toInt();
    const int32_t motherID = edtClientTopMother->property("Tag").toInt();
    const TPersRec person = Person(FPersID);
    TPersonPickRequest request;
    request.Mode = TPersonLinkMode::plmParent;
    int32_t year = 0;
    // The window starts 100 years before the person's birth and spans 90 years. Born 1850 gives
    // 1750 to 1840, and with no birth year the window is 0 to 90.
    request.FromYear = BirthYearOf(*TavloImport, FPersID, year) ? year - 100 : 0;
    request.ToYear = request.FromYear + 90;
    // The children, both parents, the person and the selected partner are excluded, so none of
    // them can be picked as this parent.
    AddEntries(request.Exclude, lbxClientBottomClientClientClient);
    request.Exclude.AddObject("Father", fatherID);
    request.Exclude.AddObject("Mother", motherID);
    request.Exclude.AddObject("Spouse", FPersID);
    request.Exclude.AddObject("Spouse", partner);
    // The parent already present on the other side, 0 when there is none, goes with the request.
    request.OtherParentID = father ? motherID : fatherID;
    // Only a new father gets the person's surname, surname prefix and name suffix as presets. A
    // mother gets none.
    if (father) {
        request.Surname = person.Surname;
        request.SurnamePrefix = person.SurnamePrefix;
        request.NameSuffix = person.NameSuffix;
    }
    request.Sex = father ? 1 : 2;
    request.SexChoosable = false;
    request.SubjectID = FPersID;
    OpenPicker(request);
    // Refills whatever the picker did, including a cancel.
    Refill();
}

void TfrmEditPersonForm::btnClientTopFatherNewClick()
{
    NewParent(true);
}

void TfrmEditPersonForm::btnClientTopMotherNewClick()
{
    NewParent(false);
}

void TfrmEditPersonForm::btnClientTopFatherDelClick()
{
    // Removes the link to the father's ID from the field, then refills to show the result.
    TavloImport->RemoveParentFromPerson(FPersID, edtClientTopFather->property("Tag").toInt());
    Refill();
}

void TfrmEditPersonForm::btnClientTopMotherDelClick()
{
    TavloImport->RemoveParentFromPerson(FPersID, edtClientTopMother->property("Tag").toInt());
    Refill();
}

// ---- Partners -----------------------------------------------------------------------------

namespace {

void PartnerWindow(int32_t persID, TPersonPickRequest& request)
{
    int32_t year = 0;
    // The window starts 100 years before birth and spans 200 years. Born 1850 gives 1750 to 1950,
    // and with no birth year it is 0 to 200.
    request.FromYear = BirthYearOf(*TavloImport, persID, year) ? year - 100 : 0;
    request.ToYear = request.FromYear + 200;
}

} // namespace

void TfrmEditPersonForm::btnClientBottomLeftNewClick()
{
    // A new partner needs the opposite sex. A person with no sex set (code 0) is refused with a
    // message.
    const uint8_t sex = OppositeSex(Person(FPersID));
    if (sex == 0) {
        ShowInfoMessage(NLSObject.GetText(
            "Errors", "PersonNeedSex",
            "Die Person braucht ein Geschlecht (Männlich oder Weiblich), damit ein Partner zugeordnet werden kann! "
            "Sie können das Geschlecht nach der Zuordnung beliebig ändern."));
        return;
    }
    TPersonPickRequest request;
    request.Mode = TPersonLinkMode::plmNewPartner;
    request.Sex = sex;
    request.SexChoosable = false;
    request.SubjectID = FPersID;
    PartnerWindow(FPersID, request);
    OpenPicker(request);
    Refill();
}

void TfrmEditPersonForm::btnClientBottomLeftReplaceClick()
{
    // A tab whose family was not found names no family to put a partner in.
    if (FFamID < 1)
        return;
    const int32_t partner = SelectedPartnerID();
    const uint8_t sex = OppositeSex(Person(FPersID));
    // The refusal applies only to a valid person. With FPersID below 1 the request goes on with
    // sex 0.
    if (sex == 0 && FPersID >= 1) {
        ShowInfoMessage(NLSObject.GetText(
            "Errors", "PersonNeedSexForSpouse",
            "Die Person braucht ein Geschlecht (Männlich oder Weiblich), damit ein Partner zugeordnet werden kann! "
            "Sie können das Geschlecht nach der Zuordnung beliebig ändern."));
        return;
    }
    TPersonPickRequest request;
    request.Mode = TPersonLinkMode::plmReplacePartner;
    request.FamilyID = FFamID;
    request.Sex = sex;
    request.SexChoosable = false;
    // The partner now shown on the tab is passed so the picker can replace that one.
    request.PresentPartnerID = partner;
    PartnerWindow(FPersID, request);
    OpenPicker(request);
    Refill();
}

void TfrmEditPersonForm::btnClientBottomLeftDeleteClick()
{
    // A tab whose family was not found: there is no family to leave.
    if (FFamID < 1)
        return;
    const int32_t partner = SelectedPartnerID();
    // The person's given name and surname are used in the questions. The tab caption stands for
    // the partner there.
    const std::string ownName = S(edtClientClientVorName->text()) + " " + S(edtClientClientNachName->text());
    const int tab = tctClientBottomClient->currentIndex();
    const std::string partnerCaption = tab >= 0 ? S(tctClientBottomClient->tabText(tab)) : std::string();
    // FFamID is copied before any removal, because Refill reloads the window and can change it.
    const int32_t famID = FFamID;
    // With a partner there are two questions. Yes to the first removes the partner. If there are
    // no children, the person is removed too. Yes to the second removes the person instead. No to
    // both changes nothing.
    if (partner >= 1) {
        const std::string first = NLSObject.GetText(
            "Confirmation", "DelPersFromFam",
            "Jetzt die Person \"%s\" aus der Familie entfernen? Die Kinder werden, wenn vorhanden, der Person \"%s\" "
            "zugeordnet!\r\nWenn Sie die Kinder der Person \"%s\" zuordnen wollen, dann verneinen Sie die Frage.");
        if (Confirmed(FillTextTemplate(first, {partnerCaption, ownName, partnerCaption}))) {
            // Counted before the removal, while the list still shows the family's children.
            const bool childless = lbxClientBottomClientClientClient->count() == 0;
            TavloImport->RemoveSpouseFromPerson(famID, partner);
            if (childless)
                TavloImport->RemoveSpouseFromPerson(famID, FPersID);
            Refill();
            return;
        }
        const std::string second = NLSObject.GetText(
            "Confirmation", "DelPersFromFamSec",
            "Soll statt dessen jetzt die Person \"%s\" aus der Familie entfernt werden? Die Kinder werden, wenn "
            "vorhanden, der Person \"%s\" zugeordnet!");
        if (Confirmed(FillTextTemplate(second, {ownName, partnerCaption}))) {
            TavloImport->RemoveSpouseFromPerson(famID, FPersID);
            Refill();
        }
        return;
    }
    // Without a partner, removal needs confirmation only when children are listed. Otherwise the
    // person leaves the family at once.
    if (lbxClientBottomClientClientClient->count() > 0) {
        const std::string question =
            NLSObject.GetText("Confirmation", "DelPersFromFamComp",
                              "Jetzt die Zuordnung der vorhandenen Kinder zu der Person \"%s\" entfernen?");
        if (!Confirmed(FillTextTemplate(question, {ownName})))
            return;
    }
    TavloImport->RemoveSpouseFromPerson(famID, FPersID);
    Refill();
}

// ---- Children -----------------------------------------------------------------------------

void TfrmEditPersonForm::btnClientBottomClientClientRightNewClick()
{
    const int32_t partnerID = SelectedPartnerID();
    const TPersRec person = Person(FPersID);
    TPersonPickRequest request;
    request.Mode = TPersonLinkMode::plmChild;
    // The child's name fields are preset from a male parent. It is called for the person first and
    // then for a male partner, so a male partner's names win.
    auto presetsFrom = [&request](const TPersRec& male) {
        request.Surname = male.Surname;
        request.Title = male.Title;
        request.SurnamePrefix = male.SurnamePrefix;
        request.NameSuffix = male.NameSuffix;
    };
    const uint8_t personCode = OppositeSex(person);
    if (person.Sex == 1)
        presetsFrom(person);
    // A valid person without sex is refused. With FPersID below 1 the checks go on.
    if (personCode == 0 && FPersID >= 1) {
        ShowInfoMessage(NLSObject.GetText(
            "Errors", "PersonNeedSexForChild",
            "Die Person braucht ein Geschlecht (Männlich oder Weiblich), damit ein Kind zugeordnet werden kann! Sie "
            "können das Geschlecht nach der Zuordnung beliebig ändern."));
        return;
    }
    // An empty partner slot is no person: its record would be the header's
    // placeholder.
    const TPersRec partner = Person(partnerID);
    // A missing partner gets code 0, which the partner checks below skip because partnerID is
    // below 1.
    const uint8_t partnerCode = partnerID >= 1 ? OppositeSex(partner) : 0;
    if (partnerID >= 1 && partner.Sex == 1)
        presetsFrom(partner);
    if (partnerCode == 0 && partnerID >= 1) {
        ShowInfoMessage(NLSObject.GetText(
            "Errors", "SpouseNeedSexForChild",
            "Der Partner braucht ein Geschlecht (Männlich oder Weiblich), damit ein Kind zugeordnet werden kann! Sie "
            "können das Geschlecht nach der Zuordnung beliebig ändern."));
        return;
    }
    // Equal codes mean equal sexes. Two sex-1 parents both give code 2 and are refused.
    if (personCode == partnerCode && partnerID >= 1 && FPersID >= 1) {
        ShowInfoMessage(NLSObject.GetText(
            "Errors", "SameSexForChild",
            "Die Partner brauchen unterschiedliche Geschlechter (Männlich und Weiblich), damit ein Kind zugeordnet "
            "werden kann! Sie können das Geschlecht nach der Zuordnung beliebig ändern."));
        return;
    }
    AddEntries(request.Exclude, lbxClientBottomClientClientClient);
    request.Exclude.AddObject("Father", edtClientTopFather->property("Tag").toInt());
    request.Exclude.AddObject("Mother", edtClientTopMother->property("Tag").toInt());
    request.Exclude.AddObject("Spouse", FPersID);
    request.Exclude.AddObject("Spouse", partnerID);
    int32_t year = 0;
    // A failed lookup always leaves year at 0.
    if (!BirthYearOf(*TavloImport, FPersID, year))
        year = 0;
    // The window starts 10 years after the person's birth and spans 90 years. Born 1850 gives 1860
    // to 1950, and with no birth year it is 0 to 90.
    request.FromYear = year >= 1 ? year + 10 : year;
    request.ToYear = request.FromYear + 90;
    request.FamilyID = FFamID;
    request.Sex = 0;
    request.SexChoosable = true;
    request.Parent1ID = FPersID;
    request.Parent2ID = partnerID;
    OpenPicker(request);
    // Unlike the other commands, this one refreshes through the tab-change handler instead of
    // Refill.
    tctClientBottomClientChange();
}

void TfrmEditPersonForm::btnClientBottomClientClientRightDelClick()
{
    const int row = lbxClientBottomClientClientClient->currentRow();
    const int32_t child = EntryID(lbxClientBottomClientClientClient);
    // Nothing is done without a selected row and an ID.
    if (row < 0 || child == 0)
        return;
    // The child is removed from the pair of the person and the selected partner. The row leaves
    // the list only on success.
    if (TavloImport->RemoveParentsFromPerson(FPersID, SelectedPartnerID(), child))
        ListBoxDeleteItem(*lbxClientBottomClientClientClient, row, btnClientBottomClientClientRightDel,
                          btnClientBottomClientClientRightEdit, tshClientBottomClientClientClientKinder);
}

// ---- Siblings -----------------------------------------------------------------------------

void TfrmEditPersonForm::btnClientClientGeschwstrNewClick()
{
    const int32_t father = edtClientTopFather->property("Tag").toInt();
    const int32_t mother = edtClientTopMother->property("Tag").toInt();
    int32_t famID = 0;
    int32_t maleParent = 0;
    // Returns when no family of the two parents can be resolved, so the sibling has a family to
    // join.
    if (!ResolveParentsFamily(this, father, mother, famID, maleParent, true))
        return;
    const TPersRec person = Person(FPersID);
    TPersonPickRequest request;
    request.Mode = TPersonLinkMode::plmChild;
    request.FamilyID = famID;
    request.Surname = person.Surname;
    request.Title = person.Title;
    request.SurnamePrefix = person.SurnamePrefix;
    request.NameSuffix = person.NameSuffix;
    // base starts at 90 and is reset to 90 when the birth year lookup fails, which gives a window
    // of 0 to 180. Born 1850 gives 1760 to 1940.
    int32_t base = 90;
    if (!BirthYearOf(*TavloImport, FPersID, base))
        base = 90;
    AddEntries(request.Exclude, lbxClientClientGeschwstrClient);
    request.Exclude.AddObject("Father", father);
    request.Exclude.AddObject("Mother", mother);
    // The person itself is excluded under "HimSelf", so it cannot be picked as its own sibling.
    request.Exclude.AddObject("HimSelf", FPersID);
    request.Sex = 0;
    request.SexChoosable = true;
    request.Parent1ID = father;
    request.Parent2ID = mother;
    request.FromYear = base - 90;
    request.ToYear = base + 90;
    // The new sibling is told apart by its person: two siblings may share
    // a caption.
    std::set<int32_t> before;
    for (int i = 0; i < lbxClientClientGeschwstrClient->count(); ++i)
        before.insert(lbxClientClientGeschwstrClient->item(i)->data(Qt::UserRole).toInt());
    OpenPicker(request);
    // After the refill, the first entry whose ID was not there before is selected. If nothing was
    // added, the selection is left to FillSiblings.
    FillSiblings();
    for (int i = 0; i < lbxClientClientGeschwstrClient->count(); ++i)
        if (!before.count(lbxClientClientGeschwstrClient->item(i)->data(Qt::UserRole).toInt())) {
            lbxClientClientGeschwstrClient->setCurrentRow(i);
            break;
        }
}

void TfrmEditPersonForm::btnClientClientGeschwstrDelClick()
{
    const int row = lbxClientClientGeschwstrClient->currentRow();
    if (row < 0)
        return;
    const int32_t sibling = EntryID(lbxClientClientGeschwstrClient);
    // The sibling is removed from the pair of parents in the two fields. The row leaves the list
    // only when the library reports success.
    if (TavloImport->RemoveParentsFromPerson(edtClientTopFather->property("Tag").toInt(),
                                             edtClientTopMother->property("Tag").toInt(), sibling))
        ListBoxDeleteItem(*lbxClientClientGeschwstrClient, row, btnClientClientGeschwstrDel,
                          btnClientClientGeschwstrEdit, pctClientClientGeschwstr);
}

} // namespace tavlo
