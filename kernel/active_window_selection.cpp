/*
 * Collects the person numbers shown by the remembered list, tree or person-sheet window and turns
 * them into caption lines. OfferedPersons reads the raw numbers from the window. Distinct drops 0
 * and repeats while keeping first-seen order. The two GetActiveWindowSelection overloads write
 * their output only when a window could be asked.
 */
#include "kernel/active_window_selection.h"

#include "core/ini_values.h"
#include "core/person_caption.h"
#include "core/ui/child_windows.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <QRect>
#include <QString>

#include <optional>
#include <unordered_set>

namespace tavlo {

namespace {

bool IsListClass(const QString& name)
{
    // Exact class-name comparison against seven list and tree classes; any other class yields no
    // persons.
    for (const char* listClass :
         {ChildWindowClass::SingleNamesListForm, ChildWindowClass::SinglePlacesListForm,
          ChildWindowClass::AhnenListeForm, ChildWindowClass::VorfahrenbaumForm,
          ChildWindowClass::NachkommenBaumForm, ChildWindowClass::SippenBaumForm, ChildWindowClass::DescendingForm})
        if (name == QLatin1String(listClass))
            return true;
    return false;
}

// The persons the remembered window offers, in its order (duplicates and 0
// still in); nullopt when no window is remembered or it is not asked.
std::optional<TIntArray> OfferedPersons()
{
    QWidget* window = ActiveListForm.data();
    if (window == nullptr)
        return std::nullopt;
    TIntArray persons;
    if (ActiveListFormClass == QLatin1String(ChildWindowClass::SingleNameForm)) {
        auto* sheet = dynamic_cast<TPersonSheetWindow*>(window);
        if (sheet == nullptr)
            return std::nullopt;
        TIntArray families;
        int32_t persId = 0;
        QString persName;
        QRect bounds;
        // A sheet without families offers just its own person; otherwise it offers every member of
        // each family in turn.
        sheet->GetFormPlacement(families, persId, persName, bounds);
        if (families.empty())
            persons.push_back(persId);
        for (const int32_t family : families) {
            TStringObjectList members;
            TavloImport->GetPersIdsByFamId(family, members, SwitchParents);
            // A member entry that does not parse as a number becomes 0, which Distinct drops
            // later.
            for (const TStringObjectItem& member : members)
                persons.push_back(ParseInt32(member.Text).value_or(0));
        }
        return persons;
    }
    if (!IsListClass(ActiveListFormClass))
        return std::nullopt;
    auto* list = dynamic_cast<TPersonListWindow*>(window);
    if (list == nullptr)
        return std::nullopt;
    list->GetSelectedPersons(persons);
    return persons;
}

TIntArray Distinct(const TIntArray& offered)
{
    TIntArray persons;
    std::unordered_set<int32_t> seen;
    // Keeps first occurrences: {5, 0, 3, 5} becomes {5, 3}.
    for (const int32_t persId : offered)
        if (persId != 0 && seen.insert(persId).second)
            persons.push_back(persId);
    return persons;
}

} // namespace

void GetActiveWindowSelection(TIntArray& persons)
{
    if (const std::optional<TIntArray> offered = OfferedPersons())
        persons = Distinct(*offered);
}

void GetActiveWindowSelection(TStringObjectList& list)
{
    const std::optional<TIntArray> offered = OfferedPersons();
    if (!offered)
        return;
    // The list is cleared only when a window answered; NamedPersonList then appends to it.
    list.Clear();
    NamedPersonList(Distinct(*offered), list);
}

void NamedPersonList(const TIntArray& persons, TStringObjectList& list)
{
    for (const int32_t persId : persons) {
        TPersRec rec;
        TavloImport->GetPersByID(persId, rec);
        list.AddObject(BuildPersonCaption(rec, true, true, ShortNames, false, false, AddPersIDToName,
                                          AncestorCalculated),
                       persId);
    }
}

} // namespace tavlo
