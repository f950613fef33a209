// The plausibility checks of the person editor: when a date of the person
// was left, that date is compared with the person's other dates, the
// parents' and the current partner's. Findings are warnings only; the
// editor has saved the person before it asks for them.
#pragma once

#include <string>
#include <vector>

namespace tavlo {

// The person's own fields as the editor holds them (dates in display form).
struct TPersonFields {
    std::string Surname;
    std::string GivenNames;
    std::string BirthDate;
    std::string BirthPlace;
    std::string DeathDate;
    std::string DeathPlace;
    std::string Religion;
    std::string Occupation;
    std::string BaptismDate;
    std::string BaptismPlace;
    std::string BurialDate;
    std::string BurialPlace;
    std::string Sex; // "M", "F", "X" or "U"
    std::string Title;
    std::string NamePrefix;
    std::string Nickname;
    std::string SurnamePrefix;
    std::string NameSuffix;
    std::string CallName;

    bool operator==(const TPersonFields&) const = default;
};

// The stored dates of the relatives in display form; empty where the
// relative is unknown or the date is not stored.
struct TRelativeDates {
    std::string MotherBirth;
    std::string MotherDeath;
    std::string FatherBirth;
    std::string FatherDeath;
    std::string PartnerBirth;
};

// The date edit that was left.
enum class TPersonDateEdit { Birth, Baptism, Death, Burial };

// A finding: its key in section "Errors" and its German default.
struct TDateWarning {
    std::string Key;
    std::string DefaultText;
    bool operator==(const TDateWarning&) const = default;
};

// The findings for the left date, in a fixed order. A check needs both of
// its dates; one whose dates do not convert to a day is skipped alone.
std::vector<TDateWarning> PersonDateWarnings(TPersonDateEdit left, const TPersonFields& person,
                                             const TRelativeDates& relatives);

// The findings for a marriage, second marriage or divorce date (display
// form) against the parents' births and the person's birth, death and
// burial as the editor holds them; strict comparisons, in that order, each
// check skipped when one of its dates reads as no day.
std::vector<TDateWarning> MarriageDateWarnings(const std::string& date, const TPersonFields& person,
                                               const TRelativeDates& relatives);

} // namespace tavlo
