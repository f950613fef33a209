// Adding records to a data space: the number of a new record's identifier
// and the one way a new record is appended (record, lines, index entry).
#pragma once

#include "store/line_editing.h"
#include "store/record_types.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavlo {

// The kinds of record that the store creates, each with its own numbering
// (note records are only ever taken over by a merge).
enum class TRecordKind { Person, Family, Source, Repository, Object, Note };

// "INDI", "FAM", "SOUR", "REPO", "OBJE", "NOTE".
std::string_view RecordKindTag(TRecordKind kind);

// "@I", "@F", "@S", "@R", "@O", "@N".
std::string_view RecordXrefPrefix(TRecordKind kind);

// Whether a record counts for the numbering of the kind: persons by the first
// four characters of the tag ("INDI", so deleted persons "INDI-" count and
// person numbers are never handed out twice), the other kinds by the whole
// tag.
bool RecordCountsAs(const TBlockRef& block, TRecordKind kind);

// The number for a new record of the kind: a counter that goes through the
// records in index order, grows by one for each record that counts and jumps
// to a larger number found between the first two characters and the last
// character of the record's identifier (@F12@ -> 12); an identifier that is
// not a number (@FAM1@, empty) is passed over. The result is the counter + 1,
// so an empty data space gives 1. -1 when the number would not fit 32 bits.
int32_t NextRecordNumber(const TBlockIndex& blocks, TRecordKind kind);

// "@I" + n + "@" and so on.
std::string RecordXref(TRecordKind kind, int32_t number);

// True for a record that no longer exists: a deleted family, source,
// repository or object (empty tag) or a deleted person ("INDI-").
bool IsDeadRecord(const TBlockRef& block);

// Appends a record with the tag, the identifier and the lines (in chain
// order, values stored as given and cut to 192 bytes without splitting a
// character; no CONC/CONT), and its entry in the cross-reference index, which
// stays sorted. Numbers of deleted records can be handed out again: an index
// entry that carries the same identifier but points to a dead record loses
// its identifier (as it would at the next load), so that a lookup of the
// identifier right after the creation reaches the new record. Returns the new
// record's index, -1 when the arrays cannot grow any further (nothing is then
// changed). A record without lines gets FieldID -1.
int32_t AppendRecord(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view tag,
                     std::string_view xref, std::span<const TLineText> lines);

// Appends a new record of the kind with the next number, its lines and a
// change stamp. Returns the number n of its identifier, -1 on failure.
int32_t AppendStampedRecord(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, TRecordKind kind,
                            std::span<const TLineText> lines);

// Appends one line that belongs to no record and is linked from nowhere
// (every field zero). Operations that change data without adding lines of
// their own (deletions, swaps) append it, so that the grown line count shows
// the data space as changed.
void AppendEmptyLine(TFieldIndex& fields);

} // namespace tavlo
