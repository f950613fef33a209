#include "commands/family_line_commands.h"

#include "core/text_utils.h"
#include "core/ui/wait_cursor.h"
#include "core/utf8.h"
#include "kernel/list_keys.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "views/lists/names_places_list_form.h"
#include "views/lists/search_result_display.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>

namespace tavlo {

namespace {

// The generation limit of the lines as the island search asks for them; a
// line that starts at a person's parents has one generation less.
constexpr int32_t AncestorGenerations = 128;
// No entry of a line is expanded once the parents counted reach this.
constexpr int32_t AncestorBound = 8192;
constexpr std::size_t SurnameLength = 100;
// Pending messages are handled at most this often in the long loops.
constexpr qint64 EventInterval = 50;

TSearchProgress& Progress(TSearchProgress* given)
{
    static TSearchProgress programWindow;
    return given ? *given : programWindow;
}

int32_t IdOf(const std::string& decimal)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    return error == std::errc() && end == decimal.data() + decimal.size() ? value : 0;
}

// Keeps the event loop turning without visiting it at every step.
class TEventPump {
public:
    TEventPump() { timer.start(); }
    void Step()
    {
        // Reading the clock costs more than a step: look every 1024.
        if ((++steps & 1023u) == 0 && timer.elapsed() >= EventInterval) {
            QApplication::processEvents();
            timer.restart();
        }
    }

private:
    QElapsedTimer timer;
    std::uint32_t steps = 0;
};

// A set of person IDs; ID 0 stands for the empty person of an entry
// without one.
class TPersonSet {
public:
    bool Contains(int32_t id) const
    {
        return id >= 0 && static_cast<std::size_t>(id) < marks.size() && marks[static_cast<std::size_t>(id)];
    }
    void Insert(int32_t id)
    {
        if (id < 0)
            return;
        if (static_cast<std::size_t>(id) >= marks.size())
            marks.resize(static_cast<std::size_t>(id) + 1 + marks.size() / 2, 0);
        marks[static_cast<std::size_t>(id)] = 1;
    }
    void Clear() { std::fill(marks.begin(), marks.end(), 0); }

private:
    std::vector<std::uint8_t> marks;
};

// What the search needs of an ancestor line: its length once the empty
// entries at its end are cut, the persons of its last two entries and the
// number of distinct persons of its entries.
struct TLineSummary {
    int32_t Size = 0;
    int32_t Top = 0;
    int32_t Below = 0;
    int32_t Persons = 0;
};

// The ancestor lines of CollectAncestors, rebuilt from the family members
// and parents read once each: a data space's lines share most of their
// persons, and reading them through the binding for every line made the
// search grow with the square of the data space. Each line is walked once;
// a family's line is kept for every other person who starts from it.
class TAncestorLines {
public:
    // The line that starts at the couple of famId (generation limit 128),
    // or, for famId 0, at the person's parents (their family, one generation
    // less). With addToKnown every person of the line other than its top
    // goes into known; a line does that once.
    TLineSummary Line(int32_t famId, int32_t persId, bool addToKnown, TPersonSet& known)
    {
        int32_t genLimit = AncestorGenerations;
        if (famId == 0) {
            famId = ParentsFamily(persId);
            if (famId == 0)
                return TLineSummary{};
            --genLimit;
        }
        TMemo& memo = memos[(static_cast<int64_t>(famId) << 1) | (genLimit & 1)];
        if (!memo.Walked || (addToKnown && !memo.Added)) {
            memo.Summary = Walk(famId, genLimit, addToKnown ? &known : nullptr);
            memo.Walked = true;
            memo.Added = memo.Added || addToKnown;
        }
        return memo.Summary;
    }

    // Husband, wife, then the children; empty for an unknown family.
    const std::vector<int32_t>& Members(int32_t famId)
    {
        auto found = members.find(famId);
        if (found == members.end()) {
            TStringObjectList list;
            std::vector<int32_t> ids;
            if (TavloImport->GetPersIdsByFamId(famId, list, false))
                for (int32_t i = 0; i < list.Count(); ++i)
                    ids.push_back(IdOf(list.Strings(i)));
            found = members.emplace(famId, std::move(ids)).first;
        }
        return found->second;
    }

private:
    struct TParents {
        int32_t Father = 0;
        int32_t Mother = 0;
        bool Read = false;     // looked up
        bool Readable = false; // the reply held both places
    };
    struct TMemo {
        TLineSummary Summary;
        bool Walked = false;
        bool Added = false;
    };
    // An entry "number;ID;" or "number;0;partner;": Id is 0 where field 2
    // is "0", Partner the ID of field 3 then. The ancestor number only
    // matters for the generation limit: Bits is -1 for the number 0, else
    // the position of its highest bit.
    struct TEntry {
        int32_t Id;
        int32_t Partner;
        int32_t Bits;
    };

    const TParents& ParentsOf(int32_t persId)
    {
        const std::size_t i = static_cast<std::size_t>(persId);
        if (i >= parents.size())
            parents.resize(i + 1 + parents.size() / 2);
        TParents& p = parents[i];
        if (!p.Read) {
            p.Read = true;
            TStringObjectList list;
            TavloImport->GetParentIdsByPersId(persId, list, false);
            p.Readable = list.Count() >= 2;
            p.Father = list.Count() > 0 ? IdOf(list.Strings(0)) : 0;
            p.Mother = list.Count() > 1 ? IdOf(list.Strings(1)) : 0;
        }
        return p;
    }

    // The family a person start goes on from: among the families of the
    // mother (else the father) the first one whose members hold the person
    // and both parents, a missing parent matching an empty place.
    int32_t ParentsFamily(int32_t persId)
    {
        if (persId < 0)
            return 0;
        const TParents p = ParentsOf(persId);
        if (p.Father == 0 && p.Mother == 0)
            return 0;
        TStringObjectList families;
        TavloImport->GetFamIdsByPersId(p.Mother != 0 ? p.Mother : p.Father, families, false, false, false);
        for (int32_t k = 0; k < families.Count(); ++k) {
            const int32_t famId = IdOf(families.Strings(k));
            int found = 0;
            for (const int32_t member : Members(famId))
                if ((member == persId || member == p.Mother || member == p.Father) && ++found >= 3)
                    return famId;
        }
        return 0;
    }

    // The father's and mother's entries of a person whose parents are
    // father and mother: a missing one names the other as partner.
    static void ParentEntries(int32_t father, int32_t mother, int32_t bits, TEntry& fatherEntry,
                              TEntry& motherEntry, bool& marked)
    {
        marked = (father == 0) != (mother == 0);
        fatherEntry = TEntry{father, father == 0 ? mother : 0, bits};
        motherEntry = TEntry{mother, mother == 0 ? father : 0, bits};
    }

    // The walk of CollectAncestors, breadth first with the same counter and
    // generation limit, over the IDs read once.
    TLineSummary Walk(int32_t famId, int32_t genLimit, TPersonSet* known)
    {
        const std::vector<int32_t>& family = Members(famId);
        if (family.size() < 2)
            return TLineSummary{};
        line.clear();
        TEntry husband{};
        TEntry wife{};
        bool marked = false;
        ParentEntries(family[0], family[1], 0, husband, wife, marked);
        husband.Bits = -1; // the numbers 0 and 1
        line.push_back(husband);
        line.push_back(wife);
        int32_t counter = 2;
        for (std::size_t position = 0; position < line.size() && counter < AncestorBound; ++position) {
            const TEntry entry = line[position];
            if (entry.Id == 0)
                continue;
            const TParents& p = ParentsOf(entry.Id);
            if (!p.Readable)
                continue; // an ancestor that cannot be read stays without parents
            counter += (p.Father != 0) + (p.Mother != 0);
            TEntry father{};
            TEntry mother{};
            ParentEntries(p.Father, p.Mother, entry.Bits + 1, father, mother, marked);
            if (marked)
                ++counter;
            // The mother's number 2k + 1 lies in generation Bits + 2 (the
            // number 1 of the number 0 in generation 0).
            const int32_t motherGeneration = entry.Bits < 0 ? 0 : entry.Bits + 2;
            if (motherGeneration > genLimit)
                break;
            if (entry.Bits < 0)
                father.Bits = -1;
            line.push_back(father);
            line.push_back(mother);
        }
        while (!line.empty() && line.back().Id == 0 && line.back().Partner == 0)
            line.pop_back();

        TLineSummary summary;
        summary.Size = static_cast<int32_t>(line.size());
        if (line.empty())
            return summary;
        summary.Top = PersonOf(line.back());
        summary.Below = line.size() >= 2 ? PersonOf(line[line.size() - 2]) : 0;
        ++stamp;
        for (const TEntry& entry : line) {
            const int32_t person = PersonOf(entry);
            const std::size_t i = static_cast<std::size_t>(person);
            if (i >= seen.size())
                seen.resize(i + 1 + seen.size() / 2, 0);
            if (seen[i] != stamp) {
                seen[i] = stamp;
                ++summary.Persons;
                if (known && person != summary.Top)
                    known->Insert(person);
            }
        }
        return summary;
    }

    static int32_t PersonOf(const TEntry& entry) { return entry.Id != 0 ? entry.Id : entry.Partner; }

    std::unordered_map<int32_t, std::vector<int32_t>> members;
    std::vector<TParents> parents;
    std::unordered_map<int64_t, TMemo> memos;
    std::vector<TEntry> line;
    std::vector<uint32_t> seen;
    uint32_t stamp = 0;
};

// The persons who share a family with another person: one pass over the
// families.
TPersonSet LinkedPersons()
{
    TPersonSet linked;
    const int32_t first = TavloImport->DsFirstFamID();
    const int32_t highest = TavloImport->DsCntDB();
    for (int32_t famId = std::max(first, 1); famId <= highest; ++famId) {
        TStringObjectList list;
        if (!TavloImport->GetPersIdsByFamId(famId, list, false))
            continue;
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < list.Count(); ++i)
            if (const int32_t id = IdOf(list.Strings(i)); id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        if (ids.size() >= 2)
            for (const int32_t id : ids)
                linked.Insert(id);
    }
    return linked;
}

} // namespace

std::string IslandEntryPerson(const std::string& entry)
{
    std::string person = GetField2(entry, ';');
    if (person.empty() || person == "0")
        person = GetField3(entry, ';');
    return person == "0" ? std::string() : person;
}

std::string IslandMark(int32_t groupPersons, bool single)
{
    if (single)
        return " >!!< ";
    return groupPersons <= IslandGroupLimit ? " >!< " : std::string();
}

bool FindIslands(std::vector<TIslandReport>& reports, TSearchProgress& bar)
{
    reports.clear();
    int32_t count = 0;
    {
        const std::string persons = TavloImport->DsCntPers();
        std::from_chars(persons.data(), persons.data() + persons.size(), count);
    }
    bar.Start(NLSObject.GetText("Information", "ISearchPersons", "Durchsuche Personen..."), count);
    // The hourglass goes back however phase 1 ends.
    std::optional<TWaitCursor> hourglass(std::in_place);

    std::vector<TLineSummary> groups;
    TPersonSet known;
    TAncestorLines lines;
    TStringObjectList persons;
    TavloImport->GetAllPersonsName(persons, 0, -10000, 10000, AddPersIDToName);
    bar.SetPosition(0);

    // Phase 1: one ancestor line per family of every childless person; a
    // line whose top lies inside a line seen before adds no group.
    bool full = false;
    for (int32_t i = 0; i < persons.Count() && !full; ++i) {
        if (i % 10 == 0) {
            bar.SetPosition(i);
            if (!bar.MayGoOn()) {
                bar.Close();
                return false;
            }
        }
        const int32_t person = persons.Objects(i);
        TStringObjectList families;
        if (!TavloImport->GetFamIdsByPersId(person, families, false, false, false))
            continue;
        bool hasChildren = false;
        std::vector<int32_t> familyIds;
        for (int32_t k = 0; k < families.Count() && !hasChildren; ++k) {
            const int32_t famId = IdOf(families.Strings(k));
            hasChildren = lines.Members(famId).size() != 2;
            familyIds.push_back(famId);
        }
        if (hasChildren)
            continue;
        if (familyIds.empty())
            familyIds.push_back(0);

        for (const int32_t famId : familyIds) {
            // A person with several families could otherwise save a group
            // past the last slot.
            if (static_cast<int32_t>(groups.size()) >= IslandGroupSlots) {
                full = true;
                break;
            }
            // The first group's persons do not go into the known persons.
            TLineSummary line = lines.Line(famId, person, !groups.empty(), known);
            if (line.Size == 0) {
                // The person alone, named twice.
                groups.push_back(TLineSummary{2, person, person, 1});
                continue;
            }
            if (groups.empty()) {
                groups.push_back(line);
                continue;
            }
            // The walk leaves the top out of the known persons, so asking
            // after it gives the answer of before.
            if (!known.Contains(line.Top))
                groups.push_back(line);
        }
        if (static_cast<int32_t>(groups.size()) >= IslandGroupStop)
            break;
    }

    hourglass.reset();
    const int32_t groupCount = static_cast<int32_t>(groups.size());
    bar.Start(NLSObject.GetText("Information", "ISearchPersons", "Durchsuche Personen..."), groupCount);
    // A dropped group holds the one entry "0;0;": no top, length 1.
    const TLineSummary dropped{1, 0, 0, 1};

    // Phase 2: of the groups with the same top person, the longest stays;
    // of equally long ones the last. Each group is weighed against the one
    // that holds its top so far, which is what comparing every pair in
    // order comes to.
    TEventPump pump;
    std::unordered_map<int32_t, std::size_t> holder;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g % 10 == 0) {
            bar.SetPosition(static_cast<int32_t>(g));
            if (!bar.MayGoOn()) {
                bar.Close();
                return false;
            }
        }
        pump.Step();
        const auto [it, first] = holder.emplace(groups[g].Top, g);
        if (first)
            continue;
        std::size_t& kept = it->second;
        if (groups[kept].Size > groups[g].Size) {
            groups[g] = dropped;
        } else {
            groups[kept] = dropped;
            kept = g;
        }
    }

    // Phase 3: a top that lies inside another line is no top.
    for (TLineSummary& group : groups) {
        pump.Step();
        if (group.Top == 0)
            continue;
        if (known.Contains(group.Top))
            group = dropped;
        else
            known.Insert(group.Top);
    }
    known.Clear();

    // Phase 4: the second-to-last person of each group, once.
    for (const TLineSummary& group : groups) {
        if (group.Top == 0 || group.Size < 2)
            continue;
        if (known.Contains(group.Below))
            continue;
        known.Insert(group.Below);
        if (group.Below > 0)
            reports.push_back(TIslandReport{group.Below, group.Persons});
    }
    return true;
}

bool IslandSearch(bool deleteSingles, int32_t& deleted, TSearchProgress* progress)
{
    deleted = 0;
    TSearchProgress& bar = Progress(progress);
    FoundPersons.clear();
    std::vector<TIslandReport> reports;
    if (!FindIslands(reports, bar))
        return false;

    // A line of one person is no proof that the person stands alone: the
    // only parent of a family with a child, or a child of a family without
    // parents, has a line of one person too. Single is who shares no family
    // with anyone.
    std::vector<TPersRec> records;
    std::vector<bool> singles;
    int32_t singleCount = 0;
    {
        std::optional<TPersonSet> linked;
        for (const TIslandReport& report : reports) {
            TPersRec record;
            if (!TavloImport->GetPersByID(report.PersId, record))
                continue;
            bool single = false;
            if (report.Persons == 1) {
                if (!linked)
                    linked = LinkedPersons();
                single = !linked->Contains(report.PersId);
            }
            singleCount += single;
            record.Surname = Utf8Cut(record.Surname + IslandMark(report.Persons, single), SurnameLength);
            records.push_back(std::move(record));
            singles.push_back(single);
        }
    }

    // Deleting cannot be taken back: the user sees how many first.
    bool remove = false;
    if (deleteSingles && singleCount > 0) {
        bar.Close();
        std::string question =
            NLSObject.GetText("Confirmation", "CDeleteSinglePersons",
                              "Anzahl der einzelnen Personen ohne jede Verbindung zu anderen Personen: %d. "
                              "Sollen diese Personen gelöscht werden?");
        if (const std::size_t at = question.find("%d"); at != std::string::npos)
            question.replace(at, 2, std::to_string(singleCount));
        remove = ShowMessageDialog(question, mtConfirmation, mbYesNo) == mrYes;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (remove && singles[i]) {
            TavloImport->DeletePerson(IdOf(records[i].PersID));
            TavloImport->ClearPersonNameCache();
            ++deleted;
        } else {
            FoundPersons.push_back(records[i]);
        }
    }
    ShowSearchResult(plmKept);
    return true;
}

} // namespace tavlo
