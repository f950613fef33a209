#include "reports/pivot/pivot_report.h"

#include "core/gedcom_dates.h"
#include "core/grid_sort.h"
#include "core/parallel_slices.h"
#include "kernel/list_keys.h"
#include "services/link_to_tavlo_dll.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>

namespace tavlo {

const std::array<TPivotAttribute, PivotAttributeCount>& PivotAttributes()
{
    static const std::array<TPivotAttribute, PivotAttributeCount> attributes = {{
        {"surname", "Nachname"},
        {"prename", "Vorname"},
        {"dateB", "Geburtsjahr"},
        {"dateBD", "Geburtstag"},
        {"placeB", "Geburtsort"},
        {"dateD", "Sterbejahr"},
        {"placeD", "Sterbeort"},
        {"Religion", "Religion"},
        {"Beruf", "Beruf"},
        {"dateC", "Taufjahr"},
        {"placeC", "Taufort"},
        {"dateBU", "Berdigungsjahr"},
        {"placeBU", "Beerdigungsort"},
        {"Sex", "Geschlecht"},
        {"LChangeDate", "Änderungsdatum"},
        {"TITL", "Titel"},
        {"NPFX", "Nachnamensvorsatz"},
        {"NICK", "Spitzname"},
        {"SPFX", "Vornamenszusatz"},
        {"NSFX", "Nachnamenszusatz"},
        {"CALL", "Rufname"},
        {"MarDate", "Heiratsjahr"},
        {"Marloc", "Heiratsort"},
        {"Age", "Alter"},
        {"DivDate", "Scheidungsdatum"},
        {"DivPlace", "Scheidungsort"},
    }};
    return attributes;
}

bool PivotIsFamilyAttribute(int32_t code)
{
    return code == 21 || code == 22 || code == 24 || code == 25;
}

bool PivotNeedsFamilyData(const std::vector<int32_t>& rowCodes, const std::vector<int32_t>& colCodes)
{
    return std::any_of(colCodes.begin(), colCodes.end(), PivotIsFamilyAttribute) ||
           std::any_of(rowCodes.begin(), rowCodes.end(), PivotIsFamilyAttribute);
}

namespace {

std::string SexSign(uint8_t sex)
{
    switch (sex) {
    case 1: return "♂";
    case 2: return "♀";
    case 3: return "⊕";
    default: return "?";
    }
}

// Trimmed of everything below code 33 at both ends.
bool BlankDate(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 33; });
}

} // namespace

std::string PivotValue(const TPersRec& p, const TFamDataRec* f, int32_t code)
{
    switch (code) {
    case 0: return p.Surname;
    case 1: return p.GivenNames;
    case 2: return DateToYearText(p.BirthDate);
    case 3: return DateToMonthDayKey(p.BirthDate);
    case 4: return p.BirthPlace;
    case 5: return DateToYearText(p.DeathDate);
    case 6: return p.DeathPlace;
    case 7: return p.Religion;
    case 8: return p.Occupation;
    case 9: return DateToYearText(p.BaptismDate);
    case 10: return p.BaptismPlace;
    case 11: return DateToYearText(p.BurialDate);
    case 12: return p.BurialPlace;
    case 13: return SexSign(p.Sex);
    case 14: return p.ChangeDate.empty() ? std::string() : InternalDateToDisplay(p.ChangeDate, false);
    case 15: return p.Title;
    // Each caption counts what it names: the prefix of the surname ("von")
    // under "Nachnamensvorsatz", the one of the name ("Dr.") under
    // "Vornamenszusatz".
    case 16: return p.SurnamePrefix;
    case 17: return p.Nickname;
    case 18: return p.NamePrefix;
    case 19: return p.NameSuffix;
    case 20: return p.CallName;
    case 23: return p.Age;
    default: break;
    }
    if (f == nullptr)
        return {};
    switch (code) {
    case 21:
        if (!f->MarrDate2.empty() && BlankDate(f->MarrDate))
            return DateToYearText(f->MarrDate2);
        return DateToYearText(f->MarrDate);
    case 22: return f->MarrPlace2.empty() ? f->MarrPlace : f->MarrPlace + "/" + f->MarrPlace2;
    case 24: return DateToYearText(f->DivDate);
    case 25: return f->DivPlace;
    default: return {};
    }
}

TPivotCounts::TPivotCounts(int32_t rowLevels, int32_t colLevels)
    : rowLevels_(rowLevels), texts_(static_cast<std::size_t>(rowLevels + colLevels)),
      numbers_(texts_.size()), occurrences_(texts_.size())
{
    first_.fill(0);
    last_.fill(0);
}

const std::vector<std::pair<TPivotCounts::TTuple, long long>>& TPivotCounts::Distinct() const
{
    if (!distinctMade_) {
        distinct_.clear();
        // Each level's numbers take the bits of its largest number; where
        // all levels fit into 64 bits, level 0 highest, the packed numbers
        // sort as the combinations do and sort far faster.
        const std::size_t levels = std::min(texts_.size(), MaxLevels);
        std::array<int, MaxLevels> bits{};
        int totalBits = 0;
        for (std::size_t k = 0; k < levels; ++k) {
            bits[k] = std::bit_width(static_cast<uint32_t>(std::max<std::size_t>(texts_[k].size(), 1) - 1));
            totalBits += bits[k];
        }
        if (totalBits <= 64) {
            std::vector<uint64_t> keys;
            keys.reserve(rowTuples_.size());
            for (const TTuple& t : rowTuples_) {
                uint64_t key = 0;
                for (std::size_t k = 0; k < levels; ++k)
                    key = bits[k] == 0 ? key : (key << bits[k]) | static_cast<uint32_t>(t[k]);
                keys.push_back(key);
            }
            std::sort(keys.begin(), keys.end());
            // Counted first, so the combinations are written into memory
            // asked for once rather than into a list that keeps growing.
            std::size_t different = 0;
            for (std::size_t i = 0; i < keys.size(); ++i)
                different += i == 0 || keys[i] != keys[i - 1] ? 1 : 0;
            distinct_.reserve(different);
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (i > 0 && keys[i] == keys[i - 1]) {
                    ++distinct_.back().second;
                    continue;
                }
                TTuple t{};
                uint64_t key = keys[i];
                for (std::size_t k = levels; k-- > 0;) {
                    if (bits[k] == 0)
                        continue;
                    t[k] = static_cast<int32_t>(key & ((uint64_t{1} << bits[k]) - 1));
                    key >>= bits[k];
                }
                distinct_.emplace_back(t, 1);
            }
        } else {
            std::vector<TTuple> sorted = rowTuples_;
            std::sort(sorted.begin(), sorted.end());
            for (const TTuple& t : sorted)
                if (!distinct_.empty() && distinct_.back().first == t)
                    ++distinct_.back().second;
                else
                    distinct_.emplace_back(t, 1);
        }
        distinctMade_ = true;
    }
    return distinct_;
}

void TPivotCounts::Add(const std::vector<std::string>& values)
{
    if (values.size() >= texts_.size()) {
        AddRow(values.data());
        return;
    }
    std::vector<std::string> whole = values;
    whole.resize(texts_.size());
    AddRow(whole.data());
}

int32_t TPivotCounts::NumberOf(int32_t level, const std::string& value) const
{
    if (level < 0 || static_cast<std::size_t>(level) >= numbers_.size())
        return -1;
    const auto& numbers = numbers_[static_cast<std::size_t>(level)];
    const auto it = numbers.find(value);
    return it == numbers.end() ? -1 : it->second;
}

void TPivotCounts::AddRow(const std::string* values, const int32_t* known)
{
    TTuple tuple;
    tuple.fill(0);
    for (std::size_t k = 0; k < texts_.size() && k < MaxLevels; ++k) {
        int32_t number = known ? known[k] : -1;
        if (number < 0) {
            const std::string& value = values[k];
            auto& numbers = numbers_[k];
            auto it = numbers.find(value);
            if (it == numbers.end()) {
                it = numbers.emplace(value, static_cast<int32_t>(texts_[k].size())).first;
                texts_[k].push_back(value);
                occurrences_[k].push_back(0);
            }
            number = it->second;
        }
        tuple[k] = number;
        ++occurrences_[k][static_cast<std::size_t>(number)];
    }
    rowTuples_.push_back(tuple);
    distinctMade_ = false;
    if (rows_ == 0)
        first_ = tuple;
    last_ = tuple;
    ++rows_;
}

void TPivotCounts::ForEachTupleNumbers(const std::function<void(const int32_t* numbers, long long count)>& fn) const
{
    for (const auto& [tuple, count] : Distinct())
        fn(tuple.data(), count);
}

void TPivotCounts::ForEachTuple(
    const std::function<void(const std::vector<std::string>& values, long long count)>& fn) const
{
    std::vector<std::string> values(texts_.size());
    for (const auto& [tuple, count] : Distinct()) {
        for (std::size_t k = 0; k < texts_.size(); ++k)
            values[k] = texts_[k][static_cast<std::size_t>(tuple[k])];
        fn(values, count);
    }
}

TPivotCounts ScanPivotPersons(TTavloImport& binding, const std::vector<int32_t>& rowCodes,
                              const std::vector<int32_t>& colCodes, bool ignoreEmpty, const std::string& emptyText,
                              const TPivotProgress& progress, const std::string& action, int32_t stretchRecords)
{
    TPivotCounts counts(static_cast<int32_t>(rowCodes.size()), static_cast<int32_t>(colCodes.size()));
    std::vector<int32_t> codes = rowCodes;
    codes.insert(codes.end(), colCodes.begin(), colCodes.end());
    const int32_t firstId = binding.DsFirstPersID();
    int32_t persons = 0;
    {
        const std::string text = binding.DsCntPers();
        std::from_chars(text.data(), text.data() + text.size(), persons);
    }
    const int32_t records = binding.DsCntDB();
    const bool familyMode = PivotNeedsFamilyData(rowCodes, colCodes);

    counts.Reserve(static_cast<std::size_t>(std::clamp(persons, 0, std::max(0, records))));
    progress.DoStart(action, records, true);
    int32_t counter = 0;
    int32_t read = 0;
    const std::size_t levels = codes.size();
    // A row of the person, through one of its families or none: false when
    // an empty value drops it, else its values (empty ones counted under
    // emptyText) are appended to out.
    const auto makeRow = [&](const TPersRec& person, const TFamDataRec* family, std::vector<std::string>& out) {
        const std::size_t start = out.size();
        for (std::size_t k = 0; k < levels; ++k) {
            std::string value = PivotIsFamilyAttribute(codes[k])
                                    ? (family ? PivotValue(person, family, codes[k]) : std::string())
                                    : PivotValue(person, nullptr, codes[k]);
            if (value.empty()) {
                if (ignoreEmpty) {
                    out.resize(start);
                    return false;
                }
                value = emptyText;
            }
            out.push_back(std::move(value));
        }
        return true;
    };
    // The rows of a person: one without families, else one per family that
    // names the person among its first two partners (a person can be a
    // further HUSB or WIFE of it). family(famId) gives the family's partners
    // and data, nullptr when it cannot be had here; the person's rows are
    // then not made (-1). Otherwise the number of rows appended.
    const auto makeRows = [&](const TStretchPerson& entry, const auto& family, std::vector<std::string>& out) {
        const TStringObjectList& families = entry.Families;
        if (families.Count() == 0)
            return makeRow(entry.Person, nullptr, out) ? 1 : 0;
        const std::size_t start = out.size();
        int rows = 0;
        const std::string idText = std::to_string(entry.PersID);
        for (int32_t i = 0; i < families.Count(); ++i) {
            const std::string& text = families.Strings(i);
            int32_t famId = -1;
            const auto res = std::from_chars(text.data(), text.data() + text.size(), famId);
            if (res.ec != std::errc{} || res.ptr != text.data() + text.size())
                famId = -1;
            const TStretchFamily* f = family(famId);
            if (f == nullptr) {
                out.resize(start);
                return -1;
            }
            bool holds = false;
            for (int32_t m = 0; m < std::min<int32_t>(2, f->Partners.Count()) && !holds; ++m)
                holds = f->Partners.Strings(m) == idText;
            if (holds && makeRow(entry.Person, &f->Data, out))
                ++rows;
        }
        return rows;
    };
    // The persons come from the library a stretch of records at a time (read
    // there on several threads), each with its families' partners and data.
    // The rows of a stretch's persons are made on several threads as soon as
    // it is read; the counting, which numbers the values in the order met,
    // stays on this thread in record order. A family the stretch lacks is
    // read alone, once, on this thread, where its person's rows are made.
    stretchRecords = std::max(1, stretchRecords);
    TPersonStretch stretch;
    int32_t stretchEnd = firstId;
    std::size_t next = 0;
    constexpr std::size_t PersonsPerChunk = 512;
    std::vector<std::vector<std::string>> chunkRows;
    // The numbers the counts already gave the values of chunkRows (-1 for a
    // value new to them), looked up on the same threads.
    std::vector<std::vector<int32_t>> chunkNumbers;
    // Per person of the stretch: its chunk, where its rows start in the
    // chunk's values and how many there are (-1: to be made here).
    struct TRowsOf {
        std::size_t Chunk = 0, Start = 0;
        int Rows = 0;
    };
    std::vector<TRowsOf> rowsOf;
    std::vector<std::string> aloneRows;
    std::unordered_map<int32_t, TStretchFamily> readAlone;
    const auto inStretch = [&](int32_t famId) -> const TStretchFamily* {
        const auto it = stretch.Families.find(famId);
        return it == stretch.Families.end() ? nullptr : &it->second;
    };
    const auto familyOf = [&](int32_t famId) -> const TStretchFamily* {
        if (const TStretchFamily* f = inStretch(famId))
            return f;
        auto [alone, first] = readAlone.try_emplace(famId);
        if (first) {
            alone->second.PartnersRead = binding.GetPartnerIdsByFamId(famId, alone->second.Partners, false);
            alone->second.DataRead = binding.GetFamData(famId, alone->second.Data, false);
        }
        return &alone->second;
    };
    const auto add = [&](const std::string* values, const int32_t* numbers, int rows) {
        for (std::size_t r = 0; r < static_cast<std::size_t>(std::max(rows, 0)); ++r)
            counts.AddRow(values + r * levels, numbers ? numbers + r * levels : nullptr);
    };
    for (int32_t id = firstId; id < records && read < persons && progress.DoMayGoOn(); ++id) {
        ++counter;
        if (id % 10 == 0)
            progress.DoSetPosition(counter);
        if (id >= stretchEnd) {
            stretchEnd = id + std::min(stretchRecords, records - id);
            binding.GetPersonsOfStretch(id, stretchEnd - 1, familyMode, stretch);
            next = 0;
            chunkRows.assign(ChunkCount(stretch.Persons.size(), PersonsPerChunk), {});
            chunkNumbers.assign(chunkRows.size(), {});
            rowsOf.assign(stretch.Persons.size(), {});
            ForEachChunk(stretch.Persons.size(), PersonsPerChunk, [&](std::size_t chunk, std::size_t from, std::size_t to) {
                std::vector<std::string>& out = chunkRows[chunk];
                out.reserve((to - from) * levels);
                for (std::size_t i = from; i < to; ++i) {
                    const std::size_t start = out.size();
                    rowsOf[i] = {chunk, start, makeRows(stretch.Persons[i], inStretch, out)};
                }
                std::vector<int32_t>& numbers = chunkNumbers[chunk];
                numbers.resize(out.size());
                for (std::size_t v = 0; v < out.size(); ++v)
                    numbers[v] = counts.NumberOf(static_cast<int32_t>(v % levels), out[v]);
            });
        }
        if (next >= stretch.Persons.size() || stretch.Persons[next].PersID != id)
            continue;
        const std::size_t i = next++;
        ++read;
        if (const TRowsOf& made = rowsOf[i]; made.Rows >= 0) {
            add(chunkRows[made.Chunk].data() + made.Start, chunkNumbers[made.Chunk].data() + made.Start, made.Rows);
            continue;
        }
        // The rows first: their making moves the vector's data.
        aloneRows.clear();
        const int rows = makeRows(stretch.Persons[i], familyOf, aloneRows);
        add(aloneRows.data(), nullptr, rows);
    }
    return counts;
}

namespace {

// "MM.DD" <-> "DD.MM": the birthday is kept month first so that it sorts by
// the calendar and shown day first.
std::string ShownValue(int32_t code, const std::string& value)
{
    if (code != 3 || value.size() != 5)
        return value;
    return value.substr(3, 2) + "." + value.substr(0, 2);
}

// The distinct value tuples of one side (the row levels or the column
// levels) in the order the grid sort gives the work rows: number, date or
// text per level as the column of the work table allows (its first row is a
// fixed row, so the comparison is chosen from the rows after it), ties of the
// folded comparison broken by the exact bytes, so each exact value forms one
// run. Each level's distinct values are ordered once; the tuples then follow
// their values' places level by level.
struct TSideHash {
    std::size_t operator()(const std::array<int32_t, 3>& t) const
    {
        return (static_cast<std::size_t>(static_cast<uint32_t>(t[0])) * 1000003u ^
                static_cast<std::size_t>(static_cast<uint32_t>(t[1]))) * 1000003u ^
               static_cast<std::size_t>(static_cast<uint32_t>(t[2]));
    }
};

struct TSideOrder {
    int32_t FirstLevel = 0;
    int32_t Levels = 0;
    std::vector<std::array<int32_t, 3>> Tuples; // value numbers, in order
    // The first level (0-based) at which tuple i differs from tuple i - 1;
    // 0 for the first tuple.
    std::vector<int32_t> DifferingLevel;
    // For each distinct combination of the counts, in their order, the
    // number of its tuple of this side in Tuples.
    std::vector<int32_t> TupleOfCombination;
};

std::array<int32_t, 3> SideKey(const int32_t* numbers, int32_t firstLevel, int32_t levels)
{
    std::array<int32_t, 3> key{0, 0, 0};
    for (int32_t k = 0; k < levels && k < 3; ++k)
        key[static_cast<std::size_t>(k)] = numbers[firstLevel + k];
    return key;
}

TSideOrder OrderSide(const TPivotCounts& counts, int32_t firstLevel, int32_t levels)
{
    TSideOrder order;
    order.FirstLevel = firstLevel;
    order.Levels = levels;
    const long long n = counts.Rows();
    // The last row leaves the choice when all its values of this side are
    // empty.
    bool lastRowEmpty = true;
    for (int32_t k = 0; k < levels; ++k) {
        const int32_t level = firstLevel + k;
        lastRowEmpty = lastRowEmpty &&
                       counts.Values(level)[static_cast<std::size_t>(counts.LastRowValue(level))].empty();
    }
    std::vector<std::vector<int32_t>> place(static_cast<std::size_t>(levels));
    for (int32_t k = 0; k < levels; ++k) {
        const int32_t level = firstLevel + k;
        const std::vector<std::string>& values = counts.Values(level);
        const auto seen = [&](int32_t number) {
            long long c = counts.Occurrences(level, number);
            if (counts.FirstRowValue(level) == number)
                --c;
            if (lastRowEmpty && n >= 2 && counts.LastRowValue(level) == number)
                --c;
            return c > 0 && !values[static_cast<std::size_t>(number)].empty();
        };
        const int32_t count = static_cast<int32_t>(values.size());
        TGridKeyKind kind = TGridKeyKind::Number;
        for (int32_t v = 0; v < count && kind == TGridKeyKind::Number; ++v)
            if (seen(v) && !ReadsAsGridNumber(values[static_cast<std::size_t>(v)]))
                kind = TGridKeyKind::Date;
        for (int32_t v = 0; v < count && kind == TGridKeyKind::Date; ++v)
            if (seen(v) && !ReadsAsGridDate(values[static_cast<std::size_t>(v)]))
                kind = TGridKeyKind::Text;
        std::vector<TGridSortKey> keys;
        keys.reserve(values.size());
        for (const std::string& value : values)
            keys.push_back(MakeGridSortKey(value, kind, true));
        std::vector<int32_t> byKey(values.size());
        for (int32_t v = 0; v < count; ++v)
            byKey[static_cast<std::size_t>(v)] = v;
        std::sort(byKey.begin(), byKey.end(), [&](int32_t a, int32_t b) {
            return CompareGridSortKeys(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)], kind,
                                       true) < 0;
        });
        place[static_cast<std::size_t>(k)].assign(values.size(), 0);
        for (int32_t i = 0; i < count; ++i)
            place[static_cast<std::size_t>(k)][static_cast<std::size_t>(byKey[static_cast<std::size_t>(i)])] = i;
    }

    // The side's tuples as first met, and each combination's among them.
    // The combinations come sorted by their numbers, row levels first: the
    // row side's equal tuples stand together, and only the column side
    // needs a look-up.
    std::vector<std::array<int32_t, 3>> met;
    std::vector<int32_t> metOfCombination;
    std::unordered_map<std::array<int32_t, 3>, int32_t, TSideHash> metIndex;
    counts.ForEachTupleNumbers([&](const int32_t* numbers, long long) {
        const std::array<int32_t, 3> key = SideKey(numbers, firstLevel, levels);
        if (firstLevel == 0) {
            if (met.empty() || met.back() != key)
                met.push_back(key);
            metOfCombination.push_back(static_cast<int32_t>(met.size()) - 1);
            return;
        }
        const auto [it, first] = metIndex.try_emplace(key, static_cast<int32_t>(met.size()));
        if (first)
            met.push_back(key);
        metOfCombination.push_back(it->second);
    });
    metIndex = {};
    std::vector<int32_t> byPlace(met.size());
    for (std::size_t i = 0; i < met.size(); ++i)
        byPlace[i] = static_cast<int32_t>(i);
    // The places of a tuple's values packed into one number, the first
    // level highest, sort as the tuples do: far faster than comparing level
    // by level through the places for the hundreds of thousands of tuples
    // of a large side. The tuples are distinct, so no two keys are equal.
    int packedBits = 0;
    std::array<int, 3> placeBits{};
    for (int32_t k = 0; k < levels && k < 3; ++k) {
        placeBits[static_cast<std::size_t>(k)] = std::bit_width(
            static_cast<uint32_t>(std::max<std::size_t>(place[static_cast<std::size_t>(k)].size(), 1) - 1));
        packedBits += placeBits[static_cast<std::size_t>(k)];
    }
    if (packedBits <= 64) {
        std::vector<std::pair<uint64_t, int32_t>> keyed(met.size());
        for (std::size_t i = 0; i < met.size(); ++i) {
            uint64_t key = 0;
            for (int32_t k = 0; k < levels && k < 3; ++k) {
                const std::size_t level = static_cast<std::size_t>(k);
                if (placeBits[level] > 0)
                    key = (key << placeBits[level]) |
                          static_cast<uint32_t>(place[level][static_cast<std::size_t>(met[i][level])]);
            }
            keyed[i] = {key, static_cast<int32_t>(i)};
        }
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t i = 0; i < keyed.size(); ++i)
            byPlace[i] = keyed[i].second;
    } else {
        std::sort(byPlace.begin(), byPlace.end(), [&](int32_t ia, int32_t ib) {
            const auto& a = met[static_cast<std::size_t>(ia)];
            const auto& b = met[static_cast<std::size_t>(ib)];
            for (int32_t k = 0; k < levels; ++k) {
                const auto& p = place[static_cast<std::size_t>(k)];
                const int32_t pa = p[static_cast<std::size_t>(a[static_cast<std::size_t>(k)])];
                const int32_t pb = p[static_cast<std::size_t>(b[static_cast<std::size_t>(k)])];
                if (pa != pb)
                    return pa < pb;
            }
            return false;
        });
    }
    std::vector<int32_t> indexOfMet(met.size());
    order.Tuples.resize(met.size());
    for (std::size_t i = 0; i < byPlace.size(); ++i) {
        order.Tuples[i] = met[static_cast<std::size_t>(byPlace[i])];
        indexOfMet[static_cast<std::size_t>(byPlace[i])] = static_cast<int32_t>(i);
    }
    order.TupleOfCombination.resize(metOfCombination.size());
    for (std::size_t d = 0; d < metOfCombination.size(); ++d)
        order.TupleOfCombination[d] = indexOfMet[static_cast<std::size_t>(metOfCombination[d])];
    order.DifferingLevel.assign(order.Tuples.size(), 0);
    for (std::size_t i = 0; i < order.Tuples.size(); ++i) {
        if (i == 0)
            continue;
        int32_t level = levels;
        for (int32_t k = 0; k < levels; ++k)
            if (order.Tuples[i - 1][static_cast<std::size_t>(k)] != order.Tuples[i][static_cast<std::size_t>(k)]) {
                level = k;
                break;
            }
        order.DifferingLevel[i] = level;
    }
    return order;
}

void AddTo(TStringGrid& grid, int32_t col, int32_t row, long long value)
{
    if (value != 0)
        grid.SetCell(col, row, std::to_string(value));
}

} // namespace

TPivotOutcome BuildPivotTable(const TPivotCounts& counts, const TPivotLayout& layout, TStringGrid& grid,
                              const TPivotTexts& texts, const TPivotProgress& progress)
{
    const std::vector<int32_t>& rowCodes = layout.RowCodes;
    const std::vector<int32_t>& colCodes = layout.ColCodes;
    const int32_t nR = static_cast<int32_t>(rowCodes.size());
    const int32_t nC = static_cast<int32_t>(colCodes.size());
    auto caption = [](const std::vector<std::string>& captions, int32_t k) {
        return k < static_cast<int32_t>(captions.size()) ? captions[static_cast<std::size_t>(k)] : std::string();
    };
    if (counts.Rows() == 0 || nR == 0 || nC == 0 || counts.RowLevels() != nR || counts.ColLevels() != nC)
        return TPivotOutcome::NoData;

    const long long workRows = counts.Rows();
    progress.DoStart(texts.CopyDataset,
                     static_cast<int32_t>(std::min<long long>(INT32_MAX, nC * nR * std::max(1LL, workRows - 1))), true);
    // The two sides are ordered at the same time, each on a thread of its
    // own, from the distinct combinations made once beforehand.
    counts.ForEachTupleNumbers([](const int32_t*, long long) {});
    TSideOrder cols, rws;
    ForEachChunk(2, 1, [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t side = from; side < to; ++side) {
            if (side == 0)
                cols = OrderSide(counts, nR, nC);
            else
                rws = OrderSide(counts, 0, nR);
        }
    });
    // Abbruch is asked once for each side, as when they were ordered one
    // after the other.
    if (!progress.DoMayGoOn() || !progress.DoMayGoOn())
        return TPivotOutcome::Cancelled;
    const std::vector<int32_t>& colLevel = cols.DifferingLevel;
    const std::vector<int32_t>& rowLevel = rws.DifferingLevel;

    // A level whose values are all empty gives no header: nothing to show.
    for (int32_t level = 0; level < nR + nC; ++level) {
        const std::vector<std::string>& values = counts.Values(level);
        if (std::all_of(values.begin(), values.end(), [](const std::string& v) { return v.empty(); }))
            return TPivotOutcome::NoData;
    }
    // The value shown at level k of a side's tuple i.
    const auto header = [&](const TSideOrder& side, const std::vector<int32_t>& codes, int32_t i, int32_t k) {
        const int32_t number = side.Tuples[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
        return ShownValue(codes[static_cast<std::size_t>(k)],
                          counts.Values(side.FirstLevel + k)[static_cast<std::size_t>(number)]);
    };

    const int32_t C = static_cast<int32_t>(cols.Tuples.size());
    const int32_t R = static_cast<int32_t>(rws.Tuples.size());

    // Grid rows of the data: a "Summe" row closes every outermost row group
    // when there are two row levels or more.
    progress.DoStart(texts.FitGrid, R, false);
    const int32_t firstDataRow = 2 * nC;
    std::vector<int32_t> gridRowOfTuple(static_cast<std::size_t>(R));
    std::vector<int32_t> sumRows;
    int32_t r = firstDataRow;
    for (int32_t i = 0; i < R; ++i) {
        if (nR >= 2 && i > 0 && rowLevel[static_cast<std::size_t>(i)] == 0)
            sumRows.push_back(r++);
        gridRowOfTuple[static_cast<std::size_t>(i)] = r++;
    }
    if (nR >= 2)
        sumRows.push_back(r++);
    const int32_t firstTotalRow = r;
    const int32_t rowCount = firstTotalRow + nC;
    const int32_t firstDataCol = nR;
    const int32_t firstTotalCol = nR + C;
    const int32_t colCount = firstTotalCol + nR;

    grid.BeginUpdate();
    grid.ClearCells();
    grid.SetColCount(colCount);
    grid.SetRowCount(rowCount);
    grid.SetFixedCols(nR);
    grid.SetFixedRows(2 * nC);

    // Labels, headers and the captions of the total rows and columns.
    for (int32_t k = 0; k < nC; ++k) {
        grid.SetCell(firstDataCol, 2 * k, caption(layout.ColCaptions, k));
        grid.SetObject(0, 2 * k, TGridCellObject::Marker(-1));
        for (int32_t j = 0; j < C; ++j)
            if (j == 0 || colLevel[static_cast<std::size_t>(j)] <= k)
                grid.SetCell(firstDataCol + j, 2 * k + 1, header(cols, colCodes, j, k));
        const int32_t totalRow = firstTotalRow + k;
        grid.SetCell(0, totalRow, texts.Total + " " + caption(layout.ColCaptions, k));
        grid.SetObject(0, totalRow, TGridCellObject::Marker(k + 2));
    }
    for (int32_t k = 0; k < nR; ++k) {
        grid.SetCell(k, 2 * nC - 1, caption(layout.RowCaptions, k));
        const int32_t totalCol = firstTotalCol + k;
        grid.SetCell(totalCol, 0, texts.Total + " " + caption(layout.RowCaptions, k));
        grid.SetObject(totalCol, 0, TGridCellObject::Marker(k + 2));
    }
    for (int32_t sumRow : sumRows) {
        grid.SetCell(0, sumRow, texts.Sum + " " + caption(layout.ColCaptions, 0));
        grid.SetObject(0, sumRow, TGridCellObject::Marker(1));
    }

    // Counts: one entry per distinct combination, then the cells row by row.
    struct TCell {
        int32_t Row, Col;
        long long Count;
    };
    std::vector<TCell> cells;
    cells.reserve(rws.TupleOfCombination.size());
    std::size_t combination = 0;
    counts.ForEachTupleNumbers([&](const int32_t*, long long count) {
        cells.push_back({rws.TupleOfCombination[combination], cols.TupleOfCombination[combination], count});
        ++combination;
    });
    std::sort(cells.begin(), cells.end(),
              [](const TCell& a, const TCell& b) { return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col; });
    // The headers of the data rows. Each row is made at once with room for
    // its counts and its totals, which are then written into it without
    // asking for memory once per cell. The rows are made on several threads
    // (a large table has hundreds of thousands) and handed to the grid in
    // order.
    {
        std::vector<std::size_t> cellsBefore(static_cast<std::size_t>(R) + 1, 0);
        for (const TCell& cell : cells)
            ++cellsBefore[static_cast<std::size_t>(cell.Row) + 1];
        for (std::size_t i = 1; i < cellsBefore.size(); ++i)
            cellsBefore[i] += cellsBefore[i - 1];
        std::vector<std::vector<TGridStoredCell>> rows(static_cast<std::size_t>(R));
        ForEachChunk(rows.size(), 4096, [&](std::size_t, std::size_t from, std::size_t to) {
            for (std::size_t row = from; row < to; ++row) {
                const int32_t i = static_cast<int32_t>(row);
                // Its row total, and a group total for each level whose group
                // it closes.
                std::size_t totals = 1;
                for (int32_t l = 1; l < nR; ++l)
                    if (i + 1 == R || rowLevel[static_cast<std::size_t>(i + 1)] < l)
                        ++totals;
                std::vector<TGridStoredCell>& cellsOfRow = rows[row];
                cellsOfRow.reserve(static_cast<std::size_t>(nR) + (cellsBefore[row + 1] - cellsBefore[row]) + totals);
                for (int32_t k = 0; k < nR; ++k)
                    if (i == 0 || rowLevel[row] <= k)
                        cellsOfRow.push_back({k, TGridCell{header(rws, rowCodes, i, k), {}}});
            }
        });
        for (int32_t i = 0; i < R; ++i)
            grid.SetRowCells(gridRowOfTuple[static_cast<std::size_t>(i)], std::move(rows[static_cast<std::size_t>(i)]));
    }
    std::vector<long long> rowTotals(static_cast<std::size_t>(R), 0);
    std::vector<long long> colTotals(static_cast<std::size_t>(C), 0);
    progress.DoStart(texts.CalculateSums, std::max(0, rowCount - 1), true);
    std::size_t at = 0;
    for (int32_t i = 0; i < R; ++i) {
        progress.DoSetPosition(gridRowOfTuple[static_cast<std::size_t>(i)]);
        if (!progress.DoMayGoOn()) {
            grid.EndUpdate();
            return TPivotOutcome::Cancelled;
        }
        for (; at < cells.size() && cells[at].Row == i; ++at) {
            const int32_t j = cells[at].Col;
            grid.SetCell(firstDataCol + j, gridRowOfTuple[static_cast<std::size_t>(i)], std::to_string(cells[at].Count));
            rowTotals[static_cast<std::size_t>(i)] += cells[at].Count;
            colTotals[static_cast<std::size_t>(j)] += cells[at].Count;
        }
    }

    // Totals: column totals in the last total row, row totals in the last
    // total column, the group totals before them, the overall total in the
    // bottom-right cell.
    progress.DoStart(texts.CalculateLastSums, std::max(1, 2 * (colCount - 1)), true);
    long long overall = 0;
    for (int32_t j = 0; j < C; ++j) {
        AddTo(grid, firstDataCol + j, rowCount - 1, colTotals[static_cast<std::size_t>(j)]);
        overall += colTotals[static_cast<std::size_t>(j)];
    }
    for (int32_t i = 0; i < R; ++i)
        AddTo(grid, colCount - 1, gridRowOfTuple[static_cast<std::size_t>(i)], rowTotals[static_cast<std::size_t>(i)]);
    AddTo(grid, colCount - 1, rowCount - 1, overall);
    if (!progress.DoMayGoOn()) {
        grid.EndUpdate();
        return TPivotOutcome::Cancelled;
    }
    // Group totals of level l (the first l values) close at a tuple whose
    // successor differs at a level below l.
    for (int32_t l = 1; l < nC; ++l) {
        long long s = 0;
        for (int32_t j = 0; j < C; ++j) {
            s += colTotals[static_cast<std::size_t>(j)];
            if (j + 1 == C || colLevel[static_cast<std::size_t>(j + 1)] < l) {
                AddTo(grid, firstDataCol + j, firstTotalRow + l - 1, s);
                s = 0;
            }
        }
    }
    for (int32_t l = 1; l < nR; ++l) {
        long long s = 0;
        for (int32_t i = 0; i < R; ++i) {
            s += rowTotals[static_cast<std::size_t>(i)];
            if (i + 1 == R || rowLevel[static_cast<std::size_t>(i + 1)] < l) {
                AddTo(grid, firstTotalCol + l - 1, gridRowOfTuple[static_cast<std::size_t>(i)], s);
                s = 0;
            }
        }
    }

    // "Summe" rows: the counts of their group per data column.
    if (nR >= 2) {
        progress.DoStart(texts.CalculateGroups, rowCount, true);
        std::size_t group = 0;
        std::vector<long long> sums(static_cast<std::size_t>(C), 0);
        // The columns with a count in the current group, in the order met.
        std::vector<int32_t> touched;
        for (int32_t gr = firstDataRow; gr < firstTotalRow; ++gr) {
            progress.DoSetPosition(gr);
            if (!progress.DoMayGoOn()) {
                grid.EndUpdate();
                return TPivotOutcome::Cancelled;
            }
            if (group < sumRows.size() && gr == sumRows[group]) {
                for (int32_t j : touched) {
                    AddTo(grid, firstDataCol + j, gr, sums[static_cast<std::size_t>(j)]);
                    sums[static_cast<std::size_t>(j)] = 0;
                }
                touched.clear();
                ++group;
                continue;
            }
            for (const TGridStoredCell& cell : grid.StoredCells(gr))
                if (cell.Col >= firstDataCol && cell.Col < firstTotalCol && !cell.Cell.Text.empty())
                {
                    long long& sum = sums[static_cast<std::size_t>(cell.Col - firstDataCol)];
                    if (sum == 0)
                        touched.push_back(cell.Col - firstDataCol);
                    sum += std::stoll(cell.Cell.Text);
                }
        }
    }
    grid.EndUpdate();
    return TPivotOutcome::Built;
}

void PivotNumberedCopy(const TStringGrid& source, TStringGrid& dest)
{
    dest.BeginUpdate();
    dest.ClearCells();
    dest.SetColCount(source.ColCount() + 1);
    dest.SetRowCount(source.RowCount());
    dest.SetFixedCols(0);
    dest.SetFixedRows(0);
    for (int32_t r = 0; r < source.RowCount(); ++r) {
        if (r > 0)
            dest.SetCell(0, r, std::to_string(r));
        for (int32_t c = 0; c < source.ColCount(); ++c) {
            dest.SetCell(c + 1, r, source.Cells(c, r));
            dest.SetObject(c + 1, r, source.Objects(c, r));
        }
    }
    dest.EndUpdate();
}

} // namespace tavlo
