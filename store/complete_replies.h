// Views that resolve a record's links for display: the multimedia objects of
// a person, family, source or repository (file name, title and note of each),
// and every line of a person or family with its links turned into readable
// texts.
#pragma once

#include "store/record_types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavlo {

// Separates file name, title and note within one multimedia entry.
inline constexpr char MediaEntrySeparator = '\x0B';

// One entry per level-1 OBJE line of the person (family, record), in line
// order: file name, character 11, title, character 11, note, as
// GetObjectByName gives them (empty for a link that names no record); an
// inline object is read where it stands (ReadObjectOfLine), so reading
// changes nothing. Entries come only for a person ("INDI"), a family
// ("FAM"), or a record whose tag is requiredTag; with titlesOnly an entry is
// the title alone. 0; -1 for an ID outside the array.
int32_t GetPersMultiMedia(int32_t persId, std::vector<std::string>& list, const TBlockIndex& blocks,
                          const TFieldIndex& fields, const TBlockIDX& blockIDX);
int32_t GetFamMultiMedia(int32_t famId, std::vector<std::string>& list, const TBlockIndex& blocks,
                         const TFieldIndex& fields, const TBlockIDX& blockIDX);
int32_t GetBlockMultiMedia(int32_t blockNo, std::vector<std::string>& list, const TBlockIndex& blocks,
                           const TFieldIndex& fields, const TBlockIDX& blockIDX, std::string_view requiredTag,
                           bool titlesOnly);

// One entry "level tag value" per line of the person's (family's) chain,
// blanked lines included, each value whole: the CONC lines that continue a
// value are joined into its entry as a GEDCOM reader joins them (and have no
// entry of their own). The value of a link is replaced (cut to 192
// bytes): FAMC/FAMS of a person by the family's caption ("husband / wife",
// each "given names surname" with life years; "-/-" for a family that cannot
// be read), HUSB/WIFE/CHIL of a family by the member's caption, OBJE by the
// object's title (the value itself when there is none), SOUR by the source's
// short name (ABBR, else TITL, else empty).
// 0; -1 with nothing added when the record is not a person ("INDI"), resp. a
// family ("FAM"); GetFamComplete also -1 when a member link names no record.
int32_t GetPersComplete(int32_t persId, std::vector<std::string>& list, const TBlockIndex& blocks,
                        const TFieldIndex& fields, const TBlockIDX& blockIDX);

// The replaced values of the links met while the complete lines of many
// persons are read, each made once: a family's caption is read through every
// partner and child otherwise. Several threads may read through one cache at
// once. Valid while the records do not change.
class TCompleteLinesCache {
public:
    // The readable text of a FAMC/FAMS, OBJE or SOUR value, made by make()
    // the first time. The text stays where it is until Clear.
    const std::string& Value(std::string_view tag, std::string_view value,
                             const std::function<std::string()>& make);
    // Whether the NOTE record a person's line names holds the text searched
    // for, found out by look() the first time: many persons share one note,
    // which is then read once per search, not once per person. The answers
    // belong to one search (the text and its case switch): a search for
    // another text forgets them.
    // A person's note and a family's note read a record apart (see
    // FindFamiliesWithText), so each has answers of its own.
    enum class ENoteOf { Person, Family };
    void SearchFor(std::string_view text, bool matchCase);
    bool NoteHolds(ENoteOf of, std::string_view xref, const std::function<bool()>& look);
    void Clear();

private:
    // The values are spread over several maps, each with its own lock, so
    // that threads seldom wait for one another.
    static constexpr std::size_t kShards = 16;
    struct THash {
        using is_transparent = void; // looked up by a view, without a string
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    struct TShard {
        std::mutex Lock;
        std::unordered_map<std::string, std::string, THash, std::equal_to<>> Texts;
    };
    std::array<TShard, 3 * kShards> shards_; // families, objects, sources: by the link's value
    struct TNoteShard {
        std::mutex Lock;
        std::unordered_map<std::string, bool, THash, std::equal_to<>> Holds;
    };
    std::array<TNoteShard, 2 * kShards> notes_; // persons', families': by the note record's cross-reference
    std::string search_;                    // the search the note answers belong to
};
int32_t GetPersComplete(int32_t persId, std::vector<std::string>& list, const TBlockIndex& blocks,
                        const TFieldIndex& fields, const TBlockIDX& blockIDX, TCompleteLinesCache& cache);

// The record numbers from fromId to toId (both included) of the persons
// whose complete lines hold the text, as the full-text search finds them: a
// line's pieces between TABs each with level and tag cut off
// (ReducedPersonLine), and where no piece holds it, the NOTE records its
// level-1 NOTE lines name (each record's lines joined, as GetPersText
// reads them; each record looked at once per search through the cache). A person counts as
// seen when it has complete lines; the walk ends after maxSeen persons seen
// and tells where it stopped (the next record number) and how many it saw.
// The records are read in chunks on several threads sharing the cache; the
// hits come in record order as from one pass.
struct TFullTextWalk {
    std::vector<int32_t> Found;
    int32_t Seen = 0;
    int32_t Next = 0;
};
TFullTextWalk FindPersonsWithText(std::string_view text, bool matchCase, int32_t fromId, int32_t toId,
                                  int32_t maxSeen, const TBlockIndex& blocks, const TFieldIndex& fields,
                                  const TBlockIDX& blockIDX, TCompleteLinesCache& cache);

// The same walk over the families from fromId to toId for a text without a
// line break: those whose note, as GetFamData gives it with the marks of the
// cited sources, holds the text within one of its lines, a CR in a line
// passed over as the program's reader of that note drops it. A family counts
// as seen when GetFamData reads it. A NOTE record many families name is
// looked at once per search. A text with a line break finds nothing.
TFullTextWalk FindFamiliesWithText(std::string_view text, bool matchCase, int32_t fromId, int32_t toId,
                                   int32_t maxSeen, const TBlockIndex& blocks, const TFieldIndex& fields,
                                   const TBlockIDX& blockIDX, TCompleteLinesCache& cache);
int32_t GetFamComplete(int32_t famId, std::vector<std::string>& list, const TBlockIndex& blocks,
                       const TFieldIndex& fields, const TBlockIDX& blockIDX);

} // namespace tavlo
