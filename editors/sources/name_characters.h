// The names of sources, repositories and multimedia objects are stored as
// the user typed them, in any script and with any punctuation. Refused is
// only what a stored line cannot hold: a line break, and the tab and the
// other control characters that separate the names and entries in the
// library's replies.
#pragma once

#include <QString>

namespace tavlo {

// The first character of the name that cannot be stored; 0 when there is none.
char32_t RefusedNameCharacter(const QString& name);

// True when the name can be stored; otherwise the user is told which
// character is refused, and the answer is false.
bool NameCanBeStored(const QString& name);

} // namespace tavlo
