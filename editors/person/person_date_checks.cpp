/*
 * Builds the warning list for a date edit the user left by walking a fixed table of checks. Each
 * check pairs the left date with one other date and a comparison rule. OwnDate and OtherDate pick
 * the two strings from the person's fields or the relatives' dates. PartialDateToDateTime turns
 * each string into a day value, and Fires applies the rule. Marriage dates use a local table of
 * their own but share the same conversion and the two strict rules. Both entry points return an
 * empty list when the date being checked is blank, and they pass over any pair where one side is
 * blank or does not convert.
 */
#include "editors/person/person_date_checks.h"

#include "core/convert_error.h"
#include "core/gedcom_dates.h"
#include "core/text_trim.h"
#include "services/var_const_type.h"

#include <cmath>

namespace tavlo {

namespace {

// The date a check compares the left date with.
enum class TOther { MotherBirth, MotherDeath, FatherBirth, FatherDeath, PartnerBirth, Birth, Baptism, Death, Burial };

// How the two day values are compared (L the left date, O the other one).
enum class TRule {
    OtherLater,         // O > L
    OtherEarlier,       // O < L
    OtherLongerBefore,  // O < L - 9 months: a father may die before the birth
    ApartOver60Years,   // |L - O| > 60 years
    ApartOver120Years,  // |L - O| > 120 years
    ApartOver60Days,    // |L - O| > 60 days
};

// One row of the table: the edit it belongs to, which other date it is compared with, the rule,
// and the key and German default text that form the warning when the rule holds.
struct TCheck {
    TPersonDateEdit Left;
    TOther Other;
    TRule Rule;
    // Several rows share a key because a check is mirrored under both of its edits. For example,
    // PPersonOlderThan120Years appears under Birth and under Death, so it fires whichever of the
    // two dates was left.
    const char* Key;
    const char* DefaultText;
};

// In the order in which the findings are listed.
constexpr TCheck Checks[] = {
    {TPersonDateEdit::Birth, TOther::MotherBirth, TRule::OtherLater, "PPersonBornBevoreMotherBorn",
     "Das Geburtsdatum der Person liegt vor dem Geburtsdatum der Mutter!"},
    {TPersonDateEdit::Birth, TOther::MotherDeath, TRule::OtherLongerBefore, "PPersonBornAfterMotherDied",
     "Das Geburtsdatum der Person liegt nach dem Sterbedatum der Mutter!"},
    {TPersonDateEdit::Birth, TOther::FatherBirth, TRule::OtherLater, "PPersonBornBevoreFatherBorn",
     "Das Geburtsdatum der Person liegt vor dem Geburtsdatum des Vaters!"},
    {TPersonDateEdit::Birth, TOther::FatherDeath, TRule::OtherLongerBefore, "PPersonBornAfterFatherDied",
     "Das Geburtsdatum der Person liegt nach dem Sterbedatum des Vaters!"},
    {TPersonDateEdit::Birth, TOther::PartnerBirth, TRule::ApartOver60Years, "PSpousesAgeDiffersMoreThan60Years",
     "Die Partner sind mehr als 60 Jahre unterschiedlich alt!"},
    {TPersonDateEdit::Birth, TOther::Baptism, TRule::OtherEarlier, "PPersonBornAfterBlessed",
     "Das Geburtsdatum der Person liegt nach dem Taufdatum!"},
    {TPersonDateEdit::Birth, TOther::Death, TRule::ApartOver120Years, "PPersonOlderThan120Years",
     "Die Person ist älter als 120 Jahre geworden!"},
    {TPersonDateEdit::Birth, TOther::Burial, TRule::OtherEarlier, "PPersonBornAfterBurrated",
     "Das Geburtsdatum der Person liegt nach dem Bestattungsdatum!"},
    {TPersonDateEdit::Birth, TOther::Death, TRule::OtherEarlier, "PPersonBornAfterDied",
     "Das Geburtsdatum der Person liegt nach dem Sterbedatum!"},

    {TPersonDateEdit::Baptism, TOther::Birth, TRule::OtherLater, "PPersonBornAfterBlessed",
     "Das Geburtsdatum der Person liegt nach dem Taufdatum!"},
    {TPersonDateEdit::Baptism, TOther::Death, TRule::OtherEarlier, "PPersonDiedBevoreBlessed",
     "Das Sterbedatum der Person liegt vor dem Taufdatum!"},
    {TPersonDateEdit::Baptism, TOther::Burial, TRule::OtherEarlier, "PPersonBurratedBevoreBlessed",
     "Das Bestattungsdatum der Person liegt vor dem Taufdatum!"},

    {TPersonDateEdit::Death, TOther::MotherBirth, TRule::OtherLater, "PPersonDiedBevoreMotherBorn",
     "Das Sterbedatum der Person liegt vor dem Geburtsdatum der Mutter!"},
    {TPersonDateEdit::Death, TOther::FatherBirth, TRule::OtherLater, "PPersonDiedBevoreVatherBorn",
     "Das Sterbedatum der Person liegt vor dem Geburtsdatum des Vaters!"},
    {TPersonDateEdit::Death, TOther::Birth, TRule::ApartOver120Years, "PPersonOlderThan120Years",
     "Die Person ist älter als 120 Jahre geworden!"},
    {TPersonDateEdit::Death, TOther::Burial, TRule::OtherEarlier, "PPersonDiedBevoreBurrated",
     "Das Sterbedatum der Person liegt nach dem Bestattungsdatum!"},
    {TPersonDateEdit::Death, TOther::Burial, TRule::ApartOver60Days, "PPersonBurratedALongTimeAfterDying",
     "Das Sterbedatum und das Bestattungsdatum liegen mehr als 60 Tage auseinander!"},
    {TPersonDateEdit::Death, TOther::Birth, TRule::OtherLater, "PPersonDiedBevoreBorn",
     "Das Sterbedatum der Person liegt vor dem Geburtsdatum!"},
    {TPersonDateEdit::Death, TOther::Baptism, TRule::OtherLater, "PPersonDiedBevoreBlessed",
     "Das Sterbedatum der Person liegt vor dem Taufdatum!"},

    {TPersonDateEdit::Burial, TOther::MotherBirth, TRule::OtherLater, "PPersonBurratedBevoreMotherBorn",
     "Das Bestattungsdatum der Person liegt vor dem Geburtsdatum der Mutter!"},
    {TPersonDateEdit::Burial, TOther::FatherBirth, TRule::OtherLater, "PPersonBurratedBevoreVatherBorn",
     "Das Bestattungsdatum der Person liegt vor dem Geburtsdatum des Vaters!"},
    {TPersonDateEdit::Burial, TOther::Baptism, TRule::OtherLater, "PPersonBurratedBevoreBlessed",
     "Das Bestattungsdatum der Person liegt vor dem Taufdatum!"},
    {TPersonDateEdit::Burial, TOther::Death, TRule::OtherLater, "PPersonBurratedBevoreDied",
     "Das Bestattungsdatum der Person liegt vor dem Sterbedatum!"},
    {TPersonDateEdit::Burial, TOther::Death, TRule::ApartOver60Days, "PPersonBurratedALongTimeAfterDying",
     "Das Sterbedatum und das Bestattungsdatum liegen mehr als 60 Tage auseinander!"},
    {TPersonDateEdit::Burial, TOther::Birth, TRule::OtherLater, "PPersonBurratedBevoreBorn",
     "Das Bestattungsdatum der Person liegt vor dem Geburtsdatum!"},
};

// Maps the edit to its field of person. The Burial case breaks out of the switch, so the return
// after the switch also covers any value outside the enumeration, and the function never ends
// without a return.
const std::string& OwnDate(TPersonDateEdit edit, const TPersonFields& person)
{
    switch (edit) {
    case TPersonDateEdit::Birth:
        return person.BirthDate;
    case TPersonDateEdit::Baptism:
        return person.BaptismDate;
    case TPersonDateEdit::Death:
        return person.DeathDate;
    case TPersonDateEdit::Burial:
        break;
    }
    return person.BurialDate;
}

// Returns a reference into person or relatives, which stays valid only as long as they do. The
// person's own dates are routed through OwnDate, so each own field is named in one place.
const std::string& OtherDate(TOther other, const TPersonFields& person, const TRelativeDates& relatives)
{
    switch (other) {
    case TOther::MotherBirth:
        return relatives.MotherBirth;
    case TOther::MotherDeath:
        return relatives.MotherDeath;
    case TOther::FatherBirth:
        return relatives.FatherBirth;
    case TOther::FatherDeath:
        return relatives.FatherDeath;
    case TOther::PartnerBirth:
        return relatives.PartnerBirth;
    case TOther::Birth:
        return OwnDate(TPersonDateEdit::Birth, person);
    case TOther::Baptism:
        return OwnDate(TPersonDateEdit::Baptism, person);
    case TOther::Death:
        return OwnDate(TPersonDateEdit::Death, person);
    case TOther::Burial:
        break;
    }
    return OwnDate(TPersonDateEdit::Burial, person);
}

// Compares the two day values as TDateTime numbers, with a larger value meaning a later day. Month
// and year spans are built from the OneMonth and OneYear constants.
bool Fires(TRule rule, TDateTime left, TDateTime other)
{
    switch (rule) {
    case TRule::OtherLater:
        return other > left;
    case TRule::OtherEarlier:
        return other < left;
    case TRule::OtherLongerBefore:
        // For left a birth and other the father's death: a death four months before the birth
        // stays silent, while one twelve months before fires.
        return other < left - 9 * OneMonth;
    case TRule::ApartOver60Years:
        // fabs makes the span symmetric, so a partner born 61 years before or 61 years after the
        // person fires alike.
        return std::fabs(left - other) > 60 * OneYear;
    case TRule::ApartOver120Years:
        return std::fabs(left - other) > 120 * OneYear;
    case TRule::ApartOver60Days:
        break;
    }
    // ApartOver60Days lands here. The comparison is strict, so a burial 61 days after the death
    // fires but one 60 days after does not.
    return std::fabs(left - other) > 60 * OneDay;
}

} // namespace

// Trims the left date and returns an empty list when nothing remains. It then runs only the table
// rows for this edit, so the warnings keep the table's order.
std::vector<TDateWarning> PersonDateWarnings(TPersonDateEdit left, const TPersonFields& person,
                                             const TRelativeDates& relatives)
{
    std::vector<TDateWarning> warnings;
    const std::string own = Trim(OwnDate(left, person));
    if (own.empty())
        return warnings;
    for (const TCheck& check : Checks) {
        // Rows for other edits are skipped, so leaving the birth edit runs at most the nine birth
        // rows.
        if (check.Left != left)
            continue;
        // A blank other date, such as that of an unknown parent, skips the row without a warning.
        const std::string other = Trim(OtherDate(check.Other, person, relatives));
        if (other.empty())
            continue;
        // A date that reads as no day (a range, a phrase) skips this check only.
        try {
            // The own date is converted again on every row. If it cannot be converted, each row
            // throws inside the try, so an unconvertible own date yields no warnings rather than
            // an exception.
            if (Fires(check.Rule, PartialDateToDateTime(own), PartialDateToDateTime(other)))
                warnings.push_back({check.Key, check.DefaultText});
        } catch (const EConvertError&) {
        }
    }
    return warnings;
}

// Converts the marriage date once, up front, and returns an empty list if it is blank or does not
// convert. Each table row then compares it with one stored date.
std::vector<TDateWarning> MarriageDateWarnings(const std::string& date, const TPersonFields& person,
                                               const TRelativeDates& relatives)
{
    // Other refers directly to a field of person or relatives, so the table holds no copies. It is
    // valid only inside this call.
    struct TMarriageCheck {
        const std::string& Other;
        bool OtherLater; // else: the other date is earlier
        const char* Key;
        const char* DefaultText;
    };
    const TMarriageCheck checks[] = {
        {relatives.MotherBirth, true, "PPersonMarriedBevoreMotherBorn",
         "Das Ehe/Scheidungsdatum liegt vor dem Geburtsdatum der Mutter!"},
        {relatives.FatherBirth, true, "PPersonMarriedBevoreVatherBorn",
         "Das Ehe/Scheidungsdatum liegt vor dem Geburtsdatum des Vaters!"},
        {person.BirthDate, true, "PPersonMarriedBevoreBorn",
         "Das Ehe/Scheidungsdatum der Person liegt vor dem Geburtsdatum!"},
        {person.DeathDate, false, "PPersonMarriedAfterDied",
         "Das Ehe/Scheidungsdatum der Person liegt nach dem Sterbedatum!"},
        {person.BurialDate, false, "PPersonMarriedAfterBurrated",
         "Das Ehe/Scheidungsdatum der Person liegt nach dem Bestattungsdatum!"},
    };
    std::vector<TDateWarning> warnings;
    const std::string own = Trim(date);
    if (own.empty())
        return warnings;
    // The zero only gives left a value; the catch returns before left is used if the conversion
    // fails.
    TDateTime left = 0;
    try {
        left = PartialDateToDateTime(own);
    } catch (const EConvertError&) {
        return warnings;
    }
    for (const TMarriageCheck& check : checks) {
        const std::string other = Trim(check.Other);
        if (other.empty())
            continue;
        try {
            // OtherLater warns when, for example, the person's birth comes after the marriage;
            // OtherEarlier warns when death or burial comes before it. With death one year before
            // the marriage, OtherEarlier holds and PPersonMarriedAfterDied is added. Equal days
            // warn under neither rule.
            if (Fires(check.OtherLater ? TRule::OtherLater : TRule::OtherEarlier, left,
                      PartialDateToDateTime(other)))
                warnings.push_back({check.Key, check.DefaultText});
        } catch (const EConvertError&) {
        }
    }
    return warnings;
}

} // namespace tavlo
