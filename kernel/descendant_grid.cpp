#include "kernel/descendant_grid.h"

#include "core/ini_values.h"
#include "core/random.h"
#include "core/string_grid.h"
#include "core/text_utils.h"
#include "core/tree_nodes.h"
#include "kernel/family_texts.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tavlo {

std::string IntToRoman(int32_t value)
{
    static const struct {
        int32_t Value;
        const char* Letters;
    } rows[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string text;
    for (const auto& row : rows)
        while (value >= row.Value) {
            text += row.Letters;
            value -= row.Value;
        }
    return text;
}

std::string DescendantNumberText(std::string& firstNumber, const TDescLevelCounters& counters,
                                 TDescNumberingSystem system, int32_t level, bool additionalChar,
                                 bool additionalCharReplace, bool additionalCharReplacePoint)
{
    if (level < 0 || level >= DescendantLevelCount)
        return {};
    const std::string counter = std::to_string(counters[static_cast<std::size_t>(level)]);
    switch (system) {
    case dnsAboville: {
        if (!firstNumber.empty() && firstNumber.back() != '.')
            firstNumber += '.';
        std::string number = firstNumber;
        for (int32_t k = 1; k <= level; ++k)
            number += std::to_string(counters[static_cast<std::size_t>(k)]) + ".";
        if (!additionalChar)
            return number;
        std::string pieces = number;
        const int32_t n = CountTokens('.', pieces);
        std::string letter = "?";
        if (n <= 26)
            letter = std::string(1, static_cast<char>(64 + n));
        else if (n <= 52)
            letter = std::string(1, static_cast<char>(70 + n));
        if (additionalCharReplace) {
            NextToken('.', number, true);
            if (additionalCharReplacePoint)
                number = "." + number;
        }
        return letter + number;
    }
    case dnsMeurgey:
        return IntToRoman(level + 1) + "-" + counter;
    case dnsVilliers:
        if (level <= 25)
            return static_cast<char>(97 + level) + counter;
        if (level <= 51)
            return static_cast<char>(39 + level) + counter;
        return "?" + counter;
    }
    return {};
}

std::vector<int32_t> FamilyChildIDs(int32_t famId)
{
    std::vector<int32_t> ids;
    if (famId == 0 || TavloImport == nullptr)
        return ids;
    TStringObjectList members;
    TavloImport->GetPersIdsByFamId(famId, members, false);
    for (int32_t i = 2; i < members.Count(); ++i)
        if (const auto id = ParseInt32(members.Strings(i)); id && *id > 0)
            ids.push_back(*id);
    return ids;
}

std::vector<int32_t> DescendingPartners(const TPersIDFamIDRec& rec, const std::function<bool(int32_t)>& isChild)
{
    std::vector<int32_t> partners;
    for (const int32_t id : {rec.FirstPartnerID, rec.SecondPartnerID})
        if (id != 0 && std::find(partners.begin(), partners.end(), id) == partners.end())
            partners.push_back(id);
    std::vector<int32_t> descending;
    for (const int32_t id : partners)
        if (isChild(id))
            descending.push_back(id);
    return descending.empty() ? partners : descending;
}

namespace {

// One entry of the grid before it is placed: its column is the node's level.
struct TDescEntry {
    int32_t Level = 0;
    std::string Text;
    TGridCellObject Object;
};

// What the counting of a level remembers of its last entry: its record and
// the family of the entry above it.
struct TNumberedEntry {
    TPersIDFamIDRec Rec;
    int32_t ParentFamily = 0;
};

bool SharePerson(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    return std::any_of(a.begin(), a.end(), [&b](int32_t id) { return std::find(b.begin(), b.end(), id) != b.end(); });
}

// Whether an entry stands for the same descendant as the level's last one,
// so that it keeps that number. Two entries that share no person differ
// without a look into the data space; one that shares a person is the same
// descendant only when that person is the descendant of both (two sisters
// married to one widower share him, not their line).
class TSameDescendant {
public:
    bool operator()(const TNumberedEntry& last, const TNumberedEntry& now)
    {
        if (now.Rec.FamID != 0 && now.Rec.FamID == last.Rec.FamID)
            return true;
        const auto always = [](int32_t) { return true; };
        if (!SharePerson(DescendingPartners(last.Rec, always), DescendingPartners(now.Rec, always)))
            return false;
        return SharePerson(Descendants(last), Descendants(now));
    }

private:
    std::vector<int32_t> Descendants(const TNumberedEntry& entry)
    {
        auto known = childrenOf_.find(entry.ParentFamily);
        if (known == childrenOf_.end())
            known = childrenOf_.emplace(entry.ParentFamily, FamilyChildIDs(entry.ParentFamily)).first;
        const std::vector<int32_t>& children = known->second;
        return DescendingPartners(entry.Rec, [&children](int32_t id) {
            return std::find(children.begin(), children.end(), id) != children.end();
        });
    }

    // The children of each family above an entry, read once per family.
    std::unordered_map<int32_t, std::vector<int32_t>> childrenOf_;
};

// A d'Aboville first number for a further start entry: its last piece
// counted on (1.3 and the third start entry give 1.5.). A first number whose
// last piece is no number stays as it is.
std::string ShiftedFirstNumber(const std::string& firstNumber, int32_t by)
{
    std::string text = firstNumber;
    while (!text.empty() && text.back() == '.')
        text.pop_back();
    const std::size_t point = text.rfind('.');
    const std::size_t start = point == std::string::npos ? 0 : point + 1;
    const std::optional<int32_t> last = ParseInt32(std::string_view(text).substr(start));
    if (!last || *last > INT32_MAX - by)
        return firstNumber;
    return text.substr(0, start) + std::to_string(*last + by) + ".";
}

TPersIDFamIDRec CellRecordOf(const TPersIDFamIDRec& node)
{
    TPersIDFamIDRec rec{node.SecondPartnerID, node.FirstPartnerID, node.FamID, 0};
    if (rec.SecondPartnerID == 0 && rec.FirstPartnerID == 0) {
        TStringObjectList members;
        TavloImport->GetPersIdsByFamId(rec.FamID, members, SwitchParents);
        if (!members.Empty()) {
            if (const auto first = ParseInt32(members.Strings(0))) {
                rec.FirstPartnerID = *first;
                if (members.Count() > 1)
                    if (const auto second = ParseInt32(members.Strings(1)))
                        rec.SecondPartnerID = *second;
            }
        }
    }
    return rec;
}

// The couple line of a cell: the first integer holds the woman, the second
// the man, the other way round with SwitchParents.
std::string ExtendedLineOf(const TPersIDFamIDRec& rec)
{
    int32_t woman = SwitchParents ? rec.FirstPartnerID : rec.SecondPartnerID;
    int32_t man = SwitchParents ? rec.SecondPartnerID : rec.FirstPartnerID;
    if (woman == man) // a person of unrecorded sex stands in both
        woman = 0;
    return DescendantLineText(woman, man, rec.FamID);
}

std::string GenerationHeading(int32_t generation)
{
    std::string text = NLSObject.GetText("CommonTXT", "GenerationForKekule", "%s. Generation");
    const std::string number = ViewAhnenListeShowRoman ? IntToRoman(generation) : std::to_string(generation);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, number);
    return text + " ";
}

void PlaceHorizontal(TStringGrid& grid, std::vector<TDescEntry>& entries, int32_t columns, int32_t offset)
{
    grid.SetColCount(columns);
    grid.SetRowCount(static_cast<int32_t>(entries.size()) + 1);
    for (int32_t c = 0; c < columns; ++c)
        grid.SetCell(c, 0, GenerationHeading(c + offset));
    int32_t row = 1;
    for (TDescEntry& entry : entries) {
        grid.SetCell(entry.Level, row, std::move(entry.Text));
        if (entry.Object)
            grid.SetObject(entry.Level, row, std::move(entry.Object));
        ++row;
    }
}

// One column: each generation's heading, then its entries in tree order; a
// generation without entries gets no heading.
void PlaceVertical(TStringGrid& grid, std::vector<TDescEntry>& entries, int32_t columns, int32_t offset)
{
    std::vector<std::vector<TDescEntry*>> byLevel(static_cast<std::size_t>(columns));
    for (TDescEntry& entry : entries)
        byLevel[static_cast<std::size_t>(entry.Level)].push_back(&entry);
    int32_t rows = 0;
    for (const auto& level : byLevel)
        if (!level.empty())
            rows += 1 + static_cast<int32_t>(level.size());
    grid.SetColCount(1);
    grid.SetRowCount(std::max(rows, 1));
    int32_t row = 0;
    for (int32_t c = 0; c < columns; ++c) {
        const auto& level = byLevel[static_cast<std::size_t>(c)];
        if (level.empty())
            continue;
        grid.SetCell(0, row++, GenerationHeading(c + offset));
        for (TDescEntry* entry : level) {
            grid.SetCell(0, row, std::move(entry->Text));
            if (entry->Object)
                grid.SetObject(0, row, std::move(entry->Object));
            ++row;
        }
    }
}

} // namespace

void BuildDescendingGrid(TStringGrid& grid, const TTreeNodes& tree, TDescNumberingSystem system,
                         TDescListLayout layout, bool resetNumeration, bool additionalChar,
                         bool additionalCharReplace, bool additionalCharReplacePoint, std::string firstNumber)
{
    TfrmStammbaumProgressForm* progress = frmStammbaumProgressForm;
    if (progress != nullptr)
        progress->ProgressStart(NLSObject.GetText("Information", "BuildDescendingGrid", "Baue Liste auf..."),
                                tree.Count() - 1, true);

    TDescLevelCounters counters{};
    std::array<std::optional<TNumberedEntry>, DescendantLevelCount> remembered{};
    TSameDescendant sameDescendant;
    // Meurgey and de Villiers number within the whole generation, so a level
    // never starts again at 1.
    const bool perGeneration = system == dnsMeurgey || system == dnsVilliers;
    std::vector<TDescEntry> entries;
    int32_t deepest = 1;
    int32_t index = 0;
    for (const TTreeNode* node = tree.GetFirstNode(); node != nullptr; node = node->GetNext(), ++index) {
        const int32_t level = node->Level();
        if (level >= DescendantLevelCount)
            continue; // beyond the counters: no row
        const auto at = static_cast<std::size_t>(level);

        TDescEntry entry;
        entry.Level = level;
        const TPersIDFamIDRec* data = node->Data();
        bool keepsNumber = false;
        std::optional<TNumberedEntry> numbered;
        if (data != nullptr && (progress == nullptr || progress->ProgressMayGoOn())) {
            // Repainting for every node would slow large trees down.
            if (progress != nullptr && RandomInt(1000) > 900)
                progress->ProgressSetPosition(index);
            const TTreeNode* parent = node->Parent();
            numbered = TNumberedEntry{CellRecordOf(*data),
                                      parent != nullptr && parent->Data() != nullptr ? parent->Data()->FamID : 0};
            keepsNumber = resetNumeration && remembered[at] && sameDescendant(*remembered[at], *numbered);
            entry.Object = TGridCellObject::Record(numbered->Rec);
        }
        if (!keepsNumber) {
            ++counters[at];
            if (!perGeneration) {
                // A new entry's children count from 1; with an empty first
                // number the start entries have no number of their own, so
                // their children count on across them.
                // Levels below the deepest one met so far hold nothing yet.
                const std::size_t below = std::min(static_cast<std::size_t>(std::max(deepest, level)) + 1,
                                                   counters.size() - 1);
                const std::size_t from = at == 0 && firstNumber.empty() ? 2 : at + 1;
                for (std::size_t deeper = from; deeper <= below; ++deeper)
                    counters[deeper] = 0;
                for (std::size_t deeper = at + 1; deeper <= below; ++deeper)
                    remembered[deeper].reset();
            }
        }
        remembered[at] = std::move(numbered);

        std::string number;
        if (system == dnsAboville && counters[0] > 1 && !firstNumber.empty()) {
            std::string shifted = ShiftedFirstNumber(firstNumber, counters[0] - 1);
            number = DescendantNumberText(shifted, counters, system, level, additionalChar, additionalCharReplace,
                                         additionalCharReplacePoint);
        } else {
            number = DescendantNumberText(firstNumber, counters, system, level, additionalChar,
                                          additionalCharReplace, additionalCharReplacePoint);
        }
        deepest = std::max(deepest, level);
        const TPersIDFamIDRec* rec = entry.Object.Rec();
        if (layout == dllVerticalExtended && rec != nullptr && (rec->FirstPartnerID != 0 || rec->SecondPartnerID != 0))
            entry.Text = number + " " + ExtendedLineOf(*rec);
        else
            entry.Text = number + " " + node->Text();
        entries.push_back(std::move(entry));
    }
    if (progress != nullptr)
        progress->close();

    int32_t offset = 0;
    if (system == dnsAboville) {
        std::string pieces = firstNumber;
        offset = CountTokens('.', pieces);
    }
    grid.BeginUpdate();
    if (layout == dllHorizontal)
        PlaceHorizontal(grid, entries, deepest + 1, offset);
    else
        PlaceVertical(grid, entries, deepest + 1, offset);
    grid.Visible = true;
    grid.EndUpdate();
}

} // namespace tavlo
