#include "store/name_value.h"

#include "core/text_trim.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tavlo {

namespace {

bool IsBlankChar(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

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
// between blanks): the first such place, or the last one; npos for none.
std::size_t FindWords(std::string_view text, std::string_view words, bool last)
{
    if (words.empty() || words.size() > text.size())
        return std::string_view::npos;
    std::size_t found = std::string_view::npos;
    for (std::size_t pos = text.find(words); pos != std::string_view::npos; pos = text.find(words, pos + 1)) {
        const std::size_t end = pos + words.size();
        const bool startsWord = pos == 0 || IsBlankChar(text[pos - 1]);
        const bool endsWord = end == text.size() || IsBlankChar(text[end]);
        if (startsWord && endsWord) {
            found = pos;
            if (!last)
                break;
        }
    }
    return found;
}

enum class EPlace { Front, Back };

// One part of a stretch of the value, trimmed before and after the edit.
struct TPartEdit {
    std::string_view Old;
    std::string_view New;
    EPlace Place;
    bool Changed() const { return Old != New; }
};

// The stretch with the part changed where it stands: replaced, put at its
// place when it was empty, or taken out with one blank beside it when it is
// cleared. False when the part's old text is not in the stretch.
bool ChangePart(std::string& stretch, const TPartEdit& part)
{
    if (!part.Changed())
        return true;
    if (part.Old.empty()) {
        stretch = part.Place == EPlace::Front ? JoinWords(part.New, stretch) : JoinWords(stretch, part.New);
        return true;
    }
    const std::size_t pos = FindWords(stretch, part.Old, part.Place == EPlace::Back);
    if (pos == std::string::npos)
        return false;
    if (part.New.empty()) {
        std::size_t from = pos;
        std::size_t to = pos + part.Old.size();
        if (to < stretch.size())
            ++to;
        else if (from > 0)
            --from;
        stretch.erase(from, to - from);
    } else {
        stretch.replace(pos, part.Old.size(), part.New);
    }
    stretch = Trim(stretch);
    return true;
}

// The stretch after the edits of its parts. Where the old text of a changed
// part is not found, the stretch is built again: the new text of each changed
// part and the old text of each unchanged one that stood in it.
std::string EditedStretch(std::string_view stretch, const std::vector<TPartEdit>& parts)
{
    std::optional<std::string> edited{std::string(stretch)};
    for (const TPartEdit& part : parts)
        if (!ChangePart(*edited, part)) {
            edited.reset();
            break;
        }
    if (edited)
        return *edited;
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

// The part trimmed; a new part also with every run of blanks in it made one.
std::string PartText(std::string_view part, bool single)
{
    std::string text = Trim(part);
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

} // namespace

std::string BuildNameValue(const TNameParts& parts)
{
    const TNameParts p = TrimmedParts(parts, true);
    return AssembleName(JoinWords(p.NamePrefix, p.GivenNames), JoinWords(p.SurnamePrefix, p.Surname), p.NameSuffix);
}

std::string EditedNameValue(std::string_view value, const TNameParts& before, const TNameParts& after)
{
    const std::size_t open = value.find('/');
    const std::size_t close = open == std::string_view::npos ? open : value.find('/', open + 1);
    if (close == std::string_view::npos)
        return BuildNameValue(after);
    const std::string_view front = TrimView(value.substr(0, open));
    const std::string_view between = TrimView(value.substr(open + 1, close - open - 1));
    const std::string_view behind = TrimView(value.substr(close + 1));
    const TNameParts b = TrimmedParts(before, false);
    const TNameParts a = TrimmedParts(after, true);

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
    return AssembleName(EditedStretch(front, frontParts), EditedStretch(between, {surnamePrefix, surname}),
                        EditedStretch(behind, behindParts));
}

} // namespace tavlo
