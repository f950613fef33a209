#include "views/lists/export_filter_rules.h"

#include "core/digits.h"
#include "core/convert_error.h"
#include "core/date_format.h"
#include "core/date_time.h"
#include "core/gedcom_dates.h"
#include "core/text_similarity.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "services/var_const_type.h"

#include <array>
#include <charconv>
#include <exception>

namespace tavlo {

namespace {

// States of one criterion while a person is tested.
enum TCriterion : uint8_t { crNotTested = 0, crNotMet = 1, crMet = 2 };

// A person counts as alive for this many days after birth.
constexpr int LivingDays = 125 * 365;
// A person without dates of their own counts as dead when a parent, partner
// or child has a date this many days back.
constexpr int RelativesDays = 100 * 365;

std::string DisplayToInternal(std::string_view display)
{
    return GedcomDateToInternal(DisplayDateToGedcom(display));
}


// A span value as a number of the form yyyymmdd; false when it is none.
// A value that is no plain number is read once more as a date.
bool SpanValue(std::string text, long long& value)
{
    if (!AllDigits(text)) {
        try {
            text = DisplayToInternal(DateToStr(PartialDateToDateTime(text)));
        } catch (const std::exception&) {
            text.clear();
        }
    }
    while (text.size() < 8)
        text += '0';
    if (!AllDigits(text) || text.size() > 18)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

TCriterion SpanTest(const TExportFilterSettings& s, const std::string& internalDate)
{
    if (IsBlank(s.TimeSpanFrom))
        return crNotTested;
    long long from = 0, to = 0, date = 0;
    if (!SpanValue(DisplayToInternal(Trim(s.TimeSpanFrom)), from) ||
        !SpanValue(DisplayToInternal(Trim(s.TimeSpanTo)), to) || !SpanValue(Trim(internalDate), date))
        return crNotMet;
    return from < date && date < to ? crMet : crNotMet;
}

TCriterion TextTest(const std::string& edit, TExportFilterMatch match, const std::string& personText)
{
    const std::string wanted = UpperCase(Trim(edit));
    if (wanted.empty())
        return crNotTested;
    const std::string text = UpperCase(Trim(personText));
    if (match == efmSimilar)
        return TextsMatch(text, wanted, kMatchStrict) ? crMet : crNotMet;
    return text == wanted ? crMet : crNotMet;
}

// The date part of the day that lies so many days back.
long long DaysBack(int days)
{
    return DatePartOf(DisplayToInternal(DateToStr(Today() - days)));
}

TCriterion DeadTest(const TPersRec& p, const TRelativesDates& relatives)
{
    if (!IsBlank(p.DeathDate) || !IsBlank(p.BurialDate) || !IsBlank(p.DeathPlace) || !IsBlank(p.BurialPlace))
        return crMet;
    // By the date part, not by the stored text: a qualifier or the text of
    // a phrase in front of the year must not make a young person old.
    long long born = DatePartOf(p.BirthDate);
    if (born < 0)
        born = DatePartOf(p.BaptismDate);
    if (born >= 0)
        return born < DaysBack(LivingDays) ? crMet : crNotMet;
    // Nothing tells the person's age: living, unless the family lived long
    // ago.
    if (relatives) {
        const long long limit = DaysBack(RelativesDays);
        for (const std::string& date : relatives()) {
            const long long part = DatePartOf(date);
            if (part >= 0 && part < limit)
                return crMet;
        }
    }
    return crNotMet;
}

} // namespace

long long DatePartOf(std::string_view date)
{
    std::size_t i = 0;
    while (i < date.size()) {
        while (i < date.size() && (date[i] < '0' || date[i] > '9'))
            ++i;
        std::size_t end = i;
        while (end < date.size() && date[end] >= '0' && date[end] <= '9')
            ++end;
        const std::string_view run = date.substr(i, end - i);
        if (run.size() >= 3) {
            // yyyymm or yyyymmdd of the internal form, else a year (a
            // display date has its day and month in front of it).
            std::string digits;
            if (run.size() == 6 || run.size() == 8)
                digits = run;
            else if (run.size() <= 4)
                digits = std::string(4 - run.size(), '0') + std::string(run);
            else
                digits = run.substr(0, 4);
            digits.resize(8, '0');
            long long value = -1;
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
            return value;
        }
        i = end;
    }
    return -1;
}

bool MeetsExportFilterCriteria(const TExportFilterSettings& s, const TPersRec& p, const TRelativesDates& relatives)
{
    TCriterion dead = crNotTested, given = crNotTested, surname = crNotTested, span = crNotTested;
    std::array<TCriterion, 4> places{crNotTested, crNotTested, crNotTested, crNotTested};
    if (s.OnlyDeadOnes)
        dead = DeadTest(p, relatives);
    if (s.PersonsName) {
        given = TextTest(s.GivenName, s.GivenNameMatch, p.GivenNames);
        surname = TextTest(s.Surname, s.SurnameMatch, p.Surname);
    }
    if (s.LivingPlace) {
        places = {TextTest(s.Place, s.PlaceMatch, p.BirthPlace), TextTest(s.Place, s.PlaceMatch, p.DeathPlace),
                  TextTest(s.Place, s.PlaceMatch, p.BaptismPlace), TextTest(s.Place, s.PlaceMatch, p.BurialPlace)};
    }
    if (s.TimeSpan) {
        span = SpanTest(s, p.BirthDate);
        if (span == crMet)
            span = SpanTest(s, p.DeathDate);
    }

    bool result;
    if (s.OneIsEnough) {
        result = dead == crMet || given == crMet || surname == crMet || span == crMet;
        for (const TCriterion place : places)
            result = result || place == crMet;
    } else {
        bool allPlacesMissed = true;
        for (const TCriterion place : places)
            allPlacesMissed = allPlacesMissed && place == crNotMet;
        result = !(surname == crNotMet || given == crNotMet || allPlacesMissed || dead == crNotMet || span == crNotMet);
    }
    return s.Invert ? !result : result;
}

bool PassesExportFilterSettings(const TExportFilterSettings& settings, const TPersRec& person,
                                const TRelativesDates& relatives)
{
    if (!settings.FilterOn)
        return true;
    if (person.Surname == FilteredSurnameText && person.GivenNames == FilteredGivenNamesText)
        return false;
    return MeetsExportFilterCriteria(settings, person, relatives);
}

} // namespace tavlo
