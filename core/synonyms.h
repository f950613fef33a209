// Name synonyms: pairs such as "MAIER=Meier" read from SYNONYMS.INI in the
// working settings folder, and the search for every name linked to a name.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// SYNONYMS.INI could be opened but not read to its end.
class ESynonymsReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends one "name=synonym" pair per synonym line of SysdataDir +
// "SYNONYMS.INI": the name is the section it stands in, the synonym the text
// between the line's first and second "=" (the whole line when it holds no
// "="). When the working folder has no such file, the copy shipped in
// ProgramSysdataDir is copied there first. A missing file adds nothing; a
// file that cannot be read raises ESynonymsReadError.
void LoadSynonyms(std::vector<std::string>& pairs);

// Adds to result, in upper case, every name that the pairs link to name,
// directly or through other names, in both directions; letter case is
// ignored throughout. A name already in result (in any case) is not added
// again, so callers put the name itself in first to have it listed once.
void FindSynonyms(std::string_view name, const std::vector<std::string>& pairs, std::vector<std::string>& result);

} // namespace tavlo
