// The value of a person's NAME line ("Dr. Jan /van Smit/ jr.") as the person
// editor writes it: built from the name's parts, or, for a name that has a
// value already, changed only where the user changed a part.
#pragma once

#include <string>
#include <string_view>

namespace tavlo {

// The parts of a name that stand in its NAME value; the nickname and the
// call name have lines of their own only.
struct TNameParts {
    std::string NamePrefix;
    std::string GivenNames;
    std::string SurnamePrefix;
    std::string Surname;
    std::string NameSuffix;
};

// Name prefix and given names, "/", surname prefix and surname, "/", the
// suffix: each part trimmed with its runs of blanks made one, one blank
// between parts and before the suffix, none just inside the slashes
// ("Jan /Smit/", "Dr. Jan /van Smit/ jr.").
// Readers of other programs take whatever stands between the slashes as the
// surname, a leading blank included.
std::string BuildNameValue(const TNameParts& parts);

// The NAME value after the parts went from before to after (parts as the
// person reply gives them: several SURN or GIVN lines joined by "/", of which
// the value holds the first). With no part of the value changed (only the
// nickname or the call name), the value comes back as it stands. A value
// with a surname between two slashes keeps all it holds that the user did
// not change: a part that changed is replaced where it stands (the given
// names and the name prefix before the slashes, or behind them in a value
// that puts the surname first; the surname and its prefix between the
// slashes; the suffix behind them), a part added goes to its place, a part
// cleared goes with its blank. A part whose old text the value does not hold
// whole (a SURN list "Garner, Zieliński" beside "Garner von Zieliński") is
// changed word for word: the words the user changed are replaced where they
// stand, and where none of them stands there the value stays. Only where
// the changed words are not found is that stretch built again from the parts
// that stood in it. A value without slashes keeps having none (its words are
// changed where they stand) unless a surname is given where it named none;
// the reply's reading of it (the whole value as surname, "NN" as given
// names) counts as given names only. The result has no blank just inside
// the slashes and one blank before the suffix.
std::string EditedNameValue(std::string_view value, const TNameParts& before, const TNameParts& after);

} // namespace tavlo
