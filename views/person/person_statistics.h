// The person statistics: every relative that the relationship walkers reach
// within a chosen number of generations, told as a German (or English) prose
// report: how many fathers, grandmothers, sons, cousins ... were found, out
// of how many possible, and who they are.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <string>

namespace tavlo {

class TTavloImport;
class TfrmStammbaumProgressForm;

// Language codes of the report words.
constexpr int32_t GermanLanguage = 49, EnglishLanguage = 44;

std::string PluralOfRelationWord(const std::string& word, int32_t language);
// The number as a word ("zwei", "einem"/"einer" by sex, "two"); digits
// beyond twelve; empty for a language without words.
std::string NumberWord(int32_t number, int32_t sex, int32_t language);
// "(* date place, + date place)", empty without any of them.
std::string BirthDeathPlaceText(const TPersRec& person);

struct TStatisticsRequest {
    int32_t PersID = 0;
    // The generations chosen in the dialog (1 to 24 each).
    int32_t AncestorGenerations = 4;
    int32_t DescendantGenerations = 3;
    bool Detailed = false;
    bool Full = true;
    bool Compressed = false;
    int32_t Language = GermanLanguage;
};

// Gathers the relatives (with the progress window and its Cancel when one is
// given) and writes the ticked report kinds. False when the user cancelled;
// text is then empty.
bool BuildPersonStatistics(TTavloImport& binding, const TStatisticsRequest& request,
                           TfrmStammbaumProgressForm* progress, std::string& text);

} // namespace tavlo
