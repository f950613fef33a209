#include "core/person_caption.h"

#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/person_records.h"
#include "core/text_trim.h"

#include <sys/stat.h>

#include <unordered_map>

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

// A pattern around the call name and what it becomes: blanks before and
// after stay where they were.
struct TMarkPattern {
    bool blankBefore;
    bool blankAfter;
};

// Frames the call name by the first of the patterns that occurs in the text.
void MarkCallName(std::string& text, const std::string& callName, std::initializer_list<TMarkPattern> patterns)
{
    const TCaptionSettings& s = CaptionSettings();
    const std::string marked = s.CallNameStart + callName + s.CallNameEnd;
    for (const TMarkPattern& p : patterns) {
        const std::string before = p.blankBefore ? " " : "";
        const std::string after = p.blankAfter ? " " : "";
        if (ReplaceEachOnce(text, before + callName + after, before + marked + after))
            return;
    }
}

// Bytes of the character that starts with this byte, by its first byte alone
// (an initial never splits a character, whatever follows).
std::size_t InitialLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// One word after the first given name, shortened.
void AppendShortWord(std::string& out, std::string_view word)
{
    out += ' ';
    const std::size_t lastDot = word.rfind('.');
    if (lastDot == std::string_view::npos) {
        out.append(word.substr(0, InitialLength(static_cast<unsigned char>(word[0]))));
        out += '.';
    } else {
        // "F.W." stays whole, "Fr.Wilhelm" becomes "Fr.": up to the last dot.
        out.append(word.substr(0, lastDot + 1));
    }
}

// Keys of INI files match without regard to ASCII case; the keys are person
// numbers, so a lookup mostly needs no copy.
std::string RelationKey(std::string_view text)
{
    std::string key(text);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

bool HasUpperCase(std::string_view text)
{
    for (const char c : text)
        if (c >= 'A' && c <= 'Z')
            return true;
    return false;
}

struct TKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// The [Anchestors] section of the relationship file as last read, with what
// identified the file then. Reading is cheap to skip: one stat per caption.
struct TRelationCache {
    bool valid = false;
    std::string path;
    off_t size = 0;
    ino_t inode = 0;
    timespec modified{};
    std::unordered_map<std::string, std::string, TKeyHash, std::equal_to<>> texts;
    // While holds are alive, the file is looked at once (for checkedPath)
    // and then trusted as it was.
    int32_t holds = 0;
    bool checked = false;
    std::string checkedPath;
};

TRelationCache& RelationCache()
{
    static TRelationCache cache;
    return cache;
}

// "#12 " (or "#12  ") in front of a text.
std::string NumberedText(std::string_view persID, std::string_view blanks, std::string_view text)
{
    std::string out = "#";
    out += TrimView(persID);
    out += blanks;
    out += text;
    return out;
}

TCaptionTexts TextsOf(const TPersRec& person)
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
    return texts;
}

} // namespace

std::string ShortenGivenNames(std::string_view givenNames)
{
    std::size_t pos = 0;
    while (pos < givenNames.size() && givenNames[pos] == ' ')
        ++pos;
    std::size_t end = givenNames.find(' ', pos);
    if (end == std::string_view::npos)
        end = givenNames.size();
    std::string out(givenNames.substr(pos, end - pos));
    pos = end;
    while (pos < givenNames.size()) {
        while (pos < givenNames.size() && givenNames[pos] == ' ')
            ++pos;
        if (pos == givenNames.size())
            break;
        end = givenNames.find(' ', pos);
        if (end == std::string_view::npos)
            end = givenNames.size();
        AppendShortWord(out, givenNames.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

void ForgetRelationTexts()
{
    TRelationCache& cache = RelationCache();
    cache.valid = false;
    cache.texts.clear();
    cache.checked = false;
}

TRelationTextsHeld::TRelationTextsHeld()
{
    TRelationCache& cache = RelationCache();
    if (cache.holds++ == 0)
        cache.checked = false;
}

TRelationTextsHeld::~TRelationTextsHeld()
{
    TRelationCache& cache = RelationCache();
    if (--cache.holds == 0)
        cache.checked = false;
}

namespace {

constexpr std::string_view RelationFileSuffix = "_ANCESTOR.INI";

// <SysdataDir><DataSpace>_ANCESTOR.INI as the settings stand now.
std::string RelationFileName()
{
    std::string path = CoreSettings().SysdataDir;
    path += CaptionSettings().DataSpace;
    path += RelationFileSuffix;
    return path;
}

// Whether path is that file name, compared piece by piece: nothing is
// built or written, so captions made on several threads may ask at once.
bool IsRelationFileName(std::string_view path)
{
    const std::string& dir = CoreSettings().SysdataDir;
    const std::string& space = CaptionSettings().DataSpace;
    return path.size() == dir.size() + space.size() + RelationFileSuffix.size() && path.starts_with(dir) &&
           path.substr(dir.size(), space.size()) == space && path.ends_with(RelationFileSuffix);
}

// Only reads the cache.
std::string LookUpRelation(const TRelationCache& cache, std::string_view persID)
{
    if (!cache.valid)
        return {};
    const auto it = HasUpperCase(persID) ? cache.texts.find(RelationKey(persID)) : cache.texts.find(persID);
    return it == cache.texts.end() ? std::string() : it->second;
}

bool HeldAndChecked(const TRelationCache& cache)
{
    return cache.holds > 0 && cache.checked && IsRelationFileName(cache.checkedPath);
}

// Brings the cache in line with the file (a stat, and a read when the file
// changed), and while held notes that the file was looked at.
void CheckRelationFile(TRelationCache& cache)
{
    const std::string path = RelationFileName();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        ForgetRelationTexts();
    } else if (!(cache.valid && cache.path == path && cache.size == st.st_size && cache.inode == st.st_ino &&
                 cache.modified.tv_sec == st.st_mtim.tv_sec && cache.modified.tv_nsec == st.st_mtim.tv_nsec)) {
        ForgetRelationTexts();
        const TIniFile ini(path);
        for (const std::string& key : ini.ReadSection("Anchestors"))
            cache.texts.emplace(RelationKey(key), ini.ReadString("Anchestors", key, std::string()));
        cache.path = path;
        cache.size = st.st_size;
        cache.inode = st.st_ino;
        cache.modified = st.st_mtim;
        cache.valid = true;
    }
    if (cache.holds > 0) {
        cache.checked = true;
        cache.checkedPath = path;
    }
}

} // namespace

void TRelationTextsHeld::LookNow() const
{
    TRelationCache& cache = RelationCache();
    if (!HeldAndChecked(cache))
        CheckRelationFile(cache);
}

std::string RelationTextOf(std::string_view persID)
{
    TRelationCache& cache = RelationCache();
    if (!HeldAndChecked(cache))
        CheckRelationFile(cache);
    return LookUpRelation(cache, persID);
}

std::string BuildPersonCaptionEx(const TCaptionTexts& p, const TCaptionSwitches& sw)
{
    // Step 1: shortened given names (never from a call name alone).
    std::string givenNames = p.GivenNames;
    if (sw.ShortGivenNames && !givenNames.empty())
        givenNames = p.CallName.empty() ? ShortenGivenNames(givenNames) : p.CallName;

    // Step 2: the name, and the two parts the chart asks for.
    std::string caption;
    std::string givenPart;
    std::string surnamePart;
    if (!IsBlank(givenNames + p.Surname)) {
        const std::string surname = Trim(p.Surname);
        const std::string surnamePrefix = Trim(p.SurnamePrefix);
        const std::string nickname = Trim(p.Nickname);
        std::string text;
        if (sw.SurnameFirst)
            text = surname + ", ";
        text += Trim(p.Title) + " " + Trim(p.NamePrefix) + " " + Trim(givenNames) + " ";
        if (!nickname.empty())
            text += "(" + nickname + ") ";
        givenPart = text;
        if (!sw.SurnameFirst) {
            surnamePart = surnamePrefix + " " + surname + " " + Trim(p.NameSuffix);
            text += surnamePart;
        } else {
            surnamePart = surnamePrefix + " " + surname;
            text += surnamePrefix;
        }
        caption = Trim(CollapseBlanks(text));

        // Step 3: life dates.
        if (sw.WithLifeDates)
            caption += LifeDatesText(p.BirthDate, p.DeathDate);
    }

    // Step 4: call-name marks.
    if (!p.CallName.empty() && !sw.ShortGivenNames) {
        MarkCallName(caption, p.CallName, {{false, true}, {true, false}, {false, false}});
        MarkCallName(givenPart, p.CallName, {{true, true}, {true, false}, {false, true}, {false, false}});
    }

    // Step 5: the result.
    if (sw.GivenPartOnly) {
        std::string result = Trim(givenPart);
        if (sw.WithPersID)
            result = NumberedText(p.PersID, "  ", result);
        return result;
    }
    if (sw.SurnamePartOnly) {
        std::string result = Trim(surnamePart);
        if (sw.WithOccupation && !IsBlank(p.Occupation))
            result += ": " + p.Occupation;
        return result;
    }
    if (sw.WithAge && !p.Age.empty())
        caption += " (" + p.Age + ")";
    if (sw.WithOccupation && !IsBlank(p.Occupation))
        caption += ": " + p.Occupation;
    if (sw.WithRelationText) {
        const std::string relation = RelationTextOf(p.PersID);
        if (!relation.empty())
            caption += " (" + relation + ")";
    }
    if (sw.WithPersID && !IsBlank(caption))
        caption = NumberedText(p.PersID, " ", caption);
    return caption;
}

std::string BuildPersonCaption(const TPersRec& person, bool withLifeDates, bool surnameFirst, bool shortGivenNames,
                               bool withAge, bool withOccupation, bool withPersID, bool withRelationText)
{
    return BuildPersonCaptionEx(TextsOf(person), {.WithLifeDates = withLifeDates,
                                                  .SurnameFirst = surnameFirst,
                                                  .ShortGivenNames = shortGivenNames,
                                                  .WithAge = withAge,
                                                  .WithOccupation = withOccupation,
                                                  .WithPersID = withPersID,
                                                  .WithRelationText = withRelationText});
}

std::string BuildPersonCaptionAlt(const TPersRec& person, bool withLifeDates, bool surnameFirst, bool shortGivenNames,
                                  bool givenPartOnly, bool surnamePartOnly, bool withOccupation, bool withPersID,
                                  bool withRelationText)
{
    return BuildPersonCaptionEx(TextsOf(person), {.WithLifeDates = withLifeDates,
                                                  .SurnameFirst = surnameFirst,
                                                  .ShortGivenNames = shortGivenNames,
                                                  .GivenPartOnly = givenPartOnly,
                                                  .SurnamePartOnly = surnamePartOnly,
                                                  .WithOccupation = withOccupation,
                                                  .WithPersID = withPersID,
                                                  .WithRelationText = withRelationText});
}

} // namespace tavlo
