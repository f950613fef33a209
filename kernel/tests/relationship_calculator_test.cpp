// The relationship calculator on the real library: small families written as
// GEDCOM, a run as the relationship command makes it, and the relationship
// file read back.
#include "kernel/relationship_calculator.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/person_caption.h"
#include "core/tests/settings_guard.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/binding_space_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace tavlo;
using tavlo::testing::TBindingSpaceTest;

namespace {

// A family of the test data: husband and wife (0: none) and the children,
// who are linked back to it; foreign children are listed by the family but
// belong to another one.
struct TFam {
    int32_t Husband = 0;
    int32_t Wife = 0;
    std::vector<int32_t> Children;
    std::vector<int32_t> Foreign;
};

// Persons get the IDs 1 .. n in the order of their sex codes ("M", "F", "X"
// or "" for none); the families follow with the IDs n + 1, n + 2 ...
std::string FamilyTree(const std::vector<std::string>& sexes, const std::vector<TFam>& families)
{
    const auto famRef = [&](std::size_t f) { return "@F" + std::to_string(f + 1) + "@"; };
    const auto persRef = [](int32_t p) { return "@I" + std::to_string(p) + "@"; };
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (std::size_t i = 0; i < sexes.size(); ++i) {
        const auto id = static_cast<int32_t>(i + 1);
        text += "0 " + persRef(id) + " INDI\n1 NAME P" + std::to_string(id) + " /Test/\n";
        if (!sexes[i].empty())
            text += "1 SEX " + sexes[i] + "\n";
        for (std::size_t f = 0; f < families.size(); ++f) {
            const TFam& fam = families[f];
            if (fam.Husband == id || fam.Wife == id)
                text += "1 FAMS " + famRef(f) + "\n";
            for (const int32_t child : fam.Children)
                if (child == id)
                    text += "1 FAMC " + famRef(f) + "\n";
        }
    }
    for (std::size_t f = 0; f < families.size(); ++f) {
        const TFam& fam = families[f];
        text += "0 " + famRef(f) + " FAM\n";
        if (fam.Husband != 0)
            text += "1 HUSB " + persRef(fam.Husband) + "\n";
        if (fam.Wife != 0)
            text += "1 WIFE " + persRef(fam.Wife) + "\n";
        for (const int32_t child : fam.Children)
            text += "1 CHIL " + persRef(child) + "\n";
        for (const int32_t child : fam.Foreign)
            text += "1 CHIL " + persRef(child) + "\n";
    }
    return text + "0 TRLR\n";
}

// The proband 1 with father 2 and mother 3, the father's parents 4 and 5,
// the father's sister 6 with her husband 7 and son 8, the brother 9 with his
// wife 10 and son 11, the proband's wife 12 and daughter 13.
const std::vector<std::string> ExampleSexes{"M", "M", "F", "M", "F", "F", "M", "M", "M", "F", "M", "F", "F"};
const std::vector<TFam> ExampleFamilies{
    {2, 3, {1, 9}, {}}, {4, 5, {2, 6}, {}}, {7, 6, {8}, {}}, {9, 10, {11}, {}}, {1, 12, {13}, {}},
};

using TTexts = std::map<int32_t, std::string>;

class RelationshipCalculator : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        TBindingSpaceTest::SetUp();
        fileName = dir.File("Test_ANCESTOR.INI");
    }

    ERelationRunResult Run(const TRelationOptions& options, TfrmStammbaumProgressForm* progress = nullptr)
    {
        return RunRelationWalks(binding, fileName, options, progress);
    }

    // The whole section, person by person.
    TTexts Texts() const
    {
        TTexts out;
        const TIniFile file(fileName);
        for (const std::string& key : file.ReadSection("Anchestors"))
            out[std::stoi(key)] = file.ReadString("Anchestors", key, "");
        return out;
    }

    std::string FileText() const
    {
        std::string data;
        return ReadWholeFile(fileName, data) ? data : std::string("<none>");
    }

    std::string fileName;
};

TEST_F(RelationshipCalculator, ExampleFamilyIsNamedWithPathNumbers)
{
    Use(FamilyTree(ExampleSexes, ExampleFamilies));
    // Two generations each way, start number 1, numbers on, no merging.
    ASSERT_EQ(Run({.Proband = 1, .UpLimit = 1, .DownLimit = 1, .Merge = false, .WithNumbers = true}),
              ERelationRunResult::Done);
    // The nearest pass first: parents, daughter, brother and nephew; then
    // the grandparents, the aunt and her son.
    EXPECT_EQ(FileText(), "[Anchestors]\r\n"
                          "1=Ich selbst [1.1]\r\n"
                          "2=Mein Vater [2]\r\n"
                          "3=Meine Mutter [3]\r\n"
                          "13=Meine Tochter [1.1.1]\r\n"
                          "9=Mein Bruder [1.2]\r\n"
                          "11=Mein Neffe [1.2.1]\r\n"
                          "4=Mein Großvater [4]\r\n"
                          "5=Meine Großmutter [5]\r\n"
                          "6=Meine Tante [2.1]\r\n"
                          "8=Mein Cousin [2.1.1]\r\n");

    // Merging walks once with the full limits and finds the same texts.
    const TTexts first = Texts();
    ASSERT_EQ(Run({.Proband = 1, .UpLimit = 1, .DownLimit = 1, .Merge = true, .WithNumbers = true}),
              ERelationRunResult::Done);
    EXPECT_EQ(Texts(), first);
}

TEST_F(RelationshipCalculator, StartNumberCarriesIntoEveryNumber)
{
    Use(FamilyTree(ExampleSexes, ExampleFamilies));
    ASSERT_EQ(Run({.Proband = 1, .UpLimit = 1, .DownLimit = 1, .WithNumbers = true, .StartNumber = 5}),
              ERelationRunResult::Done);
    const TTexts texts = Texts();
    EXPECT_EQ(texts.at(1), "Ich selbst [5.1]");
    EXPECT_EQ(texts.at(2), "Mein Vater [10]");
    EXPECT_EQ(texts.at(3), "Meine Mutter [11]");
    EXPECT_EQ(texts.at(5), "Meine Großmutter [21]");
    EXPECT_EQ(texts.at(9), "Mein Bruder [5.2]");
    EXPECT_EQ(texts.at(13), "Meine Tochter [5.1.1]");
    EXPECT_EQ(texts.at(8), "Mein Cousin [10.1.1]");

    // Without numbers the words stand alone.
    ASSERT_EQ(Run({.Proband = 1, .UpLimit = 1, .DownLimit = 1}), ERelationRunResult::Done);
    EXPECT_EQ(Texts().at(1), "Ich selbst");
    EXPECT_EQ(Texts().at(8), "Mein Cousin");
}

TEST_F(RelationshipCalculator, OneGenerationEachWayNamesTheNearestOnly)
{
    Use(FamilyTree(ExampleSexes, ExampleFamilies));
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merging" : "first text wins");
        ASSERT_EQ(Run({.Proband = 1, .UpLimit = 0, .DownLimit = 0, .Merge = merge}), ERelationRunResult::Done);
        // Parents, daughter, brother and his son; not the grandparents, the
        // aunt or the cousin.
        EXPECT_EQ(Texts(), (TTexts{{1, "Ich selbst"},
                                   {2, "Mein Vater"},
                                   {3, "Meine Mutter"},
                                   {9, "Mein Bruder"},
                                   {11, "Mein Neffe"},
                                   {13, "Meine Tochter"}}));
    }
}

// Pedigree collapse: the father's father 4 and the mother's mother 7 are
// siblings (children of 11 and 12), so the proband's parents are cousins.
// 10 is the mother's brother and at the same time a cousin of the father.
//   1 proband; 2 father, 3 mother; 4, 5 the father's parents; 6, 7 the
//   mother's parents; 10 the mother's brother; 11, 12 the common ancestors.
const std::vector<std::string> CollapseSexes{"M", "M", "F", "M", "F", "M", "F", "", "", "M", "M", "F"};
const std::vector<TFam> CollapseFamilies{
    {2, 3, {1}, {}}, {4, 5, {2}, {}}, {6, 7, {3, 10}, {}}, {11, 12, {4, 7}, {}},
};

TEST_F(RelationshipCalculator, PedigreeCollapse)
{
    Use(FamilyTree(CollapseSexes, CollapseFamilies));
    const TRelationOptions options{.Proband = 1, .UpLimit = 2, .DownLimit = 1};

    // Without merging the nearest way wins: 10 is the mother's brother.
    ASSERT_EQ(Run(options), ERelationRunResult::Done);
    TTexts texts = Texts();
    EXPECT_EQ(texts.at(10), "Mein Onkel");
    EXPECT_EQ(texts.at(3), "Meine Mutter");
    EXPECT_EQ(texts.at(11), "Mein Urgroßvater");

    // Merging keeps every way, each text once. The father's side is walked
    // first, so 10 is the first cousin of a parent before he is the
    // mother's brother; the shorter text is still added.
    TRelationOptions merging = options;
    merging.Merge = true;
    ASSERT_EQ(Run(merging), ERelationRunResult::Done);
    texts = Texts();
    EXPECT_EQ(texts.at(10), "Mein Onkel 2. Grades/Mein Onkel");
    EXPECT_EQ(texts.at(3), "Meine Mutter/Meine Tante 2. Grades");
    EXPECT_EQ(texts.at(7), "Meine Großmutter/Meine Großtante");
    // Reached through the father and through the mother by the same word.
    EXPECT_EQ(texts.at(11), "Mein Urgroßvater");
    EXPECT_EQ(texts.at(1), "Ich selbst");

    // With numbers the two ways differ in their numbers.
    merging.WithNumbers = true;
    ASSERT_EQ(Run(merging), ERelationRunResult::Done);
    EXPECT_EQ(Texts().at(11), "Mein Urgroßvater [8]/Mein Urgroßvater [14]");
}

TEST_F(RelationshipCalculator, OnlyAMotherRecorded)
{
    // 1 and his sister 2 have only their mother 3, whose parents are 4 and 5.
    Use(FamilyTree({"M", "F", "F", "M", "F"}, {{0, 3, {1, 2}, {}}, {4, 5, {3}, {}}}));
    ASSERT_EQ(Run({.Proband = 1, .UpLimit = 1, .DownLimit = 0, .WithNumbers = true}), ERelationRunResult::Done);
    EXPECT_EQ(Texts(), (TTexts{{1, "Ich selbst [1.1]"},
                               {2, "Meine Schwester [1.2]"},
                               {3, "Meine Mutter [3]"},
                               {4, "Mein Großvater [6]"},
                               {5, "Meine Großmutter [7]"}}));
}

TEST_F(RelationshipCalculator, SexNotRecordedOrXTakesTheMaleWordAParentItsRole)
{
    // The father 2 has no sex recorded, the mother 3 is recorded as male;
    // the brother 4 has X, the son 6 none, the daughter 7 is female.
    Use(FamilyTree({"M", "", "M", "X", "F", "", "F"}, {{2, 3, {1, 4}, {}}, {1, 5, {6, 7}, {}}}));
    ASSERT_EQ(Run({.Proband = 1, .UpLimit = 0, .DownLimit = 0}), ERelationRunResult::Done);
    EXPECT_EQ(Texts(), (TTexts{{1, "Ich selbst"},
                               {2, "Mein Vater"},
                               {3, "Meine Mutter"},
                               {4, "Mein Bruder"},
                               {6, "Mein Sohn"},
                               {7, "Meine Tochter"}}));
}

int32_t DatabaseReads = 0;

int32_t CountedFamilyRead(const char* name, int32_t id, char* buffer, int32_t size, int32_t partnerNetwork)
{
    ++DatabaseReads;
    return ::GGetFamIdsByPersId(name, id, buffer, size, partnerNetwork);
}

int32_t CountedParentRead(const char* name, int32_t id, char* buffer, int32_t size, int32_t motherFirst)
{
    ++DatabaseReads;
    return ::GGetParentIdsByPersId(name, id, buffer, size, motherFirst);
}

TEST_F(RelationshipCalculator, ChildrenAndSiblingsFollowTheRecordedParents)
{
    // The father 2 has the children 1 and 4 with 3 and the child 5 with 6.
    // 7, child of 8 and 9, is listed in the family of 2 and 3 as well.
    Use(FamilyTree({"M", "M", "F", "F", "M", "F", "M", "M", "F"},
                   {{2, 3, {1, 4}, {7}}, {2, 6, {5}, {}}, {8, 9, {7}, {}}}));
    TRelationRun run(binding);

    // The full sister once (through both parents), the half-brother, not 7.
    EXPECT_EQ(run.SiblingsOf(1), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(run.ChildrenOf(2), (std::vector<int32_t>{1, 4, 5}));
    EXPECT_EQ(run.ChildrenOf(3), (std::vector<int32_t>{1, 4}));
    EXPECT_TRUE(run.ChildrenOf(7).empty());

    // The lists are read once and answer the next call without the
    // database.
    DatabaseReads = 0;
    binding.Exports().GGetFamIdsByPersId = &CountedFamilyRead;
    binding.Exports().GGetParentIdsByPersId = &CountedParentRead;
    EXPECT_EQ(run.SiblingsOf(1), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(run.ChildrenOf(2), (std::vector<int32_t>{1, 4, 5}));
    EXPECT_EQ(DatabaseReads, 0);
    EXPECT_EQ(run.SiblingsOf(5), (std::vector<int32_t>{1, 4}));
    EXPECT_GT(DatabaseReads, 0);
}

TEST_F(RelationshipCalculator, AncestorNumbersBeyond32Bits)
{
    // A line of fathers: 1 is the son of 2, 2 of 3 ... up to 25.
    std::vector<std::string> sexes(25, "M");
    std::vector<TFam> families;
    for (int32_t p = 1; p < 25; ++p)
        families.push_back({p + 1, 0, {p}, {}});
    Use(FamilyTree(sexes, families));
    // The numbers of the father and of the 24th forefather, worked out by
    // hand; beyond 2^63 no machine integer holds them.
    const struct {
        int64_t start;
        const char* father;
        const char* last;
    } cases[] = {
        {64, "128", "1073741824"},
        {2147483647, "4294967294", "36028797002186752"},
        {int64_t{1} << 40, "2199023255552", "18446744073709551616"},
        {int64_t{1} << 62, "9223372036854775808", "77371252455336267181195264"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        ASSERT_EQ(Run({.Proband = 1, .UpLimit = 23, .DownLimit = 0, .WithNumbers = true, .StartNumber = c.start}),
                  ERelationRunResult::Done);
        const TTexts texts = Texts();
        EXPECT_EQ(texts.size(), 25u);
        EXPECT_EQ(texts.at(2), "Mein Vater [" + std::string(c.father) + "]");
        EXPECT_EQ(texts.at(25), "Mein Erzahnenurgroßvater [" + std::string(c.last) + "]");
    }
}

// Closes the progress window on the first read of parents, as a click on
// Cancel does.
TfrmStammbaumProgressForm* ProgressToCancel = nullptr;

int32_t CancellingParentRead(const char* name, int32_t id, char* buffer, int32_t size, int32_t motherFirst)
{
    if (ProgressToCancel != nullptr)
        ProgressToCancel->close();
    return ::GGetParentIdsByPersId(name, id, buffer, size, motherFirst);
}

TEST_F(RelationshipCalculator, CancelStopsAfterTheCurrentWalkAndKeepsItsTexts)
{
    Use(FamilyTree(ExampleSexes, ExampleFamilies));
    TfrmStammbaumProgressForm progress;
    ProgressToCancel = &progress;
    binding.Exports().GGetParentIdsByPersId = &CancellingParentRead;
    const ERelationRunResult result = Run({.Proband = 1, .UpLimit = 1, .DownLimit = 1}, &progress);
    ProgressToCancel = nullptr;
    EXPECT_EQ(result, ERelationRunResult::Cancelled);
    // The first walk of the first pass finished: the parents are written.
    EXPECT_EQ(Texts(), (TTexts{{1, "Ich selbst"}, {2, "Mein Vater"}, {3, "Meine Mutter"}}));
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(RelationshipCalculator, CancelWhileMergingKeepsTheTextsOfTheFirstWalk)
{
    Use(FamilyTree(CollapseSexes, CollapseFamilies));
    TfrmStammbaumProgressForm progress;
    ProgressToCancel = &progress;
    binding.Exports().GGetParentIdsByPersId = &CancellingParentRead;
    const ERelationRunResult result = Run({.Proband = 1, .UpLimit = 2, .DownLimit = 1, .Merge = true}, &progress);
    ProgressToCancel = nullptr;
    EXPECT_EQ(result, ERelationRunResult::Cancelled);
    // Merging walks the ancestors with the full limits first; the common
    // ancestors are reached through both parents with the same word.
    EXPECT_EQ(Texts(), (TTexts{{1, "Ich selbst"},
                               {2, "Mein Vater"},
                               {3, "Meine Mutter"},
                               {4, "Mein Großvater"},
                               {5, "Meine Großmutter"},
                               {6, "Mein Großvater"},
                               {7, "Meine Großmutter"},
                               {11, "Mein Urgroßvater"},
                               {12, "Meine Urgroßmutter"}}));
}

TEST_F(RelationshipCalculator, FailedWriteLeavesTheOldFile)
{
    Use(FamilyTree(ExampleSexes, ExampleFamilies));
    ASSERT_TRUE(WriteFileAtomically(fileName, "[Anchestors]\r\n7=Mein Onkel\r\n"));
    SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_EQ(Run({.Proband = 1, .UpLimit = 1, .DownLimit = 1}), ERelationRunResult::WriteFailed);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(FileText(), "[Anchestors]\r\n7=Mein Onkel\r\n");
}

TEST_F(RelationshipCalculator, CaptionsShowTheNewTexts)
{
    CoreSettingsGuard guard;
    const TCaptionSettings savedCaption = CaptionSettings();
    CoreSettings().SysdataDir = dir.Path();
    CaptionSettings().DataSpace = "Test";
    ASSERT_EQ(RelationFileName("Test"), fileName);
    Use(FamilyTree(ExampleSexes, ExampleFamilies));

    ASSERT_EQ(Run({.Proband = 1, .UpLimit = 0, .DownLimit = 0, .WithNumbers = true}), ERelationRunResult::Done);
    EXPECT_EQ(RelationTextOf("2"), "Mein Vater [2]");
    ASSERT_EQ(Run({.Proband = 9, .UpLimit = 0, .DownLimit = 0, .WithNumbers = true}), ERelationRunResult::Done);
    EXPECT_EQ(RelationTextOf("2"), "Mein Vater [2]");
    EXPECT_EQ(RelationTextOf("1"), "Mein Bruder [1.2]");
    EXPECT_EQ(RelationTextOf("9"), "Ich selbst [1.1]");
    EXPECT_EQ(RelationTextOf("11"), "Mein Sohn [1.1.1]");
    EXPECT_EQ(RelationTextOf("13"), "Meine Nichte [1.2.1]");
    EXPECT_EQ(RelationTextOf("8"), "");
    CaptionSettings() = savedCaption;
}

TEST_F(RelationshipCalculator, WalksIntoAListAsTheStatisticsUseThem)
{
    Use(FamilyTree(ExampleSexes, ExampleFamilies));
    TStringObjectList lines;
    TRelationRun run(binding);
    run.Output = &lines;
    run.Written.insert(1);
    std::vector<std::string> walks;
    const TRelationWalkHooks hooks{
        .BeforeWalk = [&](int32_t pass, int32_t walk) { walks.push_back(std::to_string(pass) + std::to_string(walk)); },
        .AfterWalk = [](int32_t, int32_t) { return true; }};
    EXPECT_TRUE(NameRelatives(run, {.Proband = 1, .DownLimit = 1, .UpLimit = 1}, hooks));
    EXPECT_EQ(lines.Texts(), (std::vector<std::string>{"Mein Vater=2", "Meine Mutter=3", "Meine Tochter=13",
                                                       "Mein Bruder=9", "Mein Neffe=11", "Mein Großvater=4",
                                                       "Meine Großmutter=5", "Meine Tante=6", "Mein Cousin=8"}));
    EXPECT_EQ(walks, (std::vector<std::string>{"00", "01", "02", "10", "11", "12"}));

    // A hook that stops after the first pass's descendants keeps what was
    // given until then.
    lines.Clear();
    run.Written = {1};
    EXPECT_FALSE(NameRelatives(run, {.Proband = 1, .DownLimit = 1, .UpLimit = 1},
                               {.AfterWalk = [](int32_t pass, int32_t walk) { return pass == 0 && walk == 0; }}));
    EXPECT_EQ(lines.Texts(), (std::vector<std::string>{"Mein Vater=2", "Meine Mutter=3", "Meine Tochter=13"}));
}

} // namespace
