// The pickers' person list: the list box order, the filter and the
// exclusions, on plain entry lists.
#include "core/core_settings.h"
#include "core/tests/settings_guard.h"
#include "editors/person/person_list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavlo;

namespace {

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
    const auto entries = SortedPersonEntries(ListOf({{"Zeller", 1}, {"Ärger", 2}, {"abel", 3}, {"Abel", 4}}));
    EXPECT_EQ(Texts(entries), (std::vector<std::string>{"abel", "Abel", "Ärger", "Zeller"}));
    EXPECT_EQ(entries[0].ID, 3);
    EXPECT_EQ(entries[1].ID, 4);
    EXPECT_EQ(entries[2].Upper, "ÄRGER");
}

TEST(PersonListEntries, FilterFindsTheTextAnywhereInAnyCase)
{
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
    auto entries = SortedPersonEntries(ListOf({{"A", 1}, {"B", 2}, {"C", 1}, {"D", 3}, {"E", 2}}));
    ExcludePersonEntries(entries, ListOf({{"ignored text", 1}, {"", 3}}));
    EXPECT_EQ(Texts(entries), (std::vector<std::string>{"B", "E"}));
    ExcludePersonEntries(entries, TStringObjectList{});
    EXPECT_EQ(entries.size(), 2u);
}

} // namespace
