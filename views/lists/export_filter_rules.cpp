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

TCriterion DeadTest(const TPersRec& p)
{
    if (!IsBlank(p.DeathDate) || !IsBlank(p.BurialDate) || !IsBlank(p.DeathPlace) || !IsBlank(p.BurialPlace))
        return crMet;
    if (p.BirthDate.empty())
        return crMet;
    // Compared as the sortable texts they are; a qualifier sorts as it
    // stands, as a date that cannot be read falls back to its text.
    const std::string limit = DisplayToInternal(DateToStr(Today() - LivingDays));
    return p.BirthDate < limit ? crMet : crNotMet;
}

} // namespace

bool MeetsExportFilterCriteria(const TExportFilterSettings& s, const TPersRec& p)
{
    TCriterion dead = crNotTested, given = crNotTested, surname = crNotTested, span = crNotTested;
    std::array<TCriterion, 4> places{crNotTested, crNotTested, crNotTested, crNotTested};
    if (s.OnlyDeadOnes)
        dead = DeadTest(p);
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

bool PassesExportFilterSettings(const TExportFilterSettings& settings, const TPersRec& person)
{
    if (!settings.FilterOn)
        return true;
    if (person.Surname == FilteredSurnameText && person.GivenNames == FilteredGivenNamesText)
        return false;
    return MeetsExportFilterCriteria(settings, person);
}

} // namespace tavlo
