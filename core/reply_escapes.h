// The library's text replies cut their fields at control characters: TAB
// between fields and entries, character 4 between the parts of a source or
// repository reply, 7 between the fields of a family and 11 within a picture
// entry. A stored text may hold any of them (a GEDCOM place "Berlin<TAB>Mitte",
// spreadsheet cells pasted into a note), and must neither split its field nor
// shift the fields after it. So a text going into a reply has these
// characters escaped, and the reader restores them once it has cut the reply
// into fields: each of them, and the escape character 16 itself, becomes
// character 16 followed by the character plus 64 (TAB gives 16 "I").
#pragma once

#include <string>
#include <string_view>

namespace tavlo {

inline constexpr char ReplyEscape = '\x10';

// The text with every reply separator and escape character escaped; a text
// without them comes back as it is.
std::string EscapeReplyText(std::string_view text);

// The inverse of EscapeReplyText. An escape character at the very end (a
// reply cut at the end of the buffer) is dropped; one followed by anything
// EscapeReplyText does not write stays as it is.
std::string UnescapeReplyText(std::string_view text);

} // namespace tavlo
