// The test of the full-text search, shared by the search over the persons'
// complete lines in the library and the one over the family notes in the
// command: the text as typed, or with case ignored by comparing both sides
// upper-cased.
#pragma once

#include <string>
#include <string_view>

namespace tavlo {

class TFullTextMatcher {
public:
    TFullTextMatcher(std::string_view text, bool matchCase);

    // An empty text would be found in every line: it finds nothing.
    bool Empty() const { return wanted_.empty(); }
    bool Contains(std::string_view haystack) const;

private:
    std::string wanted_;
    bool matchCase_;
    // Upper-casing keeps every character's byte length and never turns a
    // character beyond ASCII into an ASCII one: an all-ASCII text is found
    // in the upper-cased line exactly where it is found in the line itself
    // with the ASCII letters compared regardless of case, without copying it.
    bool asciiWanted_ = false;
};

// A line of the complete listing of a person ("level tag value") with its
// level, the blanks after it and its tag cut off; a tag that begins with "_"
// stays.
std::string_view ReducedPersonLine(std::string_view line);

// Whether such a line points to a NOTE record ("1 NOTE @N1@"): the line
// holds only the pointer, the text is in the record.
bool PointsToNoteRecord(std::string_view line);

} // namespace tavlo
