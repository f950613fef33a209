// The sheet model on a real data space: head texts, family headers, the
// family rule (left out, never deleted), skipped children,
// and the history captions the window's combo is built from.
#include "views/person/tests/sheet_test_support.h"

#include "views/person/person_sheet_model.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tavlo;
using tavlo::testing::TBindingSpaceTest;
using namespace tavlo::testing;

namespace {

// Text lookup that ignores its first two arguments and hands back the third, so every head text
// and header the model asks for comes out as the default text it passed in, such as "Eine Familie.
// Ein Kind."
std::string Defaults(const std::string&, const std::string&, const std::string& text)
{
    return text;
}

// Counts deletions made through CountingDelete; SetUp sets it back to zero, so a test that reads 0
// shows that no family was deleted while it ran.
int DeleteCalls = 0;
// Counts first, then forwards to the global GDeleteFamily, so a deletion would still take effect
// and also show in the family count.
int32_t CountingDelete(int32_t id, const char* name)
{
    ++DeleteCalls;
    return ::GDeleteFamily(id, name);
}

// Member read that answers -1 for every family and writes nothing into the buffer.
int32_t RefusingMembers(const char*, int32_t, char*, int32_t, int32_t)
{
    return -1;
}

// Family 99 answers husband 1, wife 2 and the children -5 and 3.
int32_t MembersWithNegativeChild(const char* name, int32_t id, char* buffer, int32_t size, int32_t wifeFirst)
{
    // Every family but 99 goes on to the global GGetPersIdsByFamId, so only this one family's
    // reply is changed.
    if (id != 99)
        return ::GGetPersIdsByFamId(name, id, buffer, size, wifeFirst);
    const char reply[] = "1\t2\t-5\t3\t";
    // sizeof reply includes the closing null, so 10 bytes are written: the nine characters, each
    // ID followed by a tab, and then the terminator.
    std::memcpy(buffer, reply, sizeof reply);
    return 0;
}

class SheetModel : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        Use(SheetSpace);
        DeleteCalls = 0;
    }
    TSheetModel Build(TTavloImport& b, const TIntArray& fams, int32_t persId)
    {
        // Every build here passes false and the Defaults lookup, so only the binding, the family
        // list and the person vary between tests.
        return BuildSheetModel(b, fams, persId, false, &Defaults);
    }
};

TEST_F(SheetModel, HeadTextsAndFamilyHeaders)
{
    struct Case {
        const char* What;
        TIntArray Fams;
        int32_t PersId;
        const char* Head;
        std::vector<std::string> Headers;
    };
    // One family gives a single empty header and several give numbered headers. No family gives
    // "Keine Familie. " with its trailing blank and no family blocks. A repeated ID is counted and
    // shown twice.
    const Case cases[] = {
        {"one family, one child", {KarlFamily}, 1, "Eine Familie. Ein Kind.", {""}},
        {"three families, seven children", {17, 18, 19}, 5, "3 Familien. 7 Kinder.", {"1.Familie", "2.Familie", "3.Familie"}},
        {"no family: the empty no-children text after a blank", {}, 4, "Keine Familie. ", {}},
        {"a family given twice shows twice", {KarlFamily, KarlFamily}, 1, "2 Familien. 2 Kinder.", {"1.Familie", "2.Familie"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const TSheetModel model = Build(binding, c.Fams, c.PersId);
        EXPECT_EQ(model.HeadText, c.Head);
        std::vector<std::string> headers;
        for (const TSheetFamily& family : model.Families)
            headers.push_back(family.Header);
        EXPECT_EQ(headers, c.Headers);
        EXPECT_EQ(model.Alone, c.Fams.empty());
    }
}

TEST_F(SheetModel, PartnersChildrenAndHistoryCaptions)
{
    const TSheetModel karl = Build(binding, {KarlFamily}, 1);
    ASSERT_EQ(karl.Families.size(), 1u);
    const TSheetFamily& family = karl.Families[0];
    EXPECT_EQ(family.Partners[0].ID, 1);
    EXPECT_EQ(family.Partners[1].ID, 2);
    ASSERT_EQ(family.Children.size(), 1u);
    EXPECT_EQ(family.Children[0].ID, 3);
    // " Karl Meier / " + " Anna Schulz / ", the last separator cut, trimmed.
    EXPECT_EQ(family.HistoryCaption, "Karl Meier /  Anna Schulz");
    const TSheetLine* child = family.Children[0].Line(ESheetLineRole::Name);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Tag, 3);

    // Person 4 has no family, so the model names that person through ProbandCaption and Proband
    // instead.
    const TSheetModel otto = Build(binding, {}, 4);
    EXPECT_EQ(otto.ProbandCaption, "Otto Allein");
    EXPECT_EQ(otto.Proband.ID, 4);
}

TEST_F(SheetModel, AFamilyWithoutMembersIsLeftOutAndStaysInTheDataSpace)
{
    TTavloExports exports;
    exports.GDeleteFamily = &CountingDelete;
    // The exports table differs only in GDeleteFamily, so any deletion during the build is
    // counted.
    TTavloImport counting(exports);
    bool readOnly = false;
    ASSERT_TRUE(counting.DsSelect("Test", readOnly));
    const std::string families = counting.DsCntFam();
    // EmptyFamily, given twice, ends up once in LeftOutFamilies and not at all in FamIDs. The one
    // family that remains therefore gets no header.
    const TSheetModel model = Build(counting, {EmptyFamily, KarlFamily, EmptyFamily}, 1);
    // Showing a person is reading: the family is not shown, and not deleted.
    EXPECT_EQ(DeleteCalls, 0);
    EXPECT_FALSE(counting.IsDBChanged());
    EXPECT_EQ(counting.DsCntFam(), families);
    EXPECT_EQ(model.FamIDs, (TIntArray{KarlFamily}));
    EXPECT_EQ(model.LeftOutFamilies, (TIntArray{EmptyFamily}));
    ASSERT_EQ(model.Families.size(), 1u);
    EXPECT_EQ(model.Families[0].Header, "");
    EXPECT_EQ(model.HeadText, "Eine Familie. Ein Kind.");
}

TEST_F(SheetModel, RefusedMemberReadDeletesNothing)
{
    TTavloExports exports;
    exports.GDeleteFamily = &CountingDelete;
    exports.GGetPersIdsByFamId = &RefusingMembers;
    TTavloImport refusing(exports);
    bool readOnly = false;
    ASSERT_TRUE(refusing.DsSelect("Test", readOnly));
    const TSheetModel model = Build(refusing, {KarlFamily}, 1);
    EXPECT_EQ(DeleteCalls, 0);
    EXPECT_EQ(model.FamIDs, (TIntArray{KarlFamily}));
    EXPECT_TRUE(model.Families.empty());
    // The family is still there for the next build.
    TStringObjectList members;
    // Read through the fixture's own binding, which uses the unchanged exports: husband, wife and
    // child make three members.
    ASSERT_TRUE(binding.GetPersIdsByFamId(KarlFamily, members, false));
    EXPECT_EQ(members.Count(), 3);
}

TEST_F(SheetModel, NegativeChildIsSkippedAndNoBlockReadsPersonZero)
{
    TTavloExports exports;
    exports.GGetPersIdsByFamId = &MembersWithNegativeChild;
    TTavloImport faked(exports);
    bool readOnly = false;
    ASSERT_TRUE(faked.DsSelect("Test", readOnly));
    const TSheetModel model = Build(faked, {99}, 1);
    ASSERT_EQ(model.Families.size(), 1u);
    ASSERT_EQ(model.Families[0].Children.size(), 1u);
    EXPECT_EQ(model.Families[0].Children[0].ID, 3);
    // The head text counts both child entries of the reply, -5 and 3, but only child 3 gets a
    // block.
    EXPECT_EQ(model.HeadText, "Eine Familie. 2 Kinder.");
}

} // namespace
