#include "store/name_lists.h"

#include "core/gedcom_dates.h"
#include "core/gedcom_names.h"
#include "core/parallel_slices.h"
#include "core/person_caption.h"
#include "core/shared_records.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "store/family_views.h"
#include "store/line_editing.h"
#include "store/record_reading.h"
#include "store/relation_queries.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <iterator>
#include <mutex>
#include <unordered_set>

namespace tavlo {

namespace {

bool IsPerson(const TBlockRef& b) { return TagIs(b.BlockName.view(), "INDI"); }
bool IsFamily(const TBlockRef& b) { return TagIs(b.BlockName.view(), "FAM"); }

int32_t RecordCount(const TBlockIndex& blocks) { return static_cast<int32_t>(blocks.size()); }

std::string WithoutTabs(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != '\t')
            out += c;
    return out;
}

// The name texts of a person as the lists gather them: the first NAME value,
// and the SURN and GIVN values (any level) each followed by "/", except those
// of a later NAME record (a married name or an "aka" is a name of its own).
struct TNameTexts {
    std::string Name;
    bool HaveName = false;
    std::string Surname;
    std::string GivenNames;
    TLaterNameRecords LaterNames;

    // True when the line was one of the name lines.
    bool Feed(const TFieldRef& f)
    {
        const std::string_view tag = f.FieldName.view();
        if (LaterNames.Feed(f.Level, tag) && IsNamePartTag(tag))
            return true;
        if (TagIs(tag, "NAME")) {
            if (!HaveName) {
                Name = f.DataStr.str();
                HaveName = true;
            }
        } else if (TagIs(tag, "SURN")) {
            Surname += f.DataStr.view();
            Surname += '/';
        } else if (TagIs(tag, "GIVN")) {
            GivenNames += f.DataStr.view();
            GivenNames += '/';
        } else {
            return false;
        }
        return true;
    }
};

// TNameTexts as views into the lines, for the one key of the surname index:
// the first NAME value and the SURN value, when the person has one SURN line.
struct TNameViews {
    std::string_view Name;
    bool HaveName = false;
    std::string_view Surname;
    int SurnameLines = 0;
    TLaterNameRecords LaterNames;

    // True when the line was one of the name lines, as TNameTexts::Feed.
    bool Feed(const TFieldRef& f)
    {
        const std::string_view tag = f.FieldName.view();
        if (LaterNames.Feed(f.Level, tag) && IsNamePartTag(tag))
            return true;
        if (TagIs(tag, "NAME")) {
            if (!HaveName) {
                Name = f.DataStr.view();
                HaveName = true;
            }
        } else if (TagIs(tag, "SURN")) {
            if (SurnameLines++ == 0)
                Surname = f.DataStr.view();
        } else {
            return TagIs(tag, "GIVN");
        }
        return true;
    }
};

struct TPersonName {
    std::string Surname;
    std::string GivenNames;

    // Surname, else given names, else "NN".
    std::string Key() const
    {
        if (!Surname.empty())
            return Surname;
        if (!GivenNames.empty())
            return GivenNames;
        return "NN";
    }
};

void DropTrailingSlash(std::string& text)
{
    if (!text.empty() && text.back() == '/')
        text.pop_back();
}

// One trailing "/" goes, then the NAME value completes an empty part; all
// parts come back trimmed.
TPersonName FinishNames(TNameTexts texts)
{
    DropTrailingSlash(texts.Surname);
    DropTrailingSlash(texts.GivenNames);
    TPersonName result;
    std::string name;
    SplitGedcomName(texts.Surname, texts.GivenNames, texts.Name, result.Surname, result.GivenNames, name);
    return result;
}

// 1 M, 2 F, 3 U, 4 X, else 0.
int32_t SexCode(std::string_view value)
{
    const std::string upper = UpperCase(value);
    if (upper == "M")
        return 1;
    if (upper == "F")
        return 2;
    if (upper == "U")
        return 3;
    if (upper == "X")
        return 4;
    return 0;
}

bool PassesSexFilter(int32_t code, int32_t filter) { return filter == 0 || code == filter; }

// The kind of a place under a level-1 line of this tag.
int32_t PlaceKind(std::string_view levelOneTag)
{
    // Read for every level-1 line of every person: the first letter picks
    // the one tag worth comparing.
    if (levelOneTag.empty())
        return 0;
    switch (levelOneTag.front()) {
    case 'B':
        return levelOneTag == "BIRT" ? 1 : levelOneTag == "BURI" ? 4 : 0;
    case 'C':
        return levelOneTag == "CHR" ? 2 : 0;
    case 'D':
        return levelOneTag == "DEAT" ? 3 : levelOneTag == "DIV" ? 6 : 0;
    case 'M':
        return levelOneTag == "MARR" ? 5 : 0;
    default:
        return 0;
    }
}

bool PassesKindFilter(int32_t kind, int32_t filter) { return filter == 0 || kind == filter; }

// Follows which level-1 line the current line stands under.
class TPlaceKindTracker {
public:
    // The place kind of the line when it is a PLAC line, -1 otherwise.
    int32_t Feed(const TFieldRef& f)
    {
        if (f.Level <= 1)
            kind_ = PlaceKind(f.FieldName.view());
        return TagIs(f.FieldName.view(), "PLAC") ? kind_ : -1;
    }

private:
    int32_t kind_ = 0;
};

// A place's value: the line's own, or, when CONC lines continue it (a place
// longer than a written line), the joined text kept in joined.
std::string_view PlaceValue(const TFieldIndex& fields, const TFieldRef& f, int32_t line, std::string& joined)
{
    const int32_t next = f.NextID;
    if (next <= 0 || static_cast<std::size_t>(next) >= fields.size() ||
        !TagIs(fields[static_cast<std::size_t>(next)].FieldName.view(), "CONC"))
        return f.DataStr.view();
    joined = JoinedValue(fields, line);
    return joined;
}

// A plain decimal number with an optional sign, within 32 bits.
bool ParseWholeNumber(std::string_view text, int32_t& value)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// A date passes the year window unless its year is a plain number outside it.
// Without a lower year above 0 there is no window.
bool PassesYearFilter(std::string_view gedcomDate, int32_t lowerYear, int32_t upperYear)
{
    if (lowerYear <= 0 || gedcomDate.empty())
        return true;
    const std::string yearText = Trim(DateToYearText(GedcomDateToInternal(gedcomDate)));
    int32_t year = 0;
    if (!ParseWholeNumber(yearText, year))
        return true;
    return year >= lowerYear && year <= upperYear;
}

int32_t FirstRecord(int32_t marker) { return std::max<int32_t>(marker, 0); }

// UpperCase(WithoutTabs(value)) == wanted, without a string where the value
// holds no tab and wanted is empty (the search for every place left blank).
bool SameUpperWithoutTabs(std::string_view value, const std::string& wanted)
{
    if (wanted.empty())
        return value.find_first_not_of('\t') == std::string_view::npos;
    if (value.find('\t') == std::string_view::npos)
        return value.size() == wanted.size() && UpperCase(value) == wanted; // the case keeps the length
    return UpperCase(WithoutTabs(value)) == wanted;
}

using TStringList = std::vector<std::string>;

// The records per chunk (the test seam of ForEachChunk cuts even a small
// fixture into several).
constexpr std::size_t kRecordsPerChunk = 4096;

// Calls entry(record, out) for every record from first to before end, the
// records read in chunks on several threads, each chunk's output kept apart
// until all are done, then joined in the order of the records by
// join(outputs). An error in a chunk (no memory left) is raised on the
// calling thread once every chunk has ended, and join is not called.
template <class Out, class Entry, class Join>
void CollectInChunks(int32_t first, int32_t end, Entry&& entry, Join&& join)
{
    const std::size_t count = first < end ? static_cast<std::size_t>(end - first) : 0;
    std::vector<Out> outputs(ChunkCount(count, kRecordsPerChunk));
    ForEachChunk(count, kRecordsPerChunk, [&](std::size_t chunk, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            entry(first + static_cast<int32_t>(i), outputs[chunk]);
    });
    join(outputs);
}

// Calls entry(record, entries) for every record from first to before end and
// appends what the calls add to list, in the order of the records, the same
// list as from one pass (see CollectInChunks); on an error list is left as
// it was.
template <class Entry>
void CollectInRecordOrder(TStringList& list, int32_t first, int32_t end, Entry&& entry)
{
    CollectInChunks<TStringList>(first, end, entry, [&](std::vector<TStringList>& chunks) {
        std::size_t total = list.size();
        for (const auto& chunk : chunks)
            total += chunk.size();
        list.reserve(total);
        for (auto& chunk : chunks)
            std::move(chunk.begin(), chunk.end(), std::back_inserter(list));
    });
}

} // namespace

int32_t GetNames(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                 int32_t firstPersBlock, int32_t sexFilter)
{
    CollectInRecordOrder(list, FirstRecord(firstPersBlock), RecordCount(blocks), [&](int32_t p, TStringList& names) {
        if (!IsPerson(blocks[static_cast<std::size_t>(p)]))
            return;
        TNameTexts texts;
        int32_t sex = 0;
        WalkRecordLines(blocks, fields, p, [&](const TFieldRef& f, int32_t) {
            if (!texts.Feed(f) && TagIs(f.FieldName.view(), "SEX"))
                sex = SexCode(f.DataStr.view());
            return true;
        });
        if (PassesSexFilter(sex, sexFilter))
            names.push_back(WithoutTabs(FinishNames(std::move(texts)).Key()));
    });
    return 0;
}

namespace {

// The keys of GetNames, each text once per group in the order met: group 0
// for every person, groups 1 to 4 for the persons of that sex code. With
// onlySex 0 only group 0 is filled (no SEX line read), with 1 to 4 only that
// group, with -1 every group.
std::array<TStringList, kNameKeyGroups> KeysOncePerGroup(const TBlockIndex& blocks, const TFieldIndex& fields,
                                                          int32_t firstPersBlock, int32_t onlySex)
{
    // Hundreds of thousands of persons share a few dozen keys: each key is
    // looked at as a view into its line (a string of its own only for the
    // rare key that is not a plain part of one line), and only the first of
    // each is copied. Slices on threads as GetNames, joined in record order.
    const int32_t first = FirstRecord(firstPersBlock);
    const std::size_t count = first < RecordCount(blocks) ? static_cast<std::size_t>(RecordCount(blocks) - first) : 0;
    const bool readSex = onlySex != 0;
    struct TSlice {
        std::size_t From = 0;
        std::array<std::vector<std::string_view>, kNameKeyGroups> Keys; // each once, in the order met
        // The keys that are no part of a line, each where the views find it
        // however the slices are moved.
        std::vector<std::unique_ptr<std::string>> Own;
    };
    std::vector<TSlice> slices;
    std::mutex slicesLock;
    ForEachSlice(count, 8192, [&](std::size_t from, std::size_t to) {
        TSlice slice;
        slice.From = from;
        std::array<std::unordered_set<std::string_view>, kNameKeyGroups> seen;
        std::string made;
        const auto note = [&](int32_t group, std::string_view key) {
            if (seen[static_cast<std::size_t>(group)].insert(key).second)
                slice.Keys[static_cast<std::size_t>(group)].push_back(key);
        };
        for (std::size_t i = from; i < to; ++i) {
            const int32_t p = first + static_cast<int32_t>(i);
            if (!IsPerson(blocks[static_cast<std::size_t>(p)]))
                continue;
            TNameViews names;
            int32_t sex = 0;
            WalkRecordLines(blocks, fields, p, [&](const TFieldRef& f, int32_t) {
                if (!names.Feed(f) && readSex && TagIs(f.FieldName.view(), "SEX"))
                    sex = SexCode(f.DataStr.view());
                return true;
            });
            if (onlySex > 0 && sex != onlySex)
                continue;
            std::string_view key = names.SurnameLines < 2 ? GedcomSurnameOf(names.Surname, names.Name) : "";
            if (key.empty() || key.find('\t') != std::string_view::npos) {
                // Several SURN lines, no surname, or a tab: the key as
                // GetNames makes it.
                TNameTexts texts;
                WalkRecordLines(blocks, fields, p, [&](const TFieldRef& f, int32_t) {
                    texts.Feed(f);
                    return true;
                });
                made = WithoutTabs(FinishNames(std::move(texts)).Key());
                const bool known = seen[static_cast<std::size_t>(onlySex > 0 ? onlySex : 0)].contains(made) &&
                                   (onlySex >= 0 || sex == 0 || seen[static_cast<std::size_t>(sex)].contains(made));
                if (known)
                    continue;
                key = *slice.Own.emplace_back(std::make_unique<std::string>(std::move(made)));
            }
            if (onlySex <= 0)
                note(0, key);
            if (onlySex != 0 && sex != 0)
                note(sex, key);
        }
        std::lock_guard<std::mutex> lock(slicesLock);
        slices.push_back(std::move(slice));
    });
    std::sort(slices.begin(), slices.end(), [](const TSlice& a, const TSlice& b) { return a.From < b.From; });
    std::array<TStringList, kNameKeyGroups> lists;
    for (std::size_t group = 0; group < kNameKeyGroups; ++group) {
        std::unordered_set<std::string_view> seen;
        for (const TSlice& slice : slices)
            for (std::string_view key : slice.Keys[group])
                if (seen.insert(key).second)
                    lists[group].emplace_back(key);
    }
    return lists;
}

} // namespace

int32_t GetNamesOnce(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                     int32_t firstPersBlock, int32_t sexFilter)
{
    // A filter outside the sex codes passes nobody.
    if (sexFilter < 0 || sexFilter >= static_cast<int32_t>(kNameKeyGroups))
        return 0;
    auto lists = KeysOncePerGroup(blocks, fields, firstPersBlock, sexFilter);
    auto& keys = lists[static_cast<std::size_t>(sexFilter)];
    list.reserve(list.size() + keys.size());
    std::move(keys.begin(), keys.end(), std::back_inserter(list));
    return 0;
}

std::array<std::vector<std::string>, kNameKeyGroups> GetNamesOncePerSex(const TBlockIndex& blocks,
                                                                         const TFieldIndex& fields,
                                                                         int32_t firstPersBlock)
{
    return KeysOncePerGroup(blocks, fields, firstPersBlock, -1);
}

int32_t GetPlaces(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                  int32_t firstPersBlock, int32_t firstFamBlock, int32_t kindFilter)
{
    // Identifiers of the families named by FAMS lines, in upper case.
    std::unordered_set<std::string> families;
    std::string joined;
    const auto addPlace = [&](const TFieldRef& f, int32_t line, int32_t kind) {
        if (kind < 0 || !PassesKindFilter(kind, kindFilter))
            return;
        const std::string_view value = TrimView(PlaceValue(fields, f, line, joined));
        if (!value.empty())
            list.push_back(WithoutTabs(value));
    };
    for (int32_t p = FirstRecord(firstPersBlock); p < RecordCount(blocks); ++p) {
        if (!IsPerson(blocks[static_cast<std::size_t>(p)]))
            continue;
        TPlaceKindTracker kinds;
        WalkRecordLines(blocks, fields, p, [&](const TFieldRef& f, int32_t line) {
            addPlace(f, line, kinds.Feed(f));
            if (TagIs(f.FieldName.view(), "FAMS") && !IsBlank(f.DataStr.view()))
                families.insert(UpperCase(f.DataStr.view()));
            return true;
        });
    }
    if (families.empty())
        return 0;
    for (int32_t fam = FirstRecord(firstFamBlock); fam < RecordCount(blocks); ++fam) {
        const TBlockRef& block = blocks[static_cast<std::size_t>(fam)];
        if (!IsFamily(block) || !families.contains(UpperCase(block.Adress.view())))
            continue;
        TPlaceKindTracker kinds;
        WalkRecordLines(blocks, fields, fam, [&](const TFieldRef& f, int32_t line) {
            addPlace(f, line, kinds.Feed(f));
            return true;
        });
    }
    return 0;
}

namespace {

// Appends "caption LF ID" of the person p to out, as GetAllPersonsName lists
// it; false (out unchanged) where the person is left out.
bool AppendPersonEntry(std::string& out, int32_t p, const TBlockIndex& blocks, const TFieldIndex& fields,
                       std::string_view sex, int32_t lowerYear, int32_t upperYear, bool withPersID)
{
    enum { Birth, Death };
    if (!IsPerson(blocks[static_cast<std::size_t>(p)]))
        return false;
    TNameTexts texts;
    std::string sexValue, birthDate, deathDate;
    TEventContext events{"BIRT", "DEAT"};
    WalkRecordLines(blocks, fields, p, [&](const TFieldRef& f, int32_t) {
        texts.Feed(f);
        if (TagIs(f.FieldName.view(), "SEX"))
            sexValue = f.DataStr.str();
        const int event = events.Feed(f.Level, f.FieldName.view());
        if (event >= 0 && TagIs(f.FieldName.view(), "DATE"))
            (event == Birth ? birthDate : deathDate) = f.DataStr.str();
        return true;
    });
    if (!PassesYearFilter(birthDate, lowerYear, upperYear))
        return false;
    if (sex != "U" && !SameTextUpper(sexValue, sex))
        return false;

    const TPersonName names = FinishNames(std::move(texts));
    TPersRec person;
    person.PersID = Utf8Cut(std::to_string(p), TPersRec::PersIDCapacity);
    person.Surname = Utf8Cut(names.Surname, TPersRec::NameCapacity);
    person.GivenNames = Utf8Cut(names.GivenNames, TPersRec::NameCapacity);
    person.BirthDate = Utf8Cut(GedcomDateToInternal(birthDate), TPersRec::DateCapacity);
    person.DeathDate = Utf8Cut(GedcomDateToInternal(deathDate), TPersRec::DateCapacity);
    const std::string caption = BuildPersonCaption(person, true, true, false, false, false, withPersID, false);
    if (caption.empty())
        return false;
    // The reply separates its entries by tabs: a tab typed into a name
    // would cut the caption from its person.
    const std::size_t at = out.size();
    out += caption;
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), '\t', ' ');
    out += '\n';
    out += std::to_string(p);
    return true;
}

} // namespace

int32_t GetAllPersonsName(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                          int32_t firstPersBlock, std::string_view sex, int32_t lowerYear, int32_t upperYear,
                          bool withPersID)
{
    CollectInRecordOrder(list, FirstRecord(firstPersBlock), RecordCount(blocks), [&](int32_t p, TStringList& out) {
        std::string entry;
        if (AppendPersonEntry(entry, p, blocks, fields, sex, lowerYear, upperYear, withPersID))
            out.push_back(std::move(entry));
    });
    return 0;
}

std::string GetAllPersonsText(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t firstPersBlock,
                              std::string_view sex, int32_t lowerYear, int32_t upperYear, bool withPersID)
{
    // Each chunk's entries go straight into one text of the chunk: no string
    // per person to make, move and free again.
    std::string text;
    CollectInChunks<std::string>(
        FirstRecord(firstPersBlock), RecordCount(blocks),
        [&](int32_t p, std::string& out) {
            if (AppendPersonEntry(out, p, blocks, fields, sex, lowerYear, upperYear, withPersID))
                out += '\t';
        },
        [&](std::vector<std::string>& chunks) {
            std::size_t total = 0;
            for (const std::string& chunk : chunks)
                total += chunk.size();
            text.reserve(total);
            for (std::string& chunk : chunks) {
                text += chunk;
                std::string().swap(chunk);
            }
        });
    return text;
}

int32_t GetAllFamilies(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                       int32_t firstFamBlock, int32_t lowerYear, int32_t upperYear)
{
    TEventContext events{"MARR"};
    for (int32_t fam = FirstRecord(firstFamBlock); fam < RecordCount(blocks); ++fam) {
        if (!IsFamily(blocks[static_cast<std::size_t>(fam)]))
            continue;
        std::string marrDate;
        events.Reset();
        WalkRecordLines(blocks, fields, fam, [&](const TFieldRef& f, int32_t) {
            if (events.Feed(f.Level, f.FieldName.view()) >= 0 && TagIs(f.FieldName.view(), "DATE"))
                marrDate = f.DataStr.str();
            return true;
        });
        if (PassesYearFilter(marrDate, lowerYear, upperYear))
            list.push_back(std::to_string(fam));
    }
    return 0;
}

int32_t GetPersIdsByName(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                         int32_t firstPersBlock, std::string_view name, int32_t sexFilter)
{
    TEventContext events{"BIRT"};
    for (int32_t p = FirstRecord(firstPersBlock); p < RecordCount(blocks); ++p) {
        if (!IsPerson(blocks[static_cast<std::size_t>(p)]))
            continue;
        TNameTexts texts;
        std::string birthDate;
        int32_t sex = 0;
        events.Reset();
        WalkRecordLines(blocks, fields, p, [&](const TFieldRef& f, int32_t) {
            texts.Feed(f);
            if (TagIs(f.FieldName.view(), "SEX"))
                sex = SexCode(f.DataStr.view());
            if (events.Feed(f.Level, f.FieldName.view()) >= 0 && TagIs(f.FieldName.view(), "DATE"))
                birthDate = f.DataStr.str();
            // Everything needed is known: later lines cannot change the entry
            // except through more GIVN lines, which are not read then.
            return texts.Surname.empty() || texts.Name.empty() || birthDate.empty() || sex == 0;
        });
        if (!PassesSexFilter(sex, sexFilter))
            continue;
        const TPersonName names = FinishNames(std::move(texts));
        if (!SameTextUpper(names.Key(), name))
            continue;
        list.push_back(names.GivenNames + GedcomDateToInternal(birthDate) + "\t" + std::to_string(p));
    }
    return 0;
}

int32_t GetPersIdsByPlace(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                          int32_t firstPersBlock, int32_t firstFamBlock, int32_t /*lastPersBlock*/,
                          const TBlockIDX& blockIDX, std::string_view place, int32_t kindFilter)
{
    // The scan goes to the last record rather than to the last person of the
    // load, so that persons created since then are found as well.
    const std::string wanted = UpperCase(TrimView(place));
    const std::string wantedUntrimmed = UpperCase(place);
    const int32_t first = FirstRecord(firstPersBlock);
    const std::size_t count = first < RecordCount(blocks) ? static_cast<std::size_t>(RecordCount(blocks) - first) : 0;

    // Only marriage and divorce places can match through the families. Each
    // family is judged once (a family has several members), on threads,
    // before the persons: bit 1 a marriage place matches, bit 2 the divorce
    // place; 0 also for a record that is no readable family.
    const bool throughFamilies = kindFilter == 0 || kindFilter == 5 || kindFilter == 6;
    std::vector<uint8_t> familyMatches;
    if (throughFamilies) {
        familyMatches.assign(blocks.size(), 0);
        ForEachSlice(blocks.size(), 4096, [&](std::size_t from, std::size_t to) {
            std::vector<std::string> data;
            for (std::size_t fam = from; fam < to; ++fam) {
                if (!IsFamily(blocks[fam]))
                    continue;
                data.clear();
                if (GetFamData(static_cast<int32_t>(fam), data, blocks, fields, blockIDX, 0) < 0 ||
                    data.size() < FamDataItemCount)
                    continue;
                const auto same = [&](int item) {
                    return UpperCase(data[static_cast<std::size_t>(item)]) == wantedUntrimmed;
                };
                familyMatches[fam] = static_cast<uint8_t>(((same(fdMarrPlace) || same(fdMarrPlace2)) ? 1 : 0) |
                                                          (same(fdDivPlace) ? 2 : 0));
            }
        });
    }
    const uint8_t familyBits = kindFilter == 5 ? 1 : kindFilter == 6 ? 2 : 3;

    // The persons in slices on threads, each slice's entries joined in the
    // order of the records.
    std::vector<std::pair<std::size_t, std::vector<std::string>>> slices;
    std::mutex slicesLock;
    ForEachSlice(count, 4096, [&](std::size_t from, std::size_t to) {
        std::vector<std::string> found;
        TEventContext events{"BIRT"};
        std::vector<std::string> families;
        for (std::size_t i = from; i < to; ++i) {
            const int32_t p = first + static_cast<int32_t>(i);
            if (!IsPerson(blocks[static_cast<std::size_t>(p)]))
                continue;
            TNameTexts texts;
            std::string birthDate;
            bool matched = false;
            TPlaceKindTracker kinds;
            events.Reset();
            std::string joined;
            WalkRecordLines(blocks, fields, p, [&](const TFieldRef& f, int32_t line) {
                const int32_t kind = kinds.Feed(f);
                // Compared without tabs, as the places list shows the value and
                // as the family places are read.
                if (kind >= 0 && !matched && PassesKindFilter(kind, kindFilter) &&
                    SameUpperWithoutTabs(TrimView(PlaceValue(fields, f, line, joined)), wanted))
                    matched = true;
                texts.Feed(f);
                if (events.Feed(f.Level, f.FieldName.view()) >= 0 && TagIs(f.FieldName.view(), "DATE"))
                    birthDate = f.DataStr.str();
                return true;
            });
            if (!matched && throughFamilies) {
                families.clear();
                GetFamIdsByPersId(families, blocks, fields, p, firstFamBlock, blockIDX);
                for (const std::string& famText : families) {
                    int32_t famId = 0;
                    if (ParseWholeNumber(famText, famId) && famId >= 0 &&
                        static_cast<std::size_t>(famId) < familyMatches.size() &&
                        (familyMatches[static_cast<std::size_t>(famId)] & familyBits) != 0) {
                        matched = true;
                        break;
                    }
                }
            }
            if (!matched)
                continue;
            const TPersonName names = FinishNames(std::move(texts));
            found.push_back(names.Surname + names.GivenNames + GedcomDateToInternal(birthDate) + "\t" +
                            std::to_string(p));
        }
        std::lock_guard<std::mutex> lock(slicesLock);
        slices.emplace_back(from, std::move(found));
    });
    std::sort(slices.begin(), slices.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& slice : slices)
        std::move(slice.second.begin(), slice.second.end(), std::back_inserter(list));
    return 0;
}

} // namespace tavlo
