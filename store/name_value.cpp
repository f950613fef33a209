#include "store/name_value.h"

#include "core/gedcom_names.h"
#include "core/text_trim.h"

#include <algorithm>
#include <vector>

namespace tavlo {

namespace {

bool IsBlankChar(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// What stands between the words of a name part: blanks, the comma of a list
// ("Garner, Zieliński") and the slash that joins the lines of a part.
bool IsSeparator(char c)
{
    return IsBlankChar(c) || c == ',' || c == '/';
}

// The placeholder the person reply gives for a part that is not known.
constexpr std::string_view kUnknown = "NN";

// The two texts with one blank between them; an empty one is left out.
std::string JoinWords(std::string_view a, std::string_view b)
{
    if (a.empty())
        return std::string(b);
    if (b.empty())
        return std::string(a);
    std::string out(a);
    out += ' ';
    out += b;
    return out;
}

// Where the words stand in the text as whole words (at the text's ends or
// between separators): the first such place, or the last one; npos for none.
std::size_t FindWords(std::string_view text, std::string_view words, bool last)
{
    if (words.empty() || words.size() > text.size())
        return std::string_view::npos;
    std::size_t found = std::string_view::npos;
    for (std::size_t pos = text.find(words); pos != std::string_view::npos; pos = text.find(words, pos + 1)) {
        const std::size_t end = pos + words.size();
        const bool startsWord = pos == 0 || IsSeparator(text[pos - 1]);
        const bool endsWord = end == text.size() || IsSeparator(text[end]);
        if (startsWord && endsWord) {
            found = pos;
            if (!last)
                break;
        }
    }
    return found;
}

// The words of a text, as views into it.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsSeparator(text[i]))
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The stretch of text from the first to the last of the words (views into
// it); empty for none.
std::string_view Span(std::string_view text, const std::vector<std::string_view>& words, std::size_t from,
                      std::size_t to)
{
    if (from >= to)
        return {};
    const std::size_t begin = static_cast<std::size_t>(words[from].data() - text.data());
    const std::size_t end = static_cast<std::size_t>(words[to - 1].data() - text.data()) + words[to - 1].size();
    return text.substr(begin, end - begin);
}

enum class EPlace { Front, Back };

// One part of a stretch of the value, trimmed before and after the edit.
struct TPartEdit {
    std::string_view Old;
    std::string_view New;
    EPlace Place;
    bool Changed() const { return Old != New; }
};

// How a change of a part went.
enum class EChange {
    Done,   // the stretch holds the change
    Absent, // what changed does not stand in the stretch: nothing to change there
    Failed  // the part's old text is not in the stretch: the stretch is built again
};

// Takes the words at pos out of the stretch with one separator beside them.
void EraseWords(std::string& stretch, std::size_t pos, std::size_t length)
{
    std::size_t from = pos;
    std::size_t to = pos + length;
    if (to < stretch.size())
        ++to;
    else if (from > 0)
        --from;
    stretch.erase(from, to - from);
    stretch = Trim(stretch);
    while (!stretch.empty() && (stretch.back() == ',' || IsBlankChar(stretch.back())))
        stretch.pop_back();
}

// The stretch with the part changed where it stands: replaced, put at its
// place when it was empty, or taken out with one blank beside it when it is
// cleared. A part whose old text is not in the stretch as a whole (a SURN
// list "Garner, Zieliński" beside the value's "Garner von Zieliński") is
// changed word for word: the words the user changed are replaced where they
// stand, and where none of them stands in the stretch, the stretch stays.
EChange ChangePart(std::string& stretch, const TPartEdit& part)
{
    if (!part.Changed())
        return EChange::Done;
    if (part.Old.empty()) {
        stretch = part.Place == EPlace::Front ? JoinWords(part.New, stretch) : JoinWords(stretch, part.New);
        return EChange::Done;
    }
    std::size_t pos = FindWords(stretch, part.Old, part.Place == EPlace::Back);
    std::string_view oldWords = part.Old;
    std::string_view newWords = part.New;
    if (pos == std::string::npos) {
        // The words the edit changed: what lies between the words both
        // texts begin and end with.
        const std::vector<std::string_view> before = Words(part.Old);
        const std::vector<std::string_view> after = Words(part.New);
        std::size_t head = 0;
        while (head < before.size() && head < after.size() && before[head] == after[head])
            ++head;
        std::size_t tail = 0;
        while (tail + head < before.size() && tail + head < after.size() &&
               before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
        oldWords = Span(part.Old, before, head, before.size() - tail);
        newWords = Span(part.New, after, head, after.size() - tail);
        const std::vector<std::string_view> inStretch = Words(stretch);
        auto standsThere = [&](std::string_view word) {
            return std::find(inStretch.begin(), inStretch.end(), word) != inStretch.end();
        };
        const bool anyOld = std::any_of(before.begin(), before.end(), standsThere);
        if (oldWords.empty())
            return anyOld ? EChange::Absent : EChange::Failed; // words added to a list the value shows otherwise
        pos = FindWords(stretch, oldWords, tail == 0 && head > 0);
        if (pos == std::string::npos) {
            const std::vector<std::string_view> changed = Words(oldWords);
            const bool anyChanged = std::any_of(changed.begin(), changed.end(), standsThere);
            return anyOld && !anyChanged ? EChange::Absent : EChange::Failed;
        }
    }
    if (newWords.empty())
        EraseWords(stretch, pos, oldWords.size());
    else
        stretch.replace(pos, oldWords.size(), newWords);
    stretch = Trim(stretch);
    return EChange::Done;
}

// The stretch after the edits of its parts. Where the old text of a changed
// part is not found, the stretch is built again: the new text of each changed
// part and the old text of each unchanged one that stood in it.
std::string EditedStretch(std::string_view stretch, const std::vector<TPartEdit>& parts)
{
    std::string edited(stretch);
    bool failed = false;
    for (const TPartEdit& part : parts)
        if (ChangePart(edited, part) == EChange::Failed) {
            failed = true;
            break;
        }
    if (!failed)
        return edited;
    std::string rebuilt;
    for (const TPartEdit& part : parts) {
        if (part.Changed())
            rebuilt = JoinWords(rebuilt, part.New);
        else if (FindWords(stretch, part.Old, false) != std::string_view::npos)
            rebuilt = JoinWords(rebuilt, part.Old);
    }
    return rebuilt;
}

// given /surname/ suffix, with the blanks the value wants.
std::string AssembleName(std::string_view given, std::string_view surname, std::string_view suffix)
{
    std::string value(given);
    if (!value.empty())
        value += ' ';
    value += '/';
    value += surname;
    value += '/';
    if (!suffix.empty()) {
        value += ' ';
        value += suffix;
    }
    return value;
}

// The part as it stands in a NAME value: trimmed, and of a part the reply
// joined from several lines ("Meyer/Schulz" of two SURN lines) only the
// first, since a slash in the value would end the surname there. A new part
// also has every run of blanks in it made one.
std::string PartText(std::string_view part, bool single)
{
    std::string text = Trim(part.substr(0, std::min(part.find('/'), part.size())));
    if (single)
        text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                   text.end());
    return text;
}

TNameParts TrimmedParts(const TNameParts& parts, bool single)
{
    return {PartText(parts.NamePrefix, single), PartText(parts.GivenNames, single),
            PartText(parts.SurnamePrefix, single), PartText(parts.Surname, single), PartText(parts.NameSuffix, single)};
}

bool SameParts(const TNameParts& a, const TNameParts& b)
{
    return a.NamePrefix == b.NamePrefix && a.GivenNames == b.GivenNames && a.SurnamePrefix == b.SurnamePrefix &&
           a.Surname == b.Surname && a.NameSuffix == b.NameSuffix;
}

// The parts of a value without slashes as the editor shows them: with
// neither SURN nor GIVN line the reply takes the whole value as the surname
// and "NN" as the given names, but the value names no surname: it is all
// given names. A given "NN" that the value does not hold is the reply's
// placeholder for given names it could not tell apart: the words beside the
// surname.
TNameParts PlainNameParts(std::string_view value, TNameParts parts)
{
    if (parts.Surname == kUnknown && FindWords(value, kUnknown, false) == std::string::npos)
        parts.Surname.clear();
    const bool unknownGiven = parts.GivenNames == kUnknown && FindWords(value, kUnknown, false) == std::string::npos;
    if (parts.Surname == value && (unknownGiven || parts.GivenNames.empty())) {
        parts.GivenNames = GivenNamesOfPlainName(value, parts.NamePrefix, parts.NameSuffix);
        parts.Surname.clear();
    } else if (unknownGiven) {
        std::string rest(value);
        const std::size_t pos = FindWords(rest, parts.Surname, true);
        if (!parts.Surname.empty() && pos != std::string::npos)
            EraseWords(rest, pos, parts.Surname.size());
        parts.GivenNames = rest;
    }
    return parts;
}

// A value without slashes keeps having none: each changed part is replaced
// where it stands. Only a surname given where the value had none is put
// between slashes behind the rest.
std::string EditedPlainName(std::string_view value, const TNameParts& before, const TNameParts& after)
{
    const TNameParts b = PlainNameParts(value, before);
    // A part handed back as it was read means the part as the value holds it.
    TNameParts a = after;
    if (a.Surname == before.Surname)
        a.Surname = b.Surname;
    if (a.GivenNames == before.GivenNames)
        a.GivenNames = b.GivenNames;
    const TPartEdit prefix{b.NamePrefix, a.NamePrefix, EPlace::Front};
    const TPartEdit given{b.GivenNames, a.GivenNames, EPlace::Front};
    const TPartEdit suffix{b.NameSuffix, a.NameSuffix, EPlace::Back};
    if (b.Surname.empty() && !a.Surname.empty())
        return AssembleName(EditedStretch(value, {given, prefix, suffix}), JoinWords(a.SurnamePrefix, a.Surname), "");
    const TPartEdit surnamePrefix{b.SurnamePrefix, a.SurnamePrefix, EPlace::Back};
    const TPartEdit surname{b.Surname, a.Surname, EPlace::Back};
    std::string edited(value);
    for (const TPartEdit& part : {given, prefix, surnamePrefix, surname, suffix})
        if (ChangePart(edited, part) == EChange::Failed)
            return JoinWords(JoinWords(JoinWords(a.NamePrefix, a.GivenNames), JoinWords(a.SurnamePrefix, a.Surname)),
                             a.NameSuffix);
    return edited;
}

} // namespace

std::string BuildNameValue(const TNameParts& parts)
{
    const TNameParts p = TrimmedParts(parts, true);
    return AssembleName(JoinWords(p.NamePrefix, p.GivenNames), JoinWords(p.SurnamePrefix, p.Surname), p.NameSuffix);
}

namespace {

// The blanks before and behind the text's trimmed middle (the text not
// blank).
std::string_view Leading(std::string_view text)
{
    const std::string_view middle = TrimView(text);
    return text.substr(0, static_cast<std::size_t>(middle.data() - text.data()));
}

std::string_view Trailing(std::string_view text)
{
    const std::string_view middle = TrimView(text);
    return text.substr(static_cast<std::size_t>(middle.data() - text.data()) + middle.size());
}

bool HoldsLineBreak(std::string_view text)
{
    return text.find('\n') != std::string_view::npos;
}

// The value's blanks beside its slashes as they stood where they hold a line
// break (a value written over several lines keeps its lines); the usual
// single blank elsewhere. Blanks in front of the whole value and behind it
// stay as they are.
std::string AssembleWithBreaks(std::string_view value, std::size_t open, std::size_t close, std::string_view given,
                               std::string_view surname, std::string_view suffix)
{
    const std::string_view frontRaw = value.substr(0, open);
    const std::string_view betweenRaw = value.substr(open + 1, close - open - 1);
    const std::string_view behindRaw = value.substr(close + 1);
    const bool frontBlank = TrimView(frontRaw).empty();
    const bool behindBlank = TrimView(behindRaw).empty();
    std::string out(frontBlank ? frontRaw : Leading(frontRaw));
    out += given;
    const std::string_view beforeSlash = frontBlank ? std::string_view() : Trailing(frontRaw);
    if (!given.empty())
        out += HoldsLineBreak(beforeSlash) ? std::string(beforeSlash) : std::string(" ");
    out += '/';
    const bool betweenBlank = TrimView(betweenRaw).empty();
    const std::string_view inOpen = betweenBlank ? std::string_view() : Leading(betweenRaw);
    const std::string_view inClose = betweenBlank ? std::string_view() : Trailing(betweenRaw);
    if (!surname.empty() && HoldsLineBreak(inOpen))
        out += inOpen;
    out += surname;
    if (!surname.empty() && HoldsLineBreak(inClose))
        out += inClose;
    out += '/';
    const std::string_view afterSlash = behindBlank ? std::string_view() : Leading(behindRaw);
    if (!suffix.empty()) {
        out += HoldsLineBreak(afterSlash) ? std::string(afterSlash) : std::string(" ");
        out += suffix;
    }
    out += behindBlank ? behindRaw : Trailing(behindRaw);
    return out;
}

} // namespace

std::string EditedNameValue(std::string_view value, const TNameParts& before, const TNameParts& after)
{
    TNameParts b = TrimmedParts(before, false);
    const TNameParts a = TrimmedParts(after, true);
    // An edit of the nickname or the call name leaves the value as it is.
    if (SameParts(b, a))
        return std::string(value);
    const std::size_t open = value.find('/');
    const std::size_t close = open == std::string_view::npos ? open : value.find('/', open + 1);
    if (close == std::string_view::npos)
        return EditedPlainName(TrimView(value), b, a);
    const std::string_view front = TrimView(value.substr(0, open));
    const std::string_view between = TrimView(value.substr(open + 1, close - open - 1));
    const std::string_view behind = TrimView(value.substr(close + 1));
    // A value whose slashes stand only in its further lines (CONT) is read
    // by the reply as given names alone: what stands between the slashes is
    // the surname all the same, and a surname typed replaces it.
    if (b.Surname.empty() && b.SurnamePrefix.empty() && !a.Surname.empty() && !between.empty())
        b.Surname = between;

    // "/Smith/ John": the given names stand behind the surname.
    const bool givenBehind = !b.GivenNames.empty() &&
                             FindWords(front, b.GivenNames, false) == std::string_view::npos &&
                             FindWords(behind, b.GivenNames, false) != std::string_view::npos;
    const TPartEdit prefix{b.NamePrefix, a.NamePrefix, EPlace::Front};
    const TPartEdit given{b.GivenNames, a.GivenNames, givenBehind ? EPlace::Front : EPlace::Back};
    const TPartEdit surnamePrefix{b.SurnamePrefix, a.SurnamePrefix, EPlace::Front};
    const TPartEdit surname{b.Surname, a.Surname, EPlace::Back};
    const TPartEdit suffix{b.NameSuffix, a.NameSuffix, EPlace::Back};

    const std::vector<TPartEdit> frontParts =
        givenBehind ? std::vector<TPartEdit>{prefix} : std::vector<TPartEdit>{prefix, given};
    const std::vector<TPartEdit> behindParts =
        givenBehind ? std::vector<TPartEdit>{given, suffix} : std::vector<TPartEdit>{suffix};
    return AssembleWithBreaks(value, open, close, EditedStretch(front, frontParts),
                              EditedStretch(between, {surnamePrefix, surname}), EditedStretch(behind, behindParts));
}

} // namespace tavlo
