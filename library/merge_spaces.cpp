// Merging data spaces: the plain merge appends every person, family, object,
// repository, source and note of one data space to another with new
// cross-references; the person-by-person merge lets the caller decide for
// every person.
#include "library/export_frame.h"
#include "library/long_tags.h"
#include "library/space_files.h"
#include "library/tavlo_exports.h"

#include "core/file_io.h"
#include "core/gedcom_dates.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "store/block_index.h"
#include "store/family_views.h"
#include "store/person_query.h"
#include "store/line_chain.h"
#include "store/line_editing.h"
#include "store/link_values.h"
#include "store/record_reading.h"
#include "store/record_append.h"
#include "store/record_files.h"
#include "store/source_records.h"

#include <algorithm>
#include <set>

#include <stdexcept>
#include <tuple>
#include <unistd.h>
#include <unordered_map>

using namespace tavlo;

namespace tavlo {

TApplicationHook& ApplicationHook()
{
    static TApplicationHook hook;
    return hook;
}

namespace {

// Lets the windows process their pending messages now and then during long
// work (not for every single line: that would cost more than the work).
class TMessagePump {
public:
    void Tick()
    {
        if (++count_ % 256 == 0)
            ApplicationHook().Pump();
    }

private:
    std::size_t count_ = 0;
};

const TRecordKind kMergedKinds[] = {TRecordKind::Person, TRecordKind::Family, TRecordKind::Object,
                                    TRecordKind::Repository, TRecordKind::Source, TRecordKind::Note};

bool IsOfKind(const TBlockRef& block, TRecordKind kind)
{
    return block.BlockName.view() == RecordKindTag(kind);
}

// Appends the merged records of the source to copies of the target's arrays.
void MergeInto(const TDBDefaults& target, const TDBDefaults& source, TBlockIndex& blocks, TFieldIndex& fields,
               TBlockIDX& idx, TMessagePump& pump)
{
    // New cross-references for every merged record, numbered on from the
    // target's highest number of each kind (deleted persons count too).
    std::unordered_map<std::string, std::string> renamed;
    std::vector<std::string> newXref(source.BlockIndex.size());
    for (TRecordKind kind : kMergedKinds) {
        int32_t next = NextRecordNumber(target.BlockIndex, kind);
        for (std::size_t b = 0; b < source.BlockIndex.size(); ++b) {
            const TBlockRef& block = source.BlockIndex[b];
            if (!IsOfKind(block, kind))
                continue;
            if (next < 0)
                throw std::runtime_error("Zu viele Datensätze");
            newXref[b] = RecordXref(kind, next++);
            if (!block.Adress.empty())
                renamed.emplace(block.Adress.str(), newXref[b]);
        }
    }
    for (TRecordKind kind : kMergedKinds) {
        for (std::size_t b = 0; b < source.BlockIndex.size(); ++b) {
            const TBlockRef& old = source.BlockIndex[b];
            if (!IsOfKind(old, kind))
                continue;
            pump.Tick();
            TBlockRef block = old;
            block.Adress.assign(newXref[b]);
            block.FieldID = -1;
            const auto blockNo = static_cast<int32_t>(blocks.size());
            int32_t previous = -1;
            for (int32_t i : LineChain(source.FieldIndex, old.FieldID)) {
                TFieldRef line = source.FieldIndex[static_cast<std::size_t>(i)];
                if (line.BlockID != static_cast<int32_t>(b) + 1)
                    break;
                pump.Tick();
                const auto it = renamed.find(line.DataStr.str());
                if (it != renamed.end())
                    line.DataStr.assign(it->second);
                line.BlockID = blockNo + 1;
                line.NextID = 0;
                const auto index = static_cast<int32_t>(fields.size());
                if (previous < 0)
                    block.FieldID = index;
                else
                    fields[static_cast<std::size_t>(previous)].NextID = index;
                fields.push_back(line);
                previous = index;
            }
            blocks.push_back(block);
            idx.push_back(MakeBlockID(blockNo, block.Adress.view()));
        }
        SortBlockIDX(idx);
    }
}

// One level-1 line of a person with its sub-lines, as they stand.
using TLineGroup = std::vector<TLineText>;

std::vector<TLineGroup> PersonLineGroups(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t id)
{
    std::vector<TLineGroup> groups;
    WalkRecordLines(blocks, fields, id, [&](const TFieldRef& f, int32_t) {
        if (f.FieldName.view().empty()) // blanked by an earlier change
            return true;
        if (f.Level <= 1 || groups.empty())
            groups.emplace_back();
        groups.back().push_back({f.Level, f.FieldName.str(), f.DataStr.str()});
        return true;
    });
    return groups;
}

// The group without the lines that link to another record, each with its
// sub-lines: a link of one data space means nothing in the other. links
// counts the lines left out.
TLineGroup WithoutLinks(const TLineGroup& group, int32_t& links)
{
    TLineGroup kept;
    int32_t skipBelow = 0;
    for (const TLineText& line : group) {
        if (skipBelow > 0 && line.Level > skipBelow) {
            ++links;
            continue;
        }
        skipBelow = 0;
        if (IsPointerValue(line.Value)) {
            skipBelow = line.Level;
            ++links;
            continue;
        }
        kept.push_back(line);
    }
    return kept;
}

// The group as the take-over compares it: without its links (a group that
// differs from the target's only in its citations or family links is one
// the target holds), with every CONC line joined into the value it
// continues (two programs cut a long value at other places), and with its
// sub-lines (each with its own sub-lines) in a fixed order, as programs
// write them in orders of their own. withLinks keeps the links, for a group
// the target must hold as it is.
TLineGroup Comparable(const TLineGroup& group, bool withLinks = false)
{
    int32_t links = 0;
    TLineGroup joined;
    for (TLineText& line : withLinks ? TLineGroup(group) : WithoutLinks(group, links)) {
        if (line.Tag == "CONC" && !joined.empty())
            joined.back().Value += line.Value;
        else
            joined.push_back(std::move(line));
    }
    if (joined.empty())
        return joined;
    std::vector<TLineGroup> parts;
    for (std::size_t i = 1; i < joined.size(); ++i) {
        if (parts.empty() || joined[i].Level <= joined.front().Level + 1)
            parts.emplace_back();
        parts.back().push_back(std::move(joined[i]));
    }
    const auto key = [](const TLineText& l) { return std::tie(l.Level, l.Tag, l.Value); };
    std::sort(parts.begin(), parts.end(), [&](const TLineGroup& a, const TLineGroup& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [&](const TLineText& x, const TLineText& y) { return key(x) < key(y); });
    });
    joined.resize(1);
    for (TLineGroup& part : parts)
        joined.insert(joined.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    return joined;
}

bool HeadStays(const TLineGroup& group, const TLineGroup& kept)
{
    return !kept.empty() && kept.front().Level == group.front().Level && kept.front().Tag == group.front().Tag;
}

// The level-2 tags that the person entries carry of a group whose level-1
// tag they read (the person reply takes the last group of an event, of the
// religion, occupation and title).
struct TEntryGroup {
    std::string_view Tag;
    std::initializer_list<std::string_view> SubTags;
    bool LastOnly;
};
const TEntryGroup kEntryGroups[] = {
    {"BIRT", {"DATE", "PLAC"}, true}, {"DEAT", {"DATE", "PLAC"}, true}, {"CHR", {"DATE", "PLAC"}, true},
    {"BURI", {"DATE", "PLAC"}, true}, {"SEX", {}, true},                {"RELI", {}, true},
    {"OCCU", {}, true},               {"TITL", {}, true},               {"SURN", {}, false},
    {"GIVN", {}, false},              {"NPFX", {}, false},              {"NICK", {}, false},
    {"SPFX", {}, false},              {"NSFX", {}, false},              {"_RUFNAME", {}, false},
    {"_GERN", {}, false},
};
const std::initializer_list<std::string_view> kNameParts = {"SURN", "GIVN", "NPFX", "NICK",
                                                            "SPFX", "NSFX", "_RUFNAME", "_GERN"};

bool Contains(std::initializer_list<std::string_view> tags, std::string_view tag)
{
    for (std::string_view t : tags)
        if (t == tag)
            return true;
    return false;
}

std::string PersonNote(const TDBDefaults& db, int32_t id, int32_t withSources)
{
    std::vector<std::string> text;
    GetPersText(id, text, db.BlockIndex, db.FieldIndex, db.BlockIDX, withSources);
    return text.empty() ? std::string() : text.front();
}

// A note as it is compared: its lines joined by line feeds, without
// carriage returns, trimmed.
std::string NoteKey(std::string_view text)
{
    std::string key;
    key.reserve(text.size());
    for (const char c : text)
        if (c != '\r')
            key += c;
    return Trim(key);
}

// Whether the note text holds the part as whole lines: a shared note the
// person links, or the same text in a note of its own (an earlier
// take-over may have joined several notes into one).
bool NoteHolds(const std::string& noteKey, const std::string& partKey)
{
    return ("\n" + noteKey + "\n").find("\n" + partKey + "\n") != std::string::npos;
}

// The text of a level-1 NOTE group: the text of the note record it links,
// or its own value with its CONT and CONC lines.
std::string NoteGroupText(const TDBDefaults& db, const TLineGroup& group)
{
    std::vector<std::string> lines;
    const std::string& value = group.front().Value;
    if (!IsPointerValue(value) || !AddNoteRecordLines(db.BlockIndex, db.FieldIndex, db.BlockIDX, value, lines)) {
        lines.push_back(value);
        for (std::size_t i = 1; i < group.size(); ++i) {
            if (group[i].Tag == "CONT" && group[i].Level == 2)
                lines.push_back(group[i].Value);
            else if (group[i].Tag == "CONC")
                lines.back() += group[i].Value;
        }
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A note of the person's own holding the text, line by line.
TLineGroup NoteLines(const std::string& text)
{
    TLineGroup lines;
    std::size_t from = 0;
    bool first = true;
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        AppendValueLines(lines, first ? 1 : 2, first ? "NOTE" : "CONT", std::string_view(text).substr(from, end - from));
        first = false;
        from = end + 1;
    }
    return lines;
}

// "[name]" of the source the value links in that data space; empty when it
// names no source or the source has no name.
std::string SourceMark(const TDBDefaults& db, std::string_view xref)
{
    const int32_t rec = FindBlockByXref(db.BlockIDX, xref);
    if (rec < 0 || static_cast<std::size_t>(rec) >= db.BlockIndex.size() ||
        db.BlockIndex[static_cast<std::size_t>(rec)].BlockName.view() != "SOUR")
        return {};
    return SourceDisplayName(db.BlockIndex, db.FieldIndex, rec);
}

// The target's sources by their display names (the first of a name), made
// once per merge: a citation of the other data space becomes a citation of
// the target's source of the same name.
class TTargetSources {
public:
    const std::string* Find(const TDBDefaults& target, const std::string& mark)
    {
        if (!made_) {
            made_ = true;
            for (std::size_t b = 0; b < target.BlockIndex.size(); ++b)
                if (target.BlockIndex[b].BlockName.view() == "SOUR") {
                    const std::string name = SourceDisplayName(target.BlockIndex, target.FieldIndex,
                                                               static_cast<int32_t>(b));
                    if (!name.empty())
                        xrefs_.try_emplace(name, target.BlockIndex[b].Adress.str());
                }
        }
        const auto it = xrefs_.find(mark);
        return it == xrefs_.end() ? nullptr : &it->second;
    }

private:
    bool made_ = false;
    std::unordered_map<std::string, std::string> xrefs_;
};

// What a take-over adds to the target person besides the entries: the
// groups to append (each a level-1 line with its sub-lines), and the number
// of the source person's lines that cannot go along (links into the source
// data space, details of the groups the entries read) and that the target
// does not hold either.
struct TCarryPlan {
    std::vector<TLineGroup> Groups;
    int32_t LinesLeft = 0;
};

// Plans what of the source person (from) the target person (to) does not
// hold yet. Only what is new is added: a group the target holds (links
// aside), a note whose text it holds, a source it cites already, add
// nothing; a shared note stays linked.
TCarryPlan PlanCarry(const TDBDefaults& source, int32_t from, const TDBDefaults& target, int32_t to,
                     TTargetSources& targetSources)
{
    TCarryPlan plan;
    const std::vector<TLineGroup> groups = PersonLineGroups(source.BlockIndex, source.FieldIndex, from);
    const std::vector<TLineGroup> own = PersonLineGroups(target.BlockIndex, target.FieldIndex, to);
    std::vector<TLineGroup> held, whole;
    std::set<std::string> cited;
    for (const TLineGroup& group : own) {
        held.push_back(Comparable(group));
        whole.push_back(Comparable(group, true));
        if (group.front().Level == 1 && group.front().Tag == "SOUR" && IsPointerValue(group.front().Value))
            cited.insert(SourceMark(target, group.front().Value));
    }
    // Whether the target holds the group with its links, as it is.
    const auto holds = [&whole](const TLineGroup& group) {
        return std::find(whole.begin(), whole.end(), Comparable(group, true)) != whole.end();
    };
    std::string ownNote = NoteKey(PersonNote(target, to, 0));
    const std::string sourceNote = NoteKey(PersonNote(source, from, 0));
    const auto add = [&](TLineGroup group) {
        held.push_back(Comparable(group));
        plan.Groups.push_back(std::move(group));
    };
    std::vector<std::string> marks;

    bool firstName = true;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const TLineGroup& group = groups[g];
        const TLineText& head = group.front();
        if (head.Tag == "CHAN") // the change stamp is the target's own
            continue;
        if (head.Level == 1 && head.Tag == "NOTE") {
            const std::string text = NoteKey(NoteGroupText(source, group));
            if (text.empty() || NoteHolds(ownNote, text))
                continue;
            const int32_t linked = IsPointerValue(head.Value) ? FindBlockByXref(target.BlockIDX, head.Value) : -1;
            if (linked >= 0 && target.BlockIndex[static_cast<std::size_t>(linked)].BlockName.view() == "NOTE" &&
                NoteKey(NoteGroupText(target, {head})) == text)
                add({head}); // the same shared note in the target: linked, not copied
            else if (IsPointerValue(head.Value))
                add(NoteLines(text));
            else
                add(WithoutLinks(group, plan.LinesLeft));
            ownNote += "\n" + text;
            continue;
        }
        if (head.Level == 1 && head.Tag == "SOUR" && IsPointerValue(head.Value)) {
            const std::string mark = SourceMark(source, head.Value);
            if (mark.empty()) {
                if (!holds(group))
                    plan.LinesLeft += static_cast<int32_t>(group.size());
                continue;
            }
            if (cited.count(mark) != 0)
                continue;
            cited.insert(mark);
            if (const std::string* xref = targetSources.Find(target, mark)) {
                TLineGroup citation = WithoutLinks(TLineGroup(group.begin() + 1, group.end()), plan.LinesLeft);
                citation.insert(citation.begin(), {1, "SOUR", *xref});
                add(std::move(citation));
            } else if (ownNote.find(mark) == std::string::npos && sourceNote.find(mark) == std::string::npos) {
                // A source the target does not know: its name goes into the note.
                marks.push_back(mark);
                plan.LinesLeft += static_cast<int32_t>(group.size()) - 1;
            }
            continue;
        }
        const TEntryGroup* entry = nullptr;
        for (const TEntryGroup& e : kEntryGroups)
            if (e.Tag == head.Tag)
                entry = &e;
        if (head.Tag == "NAME" && firstName) {
            firstName = false;
            static const TEntryGroup name{"NAME", kNameParts, false};
            entry = &name;
        }
        if (entry) {
            // The entries carry the group's values; what else it holds stays
            // behind, unless the target has the group as it is.
            if (holds(group))
                continue;
            bool later = false;
            if (entry->LastOnly)
                for (std::size_t h = g + 1; h < groups.size(); ++h)
                    later = later || groups[h].front().Tag == head.Tag;
            for (std::size_t i = later ? 0 : 1; i < group.size(); ++i)
                if (later || group[i].Level != 2 || !Contains(entry->SubTags, group[i].Tag))
                    ++plan.LinesLeft;
            continue;
        }
        const TLineGroup comparable = Comparable(group);
        if (std::find(held.begin(), held.end(), comparable) != held.end())
            continue;
        int32_t links = 0;
        TLineGroup carried = WithoutLinks(group, links);
        if (!HeadStays(group, carried)) {
            // A group that is a link itself (FAMC, ASSO, OBJE ...).
            if (!holds(group))
                plan.LinesLeft += static_cast<int32_t>(group.size());
            continue;
        }
        plan.LinesLeft += links;
        add(std::move(carried));
    }
    if (!marks.empty()) {
        std::string text;
        for (const std::string& mark : marks)
            text += (text.empty() ? "" : "\n") + mark;
        add(NoteLines(text));
    }
    return plan;
}

// The lines of a note record written where a link to it stood: the text
// as the person's own note of that level.
TLineGroup NoteLinesAt(int32_t level, const std::string& text)
{
    TLineGroup lines = NoteLines(text);
    for (TLineText& line : lines)
        line.Level += level - 1;
    return lines;
}

// A person of the source made anew in the target: every line as it stands
// there, in its order, values untouched (dates, the order of GIVN and SURN,
// a second name after the burial). What can go along of the links does: a
// citation of a source the target knows by name cites that source, a shared
// note the target holds with the same text stays linked, any other note
// link becomes the note's text; a citation of a source the target does not
// know goes into a note as "[name]", as for a take-over. Family, picture and
// other links mean nothing in the target; they stay behind and are counted
// in linesLeft. The change stamp is the target's own. The new person's
// record, -1 when none could be made.
int32_t CopyPersonAnew(const TDBDefaults& source, int32_t from, TDBDefaults& target, TTargetSources& targetSources,
                       int32_t& linesLeft, int32_t& otherGroups)
{
    std::vector<TLineText> lines;
    std::vector<std::string> marks;
    std::set<std::string> cited;
    // A link line with its sub-lines: the lines to write instead, empty when
    // it stays behind.
    const auto mapLink = [&](const TLineGroup& link) -> TLineGroup {
        const TLineText& head = link.front();
        if (head.Tag == "SOUR") {
            const std::string mark = SourceMark(source, head.Value);
            if (const std::string* xref = mark.empty() ? nullptr : targetSources.Find(target, mark)) {
                TLineGroup mapped = link;
                mapped.front().Value = *xref;
                return mapped;
            }
            if (head.Level == 1 && !mark.empty() && cited.insert(mark).second)
                marks.push_back(mark);
            return {};
        }
        if (head.Tag == "NOTE") {
            const std::string text = NoteGroupText(source, {head});
            const int32_t linked = FindBlockByXref(target.BlockIDX, head.Value);
            if (linked >= 0 && target.BlockIndex[static_cast<std::size_t>(linked)].BlockName.view() == "NOTE" &&
                NoteKey(NoteGroupText(target, {head})) == NoteKey(text))
                return {head};
            return NoteLinesAt(head.Level, NoteKey(text));
        }
        return {};
    };
    for (const TLineGroup& group : PersonLineGroups(source.BlockIndex, source.FieldIndex, from)) {
        if (group.front().Level == 1 && group.front().Tag == "CHAN")
            continue;
        // The groups the person entries do not read count as values apart.
        const bool entry = group.front().Tag == "NAME" ||
                           std::any_of(std::begin(kEntryGroups), std::end(kEntryGroups), [&](const TEntryGroup& e) {
                               return e.LastOnly && e.Tag == group.front().Tag;
                           });
        const std::size_t before = lines.size();
        // Each link (a line whose value names a record) with its sub-lines
        // is mapped; every other line goes over as it stands.
        for (std::size_t i = 0; i < group.size();) {
            const TLineText& line = group[i];
            std::size_t end = i + 1;
            if (!IsPointerValue(line.Value)) {
                lines.push_back(line);
                i = end;
                continue;
            }
            while (end < group.size() && group[end].Level > line.Level)
                ++end;
            const TLineGroup link(group.begin() + static_cast<long>(i), group.begin() + static_cast<long>(end));
            TLineGroup mapped = mapLink(link);
            if (mapped.empty()) {
                linesLeft += static_cast<int32_t>(link.size());
                // The lines below a link that stays behind go with it.
                if (i == 0)
                    break;
            }
            lines.insert(lines.end(), mapped.begin(), mapped.end());
            i = end;
        }
        if (!entry && lines.size() > before && lines[before].Level == 1)
            ++otherGroups;
    }
    if (!marks.empty()) {
        std::string text;
        for (const std::string& mark : marks)
            text += (text.empty() ? "" : "\n") + mark;
        const TLineGroup note = NoteLines(text);
        lines.insert(lines.end(), note.begin(), note.end());
    }
    const int32_t n = AppendStampedRecord(target.BlockIndex, target.FieldIndex, target.BlockIDX, TRecordKind::Person,
                                          lines);
    if (n < 0)
        return -1;
    DataChanged(false);
    return FindBlockByXref(target.BlockIDX, RecordXref(TRecordKind::Person, n));
}

// One person of the source as the take-over hands it to the target: the
// texts of a person in TPersRec order (dates as display dates).
struct TMergedPerson {
    std::vector<std::string> Texts; // 22 entries, entry 0 the source ID
};

bool ReadSourcePerson(TDBDefaults& source, int32_t id, TMergedPerson& person)
{
    std::vector<std::string> list;
    if (GetPersByID(list, source.BlockIndex, source.FieldIndex, id) < 0 || list.size() < 22)
        return false;
    // Every value goes over whole: a value cut here would be written cut
    // into the target, and the person would no longer be found equal.
    for (auto& t : list)
        t = Trim(t);
    for (int item : {piBirthDate, piDeathDate, piChristeningDate, piBurialDate})
        list[static_cast<std::size_t>(item)] = InternalDateToDisplay(list[static_cast<std::size_t>(item)], false);
    const std::string sex = UpperCase(list[piSex]);
    list[piSex] = sex == "M" || sex == "F" || sex == "X" ? sex : "U";
    list[piChangeDate].clear();
    list[piChangeTime].clear();
    person.Texts = std::move(list);
    return true;
}

int32_t ChangeMergedPerson(const char* target, int32_t id, const std::vector<std::string>& t)
{
    const std::string idText = std::to_string(id);
    return GChangePerson(target, idText.c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(), t[4].c_str(),
                         t[5].c_str(), t[6].c_str(), t[7].c_str(), t[8].c_str(), t[9].c_str(), t[10].c_str(),
                         t[11].c_str(), t[12].c_str(), t[13].c_str(), t[14].c_str(), t[15].c_str(), t[16].c_str(),
                         t[17].c_str(), t[18].c_str(), t[19].c_str(), t[20].c_str(), t[21].c_str());
}

bool IsDateItem(int k)
{
    return k == piBirthDate || k == piDeathDate || k == piChristeningDate || k == piBurialDate;
}

// The entries of a take-over: what the source person has, and the target
// person's own value wherever the source has none, so that taking data over
// never empties a field.
std::vector<std::string> TakeOverTexts(const std::vector<std::string>& incoming, const std::vector<std::string>& own)
{
    std::vector<std::string> texts = incoming;
    for (int k = piSurname; k < PersItemCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (k == piChangeDate || k == piChangeTime)
            continue;
        const bool missing = k == piSex ? incoming[i] == "U" : IsBlank(incoming[i]);
        if (missing)
            texts[i] = IsDateItem(k) ? InternalDateToDisplay(own[i], false) : own[i];
    }
    return texts;
}

// The entries that differ between two person replies (the change stamp
// aside; an unknown sex is no value).
int32_t ChangedEntries(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    const auto value = [](const std::vector<std::string>& list, int k) {
        std::string v = k < static_cast<int>(list.size()) ? Trim(list[static_cast<std::size_t>(k)]) : std::string();
        return k == piSex && UpperCase(v) == "U" ? std::string() : v;
    };
    int32_t changed = 0;
    for (int k = piSurname; k < PersItemCount; ++k)
        if (k != piChangeDate && k != piChangeTime && value(before, k) != value(after, k))
            ++changed;
    return changed;
}

// The DATE line of the person's last group of the event (the one the person
// entries read); -1 without one.
int32_t LastEventDateLine(const TDBDefaults& db, int32_t id, std::string_view tag)
{
    int32_t found = -1;
    bool inEvent = false;
    WalkRecordLines(db.BlockIndex, db.FieldIndex, id, [&](const TFieldRef& f, int32_t i) {
        if (f.Level == 1)
            inEvent = f.FieldName.view() == tag;
        else if (inEvent && f.Level == 2 && f.FieldName.view() == "DATE")
            found = i;
        return true;
    });
    return found;
}

// The entries carry a date as a display date, which the person save writes
// in its own form ("01 MAY 1850"); where the date a take-over stored means
// what the other person's says, it takes the other person's text
// ("1 MAY 1850"), as that data space wrote it.
void KeepIncomingDateTexts(const TDBDefaults& source, int32_t from, TDBDefaults& target, int32_t to)
{
    for (const std::string_view tag : {"BIRT", "DEAT", "CHR", "BURI"}) {
        const int32_t theirs = LastEventDateLine(source, from, tag);
        const int32_t ours = LastEventDateLine(target, to, tag);
        if (theirs < 0 || ours < 0)
            continue;
        const std::string_view text = source.FieldIndex[static_cast<std::size_t>(theirs)].DataStr.view();
        TFieldRef& line = target.FieldIndex[static_cast<std::size_t>(ours)];
        if (line.DataStr.view() == text || GedcomDateToInternal(line.DataStr.view()) != GedcomDateToInternal(text))
            continue;
        line.DataStr.assign(text);
        DataChanged(false);
    }
}

// Appends the planned groups to the person; the number of groups appended.
int32_t CarryGroups(TDBDefaults& db, int32_t id, const std::vector<TLineGroup>& groups)
{
    if (groups.empty() || id < 0 || static_cast<std::size_t>(id) >= db.BlockIndex.size())
        return 0;
    std::vector<TLineText> lines;
    for (const TLineGroup& group : groups)
        lines.insert(lines.end(), group.begin(), group.end());
    const TBlockRef& rec = db.BlockIndex[static_cast<std::size_t>(id)];
    TFieldRef work = EmptyFieldRef();
    AppendFieldLines(db.BlockIndex, db.FieldIndex, rec, lines, work);
    StampChange(db.BlockIndex, db.FieldIndex, db.BlockIDX, rec, work);
    DataChanged(false);
    return static_cast<int32_t>(groups.size());
}

TavloMergeCounts& LastMergeCounts()
{
    static TavloMergeCounts counts{};
    return counts;
}

} // namespace

} // namespace tavlo

extern "C" {

int32_t GImpMergeSpacesEX(const char* targetName, const char* sourceName, TavloMergeCallback* callbackCell)
{
    LastMergeCounts() = TavloMergeCounts{};
    return RunSpaceExport(targetName, ELock::Refuses, [&](TDBDefaults& target) -> int32_t {
        TDBDefaults source;
        source.RootPath = target.RootPath;
        const std::string sourceSpace = Text(sourceName);
        if (!source.LoadSpace(sourceSpace)) {
            ReportError("Die Datenbank " + sourceSpace + " kann nicht geladen werden.");
            return -1;
        }
        // The source is read from its own copy, so the target stays the loaded
        // data space throughout.
        const std::string targetSpace = target.SpaceName;
        const char* t = targetSpace.c_str();
        TavloMergeCounts& counts = LastMergeCounts();
        TTargetSources targetSources;
        bool longTagsTaken = false;
        for (std::size_t b = 0; b < source.BlockIndex.size(); ++b) {
            ApplicationHook().Pump();
            if (source.BlockIndex[b].BlockName.view() != "INDI")
                continue;
            try {
                if (callbackCell == nullptr || *callbackCell == nullptr)
                    continue;
                int32_t matched = -1;
                int32_t action = -1;
                {
                    // The program decides; it may not change data meanwhile.
                    TProgramCallbackScope scope;
                    action = (*callbackCell)(static_cast<int32_t>(b), &matched);
                }
                if (action != 0 && action != 1)
                    continue;
                if (action == 0 && matched < 0)
                    continue;
                TMergedPerson person;
                if (!ReadSourcePerson(source, static_cast<int32_t>(b), person)) {
                    ++counts.FailedPersons;
                    continue;
                }
                if (action == 0) {
                    std::vector<std::string> before;
                    if (GetPersByID(before, target.BlockIndex, target.FieldIndex, matched) != 0) {
                        ++counts.FailedPersons;
                        continue;
                    }
                    int32_t values = 0;
                    if (ChangeMergedPerson(t, matched, TakeOverTexts(person.Texts, before)) < 0) {
                        ++counts.FailedPersons;
                    } else {
                        KeepIncomingDateTexts(source, static_cast<int32_t>(b), target, matched);
                        std::vector<std::string> after;
                        GetPersByID(after, target.BlockIndex, target.FieldIndex, matched);
                        values += ChangedEntries(before, after);
                    }
                    // Planned on the changed person, so that the groups the
                    // entries rewrote are compared as they now stand.
                    const TCarryPlan plan =
                        PlanCarry(source, static_cast<int32_t>(b), target, matched, targetSources);
                    counts.LinesLeft += plan.LinesLeft;
                    values += CarryGroups(target, matched, plan.Groups);
                    if (values == 0)
                        continue;
                    ++counts.ChangedPersons;
                    counts.ChangedValues += values;
                } else {
                    int32_t otherGroups = 0;
                    const int32_t id = CopyPersonAnew(source, static_cast<int32_t>(b), target, targetSources,
                                                      counts.LinesLeft, otherGroups);
                    if (id < 0) {
                        ++counts.FailedPersons;
                        continue;
                    }
                    // Every value of a new person is a value taken over.
                    const std::vector<std::string> before(PersItemCount);
                    std::vector<std::string> after;
                    GetPersByID(after, target.BlockIndex, target.FieldIndex, id);
                    ++counts.CreatedPersons;
                    counts.ChangedValues += ChangedEntries(before, after) + otherGroups;
                }
                // The whole tags of the person's long tags go with the
                // person's first save.
                if (!longTagsTaken) {
                    AddLongTags(target.BlockIndex, target.FieldIndex, target.BlockIDX,
                                TLongTags(source.BlockIndex, source.FieldIndex));
                    longTagsTaken = true;
                }
                if (GSaveDB(t, target.RootPath.c_str(), t) != 0)
                    ++counts.FailedSaves;
            } catch (...) {
                // One person that fails does not stop the merge; the count
                // tells the user.
                ++counts.FailedPersons;
            }
        }
        return 0;
    });
}

int32_t GGetMergeCounts(TavloMergeCounts* counts)
{
    if (counts == nullptr)
        return -1;
    *counts = LastMergeCounts();
    return 0;
}

void GSetApplication(TavloApplication* app)
{
    ApplicationHook() = app ? TApplicationHook{app->ProcessMessages, app->Context} : TApplicationHook{};
}

int32_t GImpMergeSpaces(const char* targetName, const char* sourceName)
{
    return RunSpaceExport(targetName, ELock::Refuses, [&](TDBDefaults& target) -> int32_t {
        // Where the merged data space goes is fixed before the program gets
        // control for the first time.
        const std::string targetSpace = target.SpaceName;
        const std::string rootPath = target.RootPath;
        const std::string targetField = target.FieldFile();
        const std::string targetBlock = target.BlockFile();
        TDBDefaults source;
        source.RootPath = rootPath;
        const std::string sourceSpace = Text(sourceName);
        // A data space merged into itself would lose its files.
        if (UpperCase(FindSpaceOnDisk(rootPath, sourceSpace)) == UpperCase(target.FileName)) {
            ReportError("Eine Datenbank kann nicht mit sich selbst zusammengeführt werden.");
            return -1;
        }
        if (!source.LoadSpace(sourceSpace)) {
            ReportError("Die Datenbank " + sourceSpace + " kann nicht geladen werden.");
            return -1;
        }
        // The merge works on copies; the target changes only when all went well.
        TBlockIndex blocks = target.BlockIndex;
        TFieldIndex fields = target.FieldIndex;
        TBlockIDX idx = target.BlockIDX;
        TMessagePump pump;
        MergeInto(target, source, blocks, fields, idx, pump);
        AddLongTags(blocks, fields, idx, TLongTags(source.BlockIndex, source.FieldIndex));

        int32_t saved = 0;
        // The merged target is on disk before the source goes.
        if (SaveIndexFiles(targetField, targetBlock, blocks, fields, saved) != 0) {
            ReportError("Die Datenbank " + targetSpace + " kann nicht gespeichert werden.");
            return -1;
        }
        // The exports refuse to switch data spaces while the merge runs; the
        // loaded one is still the target.
        target.BlockIndex.swap(blocks);
        target.FieldIndex.swap(fields);
        target.BlockIDX.swap(idx);
        target.SavedFieldCount = saved;
        target.UpdateMarkers();
        DataChanged(false);
        // The record file first: without it the source is no data space.
        RemoveFile(source.BlockFile());
        RemoveFile(source.FieldFile());
        SyncFolderOf(source.BlockFile());
        return 0;
    });
}

} // extern "C"
