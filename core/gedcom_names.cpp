/*
 * Splits a GEDCOM NAME value of the form "given /surname/ rest" into surname and given names,
 * handling values with no slash, and turns raw GEDCOM record lines into indented, readable text
 * with captions. GedcomSurnameOf picks the surname, and SplitGedcomName builds on it to find the
 * given names. IsGivenNamesOnlyName and GivenNamesOfPlainName recognise and undo the shape
 * SplitGedcomName gives a value without a slash. GedcomLinesToText fills the tag table, indents
 * each line by its level, then replaces every tag with its language caption, looked up under the
 * key DigitsToWords gives.
 */
#include "core/gedcom_names.h"

#include "core/messages.h"
#include "core/text_utils.h"
#include "core/utf8.h"

#include <algorithm>

namespace tavlo {

namespace {

// Trims blanks and control characters at both ends.
std::string_view TrimView(std::string_view text)
{
    // The unsigned cast keeps UTF-8 bytes of 0x80 and above from comparing as negative, so letters
    // outside ASCII are never trimmed; every byte up to and including the space counts as blank.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// Given names taken from behind the surname are cut to this many bytes.
constexpr std::size_t kMaxGivenNamesFromName = 255;

// GEDCOM levels have at most two digits; a damaged line with a huge level
// number must not produce a huge indentation.
constexpr long long kMaxIndent = 99;

// The five-letter tag comes first, then the four-letter tags, then the three-letter ones.
// Replacement runs in this order, so a longer tag is captioned before a shorter tag inside it can
// split it, e.g. FAMC before FAM.
const char* const kGedcomTags[] = {
    "EMAIL",
    "ABBR", "ADDR", "ADR1", "ADR2", "ADOP", "AGNC", "ALIA", "ANCE", "ANCI", "ANUL", "ASSO", "AUTH",
    "BAPL", "BAPM", "BARM", "BASM", "BIRT", "BLES", "BLOB", "BURI", "CALN", "CAST", "CAUS", "CENS",
    "CHAN", "CHAR", "CHIL", "CHRA", "CITY", "CONC", "CONF", "CONL", "CONT", "COPR", "CORP", "CREM",
    "CTRY", "DATA", "DATE", "DEAT", "DESC", "DESI", "DEST", "DIVF", "DSCR", "EDUC", "EMIG", "ENDL",
    "ENGA", "EVEN", "FACT", "FAMC", "FAMF", "FAMS", "FCOM", "FILE", "FONE", "FORM", "GEDC", "GIVN",
    "GRAD", "HEAD", "HUSB", "IDNO", "IMMI", "INDI", "LANG", "LATI", "LEGA", "LONG", "MARB", "MARC",
    "MARL", "MARR", "MARS", "MEDI", "NAME", "NATI", "NATU", "NCHI", "NICK", "NOTE", "NPFX", "NSFX",
    "OBJE", "OCCU", "ORDI", "ORDN", "PAGE", "PEDI", "PHON", "PLAC", "POST", "PROB", "PROP", "PUBL",
    "QUAY", "REFN", "RELA", "RELI", "REPO", "RESI", "RESN", "RETI", "ROLE", "ROMN", "SLGC", "SLGS",
    "SOUR", "SPFX", "STAE", "STAT", "SUBM", "SUBN", "SURN", "TEMP", "TEXT", "TIME", "TITL", "TRLR",
    "TYPE", "VERS", "WIFE", "WILL",
    "AFN", "AGE", "CHR", "DIV", "FAM", "FAX", "MAP", "NMR", "RFN", "RIN", "SEX", "SSN", "WWW",
};

// Ties the table to kGedcomTagCount in the header, so adding or removing a tag does not compile
// until both agree.
static_assert(sizeof(kGedcomTags) / sizeof(kGedcomTags[0]) == kGedcomTagCount);

} // namespace

bool IsGivenNamesOnlyName(std::string_view gedcomName, std::string_view surname, std::string_view givenNames)
{
    const std::string_view value = TrimView(gedcomName);
    // Matches exactly what SplitGedcomName yields for a value without a slash: "John" gives
    // surname "John" and given names "NN", so ("John", "John", "NN") is true, while "John /Smith/"
    // is false because of its slash.
    return !value.empty() && value.find('/') == std::string_view::npos && TrimView(givenNames) == "NN" &&
           TrimView(surname) == value;
}

std::string GivenNamesOfPlainName(std::string_view gedcomName, std::string_view namePrefix,
                                  std::string_view nameSuffix)
{
    std::string_view value = TrimView(gedcomName);
    const std::string_view prefix = TrimView(namePrefix);
    const std::string_view suffix = TrimView(nameSuffix);
    // The prefix counts only when a blank follows it, so "Dr. John" with prefix "Dr." gives
    // "John", while "Drew" with prefix "Dr" is kept whole; a value equal to the prefix fails the
    // size test and stays as it is.
    if (!prefix.empty() && value.size() > prefix.size() && value.substr(0, prefix.size()) == prefix &&
        value[prefix.size()] == ' ')
        value = TrimView(value.substr(prefix.size()));
    // The same for the suffix, which must have a blank before it: "John Jr." with suffix "Jr."
    // gives "John".
    if (!suffix.empty() && value.size() > suffix.size() && value.substr(value.size() - suffix.size()) == suffix &&
        value[value.size() - suffix.size() - 1] == ' ')
        value = TrimView(value.substr(0, value.size() - suffix.size()));
    return std::string(value);
}

std::string_view GedcomSurnameOf(std::string_view surname, std::string_view gedcomName)
{
    const std::string_view n = gedcomName;
    std::string_view sur = surname;
    // A known surname wins and is only trimmed; the NAME value is read only when surname is empty.
    if (sur.empty()) {
        if (n.empty()) {
            sur = "NN";
        } else {
            // "John /Smith/ Jr." gives part "Smith/ Jr." and between "Smith"; "/Smith" has no
            // closing slash, so between stays empty and the whole value is used.
            const std::size_t slash = n.find('/');
            const std::string_view part = slash == std::string_view::npos ? n : n.substr(slash + 1);
            const std::size_t close = part.find('/');
            const std::string_view between = close == std::string_view::npos ? std::string_view() : part.substr(0, close);
            if (!between.empty()) {
                sur = between;
            } else {
                const std::size_t empty = n.find("//");
                // Only a "//" that ends the untrimmed value marks an empty surname: "John //"
                // gives "", while "//John" takes the whole value as the surname.
                if (empty != std::string_view::npos && empty + 2 == n.size())
                    sur = std::string_view(); // 'John //': the surname is known to be empty
                else
                    sur = n; // no "/", an unclosed "/" or an empty "//" inside
            }
        }
    }
    return TrimView(sur);
}

void SplitGedcomName(std::string_view surname, std::string_view givenNames, std::string_view gedcomName,
                     std::string& surnameOut, std::string& givenNamesOut, std::string& gedcomNameOut)
{
    const std::string_view n = gedcomName;
    const std::string_view sur = GedcomSurnameOf(surname, gedcomName);
    std::string_view given = givenNames;

    std::string fromName;
    // Given names are derived only when none were passed and the NAME value is not empty; when
    // both are empty the given names stay empty while the surname becomes "NN".
    if (given.empty() && !n.empty()) {
        const std::size_t slash = n.find('/');
        if (slash == std::string_view::npos) {
            // The whole name became the surname above; nothing is left for
            // given names.
            given = "NN";
        } else if (slash > 0) {
            // The text before the first slash: "John /Smith/" gives "John ", which is trimmed
            // below.
            given = n.substr(0, slash);
        } else {
            // A leading slash puts the given names behind the surname: "/Smith/ John" skips past
            // the closing slash and keeps " John"; with no closing slash, everything after the
            // first slash is kept.
            std::string_view rest = n.substr(1);
            const std::size_t close = rest.find('/');
            if (close != std::string_view::npos)
                rest = rest.substr(close + 1);
            // fromName owns the cut text so that given, a view into it, stays valid until it is
            // copied out below.
            fromName = TrimView(Utf8Cut(rest, kMaxGivenNamesFromName));
            given = fromName.empty() ? std::string_view("NN") : std::string_view(fromName);
        }
    }

    surnameOut = sur;
    givenNamesOut = TrimView(given);
    gedcomNameOut = TrimView(n);
}

std::string DigitsToWords(std::string_view text)
{
    static const char* const words[] = {"_Zero_", "_One_", "_Two_",   "_Three_", "_Four_",
                                        "_Five_", "_Six_", "_Seven_", "_Eight_", "_Nine_"};
    std::string out(text);
    for (int d = 0; d < 10; ++d)
        ReplaceAllInPlace(std::string(1, static_cast<char>('0' + d)), words[d], out, true);
    return out;
}

void FillGedcomTagList(std::vector<std::string>& tags)
{
    // Appends without clearing, so a second call adds the table again.
    tags.insert(tags.end(), std::begin(kGedcomTags), std::end(kGedcomTags));
}

std::string GedcomLinesToText(std::vector<std::string>& tags, std::vector<std::string>& lines)
{
    // Tags the caller already put in the list come before the table's and are captioned first.
    FillGedcomTagList(tags);

    for (std::string& line : lines) {
        std::size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        std::size_t start = digits;
        while (start < line.size() && static_cast<unsigned char>(line[start]) <= ' ')
            ++start;
        long long level = 0;
        // The loop stops once level passes kMaxIndent + 1, so a long run of digits cannot
        // overflow; the clamp below then caps it.
        for (std::size_t i = 0; i < digits && level <= kMaxIndent + 1; ++i)
            level = level * 10 + (line[i] - '0');
        // Level 0, level 1 and a line without a level get no tab: "2 DATE 1900" becomes one tab
        // then "DATE 1900", and "0 HEAD" becomes "HEAD"; blanks after the level are dropped in
        // every case.
        const long long tabs = digits == 0 ? 0 : std::clamp(level - 1, 0LL, kMaxIndent);
        line = std::string(static_cast<std::size_t>(tabs), '\t') + line.substr(start);
    }

    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";

    // Works on the whole joined text in list order, which is why the table lists longer tags
    // before the shorter ones they contain.
    for (const std::string& tag : tags) {
        const std::string key = DigitsToWords(tag);
        const std::string caption = GetText("FieldsToReadForPersonNames", key, key);
        ReplaceAllInPlace(tag, caption + " : ", text, true);
    }
    return text;
}

} // namespace tavlo
