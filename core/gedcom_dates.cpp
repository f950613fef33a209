#include "core/gedcom_dates.h"

#include "core/convert_error.h"
#include "core/core_settings.h"
#include "core/date_format.h"
#include "core/text_utils.h"

#include <climits>

namespace tavlo {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Blank means nothing but blanks and control characters.
bool IsBlank(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

std::size_t FirstDigit(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsDigit(text[i]))
            return i;
    return text.size();
}

std::string WithoutBlanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != ' ')
            out.push_back(c);
    return out;
}

struct MonthWord {
    const char* word;
    const char* number;
};

// Read in this order; the writer only ever produces the English words.
constexpr MonthWord kMonthWords[] = {
    {"JAN", "01"}, {"FEB", "02"}, {"MAR", "03"}, {"MRZ", "03"}, {"APR", "04"}, {"MAY", "05"},
    {"MAI", "05"}, {"JUN", "06"}, {"JUL", "07"}, {"AUG", "08"}, {"SEP", "09"}, {"OCT", "10"},
    {"OKT", "10"}, {"NOV", "11"}, {"DEC", "12"}, {"DEZ", "12"},
};

constexpr const char* kMonthTexts[] = {" JAN ", " FEB ", " MAR ", " APR ", " MAY ", " JUN ",
                                       " JUL ", " AUG ", " SEP ", " OCT ", " NOV ", " DEC "};

// Turns every month word into its number, ignoring case: in a long text
// " JAN " becomes ".01.", in a short one ("JAN 1900") "JAN " becomes "01.".
// The numbers hold neither letters nor blanks, so no replacement can form a
// new month word, and one pass per word finds what repeated replacing would.
// The words are done one after the other because neighbouring words share
// their blank (" JAN FEB " keeps "FEB ").
void ReplaceMonthWords(std::string& text, bool longRule)
{
    bool anyLetter = false;
    for (const char c : text)
        anyLetter = anyLetter || IsLetter(c);
    if (!anyLetter)
        return;

    const std::size_t patternLength = longRule ? 5 : 4;
    std::string out;
    for (const MonthWord& month : kMonthWords) {
        if (text.size() < patternLength)
            return;
        out.clear();
        std::size_t copied = 0;
        std::size_t i = 0;
        while (i + patternLength <= text.size()) {
            const std::size_t w = longRule ? i + 1 : i;
            const bool match = (!longRule || text[i] == ' ') && UpperAscii(text[w]) == month.word[0] &&
                               UpperAscii(text[w + 1]) == month.word[1] &&
                               UpperAscii(text[w + 2]) == month.word[2] && text[w + 3] == ' ';
            if (!match) {
                ++i;
                continue;
            }
            out.append(text, copied, i - copied);
            if (longRule)
                out.push_back('.');
            out.append(month.number);
            out.push_back('.');
            i += patternLength;
            copied = i;
        }
        if (copied > 0) {
            out.append(text, copied, std::string::npos);
            text.swap(out);
        }
    }
}

// Digits only and within the signed 32-bit range.
bool IsInt32Text(std::string_view text)
{
    if (text.empty() || text.size() > 10)
        return false;
    long long value = 0;
    for (const char c : text) {
        if (!IsDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= INT_MAX;
}

std::string DigitsToDisplay(std::string_view digits, bool cutAllowed)
{
    const std::string padded = PadRight(digits, ' ', 8);
    std::string text;
    if (!IsBlank(padded))
        text = padded.substr(6, 2) + "." + padded.substr(4, 2) + "." + padded.substr(0, 4);
    text = WithoutBlanks(text);
    std::size_t dots = 0;
    while (dots < text.size() && text[dots] == '.')
        ++dots;
    text.erase(0, dots);

    if (CoreSettings().CutLeadingZeroInDate && cutAllowed) {
        if (text.size() == 10 && text[5] == '.') {
            while (text.size() > 7 && text[6] == '0')
                text.erase(6, 1);
        } else if (text.size() == 7 && text[2] == '.') {
            while (text.size() > 4 && text[3] == '0')
                text.erase(3, 1);
        } else if (text.size() == 4) {
            while (text.size() > 1 && text[0] == '0')
                text.erase(0, 1);
        }
    }
    return text;
}

// The calendar escapes of GEDCOM and the marks the program shows in their
// place. The escape is a file's business; a reader sees "jul. 05.09.1784",
// and a display text with such a mark turns back into the escape.
struct CalendarMark {
    std::string_view escape;
    std::string_view mark;
};

constexpr CalendarMark kCalendarMarks[] = {
    {"@#DGREGORIAN@", "greg."}, {"@#DJULIAN@", "jul."},    {"@#DHEBREW@", "hebr."},
    {"@#DFRENCH R@", "frz.rev."}, {"@#DROMAN@", "röm."}, {"@#DUNKNOWN@", "unbek.kal."},
};

bool SameAsciiIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

// Replaces every occurrence of one word by another, ignoring ASCII case. A
// mark is only taken as a word of its own: at the start or behind a blank,
// and followed by a blank, a digit or the end.
std::string ReplaceWords(std::string_view text, std::string_view word, std::string_view by, bool wholeWord)
{
    std::string out;
    std::size_t i = 0;
    std::size_t copied = 0;
    while (i + word.size() <= text.size()) {
        bool match = SameAsciiIgnoringCase(text.substr(i, word.size()), word);
        if (match && wholeWord) {
            const std::size_t end = i + word.size();
            match = (i == 0 || text[i - 1] == ' ') &&
                    (end == text.size() || text[end] == ' ' || IsDigit(text[end]));
        }
        if (!match) {
            ++i;
            continue;
        }
        out.append(text, copied, i - copied);
        out.append(by);
        i += word.size();
        copied = i;
    }
    out.append(text, copied, std::string_view::npos);
    return out;
}

std::string EscapesToMarks(std::string_view text)
{
    if (text.find('@') == std::string_view::npos)
        return std::string(text);
    std::string out(text);
    for (const CalendarMark& calendar : kCalendarMarks)
        out = ReplaceWords(out, calendar.escape, calendar.mark, false);
    return out;
}

std::string MarksToEscapes(std::string_view text)
{
    std::string out(text);
    for (const CalendarMark& calendar : kCalendarMarks)
        if (out.find('.') != std::string::npos)
            out = ReplaceWords(out, calendar.mark, calendar.escape, true);
    return out;
}

// A qualifier or calendar mark stands apart from the date behind it:
// "ABT 09.1784", not "ABT09.1784" (the internal form of a month date keeps
// no blank there).
std::string PrefixBeforeDate(std::string_view prefix)
{
    std::string shown = EscapesToMarks(prefix);
    if (!shown.empty() && (IsLetter(shown.back()) || shown.back() == '.'))
        shown.push_back(' ');
    return shown;
}

bool AllDigits(std::string_view text)
{
    for (const char c : text)
        if (!IsDigit(c))
            return false;
    return !text.empty();
}

// A year ('1900', also '20' or '9') or month and year ('01.1900', '5.20') is
// completed to a full date. The year keeps its value: a year of one or two
// digits is no day of the current month and no year of this century.
std::string CompleteDate(std::string_view text)
{
    if (text.size() <= 4 && AllDigits(text))
        return "01.01." + PadLeft(text, '0', 4);
    const std::size_t dot = text.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view month = text.substr(0, dot);
        const std::string_view year = text.substr(dot + 1);
        if (month.size() <= 2 && AllDigits(month) && year.size() <= 4 && AllDigits(year))
            return "01." + PadLeft(month, '0', 2) + "." + PadLeft(year, '0', 4);
    }
    return std::string(text);
}

// A range or period of dates: "BET a AND b", "FROM a TO b", "FROM a" or
// "TO a", in any case. Its words are kept as they stand; each date is read
// and written as a date of its own.
struct TDateRange {
    std::string_view FirstWord, First, SecondWord, Second;
};

// Where the word stands in the text from "from" on, between blanks; npos.
std::size_t FindRangeWord(std::string_view text, std::string_view word, std::size_t from)
{
    for (std::size_t i = from; i + word.size() + 2 <= text.size(); ++i)
        if (text[i] == ' ' && text[i + word.size() + 1] == ' ' && SameAsciiIgnoringCase(text.substr(i + 1, word.size()), word))
            return i + 1;
    return std::string_view::npos;
}

bool ReadDateRange(std::string_view text, TDateRange& range)
{
    auto trim = [](std::string_view t) {
        while (!t.empty() && t.front() == ' ')
            t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ')
            t.remove_suffix(1);
        return t;
    };
    text = trim(text);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return false;
    const std::string_view first = text.substr(0, blank);
    range = {};
    range.FirstWord = first;
    const bool between = SameAsciiIgnoringCase(first, "BET");
    const bool from = SameAsciiIgnoringCase(first, "FROM");
    if (!between && !from && !SameAsciiIgnoringCase(first, "TO"))
        return false;
    std::string_view rest = text.substr(blank);
    if (between || from) {
        const std::size_t second = FindRangeWord(rest, between ? "AND" : "TO", 0);
        if (second != std::string_view::npos) {
            range.SecondWord = rest.substr(second, between ? 3 : 2);
            range.Second = trim(rest.substr(second + range.SecondWord.size()));
            rest = rest.substr(0, second);
            if (range.Second.empty())
                return false;
        } else if (between) {
            return false;
        }
    }
    range.First = trim(rest);
    return !range.First.empty() && FirstDigit(range.First) < range.First.size();
}

// The words of a range with its two dates, each given by the function.
template <typename Date>
std::string JoinDateRange(const TDateRange& range, Date date)
{
    std::string out(range.FirstWord);
    out += ' ';
    out += date(range.First);
    if (!range.SecondWord.empty()) {
        out += ' ';
        out += range.SecondWord;
        out += ' ';
        out += date(range.Second);
    }
    return out;
}

} // namespace

std::string GedcomDateToInternal(std::string_view gedcomDate)
{
    std::string text(gedcomDate);

    // '5 JAN 1900' -> '05 JAN 1900'
    if (!text.empty() && IsDigit(text[0]) && text.find(' ') == 1)
        text.insert(text.begin(), '0');

    ReplaceMonthWords(text, text.size() > 8);

    // Years of one to three digits at the end get their leading zeros.
    std::size_t runStart = text.size();
    while (runStart > 0 && IsDigit(text[runStart - 1]))
        --runStart;
    const std::size_t run = text.size() - runStart;
    if (run >= 1 && run <= 3)
        text.insert(runStart, 4 - run, '0');

    const std::size_t first = FirstDigit(text);
    std::string_view prefix(text.data(), first);
    while (!prefix.empty() && prefix.back() == '.')
        prefix.remove_suffix(1);

    std::string digits;
    for (std::size_t i = first; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c))
            digits.push_back(c);
        else if (IsLetter(c) || c == '/' || c == ')')
            return std::string(gedcomDate); // a range, a period, a dual year or a phrase
    }

    if (!digits.empty()) {
        const std::size_t n = digits.size();
        const std::size_t width = n <= 4 ? 4 : n <= 6 ? 6 : n <= 8 ? 8 : n;
        digits.insert(0, width - n, '0');
    }

    std::string result;
    if (!IsBlank(prefix))
        result.assign(prefix);
    if (digits.size() == 8)
        result.append(digits, 4, 4).append(digits, 2, 2).append(digits, 0, 2);
    else if (digits.size() == 6)
        result.append(digits, 2, 4).append(digits, 0, 2);
    else
        result.append(digits);
    return result;
}

std::string InternalDateToDisplay(std::string_view internalDate, bool cutAllowed)
{
    if (IsBlank(internalDate))
        return std::string();
    if (IsInt32Text(internalDate))
        return DigitsToDisplay(internalDate, cutAllowed);

    const std::size_t first = FirstDigit(internalDate);
    const std::string_view prefix = internalDate.substr(0, first);
    std::string digits;
    for (std::size_t i = first; i < internalDate.size(); ++i) {
        const char c = internalDate[i];
        if (IsDigit(c))
            digits.push_back(c);
        else if (IsLetter(c) || c == '/' || c == ')') {
            // A range shows its dates as every other date is shown:
            // "BET 26 AUG 2010 AND 12 FEB 2014" as "BET 26.08.2010 AND 12.02.2014".
            TDateRange range;
            if (!ReadDateRange(internalDate, range))
                return EscapesToMarks(internalDate);
            return JoinDateRange(range, [&](std::string_view date) {
                const std::string internal = GedcomDateToInternal(date);
                for (std::size_t i = FirstDigit(internal); i < internal.size(); ++i)
                    if (IsLetter(internal[i]) || internal[i] == '/' || internal[i] == ')')
                        return EscapesToMarks(date); // a date phrase, a dual year: as it stands
                return InternalDateToDisplay(internal, cutAllowed);
            });
        }
    }
    if (digits.empty())
        return EscapesToMarks(prefix);
    if (digits != internalDate)
        return PrefixBeforeDate(prefix) + InternalDateToDisplay(digits, true);
    return digits;
}

std::string DateToYearText(std::string_view internalDate)
{
    const std::size_t first = FirstDigit(internalDate);
    const std::string_view prefix = internalDate.substr(0, first);
    std::string year = PadRight(internalDate.substr(first), ' ', 4).substr(0, 4);
    if (IsBlank(year))
        year.clear();
    if (CoreSettings().CutLeadingZeroInDate) {
        std::size_t zeros = 0;
        while (zeros < year.size() && year[zeros] == '0')
            ++zeros;
        year.erase(0, zeros);
    }
    if (WithoutBlanks(year).empty())
        return EscapesToMarks(prefix);
    return PrefixBeforeDate(prefix) + WithoutBlanks(year);
}

std::string DisplayDateToGedcomChecked(std::string_view shownDate, bool& valid)
{
    valid = false;
    TDateRange range;
    if (ReadDateRange(shownDate, range)) {
        bool ok[2] = {false, range.SecondWord.empty()};
        int dates = 0;
        std::string words[2] = {std::string(range.FirstWord), std::string(range.SecondWord)};
        for (std::string& word : words)
            for (char& c : word)
                c = UpperAscii(c);
        range.FirstWord = words[0];
        range.SecondWord = words[1];
        const std::string gedcom = JoinDateRange(range, [&](std::string_view date) {
            // A month date is written with a blank in front (" AUG 2010"),
            // which the word before it already gives.
            const std::string written = DisplayDateToGedcomChecked(date, ok[dates]);
            ++dates;
            const std::size_t start = written.find_first_not_of(' ');
            return start == std::string::npos ? std::string() : written.substr(start);
        });
        if (ok[0] && ok[1]) {
            valid = true;
            return gedcom;
        }
        return MarksToEscapes(shownDate);
    }
    // A calendar mark the display put in goes back as its escape.
    const std::string withEscapes = MarksToEscapes(shownDate);
    const std::string_view displayDate = withEscapes;
    const std::size_t first = FirstDigit(displayDate);
    std::string_view prefix = displayDate.substr(0, first);
    while (!prefix.empty() && prefix.back() == '.')
        prefix.remove_suffix(1);
    const std::string_view rest = displayDate.substr(first);

    std::size_t dots = 0;
    for (const char c : rest)
        dots += c == '.';
    if (rest.empty())
        return std::string(displayDate);
    // The month words are written with a blank in front ("ABT SEP 1784"),
    // so the one that separates the qualifier from a month date goes.
    if (dots == 1)
        while (!prefix.empty() && prefix.back() == ' ' && !IsBlank(prefix))
            prefix.remove_suffix(1);

    TDateTime value = 0;
    try {
        value = PartialDateToDateTime(rest);
    } catch (const EConvertError&) {
        return std::string(displayDate);
    }
    // '01.01.1900.' reads as a date but fits none of the forms below; it is
    // kept as typed and reported as no date, so that no empty DATE is written.
    if (dots > 2)
        return std::string(displayDate);

    valid = true;
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    const std::string yearText = std::to_string(year);
    std::string result(prefix);
    if (dots == 0)
        result += PadLeft(yearText, '0', 4);
    else if (dots == 1)
        result += kMonthTexts[month - 1] + PadLeft(yearText, '0', 4);
    else
        result += PadLeft(std::to_string(day), '0', 2) + kMonthTexts[month - 1] + PadLeft(yearText, '0', 4);
    return result;
}

std::string DisplayDateToGedcom(std::string_view displayDate)
{
    bool valid = false;
    return DisplayDateToGedcomChecked(displayDate, valid);
}

TDateTime PartialDateToDateTime(std::string_view displayDate)
{
    const std::string completed = CompleteDate(displayDate);
    TDateTime value = 0;
    if (TryStrToDate(completed, value))
        return value;
    const std::string rest = completed.substr(FirstDigit(completed));
    if (TryStrToDate(rest, value))
        return value;
    return StrToDate(CompleteDate(rest));
}

TDateTime LooseDateToDateTime(std::string_view displayDate)
{
    // A cell of a table holding a short number ("9", "100") is a number,
    // not a year.
    const std::string_view rest = displayDate.substr(FirstDigit(displayDate));
    if (rest.size() < 4 && AllDigits(rest))
        throw EConvertError("\"" + std::string(displayDate) + "\" ist kein gültiges Datum");
    return StrToDate(CompleteDate(rest));
}

std::string TimestampToDisplay(std::string_view timestamp)
{
    const std::string stamp = PadRight(timestamp, ' ', 14);
    std::string date;
    std::string time;
    if (!IsBlank(stamp)) {
        date = stamp.substr(6, 2) + "." + stamp.substr(4, 2) + "." + stamp.substr(0, 4);
        time = stamp.substr(8, 2) + ":" + stamp.substr(10, 2);
    }
    std::string text = WithoutBlanks(date) + "  " + WithoutBlanks(time);

    std::size_t lead = 0;
    while (lead < text.size() && (text[lead] == '.' || text[lead] == ':'))
        ++lead;
    text.erase(0, lead);
    while (!text.empty() && (text.back() == '.' || text.back() == ':'))
        text.pop_back();

    // Drops the leading zero of day and month: '05.03.2020' -> '5.3.2020'.
    const std::size_t zero = text.find(".0");
    if (zero == std::string::npos || zero <= 2)
        text = ReplaceAll(".0", ".", text, false);
    lead = 0;
    while (lead < text.size() && text[lead] == '0')
        ++lead;
    text.erase(0, lead);
    return text;
}

namespace {

// Day, month and year: only such a text is written anew in its normal form.
// "20" or "9" is a year, and no day of the current month.
bool FullDateText(std::string_view text)
{
    std::size_t dots = 0;
    for (const char c : text)
        dots += c == '.';
    return dots == 2;
}

} // namespace

TDateEditCheck CheckDateEditText(std::string_view text)
{
    TDateEditCheck check;
    try {
        if (IsBlank(text)) {
            check.Colour = TDateEditColour::Window;
        } else {
            bool valid = false;
            DisplayDateToGedcomChecked(text, valid);
            TDateTime value = 0;
            if (!valid) {
                check.Colour = TDateEditColour::Red;
            } else if (FullDateText(text) && TryStrToDate(text, value)) {
                check.Rewrite = true;
                check.NewText = DateToStr(value);
                check.Colour = TDateEditColour::Window;
            } else {
                check.Colour = TDateEditColour::Yellow;
            }
        }
        check.Result = check.Colour == TDateEditColour::Yellow ? 1 : check.Colour == TDateEditColour::Red ? -1 : 0;
    } catch (...) {
        check.Colour = TDateEditColour::Red;
        check.Rewrite = false;
    }
    return check;
}

} // namespace tavlo
