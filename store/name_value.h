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

// The NAME value after the parts went from before to after. A value with a
// surname between two slashes keeps all it holds that the user did not
// change: a part that changed is replaced where it stands (the given names
// and the name prefix before the slashes, or behind them in a value that puts
// the surname first; the surname and its prefix between the slashes; the
// suffix behind them), a part added goes to its place, a part cleared goes
// with its blank. Only where the old text of a changed part is not found as
// whole words is that stretch built again from the parts that stood in it.
// A value without two slashes is built anew (BuildNameValue). The result has
// no blank just inside the slashes and one blank before the suffix.
std::string EditedNameValue(std::string_view value, const TNameParts& before, const TNameParts& after);

} // namespace tavlo
