#include "library/record_replies.h"

#include "core/parallel_slices.h"
#include "core/reply_escapes.h"
#include "library/export_frame.h"
#include "store/family_views.h"
#include "store/line_pages.h"
#include "store/person_query.h"
#include "store/relation_queries.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace tavlo {

TRecordReply PersonReply(const TDBDefaults& db, int32_t id)
{
    TRecordReply reply;
    if (!IsRecordIndex(db, id))
        return reply;
    TStringList list;
    if (GetPersByID(list, db.BlockIndex, db.FieldIndex, id) < 0 || list.empty())
        return reply;
    // Entry 0, the ID, is not sent. A TAB in a stored text (a place read
    // from a GEDCOM file) must not shift the fields after it.
    TStringList entries;
    entries.reserve(list.size() - 1);
    for (auto it = list.begin() + 1; it != list.end(); ++it)
        entries.push_back(EscapeReplyText(*it));
    reply.Text = CountedText(entries, '\t');
    reply.Result = static_cast<int32_t>(list.size());
    return reply;
}

TRecordReply FamilyDataReply(const TDBDefaults& db, int32_t id, int32_t withSources)
{
    TRecordReply reply;
    if (!IsRecordIndex(db, id))
        return reply;
    TStringList list;
    if (GetFamData(id, list, db.BlockIndex, db.FieldIndex, db.BlockIDX, withSources) < 0)
        return reply;
    reply.Text = CountedText(list, '\x07');
    reply.Result = static_cast<int32_t>(list.size());
    return reply;
}

namespace {

TStringList FamiliesOfPerson(const TDBDefaults& db, int32_t id, int32_t partnerNetwork)
{
    TStringList families;
    if (IsRecordIndex(db, id)) {
        // Without the switch the person's own families; with it those of
        // the partners, the partners' partners and so on.
        std::vector<int32_t> persons{id};
        if (partnerNetwork != 0) {
            for (std::size_t i = 0; i < persons.size(); ++i) {
                TStringList partners;
                if (!IsRecordIndex(db, persons[i]))
                    continue;
                GetPartIdsByPersId(partners, db.BlockIndex, db.FieldIndex, persons[i], db.FirstFamBlock, false,
                                   db.BlockIDX);
                for (const auto& p : partners) {
                    const int32_t partner = std::stoi(p);
                    if (std::find(persons.begin(), persons.end(), partner) == persons.end())
                        persons.push_back(partner);
                }
            }
        }
        for (int32_t person : persons) {
            if (!IsRecordIndex(db, person))
                continue;
            TStringList own;
            GetFamIdsByPersId(own, db.BlockIndex, db.FieldIndex, person, db.FirstFamBlock, db.BlockIDX);
            for (const auto& f : own)
                if (f != std::to_string(person))
                    families.push_back(f);
        }
    }
    return SortedOnce(families);
}

TRecordReply CountedReply(const TStringList& entries)
{
    return {static_cast<int32_t>(entries.size()), CountedText(entries, '\t')};
}

} // namespace

TRecordReply FamiliesOfPersonReply(const TDBDefaults& db, int32_t id, int32_t partnerNetwork)
{
    return CountedReply(FamiliesOfPerson(db, id, partnerNetwork));
}

TRecordReply PartnersReply(const TDBDefaults& db, int32_t id, int32_t wifeFirst)
{
    TStringList list;
    if (id >= 1 && IsRecordIndex(db, id) &&
        GetPersIdsByFamId(list, db.BlockIndex, db.FieldIndex, id, db.FirstPersBlock, wifeFirst == 1, db.BlockIDX,
                          true) < 0)
        return {};
    return CountedReply(list);
}

TRecordReply PartnerIdsReply(const TDBDefaults& db, int32_t id)
{
    TStringList list;
    if (IsRecordIndex(db, id) &&
        GetPartIdsByPersId(list, db.BlockIndex, db.FieldIndex, id, db.FirstFamBlock, true, db.BlockIDX) < 0)
        return {};
    return CountedReply(list);
}

int32_t SendRecordReply(const TRecordReply& reply, char* buffer, int32_t size)
{
    if (reply.Result < 0)
        return reply.Result;
    CopyReply(reply.Text, buffer, size);
    return reply.Result;
}

namespace {

// A reply as the caller of the single export reads it: up to its first zero
// byte (a zero would also end the whole stretch's reply early).
void AppendPiece(std::string& out, const TRecordReply& reply)
{
    const std::size_t end = std::min(reply.Text.size(), std::strlen(reply.Text.c_str()));
    out += std::to_string(reply.Result);
    out += ':';
    out += std::to_string(end);
    out += ':';
    out.append(reply.Text, 0, end);
}

// The head of a record's entry in a batch reply: its mark ('P' a person,
// 'F' a family), its number and a colon.
void AppendMark(std::string& out, char mark, int32_t id)
{
    out += mark;
    out += std::to_string(id);
    out += ':';
}

// The family number a family list entry names, as its reader parses it; -1
// for an entry that is no whole number.
int32_t FamilyNumber(const std::string& entry)
{
    int32_t id = -1;
    const auto res = std::from_chars(entry.data(), entry.data() + entry.size(), id);
    if (res.ec != std::errc{} || res.ptr != entry.data() + entry.size())
        return -1;
    return id;
}

// The record numbers from fromId to toId that the data space has: the first
// and how many (none where the two leave nothing between them).
struct TStretchRange {
    int32_t First = 0;
    std::size_t Count = 0;
};

TStretchRange StretchRange(const TDBDefaults& db, int32_t fromId, int32_t toId)
{
    const int32_t first = std::max(0, fromId);
    const int64_t last = std::min<int64_t>(toId, static_cast<int64_t>(db.BlockIndex.size()) - 1);
    return {first, last < first ? 0 : static_cast<std::size_t>(last - first + 1)};
}

// The persons of the record numbers from to to (to left out) with their
// family lists; the families they name are added to families in the order
// first met.
void AppendStretchPersons(const TDBDefaults& db, int32_t from, int32_t to, bool withFamilies, std::string& out,
                          std::vector<int32_t>& families)
{
    std::unordered_set<int32_t> familiesMet;
    for (int32_t id = from; id < to; ++id) {
        const TRecordReply person = PersonReply(db, id);
        if (person.Result < 0)
            continue;
        AppendMark(out, 'P', id);
        AppendPiece(out, person);
        if (!withFamilies)
            continue;
        const TStringList own = FamiliesOfPerson(db, id, 0);
        AppendPiece(out, CountedReply(own));
        for (const std::string& entry : own) {
            const int32_t famId = FamilyNumber(entry);
            if (famId >= 0 && familiesMet.insert(famId).second)
                families.push_back(famId);
        }
    }
}

void AppendStretchFamily(const TDBDefaults& db, int32_t famId, std::string& out)
{
    AppendMark(out, 'F', famId);
    AppendPiece(out, PartnersReply(db, famId, 0));
    AppendPiece(out, FamilyDataReply(db, famId, 0));
}

} // namespace

std::string PersonsOfStretchReply(const TDBDefaults& db, int32_t fromId, int32_t toId, bool withFamilies)
{
    const TStretchRange range = StretchRange(db, fromId, toId);
    const int32_t first = range.First;
    const std::size_t count = range.Count;
    if (count == 0)
        return {};
    // The persons are read in chunks on several threads, each chunk's text
    // and families kept in its own slot and joined in record order, so the
    // reply is the same as from one pass. Partners mostly lie in different
    // chunks: the families are gathered from all chunks first, so that each
    // is read and sent once per call, after the persons. An error in a
    // chunk (no memory left) reaches the caller once every chunk has ended.
    constexpr std::size_t kRecordsPerChunk = 1024;
    const std::size_t chunks = ChunkCount(count, kRecordsPerChunk);
    std::vector<std::string> personTexts(chunks);
    std::vector<std::vector<int32_t>> chunkFamilies(chunks);
    ForEachChunk(count, kRecordsPerChunk, [&](std::size_t chunk, std::size_t from, std::size_t to) {
        AppendStretchPersons(db, first + static_cast<int32_t>(from), first + static_cast<int32_t>(to), withFamilies,
                             personTexts[chunk], chunkFamilies[chunk]);
    });
    std::vector<int32_t> families;
    {
        std::unordered_set<int32_t> familiesMet;
        for (const std::vector<int32_t>& met : chunkFamilies)
            for (int32_t famId : met)
                if (familiesMet.insert(famId).second)
                    families.push_back(famId);
    }
    chunkFamilies = {};
    constexpr std::size_t kFamiliesPerChunk = 512;
    std::vector<std::string> familyTexts(ChunkCount(families.size(), kFamiliesPerChunk));
    ForEachChunk(families.size(), kFamiliesPerChunk, [&](std::size_t chunk, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            AppendStretchFamily(db, families[i], familyTexts[chunk]);
    });
    // The families are read after the persons, their partners again: the
    // stretch's lines go back once the families are done.
    GiveBackRecordLines(db.BlockIndex, db.FieldIndex, first, first + static_cast<int32_t>(count));
    std::size_t total = 0;
    for (const std::string& text : personTexts)
        total += text.size();
    for (const std::string& text : familyTexts)
        total += text.size();
    std::string reply;
    reply.reserve(total);
    for (const std::string& text : personTexts)
        reply += text;
    for (const std::string& text : familyTexts)
        reply += text;
    return reply;
}

std::vector<std::string> PersonsOfIdsReply(const TDBDefaults& db, const int32_t* ids, std::size_t count,
                                           bool withPersons, bool withPartners)
{
    if (ids == nullptr || count == 0)
        return {};
    // Found persons lie all over the data space: each chunk of the list is
    // read on a thread of its own into its own slot, the slots kept in list
    // order, so the reply is the same as from one pass.
    constexpr std::size_t kIdsPerChunk = 256;
    std::vector<std::string> texts(ChunkCount(count, kIdsPerChunk));
    ForEachChunk(count, kIdsPerChunk, [&](std::size_t chunk, std::size_t from, std::size_t to) {
        std::string& out = texts[chunk];
        for (std::size_t i = from; i < to; ++i) {
            AppendMark(out, 'P', ids[i]);
            if (withPersons)
                AppendPiece(out, PersonReply(db, ids[i]));
            if (withPartners)
                AppendPiece(out, PartnerIdsReply(db, ids[i]));
        }
    });
    return texts;
}

std::vector<std::string> FamiliesOfStretchReply(const TDBDefaults& db, int32_t fromId, int32_t toId,
                                                int32_t withSources)
{
    const TStretchRange range = StretchRange(db, fromId, toId);
    const int32_t first = range.First;
    const std::size_t count = range.Count;
    // Each chunk of records is read on a thread of its own into its own
    // slot, the slots kept in record order, so the reply is the same as from
    // one pass.
    constexpr std::size_t kRecordsPerChunk = 512;
    std::vector<std::string> texts(ChunkCount(count, kRecordsPerChunk));
    ForEachChunk(count, kRecordsPerChunk, [&](std::size_t chunk, std::size_t from, std::size_t to) {
        std::string& out = texts[chunk];
        for (std::size_t i = from; i < to; ++i) {
            const int32_t famId = first + static_cast<int32_t>(i);
            const TRecordReply family = FamilyDataReply(db, famId, withSources);
            if (family.Result < 0)
                continue;
            AppendMark(out, 'F', famId);
            AppendPiece(out, family);
        }
    });
    return texts;
}

} // namespace tavlo
