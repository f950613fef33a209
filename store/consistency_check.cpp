#include "store/consistency_check.h"

#include "core/messages.h"
#include "core/parallel_slices.h"
#include "core/text_trim.h"
#include "store/block_index.h"
#include "store/complete_replies.h"
#include "store/family_views.h"
#include "store/line_chain.h"
#include "store/line_editing.h"
#include "store/relation_queries.h"

#include <algorithm>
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

// A family that the check removes: no member, no data, no multimedia.
bool IsEmptyFamily(int32_t famId, TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                   int32_t firstPersBlock)
{
    return !CheckFamilyMembers(famId, blocks, fields, blockIDX, firstPersBlock) &&
           FamilyHasNoData(famId, blocks, fields, blockIDX) && FamilyHasNoMultimedia(famId, blocks, fields, blockIDX);
}

// What the check has found out about the records that links name. A
// family's verdict cannot change while the persons are checked (only their
// lines change), so each family is judged once however many links name it.
class TFamilyVerdicts {
public:
    explicit TFamilyVerdicts(std::size_t records) : verdicts_(records, Unknown) {}

    bool IsEmpty(int32_t famId, TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock)
    {
        const auto n = static_cast<std::size_t>(famId);
        if (n >= verdicts_.size())
            return IsEmptyFamily(famId, blocks, fields, blockIDX, firstPersBlock);
        if (verdicts_[n] == Unknown)
            verdicts_[n] = IsEmptyFamily(famId, blocks, fields, blockIDX, firstPersBlock) ? Empty : Kept;
        return verdicts_[n] == Empty;
    }

    // Records a family as kept, known without asking IsEmptyFamily.
    void Keep(int32_t famId)
    {
        const auto n = static_cast<std::size_t>(famId);
        if (n < verdicts_.size())
            verdicts_[n] = Kept;
    }

    bool KnownKept(int32_t famId) const
    {
        const auto n = static_cast<std::size_t>(famId);
        return famId >= 0 && n < verdicts_.size() && verdicts_[n] == Kept;
    }

private:
    enum : uint8_t { Unknown, Kept, Empty };
    std::vector<uint8_t> verdicts_;
};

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

// Checks the FAMS and FAMC lines of one person: a link to no record or to
// an empty family is blanked with its sub-lines. False when the check must
// end.
bool CheckPersonLinks(int32_t persId, TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                      int32_t firstPersBlock, TFamilyVerdicts& verdicts)
{
    return WalkPersonLinks(persId, blocks, fields, blockIDX, [&](int32_t line, int32_t fam) {
               if (fam < 0 || verdicts.IsEmpty(fam, blocks, fields, blockIDX, firstPersBlock))
                   BlankFieldGroup(fields, line);
               return true;
           }) != EPersonWalk::Failed;
}

// The reading part of the check, done before it by several threads at once:
// which families certainly stay, and which persons' links are all sound. It
// only reads; the check trusts its answers for the records nothing has
// changed yet, and does the work itself for every other record.
class TCheckScan {
public:
    TCheckScan(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
               int32_t firstPersBlock, int32_t firstFamBlock)
        : blocks_(blocks), fields_(fields), blockIDX_(blockIDX), firstPersBlock_(firstPersBlock),
          kept_(blocks.size(), 0)
    {
        const std::size_t from = StartAt(firstFamBlock);
        if (from >= blocks.size())
            return;
        ForEachSlice(blocks.size() - from, kRecordsPerSlice, [&](std::size_t a, std::size_t b) {
            for (std::size_t i = from + a; i < from + b; ++i)
                kept_[i] = FamilyWithMembers(i) ? 1 : 0;
        });
    }

    // A family record found in the index by its own identifier that has a
    // member: IsEmptyFamily would say no. Records added after the scan (the
    // check's repairs append some) were never scanned: the check looks at
    // them itself.
    bool FamilyKept(std::size_t i) const { return i < kept_.size() && kept_[i] != 0; }

    // For the records [from, to): 1 where the person check would change
    // nothing and go on (or the record is no person), 0 where it has to look
    // itself. Families only count with a verdict already known as kept.
    std::vector<uint8_t> SoundPersons(std::size_t from, std::size_t to, const TFamilyVerdicts& verdicts) const
    {
        std::vector<uint8_t> sound(to > from ? to - from : 0, 0);
        ForEachSlice(sound.size(), kRecordsPerSlice, [&](std::size_t a, std::size_t b) {
            for (std::size_t i = a; i < b; ++i)
                sound[i] = PersonSound(from + i, verdicts) ? 1 : 0;
        });
        return sound;
    }

private:
    static constexpr std::size_t kRecordsPerSlice = 16384;

    bool FamilyWithMembers(std::size_t i) const
    {
        const TBlockRef& block = blocks_[i];
        return block.BlockName == "FAM" && FindBlockByXref(blockIDX_, block.Adress.view()) >= 0 &&
               CheckFamilyMembers(static_cast<int32_t>(i), blocks_, fields_, blockIDX_, firstPersBlock_);
    }

    // CheckPersonLinks without changing anything: true when it would blank
    // no line and not end the check.
    bool PersonSound(std::size_t p, const TFamilyVerdicts& verdicts) const
    {
        if (blocks_[p].BlockName != "INDI")
            return true;
        return WalkPersonLinks(static_cast<int32_t>(p), blocks_, fields_, blockIDX_, [&](int32_t, int32_t fam) {
                   return verdicts.KnownKept(fam);
               }) == EPersonWalk::Done;
    }

    const TBlockIndex& blocks_;
    const TFieldIndex& fields_;
    const TBlockIDX& blockIDX_;
    int32_t firstPersBlock_;
    std::vector<uint8_t> kept_;
};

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
    std::vector<std::string> data;
    GetFamData(famId, data, blocks, fields, blockIDX, 1);
    if (data.size() > FamDataItemCount)
        return false;
    if (data.size() < fdNote + 1)
        return true;
    for (int item = fdMarrDate; item <= fdNote; ++item) {
        const std::string_view value = TrimView(data[static_cast<std::size_t>(item)]);
        if (item == fdFamOrder ? value != "0" : !value.empty())
            return false;
    }
    return true;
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
                        int32_t lastPersBlock, int32_t firstFamBlock)
{
    // The check reads every record and changes few or none. The reading is
    // shared among threads first (TCheckScan); the walk below then asks it
    // about each record and does the work itself only where the scan could
    // not be sure, in the same order as ever, so the result is the same.
    TFamilyVerdicts verdicts(blocks.size());
    const TCheckScan scan(blocks, fields, blockIDX, firstPersBlock, firstFamBlock);

    // Families without members, data and objects. Their index entries stay,
    // so the persons' links to them are still found below and go as well.
    bool blanked = false;
    for (std::size_t i = StartAt(firstFamBlock); i < blocks.size(); ++i) {
        // A family with members is kept, as long as nothing has changed
        // since the scan.
        if (!blanked && scan.FamilyKept(i)) {
            verdicts.Keep(static_cast<int32_t>(i));
            continue;
        }
        if (blocks[i].BlockName != "FAM")
            continue;
        if (FindBlockByXref(blockIDX, blocks[i].Adress.view()) < 0)
            continue;
        // The record itself is judged, also when another record carries the
        // same identifier.
        if (verdicts.IsEmpty(static_cast<int32_t>(i), blocks, fields, blockIDX, firstPersBlock)) {
            blocks[i].BlockName.clear();
            blocks[i].Adress.clear();
            blanked = true;
        }
    }
    if (blanked)
        SortBlockIDX(blockIDX);

    // Links of persons that lead to no record or to an empty family (a
    // family blanked above keeps its verdict). A person's check reads and
    // changes only that person's own lines, so what the scan finds sound
    // stays sound whatever the check changes elsewhere.
    const std::size_t lastPerson = static_cast<std::size_t>(std::max(lastPersBlock, 0));
    const std::vector<uint8_t> sound =
        scan.SoundPersons(StartAt(firstPersBlock), std::min(blocks.size(), lastPerson + 1), verdicts);
    for (std::size_t p = StartAt(firstPersBlock); p < blocks.size() && p <= lastPerson; ++p) {
        if (sound[p - StartAt(firstPersBlock)] != 0)
            continue;
        if (blocks[p].BlockName != "INDI")
            continue;
        if (!CheckPersonLinks(static_cast<int32_t>(p), blocks, fields, blockIDX, firstPersBlock, verdicts)) {
            ShowMessage(CheckDatabaseErrorMessage);
            return false;
        }
    }
    return true;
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
