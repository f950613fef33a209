// The pieces that sources, repositories and multimedia objects share: a
// record of a given kind looked up by identifier, a level-1 link line added
// to or taken out of a record, a single value rewritten in place, and a
// record deleted together with every line that points to it.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// The text with every "[" and "]" removed (display names carry brackets).
std::string WithoutBrackets(std::string_view text);

// True when a reference is taken as an identifier as it stands: it ends with
// "@" and begins with "@" or has at most two characters.
bool IsXrefReference(std::string_view reference);

// A CONT line starts a new text line, a CONC line continues the last one
// (or starts the first); other lines add nothing.
void AddContinuationLine(std::vector<std::string>& lines, const TFieldRef& f);

// Every text line trimmed and followed by a line feed, the whole trimmed
// again, so no line feed ends it.
std::string JoinTextLines(const std::vector<std::string>& lines);

// The record that xref names when its tag is the given one and its
// identifier is exactly xref; -1 otherwise (also for an empty identifier).
int32_t RecordOfKind(const TBlockIndex& blocks, const TBlockIDX& blockIDX, std::string_view xref,
                     std::string_view tag);

// True when blockNo is a record of the array whose tag is exactly the given one.
bool IsRecordOfKind(const TBlockIndex& blocks, int32_t blockNo, std::string_view tag);

// The record's own lines in chain order; a line of another record ends them.
std::vector<int32_t> OwnLines(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t blockNo);

// Appends a level-1 line "tag value" to the record and stamps the change.
void AppendLinkLine(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t blockNo,
                    std::string_view tag, std::string_view value);

// Blanks every level-1 line of the record with the tag and exactly this
// value, each with its sub-lines (PAGE, CALN, ...), and stamps the change,
// also when nothing matched. Returns the number of lines taken out.
int32_t RemoveLinkLines(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t blockNo,
                        std::string_view tag, std::string_view value);

// Gives the line a new value (cut to the room of a line). The old value's
// CONC/CONT lines, and any other line below it, go with it, so the new value
// stands alone. A value equal to what the line holds now (continuation
// included) leaves the line and its sub-lines untouched, so a long imported
// value that comes back unchanged is not cut.
void SetLineValue(TFieldIndex& fields, int32_t line, std::string_view value);

// Deletes the record: one empty line is appended (so the data space counts as
// changed), the record's lines lose tag, value and chain, the record its tag,
// identifier and first line, and every line of the data space that holds the
// identifier as its value is blanked with its sub-lines. The index entry
// stays, so the old identifier still names the blank record.
void DeleteRecordAndLinks(TBlockIndex& blocks, TFieldIndex& fields, int32_t blockNo);

} // namespace tavlo
