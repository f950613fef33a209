#include "core/person_caption.h"

#include "core/person_records.h"
#include "core/text_trim.h"

namespace tavlo {

TCaptionSettings& CaptionSettings()
{
    static TCaptionSettings settings;
    return settings;
}

namespace {

// Every run of blanks becomes one blank.
std::string CollapseBlanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += c;
    }
    return out;
}

// Replaces every occurrence of pattern in the text as it stands; what the
// replacement inserts is never searched again.
bool ReplaceEachOnce(std::string& text, std::string_view pattern, std::string_view replacement)
{
    if (pattern.empty() || text.find(pattern) == std::string::npos)
        return false;
    std::string out;
    std::size_t from = 0;
    for (std::size_t pos = text.find(pattern); pos != std::string::npos; pos = text.find(pattern, from)) {
        out.append(text, from, pos - from);
        out.append(replacement);
        from = pos + pattern.size();
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
    return true;
}

// Frames the call name in the caption by the first of its patterns that occurs.
void MarkCallName(std::string& caption, const std::string& callName)
{
    const TCaptionSettings& s = CaptionSettings();
    const std::string marked = s.CallNameStart + callName + s.CallNameEnd;
    if (ReplaceEachOnce(caption, callName + " ", marked + " "))
        return;
    if (ReplaceEachOnce(caption, " " + callName, " " + marked))
        return;
    ReplaceEachOnce(caption, callName, marked);
}

} // namespace

std::string BuildPersonCaptionEx(const TCaptionTexts& p, const TCaptionSwitches& sw)
{
    std::string caption;
    if (!IsBlank(p.GivenNames + p.Surname)) {
        const std::string surname = Trim(p.Surname);
        const std::string surnamePrefix = Trim(p.SurnamePrefix);
        const std::string nickname = Trim(p.Nickname);
        std::string text;
        if (sw.SurnameFirst)
            text = surname + ", ";
        text += Trim(p.Title) + " " + Trim(p.NamePrefix) + " " + Trim(p.GivenNames) + " ";
        if (!nickname.empty()) {
            text += '(';
            text += nickname;
            text += ") ";
        }
        if (!sw.SurnameFirst)
            text += surnamePrefix + " " + surname + " " + Trim(p.NameSuffix);
        else if (!surnamePrefix.empty())
            text += surnamePrefix;
        caption = Trim(CollapseBlanks(text));

        if (sw.WithLifeDates)
            caption += LifeDatesText(p.BirthDate, p.DeathDate);
    }

    if (!p.CallName.empty() && !sw.ShortGivenNames)
        MarkCallName(caption, p.CallName);

    if (sw.WithAge && !p.Age.empty()) {
        caption += " (";
        caption += p.Age;
        caption += ')';
    }
    if (sw.WithOccupation && !IsBlank(p.Occupation)) {
        caption += ": ";
        caption += p.Occupation;
    }
    if (sw.WithPersID && !IsBlank(caption)) {
        std::string prefixed = "#";
        prefixed += TrimView(p.PersID);
        prefixed += ' ';
        caption = prefixed + caption;
    }
    return caption;
}

std::string BuildPersonCaption(const TPersRec& person, bool withLifeDates, bool surnameFirst, bool shortGivenNames,
                               bool withAge, bool withOccupation, bool withPersID, bool withRelationText)
{
    TCaptionTexts texts;
    texts.PersID = person.PersID;
    texts.GivenNames = person.GivenNames;
    texts.Surname = person.Surname;
    texts.Title = person.Title;
    texts.NamePrefix = person.NamePrefix;
    texts.Nickname = person.Nickname;
    texts.SurnamePrefix = person.SurnamePrefix;
    texts.NameSuffix = person.NameSuffix;
    texts.CallName = person.CallName;
    texts.BirthDate = person.BirthDate;
    texts.DeathDate = person.DeathDate;
    texts.Occupation = person.Occupation;
    texts.Age = person.Age;
    TCaptionSwitches sw;
    sw.WithLifeDates = withLifeDates;
    sw.SurnameFirst = surnameFirst;
    sw.ShortGivenNames = shortGivenNames;
    sw.WithAge = withAge;
    sw.WithOccupation = withOccupation;
    sw.WithPersID = withPersID;
    sw.WithRelationText = withRelationText;
    return BuildPersonCaptionEx(texts, sw);
}

} // namespace tavlo
