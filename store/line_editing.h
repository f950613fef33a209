// Changing the lines of a record. Lines are never removed, moved or reused:
// a replaced line is blanked where it stands (its tag and value lengths set
// to 0) and the new lines are appended at the end of the line array and
// chained behind the record's last line, or, where a group is rewritten in
// its place (a person's edit), right behind its blanked head. Record and line indexes therefore
// stay valid for the life of a data space, and a longer line array is how
// the library tells that a data space was changed.
//
// Every routine that changes a record's lines goes through here:
//   - BlankFieldGroup is THE way to remove a line together with its
//     sub-lines (sources, links and deletions use it too);
//   - AppendFieldLines is THE way to add lines to an existing record, and
//     InsertFieldLines to add them in its middle.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// A tag and a value: a list of them describes a level-1 line followed by its
// level-2 lines (ReplaceFieldGroup).
struct TAnything {
    std::string Tag;
    std::string Value;
};

// One line to append: level, tag and value. The value is stored cut to the
// 192 bytes of a line without splitting a character.
struct TLineText {
    int32_t Level = 1;
    std::string Tag;
    std::string Value;

    bool operator==(const TLineText&) const = default;
};

// Longest value a line written by the editing routines holds; longer and
// multi-line values go on in CONC and CONT lines.
constexpr std::size_t MaxWrittenValue = 80;

// --- Building blocks shared by every writer of the store ---------------------

// Blanks one line: tag and value become empty. BlockID, Level and NextID
// stay, and so do the bytes behind the two lengths.
void BlankField(TFieldRef& line);

// Blanks the line and every line that follows it in the chain with a higher
// level (its sub-lines; a line of another record ends them). The blanked
// line's NextID then skips the blanked sub-lines: it names the first line
// after them, or the last blanked sub-line when the chain ends among them,
// so that the blanked line itself stays in the chain. Returns that NextID
// (the blanked line's NextID when it has no sub-lines); -1 for an index
// outside the array.
int32_t BlankFieldGroup(TFieldIndex& fields, int32_t line);

// Blanks every level-1 line of the record with this tag, each together with
// its sub-lines (BlankFieldGroup). The record's first line never changes,
// even when it is blanked.
void BlankFieldGroups(const TBlockIndex& blocks, TFieldIndex& fields, const TBlockRef& block, std::string_view tag);

// Index of the record's last line, -1 when it has none. The walk never
// leaves the record: a line of another record ends it.
int32_t ChainLastLine(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockRef& block);

// Appends the lines at the end of the line array, in order, and chains them
// behind the record's last line; the last new line ends the chain. Each new
// line takes its BlockID from the chain's last line. A record without lines
// of its own (only possible for a record of the array) gets the new lines as
// its chain. work holds the last line written. Returns the index of the first
// new line, -1 when nothing was appended.
int32_t AppendFieldLines(TBlockIndex& blocks, TFieldIndex& fields, const TBlockRef& block,
                         std::span<const TLineText> lines, TFieldRef& work);

// Appends the lines at the end of the line array and chains them right
// behind the line after (they take its BlockID); the line that followed it
// follows the last new one. work holds the last line written. Returns the
// index of the first new line, -1 when nothing was inserted.
int32_t InsertFieldLines(TFieldIndex& fields, int32_t after, std::span<const TLineText> lines, TFieldRef& work);

// The lines of a text between line feeds, carriage returns removed; an
// empty line of the text is an empty item, and there is always one.
std::vector<std::string> SplitTextLines(std::string_view text);

// The value cut to the 80 bytes of a written line, never inside a character.
std::string CutWrittenValue(std::string_view value);

// Appends the line holding the value, continued in CONC lines one level
// deeper when it is longer than a written line: pieces of at most 80 bytes,
// never cut inside a character and, wherever the piece allows it, cut inside
// a word, so that no piece ends or starts with a blank that another program
// might trim. Joined, the pieces give the value back byte for byte.
void AppendValueLines(std::vector<TLineText>& lines, int32_t level, std::string_view tag, std::string_view value);

// The value of the line as a GEDCOM reader gets it: the CONC lines that
// continue it joined without separator. A CONC line continues the line above
// it one level deeper, or, below a CONT or CONC line, on that line's level;
// blanked lines between them are passed over, the first other line ends the
// value. Returns false, joined untouched, when no CONC line continues the
// line: a look at the next line only, so that readers of every line of many
// records pay nothing for the records without CONC lines. On true, *last is
// the last CONC line joined (when last is given).
bool JoinConcLines(const TFieldIndex& fields, const TFieldRef& line, std::string& joined, int32_t* last = nullptr);

// The line's value with the CONC lines that continue it joined, as
// JoinConcLines reads them; empty for a line that does not exist.
std::string JoinedValue(const TFieldIndex& fields, int32_t line);

// --- The editing primitives --------------------------------------------------
// All take the data space's three arrays (only the line array changes), the
// record to change (only its FieldID is read; pass the element of the block
// array) and a work line that holds the last line written at the end.

// Blanks every level-1 group with the tag, then appends the tag line holding
// the trimmed text, continued in CONT lines (one per line break) and CONC
// lines (80-byte pieces, a cut moved before a run of blanks so that no line
// ends in a blank unless it holds only blanks). An empty text gives a tag
// line without value.
void ReplaceFieldText(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const TBlockRef& block,
                      TFieldRef& work, std::string_view tag, std::string_view text);

// As ReplaceFieldText, but for a person's one-value field (title, sex,
// religion, occupation): only the group that the person reply shows (the
// last one of the tag) is replaced, every other group of the tag stays as it
// is. The old group's sub-lines (DATE, PLAC, SOUR with PAGE, NOTE ...) are
// kept below the new text, as the name and event groups keep what the editor
// does not write; so are its further lines (CONT, each with its CONC lines)
// when the new text is one line, since the field shows only the first line.
// The CONC lines right below the old value held the rest of its first line
// and are dropped. The pieces are cut as AppendValueLines cuts them. The
// group is rewritten where it stands, its sub-lines in their order; a value
// that did not change keeps its lines. A new group goes to the record's end,
// before a change stamp that closes it.
void ReplaceFieldTextGroup(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const TBlockRef& block,
                           TFieldRef& work, std::string_view tag, std::string_view text);

// Appends the tag line holding the trimmed text (CONT per line break, CONC
// every 80 bytes) unless a line of the record with this tag already holds
// exactly the trimmed text, or the text is empty. Nothing is blanked.
void AddFieldText(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const TBlockRef& block,
                  TFieldRef& work, std::string_view tag, std::string_view text);

// Blanks every level-1 group with the first item's tag, then appends the first
// item as a level-1 line and each further item as a level-2 line. Values are
// stored whole, not trimmed: a long one goes on in CONC lines
// (AppendValueLines). Nothing happens without items.
void ReplaceFieldGroup(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const TBlockRef& block,
                       TFieldRef& work, std::span<const TAnything> items);

// As ReplaceFieldGroup, but only the first level-1 group with the first
// item's tag is rewritten, as a person's name is its first NAME group; every
// later group of the tag (a married name, an "aka") stays as it is. The group
// stays where it stands: the head takes the first item's value (a line feed
// in it starts a CONT line; the value's lines that did not change keep their
// lines, CONC pieces too), each sub-line of a tag the items name takes the
// value of the item of that tag and count where it stands (the second SURN
// item the second SURN line), keeping what hangs below it, and goes when no
// item of its tag is left; an item without such a line goes where the items'
// order puts it. Sub-lines of other tags stay as they stand.
void ReplaceFirstFieldGroup(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const TBlockRef& block,
                            TFieldRef& work, std::span<const TAnything> items);

// Replaces every level-1 group of the first line's tag by the given lines,
// values stored whole as given (long ones continued in CONC lines), keeping
// what the editors do not write, as the group primitives do.
void ReplaceFieldGroupLines(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const TBlockRef& block,
                            TFieldRef& work, std::span<const TLineText> lines);

// Replaces the level-1 group with the tag that the person reply shows (the
// last one holding a DATE or PLAC line, else the last one; every other group
// of the tag stays as it is) by the tag line with the trimmed value and a
// level-2 line for each sub-tag whose trimmed sub-value is not empty (events
// with DATE and PLAC), keeping what the editor does not write. Values are
// stored whole, long ones continued in CONC lines. The group is rewritten
// where it stands, as ReplaceFirstFieldGroup rewrites it; an empty value
// leaves the value of the group's line as it stands ("1 BIRT Y").
void ReplaceFieldGroup2(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const TBlockRef& block,
                        TFieldRef& work, std::string_view tag, std::string_view value, std::string_view subTag1,
                        std::string_view subValue1, std::string_view subTag2, std::string_view subValue2);

// Blanks every level-1 group with the tag, appends the tag line with the
// trimmed value and all four (five) sub-lines at their levels, empty ones
// included. Sub-values are stored whole (long ones continued in CONC lines),
// not trimmed.
void ReplaceFieldGroup4(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const TBlockRef& block,
                        TFieldRef& work, std::string_view tag, std::string_view value, std::string_view subTag1,
                        int32_t subLevel1, std::string_view subValue1, std::string_view subTag2, int32_t subLevel2,
                        std::string_view subValue2, std::string_view subTag3, int32_t subLevel3,
                        std::string_view subValue3, std::string_view subTag4, int32_t subLevel4,
                        std::string_view subValue4);
void ReplaceFieldGroup5(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const TBlockRef& block,
                        TFieldRef& work, std::string_view tag, std::string_view value, std::string_view subTag1,
                        int32_t subLevel1, std::string_view subValue1, std::string_view subTag2, int32_t subLevel2,
                        std::string_view subValue2, std::string_view subTag3, int32_t subLevel3,
                        std::string_view subValue3, std::string_view subTag4, int32_t subLevel4,
                        std::string_view subValue4, std::string_view subTag5, int32_t subLevel5,
                        std::string_view subValue5);

// As StampChange, but the new stamp takes the place of the record's first
// CHAN group (every CHAN group is blanked); a record without one gets it at
// its end. Without lines the stamp is today's, else the lines given.
void StampChangeWhereItStands(TBlockIndex& blocks, TFieldIndex& fields, const TBlockRef& block, TFieldRef& work,
                              std::span<const TLineText> lines = {});

// Blanks every level-1 CHAN group and appends CHAN (level 1), DATE (level 2,
// today as a GEDCOM date) and TIME (level 3, "HH:mm:ss"), always three lines.
void StampChange(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const TBlockRef& block,
                 TFieldRef& work);

// The line's value with its CONT (line feed, then the value) and CONC (value
// without separator) lines joined. The walk follows NextID and stops at the
// next line of the line's own level; deeper lines of other tags are passed
// over; a line of a lower level is the last one looked at.
std::string ReadContinuation(const TFieldRef& line, const TFieldIndex& fields);

// True when writing the line out would show nothing: a blanked line, or a
// line without value none of whose sub-lines has a value.
bool IsEmptyField(const TFieldIndex& fields, int32_t line);

// target becomes rest, rest becomes empty.
void TakeRemainder(std::string& target, std::string& rest);

} // namespace tavlo
