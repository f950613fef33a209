#include "editors/person/search_person_criteria.h"

#include "core/convert_error.h"
#include "core/date_format.h"
#include "core/gedcom_dates.h"
#include "core/text_similarity.h"
#include "core/text_trim.h"
#include "core/utf8.h"

#include <algorithm>
#include <charconv>

namespace tavlo {

namespace {

constexpr std::size_t kPaddedDateLength = 8;

bool IsWholeNumber(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The internal form of a display date; empty when it is no whole number.
// A text the display-date rules refuse gives nothing: "32.13.1900" would
// otherwise come back as its digits turned round, a date that is none.
std::string InternalDigits(std::string_view displayDate)
{
    bool valid = false;
    const std::string gedcom = DisplayDateToGedcomChecked(displayDate, valid);
    if (!valid)
        return std::string();
    std::string internal = Trim(GedcomDateToInternal(gedcom));
    return IsWholeNumber(internal) ? internal : std::string();
}

// The date read from its first digit on, as a full date in internal form;
// empty when it reads as no date.
std::string FullDateDigits(std::string_view text)
{
    try {
        return InternalDigits(DateToStr(PartialDateToDateTime(text)));
    } catch (const EConvertError&) {
        return std::string();
    }
}

// The date part of a stored date that carries a qualifier, in internal
// form: "ABT 17001026" (ABT 26 OCT 1700) gives "17001026", "ABT178409" (ABT
// SEP 1784) "178409"; a range or period stays as it was read ("BET 1746 AND
// 1755", "FROM 3 MAY 1800 TO 1810") and gives its first date. Empty when no
// date part reads as one.
std::string QualifiedDateDigits(const std::string& stored)
{
    const std::string upper = UpperCase(stored);
    std::size_t end = std::string::npos;
    for (const char* word : {" AND ", " TO "})
        end = std::min(end, upper.find(word));
    if (end != std::string::npos) {
        // The first date, without the word that opens the range.
        std::string first = Trim(stored.substr(0, end));
        const std::size_t blank = first.find(' ');
        const bool opened = std::none_of(first.begin(), first.begin() + std::min(blank, first.size()),
                                         [](char c) { return c >= '0' && c <= '9'; });
        if (opened)
            first = blank == std::string::npos ? std::string() : Trim(first.substr(blank + 1));
        const std::string digits = Trim(GedcomDateToInternal(first));
        return IsWholeNumber(digits) ? digits : std::string();
    }
    // The internal form keeps the qualifier before the digits of the date.
    const std::size_t digit = stored.find_first_of("0123456789");
    if (digit == std::string::npos)
        return std::string();
    const std::string digits = Trim(stored.substr(digit));
    return IsWholeNumber(digits) ? digits : std::string();
}

bool ToNumber(const std::string& digits, uint64_t& value)
{
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size();
}

} // namespace

std::string DateCriterionKey(const std::string& typed)
{
    const std::string text = Trim(typed);
    if (text.empty())
        return std::string();
    std::string key = InternalDigits(text);
    return key.empty() ? FullDateDigits(text) : key;
}

TCriterionState DateCriterionState(const std::string& criterionKey, TDateComparison comparison,
                                   const std::string& storedDate)
{
    std::string stored = Trim(storedDate);
    if (!IsWholeNumber(stored) && !stored.empty()) {
        // A qualified date compares by its date part, as one without a
        // qualifier does.
        std::string part = QualifiedDateDigits(stored);
        stored = part.empty() ? FullDateDigits(stored) : std::move(part);
    }
    if (criterionKey.empty() || stored.empty())
        return TCriterionState::NotMet;

    // Only the digits the criterion has count for "Genaues Datum": "1890" is
    // the whole year, "05.1890" the whole month; the zeros of the padding
    // are no part of it, while a typed "2000" or "10.1890" stays exact.
    const std::size_t significant = criterionKey.size();
    std::string c = criterionKey;
    if (c.size() < kPaddedDateLength)
        c.append(kPaddedDateLength - c.size(), '0');
    if (stored.size() < kPaddedDateLength)
        stored.append(kPaddedDateLength - stored.size(), '0');

    uint64_t cv = 0, sv = 0;
    if (!ToNumber(c, cv) || !ToNumber(stored, sv))
        return TCriterionState::NotMet;
    bool met = false;
    switch (comparison) {
    case dcExact:
        met = cv == sv || stored.compare(0, significant, c, 0, significant) == 0;
        break;
    case dcBefore:
        met = cv > sv;
        break;
    case dcAfter:
        met = cv < sv;
        break;
    }
    return met ? TCriterionState::Met : TCriterionState::NotMet;
}

TPreparedPersonCriteria::TPreparedPersonCriteria(const TSearchPersonCriteria& criteria) : criteria_(criteria)
{
    const TTextCriterion* const texts[7] = {&criteria.GivenNames,   &criteria.Surname,    &criteria.BirthPlace,
                                            &criteria.BaptismPlace, &criteria.DeathPlace, &criteria.BurialPlace,
                                            &criteria.Occupation};
    std::string TPersRec::* const textFields[7] = {&TPersRec::GivenNames,   &TPersRec::Surname,
                                                   &TPersRec::BirthPlace,   &TPersRec::BaptismPlace,
                                                   &TPersRec::DeathPlace,   &TPersRec::BurialPlace,
                                                   &TPersRec::Occupation};
    for (int i = 0; i < 7; ++i)
        texts_[i] = TText{textFields[i], TextCriterionKey(texts[i]->Value), texts[i]->Comparison == tcExact};

    const TDateCriterion* const dates[5] = {&criteria.BirthDate, &criteria.BaptismDate, &criteria.DeathDate,
                                            &criteria.BurialDate, &criteria.ChangeDate};
    std::string TPersRec::* const dateFields[5] = {&TPersRec::BirthDate, &TPersRec::BaptismDate,
                                                   &TPersRec::DeathDate, &TPersRec::BurialDate,
                                                   &TPersRec::ChangeDate};
    for (int i = 0; i < 5; ++i)
        dates_[i] = TDate{dateFields[i], !IsBlank(dates[i]->Value), DateCriterionKey(dates[i]->Value),
                          dates[i]->Comparison};
}

bool TPreparedPersonCriteria::PersonMatches(const TPersRec& person) const
{
    bool anyMet = false;
    bool anyNotMet = false;
    const auto count = [&](TCriterionState state) {
        anyMet = anyMet || state == TCriterionState::Met;
        anyNotMet = anyNotMet || state == TCriterionState::NotMet;
    };
    for (const TText& t : texts_)
        if (!t.Key.empty())
            count(TextCriterionMet(person.*t.Field, t.Key, t.Exact) ? TCriterionState::Met : TCriterionState::NotMet);
    for (const TDate& d : dates_)
        if (d.Given)
            count(DateCriterionState(d.Key, d.Comparison, person.*d.Field));
    if (criteria_.Sex != sxAll) {
        // Sex codes: 0 none recorded, 1 male, 2 female, 3 divers (which meets
        // none of the three).
        const uint8_t wanted = criteria_.Sex == sxMale ? 1 : criteria_.Sex == sxFemale ? 2 : 0;
        count(person.Sex == wanted ? TCriterionState::Met : TCriterionState::NotMet);
    }
    const bool result = criteria_.OneIsEnough ? anyMet : !anyNotMet;
    return criteria_.Invert ? !result : result;
}

} // namespace tavlo
