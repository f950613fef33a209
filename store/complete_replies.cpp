#include "store/complete_replies.h"

#include "core/full_text_match.h"
#include "core/parallel_slices.h"
#include "core/gedcom_dates.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "store/block_index.h"
#include "store/family_views.h"
#include "store/line_chain.h"
#include "store/line_editing.h"
#include "store/link_values.h"
#include "store/media_objects.h"
#include "store/person_query.h"
#include "store/record_reading.h"
#include "store/relation_queries.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <exception>
#include <mutex>

namespace tavlo {

namespace {

bool ValidRecord(const TBlockIndex& blocks, int32_t blockNo)
{
    return blockNo >= 0 && static_cast<std::size_t>(blockNo) < blocks.size();
}

int32_t MultiMediaOf(int32_t blockNo, std::vector<std::string>& list, const TBlockIndex& blocks,
                     const TFieldIndex& fields, const TBlockIDX& blockIDX, std::string_view requiredTag,
                     bool titlesOnly)
{
    try {
        if (!ValidRecord(blocks, blockNo))
            return -1;
        if (blocks[static_cast<std::size_t>(blockNo)].BlockName != requiredTag)
            return 0;
        std::vector<std::string> entries;
        WalkRecordLines(blocks, fields, blockNo, [&](const TFieldRef& f, int32_t i) {
            if (f.Level != 1 || f.FieldName != "OBJE")
                return true;
            std::string title, note, file;
            if (ReadObjectOfLine(i, title, note, file, blocks, fields, blockIDX) < 0)
                title.clear(), note.clear(), file.clear();
            if (titlesOnly)
                entries.push_back(std::move(title));
            else
                entries.push_back(file + MediaEntrySeparator + title + MediaEntrySeparator + note);
            return true;
        });
        list.insert(list.end(), entries.begin(), entries.end());
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

// "given names surname", then " birth - death", " *birth" or " +death" with
// the years that are known.
std::string PersonReadableText(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t persId)
{
    // Read for every partner of every family listed: only the names and
    // the two dates shown.
    TPersNamesAndLifeDates person;
    if (GetPersNamesAndLifeDates(persId, blocks, fields, person) < 0)
        return "NN NN"; // a person that cannot be read has no names
    std::string text = person.GivenNames + " " + person.Surname;
    const std::string birth = DateToYearText(person.BirthDate);
    const std::string death = DateToYearText(person.DeathDate);
    const bool hasBirth = !IsBlank(birth);
    const bool hasDeath = !IsBlank(death);
    if (hasBirth && hasDeath)
        text += " " + birth + " - " + death;
    else if (hasBirth)
        text += " *" + birth;
    else if (hasDeath)
        text += " +" + death;
    return text;
}

// "husband / wife" of a family; "-/-" when its members cannot be read.
std::string FamilyCaption(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                          int32_t famId)
{
    // The caller knows no first-person marker; a member that the index does
    // not find is then looked for from the first record on. Only the two
    // partners are shown: the children need no ordering by birth.
    std::vector<std::string> members;
    GetPersIdsByFamId(members, blocks, fields, famId, 0, false, blockIDX, true);
    if (members.empty())
        return "-/-";
    std::string caption;
    if (members[0] != "0")
        caption = PersonReadableText(blocks, fields, std::stoi(members[0]));
    if (members.size() > 1 && members[1] != "0") {
        if (!caption.empty())
            caption += " / ";
        caption += PersonReadableText(blocks, fields, std::stoi(members[1]));
    }
    return caption;
}

std::string ObjectTitleOrXref(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                              std::string_view value)
{
    std::string title, note, file;
    if (GetObjectByName(value, title, note, file, blocks, fields, blockIDX) < 0 || title.empty())
        return std::string(value);
    return title;
}

std::string SourceShortName(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                            std::string_view xref)
{
    const int32_t src = FindBlockByXref(blockIDX, xref);
    if (!ValidRecord(blocks, src) || blocks[static_cast<std::size_t>(src)].BlockName != "SOUR")
        return {};
    std::string abbr, titl;
    WalkRecordLines(blocks, fields, src, [&](const TFieldRef& f, int32_t) {
        if (f.Level == 1 && f.FieldName == "ABBR")
            abbr = f.DataStr.str();
        else if (f.Level == 1 && f.FieldName == "TITL")
            titl = f.DataStr.str();
        return true;
    });
    return abbr.empty() ? titl : abbr;
}

// "level tag value" into entry, which keeps its room: the full-text search
// makes one for every line of every person.
void AssignEntry(std::string& entry, const TFieldRef& f, std::string_view value)
{
    char level[16];
    const auto [levelEnd, error] = std::to_chars(level, level + sizeof level, f.Level);
    (void)error;
    const std::string_view tag = f.FieldName.view();
    entry.clear();
    entry.reserve(static_cast<std::size_t>(levelEnd - level) + tag.size() + value.size() + 2);
    entry.append(level, levelEnd);
    entry += ' ';
    entry += tag;
    entry += ' ';
    entry += value;
}

std::string Entry(const TFieldRef& f, std::string_view value)
{
    std::string entry;
    AssignEntry(entry, f, value);
    return entry;
}

std::string CutValue(std::string_view value)
{
    return Utf8Cut(value, decltype(TFieldRef::DataStr)::Capacity);
}

} // namespace

int32_t GetPersMultiMedia(int32_t persId, std::vector<std::string>& list, const TBlockIndex& blocks,
                          const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    return MultiMediaOf(persId, list, blocks, fields, blockIDX, "INDI", false);
}

int32_t GetFamMultiMedia(int32_t famId, std::vector<std::string>& list, const TBlockIndex& blocks,
                         const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    return MultiMediaOf(famId, list, blocks, fields, blockIDX, "FAM", false);
}

int32_t GetBlockMultiMedia(int32_t blockNo, std::vector<std::string>& list, const TBlockIndex& blocks,
                           const TFieldIndex& fields, const TBlockIDX& blockIDX, std::string_view requiredTag,
                           bool titlesOnly)
{
    return MultiMediaOf(blockNo, list, blocks, fields, blockIDX, requiredTag, titlesOnly);
}

namespace {

// Whether the record is a person: only a person has complete lines.
bool IsPersonBlock(const TBlockIndex& blocks, int32_t persId)
{
    return ValidRecord(blocks, persId) && blocks[static_cast<std::size_t>(persId)].BlockName == "INDI";
}

// Calls visit(line, value) for the lines of a record's chain in order, each
// value whole: a value longer than a line goes on in CONC lines (the editor
// writes places, names and occupations so, other programs write long texts
// so), which are joined into the line they continue as a GEDCOM reader joins
// them, and are not visited themselves. visit returns false to stop.
template <typename Visit>
void WalkWholeValues(int32_t blockNo, const TBlockIndex& blocks, const TFieldIndex& fields, Visit&& visit)
{
    std::string joined;
    int32_t lastJoined = -1; // lines up to this one were joined into a value
    bool joining = false;
    WalkRecordLines(blocks, fields, blockNo, [&](const TFieldRef& f, int32_t i) {
        if (joining) {
            if (i != lastJoined)
                return true;
            joining = false;
            return true;
        }
        if (JoinConcLines(fields, f, joined, &lastJoined)) {
            joining = true;
            return visit(f, std::string_view(joined));
        }
        return visit(f, f.DataStr.view());
    });
}

// Calls visit(line, value) for the lines of a person's chain in order
// (WalkWholeValues), the value of a link replaced: replaced(tag, value)
// gives the readable text of a FAMC/FAMS, OBJE or SOUR value. visit returns
// false to stop.
template <typename Replaced, typename Visit>
void VisitCompletePersonLines(int32_t persId, const TBlockIndex& blocks, const TFieldIndex& fields,
                              Replaced&& replaced, Visit&& visit)
{
    WalkWholeValues(persId, blocks, fields, [&](const TFieldRef& f, std::string_view value) {
        if (f.FieldName == "FAMC" || f.FieldName == "FAMS" || f.FieldName == "OBJE" || f.FieldName == "SOUR")
            return visit(f, std::string_view(replaced(f.FieldName.view(), f.DataStr.view())));
        return visit(f, value);
    });
}

// The lines of a person's chain with their links replaced (see
// VisitCompletePersonLines).
template <typename Replaced>
int32_t CompletePersonLines(int32_t persId, std::vector<std::string>& list, const TBlockIndex& blocks,
                            const TFieldIndex& fields, Replaced&& replaced)
{
    try {
        if (!IsPersonBlock(blocks, persId))
            return -1;
        std::vector<std::string> entries;
        VisitCompletePersonLines(persId, blocks, fields, replaced, [&](const TFieldRef& f, std::string_view value) {
            entries.push_back(Entry(f, value));
            return true;
        });
        list.insert(list.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

std::string ReplacedLinkValue(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                              std::string_view tag, std::string_view value)
{
    if (tag == "OBJE")
        return CutValue(ObjectTitleOrXref(blocks, fields, blockIDX, value));
    if (tag == "SOUR")
        return CutValue(SourceShortName(blocks, fields, blockIDX, value));
    return CutValue(FamilyCaption(blocks, fields, blockIDX, FindBlockByXref(blockIDX, value)));
}

} // namespace

int32_t GetPersComplete(int32_t persId, std::vector<std::string>& list, const TBlockIndex& blocks,
                        const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    return CompletePersonLines(persId, list, blocks, fields, [&](std::string_view tag, std::string_view value) {
        return ReplacedLinkValue(blocks, fields, blockIDX, tag, value);
    });
}

const std::string& TCompleteLinesCache::Value(std::string_view tag, std::string_view value,
                                              const std::function<std::string()>& make)
{
    const std::size_t kind = tag == "OBJE" ? 1 : (tag == "SOUR" ? 2 : 0);
    TShard& shard = shards_[kind * kShards + THash()(value) % kShards];
    {
        std::lock_guard<std::mutex> lock(shard.Lock);
        if (const auto known = shard.Texts.find(value); known != shard.Texts.end())
            return known->second;
    }
    // Made without the lock, so other threads go on meanwhile; where two
    // made the same text, the first one kept serves both. A map's entries
    // stay where they are while others are added.
    std::string text = make();
    std::lock_guard<std::mutex> lock(shard.Lock);
    return shard.Texts.try_emplace(std::string(value), std::move(text)).first->second;
}

void TCompleteLinesCache::SearchFor(std::string_view text, bool matchCase)
{
    std::string search = matchCase ? "1" : "0";
    search += text;
    if (search == search_)
        return;
    for (TNoteShard& shard : notes_) {
        std::lock_guard<std::mutex> lock(shard.Lock);
        shard.Holds = {};
    }
    search_ = std::move(search);
}

bool TCompleteLinesCache::NoteHolds(ENoteOf of, std::string_view xref, const std::function<bool()>& look)
{
    TNoteShard& shard = notes_[(of == ENoteOf::Family ? kShards : 0) + THash()(xref) % kShards];
    {
        std::lock_guard<std::mutex> lock(shard.Lock);
        if (const auto known = shard.Holds.find(xref); known != shard.Holds.end())
            return known->second;
    }
    const bool holds = look();
    std::lock_guard<std::mutex> lock(shard.Lock);
    return shard.Holds.try_emplace(std::string(xref), holds).first->second;
}

void TCompleteLinesCache::Clear()
{
    for (TShard& shard : shards_) {
        std::lock_guard<std::mutex> lock(shard.Lock);
        shard.Texts = {};
    }
    for (TNoteShard& shard : notes_) {
        std::lock_guard<std::mutex> lock(shard.Lock);
        shard.Holds = {};
    }
    search_.clear();
}

int32_t GetPersComplete(int32_t persId, std::vector<std::string>& list, const TBlockIndex& blocks,
                        const TFieldIndex& fields, const TBlockIDX& blockIDX, TCompleteLinesCache& cache)
{
    return CompletePersonLines(persId, list, blocks, fields,
                               [&](std::string_view tag, std::string_view value) -> const std::string& {
                                   return cache.Value(tag, value, [&] {
                                       return ReplacedLinkValue(blocks, fields, blockIDX, tag, value);
                                   });
                               });
}

namespace {

std::string_view UpToZero(std::string_view text)
{
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

// Records per chunk a thread of the full-text search takes: small enough
// that persons (slow) and families (quick) share out evenly.
constexpr std::size_t kFullTextChunk = 1000;

enum class EFullText : uint8_t { NotSeen, Seen, Found };

// Looks at every record from fromId to toId on several threads, each chunk
// with a reader of its own (makeReader() gives one: reader(id) tells what
// the record is to the walk), then counts them in record order and stops
// where one pass would have stopped after maxSeen seen. What lies behind
// that stop was read in vain.
template <typename MakeReader>
TFullTextWalk WalkInChunks(const TBlockIndex& blocks, int32_t fromId, int32_t toId, int32_t maxSeen,
                           MakeReader&& makeReader)
{
    TFullTextWalk walk;
    const int32_t first = std::max(fromId, 0);
    if (static_cast<int64_t>(toId) >= static_cast<int64_t>(blocks.size()))
        toId = static_cast<int32_t>(static_cast<int64_t>(blocks.size()) - 1);
    const std::size_t count = first <= toId ? static_cast<std::size_t>(toId - first) + 1 : 0;
    std::vector<EFullText> outcome(count, EFullText::NotSeen);
    ForEachChunk(count, kFullTextChunk, [&](std::size_t, std::size_t from, std::size_t to) {
        auto reader = makeReader();
        for (std::size_t i = from; i < to; ++i)
            outcome[i] = reader(first + static_cast<int32_t>(i));
    });
    std::size_t i = 0;
    for (; i < count && walk.Seen < maxSeen; ++i) {
        if (outcome[i] == EFullText::NotSeen)
            continue;
        ++walk.Seen;
        if (outcome[i] == EFullText::Found)
            walk.Found.push_back(first + static_cast<int32_t>(i));
    }
    walk.Next = first + static_cast<int32_t>(i);
    return walk;
}

// An addRecord for PersonNoteLines and FamilyNoteParts that adds no lines:
// it notes the NOTE records named, to be looked at once per search.
auto NoteRecordsNamed(const TBlockIndex& blocks, const TBlockIDX& blockIDX, std::vector<std::string>& noteRecords)
{
    noteRecords.clear();
    return [&blocks, &blockIDX, &noteRecords](std::string_view xref, std::vector<std::string>&) {
        const int32_t rec = FindBlockByXref(blockIDX, xref);
        if (!ValidRecord(blocks, rec))
            return false;
        if (blocks[static_cast<std::size_t>(rec)].BlockName == "NOTE")
            noteRecords.emplace_back(xref);
        return true;
    };
}

// Whether one of the NOTE records holds the text: holds(lines) looks at a
// record's note lines, once per record and search.
template <typename Holds>
bool NoteRecordsHold(TCompleteLinesCache& cache, TCompleteLinesCache::ENoteOf of, const TBlockIndex& blocks,
                     const TFieldIndex& fields, const TBlockIDX& blockIDX,
                     const std::vector<std::string>& noteRecords, Holds&& holds)
{
    return std::any_of(noteRecords.begin(), noteRecords.end(), [&](const std::string& xref) {
        return cache.NoteHolds(of, xref, [&] {
            std::vector<std::string> lines;
            AddNoteRecordLines(blocks, fields, blockIDX, xref, lines);
            return holds(lines);
        });
    });
}

// One person of the full-text search: not seen (no complete lines), seen, or
// found. entry is the caller's, kept for its memory. The lines are looked at
// as they are walked, and the walk ends at the first hit: what a reader of
// the whole listing would find first decides.
EFullText PersonWithText(int32_t id, const TFullTextMatcher& matcher, bool oneLineText, const TBlockIndex& blocks,
                         const TFieldIndex& fields, const TBlockIDX& blockIDX, TCompleteLinesCache& cache,
                         std::string& entry, std::vector<std::string>& noteRecords)
{
    if (!IsPersonBlock(blocks, id))
        return EFullText::NotSeen;
    bool anyPiece = false, hit = false, noteRecord = false;
    try {
        const auto replaced = [&](std::string_view tag, std::string_view value) -> const std::string& {
            return cache.Value(tag, value, [&] { return ReplacedLinkValue(blocks, fields, blockIDX, tag, value); });
        };
        VisitCompletePersonLines(id, blocks, fields, replaced, [&](const TFieldRef& f, std::string_view value) {
            AssignEntry(entry, f, value);
            // A reader takes the listing up to its first zero byte, and the
            // pieces between TABs, empty ones left out, as the lines joined
            // by TABs show them.
            const std::string_view line = UpToZero(entry);
            std::size_t at = 0;
            while (at <= line.size()) {
                const std::size_t tab = std::min(line.find('\t', at), line.size());
                if (tab > at) {
                    const std::string_view piece = line.substr(at, tab - at);
                    anyPiece = true;
                    if (matcher.Empty())
                        return false;
                    hit = matcher.Contains(ReducedPersonLine(piece));
                    if (hit)
                        return false;
                    noteRecord = noteRecord || PointsToNoteRecord(piece);
                }
                at = tab + 1;
            }
            return line.size() == entry.size();
        });
    } catch (const std::exception&) {
        // A listing that cannot be made is not seen.
        return EFullText::NotSeen;
    }
    if (!anyPiece)
        return EFullText::NotSeen;
    if (matcher.Empty())
        return EFullText::Seen;
    if (hit || !noteRecord)
        return hit ? EFullText::Found : EFullText::Seen;
    // Many programs keep every note in a record of its own: the person's
    // note reads it, the person's lines only name it.
    if (!oneLineText) {
        // A text over several lines may run from one part of the note into
        // the next: the note is read whole.
        std::vector<std::string> note;
        if (GetPersText(id, note, blocks, fields, blockIDX, 0) >= 0) {
            std::string joined;
            for (std::size_t i = 0; i < note.size(); ++i) {
                if (i > 0)
                    joined += '\t';
                joined += note[i];
            }
            hit = matcher.Contains(UpToZero(joined));
        }
        return hit ? EFullText::Found : EFullText::Seen;
    }
    // A text on one line is found within one line of the note, so the
    // person's own note lines and each NOTE record can be looked at apart.
    // Many persons may name one long note: each record is looked at once
    // per search, not once per person.
    const auto joinedHolds = [&](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += line;
            text += "\r\n";
        }
        return matcher.Contains(UpToZero(text));
    };
    std::vector<std::string> ownLines;
    PersonNoteLines(id, blocks, fields, ownLines, NoteRecordsNamed(blocks, blockIDX, noteRecords));
    hit = joinedHolds(ownLines) || NoteRecordsHold(cache, TCompleteLinesCache::ENoteOf::Person, blocks, fields,
                                                   blockIDX, noteRecords, joinedHolds);
    return hit ? EFullText::Found : EFullText::Seen;
}

} // namespace

TFullTextWalk FindPersonsWithText(std::string_view text, bool matchCase, int32_t fromId, int32_t toId,
                                  int32_t maxSeen, const TBlockIndex& blocks, const TFieldIndex& fields,
                                  const TBlockIDX& blockIDX, TCompleteLinesCache& cache)
{
    const TFullTextMatcher matcher(text, matchCase);
    const bool oneLineText = text.find_first_of("\r\n") == std::string_view::npos;
    cache.SearchFor(text, matchCase);
    return WalkInChunks(blocks, fromId, toId, maxSeen, [&] {
        return [&, entry = std::string(), noteRecords = std::vector<std::string>()](int32_t id) mutable {
            return PersonWithText(id, matcher, oneLineText, blocks, fields, blockIDX, cache, entry, noteRecords);
        };
    });
}

namespace {

// Whether a line of a family's note holds the text, read as the program
// reads the note: each LF ends a line, a CR is dropped, nothing after a zero
// byte.
bool FamilyNoteLineHolds(const TFullTextMatcher& matcher, std::string_view line, std::string& scratch)
{
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t end = std::min(line.find('\n', at), line.size());
        const std::string_view piece = UpToZero(line.substr(at, end - at));
        if (piece.find('\r') == std::string_view::npos) {
            if (matcher.Contains(piece))
                return true;
        } else {
            scratch.assign(piece);
            scratch.erase(std::remove(scratch.begin(), scratch.end(), '\r'), scratch.end());
            if (matcher.Contains(scratch))
                return true;
        }
        at = end + 1;
    }
    return false;
}

EFullText FamilyWithText(int32_t id, const TFullTextMatcher& matcher, const TBlockIndex& blocks,
                         const TFieldIndex& fields, const TBlockIDX& blockIDX, TCompleteLinesCache& cache,
                         std::vector<std::string>& noteRecords)
{
    std::vector<std::string> lines;
    std::string marks, scratch;
    const auto named = NoteRecordsNamed(blocks, blockIDX, noteRecords);
    if (FamilyNoteParts(id, blocks, fields, blockIDX, lines, marks, named) < 0)
        return EFullText::NotSeen;
    if (matcher.Empty())
        return EFullText::Seen;
    const auto holds = [&](const std::vector<std::string>& noteLines) {
        return std::any_of(noteLines.begin(), noteLines.end(),
                           [&](const std::string& line) { return FamilyNoteLineHolds(matcher, line, scratch); });
    };
    const bool hit = holds(lines) || FamilyNoteLineHolds(matcher, marks, scratch) ||
                     NoteRecordsHold(cache, TCompleteLinesCache::ENoteOf::Family, blocks, fields, blockIDX,
                                     noteRecords, holds);
    return hit ? EFullText::Found : EFullText::Seen;
}

} // namespace

TFullTextWalk FindFamiliesWithText(std::string_view text, bool matchCase, int32_t fromId, int32_t toId,
                                   int32_t maxSeen, const TBlockIndex& blocks, const TFieldIndex& fields,
                                   const TBlockIDX& blockIDX, TCompleteLinesCache& cache)
{
    // A text over two lines could only be found across the lines of a note:
    // it finds nothing, the families are only counted.
    const bool lineBreak = text.find_first_of("\r\n") != std::string_view::npos;
    const TFullTextMatcher matcher(lineBreak ? std::string_view() : text, matchCase);
    cache.SearchFor(text, matchCase);
    return WalkInChunks(blocks, fromId, toId, maxSeen, [&] {
        return [&, noteRecords = std::vector<std::string>()](int32_t id) mutable {
            return FamilyWithText(id, matcher, blocks, fields, blockIDX, cache, noteRecords);
        };
    });
}

int32_t GetFamComplete(int32_t famId, std::vector<std::string>& list, const TBlockIndex& blocks,
                       const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    try {
        if (!ValidRecord(blocks, famId) || blocks[static_cast<std::size_t>(famId)].BlockName != "FAM")
            return -1;
        std::vector<std::string> entries;
        bool unknownMember = false;
        WalkWholeValues(famId, blocks, fields, [&](const TFieldRef& f, std::string_view value) {
            if (f.FieldName == "HUSB" || f.FieldName == "WIFE" || f.FieldName == "CHIL") {
                const int32_t pers = FindBlockByXref(blockIDX, f.DataStr.view());
                if (!ValidRecord(blocks, pers)) {
                    unknownMember = true;
                    return false;
                }
                entries.push_back(Entry(f, CutValue(PersonReadableText(blocks, fields, pers))));
            } else if (f.FieldName == "OBJE") {
                entries.push_back(Entry(f, CutValue(ObjectTitleOrXref(blocks, fields, blockIDX, f.DataStr.view()))));
            } else if (f.FieldName == "SOUR") {
                entries.push_back(Entry(f, CutValue(SourceShortName(blocks, fields, blockIDX, f.DataStr.view()))));
            } else {
                entries.push_back(Entry(f, value));
            }
            return true;
        });
        if (unknownMember)
            return -1;
        list.insert(list.end(), entries.begin(), entries.end());
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace tavlo
