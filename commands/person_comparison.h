// The record-by-record comparison behind "Personen aus anderer Datenbank
// übernehmen" and the duplicate search, without any window or library call:
// it works on the persons read beforehand and returns the three line lists
// that the person-pair list shows.
//
// Lines hold TAB-separated fields; a caption is NameAndLifeDatesText of the
// person's given names, surname, birth and death date:
//   known pair:   first ID, second ID, first caption, second caption, time-stamp code, differences
//   similar pair: first ID, second ID, first caption, second caption, "", differences, preset
//   new person:   "NoPerson", second ID, "NoPerson", second caption
// The differences are what the two persons of a pair do not share, so that
// the list can show them where the captions read the same (PersonDifferences);
// the preset is "0" where the similar pair is to take the data over.
#pragma once

#include "core/shared_records.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

// One person as the comparison reads it: the record and its note text (the
// note is read while the person's data space is loaded, so that comparing
// two records never switches data spaces).
struct TComparedPerson {
    TPersRec Rec;
    std::string Text;
    // Every line of the person, "level tag value", with its links as
    // readable texts (a source by its name, a family by its partners): what
    // a take-over could bring besides the compared texts. Empty when not read.
    std::vector<std::string> Lines;
};

struct TComparisonLists {
    std::vector<std::string> Known;
    std::vector<std::string> Similar;
    std::vector<std::string> New;
    bool Empty() const { return Known.empty() && Similar.empty() && New.empty(); }
};

// Called after every position update; false when the user cancelled.
using TComparisonProgress = std::function<bool(int32_t position)>;

// A person without a name (both parts empty, or the library's "NN" for a
// missing part) takes part in no comparison.

// More lines than a user can go through by hand.
constexpr std::size_t kPairListLimit = 1000;

// Whether a target person (a) and a person of the other data space (b) are
// the same person with the same data: the trimmed texts (case kept), the sex
// and the trimmed note texts, and every group of b's lines (a level-1 line
// with its sub-lines: a baptism, a second name, a source citation) is one
// that a holds too; the change stamp, the notes (compared as texts) and the
// family links (never taken over) aside.
bool ComparePersonRecords(const TComparedPerson& a, const TComparedPerson& b);

// What differs between a target person (a) and a person of the other data
// space (b): items apart by kDifferenceItem, each a code, the target's and
// the other's value apart by kDifferencePart. Codes: a TPersRec field
// ("Surname", "GivenNames", "BirthDate", "BirthPlace", "DeathDate",
// "DeathPlace", "Religion", "Occupation", "BaptismDate", "BaptismPlace",
// "BurialDate", "BurialPlace", "Sex"; dates as display dates), "Note" (the
// notes' texts), and for a group of lines (a level-1 line with its
// sub-lines) that only one of them holds, "+TAG" (only the other person's,
// such as an added citation "+SOUR") or "-TAG" (only the target's), its
// tag; a group of an event whose field differs already is not named again.
constexpr char kDifferenceItem = '\x1e';
constexpr char kDifferencePart = '\x1f';
std::string PersonDifferences(const TComparedPerson& a, const TComparedPerson& b);

// Whether a similar pair is the same person whose data are to be taken
// over rather than made anew: the same names (letter case aside) and sex,
// and most of the event dates both hold agree, every other one in its year
// (a day or month typed otherwise, "12 APR 1827" beside "14 APR 1827").
bool SuggestsTakeOver(const TPersRec& a, const TPersRec& b);

// The code of a known pair by the two change stamps (target a, other b):
// "1" neither has one, "2" only a, "3" only b, "4" a is later, "5" b is
// later, "6" equal. A date or time that cannot be read counts as missing;
// an empty time counts as midnight.
std::string TimeStampCode(const TPersRec& a, const TPersRec& b);

// The caption of a person in the lines.
std::string ComparisonCaption(const TPersRec& person);

// The merge comparison: first holds the target's persons, second the other
// data space's, each in the order of the person list. Stage 1 pairs equal
// persons (identical ones are left out, the others listed as known pairs),
// stage 2 (only while the known list has fewer than kPairListLimit lines)
// pairs similar names at level 1 to 3 or a surname linked by synonymPairs,
// stage 3 lists the rest of the second persons as new. Positions run from 0
// to 2 × first.size() - 1. False when cancelled (lists then incomplete).
bool ComparePersonsForMerge(const std::vector<TComparedPerson>& first, const std::vector<TComparedPerson>& second,
                            int level, const std::vector<std::string>& synonymPairs,
                            const TComparisonProgress& progress, TComparisonLists& lists);

// The duplicate search within one data space: every unordered pair of named
// persons whose names agree at the level is listed once as a known pair with
// code "0", at most kPairListLimit lines. Positions run from 0 to
// persons.size() - 1. False when cancelled.
bool FindDuplicatePersons(const std::vector<TComparedPerson>& persons, int level,
                          const std::vector<std::string>& synonymPairs, const TComparisonProgress& progress,
                          TComparisonLists& lists);

} // namespace tavlo
