/*
 * Checks whether a text is a GEDCOM DATE value, and maps a stored date text to the value written
 * on export and back again. Words splits a text on blanks. ReadDate consumes one date (an optional
 * calendar escape, then day-month-year, month-year or year, then an optional B.C. word) from a
 * word index that it advances. IsGedcomDateValue dispatches on the leading keyword and accepts the
 * text only when every word is used. GedcomDateForExport tries the text as it stands, then
 * capitalised, then converted as a display date, and otherwise wraps it as a phrase;
 * DateTextFromGedcom unwraps a phrase only when that round trip gives the same phrase.
 */
#include "core/gedcom_date_value.h"

#include "core/digits.h"
#include "core/gedcom_dates.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace tavlo {

namespace {

// Hebrew and French pick their own month tables and 30-day months; Julian differs from Gregorian
// only in its leap rule; only Gregorian takes a dual year.
enum class TCalendar { Gregorian, Julian, Hebrew, French };

constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 13> kHebrewMonths = {"TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS",
                                                            "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"};
constexpr std::array<std::string_view, 13> kFrenchMonths = {"VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM",
                                                            "FLOR", "PRAI", "MESS", "THER", "FRUC", "COMP"};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}


// Callers pass at most four digits, each checked by AllDigits, so the sum stays small.
int Number(std::string_view digits)
{
    int n = 0;
    for (const char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// Runs of blanks give no empty words, so a text of blanks alone gives an empty vector.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsSpace(text[i]))
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The month's number (1 to 13) in the calendar; nothing for another word.
std::optional<int> MonthOf(TCalendar calendar, std::string_view word)
{
    // The number is the index plus one: "FEB" at index 1 gives 2, "ELL" gives 13.
    const auto find = [&](const auto& months) -> std::optional<int> {
        for (std::size_t m = 0; m < months.size(); ++m)
            if (months[m] == word)
                return static_cast<int>(m) + 1;
        return std::nullopt;
    };
    switch (calendar) {
    case TCalendar::Hebrew: return find(kHebrewMonths);
    case TCalendar::French: return find(kFrenchMonths);
    default: return find(kMonths);
    }
}

int DaysIn(TCalendar calendar, int month, int year)
{
    // Every Hebrew and French month is taken as 30 days, so day 30 passes in any of them and day
    // 31 fails.
    if (calendar == TCalendar::Hebrew || calendar == TCalendar::French)
        return 30;
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month != 2)
        return days[month - 1];
    // Julian leaps every fourth year; Gregorian 1900 is no leap year (divisible by 100, not by
    // 400), so "29 FEB 1900" fails unless it follows "@#DJULIAN@".
    const bool leap = calendar == TCalendar::Julian ? year % 4 == 0
                                                     : (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
}

// A year: up to four digits, in the Gregorian calendar also a dual year
// ("1750/51").
bool IsYear(TCalendar calendar, std::string_view word, int& year)
{
    // With no slash, substr(0, npos) takes the whole word; an empty main part fails AllDigits, so
    // "/51" is no year.
    const std::size_t slash = word.find('/');
    const std::string_view main = word.substr(0, slash);
    if (!AllDigits(main) || main.size() > 4)
        return false;
    if (slash != std::string_view::npos) {
        const std::string_view second = word.substr(slash + 1);
        if (calendar != TCalendar::Gregorian || second.size() != 2 || !AllDigits(second))
            return false;
    }
    year = Number(main);
    return true;
}

// Reads one date from words[i] on; i then stands behind it.
bool ReadDate(const std::vector<std::string_view>& words, std::size_t& i)
{
    TCalendar calendar = TCalendar::Gregorian;
    // "@#DFRENCH R@" holds a blank, so Words splits it and the extra step skips "R@". An unlisted
    // "@#D" word fails; the Gregorian, Roman and unknown escapes keep the Gregorian rules.
    if (i < words.size() && words[i].starts_with("@#D")) {
        const std::string_view escape = words[i];
        if (escape == "@#DFRENCH" && i + 1 < words.size() && words[i + 1] == "R@") {
            calendar = TCalendar::French;
            ++i;
        } else if (escape == "@#DHEBREW@") {
            calendar = TCalendar::Hebrew;
        } else if (escape == "@#DJULIAN@") {
            calendar = TCalendar::Julian;
        } else if (escape != "@#DGREGORIAN@" && escape != "@#DROMAN@" && escape != "@#DUNKNOWN@") {
            return false;
        }
        ++i;
    }
    // Past the end this gives an empty view, which matches no day, month or year, so lookahead
    // beyond the words never succeeds.
    const auto word = [&](std::size_t k) { return i + k < words.size() ? words[i + k] : std::string_view(); };
    int year = 0;
    std::size_t used = 0;
    // The longest form is tried first: "5 JAN 1900" uses three words, "JAN 1900" two, "1900" one.
    // "31 APR 1900" fails because DaysIn gives 30.
    if (AllDigits(word(0)) && word(0).size() <= 2 && MonthOf(calendar, word(1)) && IsYear(calendar, word(2), year)) {
        const int day = Number(word(0));
        if (day < 1 || day > DaysIn(calendar, *MonthOf(calendar, word(1)), year))
            return false;
        used = 3;
    } else if (MonthOf(calendar, word(0)) && IsYear(calendar, word(1), year)) {
        used = 2;
    } else if (IsYear(calendar, word(0), year)) {
        used = 1;
    } else {
        return false;
    }
    i += used;
    // The era word is consumed here so the caller's end check looks past it.
    if (i < words.size() && (words[i] == "B.C." || words[i] == "BC" || words[i] == "(B.C.)"))
        ++i;
    return true;
}

bool IsPhrase(std::string_view text)
{
    return text.size() >= 2 && text.front() == '(' && text.back() == ')';
}

std::string Trimmed(std::string_view text)
{
    std::size_t a = 0, b = text.size();
    while (a < b && IsSpace(text[a]))
        ++a;
    while (b > a && IsSpace(text[b - 1]))
        --b;
    return std::string(text.substr(a, b - a));
}

// Keywords and months in capitals, the German month words as GEDCOM's, one
// blank between words; a phrase behind "INT" keeps its letters.
std::string InCapitals(std::string_view text)
{
    // Only the text before the first '(' is capitalised and re-spaced; the phrase keeps its
    // letters: "int 1900 (about Then)" gives "INT 1900 (about Then)".
    const std::size_t phrase = text.find('(');
    std::string head(text.substr(0, phrase));
    for (char& c : head)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    static constexpr std::pair<std::string_view, std::string_view> german[] = {
        {"MRZ", "MAR"}, {"MAI", "MAY"}, {"OKT", "OCT"}, {"DEZ", "DEC"}};
    std::string out;
    for (std::string_view w : Words(head)) {
        // This runs after capitalising, so "Okt" already reads "OKT" here.
        for (const auto& [de, en] : german)
            if (w == de)
                w = en;
        if (!out.empty())
            out += ' ';
        out += w;
    }
    if (phrase != std::string_view::npos) {
        if (!out.empty())
            out += ' ';
        out += Trimmed(text.substr(phrase));
    }
    return out;
}

} // namespace

bool IsGedcomDateValue(std::string_view text)
{
    // A whole text in parentheses is a phrase, whatever it holds.
    if (IsPhrase(text))
        return true;
    const std::vector<std::string_view> words = Words(text);
    if (words.empty())
        return false;
    // Starts behind the keyword.
    std::size_t i = 1;
    const std::string_view first = words[0];
    if (first == "ABT" || first == "CAL" || first == "EST" || first == "BEF" || first == "AFT" || first == "TO")
        return ReadDate(words, i) && i == words.size();
    if (first == "BET")
        return ReadDate(words, i) && i < words.size() && words[i++] == "AND" && ReadDate(words, i) &&
               i == words.size();
    if (first == "FROM") {
        if (!ReadDate(words, i))
            return false;
        if (i == words.size())
            return true;
        // FROM with one date is complete; anything after it must be "TO" and one date.
        return words[i++] == "TO" && ReadDate(words, i) && i == words.size();
    }
    if (first == "INT") {
        // The date must be followed by words; they are joined with single blanks and must form one
        // parenthesised phrase.
        if (!ReadDate(words, i) || i == words.size())
            return false;
        std::string rest;
        for (; i < words.size(); ++i)
            rest += std::string(words[i]) + (i + 1 < words.size() ? " " : "");
        return IsPhrase(rest);
    }
    i = 0;
    return ReadDate(words, i) && i == words.size();
}

std::string GedcomDateForExport(std::string_view stored)
{
    // A valid value goes out as stored, untrimmed.
    if (IsGedcomDateValue(stored))
        return std::string(stored);
    const std::string text = Trimmed(stored);
    if (text.empty())
        return text;
    // "abt 1931" becomes "ABT 1931".
    if (std::string capitals = InCapitals(text); IsGedcomDateValue(capitals))
        return capitals;
    bool valid = false;
    // A month date converts with a leading blank (" JAN 1900"), which InCapitals drops through
    // Words.
    const std::string converted = DisplayDateToGedcomChecked(text, valid);
    if (valid)
        if (std::string capitals = InCapitals(converted); IsGedcomDateValue(capitals))
            return capitals;
    // "31.02.1931" fails every step and becomes "(31.02.1931)".
    return "(" + text + ")";
}

std::string DateTextFromGedcom(std::string_view value)
{
    const std::string text = Trimmed(value);
    // Requiring more than two characters leaves "()" as it is. "(Sommer 1995)" exports back
    // unchanged and is unwrapped; "(1900)" would export as "1900", so it stays wrapped.
    if (text.size() > 2 && text.front() == '(' && text.back() == ')') {
        std::string inner = text.substr(1, text.size() - 2);
        if (GedcomDateForExport(inner) == text)
            return inner;
    }
    return std::string(value);
}

} // namespace tavlo
