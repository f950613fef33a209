// The criteria of the person search as plain values, and the test of one
// person against them. The search dialog keeps a prepared copy in step with
// its controls, so that a search over every person of a data space reads no
// widget; tests build the values directly.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <string>

namespace tavlo {

// The entries of the comparison lists, in list order.
enum TTextComparison : uint8_t { tcSimilar = 0, tcExact = 1 };
enum TDateComparison : uint8_t { dcExact = 0, dcBefore = 1, dcAfter = 2 };
// The sex buttons; sxAll gives no criterion.
enum TSexCriterion : uint8_t { sxAll = 0, sxMale = 1, sxFemale = 2, sxNone = 3 };

struct TTextCriterion {
    std::string Value; // as typed
    TTextComparison Comparison = tcSimilar;
};

struct TDateCriterion {
    std::string Value; // as typed, a display date ("1890", "05.1890", "ABT 1890")
    TDateComparison Comparison = dcExact;
};

struct TSearchPersonCriteria {
    TTextCriterion GivenNames, Surname, BirthPlace, BaptismPlace, DeathPlace, BurialPlace, Occupation;
    TDateCriterion BirthDate, BaptismDate, DeathDate, BurialDate, ChangeDate;
    TSexCriterion Sex = sxAll;
    // True: one met criterion is enough; false: every given one must be met.
    bool OneIsEnough = true;
    bool Invert = false;
};

// Each criterion's outcome for one person.
enum class TCriterionState : uint8_t { NotGiven, NotMet, Met };

// The internal form of a date criterion (year, month and day digits; only
// the digits typed: "1890", "189005", "18900520"); a text that reads as a
// date only from its first digit on ("ABT 1890") is a full date; empty when
// the text reads as no date.
std::string DateCriterionKey(const std::string& typed);

// The criteria in the form a test per person needs: texts trimmed and
// upper-cased, dates converted once.
class TPreparedPersonCriteria {
public:
    TPreparedPersonCriteria() : TPreparedPersonCriteria(TSearchPersonCriteria()) {}
    explicit TPreparedPersonCriteria(const TSearchPersonCriteria& criteria);

    // Whether the person meets the criteria, the combination and the
    // inversion applied.
    bool PersonMatches(const TPersRec& person) const;

    const TSearchPersonCriteria& Criteria() const { return criteria_; }

private:
    struct TText {
        std::string TPersRec::*Field;
        std::string Key; // empty: not given
        bool Exact;
    };
    struct TDate {
        std::string TPersRec::*Field;
        bool Given;
        std::string Key; // empty while given: the criterion reads as no date
        TDateComparison Comparison;
    };
    TSearchPersonCriteria criteria_;
    TText texts_[7];
    TDate dates_[5];
};

// The state of one date criterion for a stored date in the internal form.
TCriterionState DateCriterionState(const std::string& criterionKey, TDateComparison comparison,
                                   const std::string& storedDate);

} // namespace tavlo
