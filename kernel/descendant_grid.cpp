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
#include <vector>

namespace tavlo {

// ViewAhnenListeShowRoman is one of the program's settings (var_const_type).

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

namespace {

// One entry of the grid before it is placed: its column is the node's level.
struct TDescEntry {
    int32_t Level = 0;
    std::string Text;
    TGridCellObject Object;
};

// Whether the remembered record and the node's share a person or family
// (a field that is 0 in the remembered record shares nothing).
bool SharesEntry(const TPersIDFamIDRec& remembered, const TPersIDFamIDRec& node)
{
    return (remembered.SecondPartnerID != 0 && remembered.SecondPartnerID == node.SecondPartnerID) ||
           (remembered.FirstPartnerID != 0 && remembered.FirstPartnerID == node.FirstPartnerID) ||
           (remembered.FamID != 0 && remembered.FamID == node.FamID);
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
    std::array<const TPersIDFamIDRec*, DescendantLevelCount> remembered{};
    std::vector<TDescEntry> entries;
    int32_t deepest = 1;
    int32_t previousLevel = 0;
    int32_t index = 0;
    for (const TTreeNode* node = tree.GetFirstNode(); node != nullptr; node = node->GetNext(), ++index) {
        const int32_t level = node->Level();
        if (level >= DescendantLevelCount)
            continue; // beyond the counters: no row
        if (index > 0 && previousLevel > level)
            std::fill(counters.begin() + level + 1, counters.end(), 0);
        previousLevel = level;
        const auto at = static_cast<std::size_t>(level);

        TDescEntry entry;
        entry.Level = level;
        const TPersIDFamIDRec* data = node->Data();
        if (data != nullptr && (progress == nullptr || progress->ProgressMayGoOn())) {
            // Repainting for every node would slow large trees down.
            if (progress != nullptr && RandomInt(1000) > 900)
                progress->ProgressSetPosition(index);
            if (!(resetNumeration && remembered[at] != nullptr && SharesEntry(*remembered[at], *data)))
                ++counters[at];
            remembered[at] = data;
            entry.Object = TGridCellObject::Record(CellRecordOf(*data));
        } else {
            ++counters[at];
            remembered[at] = nullptr;
        }
        const std::string number = DescendantNumberText(firstNumber, counters, system, level, additionalChar,
                                                        additionalCharReplace, additionalCharReplacePoint);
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
