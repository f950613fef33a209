#include "commands/person_comparison.h"

#include "core/date_time.h"
#include "core/gedcom_dates.h"
#include "core/person_records.h"
#include "core/synonyms.h"
#include "core/text_similarity.h"
#include "core/text_trim.h"
#include "core/utf8.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace tavlo {

namespace {

constexpr char kTab = '\t';

std::string Key(std::string_view text)
{
    return UpperCase(TrimView(text));
}

// "NN" is what the library reads for a missing name part.
bool IsNoName(std::string_view part)
{
    const std::string_view text = TrimView(part);
    return text.empty() || text == "NN";
}

bool HasName(const TPersRec& p)
{
    return !IsNoName(p.Surname) || !IsNoName(p.GivenNames);
}

// A number of digits only, or nothing.
std::optional<int> Number(std::string_view text)
{
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// "dd.mm.yyyy" of the internal change date as a calendar day.
std::optional<TDateTime> ChangeDay(const std::string& changeDate)
{
    const std::string display = InternalDateToDisplay(Trim(changeDate), false);
    const auto parts = Split(display, '.');
    if (parts.size() != 3)
        return std::nullopt;
    const auto day = Number(parts[0]), month = Number(parts[1]), year = Number(parts[2]);
    TDateTime value = 0;
    if (!day || !month || !year || !TryEncodeDate(*year, *month, *day, value))
        return std::nullopt;
    return value;
}

// "hh:mm", "hh:mm:ss" or "hh:mm:ss.zzz" as a time of day; empty is midnight.
std::optional<TDateTime> ChangeClock(const std::string& changeTime)
{
    const std::string_view text = TrimView(changeTime);
    if (text.empty())
        return 0.0;
    std::string_view clock = text;
    int msec = 0;
    if (const auto dot = text.find('.'); dot != std::string_view::npos) {
        const auto fraction = Number(text.substr(dot + 1));
        if (!fraction || text.size() - dot - 1 > 3)
            return std::nullopt;
        msec = *fraction;
        clock = text.substr(0, dot);
    }
    const auto parts = Split(clock, ':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    const auto hour = Number(parts[0]), minute = Number(parts[1]);
    const auto second = parts.size() == 3 ? Number(parts[2]) : std::optional<int>(0);
    TDateTime value = 0;
    if (!hour || !minute || !second || !TryEncodeTime(*hour, *minute, *second, msec, value))
        return std::nullopt;
    return value;
}

struct TStamp {
    TDateTime Day = 0;
    TDateTime Clock = 0;
};

std::optional<TStamp> ChangeStamp(const TPersRec& p)
{
    if (TrimView(p.ChangeDate).empty())
        return std::nullopt;
    const auto day = ChangeDay(p.ChangeDate);
    const auto clock = ChangeClock(p.ChangeTime);
    if (!day || !clock)
        return std::nullopt;
    return TStamp{*day, *clock};
}

// What the loops compare of a person, made once per run.
struct TPersonKeys {
    std::string Surname;
    std::string GivenNames;
    std::string BirthDate;
    std::string BirthPlace;
    int32_t SurnameId = 0; // the same number for the same surname key
    bool Named = false;    // false once cleared (or without name from the start)
};

std::vector<TPersonKeys> MakeKeys(const std::vector<TComparedPerson>& persons,
                                  std::unordered_map<std::string, int32_t>& surnameIds,
                                  std::vector<std::string>& surnames)
{
    std::vector<TPersonKeys> keys;
    keys.reserve(persons.size());
    for (const TComparedPerson& person : persons) {
        const TPersRec& p = person.Rec;
        TPersonKeys k;
        k.Surname = Key(p.Surname);
        k.GivenNames = Key(p.GivenNames);
        k.BirthDate = Key(p.BirthDate);
        k.BirthPlace = Key(p.BirthPlace);
        k.Named = HasName(p);
        const auto [it, fresh] = surnameIds.try_emplace(k.Surname, static_cast<int32_t>(surnames.size()));
        if (fresh)
            surnames.push_back(k.Surname);
        k.SurnameId = it->second;
        keys.push_back(std::move(k));
    }
    return keys;
}

// What rules out most pairs of names before their edit distance: a plain
// name (no blank, hyphen or wildcard, within the 50 bytes the distance
// reads) meets another plain name as a whole, so the two match only within
// the loose tolerance of the shorter one, and their distance is at least the
// number of bytes one holds more of than the other (counted in 32 buckets,
// which can only lower that number).
struct TNameProfile {
    bool Plain = false;
    std::size_t Length = 0;
    std::array<uint8_t, 32> Counts{};
};

TNameProfile Profile(std::string_view key)
{
    TNameProfile profile;
    profile.Length = key.size();
    profile.Plain = key.size() <= 50 && key.find_first_of(" -*?") == std::string_view::npos;
    if (profile.Plain)
        for (const char c : key)
            ++profile.Counts[static_cast<unsigned char>(c) & 31u];
    return profile;
}

// The largest edit distance the loose tolerance allows for a text of that
// length (at most 50 bytes, all the distance reads).
int LooseReach(std::size_t length)
{
    static const std::array<int, 51> reaches = [] {
        std::array<int, 51> table{};
        for (std::size_t n = 0; n < table.size(); ++n) {
            const std::string text(n, ' ');
            while (WithinLooseTolerance(text, table[n] + 1))
                ++table[n];
        }
        return table;
    }();
    return reaches[std::min(length, reaches.size() - 1)];
}

bool MayMatch(const TNameProfile& a, const TNameProfile& b)
{
    if (!a.Plain || !b.Plain)
        return true;
    // The bytes one name holds more of than the other: the counts sum to the
    // lengths, so the larger side is half the sum of both and the difference.
    int differing = 0;
    for (std::size_t k = 0; k < a.Counts.size(); ++k)
        differing += a.Counts[k] > b.Counts[k] ? a.Counts[k] - b.Counts[k] : b.Counts[k] - a.Counts[k];
    const int lengths = static_cast<int>(a.Length > b.Length ? a.Length - b.Length : b.Length - a.Length);
    return (differing + lengths) / 2 <= LooseReach(std::min(a.Length, b.Length));
}

// The plain names of at most kMaxIndexed bytes by every form left after
// deleting up to their loose tolerance of bytes (kept as hashes). Two names
// within an edit distance d of each other share a form left after d
// deletions from each, and d is at most the tolerance of either, so every
// plain name a name can match shares a form with it; a shared hash that is
// no shared form only adds a name that the full comparison then turns down.
class TNearNameIndex {
public:
    static constexpr std::size_t kMaxIndexed = 13;

    static bool Indexable(const TNameProfile& profile) { return profile.Plain && profile.Length <= kMaxIndexed; }

    void Add(const std::string& key, int32_t id)
    {
        std::string text = key;
        Forms(text, 0, LooseReach(key.size()), [&](uint64_t hash) { entries_.emplace_back(hash, id); });
    }

    // Pairs the names that share a form, walking the forms in order once.
    void Finish(std::size_t names)
    {
        std::sort(entries_.begin(), entries_.end());
        entries_.erase(std::unique(entries_.begin(), entries_.end()), entries_.end());
        near_.assign(names, {});
        for (std::size_t from = 0; from < entries_.size();) {
            std::size_t to = from + 1;
            while (to < entries_.size() && entries_[to].first == entries_[from].first)
                ++to;
            for (std::size_t x = from; x < to; ++x)
                for (std::size_t y = from; y < to; ++y)
                    if (x != y)
                        near_[static_cast<std::size_t>(entries_[x].second)].push_back(entries_[y].second);
            from = to;
        }
        entries_.clear();
        entries_.shrink_to_fit();
    }

    // The other names sharing a form with the name of that id (an id may
    // come more than once).
    const std::vector<int32_t>& Near(int32_t id) const { return near_[static_cast<std::size_t>(id)]; }

private:
    template <typename Visit>
    static void Forms(std::string& text, std::size_t from, int deletions, const Visit& visit)
    {
        visit(std::hash<std::string>()(text));
        if (deletions == 0)
            return;
        for (std::size_t at = from; at < text.size(); ++at) {
            std::string shorter = text;
            shorter.erase(at, 1);
            Forms(shorter, at, deletions - 1, visit);
        }
    }

    std::vector<std::pair<uint64_t, int32_t>> entries_;
    std::vector<std::vector<int32_t>> near_;
};

// Whether the surname of a first person agrees with the surnames of the
// other persons: by TextsMatch at the level or as one of the first
// surname's synonyms. The person lists come sorted by surname, so the row
// of one first surname serves many persons in a row.
class TSurnameAgreement {
public:
    TSurnameAgreement(const std::vector<std::string>& surnames, int level, const std::vector<std::string>& synonyms)
        : surnames_(surnames), level_(level), synonyms_(synonyms)
    {
        profiles_.reserve(surnames.size());
        for (const std::string& surname : surnames)
            profiles_.push_back(tavlo::Profile(surname));
    }

    // Makes the first person's surname (as stored) the one compared.
    void Start(const std::string& storedSurname, const std::string& surnameKey)
    {
        if (started_ && storedSurname == stored_)
            return;
        started_ = true;
        stored_ = storedSurname;
        key_ = surnameKey;
        profile_ = tavlo::Profile(key_);
        variants_.clear();
        variants_.push_back(UpperCase(storedSurname));
        FindSynonyms(storedSurname, synonyms_, variants_);
        std::sort(variants_.begin(), variants_.end());
        row_.clear();
    }

    bool Agrees(int32_t surnameId)
    {
        if (row_.empty())
            row_.assign(surnames_.size(), -1);
        int8_t& cell = row_[static_cast<std::size_t>(surnameId)];
        if (cell < 0)
            cell = Decide(surnameId) ? 1 : 0;
        return cell != 0;
    }

    // Agrees without keeping the answer.
    bool Decide(int32_t surnameId) const
    {
        const std::string& other = surnames_[static_cast<std::size_t>(surnameId)];
        return (MayMatch(profile_, profiles_[static_cast<std::size_t>(surnameId)]) &&
                TextsMatch(key_, other, level_)) ||
               std::binary_search(variants_.begin(), variants_.end(), other);
    }

    // The first surname in upper case and its synonyms.
    const std::vector<std::string>& Variants() const { return variants_; }
    const TNameProfile& Profile() const { return profile_; }
    const TNameProfile& ProfileOf(int32_t surnameId) const { return profiles_[static_cast<std::size_t>(surnameId)]; }

private:
    const std::vector<std::string>& surnames_;
    int level_;
    const std::vector<std::string>& synonyms_;
    bool started_ = false;
    std::string stored_;
    std::string key_;
    TNameProfile profile_;
    std::vector<TNameProfile> profiles_;
    std::vector<std::string> variants_;
    std::vector<int8_t> row_;
};

// The level of a line "level tag value"; -1 for anything else.
int LineLevel(std::string_view line)
{
    const std::size_t blank = line.find(' ');
    const auto level = Number(line.substr(0, blank));
    return level ? *level : -1;
}

std::string_view LineTag(std::string_view line)
{
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return {};
    const std::string_view rest = line.substr(blank + 1);
    return rest.substr(0, rest.find(' '));
}

// The groups of a person's lines, each the lines of one level-1 line and
// its sub-lines joined by line feeds, sorted; blanked lines are passed over.
// The sub-lines of a group (each with its own) are put in a fixed order:
// programs write them in orders of their own.
std::vector<std::string> LineGroups(const std::vector<std::string>& lines)
{
    std::vector<std::string> groups;
    std::string head;
    std::vector<std::string> parts;
    const auto finish = [&] {
        if (head.empty())
            return;
        std::sort(parts.begin(), parts.end());
        for (const std::string& part : parts)
            head += part;
        groups.push_back(std::move(head));
        head.clear();
        parts.clear();
    };
    for (const std::string& line : lines) {
        if (LineTag(line).empty())
            continue;
        const int level = LineLevel(line);
        if (level <= 1 || head.empty()) {
            finish();
            head = line;
            continue;
        }
        if (level == 2 || parts.empty())
            parts.emplace_back();
        parts.back() += '\n' + line;
    }
    finish();
    std::sort(groups.begin(), groups.end());
    return groups;
}

// Whether every group of b's lines that a take-over looks at is one of a's.
bool HoldsEveryGroup(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    if (b.empty())
        return true;
    const std::vector<std::string> own = LineGroups(a);
    for (const std::string& group : LineGroups(b)) {
        const std::string_view tag = LineTag(group);
        if (tag == "CHAN" || tag == "NOTE" || tag == "FAMC" || tag == "FAMS")
            continue;
        if (!std::binary_search(own.begin(), own.end(), group))
            return false;
    }
    return true;
}

std::string Line(std::initializer_list<std::string_view> fields)
{
    std::string line;
    bool firstField = true;
    for (const std::string_view field : fields) {
        if (!firstField)
            line += kTab;
        firstField = false;
        line += field;
    }
    return line;
}

std::string PairLine(const TPersRec& a, const TPersRec& b)
{
    return a.PersID + kTab + b.PersID + kTab + ComparisonCaption(a) + kTab + ComparisonCaption(b);
}

struct TComparedField {
    const char* Code;
    std::string TPersRec::*Field;
    bool Date;
    // The level-1 tag of the group that holds the field.
    const char* Tag;
};
const TComparedField kComparedFields[] = {
    {"Surname", &TPersRec::Surname, false, "NAME"},
    {"GivenNames", &TPersRec::GivenNames, false, "NAME"},
    {"BirthDate", &TPersRec::BirthDate, true, "BIRT"},
    {"BirthPlace", &TPersRec::BirthPlace, false, "BIRT"},
    {"DeathDate", &TPersRec::DeathDate, true, "DEAT"},
    {"DeathPlace", &TPersRec::DeathPlace, false, "DEAT"},
    {"Religion", &TPersRec::Religion, false, "RELI"},
    {"Occupation", &TPersRec::Occupation, false, "OCCU"},
    {"BaptismDate", &TPersRec::BaptismDate, true, "CHR"},
    {"BaptismPlace", &TPersRec::BaptismPlace, false, "CHR"},
    {"BurialDate", &TPersRec::BurialDate, true, "BURI"},
    {"BurialPlace", &TPersRec::BurialPlace, false, "BURI"},
};

// The groups one side holds and the other does not (the tags the
// comparison leaves aside excepted), each by its level-1 tag.
std::vector<std::string> GroupsOnlyIn(const std::vector<std::string>& own, const std::vector<std::string>& other)
{
    std::vector<std::string> tags;
    if (own.empty())
        return tags;
    const std::vector<std::string> theirs = LineGroups(other);
    for (const std::string& group : LineGroups(own)) {
        const std::string_view tag = LineTag(group);
        if (tag == "CHAN" || tag == "NOTE" || tag == "FAMC" || tag == "FAMS")
            continue;
        if (!std::binary_search(theirs.begin(), theirs.end(), group))
            tags.emplace_back(tag);
    }
    return tags;
}

std::string SexLetter(uint8_t sex)
{
    static const char* const letters[] = {"U", "M", "F", "X"};
    return sex < 4 ? letters[sex] : "U";
}

} // namespace

std::string ComparisonCaption(const TPersRec& p)
{
    return NameAndLifeDatesText(p.GivenNames, p.Surname, p.BirthDate, p.DeathDate);
}

bool ComparePersonRecords(const TComparedPerson& a, const TComparedPerson& b)
{
    static constexpr std::string TPersRec::*fields[] = {
        &TPersRec::Surname,    &TPersRec::GivenNames,   &TPersRec::BirthDate,   &TPersRec::BirthPlace,
        &TPersRec::DeathDate,  &TPersRec::DeathPlace,   &TPersRec::Religion,    &TPersRec::Occupation,
        &TPersRec::BaptismDate, &TPersRec::BaptismPlace, &TPersRec::BurialDate, &TPersRec::BurialPlace,
    };
    for (const auto field : fields)
        if (TrimView(a.Rec.*field) != TrimView(b.Rec.*field))
            return false;
    if (a.Rec.Sex != b.Rec.Sex)
        return false;
    return TrimView(a.Text) == TrimView(b.Text) && HoldsEveryGroup(a.Lines, b.Lines);
}

std::string PersonDifferences(const TComparedPerson& a, const TComparedPerson& b)
{
    std::string text;
    const auto add = [&text](std::string_view code, std::string_view first, std::string_view second) {
        if (!text.empty())
            text += kDifferenceItem;
        text.append(code).append(1, kDifferencePart).append(first).append(1, kDifferencePart).append(second);
    };
    std::set<std::string_view> namedTags;
    for (const TComparedField& f : kComparedFields) {
        const std::string_view x = TrimView(a.Rec.*f.Field), y = TrimView(b.Rec.*f.Field);
        if (x == y)
            continue;
        namedTags.insert(f.Tag);
        if (f.Date)
            add(f.Code, InternalDateToDisplay(std::string(x), false), InternalDateToDisplay(std::string(y), false));
        else
            add(f.Code, x, y);
    }
    if (a.Rec.Sex != b.Rec.Sex) {
        namedTags.insert("SEX");
        add("Sex", SexLetter(a.Rec.Sex), SexLetter(b.Rec.Sex));
    }
    if (TrimView(a.Text) != TrimView(b.Text))
        add("Note", "", "");
    for (const auto& [sign, own, other] : {std::tuple{'+', &b.Lines, &a.Lines}, std::tuple{'-', &a.Lines, &b.Lines}})
        for (const std::string& tag : GroupsOnlyIn(*own, *other))
            if (namedTags.count(tag) == 0)
                add(std::string(1, sign) + tag, "", "");
    return text;
}

bool SuggestsTakeOver(const TPersRec& a, const TPersRec& b)
{
    if (Key(a.Surname) != Key(b.Surname) || Key(a.GivenNames) != Key(b.GivenNames) || a.Sex != b.Sex)
        return false;
    int agree = 0, differ = 0;
    for (const auto date : {&TPersRec::BirthDate, &TPersRec::BaptismDate, &TPersRec::DeathDate, &TPersRec::BurialDate}) {
        const std::string_view x = TrimView(a.*date), y = TrimView(b.*date);
        if (x.empty() || y.empty())
            continue;
        if (Key(x) == Key(y)) {
            ++agree;
            continue;
        }
        const std::string year = DateToYearText(x);
        if (year.empty() || year != DateToYearText(y))
            return false;
        ++differ;
    }
    return agree > 0 && agree >= differ;
}

std::string TimeStampCode(const TPersRec& a, const TPersRec& b)
{
    const auto stampA = ChangeStamp(a);
    const auto stampB = ChangeStamp(b);
    if (!stampA && !stampB)
        return "1";
    if (!stampB)
        return "2";
    if (!stampA)
        return "3";
    if (stampB->Day != stampA->Day)
        return stampB->Day < stampA->Day ? "4" : "5";
    if (stampB->Clock != stampA->Clock)
        return stampB->Clock < stampA->Clock ? "4" : "5";
    return "6";
}

bool ComparePersonsForMerge(const std::vector<TComparedPerson>& first, const std::vector<TComparedPerson>& second,
                            int level, const std::vector<std::string>& synonymPairs,
                            const TComparisonProgress& progress, TComparisonLists& lists)
{
    std::unordered_map<std::string, int32_t> surnameIds;
    std::vector<std::string> surnames;
    std::vector<TPersonKeys> a = MakeKeys(first, surnameIds, surnames);
    std::vector<TPersonKeys> b = MakeKeys(second, surnameIds, surnames);
    const auto count = static_cast<int32_t>(first.size());

    // Stage 1: the same names, birth date and place.
    for (int32_t i = 0; i < count; ++i) {
        if (progress && !progress(i))
            return false;
        TPersonKeys& ka = a[static_cast<std::size_t>(i)];
        for (std::size_t j = 0; ka.Named && j < b.size(); ++j) {
            TPersonKeys& kb = b[j];
            if (!kb.Named || ka.Surname != kb.Surname || ka.GivenNames != kb.GivenNames ||
                ka.BirthDate != kb.BirthDate || ka.BirthPlace != kb.BirthPlace)
                continue;
            const TComparedPerson& pa = first[static_cast<std::size_t>(i)];
            const TComparedPerson& pb = second[j];
            if (!ComparePersonRecords(pa, pb))
                lists.Known.push_back(PairLine(pa.Rec, pb.Rec) + kTab + TimeStampCode(pa.Rec, pb.Rec) + kTab +
                                      PersonDifferences(pa, pb));
            // Both are done; a cleared person pairs with no one else.
            ka.Named = kb.Named = false;
        }
    }

    // Stage 2: similar names, unless the user has enough to look through.
    if (lists.Known.size() < kPairListLimit) {
        TSurnameAgreement surnameAgrees(surnames, level, synonymPairs);
        for (int32_t i = 0; i < count; ++i) {
            if (progress && !progress(count - 1 + i))
                return false;
            TPersonKeys& ka = a[static_cast<std::size_t>(i)];
            if (!ka.Named)
                continue;
            const TPersRec& pa = first[static_cast<std::size_t>(i)].Rec;
            surnameAgrees.Start(pa.Surname, ka.Surname);
            for (std::size_t j = 0; ka.Named && j < b.size(); ++j) {
                TPersonKeys& kb = b[j];
                if (!kb.Named || !surnameAgrees.Agrees(kb.SurnameId) ||
                    !TextsMatch(ka.GivenNames, kb.GivenNames, level))
                    continue;
                const TComparedPerson& pb = second[j];
                lists.Similar.push_back(PairLine(pa, pb.Rec) + kTab + kTab +
                                        PersonDifferences(first[static_cast<std::size_t>(i)], pb) + kTab +
                                        (SuggestsTakeOver(pa, pb.Rec) ? "0" : ""));
                ka.Named = kb.Named = false;
            }
        }
    }

    // Stage 3: whoever is left of the other data space is new.
    for (std::size_t j = 0; j < b.size(); ++j)
        if (b[j].Named) {
            const TPersRec& p = second[j].Rec;
            lists.New.push_back(Line({"NoPerson", p.PersID, "NoPerson", ComparisonCaption(p)}));
            b[j].Named = false;
        }
    return true;
}

bool FindDuplicatePersons(const std::vector<TComparedPerson>& persons, int level,
                          const std::vector<std::string>& synonymPairs, const TComparisonProgress& progress,
                          TComparisonLists& lists)
{
    // A pair needs agreeing surnames and matching given names, and both
    // depend on the two persons' names alone. So the persons are put in
    // classes of the same names: the surnames are compared once per stored
    // surname, the given names once per two given names, and each first
    // person meets only the members of the classes its names can match,
    // in the order of the person list as the full comparison meets them.
    std::unordered_map<std::string, int32_t> surnameIds;
    std::vector<std::string> surnames;
    const std::vector<TPersonKeys> keys = MakeKeys(persons, surnameIds, surnames);
    const std::size_t count = persons.size();

    std::unordered_map<std::string_view, int32_t> givenIds;
    std::vector<std::string_view> givens;
    std::unordered_map<std::string_view, int32_t> storedIds;
    std::vector<int32_t> givenOf(count, -1), storedOf(count, -1);
    // The persons of each pair of surname and given names, and the classes
    // of each surname.
    std::unordered_map<uint64_t, int32_t> classIds;
    std::vector<std::vector<std::size_t>> members;
    std::vector<int32_t> classGiven;
    std::vector<std::vector<int32_t>> classesOfSurname(surnames.size());
    for (std::size_t j = 0; j < count; ++j) {
        const TPersonKeys& k = keys[j];
        if (!k.Named)
            continue;
        const auto given = givenIds.try_emplace(k.GivenNames, static_cast<int32_t>(givens.size())).first;
        if (given->second == static_cast<int32_t>(givens.size()))
            givens.push_back(k.GivenNames);
        givenOf[j] = given->second;
        const auto stored = storedIds.try_emplace(persons[j].Rec.Surname, static_cast<int32_t>(storedIds.size()));
        storedOf[j] = stored.first->second;
        const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(k.SurnameId)) << 32) |
                             static_cast<uint32_t>(given->second);
        const auto [it, fresh] = classIds.try_emplace(key, static_cast<int32_t>(members.size()));
        if (fresh) {
            members.emplace_back();
            classGiven.push_back(given->second);
            classesOfSurname[static_cast<std::size_t>(k.SurnameId)].push_back(it->second);
        }
        members[static_cast<std::size_t>(it->second)].push_back(j);
    }

    // Whether two given names match, each pair tried once: a table while it
    // stays small, else a map of the pairs met.
    const std::size_t givenCount = givens.size();
    const bool givenTable = givenCount <= 4096;
    std::vector<std::vector<int8_t>> givenRows(givenTable ? givenCount : 0);
    std::unordered_map<uint64_t, bool> givenPairs;
    const auto givenAgrees = [&](int32_t a, int32_t b) {
        const auto match = [&] {
            return TextsMatch(givens[static_cast<std::size_t>(a)], givens[static_cast<std::size_t>(b)], level);
        };
        if (givenTable) {
            std::vector<int8_t>& row = givenRows[static_cast<std::size_t>(a)];
            if (row.empty())
                row.assign(givenCount, -1);
            int8_t& cell = row[static_cast<std::size_t>(b)];
            if (cell < 0)
                cell = match() ? 1 : 0;
            return cell != 0;
        }
        const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
        const auto [it, fresh] = givenPairs.try_emplace(key, false);
        if (fresh)
            it->second = match();
        return it->second;
    };

    // The surnames that agree with each stored surname, and the classes each
    // first class can match, both made when a first person first needs them.
    TSurnameAgreement surnameAgrees(surnames, level, synonymPairs);
    const bool similar = level == kMatchExact || level == kMatchStrict || level == kMatchLoose;
    TNearNameIndex nearNames;
    std::vector<int32_t> unindexed;
    for (std::size_t t = 0; similar && t < surnames.size(); ++t) {
        if (classesOfSurname[t].empty())
            continue;
        if (TNearNameIndex::Indexable(surnameAgrees.ProfileOf(static_cast<int32_t>(t))))
            nearNames.Add(surnames[t], static_cast<int32_t>(t));
        else
            unindexed.push_back(static_cast<int32_t>(t));
    }
    nearNames.Finish(surnames.size());
    std::vector<std::optional<std::vector<int32_t>>> agreeing(storedIds.size());
    std::vector<int32_t> near;
    std::unordered_map<uint64_t, std::vector<int32_t>> reachable;
    std::set<std::pair<std::size_t, std::size_t>> listed;
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < count; ++i) {
        if (progress && !progress(static_cast<int32_t>(i)))
            return false;
        if (lists.Known.size() >= kPairListLimit)
            continue;
        const TPersonKeys& ki = keys[i];
        if (!ki.Named)
            continue;
        const auto stored = static_cast<std::size_t>(storedOf[i]);
        if (!agreeing[stored]) {
            surnameAgrees.Start(persons[i].Rec.Surname, ki.Surname);
            std::vector<int32_t> ids;
            if (similar && !TNearNameIndex::Indexable(surnameAgrees.Profile())) {
                for (std::size_t t = 0; t < surnames.size(); ++t)
                    if (!classesOfSurname[t].empty() && surnameAgrees.Decide(static_cast<int32_t>(t)))
                        ids.push_back(static_cast<int32_t>(t));
            } else {
                // Only names near enough, the names the index leaves out and
                // the synonyms can agree (without a level, the synonyms alone).
                near.clear();
                if (similar) {
                    // The key is one of the indexed names itself.
                    near.push_back(ki.SurnameId);
                    const std::vector<int32_t>& others = nearNames.Near(ki.SurnameId);
                    near.insert(near.end(), others.begin(), others.end());
                    near.insert(near.end(), unindexed.begin(), unindexed.end());
                }
                for (const std::string& variant : surnameAgrees.Variants())
                    if (const auto it = surnameIds.find(variant); it != surnameIds.end())
                        near.push_back(it->second);
                std::sort(near.begin(), near.end());
                near.erase(std::unique(near.begin(), near.end()), near.end());
                for (const int32_t t : near)
                    if (!classesOfSurname[static_cast<std::size_t>(t)].empty() && surnameAgrees.Decide(t))
                        ids.push_back(t);
            }
            agreeing[stored] = std::move(ids);
        }
        const uint64_t firstKey = (static_cast<uint64_t>(stored) << 32) | static_cast<uint32_t>(givenOf[i]);
        auto [found, fresh] = reachable.try_emplace(firstKey);
        if (fresh)
            for (const int32_t t : *agreeing[stored])
                for (const int32_t c : classesOfSurname[static_cast<std::size_t>(t)])
                    if (givenAgrees(givenOf[i], classGiven[static_cast<std::size_t>(c)]))
                        found->second.push_back(c);
        candidates.clear();
        for (const int32_t c : found->second) {
            const auto& m = members[static_cast<std::size_t>(c)];
            candidates.insert(candidates.end(), m.begin(), m.end());
        }
        std::sort(candidates.begin(), candidates.end());
        for (const std::size_t j : candidates) {
            if (lists.Known.size() >= kPairListLimit)
                break;
            if (j == i || listed.count({j, i}) != 0)
                continue;
            listed.insert({i, j});
            lists.Known.push_back(PairLine(persons[i].Rec, persons[j].Rec) + kTab + "0");
        }
    }
    return true;
}

} // namespace tavlo
