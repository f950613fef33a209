// The ancestors of a person or of a family's children, with their ancestor
// numbers: the one source of ancestor data for the ancestor list and the
// searches for common ancestors and for unconnected groups.
#include "services/link_to_tavlo_dll.h"

#include "core/kekule_numbers.h"
#include "core/text_utils.h"
#include "services/reply_rules.h"

#include <charconv>
#include <exception>
#include <string>

namespace tavlo {

namespace {

// No entry is expanded once the counter has reached it.
constexpr int32_t AncestorBound = 8192;
// A generation limit below this is no request at all.
constexpr int32_t LowestGenerationLimit = -256;

// The place of a parent: its ID, or "0;" + the other parent's ID when it is
// missing and the other one is known; always followed by ";".
void ParentSlots(const std::string& father, const std::string& mother, std::string& fatherSlot,
                 std::string& motherSlot, bool& marked)
{
    fatherSlot = father;
    motherSlot = mother;
    marked = false;
    if (father == "0" && mother != "0") {
        fatherSlot = "0;" + mother;
        marked = true;
    } else if (mother == "0" && father != "0") {
        motherSlot = "0;" + father;
        marked = true;
    }
    fatherSlot += ';';
    motherSlot += ';';
}

// A number of a reply, 0 when it is none.
int32_t IdOrZero(const std::string& text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

} // namespace

bool TTavloImport::CollectAncestors(int32_t famId, int32_t persId, TStringObjectList& probands,
                                    TStringObjectList& ancestors, bool onlyThisChild, int32_t& counter,
                                    int32_t startNumber, int32_t genLimit)
{
    if (genLimit < LowestGenerationLimit)
        return false;
    counter = 2;

    if (famId == 0) {
        // Person start: the family of the person's parents, one generation
        // less to go from there.
        TStringObjectList parents;
        GetParentIdsByPersId(persId, parents, false);
        const int32_t father = parents.Count() > 0 ? IdOrZero(parents.Strings(0)) : 0;
        const int32_t mother = parents.Count() > 1 ? IdOrZero(parents.Strings(1)) : 0;
        if (father == 0 && mother == 0)
            return counter < AncestorBound;
        TStringObjectList families;
        GetFamIdsByPersId(mother != 0 ? mother : father, families, false, false, false);
        const int32_t parentsFamily = FindParentsFamily(families, persId, father, mother);
        if (parentsFamily != 0)
            CollectAncestors(parentsFamily, persId, probands, ancestors, onlyThisChild, counter, startNumber,
                             genLimit - 1);
        return counter < AncestorBound;
    }

    TStringObjectList members;
    GetPersIdsByFamId(famId, members, false);
    if (members.Count() < 2)
        return false;
    const std::string start = std::to_string(startNumber);
    const std::string child = std::to_string(persId);
    for (int32_t i = 2; i < members.Count(); ++i)
        if (!onlyThisChild || members.Strings(i) == child)
            probands.Add(start + ";" + members.Strings(i) + ";");

    std::string husbandSlot;
    std::string wifeSlot;
    bool marked = false;
    ParentSlots(members.Strings(0), members.Strings(1), husbandSlot, wifeSlot, marked);
    // Twice the start number in 64 bits: no 32-bit start number overflows.
    const int64_t fatherNumber = 2 * static_cast<int64_t>(startNumber);
    const int32_t position = ancestors.Count();
    ancestors.Add(std::to_string(fatherNumber) + ";" + husbandSlot);
    ancestors.Add(std::to_string(fatherNumber + 1) + ";" + wifeSlot);
    return ExpandAncestors(ancestors, position, counter, genLimit);
}

bool TTavloImport::ExpandAncestors(TStringObjectList& ancestors, int32_t position, int32_t& counter,
                                   int32_t genLimit)
{
    // Breadth first: the list is its own queue, so every generation comes
    // before the next, and the first entry whose parents lie beyond the
    // limit ends the whole collection.
    for (; position < ancestors.Count() && counter < AncestorBound; ++position) {
        const std::string entry = ancestors.Strings(position);
        const std::string id = GetField2(entry, ';');
        if (id.empty() || id == "0")
            continue;
        try {
            TStringObjectList parents;
            GetParentIdsByPersId(ReplyToInt(id), parents, false);
            const std::string& father = parents.Strings(0);
            const std::string& mother = parents.Strings(1);
            if (father != "0")
                ++counter;
            if (mother != "0")
                ++counter;
            std::string fatherSlot;
            std::string motherSlot;
            bool marked = false;
            ParentSlots(father, mother, fatherSlot, motherSlot, marked);
            if (marked)
                ++counter;
            const std::string fatherNumber = KekuleDouble(GetField1(entry, ';'));
            const std::string motherNumber = KekuleAdd(fatherNumber, "1");
            if (KekuleGeneration(motherNumber) > genLimit)
                return true;
            ancestors.Add(fatherNumber + ";" + fatherSlot);
            ancestors.Add(motherNumber + ";" + motherSlot);
        } catch (const std::exception&) {
            // An ancestor that cannot be read keeps its entry, without parents.
        }
    }
    return counter < AncestorBound;
}

int32_t TTavloImport::FindParentsFamily(const TStringObjectList& famIds, int32_t persId, int32_t fatherId,
                                        int32_t motherId)
{
    const std::string person = std::to_string(persId);
    const std::string father = std::to_string(fatherId);
    const std::string mother = std::to_string(motherId);
    for (const TStringObjectItem& family : famIds) {
        const int32_t famId = IdOrZero(family.Text);
        TStringObjectList members;
        GetPersIdsByFamId(famId, members, false);
        int found = 0;
        for (int32_t i = 0; i < members.Count() && found < 3; ++i) {
            const std::string& member = members.Strings(i);
            if (member == person || member == mother || member == father)
                ++found;
        }
        if (found >= 3)
            return famId;
    }
    return 0;
}

} // namespace tavlo
