// How the binding reads the library's text replies: the three ways of
// splitting a reply, the number pieces, and the small text conversions
// around the calls.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// List rule: pieces up to the first empty one. "12\t\t34" gives 12 only; a
// final separator adds nothing.
std::vector<std::string_view> SplitByListRule(std::string_view reply, char separator = '\t');

// Skipping rule: every non-empty piece up to the end, the last one included.
// "12\t\t34" gives 12 and 34.
std::vector<std::string_view> SplitBySkippingRule(std::string_view reply, char separator = '\t');

// Record rule: every field counts, empty ones included, so that the fields
// keep their numbers ("a\t\tc": field 2 is empty, field 3 is "c"). Empty
// fields at the end are left out.
std::vector<std::string_view> SplitByRecordRule(std::string_view reply, char separator);

// Record rule of the record readers that do not empty the record first:
// pieces are cut one after another, empty ones included, until an empty
// piece leaves nothing behind; that last piece counts too. So "a\t\t" and
// "a\t" both give "a" and an empty second piece, and the fields after it
// are not among the pieces.
std::vector<std::string_view> CutByRecordRule(std::string_view reply, char separator = '\t');

// Adds the pieces of a list-rule reply to the list as texts.
void AddByListRule(std::string_view reply, TStringObjectList& list, char separator = '\t');

// A decimal 32-bit number of a reply; raises EConvertError for anything else.
int32_t ReplyToInt(std::string_view piece);

// Header texts: CR removed, runs of three and more LF cut to two, every LF
// made CR LF, then trimmed.
std::string NormaliseHeaderText(std::string_view text);

// Record fields and list names: CR removed, every LF made CR LF.
std::string NormaliseLineBreaks(std::string_view text);

// TAB separates the fields of every reply, so texts going to the library
// (notes, addresses, source texts) get eight blanks in its place.
std::string TabsToBlanks(std::string_view text);

// The sex text the library takes for a sex code: 1 "M", 2 "F", 3 "X",
// anything else "U".
std::string SexText(int32_t sex);

} // namespace tavlo
