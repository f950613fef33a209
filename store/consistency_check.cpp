#include "store/consistency_check.h"

#include "core/messages.h"
#include "core/parallel_slices.h"
#include "core/text_trim.h"
#include "store/block_index.h"
#include "store/complete_replies.h"
#include "store/line_chain.h"
#include "store/line_editing.h"
#include "store/link_values.h"
#include "store/record_files.h"
#include "store/record_reading.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace tavlo {

namespace {

bool ValidBlock(const TBlockIndex& blocks, int64_t n)
{
    return n >= 0 && static_cast<uint64_t>(n) < blocks.size();
}

bool ValidLine(const TFieldIndex& fields, int64_t n)
{
    return n >= 0 && static_cast<uint64_t>(n) < fields.size();
}

std::size_t StartAt(int32_t marker)
{
    return marker > 0 ? static_cast<std::size_t>(marker) : 0;
}

constexpr std::size_t kRecordsPerSlice = 16384;

enum class EPersonWalk { Done, Stopped, Failed };

// Walks the lines of one person up to the first line of another record and
// calls link(line, family) for each FAMS and FAMC line, the family being the
// record its value names (-1 for none); a link that returns false stops the
// walk (Stopped). Failed when the chain is too long or runs in a circle,
// which ends the whole check. The walk reads each line's next index after
// link has returned, so link may change the line's group.
template <typename Link>
EPersonWalk WalkPersonLinks(int32_t persId, const TBlockIndex& blocks, const TFieldIndex& fields,
                            const TBlockIDX& blockIDX, Link&& link)
{
    // Line 0 is a person's first line where the header has no lines of its
    // own; only -1 stands for none.
    const int32_t first = blocks[static_cast<std::size_t>(persId)].FieldID;
    if (first < 0)
        return EPersonWalk::Done;
    int32_t count = 0;
    int32_t last = -1;
    for (int32_t i : LineChain(fields, first)) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.BlockID != persId + 1)
            return EPersonWalk::Done;
        if (++count > MaxCheckedPersonLines)
            return EPersonWalk::Failed;
        last = i;
        if (f.FieldName != "FAMS" && f.FieldName != "FAMC")
            continue;
        if (!link(i, FindBlockByXref(blockIDX, f.DataStr.view())))
            return EPersonWalk::Stopped;
    }
    // The walk ends after at most as many steps as there are lines; a chain
    // that still goes on there runs in a circle.
    if (last >= 0) {
        const int32_t next = fields[static_cast<std::size_t>(last)].NextID;
        if (next != 0 && ValidLine(fields, next) && fields[static_cast<std::size_t>(next)].BlockID == persId + 1)
            return EPersonWalk::Failed;
    }
    return EPersonWalk::Done;
}

// A person's FAMS or FAMC line the check takes out: one that names a record
// of another kind (a source, a person, a record taken out of use), which no
// reader can follow as a family. A link to a record the data space never
// held stays as it came in, as every other link to nowhere does; a link to
// a family keeps that family.
bool LinkToAnotherKind(const TBlockIndex& blocks, int32_t target)
{
    return target >= 0 && blocks[static_cast<std::size_t>(target)].BlockName != "FAM";
}

// What one reading of the persons finds, on several threads: the records
// that living persons name in their FAMS and FAMC lines (a family so named
// has that person as a member, whatever its own lines say: its HUSB, WIFE or
// CHIL line may be missing, or cut, in a file of another program), and the
// persons of the checked range whose lines the check must change or whose
// chain ends it, in record order.
struct TPersonScan {
    std::vector<uint8_t> Named;
    std::vector<int32_t> ToCheck;
};

TPersonScan ScanPersons(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                        std::size_t firstChecked, std::size_t endChecked)
{
    TPersonScan scan;
    scan.Named.assign(blocks.size(), 0);
    std::mutex lock;
    ForEachSlice(blocks.size(), kRecordsPerSlice, [&](std::size_t from, std::size_t to) {
        std::vector<int32_t> named, toCheck;
        for (std::size_t p = from; p < to; ++p) {
            if (blocks[p].BlockName != "INDI")
                continue;
            const bool checked = p >= firstChecked && p < endChecked;
            bool unsound = false;
            const EPersonWalk walk =
                WalkPersonLinks(static_cast<int32_t>(p), blocks, fields, blockIDX, [&](int32_t, int32_t target) {
                    if (target >= 0)
                        named.push_back(target);
                    unsound = unsound || LinkToAnotherKind(blocks, target);
                    return true;
                });
            if (checked && (unsound || walk == EPersonWalk::Failed))
                toCheck.push_back(static_cast<int32_t>(p));
        }
        const std::lock_guard<std::mutex> guard(lock);
        for (int32_t target : named)
            scan.Named[static_cast<std::size_t>(target)] = 1;
        scan.ToCheck.insert(scan.ToCheck.end(), toCheck.begin(), toCheck.end());
    });
    std::sort(scan.ToCheck.begin(), scan.ToCheck.end());
    return scan;
}

// True when the export writes the record: a person or family always, a
// record of another kind when it holds more than one line or a line with a
// value. A link to a record that is out of use or says nothing is left out
// of the file.
bool RecordSaysSomething(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t target)
{
    const TBlockRef& block = blocks[static_cast<std::size_t>(target)];
    const std::string_view kind = block.BlockName.view();
    if (kind == "INDI" || kind == "FAM")
        return true;
    if (kind.empty() || kind.back() == '-')
        return false;
    int lines = 0;
    bool says = false;
    WalkRecordLines(blocks, fields, target, [&](const TFieldRef& f, int32_t) {
        says = ++lines > 1 || !IsBlank(f.DataStr.view());
        return !says;
    });
    return says;
}

// A family's line that carries something of the family's own: a text or
// date, an event read without anything below it (the one blank the import
// marks it with), a link to a record that says something or that the data
// space never held (it is written back as it came in).
bool LineCarriesData(const TFieldRef& f, const TBlockIndex& blocks, const TFieldIndex& fields,
                     const TBlockIDX& blockIDX)
{
    const std::string_view value = f.DataStr.view();
    if (IsBlank(value))
        return f.Level == 1 && value == " ";
    if (!IsPointerValue(value))
        return true;
    const int32_t target = FindBlockByXref(blockIDX, value);
    return target < 0 || RecordSaysSomething(blocks, fields, target);
}

// A family that the check removes: no person names it, none of its own
// member lines names a person, and it carries no data.
bool IsEmptyFamily(int32_t famId, const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                   int32_t firstPersBlock, const std::vector<uint8_t>& named)
{
    return named[static_cast<std::size_t>(famId)] == 0 &&
           !CheckFamilyMembers(famId, blocks, fields, blockIDX, firstPersBlock) &&
           FamilyHasNoData(famId, blocks, fields, blockIDX);
}

// The first person record with the identifier, looked for as
// LocateLinkedRecord looks (from the record the index names, or from the
// first person); -1 when there is none. Where a damaged file gave a person's
// identifier to a record of another kind too, the person is still found.
int32_t LocatePerson(const TBlockIndex& blocks, const TBlockIDX& blockIDX, std::string_view xref,
                     int32_t firstPersBlock)
{
    int32_t start = FindBlockByXref(blockIDX, xref);
    if (start < 0)
        start = std::max(firstPersBlock, 0);
    for (std::size_t i = static_cast<std::size_t>(start); i < blocks.size(); ++i)
        if (blocks[i].Adress == xref && blocks[i].BlockName == "INDI")
            return static_cast<int32_t>(i);
    return -1;
}

// The families the check removes, judged on several threads: 1 for each
// family record from firstFamBlock on that is empty. A family's verdict
// reads only the persons and the records its links name, none of which the
// blanking of a family changes, except a link from one family to another;
// the check judges again until nothing more goes.
std::vector<uint8_t> EmptyFamilies(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                                   int32_t firstPersBlock, int32_t firstFamBlock, const std::vector<uint8_t>& named)
{
    std::vector<uint8_t> empty(blocks.size(), 0);
    const std::size_t from = StartAt(firstFamBlock);
    if (from >= blocks.size())
        return empty;
    ForEachSlice(blocks.size() - from, kRecordsPerSlice, [&](std::size_t a, std::size_t b) {
        for (std::size_t i = from + a; i < from + b; ++i) {
            const TBlockRef& block = blocks[i];
            // A family the index does not find by its identifier is left
            // alone.
            empty[i] = block.BlockName == "FAM" && FindBlockByXref(blockIDX, block.Adress.view()) >= 0 &&
                               IsEmptyFamily(static_cast<int32_t>(i), blocks, fields, blockIDX, firstPersBlock, named)
                           ? 1
                           : 0;
        }
    });
    return empty;
}

bool RunCheck(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
              int32_t lastPersBlock, int32_t firstFamBlock, bool tell, TCheckRepairs* repairs)
{
    TCheckRepairs done;
    const std::size_t firstPerson = StartAt(firstPersBlock);
    const std::size_t endPerson = std::min(blocks.size(), static_cast<std::size_t>(std::max(lastPersBlock, 0)) + 1);
    // Blanking families changes no person's line, and a person's link never
    // names a family that goes (it makes the person a member), so what the
    // reading finds about the persons holds to the end.
    const TPersonScan persons = ScanPersons(blocks, fields, blockIDX, firstPerson, endPerson);

    // Empty families. Their index entries stay. Blanking one can empty
    // another only where that one's data is a link to it; so the families
    // are judged again after a round that blanked some.
    for (;;) {
        const std::vector<uint8_t> empty =
            EmptyFamilies(blocks, fields, blockIDX, firstPersBlock, firstFamBlock, persons.Named);
        int32_t blanked = 0;
        for (std::size_t i = 0; i < empty.size(); ++i) {
            if (empty[i] == 0)
                continue;
            blocks[i].BlockName.clear();
            blocks[i].Adress.clear();
            ++blanked;
        }
        if (blanked == 0)
            break;
        done.Families += blanked;
        SortBlockIDX(blockIDX);
    }

    // Links of persons to records of another kind, in record order; a chain
    // too long or in a circle ends the check there.
    bool whole = true;
    for (const int32_t p : persons.ToCheck) {
        const EPersonWalk walk = WalkPersonLinks(p, blocks, fields, blockIDX, [&](int32_t line, int32_t target) {
            if (LinkToAnotherKind(blocks, target)) {
                BlankFieldGroup(fields, line);
                ++done.Links;
            }
            return true;
        });
        if (walk == EPersonWalk::Failed) {
            if (tell)
                ShowMessage(CheckDatabaseErrorMessage);
            whole = false;
            break;
        }
    }
    if (repairs)
        *repairs = done;
    return whole;
}

} // namespace

bool CheckFamilyMembers(int32_t famId, const TBlockIndex& blocks, const TFieldIndex& fields,
                        const TBlockIDX& blockIDX, int32_t firstPersBlock)
{
    if (!ValidBlock(blocks, famId))
        return false;
    for (int32_t i : RecordLines(blocks, fields, famId)) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.BlockID != famId + 1)
            return false;
        if (f.FieldName != "HUSB" && f.FieldName != "WIFE" && f.FieldName != "CHIL")
            continue;
        // A member is a person. An empty link names nobody (compared as it
        // is, it would find the header or a record taken out of use, whose
        // identifiers are empty), and a link to a record of another kind or
        // to a deleted person names no member: the export leaves such links
        // out, and a family kept for them would be taken out when its file
        // is read back.
        if (IsBlank(f.DataStr.view()))
            continue;
        if (LocatePerson(blocks, blockIDX, f.DataStr.view(), firstPersBlock) >= 0)
            return true;
    }
    return false;
}

bool FamilyHasNoData(int32_t famId, const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    if (!ValidBlock(blocks, famId) || blocks[static_cast<std::size_t>(famId)].BlockName != "FAM")
        return true;
    bool data = false;
    int32_t skipBelow = -1; // level of a line whose sub-lines go with it
    WalkRecordLines(blocks, fields, famId, [&](const TFieldRef& f, int32_t) {
        if (skipBelow >= 0) {
            if (f.Level > skipBelow)
                return true;
            skipBelow = -1;
        }
        const std::string_view tag = f.FieldName.view();
        // The members are judged apart; the change stamp and the order
        // number the editor gives every family say nothing of it.
        if (f.Level == 1 && (tag == "HUSB" || tag == "WIFE" || tag == "CHIL" || tag == "CHAN")) {
            skipBelow = f.Level;
            return true;
        }
        if (tag == "_FAMORD" && TrimView(f.DataStr.view()) == "0")
            return true;
        data = LineCarriesData(f, blocks, fields, blockIDX);
        return !data;
    });
    return !data;
}

bool FamilyHasNoMultimedia(int32_t famId, TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX)
{
    std::vector<std::string> media;
    // A list that cannot be read counts as holding objects: the family stays.
    if (GetFamMultiMedia(famId, media, blocks, fields, blockIDX) < 0 || media.size() > 4)
        return false;
    for (const std::string& entry : media)
        if (!IsBlank(entry))
            return false;
    return true;
}

int32_t BlankLinesNaming(TFieldIndex& fields, std::string_view xref)
{
    if (xref.empty())
        return 0;
    int32_t count = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].DataStr == xref) {
            BlankFieldGroup(fields, static_cast<int32_t>(i));
            ++count;
        }
    }
    return count;
}

int32_t CheckDatabase(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                      int32_t lastPersBlock, int32_t firstFamBlock)
{
    CheckDatabaseToEnd(blocks, fields, blockIDX, firstPersBlock, lastPersBlock, firstFamBlock);
    return 0;
}

bool CheckDatabaseToEnd(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                        int32_t lastPersBlock, int32_t firstFamBlock, TCheckRepairs* repairs)
{
    return RunCheck(blocks, fields, blockIDX, firstPersBlock, lastPersBlock, firstFamBlock, true, repairs);
}

TCheckRepairs CheckRepairsOfPair(const std::string& rootPath, const std::string& spaceName)
{
    // The arrays map the files privately: what the check changes stays in
    // this process and goes with the arrays.
    TBlockIndex blocks;
    TFieldIndex fields;
    TBlockIDX blockIDX;
    int32_t firstPers = 0, firstFam = 0, lastPers = 0, lines = 0;
    TCheckRepairs repairs;
    try {
        if (LoadBlockIndex(blocks, firstPers, firstFam, lastPers, blockIDX, rootPath, spaceName) != 0 ||
            LoadFieldIndex(fields, rootPath, spaceName, lines, ELineCheck::KnownSound) != 0)
            return repairs;
    } catch (const EInOutError&) {
        return repairs;
    }
    RunCheck(blocks, fields, blockIDX, firstPers, lastPers, firstFam, false, &repairs);
    return repairs;
}

int32_t DeleteFamily(int32_t famId, TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX)
{
    if (!ValidBlock(blocks, famId))
        return 0;
    TBlockRef& fam = blocks[static_cast<std::size_t>(famId)];
    if (fam.BlockName != "FAM")
        return 0;
    const std::string xref = fam.Adress.str();
    fam.BlockName.clear();
    fam.Adress.clear();
    BlankLinesNaming(fields, xref);
    SortBlockIDX(blockIDX);
    return 1;
}

int32_t ChangePlaces(TFieldIndex& fields, std::string_view oldName, std::string_view newName)
{
    int32_t count = 0;
    std::string joined;
    std::vector<TLineText> pieces;
    // The lines appended for long new names are CONC lines, never looked at.
    const std::size_t lineCount = fields.size();
    for (std::size_t i = 0; i < lineCount; ++i) {
        const TFieldRef& f = fields[i];
        if (f.FieldName != "PLAC" || !oldName.starts_with(f.DataStr.view()))
            continue;
        // A place the editor or another program wrote in CONC lines is
        // compared whole.
        int32_t lastConc = -1;
        const bool continued = JoinConcLines(fields, f, joined, &lastConc);
        if (continued ? joined != oldName : f.DataStr != oldName)
            continue;
        ++count;
        if (!continued && newName.size() <= MaxWrittenValue) {
            fields[i].DataStr.assign(newName);
            continue;
        }
        // The old rest is blanked where it stands; the new name is written
        // whole, its rest in new CONC lines chained right below the line.
        if (continued) {
            for (int32_t k = f.NextID; ValidLine(fields, k); k = fields[static_cast<std::size_t>(k)].NextID) {
                BlankField(fields[static_cast<std::size_t>(k)]);
                if (k == lastConc)
                    break;
            }
        }
        pieces.clear();
        AppendValueLines(pieces, f.Level, "PLAC", newName);
        const int32_t after = f.NextID;
        const int32_t blockId = f.BlockID;
        fields[i].DataStr.assign(pieces[0].Value);
        if (pieces.size() == 1)
            continue;
        const auto firstNew = static_cast<int32_t>(fields.size());
        for (std::size_t k = 1; k < pieces.size(); ++k) {
            TFieldRef line = EmptyFieldRef();
            line.BlockID = blockId;
            line.FieldName.assign(pieces[k].Tag);
            line.Level = pieces[k].Level;
            line.DataStr.assign(pieces[k].Value);
            line.NextID = k + 1 < pieces.size() ? static_cast<int32_t>(fields.size()) + 1 : after;
            fields.push_back(line);
        }
        fields[i].NextID = firstNew;
    }
    return count;
}

int32_t CountPersons(const TBlockIndex& blocks, int32_t firstPersBlock)
{
    int32_t count = 0;
    for (std::size_t i = StartAt(firstPersBlock); i < blocks.size(); ++i)
        if (blocks[i].BlockName == "INDI")
            ++count;
    return count;
}

int32_t CountFamilies(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                      int32_t lastPersBlock, int32_t firstFamBlock)
{
    CheckDatabase(blocks, fields, blockIDX, firstPersBlock, lastPersBlock, firstFamBlock);
    return CountFamilyRecords(blocks, firstFamBlock);
}

int32_t CountFamilyRecords(const TBlockIndex& blocks, int32_t firstFamBlock)
{
    int32_t count = 0;
    for (std::size_t i = StartAt(firstFamBlock); i < blocks.size(); ++i)
        if (blocks[i].BlockName == "FAM")
            ++count;
    return count;
}

} // namespace tavlo
