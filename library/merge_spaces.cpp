// Merging data spaces: the plain merge appends every person, family, object,
// repository, source and note of one data space to another with new
// cross-references; the person-by-person merge lets the caller decide for
// every person.
#include "library/export_frame.h"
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

#include <algorithm>

#include <stdexcept>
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

// The level-2 tags that the person entries carry of a group whose level-1
// tag they read (the person reply takes the last group of an event, of the
// religion, occupation and title; the note collects every NOTE).
struct TEntryGroup {
    std::string_view Tag;
    std::initializer_list<std::string_view> SubTags;
    bool LastOnly;
};
const TEntryGroup kEntryGroups[] = {
    {"BIRT", {"DATE", "PLAC"}, true}, {"DEAT", {"DATE", "PLAC"}, true}, {"CHR", {"DATE", "PLAC"}, true},
    {"BURI", {"DATE", "PLAC"}, true}, {"SEX", {}, true},                {"RELI", {}, true},
    {"OCCU", {}, true},               {"TITL", {}, true},               {"NOTE", {"CONT", "CONC"}, false},
    {"SOUR", {}, false},              {"SURN", {}, false},              {"GIVN", {}, false},
    {"NPFX", {}, false},              {"NICK", {}, false},              {"SPFX", {}, false},
    {"NSFX", {}, false},              {"_RUFNAME", {}, false},          {"_GERN", {}, false},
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

// What of a source person's lines the entries and the note do not carry:
// groups that go into the target as they stand, and the number of lines
// that cannot go along (links into the source data space, which mean
// nothing in the target, and details of the groups the entries read).
struct TCarryPlan {
    std::vector<TLineGroup> Groups;
    int32_t LinesLeft = 0;
};

TCarryPlan PlanCarry(const std::vector<TLineGroup>& groups)
{
    TCarryPlan plan;
    bool firstName = true;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const TLineGroup& group = groups[g];
        const std::string& tag = group.front().Tag;
        if (tag == "CHAN") // the change stamp is the target's own
            continue;
        const TEntryGroup* entry = nullptr;
        for (const TEntryGroup& e : kEntryGroups)
            if (e.Tag == tag)
                entry = &e;
        if (tag == "NAME" && firstName) {
            firstName = false;
            static const TEntryGroup name{"NAME", kNameParts, false};
            entry = &name;
        }
        if (entry) {
            bool later = false;
            if (entry->LastOnly)
                for (std::size_t h = g + 1; h < groups.size(); ++h)
                    later = later || groups[h].front().Tag == tag;
            for (std::size_t i = later ? 0 : 1; i < group.size(); ++i)
                if (later || group[i].Level != 2 || !Contains(entry->SubTags, group[i].Tag))
                    ++plan.LinesLeft;
            continue;
        }
        // A line that links to another record stays behind with its sub-lines.
        TLineGroup carried;
        int32_t skipBelow = 0;
        for (const TLineText& line : group) {
            if (skipBelow > 0 && line.Level > skipBelow) {
                ++plan.LinesLeft;
                continue;
            }
            skipBelow = 0;
            if (IsPointerValue(line.Value)) {
                skipBelow = line.Level;
                ++plan.LinesLeft;
                continue;
            }
            carried.push_back(line);
        }
        if (!carried.empty() && carried.front().Level == group.front().Level && carried.front().Tag == tag)
            plan.Groups.push_back(std::move(carried));
        else
            plan.LinesLeft += static_cast<int32_t>(carried.size());
    }
    return plan;
}

// One person of the source as the merge hands it to the target: the texts
// of a person in TPersRec order (dates as display dates), its note, the
// names of its sources, and the lines the texts do not carry.
struct TMergedPerson {
    std::vector<std::string> Texts; // 22 entries, entry 0 the source ID
    std::string Note;               // the note alone
    std::string SourceMarks;        // "[name]" and a line feed per cited source
    TCarryPlan Carry;
};

std::string PersonNote(const TDBDefaults& db, int32_t id, int32_t withSources)
{
    std::vector<std::string> text;
    GetPersText(id, text, db.BlockIndex, db.FieldIndex, db.BlockIDX, withSources);
    return text.empty() ? std::string() : text.front();
}

bool ReadSourcePerson(TDBDefaults& source, int32_t id, TMergedPerson& person)
{
    std::vector<std::string> list;
    if (GetPersByID(list, source.BlockIndex, source.FieldIndex, id) < 0 || list.size() < 22)
        return false;
    for (auto& t : list)
        t = Trim(t);
    // Names, places and name parts hold up to 100 bytes, dates 40.
    for (std::size_t i = 1; i < list.size(); ++i)
        list[i] = Utf8Cut(list[i], 100);
    for (int item : {piBirthDate, piDeathDate, piChristeningDate, piBurialDate})
        list[static_cast<std::size_t>(item)] =
            Utf8Cut(InternalDateToDisplay(list[static_cast<std::size_t>(item)], false), 40);
    const std::string sex = UpperCase(list[piSex]);
    list[piSex] = sex == "M" || sex == "F" || sex == "X" ? sex : "U";
    list[piChangeDate].clear();
    list[piChangeTime].clear();
    person.Texts = std::move(list);
    person.Note = PersonNote(source, id, 0);
    const std::string withSources = PersonNote(source, id, 1);
    person.SourceMarks = withSources.compare(0, person.Note.size(), person.Note) == 0
                             ? withSources.substr(person.Note.size())
                             : std::string();
    person.Carry = PlanCarry(PersonLineGroups(source.BlockIndex, source.FieldIndex, id));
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

// The note a take-over leaves: the source person's note when it has one
// (with the names of its sources); else the target's own note, with the
// source names it does not hold yet.
std::string TakeOverNote(const TMergedPerson& p, const std::string& own)
{
    if (!IsBlank(p.Note))
        return p.Note + p.SourceMarks;
    std::string note = own;
    std::size_t from = 0;
    while (from < p.SourceMarks.size()) {
        std::size_t end = p.SourceMarks.find('\n', from);
        if (end == std::string::npos)
            end = p.SourceMarks.size();
        const std::string mark = Trim(p.SourceMarks.substr(from, end - from));
        from = end + 1;
        if (mark.empty() || note.find(mark) != std::string::npos)
            continue;
        if (!note.empty() && note.back() != '\n')
            note += "\r\n";
        note += mark + "\r\n";
    }
    return note;
}

// Appends the carried groups the person does not hold yet; the number of
// groups appended.
int32_t CarryGroups(TDBDefaults& db, int32_t id, const std::vector<TLineGroup>& groups)
{
    if (id < 0 || static_cast<std::size_t>(id) >= db.BlockIndex.size())
        return 0;
    const std::vector<TLineGroup> own = PersonLineGroups(db.BlockIndex, db.FieldIndex, id);
    std::vector<TLineText> lines;
    int32_t added = 0;
    for (const TLineGroup& group : groups) {
        if (std::find(own.begin(), own.end(), group) != own.end())
            continue;
        lines.insert(lines.end(), group.begin(), group.end());
        ++added;
    }
    if (lines.empty())
        return 0;
    const TBlockRef& rec = db.BlockIndex[static_cast<std::size_t>(id)];
    TFieldRef work = EmptyFieldRef();
    AppendFieldLines(db.BlockIndex, db.FieldIndex, rec, lines, work);
    StampChange(db.BlockIndex, db.FieldIndex, db.BlockIDX, rec, work);
    DataChanged(false);
    return added;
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
                counts.LinesLeft += person.Carry.LinesLeft;
                if (action == 0) {
                    std::vector<std::string> before;
                    if (GetPersByID(before, target.BlockIndex, target.FieldIndex, matched) != 0) {
                        ++counts.FailedPersons;
                        continue;
                    }
                    int32_t values = 0;
                    const std::string ownNote = PersonNote(target, matched, 0);
                    const std::string note = TakeOverNote(person, ownNote);
                    // Written only when it differs: a note of the target that
                    // is a note record stays linked.
                    if (Trim(note) != Trim(ownNote) && GChangePersNote(t, matched, note.c_str()) == 0)
                        ++values;
                    if (ChangeMergedPerson(t, matched, TakeOverTexts(person.Texts, before)) < 0) {
                        ++counts.FailedPersons;
                    } else {
                        std::vector<std::string> after;
                        GetPersByID(after, target.BlockIndex, target.FieldIndex, matched);
                        values += ChangedEntries(before, after);
                        values += CarryGroups(target, matched, person.Carry.Groups);
                    }
                    if (values == 0)
                        continue;
                    ++counts.ChangedPersons;
                    counts.ChangedValues += values;
                } else {
                    char reply[32] = {};
                    const int32_t id = GCreatePerson(t, person.Texts[piGivenNames].c_str(),
                                                     person.Texts[piSurname].c_str(), person.Texts[piSex].c_str(),
                                                     reply, sizeof reply);
                    if (id < 0) {
                        ++counts.FailedPersons;
                        continue;
                    }
                    // Every value of a new person is a value taken over.
                    const std::vector<std::string> before(PersItemCount);
                    ChangeMergedPerson(t, id, person.Texts);
                    std::vector<std::string> after;
                    GetPersByID(after, target.BlockIndex, target.FieldIndex, id);
                    int32_t values = ChangedEntries(before, after);
                    if (!IsBlank(person.Note + person.SourceMarks) &&
                        GChangePersNote(t, id, (person.Note + person.SourceMarks).c_str()) == 0)
                        ++values;
                    values += CarryGroups(target, id, person.Carry.Groups);
                    ++counts.CreatedPersons;
                    counts.ChangedValues += values;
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
