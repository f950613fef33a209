/*
 * Computes what a person sheet shows without touching any widget. BuildSheetModel first reads each
 * family's member list and leaves out families that answer with fewer than two members. It then
 * passes members 0 and 1 to the Partner builder, the family to Marriage and each later member to
 * Child, or the person alone to Child when no family remains. Finally it collects the source marks
 * of every block and line, sorts them, keeps one of each group that differs only in case, and
 * keeps those the data space can show.
 */
#include "views/person/person_sheet_model.h"

#include "core/sort_keys.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "services/link_to_tavlo_dll.h"
#include "views/person/person_sheet_blocks.h"

#include <algorithm>
#include <charconv>

namespace tavlo {

namespace {

std::string NameOf(const TSheetBlock& block)
{
    const TSheetLine* name = block.Line(ESheetLineRole::Name);
    return name ? name->Text : std::string();
}

} // namespace

// Parses the whole text as a number after skipping one optional leading "+": "+12" gives 12, while
// "12a", "" or a value outside int32 range give 0, because from_chars must succeed and stop
// exactly at the end.
int32_t SheetMemberId(const std::string& text)
{
    int32_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last ? value : 0;
}

const TSheetLine* TSheetBlock::Line(ESheetLineRole role) const
{
    for (const TSheetLine& line : Lines)
        if (line.Role == role)
            return &line;
    return nullptr;
}

TSheetBlockBuilders DefaultSheetBlockBuilders(const TSheetTextLookup& text, bool compactView)
{
    return SheetBlockBuilders(CurrentSheetBlockSettings(compactView, text));
}

TSheetModel BuildSheetModel(TTavloImport& binding, const TIntArray& fams, int32_t persId, bool switchParents,
                            const TSheetTextLookup& text, bool compactView)
{
    return BuildSheetModel(binding, fams, persId, switchParents, text, DefaultSheetBlockBuilders(text, compactView));
}

std::string SheetHeadText(int32_t families, int32_t children, const TSheetTextLookup& text)
{
    std::string head;
    // Each count picks one of three texts: 2 families and 1 child give "2 Familien. Ein Kind."; no
    // children appends the KeineKinder text, whose default is empty, which leaves a trailing
    // space.
    if (families <= 0)
        head = text("CommonTXT", "KeineFamilie", "Keine Familie.");
    else if (families == 1)
        head = text("CommonTXT", "EineFamilie", "Eine Familie.");
    else
        head = std::to_string(families) + " " + text("CommonTXT", "Familien", "Familien.");
    head += " ";
    if (children <= 0)
        head += text("CommonTXT", "KeineKinder", "");
    else if (children == 1)
        head += text("CommonTXT", "EinKindDot", "Ein Kind.");
    else
        head += std::to_string(children) + " " + text("CommonTXT", "KinderPoint", "Kinder.");
    return head;
}

TSheetModel BuildSheetModel(TTavloImport& binding, const TIntArray& fams, int32_t persId, bool switchParents,
                            const TSheetTextLookup& text, const TSheetBlockBuilders& blocks)
{
    TSheetModel model;
    model.PersID = persId;
    model.FamIDs = fams;

    // The member lists first: a family that names no member is left out,
    // every copy of it, before anything is shown. Showing a person changes
    // nothing in the data space: such a family may hold data of its own and
    // the person's link to it (a file of another program can name a family's
    // members only from the persons' side).
    std::vector<std::vector<int32_t>> members;
    std::vector<bool> answered;
    for (std::size_t i = 0; i < model.FamIDs.size();) {
        const int32_t famId = model.FamIDs[i];
        TStringObjectList list;
        const bool ok = binding.GetPersIdsByFamId(famId, list, switchParents);
        // Only a successful read with fewer than two members drops the family, every copy of its
        // number included; a failed read keeps it but marks it unanswered, so no blocks are built
        // for it.
        if (ok && list.Count() < 2) {
            model.LeftOutFamilies.push_back(famId);
            const TIntArray kept = [&] {
                TIntArray rest;
                for (const int32_t id : model.FamIDs)
                    if (id != famId)
                        rest.push_back(id);
                return rest;
            }();
            // Whatever was read before stays valid; drop the entries of the
            // family left out from what was read already.
            std::vector<std::vector<int32_t>> keptMembers;
            std::vector<bool> keptAnswered;
            for (std::size_t j = 0; j < i; ++j)
                if (model.FamIDs[j] != famId) {
                    keptMembers.push_back(members[j]);
                    keptAnswered.push_back(answered[j]);
                }
            // Rewinds to the number of entries kept before i, so the scan resumes at the same spot
            // in the shortened list: with FamIDs {4,6,4} and family 6 answering one member at i=1,
            // the list becomes {4,4} and i stays 1.
            i = keptMembers.size();
            members = std::move(keptMembers);
            answered = std::move(keptAnswered);
            model.FamIDs = kept;
            continue;
        }
        std::vector<int32_t> ids;
        for (const TStringObjectItem& item : list)
            ids.push_back(SheetMemberId(item.Text));
        members.push_back(std::move(ids));
        // Every answered entry holds at least two ids, which the partner indexing with ids[0] and
        // ids[1] below relies on.
        answered.push_back(ok);
        ++i;
    }

    int32_t shownFamilies = 0;
    int32_t children = 0;
    for (std::size_t i = 0; i < model.FamIDs.size(); ++i) {
        if (!answered[i])
            continue;
        ++shownFamilies;
        const std::vector<int32_t>& ids = members[i];
        TSheetFamily family;
        family.FamID = model.FamIDs[i];
        // The header numbers by position in FamIDs and appears once two families remain,
        // unanswered ones counted too.
        if (model.FamIDs.size() >= 2)
            family.Header = std::to_string(i + 1) + "." + text("CommonTXT", "Familie", "Familie");
        std::string caption;
        for (int side = 0; side < 2; ++side) {
            blocks.Partner(binding, ids[static_cast<std::size_t>(side)], family.Partners[side]);
            const std::string name = NameOf(family.Partners[side]);
            if (!name.empty())
                caption += " " + name + " / ";
        }
        // Each name was appended as " name / "; the last separator is cut and the rest trimmed, so
        // names A and B give "A /  B" and only A gives "A".
        if (caption.size() >= 3 && caption.compare(caption.size() - 3, 3, " / ") == 0)
            caption = Trim(caption.substr(0, caption.size() - 3));
        family.HistoryCaption = caption;
        // The child count handed on is every member after the two partners, including negative
        // numbers that get no child block below; the head text counts them the same way.
        blocks.Marriage(binding, family.FamID, static_cast<int32_t>(ids.size()) - 2, family.Marriage);
        for (std::size_t m = 2; m < ids.size(); ++m) {
            if (ids[m] < 0)
                continue;
            TSheetBlock child;
            blocks.Child(binding, ids[m], false, child);
            family.Children.push_back(std::move(child));
        }
        children += static_cast<int32_t>(ids.size()) - 2;
        model.Families.push_back(std::move(family));
    }

    // Alone is decided after the drops, so a person whose families were all left out still gets a
    // proband block.
    if (model.FamIDs.empty()) {
        model.Alone = true;
        blocks.Child(binding, persId, true, model.Proband);
        model.ProbandCaption = Trim(NameOf(model.Proband));
    }
    model.HeadText = SheetHeadText(model.FamIDs.empty() ? 0 : shownFamilies, children, text);

    auto addSources = [&](const TSheetBlock& block) {
        model.CitedSources.insert(model.CitedSources.end(), block.Sources.begin(), block.Sources.end());
        for (const TSheetLine& line : block.Lines)
            model.CitedSources.insert(model.CitedSources.end(), line.Sources.begin(), line.Sources.end());
    };
    for (const TSheetFamily& family : model.Families) {
        addSources(family.Partners[0]);
        addSources(family.Partners[1]);
        addSources(family.Marriage);
        for (const TSheetBlock& child : family.Children)
            addSources(child);
    }
    // When the person is not alone the proband block is still default-built, with no lines or
    // marks, so adding it contributes nothing.
    addSources(model.Proband);
    // Sorting and deduplication come before the shown check, so ShownSources inherits their order
    // and holds no case variants.
    SortCitedSources(model.CitedSources);
    for (const std::string& mark : model.CitedSources)
        if (SourceIsShown(binding, mark))
            model.ShownSources.push_back(mark);
    return model;
}

std::string SourceNameOfMark(const std::string& mark)
{
    // Drops every bracket wherever it stands: "[Smith]" gives "Smith", and "[a]b]" gives "ab".
    std::string name;
    for (const char c : mark)
        if (c != '[' && c != ']')
            name += c;
    return name;
}

bool SourceIsShown(TTavloImport& binding, const std::string& mark)
{
    TSourceRec rec;
    TStringObjectList notes, files, titles, cited;
    if (!binding.GetSourceByName(SourceNameOfMark(mark), rec, notes, files, titles, cited))
        return false;
    // The publication alone is not enough to show a source.
    return !rec.Name.empty() || !rec.Title.empty() || !rec.Author.empty() || !rec.Text.empty() ||
           !rec.CitedSource.empty();
}

void SortCitedSources(std::vector<std::string>& marks)
{
    // Sorted first, so the mark kept from each case-variant group is the first in German order;
    // the linear search through kept makes this quadratic in the number of marks.
    SortTextsGerman(marks);
    std::vector<std::string> kept;
    kept.reserve(marks.size());
    for (std::string& mark : marks)
        if (std::none_of(kept.begin(), kept.end(), [&](const std::string& k) { return SameTextUpper(k, mark); }))
            kept.push_back(std::move(mark));
    marks.swap(kept);
}

} // namespace tavlo
