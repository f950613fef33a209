// The index model without widgets: letter groups, summaries, the build
// layout, the re-layout and the width the 32767 rule widens to.
#include "views/lists/index_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavlo;

namespace {

// Keeps only each group's Key, so a case compares the sequence of letters that IndexGroups returns
// and ignores which entries each group holds.
std::vector<std::string> Keys(const std::vector<std::string>& entries, bool collapsible)
{
    std::vector<std::string> keys;
    for (const TIndexGroup& g : IndexGroups(entries, collapsible))
        keys.push_back(g.Key);
    return keys;
}

// One row of the table below: the entries in list order, whether the collapsible window's grouping
// is asked for, and the keys expected in that order.
struct GroupCase {
    std::vector<std::string> entries;
    bool collapsible;
    std::vector<std::string> keys;
};

TEST(IndexGroups, KeysInBothWindows)
{
    // Under the default sort schema an umlaut sorts behind its base letter
    // and stands in that letter's group; letter case does not part groups.
    const GroupCase cases[] = {
        {{"", "Abel", ""}, false, {"A"}},
        {{"", "Abel", ""}, true, {"A"}},
        {{"Abel", "Bauer", "Adler"}, false, {"A", "B", "A"}},
        {{"Mayer", "Müller", "Öhler"}, false, {"M", "O"}},
        {{"Abel", "adler"}, false, {"A"}},
        {{"Abel", "adler"}, true, {"A"}},
        {{"Öhler", "ölig"}, true, {"O"}},
        {{"Dawson", "de la Cruz", "Dexter"}, false, {"D"}},
        {{"\xE2\x82\xAC" "uro", "\xE2\x82\xAC"}, false, {"\xE2\x82\xAC"}},
    };
    // The failure message names the first entry and the flag; for the rows that open with an empty
    // entry, it shows only the flag.
    for (const GroupCase& c : cases)
        EXPECT_EQ(Keys(c.entries, c.collapsible), c.keys) << c.entries.front() << " " << c.collapsible;
}

TEST(IndexGroups, SummaryCountsEveryEntryUpToTheNextGroup)
{
    // The empty entry sits inside the A group, so the group holds three names but spans four list
    // positions.
    const std::vector<std::string> names{"Abel", "Achim", "", "Adler", "Bauer"};
    const std::vector<TIndexGroup> groups = IndexGroups(names, true);
    ASSERT_EQ(groups.size(), 2u);
    // The summary counts every position from the group's first entry up to the next group's start,
    // the blank included: Abel, Achim, "", Adler make 4. The caller's word follows the count, and
    // the first and last names close the text.
    EXPECT_EQ(IndexGroupSummary(names, groups[0], "Namen"), "4 Namen : Abel ... Adler");
    // A one-entry group names the same entry as both first and last.
    EXPECT_EQ(IndexGroupSummary(names, groups[1], "Orte"), "1 Orte : Bauer ... Bauer");
    EXPECT_EQ(groups[0].Entries.size(), 3u);
}

TEST(IndexLayout, BuildWrapsAtTheFourThousandPixelPanel)
{
    // 100 labels of 94 pixels: 39 fit a row (42 + 39 * 100 <= 3988).
    const TGroupWidths widths{std::vector<int32_t>(100, 94), {50}};
    // Two groups: 100 labels of 94 pixels and one of 50. The second argument sets the height of
    // the last row, as the last assertion shows.
    const TIndexLayout l = BuildIndexLayout(widths, 32);
    ASSERT_EQ(l.Panels.size(), 2u);
    EXPECT_EQ(l.Panels[0].Top, 1);
    // The first panel comes back 16000 high and 4000 wide, whatever its rows hold.
    EXPECT_EQ(l.Panels[0].Height, 16000);
    EXPECT_EQ(l.Panels[0].Width, 4000);
    EXPECT_EQ(l.Panels[0].Labels[0].Left, 42);
    EXPECT_EQ(l.Panels[0].Labels[0].Top, 4);
    EXPECT_EQ(l.Panels[0].Labels[38].Top, 4);
    EXPECT_EQ(l.Panels[0].Labels[39].Left, 42);
    // Label 39 is the first that does not fit, so it starts a new row at the left margin, 24
    // pixels lower.
    EXPECT_EQ(l.Panels[0].Labels[39].Top, 28);
    // Built panels stand 4 pixels apart.
    EXPECT_EQ(l.Panels[1].Top, 1 + 16000 + 4);
    EXPECT_EQ(l.Panels[1].Height, 4 + 32);
    EXPECT_EQ(BuildIndexLayout(widths, 42).Panels[1].Height, 4 + 42);
}

TEST(IndexLayout, RelayoutStacksWithoutGapsAtTheClientWidth)
{
    const TGroupWidths widths{{100, 100, 100}, {10}};
    // 42 + 106 + 106 = 254; a third label needs 254 + 106 <= 400 - 12.
    const TIndexLayout l = RelayoutIndex(widths, 300);
    ASSERT_EQ(l.Panels.size(), 2u);
    EXPECT_EQ(l.Panels[0].Labels[2].Left, 42);
    EXPECT_EQ(l.Panels[0].Labels[2].Top, 32);
    EXPECT_EQ(l.Panels[0].Height, 32 + 42);
    // Unlike the build, the re-layout puts the next panel directly below the previous one (1 + 74)
    // with no gap.
    EXPECT_EQ(l.Panels[1].Top, 1 + 74);
    EXPECT_EQ(l.Panels[1].Height, 8 + 42);
    // Bottom is the last panel's top plus its height: 75 + 50 = 125.
    EXPECT_EQ(l.Bottom, 1 + 74 + 50);
    EXPECT_FALSE(l.Overflow);
}

TEST(IndexLayout, FitWidthEqualsStepByStepWidening)
{
    // 3,000 names of varied widths in 26 groups.
    TGroupWidths widths(26);
    for (int i = 0; i < 3000; ++i)
        widths[static_cast<std::size_t>(i % 26)].push_back(80 + (i * 37) % 90);
    int32_t stepped = 400;
    // The reference result: widen in steps of 32 from 400 until the re-layout no longer overflows.
    while (RelayoutIndex(widths, stepped).Overflow)
        stepped += 32;
    EXPECT_GT(stepped, 400);
    EXPECT_EQ(IndexFitWidth(widths, 400), stepped);
    EXPECT_FALSE(RelayoutIndex(widths, stepped).Overflow);
    // Together with the line above, this shows that the width found is the first step in that
    // sequence without overflow.
    EXPECT_TRUE(RelayoutIndex(widths, stepped - 32).Overflow);
}

TEST(IndexLayout, FitWidthStopsWhenWideningCannotHelp)
{
    // 800 one-label groups stand 50 pixels each: 40000 at any width.
    const TGroupWidths widths(800, std::vector<int32_t>{30});
    // No width can bring these groups under the limit, so the expected result is the start width,
    // unchanged.
    const int32_t w = IndexFitWidth(widths, 400);
    EXPECT_EQ(w, 400);
}

} // namespace
