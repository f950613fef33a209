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
#include "store/record_append.h"
#include "store/record_files.h"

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

// One person of the source as the merge hands it to the target: the texts
// of a person in TPersRec order (dates as display dates), and its note with
// the names of its sources.
struct TMergedPerson {
    std::vector<std::string> Texts; // 22 entries, entry 0 the source ID
    std::string Note;
};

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
    std::vector<std::string> text;
    GetPersText(id, text, source.BlockIndex, source.FieldIndex, source.BlockIDX, 1);
    person.Texts = std::move(list);
    person.Note = text.empty() ? std::string() : text.front();
    return true;
}

int32_t ChangeMergedPerson(const char* target, int32_t id, const TMergedPerson& p)
{
    const auto& t = p.Texts;
    const std::string idText = std::to_string(id);
    return GChangePerson(target, idText.c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(), t[4].c_str(),
                         t[5].c_str(), t[6].c_str(), t[7].c_str(), t[8].c_str(), t[9].c_str(), t[10].c_str(),
                         t[11].c_str(), t[12].c_str(), t[13].c_str(), t[14].c_str(), t[15].c_str(), t[16].c_str(),
                         t[17].c_str(), t[18].c_str(), t[19].c_str(), t[20].c_str(), t[21].c_str());
}

} // namespace

} // namespace tavlo

extern "C" {

int32_t GImpMergeSpacesEX(const char* targetName, const char* sourceName, TavloMergeCallback* callbackCell)
{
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
                if (!ReadSourcePerson(source, static_cast<int32_t>(b), person))
                    continue;
                if (action == 0) {
                    GChangePersNote(t, matched, person.Note.c_str());
                    ChangeMergedPerson(t, matched, person);
                } else {
                    char reply[32] = {};
                    const int32_t id = GCreatePerson(t, person.Texts[piGivenNames].c_str(),
                                                     person.Texts[piSurname].c_str(), person.Texts[piSex].c_str(),
                                                     reply, sizeof reply);
                    if (id < 0)
                        continue;
                    ChangeMergedPerson(t, id, person);
                    GChangePersNote(t, id, person.Note.c_str());
                }
                GSaveDB(t, target.RootPath.c_str(), t);
            } catch (...) {
                // One person that fails does not stop the merge.
            }
        }
        return 0;
    });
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
