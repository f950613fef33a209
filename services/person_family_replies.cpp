#include "services/person_family_replies.h"

#include "core/date_format.h"
#include "core/gedcom_dates.h"
#include "core/reply_escapes.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/utf8.h"
#include "services/reply_rules.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace tavlo {

namespace {

// Reply fields 1 to 21 in order; field 13 (no member) is the sex.
const std::array<std::string TPersRec::*, 21> PersFields{{
    &TPersRec::Surname,       &TPersRec::GivenNames, &TPersRec::BirthDate,   &TPersRec::BirthPlace,
    &TPersRec::DeathDate,     &TPersRec::DeathPlace, &TPersRec::Religion,    &TPersRec::Occupation,
    &TPersRec::BaptismDate,   &TPersRec::BaptismPlace, &TPersRec::BurialDate, &TPersRec::BurialPlace,
    nullptr,                  &TPersRec::ChangeDate, &TPersRec::ChangeTime,  &TPersRec::Title,
    &TPersRec::NamePrefix,    &TPersRec::Nickname,   &TPersRec::SurnamePrefix, &TPersRec::NameSuffix,
    &TPersRec::CallName,
}};

uint8_t SexCode(std::string_view text)
{
    const std::string upper = UpperCase(text);
    if (upper == "M")
        return 1;
    if (upper == "F")
        return 2;
    if (upper == "X")
        return 3;
    return 0;
}

bool TryToInt(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Day, month and year of a full date in display form.
bool TryCalendarDate(std::string_view internalDate, int& year, int& month, int& day)
{
    TDateTime value = 0;
    if (!TryStrToDate(InternalDateToDisplay(internalDate, false), value))
        return false;
    DecodeDate(value, year, month, day);
    return true;
}

std::string FamilyField(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (const char c : field) {
        if (c == '\r')
            continue;
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

void ReplyToPersRec(std::string_view reply, TPersRec& rec)
{
    const std::vector<std::string_view> fields = SplitByRecordRule(reply, '\t');
    for (std::size_t i = 0; i < fields.size() && i < PersFields.size(); ++i) {
        // Restored before the trim, so that an escaped TAB at either end is
        // trimmed as a TAB and never leaves half of its escape behind.
        // Most fields hold no escape: they are trimmed where they lie.
        std::string whole;
        std::string_view text = fields[i];
        if (text.find(ReplyEscape) != std::string_view::npos) {
            whole = UnescapeReplyText(text);
            text = whole;
        }
        text = TrimView(text);
        // Every text is taken whole: the person editor writes back what it
        // was given, and a text cut here would be stored cut when any other
        // field of the person is saved.
        if (PersFields[i] == nullptr)
            rec.Sex = SexCode(text);
        else
            rec.*PersFields[i] = text;
    }
}

std::string PersonAge(std::string_view birthDate, std::string_view deathDate)
{
    if (birthDate.empty() || deathDate.empty())
        return {};
    int by = 0, bm = 0, bd = 0, dy = 0, dm = 0, dd = 0;
    if (TryCalendarDate(birthDate, by, bm, bd) && TryCalendarDate(deathDate, dy, dm, dd)) {
        int age = dy - by;
        if (dm < bm || (dm == bm && dd < bd))
            --age;
        return std::to_string(age);
    }
    // Not both full dates: the years alone, when they are years.
    int birthYear = 0, deathYear = 0;
    if (TryToInt(deathDate.substr(0, 4), deathYear) && TryToInt(birthDate.substr(0, 4), birthYear))
        return std::to_string(deathYear - birthYear);
    return {};
}

void ReplyToFamDataRec(std::string_view reply, TFamDataRec& rec)
{
    const std::vector<std::string_view> fields = SplitByRecordRule(reply, '\x07');
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string text = FamilyField(fields[i]);
        switch (i + 1) {
        case 1: rec.MarrDate = std::move(text); break;
        case 2: rec.MarrPlace = std::move(text); break;
        case 3: rec.MarrDate2 = std::move(text); break;
        case 4: rec.MarrPlace2 = std::move(text); break;
        case 5: rec.DivDate = std::move(text); break;
        case 6: rec.DivPlace = std::move(text); break;
        case 7: {
            // Another program may have written anything into the order line;
            // that must not make the family unreadable.
            int order = 0;
            rec.FamOrder = TryToInt(TrimView(text), order) ? order : 0;
            break;
        }
        case 8: rec.Note = std::move(text); break;
        case 9: rec.ChangeDate = std::move(text); break;
        case 10: rec.ChangeTime = std::move(text); break;
        default: break;
        }
    }
}

std::string FamilyDatePart(const TFamDataRec& fam)
{
    const std::string first = fam.MarrDate.empty() ? std::string() : InternalDateToDisplay(fam.MarrDate, true);
    const std::string second = fam.MarrDate2.empty() ? std::string() : InternalDateToDisplay(fam.MarrDate2, true);
    if (!first.empty() && !second.empty())
        return " ( " + first + " / " + second + " )";
    if (!first.empty() || !second.empty())
        return " ( " + first + second + " )";
    return {};
}

std::string FamilyLine(std::string_view firstCaption, std::string_view secondCaption, std::string_view datePart)
{
    const bool first = !IsBlank(firstCaption);
    const bool second = !IsBlank(secondCaption);
    if (first && second)
        return std::string(firstCaption) + " / " + std::string(secondCaption) + std::string(datePart);
    if (first)
        return std::string(firstCaption) + std::string(datePart);
    if (second)
        return std::string(secondCaption) + std::string(datePart);
    return {};
}

void AddMediaItems(std::string_view reply, TStringObjectList& a, TStringObjectList& b, TStringObjectList& c)
{
    for (std::string_view item : SplitBySkippingRule(reply, '\t')) {
        const std::size_t first = item.find('\x0b');
        const std::string_view file = item.substr(0, first);
        std::string_view title;
        std::string_view note;
        if (first != std::string_view::npos) {
            const std::string_view rest = item.substr(first + 1);
            const std::size_t second = rest.find('\x0b');
            title = rest.substr(0, second);
            if (second != std::string_view::npos)
                note = rest.substr(second + 1);
        }
        a.Add(std::string(note));
        b.Add(std::string(file));
        c.Add(std::string(title));
    }
}

} // namespace tavlo
