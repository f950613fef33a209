#include "core/charsets.h"

#include "core/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace tavlo {

namespace {

struct Composition {
    char32_t base;
    char32_t mark;
    char32_t composed;
};

#include "core/charset_tables.inc"

constexpr char32_t kReplacement = 0xFFFD;

// Single ANSEL bytes 80-FF with a character of their own (0 = no meaning).
// A3, the capital D with stroke, gives Ð (U+00D0), which looks the same: names
// imported earlier carry that character, and searches must keep finding them.
char32_t AnselSingle(unsigned char b)
{
    switch (b) {
    case 0x8D: return 0x200D; // joiner
    case 0x8E: return 0x200C; // non-joiner
    case 0xA1: return 0x0141; // Ł
    case 0xA2: return 0x00D8; // Ø
    case 0xA3: return 0x00D0; // Ð
    case 0xA4: return 0x00DE; // Þ
    case 0xA5: return 0x00C6; // Æ
    case 0xA6: return 0x0152; // Œ
    case 0xA7: return 0x02B9; // soft sign, prime
    case 0xA8: return 0x00B7; // middle dot
    case 0xA9: return 0x266D; // musical flat
    case 0xAA: return 0x00AE; // registered
    case 0xAB: return 0x00B1; // plus-minus
    case 0xAC: return 0x01A0; // Ơ
    case 0xAD: return 0x01AF; // Ư
    case 0xAE: return 0x02BE; // alif, right half ring
    case 0xB0: return 0x02BF; // ayn, left half ring
    case 0xB1: return 0x0142; // ł
    case 0xB2: return 0x00F8; // ø
    case 0xB3: return 0x0111; // đ
    case 0xB4: return 0x00FE; // þ
    case 0xB5: return 0x00E6; // æ
    case 0xB6: return 0x0153; // œ
    case 0xB7: return 0x02BA; // hard sign, double prime
    case 0xB8: return 0x0131; // ı
    case 0xB9: return 0x00A3; // £
    case 0xBA: return 0x00F0; // ð
    case 0xBC: return 0x01A1; // ơ
    case 0xBD: return 0x01B0; // ư
    case 0xBE: return 0x25A1; // empty box
    case 0xBF: return 0x25A0; // black box
    case 0xC0: return 0x00B0; // degree
    case 0xC1: return 0x2113; // script l
    case 0xC2: return 0x2117; // phonogram copyright
    case 0xC3: return 0x00A9; // copyright
    case 0xC4: return 0x266F; // musical sharp
    case 0xC5: return 0x00BF; // ¿
    case 0xC6: return 0x00A1; // ¡
    case 0xC7: return 0x00DF; // ß (later ANSEL)
    case 0xC8: return 0x20AC; // € (later ANSEL)
    case 0xCD: return 0x0065; // midline e
    case 0xCE: return 0x006F; // midline o
    case 0xCF: return 0x00DF; // ß (GEDCOM)
    default: return 0;
    }
}

// The letters among the single ANSEL bytes: a diacritic may stand before them.
bool IsAnselLetterByte(unsigned char b)
{
    switch (b) {
    case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5: case 0xA6: case 0xAC: case 0xAD:
    case 0xB1: case 0xB2: case 0xB3: case 0xB4: case 0xB5: case 0xB6: case 0xB8: case 0xBA:
    case 0xBC: case 0xBD: case 0xC1: case 0xC7: case 0xCD: case 0xCE: case 0xCF:
        return true;
    default:
        return false;
    }
}

struct Diacritic {
    char32_t mark;      // combining mark
    unsigned char cls;  // its canonical combining class
};

// ANSEL diacritics E0-FE (mark 0 = no meaning).
Diacritic AnselDiacritic(unsigned char b)
{
    switch (b) {
    case 0xE0: return {0x0309, 230}; // hook above
    case 0xE1: return {0x0300, 230}; // grave
    case 0xE2: return {0x0301, 230}; // acute
    case 0xE3: return {0x0302, 230}; // circumflex
    case 0xE4: return {0x0303, 230}; // tilde
    case 0xE5: return {0x0304, 230}; // macron
    case 0xE6: return {0x0306, 230}; // breve
    case 0xE7: return {0x0307, 230}; // dot above
    case 0xE8: return {0x0308, 230}; // diaeresis
    case 0xE9: return {0x030C, 230}; // caron
    case 0xEA: return {0x030A, 230}; // ring above
    case 0xEB: return {0xFE20, 230}; // ligature, first half
    case 0xEC: return {0xFE21, 230}; // ligature, second half
    case 0xED: return {0x0315, 232}; // comma above right
    case 0xEE: return {0x030B, 230}; // double acute
    case 0xEF: return {0x0310, 230}; // candrabindu
    case 0xF0: return {0x0327, 202}; // cedilla
    case 0xF1: return {0x0328, 202}; // ogonek
    case 0xF2: return {0x0323, 220}; // dot below
    case 0xF3: return {0x0324, 220}; // diaeresis below
    case 0xF4: return {0x0325, 220}; // ring below
    case 0xF5: return {0x0333, 220}; // double low line
    case 0xF6: return {0x0332, 220}; // low line
    case 0xF7: return {0x0326, 220}; // comma below
    case 0xF8: return {0x031C, 220}; // left half ring below
    case 0xF9: return {0x032E, 220}; // breve below
    case 0xFA: return {0xFE22, 230}; // double tilde, first half
    case 0xFB: return {0xFE23, 230}; // double tilde, second half
    case 0xFE: return {0x0313, 230}; // comma above
    default: return {0, 0};
    }
}

// A diacritic before a blank: the four spacing forms that Latin-1 has.
char32_t AnselSpacingDiacritic(unsigned char b)
{
    switch (b) {
    case 0xE2: return 0x00B4;
    case 0xE5: return 0x00AF;
    case 0xE8: return 0x00A8;
    case 0xF0: return 0x00B8;
    default: return 0;
    }
}

// D9 followed by an ASCII character: Latin-1 signs that ANSEL lacks, in the
// form older exports of this program wrote them.
char32_t AnselD9(unsigned char b)
{
    switch (b) {
    case 0x21: return 0x00A2; case 0x22: return 0x00A5; case 0x25: return 0x00A4;
    case 0x31: return 0x00B9; case 0x32: return 0x00B2; case 0x33: return 0x00B3;
    case 0x41: return 0x00AA; case 0x42: return 0x00BA; case 0x43: return 0x00AB;
    case 0x44: return 0x00BB; case 0x45: return 0x00A6; case 0x46: return 0x00B6;
    case 0x47: return 0x00A7; case 0x5A: return 0x00B5; case 0x61: return 0x00BD;
    case 0x62: return 0x00BC; case 0x63: return 0x00BE; case 0x68: return 0x00AC;
    case 0x6A: return 0x00D7; case 0x6D: return 0x00F7; case 0x77: return 0x00AD;
    default: return 0;
    }
}

char32_t Compose(char32_t base, char32_t mark)
{
    const Composition key{base, mark, 0};
    const auto less = [](const Composition& a, const Composition& b) {
        return a.base != b.base ? a.base < b.base : a.mark < b.mark;
    };
    const auto it = std::lower_bound(std::begin(kCompositions), std::end(kCompositions), key, less);
    if (it != std::end(kCompositions) && it->base == base && it->mark == mark)
        return it->composed;
    return 0;
}

// Appends a letter with its marks in the composed normal form: the marks are
// put in canonical order and each one that Unicode composes with the letter
// (and is not blocked by an earlier mark of the same class) is merged into it.
void AppendComposed(std::string& out, char32_t letter, Diacritic* marks, std::size_t count)
{
    std::stable_sort(marks, marks + count,
                     [](const Diacritic& a, const Diacritic& b) { return a.cls < b.cls; });
    Diacritic left[8];
    std::size_t leftCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool blocked = leftCount > 0 && left[leftCount - 1].cls >= marks[i].cls;
        const char32_t composed = blocked ? 0 : Compose(letter, marks[i].mark);
        if (composed != 0)
            letter = composed;
        else
            left[leftCount++] = marks[i];
    }
    AppendUtf8(out, letter);
    for (std::size_t i = 0; i < leftCount; ++i)
        AppendUtf8(out, left[i].mark);
}

bool IsDiacriticByte(unsigned char b)
{
    return AnselDiacritic(b).mark != 0;
}

// Code point of the letter that a diacritic may stand on, 0 for any other byte.
char32_t AnselLetter(unsigned char b)
{
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
        return b;
    if (IsAnselLetterByte(b))
        return AnselSingle(b);
    return 0;
}

void AppendCp1252(std::string& out, unsigned char b)
{
    if (b < 0x80)
        out.push_back(static_cast<char>(b));
    else if (b < 0xA0)
        AppendUtf8(out, kCp1252Range80[b - 0x80]);
    else
        AppendUtf8(out, b);
}

// Replaces a line that is not valid UTF-8 by its reading in a single-byte code
// page; returns whether it changed.
template <typename AppendByte>
bool ConvertSingleByteLine(std::string& line, AppendByte append)
{
    if (IsValidUtf8(line))
        return false;
    std::string out;
    out.reserve(line.size() * 2);
    for (const char c : line)
        append(out, static_cast<unsigned char>(c));
    line.swap(out);
    return true;
}

} // namespace

bool ConvertAnsiLine(std::string& line)
{
    return ConvertSingleByteLine(line, AppendCp1252);
}

bool ConvertUnicodeLine(std::string& line)
{
    return ConvertSingleByteLine(line, AppendCp1252);
}

bool ConvertIbmPcLine(std::string& line)
{
    bool changed = false;
    const std::size_t zero = line.find('\0');
    if (zero != std::string::npos) {
        line.resize(zero);
        changed = true;
    }
    const bool converted = ConvertSingleByteLine(line, [](std::string& out, unsigned char b) {
        if (b < 0x80)
            out.push_back(static_cast<char>(b));
        else
            AppendUtf8(out, kCp850High[b - 0x80]);
    });
    return changed || converted;
}

bool ConvertAnselLine(std::string& line)
{
    const std::size_t n = line.size();
    const auto at = [&line](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    std::string out;
    out.reserve(n + n / 2);
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = at(i);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        if (IsDiacriticByte(b)) {
            std::size_t end = i;
            while (end < n && IsDiacriticByte(at(end)))
                ++end;
            const std::size_t run = end - i;
            if (run == 1 && end < n && at(end) == ' ' && AnselSpacingDiacritic(b) != 0) {
                AppendUtf8(out, AnselSpacingDiacritic(b));
                i = end + 1;
                continue;
            }
            const char32_t letter = end < n ? AnselLetter(at(end)) : 0;
            if (letter == 0 || run > 8) {
                // Nothing to put the marks on: flag them and go on with the
                // byte that follows, whatever it is.
                for (std::size_t k = 0; k < run; ++k)
                    AppendUtf8(out, kReplacement);
                i = end;
                continue;
            }
            Diacritic marks[8];
            for (std::size_t k = 0; k < run; ++k)
                marks[k] = AnselDiacritic(at(i + k));
            AppendComposed(out, letter, marks, run);
            i = end + 1;
            continue;
        }
        if (b == 0xD9 && i + 1 < n && AnselD9(at(i + 1)) != 0) {
            AppendUtf8(out, AnselD9(at(i + 1)));
            i += 2;
            continue;
        }
        const char32_t single = AnselSingle(b);
        AppendUtf8(out, single != 0 ? single : kReplacement);
        ++i;
    }
    if (out == line)
        return false;
    line.swap(out);
    return true;
}

int Utf16ToUtf8(char* dest, int capacity, const char16_t* source, int count)
{
    if (dest != nullptr && capacity <= 0)
        return 0;
    int written = 0;
    const auto room = [&](int bytes) { return dest == nullptr || written + bytes <= capacity - 1; };
    for (int i = 0; i < count; ++i) {
        char32_t cp = source[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 < count && source[i + 1] >= 0xDC00 && source[i + 1] <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (source[i + 1] - 0xDC00);
                ++i;
            } else {
                continue;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            continue;
        }
        const int bytes = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        if (!room(bytes))
            break;
        if (dest != nullptr) {
            char* p = dest + written;
            switch (bytes) {
            case 1:
                p[0] = static_cast<char>(cp);
                break;
            case 2:
                p[0] = static_cast<char>(0xC0 | (cp >> 6));
                p[1] = static_cast<char>(0x80 | (cp & 0x3F));
                break;
            case 3:
                p[0] = static_cast<char>(0xE0 | (cp >> 12));
                p[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                p[2] = static_cast<char>(0x80 | (cp & 0x3F));
                break;
            default:
                p[0] = static_cast<char>(0xF0 | (cp >> 18));
                p[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                p[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                p[3] = static_cast<char>(0x80 | (cp & 0x3F));
                break;
            }
        }
        written += bytes;
    }
    if (dest != nullptr)
        dest[written] = '\0';
    return written + 1;
}

} // namespace tavlo
