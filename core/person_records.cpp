/*
 * Clears and copies person records, compares tree entries by their two partner numbers, and builds
 * the life-date texts that go behind a name. DateText turns each date into a full display date or
 * a year text, and JoinLifeDates frames the two texts with " - ", "*" or "+". LifeDatesText and
 * LifeDatesWithPlacesText read MakeAlwasyLongDate on every call, while NameAndLifeDatesText always
 * shows years.
 */
#include "core/person_records.h"

#include "core/core_settings.h"
#include "core/gedcom_dates.h"
#include "core/text_trim.h"
#include "core/utf8.h"

namespace tavlo {

void ClearPersRec(TPersRec& rec)
{
    rec = TPersRec();
}

void CopyPersRec(TPersRec& dest, const TPersRec& source)
{
    constexpr std::size_t kName = TPersRec::NameCapacity;
    constexpr std::size_t kDate = TPersRec::DateCapacity;
    dest.PersID = Utf8Cut(source.PersID, TPersRec::PersIDCapacity);
    dest.Surname = Utf8Cut(source.Surname, kName);
    dest.GivenNames = Utf8Cut(source.GivenNames, kName);
    dest.BirthDate = Utf8Cut(source.BirthDate, kDate);
    dest.BirthPlace = Utf8Cut(source.BirthPlace, kName);
    dest.DeathDate = Utf8Cut(source.DeathDate, kDate);
    dest.DeathPlace = Utf8Cut(source.DeathPlace, kName);
    dest.Religion = Utf8Cut(source.Religion, kName);
    dest.Occupation = Utf8Cut(source.Occupation, kName);
    dest.BaptismDate = Utf8Cut(source.BaptismDate, kDate);
    dest.BaptismPlace = Utf8Cut(source.BaptismPlace, kName);
    dest.BurialDate = Utf8Cut(source.BurialDate, kDate);
    dest.BurialPlace = Utf8Cut(source.BurialPlace, kName);
    dest.Sex = source.Sex;
    dest.ChangeDate = Utf8Cut(source.ChangeDate, kDate);
    // ChangeTime and Age are cut to the date capacity, not the name capacity.
    dest.ChangeTime = Utf8Cut(source.ChangeTime, kDate);
    dest.Title = Utf8Cut(source.Title, kName);
    dest.NamePrefix = Utf8Cut(source.NamePrefix, kName);
    dest.Nickname = Utf8Cut(source.Nickname, kName);
    dest.SurnamePrefix = Utf8Cut(source.SurnamePrefix, kName);
    dest.NameSuffix = Utf8Cut(source.NameSuffix, kName);
    dest.CallName = Utf8Cut(source.CallName, kName);
    dest.Age = Utf8Cut(source.Age, kDate);
}

namespace {

// An entry with both numbers zero matches only another all-zero entry: (second 0, first 5) against
// (0, 5) matches through the first numbers, but (0, 0) against (0, 5) does not.
bool SameEntry(int32_t aSecond, int32_t bSecond, int32_t aFirst, int32_t bFirst)
{
    if (aSecond != 0 && aSecond == bSecond)
        return true;
    if (aFirst != 0 && aFirst == bFirst)
        return true;
    return aSecond == 0 && bSecond == 0 && aFirst == 0 && bFirst == 0;
}

// Birth and death texts under the current setting: full display dates, or
// years with their qualifier.
std::string DateText(std::string_view date, bool longDate)
{
    // A range or period keeps its second date: "BET 1794" alone would say
    // something the data does not.
    const std::size_t firstDigit = date.find_first_of("0123456789");
    // The search starts at the first digit, so " AND " or " TO " counts only after a date has
    // begun: "BET 1794 AND 1800" is a range, and a date with no digit never is.
    if (firstDigit != std::string_view::npos) {
        const std::string_view rest = date.substr(firstDigit);
        if (rest.find(" AND ") != std::string_view::npos || rest.find(" TO ") != std::string_view::npos)
            return InternalDateToDisplay(Trim(date), false);
    }
    return longDate ? InternalDateToDisplay(date, false) : DateToYearText(date);
}

// Joins the two date texts: " B - D", " *B", " +D" or nothing.
std::string JoinLifeDates(const std::string& b, const std::string& d, bool bKnown, bool dKnown)
{
    if (bKnown && dKnown)
        return " " + b + " - " + d;
    if (bKnown)
        return " *" + b;
    if (dKnown)
        return " +" + d;
    return {};
}

} // namespace

// The first number of a record is SecondPartnerID, the second FirstPartnerID.
bool SamePersIDFamIDRec(const TPersIDFamIDRec& a, const TPersIDFamIDRec& b)
{
    // FirstPartnerID goes into SameEntry's second-number slot, so it is tested before
    // SecondPartnerID.
    return SameEntry(a.FirstPartnerID, b.FirstPartnerID, a.SecondPartnerID, b.SecondPartnerID);
}

bool PersIDFamIDRecMatches(const TPersIDFamIDRec& rec, int32_t second, int32_t first)
{
    // second is compared with FirstPartnerID and first with SecondPartnerID, in the same order as
    // SamePersIDFamIDRec.
    return SameEntry(rec.FirstPartnerID, second, rec.SecondPartnerID, first);
}

std::string NameAndLifeDatesText(std::string_view firstPart, std::string_view secondPart,
                                 std::string_view birthDate, std::string_view deathDate)
{
    std::string joined(firstPart);
    joined += secondPart;
    // The parts are tested together, so a blank name gives an empty text even when dates are
    // known.
    if (IsBlank(joined))
        return {};
    std::string result(firstPart);
    result += ' ';
    result += secondPart;
    // Years only, whatever MakeAlwasyLongDate says, and without the range handling of DateText.
    const std::string b = DateToYearText(birthDate);
    const std::string d = DateToYearText(deathDate);
    return result + JoinLifeDates(b, d, !IsBlank(b), !IsBlank(d));
}

std::string LifeDatesText(std::string_view birthDate, std::string_view deathDate)
{
    const bool longDate = CoreSettings().MakeAlwasyLongDate;
    const std::string b = DateText(birthDate, longDate);
    const std::string d = DateText(deathDate, longDate);
    // With full dates a text counts as known once it is not empty; with years it must also not be
    // blank.
    if (longDate)
        return JoinLifeDates(b, d, !b.empty(), !d.empty());
    return JoinLifeDates(b, d, !IsBlank(b), !IsBlank(d));
}

std::string LifeDatesWithPlacesText(std::string_view birthDate, std::string_view birthPlace,
                                    std::string_view deathDate, std::string_view deathPlace)
{
    const bool longDate = CoreSettings().MakeAlwasyLongDate;
    std::string b = DateText(birthDate, longDate);
    std::string d = DateText(deathDate, longDate);
    const std::string_view bPlace = TrimView(birthPlace);
    const std::string_view dPlace = TrimView(deathPlace);
    const auto withPlace = [](std::string& date, std::string_view place) {
        if (!place.empty()) {
            date += ' ';
            date += place;
        }
    };
    if (longDate) {
        // A place is shown even without its date.
        withPlace(b, bPlace);
        withPlace(d, dPlace);
        return JoinLifeDates(b, d, !b.empty(), !d.empty());
    }
    // Here known is decided before places are added, so a place alone cannot make its date show.
    const bool bKnown = !IsBlank(b);
    const bool dKnown = !IsBlank(d);
    if (bKnown)
        withPlace(b, bPlace);
    if (dKnown)
        withPlace(d, dPlace);
    return JoinLifeDates(b, d, bKnown, dKnown);
}

} // namespace tavlo
