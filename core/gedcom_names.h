// GEDCOM names, the table of tags that have a readable caption, and the
// readable text of a record's raw GEDCOM lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// Completes a person's surname and given names from the NAME value
// ('John /Smith/ Jr.', '/Smith/ John'). A surname or given names that are
// already known are kept; missing ones come from the NAME value, "NN" where it
// holds none. All three results are trimmed.
void SplitGedcomName(std::string_view surname, std::string_view givenNames, std::string_view gedcomName,
                     std::string& surnameOut, std::string& givenNamesOut, std::string& gedcomNameOut);

// Whether a NAME value names given names only: it has no slash, so it marks
// no surname, while the person reply, which takes such a value whole as the
// surname (and "NN" as the given names), shows it as one. An editor shows
// such a name as given names with an empty surname, and a save of it as
// shown leaves the value as it is.
bool IsGivenNamesOnlyName(std::string_view gedcomName, std::string_view surname, std::string_view givenNames);
// The given names of such a value: the value without the name prefix in
// front of it and the suffix behind it, which have fields of their own.
std::string GivenNamesOfPlainName(std::string_view gedcomName, std::string_view namePrefix,
                                  std::string_view nameSuffix);

// The surname SplitGedcomName gives, as a part of its arguments (trimmed):
// the known surname, else the one between the slashes of the NAME value, else
// the whole value ("NN" when there is none).
std::string_view GedcomSurnameOf(std::string_view surname, std::string_view gedcomName);

// Spells every digit as a word: 'ADR1' -> 'ADR_One_'. Language keys cannot
// hold digits.
std::string DigitsToWords(std::string_view text);

// Number of tags that FillGedcomTagList appends.
constexpr int kGedcomTagCount = 138;

// Appends the tags that have a caption. Longer tags come before the shorter
// ones they contain (FAMC before FAM, PAGE before AGE). The list is not
// cleared first.
void FillGedcomTagList(std::vector<std::string>& tags);

// The readable text of a record: each line "level tag value" is indented by
// one tab per level above 1, every tag of the table is replaced by its
// caption from the language file (section "FieldsToReadForPersonNames") and
// " : ", and the lines end in CR LF. The tag list receives the table and the
// lines are rewritten with their indentation.
std::string GedcomLinesToText(std::vector<std::string>& tags, std::vector<std::string>& lines);

} // namespace tavlo
