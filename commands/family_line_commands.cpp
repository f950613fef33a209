#include "commands/family_line_commands.h"

#include "core/text_utils.h"
#include "core/ui/wait_cursor.h"
#include "core/utf8.h"
#include "kernel/list_keys.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "views/lists/names_places_list_form.h"
#include "views/lists/search_result_display.h"

#include <QApplication>
#include <QElapsedTimer>

#include <charconv>
#include <map>
#include <optional>
#include <cstddef>
#include <set>
#include <unordered_set>
#include <utility>

namespace tavlo {

namespace {

constexpr int32_t AncestorGenerations = 128;
constexpr std::size_t SurnameLength = 100;
// Pending messages are handled at most this often in the long comparisons:
// at every step they would cost more than the comparing itself.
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

std::string TopOf(const TIslandGroup& group)
{
    return group.empty() ? std::string() : IslandEntryPerson(group.back());
}

// Keeps the event loop turning without visiting it at every step.
class TEventPump {
public:
    TEventPump() { timer.start(); }
    void Step()
    {
        // Reading the clock costs more than a comparison: look every 1024.
        if ((++steps & 1023u) == 0 && timer.elapsed() >= EventInterval) {
            QApplication::processEvents();
            timer.restart();
        }
    }

private:
    QElapsedTimer timer;
    std::uint32_t steps = 0;
};

} // namespace

std::string IslandEntryPerson(const std::string& entry)
{
    std::string person = GetField2(entry, ';');
    if (person.empty() || person == "0")
        person = GetField3(entry, ';');
    return person == "0" ? std::string() : person;
}

std::string MarkIslandGroup(const TIslandGroup& group, int32_t persId, bool deleteSingles, bool& deleted)
{
    deleted = false;
    std::set<std::string> persons;
    for (const std::string& entry : group)
        persons.insert(IslandEntryPerson(entry));
    if (persons.size() == 1) {
        if (deleteSingles) {
            TavloImport->DeletePerson(persId);
            TavloImport->ClearPersonNameCache();
            deleted = true;
        }
        return " >!!< ";
    }
    return static_cast<int32_t>(persons.size()) <= IslandGroupLimit ? " >!< " : std::string();
}

bool IslandSearch(bool deleteSingles, int32_t& deleted, TSearchProgress* progress)
{
    deleted = 0;
    TSearchProgress& bar = Progress(progress);
    int32_t count = 0;
    {
        const std::string persons = TavloImport->DsCntPers();
        std::from_chars(persons.data(), persons.data() + persons.size(), count);
    }
    bar.Start(NLSObject.GetText("Information", "ISearchPersons", "Durchsuche Personen..."), count);
    FoundPersons.clear();
    // The hourglass goes back however phase 1 ends.
    std::optional<TWaitCursor> hourglass(std::in_place);

    std::vector<TIslandGroup> groups;
    std::set<std::string> known;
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
            TStringObjectList members;
            TavloImport->GetPersIdsByFamId(famId, members, false);
            hasChildren = members.Count() != 2;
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
            TStringObjectList probands;
            TStringObjectList ancestors;
            int32_t counter = 0;
            TavloImport->CollectAncestors(famId, person, probands, ancestors, false, counter, 0,
                                          AncestorGenerations);
            TIslandGroup line = ancestors.Texts();
            while (!line.empty()) {
                const std::string second = GetField2(line.back(), ';');
                if ((second.empty() || second == "0") && GetField3(line.back(), ';').empty())
                    line.pop_back();
                else
                    break;
            }
            if (line.empty()) {
                const std::string single = "0;" + std::to_string(person) + ";";
                groups.push_back(TIslandGroup{single, single});
                continue;
            }
            if (groups.empty()) {
                groups.push_back(std::move(line));
                continue;
            }
            const std::string top = TopOf(line);
            const bool topKnown = known.count(top) > 0;
            for (const std::string& entry : line) {
                std::string p = IslandEntryPerson(entry);
                if (p != top)
                    known.insert(std::move(p));
            }
            if (!topKnown)
                groups.push_back(std::move(line));
        }
        if (static_cast<int32_t>(groups.size()) >= IslandGroupStop)
            break;
    }

    hourglass.reset();
    const int32_t groupCount = static_cast<int32_t>(groups.size());
    bar.Start(NLSObject.GetText("Information", "ISearchPersons", "Durchsuche Personen..."), groupCount);
    const TIslandGroup dropped{"0;0;"};

    // Phase 2: of the groups with the same top person, the longest stays.
    TEventPump pump;
    std::vector<std::string> tops(groups.size());
    // The tops as numbers: phase 2 compares every pair of groups.
    std::vector<int32_t> topKeys(groups.size(), -1);
    std::map<std::string, int32_t> keyOf;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        tops[g] = TopOf(groups[g]);
        if (!tops[g].empty())
            topKeys[g] = keyOf.emplace(tops[g], static_cast<int32_t>(keyOf.size())).first->second;
    }
    for (std::size_t g1 = 0; g1 < groups.size(); ++g1) {
        if (g1 % 10 == 0) {
            bar.SetPosition(static_cast<int32_t>(g1));
            if (!bar.MayGoOn()) {
                bar.Close();
                return false;
            }
        }
        const int32_t t1 = topKeys[g1];
        if (t1 < 0)
            continue; // an empty top matches nothing
        for (std::size_t g2 = 0; g2 < groups.size(); ++g2) {
            pump.Step();
            if (g2 == g1 || topKeys[g2] != t1)
                continue;
            const std::size_t smaller = groups[g1].size() > groups[g2].size() ? g2 : g1;
            groups[smaller] = dropped;
            tops[smaller].clear();
            topKeys[smaller] = -1;
        }
    }

    // Phase 3: a top that lies inside another line is no top.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        pump.Step();
        if (known.count(tops[g])) {
            groups[g] = dropped;
            tops[g].clear();
        } else {
            known.insert(tops[g]);
        }
    }
    known.clear();

    // Phase 4: the second-to-last person of each group, once.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const TIslandGroup& group = groups[g];
        if (tops[g].empty() || group.size() < 2)
            continue;
        const std::string reported = IslandEntryPerson(group[group.size() - 2]);
        if (!known.insert(reported).second)
            continue;
        const int32_t persId = IdOf(reported);
        TPersRec record;
        if (persId <= 0 || !TavloImport->GetPersByID(persId, record))
            continue;
        bool gone = false;
        const std::string mark = MarkIslandGroup(group, persId, deleteSingles, gone);
        record.Surname = Utf8Cut(record.Surname + mark, SurnameLength);
        if (gone)
            ++deleted;
        else
            FoundPersons.push_back(record);
    }
    ShowSearchResult(plmKept);
    return true;
}

} // namespace tavlo
