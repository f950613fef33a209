/*
 * Answers family questions through the TavloImport binding: a person's birth year, numbers read
 * out of the binding's ID lists, whether two parents can take a sibling and which family they
 * share, a family the user picks, and whether a person is a spouse of a family. IdListEntry is how
 * every function here turns an ID list's strings into numbers, with 0 for anything missing or
 * unreadable. ResolveParentsFamily runs its sex checks in a fixed order before any family is
 * looked up, and each refusal goes through Refuse, so it returns false whether or not a message is
 * shown. Member lists hold the two spouses at places 0 and 1, which SpousesAre and
 * IsSpouseInFamily rely on.
 */
#include "kernel/family_checks.h"

#include "core/gedcom_dates.h"
#include "core/ini_values.h"
#include "core/person_caption.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/sel_string_list_item_form.h"
#include "services/var_const_type.h"

#include <optional>
#include <vector>

namespace tavlo {

namespace {

// The sex code as the person's record holds it; ResolveParentsFamily refuses 0 and 3 and takes 1
// as male.
uint8_t SexOf(int32_t persId)
{
    TPersRec rec;
    TavloImport->GetPersByID(persId, rec);
    return rec.Sex;
}

// Returns false so that a check can end with return Refuse(...), whether or not the text is shown.
bool Refuse(const std::string& text, bool showMessages)
{
    if (showMessages)
        ShowInfoMessage(text);
    return false;
}

// Whether both numbers stand among the two spouses of the member list.
bool SpousesAre(const TStringObjectList& members, int32_t first, int32_t second)
{
    const auto isSpouse = [&](int32_t id) {
        const std::string text = std::to_string(id);
        // Only places 0 and 1 are compared, as decimal text, so a child of the family never counts
        // as a spouse; a list with fewer entries just offers fewer places.
        for (int32_t i = 0; i < members.Count() && i < 2; ++i)
            if (members.Strings(i) == text)
                return true;
        return false;
    };
    return isSpouse(first) && isSpouse(second);
}

} // namespace

bool BirthYearOf(TTavloImport& db, int32_t persId, int32_t& year)
{
    TPersRec rec;
    // Person 0 is refused before the binding is asked.
    if (persId == 0 || !db.GetPersByID(persId, rec))
        return false;
    const std::optional<int32_t> parsed = ParseInt32(DateToYearText(rec.BirthDate));
    if (!parsed)
        return false;
    // year is written only here, so on every false return the caller's value is kept.
    year = *parsed;
    return true;
}

int32_t IdListEntry(const TStringObjectList& list, int32_t index)
{
    // Example: for the list {"12", "x"}, index 0 gives 12, index 1 gives 0 (not a number), and
    // index 2 gives 0 (out of range).
    if (index < 0 || index >= list.Count())
        return 0;
    return ParseInt32(list.Strings(index)).value_or(0);
}

bool ResolveParentsFamily(QWidget* /*owner: the box is modal over the active window*/, int32_t firstParent,
                          int32_t secondParent, int32_t& famId, int32_t& parentId, bool showMessages)
{
    if (firstParent == 0 && secondParent == 0)
        return Refuse(NLSObject.GetText("Errors", "PersonNeedParentForSibling",
                                        "Die Person braucht mindestens ein Elternteil, damit ein Geschwisterkind "
                                        "zugeordnet werden kann!"),
                      showMessages);
    // A sex is read only for a given parent; the 0 put in for a missing one is never tested, since
    // each sex check first asks whether that parent is given.
    const uint8_t firstSex = firstParent != 0 ? SexOf(firstParent) : 0;
    const uint8_t secondSex = secondParent != 0 ? SexOf(secondParent) : 0;
    if (firstParent != 0 && (firstSex == 0 || firstSex == 3))
        return Refuse(NLSObject.GetText("Errors", "FatherNeedSexForChild",
                                        "Der Vater braucht ein Geschlecht (Männlich oder Weiblich), damit ein Kind "
                                        "zugeordnet werden kann! Sie können das Geschlecht nach der Zuordnung "
                                        "beliebig ändern."),
                      showMessages);
    if (secondParent != 0 && (secondSex == 0 || secondSex == 3))
        return Refuse(NLSObject.GetText("Errors", "MotherNeedSexForChild",
                                        "Die Mutter braucht ein Geschlecht (Männlich oder Weiblich), damit ein Kind "
                                        "zugeordnet werden kann! Sie können das Geschlecht nach der Zuordnung "
                                        "beliebig ändern."),
                      showMessages);
    if (firstParent != 0 && secondParent != 0 && firstSex == secondSex)
        return Refuse(NLSObject.GetText("Errors", "SameSexForChild",
                                        "Die Partner brauchen unterschiedliche Geschlechter (Männlich und "
                                        "Weiblich), damit ein Kind zugeordnet werden kann! Sie können das "
                                        "Geschlecht nach der Zuordnung beliebig ändern."),
                      showMessages);

    // Example: first parent 5 with sex 2 and no second parent gives parentId 0, because only a
    // first parent of sex 1 is taken.
    parentId = firstParent != 0 && firstSex == 1 ? firstParent : secondParent;
    // Stays -1 on every refusal; only a match overwrites it.
    famId = -1;
    // A family matches only when both parents are its spouses, so each
    // parent's own families hold it: the partners' networks add nothing.
    for (const int32_t parent : {firstParent, secondParent}) {
        if (parent == 0)
            continue;
        TStringObjectList families;
        TavloImport->GetFamIdsByPersId(parent, families, false, false, false);
        for (int32_t i = 0; i < families.Count(); ++i) {
            const int32_t family = IdListEntry(families, i);
            TStringObjectList members;
            TavloImport->GetPersIdsByFamId(family, members, false);
            // The first family found whose places 0 and 1 hold both numbers wins; the second
            // parent's families are searched only when the first parent's gave no match.
            if (SpousesAre(members, firstParent, secondParent)) {
                famId = family;
                return true;
            }
        }
    }
    return Refuse(NLSObject.GetText("Errors", "NoFamiliyForPersonToAddSiblingFound",
                                    "Die Familie der Person konnte nicht ermittelt werden, das Zuordnen eines "
                                    "Geschwisterkinds ist daher nicht möglich."),
                  showMessages);
}

int32_t SelectFamilyOfPerson(const TIntArray& families)
{
    // Each line is "spouse 0 / spouse 1" in SwitchParents order and carries its family number as
    // its object.
    TStringObjectList lines;
    for (const int32_t family : families) {
        TStringObjectList members;
        TavloImport->GetPersIdsByFamId(family, members, SwitchParents);
        std::string line;
        for (int32_t i = 0; i < 2; ++i) {
            TPersRec rec;
            TavloImport->GetPersByID(IdListEntry(members, i), rec);
            if (i == 1)
                line += " / ";
            line += BuildPersonCaption(rec, false, false, ShortNames, false, false, AddPersIDToName,
                                       AncestorCalculated);
        }
        lines.AddObject(line, family);
    }
    std::vector<std::string> items;
    for (const TStringObjectItem& item : lines)
        items.push_back(item.Text);
    const std::string chosen = SelectStringListItem(
        items, NLSObject.GetText("Common", "SelectFamilies", "Eine Familie auswählen"),
        NLSObject.GetText("Common", "SelectFamiliesNames", "Die Familien zur Auswahl"),
        items.empty() ? std::string() : items.front());
    // An empty answer, as when the list is empty and nothing is preselected, means nothing was
    // chosen.
    if (chosen.empty())
        return -1;
    // IndexOf finds the first line with the chosen text, so two families with identical captions
    // both give the first one's number.
    const int32_t index = lines.IndexOf(chosen);
    return index < 0 ? -1 : lines.Objects(index);
}

bool IsSpouseInFamily(int32_t persId, int32_t famId, int32_t& firstSpouse, int32_t& secondSpouse)
{
    TStringObjectList members;
    TavloImport->GetPersIdsByFamId(famId, members, SwitchParents);
    // Both spouse numbers are handed out even when the person is not one of them.
    firstSpouse = IdListEntry(members, 0);
    secondSpouse = IdListEntry(members, 1);
    const std::string text = std::to_string(persId);
    for (int32_t i = 0; i < members.Count() && i < 2; ++i)
        if (members.Strings(i) == text)
            return true;
    return false;
}

bool IsSpouseInFamily(int32_t persId, int32_t famId)
{
    int32_t first = 0;
    int32_t second = 0;
    return IsSpouseInFamily(persId, famId, first, second);
}

} // namespace tavlo
