// Name synonyms: pairs such as "MAIER=Meier" read from SYNONYMS.INI in the
// working settings folder, and the search for every name linked to a name.
#pragma once

#include <cstdint>
#include <functional>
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

class TIniFile;

// SysdataDir + "SYNONYMS.INI", the one list of all data spaces.
std::string SynonymsFileName();

// Adds synonym to the section name of the list, both without their outer
// blanks (the list is read that way): nothing is written when the section
// holds that value already (compared exactly, with case), else it
// goes under the section's highest key + 1 ("1" in a new section). A key that
// is not a whole number counts for nothing, so such a key does not keep
// pairs from being added. False when the list could not be written, when it
// exists but cannot be read (writing then would lose its pairs), and for an
// empty name or a text with a line break, which no line of the list holds.
bool AddSynonymPair(const std::string& name, const std::string& synonym);
bool AddSynonymPair(TIniFile& list, const std::string& name, const std::string& synonym);

// Deletes the first key of the section name whose value equals synonym; the
// section line stays. A missing pair changes nothing. False as above.
bool DeleteSynonymPair(const std::string& name, const std::string& synonym);

// Deletes the pair (oldName, oldSynonym) and adds (name, synonym) in one
// write, so a failure keeps the old pair; an unchanged pair thus comes back
// under a new key. False as above.
bool ReplaceSynonymPair(const std::string& oldName, const std::string& oldSynonym, const std::string& name,
                        const std::string& synonym);

enum class ESynonymImport { Done, Unreadable, NotWritten };

// Adds every value of the INI file at path as a pair of its section, sections
// and keys in file order, whatever the keys' names. Lines that are not valid
// UTF-8 are read as Windows-1252, so the list stays UTF-8. started gets the
// number of sections, section the position (from 1) of each before its
// pairs. The list is written once at the end: a failed write leaves it as it
// was.
ESynonymImport ImportSynonyms(const std::string& path, const std::function<void(int32_t)>& started,
                              const std::function<void(int32_t)>& section);

// Copies the list byte for byte to target (through a temporary file there);
// false when it cannot be read or the target not written.
bool ExportSynonyms(const std::string& target);

} // namespace tavlo
