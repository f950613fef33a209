// Commands of the main window that follow family lines through the whole
// data space: the common ancestor of two persons, and deleting a person with
// every partner and descendant.
#include "app/main_form.h"

#include "core/ui/child_windows.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_bar.h"
#include "editors/person/sel_person_form.h"
#include "kernel/active_window_selection.h"
#include "kernel/list_keys.h"
#include "platform/ui/desktop_actions.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/tree/stamm_baum_form.h"

#include <QAction>
#include <QPointer>

#include <unordered_set>

namespace tavlo {

namespace {

// Ancestor collections stop expanding at this limit of generations.
constexpr int32_t CommonAncestorGenerations = 128;

std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

std::vector<std::string> Lines(const TStringObjectList& list)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings(i));
    return lines;
}

int32_t IdAt(const TStringObjectList& list, int32_t index)
{
    if (index < 0 || index >= list.Count())
        return 0;
    try {
        return std::stoi(list.Strings(index));
    } catch (...) {
        return 0;
    }
}

} // namespace

TBeepHook& MainFormBeepHook()
{
    static TBeepHook hook = [](int32_t frequency, int32_t milliseconds) {
        platform::PlayTone(frequency, milliseconds);
    };
    return hook;
}

void TfrmMainForm::ConnectFamilyLineCommands()
{
    const std::pair<const char*, void (TfrmMainForm::*)(QObject*)> items[] = {
        {"mnuSearchAcendorOfTwoPersons", &TfrmMainForm::mnuSearchAcendorOfTwoPersonsClick},
        {"mnuDelPersonAndFamilie", &TfrmMainForm::mnuDelPersonAndFamilieClick},
        {"mnuSearch", &TfrmMainForm::mnuSearchClick},
    };
    for (const auto& [name, handler] : items)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            connect(item, &QAction::triggered, this, [this, item, handler = handler] { (this->*handler)(item); });
            // The delete command follows the active window (the window-bar
            // timer enables it where persons are shown).
            if (std::string_view(name) != "mnuDelPersonAndFamilie")
                item->setEnabled(true);
        }
}

// ---- common ancestor -------------------------------------------------------------------------

int32_t TfrmMainForm::FindCommonAncestor(int32_t firstPerson, int32_t secondPerson)
{
    // One shared work list; each collection its own counter, so that a first
    // list near the bound does not use up the second's.
    TStringObjectList probands;
    TStringObjectList first;
    TStringObjectList second;
    int32_t firstCounter = 2;
    int32_t secondCounter = 2;
    TavloImport->CollectAncestors(0, firstPerson, probands, first, false, firstCounter, 0, CommonAncestorGenerations);
    TavloImport->CollectAncestors(0, secondPerson, probands, second, false, secondCounter, 0,
                                  CommonAncestorGenerations);
    return FindFirstCommonId(Lines(first), Lines(second));
}

void TfrmMainForm::mnuSearchAcendorOfTwoPersonsClick(QObject*)
{
    if (!CheckMergeInProgress() || !TavloImport || !frmSelPersonForm)
        return;
    ShowInfoMessage(Text("Confirmation", "CSelectNowTheFirstPersonForAncestorSearch",
                         "Bitte wählen Sie nun die erste Person, zu der ein gemeinsamer Vorfahre gesucht werden "
                         "soll."));
    TStringObjectList names;
    {
        const TWaitCursor wait;
        TavloImport->GetAllPersonsName(names, 0, -10000, 10000, AddPersIDToName);
    }
    int32_t firstPerson = 0;
    if (frmSelPersonForm->SelectPerson(firstPerson, names) != 1)
        return;
    ShowInfoMessage(Text("Confirmation", "CSelectNowTheSeconPersonForAncestorSearch",
                         "Bitte wählen Sie nun die zweite Person, zu der ein gemeinsamer Vorfahre gesucht werden "
                         "soll."));
    int32_t secondPerson = 0;
    if (frmSelPersonForm->SelectPerson(secondPerson, names) != 1)
        return;
    const int32_t ancestor = FindCommonAncestor(firstPerson, secondPerson);
    if (ancestor > 0)
        ShowCommonAncestorTree(ancestor, firstPerson, secondPerson);
    else
        ShowInfoMessage(Text("Information", "INoAnchestorFound", "Kein gemeinsamer Ahne gefunden ..."));
}

void TfrmMainForm::ShowCommonAncestorTree(int32_t ancestor, int32_t firstPerson, int32_t secondPerson)
{
    TStringObjectList famList;
    TavloImport->GetFamIdsByPersId(ancestor, famList, true, false, SwitchParents);
    TIntArray families;
    for (int32_t i = 0; i < famList.Count(); ++i)
        families.push_back(IdAt(famList, i));

    const QString hint =
        QString::fromStdString(Text("Information", "IShowTheSearchResultInTreeView", "Das Suchergebnis"));
    QPointer<QWidget> window;
    TWindowBarButton* button = nullptr;
    QPointer<TfrmMainForm> self(this);
    OpenWindowsBarButton(
        window,
        [] {
            QPointer<TfrmNachkommenBaumForm> f;
            return static_cast<QWidget*>(CreateForm<TfrmNachkommenBaumForm>(f));
        },
        ToolBar,
        [self](TWindowBarButton* b) {
            if (self)
                self->RestoreChildWindow(b);
        },
        true, false, hint, button);
    QPointer<TfrmStammBaumForm> form = qobject_cast<TfrmStammBaumForm*>(window.data());
    if (!form)
        return;
    if (button)
        button->setText(button->text() + QStringLiteral(" - ") + hint);
    form->SetWindowButton(button);
    form->BuildTreeList(families, ancestor, true, false, false, std::string(), 0, 0, StammBaumGridOrientation);
    if (!form)
        return;
    form->MarkAncestorsOf(firstPerson, false);
    form->MarkAncestorsOf(secondPerson, true);
}

// ---- deleting a person with all descendants ---------------------------------------------------

bool TfrmMainForm::DeletePersonWithDescendants(int32_t persId)
{
    if (!TavloImport || persId < 1)
        return true;
    // The lines are walked on a stack of our own, in the order of the
    // recursion they stand for: each family's children (each with all below
    // it) before its husband and wife. A person is entered once, so a loop
    // in the data ends and nobody is deleted twice.
    struct TFrame {
        int32_t Person = 0;
        std::vector<int32_t> Families;
        std::size_t Family = 0;
        bool FamiliesRead = false;
        TStringObjectList Members;
        bool MembersRead = false;
        int32_t Child = 2;
    };
    std::unordered_set<int32_t> entered{persId};
    std::unordered_set<int32_t> deleted;
    const auto remove = [&](int32_t id) {
        if (id < 1 || !deleted.insert(id).second)
            return;
        TavloImport->DeletePerson(id);
    };
    std::vector<TFrame> stack(1);
    stack.back().Person = persId;
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (!top.FamiliesRead) {
            top.FamiliesRead = true;
            TStringObjectList fams;
            TavloImport->GetFamIdsByPersId(top.Person, fams, false, false, false);
            for (int32_t i = 0; i < fams.Count(); ++i)
                top.Families.push_back(IdAt(fams, i));
            continue;
        }
        if (top.Family < top.Families.size()) {
            if (!top.MembersRead) {
                top.MembersRead = true;
                top.Members = TStringObjectList();
                TavloImport->GetPersIdsByFamId(top.Families[top.Family], top.Members, false);
                top.Child = 2;
                continue;
            }
            if (top.Child < top.Members.Count()) {
                const int32_t child = IdAt(top.Members, top.Child++);
                if (child > 0 && entered.insert(child).second) {
                    TFrame next;
                    next.Person = child;
                    stack.push_back(std::move(next)); // top is not used after this
                }
                continue;
            }
            // A family without members is passed over.
            if (!top.Members.Empty()) {
                remove(IdAt(top.Members, 0));
                remove(IdAt(top.Members, 1));
            }
            ++top.Family;
            top.MembersRead = false;
            continue;
        }
        remove(top.Person);
        stack.pop_back();
    }
    return true;
}

void TfrmMainForm::mnuDelPersonAndFamilieClick(QObject*)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    TStringObjectList persons;
    GetActiveWindowSelection(persons);
    if (persons.Empty()) {
        ShowInfoMessage(Text("Errors", "CanNotDeletePersonsFromView",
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
    // Emptied before the broadcast, so a list rebuilt during it no longer
    // holds the deleted persons.
    TavloImport->ClearPersonNameCache();
    RefreshChildWindows();
    ShowDatabaseInfo();
}

void TfrmMainForm::mnuSearchClick(QObject*)
{
    if (!TavloImport)
        return;
    const int32_t last = TavloImport->DsCntDB();
    for (int32_t n = TavloImport->DsFirstPersID(); n > 0 && n <= last; ++n) {
        TStringObjectList fams;
        if (!TavloImport->GetFamIdsByPersId(n, fams, false, false, false))
            continue;
        for (int32_t i = 0; i < fams.Count(); ++i) {
            const int32_t fam = IdAt(fams, i);
            TStringObjectList members;
            // A read that failed says nothing about the family: it stays.
            if (fam < 1 || !TavloImport->GetPersIdsByFamId(fam, members, false) || members.Count() >= 2)
                continue;
            TavloImport->DeleteFamily(fam);
            MainFormBeepHook()(1760, 125);
        }
    }
    MainFormBeepHook()(440, 500);
}

} // namespace tavlo
