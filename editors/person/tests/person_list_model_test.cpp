// The pickers' person list: the list box order, the filter and the
// exclusions, on plain entry lists; the sorted list kept between openings.
#include "core/core_settings.h"
#include "core/sort_keys.h"
#include "core/tests/settings_guard.h"
#include "core/utf8.h"
#include "editors/person/person_list_model.h"
#include "editors/person/tests/person_list_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace tavlo;
using tavlo::testing::ReferenceSorted;
using tavlo::testing::SameEntries;

namespace {

// Adds the entries in the given order, with each ID stored as the text's object.
TStringObjectList ListOf(const std::vector<std::pair<std::string, int32_t>>& entries)
{
    TStringObjectList list;
    for (const auto& [text, id] : entries)
        list.AddObject(text, id);
    return list;
}

std::vector<std::string> Texts(const std::vector<TPersonListEntry>& entries)
{
    std::vector<std::string> out;
    for (const TPersonListEntry& e : entries)
        out.push_back(e.Text);
    return out;
}

TEST(PersonListEntries, SortLikeAGermanListBoxIgnoringCaseAndKeepEqualTexts)
{
    CoreSettingsGuard guard;
    CoreSettings().SortSchema = 2;
    // Setting SortSchema to 2 is undone by the guard when the test ends. "abel" and "Abel" are
    // equal ignoring case and keep their input order, IDs 3 then 4. "Ärger" sorts between "Abel"
    // and "Zeller".
    const auto entries = SortedPersonEntries(ListOf({{"Zeller", 1}, {"Ärger", 2}, {"abel", 3}, {"Abel", 4}}));
    EXPECT_EQ(Texts(entries), (std::vector<std::string>{"abel", "Abel", "Ärger", "Zeller"}));
    EXPECT_EQ(entries[0].ID, 3);
    EXPECT_EQ(entries[1].ID, 4);
    EXPECT_EQ(entries[2].Upper, "ÄRGER");
}

TEST(PersonListEntries, FilterFindsTheTextAnywhereInAnyCase)
{
    // The hits come back in sorted order. Umlauts match across case ("mül" finds "MÜLLER"), while
    // ß and ss stay distinct.
    const auto all = SortedPersonEntries(ListOf({{"Müller, Hans", 1},
                                                 {"MÜLLER, Eva", 2},
                                                 {"Weiß, Anna", 3},
                                                 {"Weiss, Otto", 4},
                                                 {"Schmidt, Karl Müller", 5},
                                                 {"Bauer, Eva", 6}}));
    struct Case {
        const char* filter;
        std::vector<std::string> hits;
    } cases[] = {
        {"", Texts(all)},
        {"mül", {"MÜLLER, Eva", "Müller, Hans", "Schmidt, Karl Müller"}},
        {"weiß", {"Weiß, Anna"}},
        {"weiss", {"Weiss, Otto"}},
        {", eva", {"Bauer, Eva", "MÜLLER, Eva"}},
        // Not trimmed: the blank must meet a blank.
        {"eva ", {}},
        {"xyz", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(FilterPersonEntries(all, c.filter)), c.hits) << "filter '" << c.filter << "'";
}

TEST(PersonListEntries, ExclusionRemovesEveryEntryOfAnId)
{
    // Exclusion goes by ID alone: both entries of ID 1 go, and the excluded entries' texts are
    // never compared. Excluding nothing leaves the two remaining entries untouched.
    auto entries = SortedPersonEntries(ListOf({{"A", 1}, {"B", 2}, {"C", 1}, {"D", 3}, {"E", 2}}));
    ExcludePersonEntries(entries, ListOf({{"ignored text", 1}, {"", 3}}));
    EXPECT_EQ(Texts(entries), (std::vector<std::string>{"B", "E"}));
    ExcludePersonEntries(entries, TStringObjectList{});
    EXPECT_EQ(entries.size(), 2u);
}

// Captions as the lists hand them over: umlauts and their spellings, letter
// case, equal texts of different persons, the same person twice, IDs in
// front, empty texts.
TStringObjectList RandomCaptions(std::mt19937& random, int count)
{
    const char* const surnames[] = {"Müller", "Mueller", "MÜLLER", "Muller", "Weiß", "Weiss", "Öztürk", "Ozturk",
                                    "van Dyke", "Zeller", "Ärger", "abel", "Abel", "ß", "Straße", "Strasse", ""};
    const char* const given[] = {"Hans", "hans", "Anna Maria", "Käthe", "Eva", "Ülrich", ""};
    TStringObjectList list;
    for (int i = 0; i < count; ++i) {
        // IDs fall in 1..count, so some persons repeat. With a count of 0 the loop never runs, so
        // there is no modulo by zero.
        const int32_t id = 1 + static_cast<int32_t>(random() % static_cast<unsigned>(count));
        // An empty surname or given name still yields the separator, as in ", Hans".
        std::string text = std::string(surnames[random() % std::size(surnames)]) + ", " + given[random() % std::size(given)];
        // About one caption in four gets a year, one in six an ID prefix, and one in twenty is
        // added twice with the same ID.
        if (random() % 4 == 0)
            text += " *" + std::to_string(1800 + random() % 100);
        if (random() % 6 == 0)
            text = "#" + std::to_string(id) + " " + text;
        list.AddObject(text, id);
        if (random() % 20 == 0)
            list.AddObject(text, id); // the same entry twice
    }
    return list;
}

TEST(SortedPersonEntriesKept, EqualsTheSortOfEveryOpeningAcrossChanges)
{
    CoreSettingsGuard guard;
    // The fixed seed makes every run build the same captions and changes.
    std::mt19937 random(4711);
    // One kept list serves all four sizes, so it also meets lists that grow from empty and shrink
    // again.
    TSortedPersonEntries kept;
    for (const int count : {0, 1, 30, 400}) {
        TStringObjectList list = RandomCaptions(random, count);
        for (int step = 0; step < 12; ++step) {
            const TSharedPersonEntries sorted = kept.Sorted(list);
            ASSERT_TRUE(sorted);
            // Each result must equal both the stable reference sort of the current list and a
            // fresh SortedPersonEntries, whatever changed since the last call.
            EXPECT_TRUE(SameEntries(*sorted, ReferenceSorted(list))) << count << " captions, step " << step;
            EXPECT_TRUE(SameEntries(SortedPersonEntries(list), *sorted));
            // The next list: a person added, renamed, deleted, an ID
            // changed, two entries swapped, or another sort order.
            const int32_t n = list.Count();
            // A position is drawn only for a non-empty list, so the modulo never divides by zero.
            const int32_t at = n > 0 ? static_cast<int32_t>(random() % static_cast<unsigned>(n)) : 0;
            // Twelve steps cycle through the six kinds of change twice for each size.
            switch (step % 6) {
            case 0:
                list.AddObject("Neumann, Erna", 100000 + step);
                break;
            case 1:
                if (n > 0)
                    list.SetString(at, list.Strings(at) + "e");
                break;
            case 2:
                if (n > 0) {
                    TStringObjectList fewer;
                    for (int32_t i = 0; i < n; ++i)
                        if (i != at)
                            fewer.AddObject(list.Strings(i), list.Objects(i));
                    list = fewer;
                }
                break;
            case 3:
                if (n > 0)
                    list.SetObject(at, list.Objects(at) + 1);
                break;
            case 4:
                if (n > 1) {
                    const std::string text = list.Strings(0);
                    const int32_t id = list.Objects(0);
                    list.SetString(0, list.Strings(n - 1));
                    list.SetObject(0, list.Objects(n - 1));
                    list.SetString(n - 1, text);
                    list.SetObject(n - 1, id);
                }
                break;
            default:
                // Cycles SortSchema through 0 to 3, so the kept list must notice a changed setting
                // even when the list itself is unchanged.
                CoreSettings().SortSchema = (CoreSettings().SortSchema + 1) % 4;
                break;
            }
        }
    }
}

TEST(SortedPersonEntriesKept, TheSameListIsNotSortedAgain)
{
    CoreSettingsGuard guard;
    std::mt19937 random(17);
    const TStringObjectList list = RandomCaptions(random, 200);
    TSortedPersonEntries kept;
    // first and the later results are shared pointers, so equal pointers mean the kept list handed
    // out the same sorted vector.
    const TSharedPersonEntries first = kept.Sorted(list);
    const TStringObjectList copy = list;
    EXPECT_EQ(kept.Sorted(copy), first) << "an equal list is the same list";
    TStringObjectList renamed = list;
    // One changed text makes the list differ, so it must be sorted again into a new vector.
    renamed.SetString(5, "Anders, Otto");
    const TSharedPersonEntries other = kept.Sorted(renamed);
    EXPECT_NE(other, first);
    EXPECT_TRUE(SameEntries(*first, ReferenceSorted(list))) << "a list handed out stays as it was";
    // After Clear, even the list sorted last is sorted afresh, giving a pointer other than other.
    kept.Clear();
    EXPECT_NE(kept.Sorted(renamed), other);
}

} // namespace
