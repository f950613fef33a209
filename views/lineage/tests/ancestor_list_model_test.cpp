// The ancestor list's rows, numbers, marks and counters, built headless on
// data spaces written from GEDCOM-like text.
#include "views/lineage/ancestor_list_model.h"

#include "core/kekule_numbers.h"
#include "core/text_utils.h"
#include "views/lineage/tests/ancestor_list_test_support.h"

#include <gtest/gtest.h>

#include <map>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Fixture with a model built without a window, plus helpers that list the rows of one tag and the
// person rows' numbers.
class AncestorListModel : public AncestorListTest {
protected:
    // The family in which person father is the husband (the first one).
    int32_t FamilyOfFather(int32_t father)
    {
        TStringObjectList fams;
        binding.GetFamIdsByPersId(father, fams, false, false, false);
        // 0 when the person belongs to no family.
        return fams.Count() > 0 ? std::stoi(fams.Strings(0)) : 0;
    }
    // The rows of one kind, as lines.
    std::vector<std::string> LinesOf(int32_t tag) const
    {
        std::vector<std::string> out;
        for (const TAncestorRow& row : model.Rows)
            if (row.Tag == tag)
                out.push_back(RowLine(row));
        return out;
    }
    std::vector<std::string> Numbers() const
    {
        std::vector<std::string> out;
        // Only the number label of each person row, in row order.
        for (const TAncestorRow& row : model.Rows)
            if (row.Tag == RowTagPerson && !row.Labels.empty())
                out.push_back(row.Labels[0].Text);
        return out;
    }
    TAncestorListModel model;
};

// One build: the start, the start number, the two display options, and the headlines and leading
// numbers it must produce.
struct BuildCase {
    const char* Name;
    bool Family; // Paul's parents' family, else a person start
    int32_t Person;
    int32_t StartKekNum;
    bool ChildGen;
    bool Roman;
    std::vector<std::string> Headlines;   // generation headlines in order
    std::vector<std::string> FirstNumbers; // person rows' numbers from the start
};

class AncestorListBuild : public AncestorListModel, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(AncestorListBuild, HeadlinesAndNumbers)
{
    const BuildCase& c = GetParam();
    Use(KekuleSpace);
    ViewAhnenListeShowChildGen = c.ChildGen;
    ViewAhnenListeShowRoman = c.Roman;
    // At most 20 generations and no lower bound.
    model.BuildKekuleList(c.Family ? TIntArray{PaulFamily} : TIntArray{}, c.Person, c.StartKekNum, 20, 0);
    EXPECT_EQ(LinesOf(RowTagGeneration), c.Headlines);
    const std::vector<std::string> numbers = Numbers();
    // Only the leading numbers are compared; the list may go on beyond them.
    ASSERT_GE(numbers.size(), c.FirstNumbers.size());
    EXPECT_EQ(std::vector<std::string>(numbers.begin(), numbers.begin() + c.FirstNumbers.size()), c.FirstNumbers);
    EXPECT_EQ(model.Rows.front().Tag, RowTagTitle);
    EXPECT_EQ(model.Rows.front().Labels.front().Text, "Liste der Vorfahren nach Kekulé");
    EXPECT_EQ(model.Rows[1].Tag, RowTagFamily);
    // A regular build reports nothing for the family, and messages holds exactly one entry.
    EXPECT_TRUE(FamilyMessages().empty()) << FamilyMessages().front();
    ASSERT_EQ(messages.size(), 1u);
}

// Worked: without the child generation, 8 and 9 are missing because Hans (4) has no parents; start
// number 5 gives parents 10 and 11 and grandparents 20 to 23; with the child generation on, the
// first headline is the children's, in Roman numerals when that option is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, AncestorListBuild,
    ::testing::Values(
        BuildCase{"LonePerson", false, Lonely, 1, false, false, {}, {"1"}},
        BuildCase{"ParentsWithoutChildGeneration",
                  true,
                  Paul,
                  1,
                  false,
                  false,
                  {"18|  1. Generation (Eltern)", "18|  2. Generation (Großeltern)", "18|  3. Generation (Urgroßeltern)",
                   "18|  4. Generation (Alteltern)"},
                  {"1", "2", "3", "4", "5", "6", "7", "10", "11", "12", "13", "20", "21"}},
        BuildCase{"ChildGenerationRoman",
                  true,
                  Paul,
                  1,
                  true,
                  true,
                  {"18|  I. Generation (Kinder)", "18|  II. Generation (Eltern)", "18|  III. Generation (Großeltern)",
                   "18|  IV. Generation (Urgroßeltern)", "18|  V. Generation (Alteltern)"},
                  {"1", "2", "3"}},
        BuildCase{"StartNumberFive",
                  true,
                  Paul,
                  5,
                  false,
                  false,
                  {"18|  1. Generation (Eltern)", "18|  2. Generation (Großeltern)", "18|  3. Generation (Urgroßeltern)",
                   "18|  4. Generation (Alteltern)"},
                  {"5", "10", "11", "20", "21", "22", "23"}}),
    [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.Name); });

TEST_F(AncestorListModel, LonePersonShowsNoChildrenRowAndNoHeadline)
{
    Use(KekuleSpace);
    model.BuildKekuleList({}, Lonely, 1, 20, 0);
    ASSERT_EQ(model.Rows.size(), 5u); // title, person headline, separator, the row, separator
    EXPECT_EQ(model.Rows[1].Labels.front().Text, "Otto Allein");
    // The person headline's label carries tag 0.
    EXPECT_EQ(model.Rows[1].Labels.front().Tag, 0);
    EXPECT_EQ(RowLine(model.Rows[3]), "26|1|Keine Kinder||||");
    EXPECT_EQ(model.Rows[4].Tag, RowTagSeparator);
    EXPECT_EQ(model.Rows[3].Labels[1].Tag, 0);
}

TEST_F(AncestorListModel, ChildlessFamilyGivesTheParentsTheirNumbers)
{
    Use(KekuleSpace);
    // A couple without children: number 1 becomes a "Keine Kinder" row whose parents column points
    // at the couple, 2 and 3.
    model.BuildKekuleList({EmptyCouple}, 0, 1, 20, 0);
    const std::vector<std::string> persons = LinesOf(RowTagPerson);
    ASSERT_EQ(persons.size(), 3u);
    EXPECT_EQ(persons[0], "26|1|Keine Kinder|||2 && 3|");
    EXPECT_EQ(persons[1], "26|2|Emil Kinderlos||||");
    EXPECT_EQ(persons[2], "26|3|Berta Kinderlos||||");
    EXPECT_EQ(model.Rows[1].Labels.front().Text, "Familie Emil Kinderlos, Berta Kinderlos");
    // Six column heads below the family's caption.
    ASSERT_EQ(model.Rows[1].Labels.size(), 7u);
    EXPECT_EQ(model.Rows[1].Labels[1].Text, "Kekulé");
    EXPECT_EQ(model.Rows[1].Labels[6].Text, "Bemerkung");
}

TEST_F(AncestorListModel, RowsShowDatesParentsAndRepeatedAncestors)
{
    Use(KekuleSpace);
    model.BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
    EXPECT_EQ(RowLine(*PersonRowOf(model, "1")), "26|1|Paul Meier|01.03.1910 Berlin||2 && 3|");
    EXPECT_EQ(RowLine(*PersonRowOf(model, "2")), "26|2|Karl Meier|1880 Potsdam|1950|4 && 5|");
    // Hans has no parents; Grete's mother is missing but her father is there.
    EXPECT_EQ(RowLine(*PersonRowOf(model, "4")), "26|4|Hans Meier||||");
    // One known parent is enough for both numbers 10 and 11.
    EXPECT_EQ(RowLine(*PersonRowOf(model, "5")), "26|5|Grete Lang|||10 && 11|");
    // Xaver is 12 and 20: the first is grey and points at the last. He has
    // no parents, so neither row offers any.
    const TAncestorRow& twelve = *PersonRowOf(model, "12");
    EXPECT_EQ(RowLine(twelve), "26|12|Xaver Schulz||||Wie Nr. 20");
    EXPECT_EQ(RowLine(*PersonRowOf(model, "20")), "26|20|Xaver Schulz||||2  - fach");
    // Every label after the number is grey in the earlier row; the number keeps the Kekulé font
    // colour.
    for (std::size_t i = 1; i < twelve.Labels.size(); ++i)
        EXPECT_EQ(twelve.Labels[i].Font.Color, 0x808080u) << i;
    EXPECT_EQ(twelve.Labels[0].Font.Color, static_cast<TColor>(AhnenListeColors.KekuleFont));
    EXPECT_NE(PersonRowOf(model, "20")->Labels[1].Font.Color, 0x808080u);
    // Xaver's missing wife stands at 13 and 21, matched by her partner; a
    // repeated placeholder takes nothing from the distinct persons.
    EXPECT_EQ(RowLine(*PersonRowOf(model, "13")), "26|13|||||Wie Nr. 21");
    EXPECT_EQ(RowLine(*PersonRowOf(model, "21")), "26|21|||||2  - fach");
    EXPECT_EQ(PersonRowOf(model, "13")->Labels[1].Tag, Xaver);
    // Lines of persons without parents make no rows: 8, 9, 14, 15 ...
    for (const char* none : {"8", "9", "14", "15", "22", "23"})
        EXPECT_EQ(PersonRowOf(model, none), nullptr) << none;
    // Recorded positions and distinct persons per generation counter.
    const int32_t recorded[] = {0, 0, 2, 4, 2, 1, 0};
    const int32_t real[] = {0, 0, 2, 4, 1, 1, 0};
    for (int32_t g = 0; g < 7; ++g) {
        EXPECT_EQ(model.RecordedCount(0, g), recorded[g]) << g;
        EXPECT_EQ(model.RealCount(0, g), real[g]) << g;
    }
}

TEST_F(AncestorListModel, ParentsOfAChildNeedAKnownFather)
{
    // Grete's father Fritz is known; Fritz's child list shows a missing
    // parent with a partner reference as father: no parents for the child
    // row, both numbers for an ancestor row.
    Use(KekuleSpace);
    // Person 5 is Grete.
    model.BuildKekuleList({}, 5, 1, 20, 0); // Grete alone
    EXPECT_EQ(RowLine(*PersonRowOf(model, "1")), "26|1|Grete Lang|||2 && 3|");
    // A child whose parents' family holds only a mother, who in turn has only a father.
    const std::string line = "0 HEAD\n1 CHAR UTF-8\n"
                             "0 @I1@ INDI\n1 NAME Kind /Ohnevater/\n1 FAMC @F1@\n"
                             "0 @I2@ INDI\n1 NAME Mutter /Ohnemann/\n1 SEX F\n1 FAMS @F1@\n1 FAMC @F2@\n"
                             "0 @I3@ INDI\n1 NAME Opa /Ohnemann/\n1 SEX M\n1 FAMS @F2@\n"
                             "0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I1@\n"
                             "0 @F2@ FAM\n1 HUSB @I3@\n1 CHIL @I2@\n0 TRLR\n";
    Use(line);
    model.BuildKekuleList({4}, 0, 1, 20, 0);
    EXPECT_EQ(RowLine(*PersonRowOf(model, "1")), "26|1|Kind Ohnevater||||");
    EXPECT_EQ(RowLine(*PersonRowOf(model, "2")), "26|2|||||");
    // The missing father's name label carries the mother's id 2 as its partner reference.
    EXPECT_EQ(PersonRowOf(model, "2")->Labels[1].Tag, 2);
    EXPECT_EQ(RowLine(*PersonRowOf(model, "3")), "26|3|Mutter Ohnemann|||6 && 7|");
    // The trailing lines of Opa's unknown parents are gone.
    EXPECT_EQ(model.Rows.back().Tag, RowTagSeparator);
}

// A line whose number is no number (a damaged list) starts the counts of
// the marks again after it; before the row's position it only touches C2.
TEST_F(AncestorListModel, DamagedNumberStartsTheMarksAgain)
{
    Use(KekuleSpace);
    struct Case {
        std::vector<std::string> Lines;
        int32_t Position;
        const char* Remark;
    };
    // Worked: person 7 stands at 4 and 10, so the row at 4 points to 10; the damaged "1O" restarts
    // the counts and the later 12 is no longer linked; a damaged line before the position leaves
    // the link intact; one at the end leaves the row at 10 without a remark.
    const Case cases[] = {
        {{"4;7;", "5;8;", "10;7;", "11;9;"}, 0, "Wie Nr. 10"},
        {{"4;7;", "5;8;", "1O;7;", "11;9;", "12;7;"}, 0, ""},
        {{"x;1;", "4;7;", "5;8;", "10;7;"}, 1, "Wie Nr. 10"},
        {{"4;7;", "5;8;", "10;7;", "11;9;", "x;3;"}, 2, ""},
    };
    for (const Case& c : cases) {
        TStringObjectList lines;
        for (const std::string& line : c.Lines)
            lines.Add(line);
        // Indexes the lines before PersonRow reads them for repeats.
        model.IndexLines(lines);
        // The number is the first semicolon-separated field of the line at Position; the person is
        // 7.
        TPersonRowInput in{GetField1(lines.Strings(c.Position), ';'), "7", "", c.Position, false, 0, 3};
        EXPECT_EQ(model.PersonRow(in, lines).Labels.back().Text, c.Remark) << c.Lines[2];
    }
}

TEST_F(AncestorListModel, MarriageRowsHoldBothDatesAndTheWitness)
{
    Use(KekuleSpace);
    model.BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
    const std::vector<std::string> marriages = LinesOf(RowTagMarriage);
    ASSERT_EQ(marriages.size(), 1u); // only Karl and Anna have a marriage
    // Both marriage dates and places, then the witness, ending with CRLF.
    EXPECT_EQ(marriages[0], "20||Heirat: 05.05.1905 Potsdam, 06.05.1905 Berlin, Zeuge/Zeugin : Erna Zeugin\r\n");
    // Right after the father's row.
    for (std::size_t i = 0; i < model.Rows.size(); ++i) {
        if (model.Rows[i].Tag == RowTagMarriage) {
            // The marriage row follows directly after the row of number 2, the husband.
            EXPECT_EQ(model.Rows[i - 1].Labels[0].Text, "2");
        }
    }
    // With the option off no marriage row is made.
    ShowMarriedInAncestorList = false;
    model.BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
    EXPECT_TRUE(LinesOf(RowTagMarriage).empty());
}

TEST(AncestorListMarriageText, WordsDatesWitnessesAndDivorce)
{
    // Sets up the test application for the global options used here.
    LineageTestApp();
    struct Case {
        bool Married2;
        TFamDataRec Fam;
        std::vector<std::string> Witnesses;
        const char* Text;
    };
    TFamDataRec both;
    both.MarrDate = "19050505";
    both.MarrPlace = "Potsdam";
    both.MarrDate2 = "1906";
    both.MarrPlace2 = "Berlin";
    TFamDataRec second;
    second.MarrDate2 = "1906";
    second.MarrPlace2 = "Berlin";
    TFamDataRec divorced;
    divorced.MarrDate = "1900";
    divorced.DivDate = "1910";
    divorced.DivPlace = "Bonn";
    // Worked: the second date stands alone when the first is missing; AlwaysMarried2Assigned turns
    // "Heirat" into "Verbindung"; an empty record gives empty text; two witnesses give "Zeugen"; a
    // divorce follows after "Scheidung".
    const Case cases[] = {
        {false, both, {}, "Heirat: 05.05.1905 Potsdam, 1906 Berlin"},
        {true, second, {}, "Verbindung: 1906 Berlin"},
        {false, TFamDataRec(), {}, ""},
        {false, second, {"Eva", "Udo"}, "Heirat: 1906 Berlin, Zeugen: Eva, Udo"},
        {false, divorced, {}, "Heirat: 1900, Scheidung: 1910 Bonn"},
    };
    for (const Case& c : cases) {
        AlwaysMarried2Assigned = c.Married2;
        EXPECT_EQ(TAncestorListModel::MarriageText(c.Fam, c.Witnesses), c.Text);
    }
    // Resets the global option so later tests see it off.
    AlwaysMarried2Assigned = false;
}

TEST_F(AncestorListModel, GenerationsBelowMinGenAreEmptyButKeepTheirHeadlines)
{
    Use(FullPedigree(6));
    model.BuildKekuleList({FamilyOfFather(2)}, 0, 1, 20, 5); // shifted to 6 with the option off
    EXPECT_EQ(LinesOf(RowTagGeneration).size(), 5u);
    for (const TAncestorRow& row : model.Rows) {
        if (row.Tag != RowTagPerson && row.Tag != RowTagSeparator && row.Tag != RowTagMarriage)
            continue;
        const std::string number = row.Labels.empty() ? std::string() : row.Labels[0].Text;
        // Rows of hidden generations have height 0 and no labels.
        if (row.Tag == RowTagPerson && row.Height == 0) {
            EXPECT_TRUE(row.Labels.empty());
            continue;
        }
        // Only generation counter 6 (numbers 32 ... 63) is shown.
        if (row.Tag == RowTagPerson) {
            // KekuleLess compares numbers given as digit texts.
            EXPECT_TRUE(KekuleLess("31", number)) << number;
        }
    }
    int32_t emptyRows = 0, separators = 0;
    for (const TAncestorRow& row : model.Rows) {
        emptyRows += row.Tag == RowTagPerson && row.Height == 0;
        separators += row.Tag == RowTagSeparator;
    }
    EXPECT_EQ(emptyRows, 31);  // 1 ... 31
    EXPECT_EQ(separators, 17); // after the 16 couples of 32 ... 63 and after their headline
}

TEST_F(AncestorListModel, LongNameWrapsAndGrowsTheRow)
{
    std::string space = KekuleSpace;
    const std::string longName = "Friedrich Wilhelm Ludwig Karl August Heinrich Maximilian Ferdinand";
    // Replaces the 12 characters "Paul /Meier/" with a name too long for its column.
    space.replace(space.find("Paul /Meier/"), 12, longName + " /Meier/");
    Use(space);
    model.BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
    const TAncestorRow& row = *PersonRowOf(model, "1");
    EXPECT_TRUE(row.Labels[1].Wrap);
    EXPECT_GT(row.Labels[1].Height, 20);
    // The expected height reduces to the name label's height plus 8.
    EXPECT_EQ(row.Height, 26 + row.Labels[1].Height - 26 + 8);
    EXPECT_FALSE(PersonRowOf(model, "2")->Labels[1].Wrap);
    // A name that fits keeps the standard row height of 26.
    EXPECT_EQ(PersonRowOf(model, "2")->Height, 26);
}

TEST_F(AncestorListModel, TwoFamiliesCountAtTheirOwnIndex)
{
    Use(KekuleSpace);
    model.BuildKekuleList({PaulFamily, EmptyCouple}, 0, 1, 20, 0);
    // Counts are kept per family index: both families have 2 recorded in counter 2, the childless
    // couple none above it.
    EXPECT_EQ(model.RecordedCount(0, 2), 2);
    EXPECT_EQ(model.RecordedCount(1, 2), 2);
    EXPECT_EQ(model.RecordedCount(1, 3), 0);
    std::vector<int32_t> headlineTags;
    for (const TAncestorRow& row : model.Rows)
        if (row.Tag == RowTagFamily)
            headlineTags.push_back(row.Labels.front().Tag);
    // Each family headline's first label carries its family's index.
    EXPECT_EQ(headlineTags, (std::vector<int32_t>{0, 1}));
}

TEST_F(AncestorListModel, FamilyWithoutMembersSaysSo)
{
    Use(KekuleSpace + std::string()); // F7 does not exist: no members
    // Family 999 does not exist, so the build finds no members.
    model.BuildKekuleList({999}, 0, 1, 20, 0);
    EXPECT_EQ(FamilyMessages(), (std::vector<std::string>{"Keine Personen/Vorfahren für die Familie gefunden!"}));
}

// A paternal chain: person 1 (the child) up to the top, every man with his
// father only. The chain men at 2^k. Optionally the men at 2^split and his
// wife are children of the same father.
std::string PaternalChain(int32_t generations, int32_t split = -1)
{
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    std::string fams;
    // Person g (1 ... generations) is the man of generation g; family F<g>
    // holds him as child of person g + 1.
    for (int32_t g = 1; g <= generations; ++g) {
        text += "0 @I" + std::to_string(g) + "@ INDI\n1 NAME Mann" + std::to_string(g) + " /Kette/\n1 SEX M\n";
        if (g < generations)
            text += "1 FAMC @F" + std::to_string(g) + "@\n";
        if (g > 1)
            text += "1 FAMS @F" + std::to_string(g - 1) + "@\n";
    }
    // F<g> has man g + 1 as husband and man g as child; the sister is also a child of F<split> and
    // the wife in F<split - 1>, so man split - 1 has man split and his sister as parents.
    for (int32_t g = 1; g < generations; ++g) {
        fams += "0 @F" + std::to_string(g) + "@ FAM\n1 HUSB @I" + std::to_string(g + 1) + "@\n1 CHIL @I" +
                std::to_string(g) + "@\n";
        if (g == split)
            fams += "1 CHIL @I" + std::to_string(generations + 1) + "@\n";
        if (g == split - 1)
            fams += "1 WIFE @I" + std::to_string(generations + 1) + "@\n";
    }
    if (split > 0)
        text += "0 @I" + std::to_string(generations + 1) + "@ INDI\n1 NAME Schwester /Kette/\n1 SEX F\n"
                "1 FAMS @F" + std::to_string(split - 1) + "@\n1 FAMC @F" + std::to_string(split) + "@\n";
    return text + fams + "0 TRLR\n";
}

TEST_F(AncestorListModel, NumbersStayExactBeyondSixtyFourBits)
{
    // Man 59 stands at 2^58, his wife (his sister) at 2^58 + 1: their
    // father, man 60, is 2^59 and 2^59 + 2.
    Use(PaternalChain(67, 59));
    // 80 generations cover all 66 ancestor generations of the chain.
    model.BuildKekuleList({}, 1, 1, 80, 0);
    // 576460752303423488 is 2^59, man 60's position through man 59; 576460752303423490 is 2^59 +
    // 2, his position through the sister.
    const TAncestorRow* first = PersonRowOf(model, "576460752303423488");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Labels.back().Text, "Wie Nr. 576460752303423490");
    const TAncestorRow* last = PersonRowOf(model, "576460752303423490");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Labels.back().Text, "2  - fach");
    // 2^64, which no 64-bit unsigned value holds; its parents are 2^65 and 2^65 + 1.
    const TAncestorRow* big = PersonRowOf(model, "18446744073709551616");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Labels[4].Text, "36893488147419103232 && 36893488147419103233");
    EXPECT_TRUE(FamilyMessages().empty());
}

TEST_F(AncestorListModel, MoreThan129GenerationsStopWithTheMessage)
{
    Use(PaternalChain(135));
    model.BuildKekuleList({}, 1, 1, 140, 0);
    EXPECT_EQ(FamilyMessages(),
              (std::vector<std::string>{"Diese Version des Programmes kann nicht mehr als 128 Generationen darstellen!"}));
    // The build stops at 128 headlines although the chain has 134 ancestor generations.
    EXPECT_EQ(LinesOf(RowTagGeneration).size(), 128u);
    EXPECT_EQ(LinesOf(RowTagGeneration).back(), "18|  128. Generation ");
}

TEST_F(AncestorListModel, ManyAncestorsGoToTheSubstituteContainers)
{
    // Nine generations: 511 persons with parents, the counter at 1024.
    Use(FullPedigree(10));
    model.BuildKekuleList({FamilyOfFather(2)}, 0, 1, 20, 0);
    EXPECT_TRUE(model.TooManyPersons);
    EXPECT_FALSE(model.ButtonsVisible);
    EXPECT_EQ(model.SubstituteAnchor, 1);
    EXPECT_EQ(model.Rows[1].Container, ContainerMain);
    EXPECT_EQ(model.Rows[2].Container, ContainerSubstituteOne);
    EXPECT_EQ(model.Rows.back().Container, ContainerSubstituteTwo);
    EXPECT_GT(model.ContainerHeight[ContainerSubstituteOne], 32500);
    EXPECT_EQ(model.ContainerHeight[ContainerSubstituteOne] + 1 + model.ContainerHeight[ContainerSubstituteTwo] - 1,
              model.ContainerHeight[1] + model.ContainerHeight[2]);
    // No row in any container reaches the coordinate limit.
    for (const TAncestorRow& row : model.Rows)
        EXPECT_LT(row.Top + row.Height, TAncestorListModel::CoordinateLimit);
    ASSERT_FALSE(FamilyMessages().empty());
    EXPECT_EQ(FamilyMessages().front(), "Es sind zu viele Vorfahren in der Liste, darum sind einige Funktionen derzeit "
                                        "nicht verfügbar. Sorry, wir arbeiten daran!");
}

TEST_F(AncestorListModel, ListFullEndsTheFamilyWithTheCapacityMessage)
{
    // 1200 children fill most of the list; the ancestors overflow it.
    Use(FullPedigree(6, 1200));
    const int32_t family = FamilyOfFather(2);
    model.BuildKekuleList({family}, 0, 1, 20, 0);
    EXPECT_EQ(FamilyMessages(),
              (std::vector<std::string>{"Es werden nicht alle Vorfahren dargestellt, weil die Anzahl die Kapazität "
                                        "der Liste übersteigt."}));
    for (const TAncestorRow& row : model.Rows)
        EXPECT_LT(row.Top + row.Height, TAncestorListModel::CoordinateLimit);

    // With a second family the advice follows; the second family's headline
    // no longer fits and ends the build without a word.
    messages.clear();
    // With a second family the advice is appended to the first message, and the second headline no
    // longer fits.
    model.BuildKekuleList({family, FamilyOfFather(4)}, 0, 1, 20, 0);
    EXPECT_EQ(FamilyMessages(),
              (std::vector<std::string>{"Es werden nicht alle Vorfahren dargestellt, weil die Anzahl die Kapazität "
                                        "der Liste übersteigt\r\nBitte wählen Sie eine Stammtafel mit nur einer "
                                        "Familie, das hilft in der Regel, eine vollständige Ansicht sicherzustellen."}));
    int32_t headlines = 0;
    for (const TAncestorRow& row : model.Rows)
        headlines += row.Tag == RowTagFamily;
    EXPECT_EQ(headlines, 1);
    EXPECT_EQ(messages.size(), 2u); // and the closing information
}

TEST_F(AncestorListModel, GivenBoundsAreKeptWhateverTheOptionBecomes)
{
    Use(KekuleSpace);
    for (const bool childGen : {false, true}) {
        ViewAhnenListeShowChildGen = childGen;
        // The given bounds are 7 and 2.
        model.BuildKekuleList({PaulFamily}, 0, 1, 7, 2);
        ViewAhnenListeShowChildGen = !childGen;
        EXPECT_EQ(model.GivenMaxGen(), 7);
        EXPECT_EQ(model.GivenMinGen(), 2);
        // Worked: built with the child generation on, the maximum drops to 6 and the minimum stays
        // 2; built with it off, the minimum rises to 3 and the maximum stays 7; switching the
        // option after the build changes neither.
        EXPECT_EQ(model.MaxGen, childGen ? 6 : 7);
        EXPECT_EQ(model.MinGen, childGen ? 2 : 3);
    }
}

// Royal92: the marks of Charles's ancestors agree with a count of the
// positions at which each person stands, made here by walking the parents.
TEST_F(AncestorListModel, RoyalPedigreeMarksAgreeWithAnIndependentCount)
{
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/royal92.ged", "Royal"))
        GTEST_SKIP() << "corpus absent";
    TStringObjectList found;
    int32_t charles = 0;
    for (int32_t id = 1; id < 4000 && charles == 0; ++id) {
        TPersRec rec;
        if (binding.GetPersByID(id, rec) && rec.GivenNames == "Charles Philip Arthur" && rec.Surname == "Windsor")
            charles = id;
    }
    ASSERT_NE(charles, 0);
    model.BuildKekuleList({}, charles, 1, 12, 0); // ten ancestor generations
    // Independent: breadth-first over the parents, numbers as digit texts.
    std::map<int32_t, std::vector<std::string>> positions;
    // Each level pairs a Kekulé number, kept as digit text, with a person id.
    std::vector<std::pair<std::string, int32_t>> level{{"1", charles}};
    for (int32_t g = 1; g <= 10; ++g) {
        std::vector<std::pair<std::string, int32_t>> next;
        for (const auto& [number, person] : level) {
            TStringObjectList parents;
            binding.GetParentIdsByPersId(person, parents, false);
            // Father 2n, mother 2n + 1, computed on digit texts so numbers never overflow.
            const std::string father = KekuleDouble(number);
            for (int32_t k = 0; k < 2; ++k) {
                // A missing parent gives id 0 and is skipped, so placeholders take no position
                // here.
                const int32_t id = parents.Count() > k ? std::stoi(parents.Strings(k)) : 0;
                if (id == 0)
                    continue;
                const std::string n = k == 0 ? father : KekuleAdd(father, "1");
                positions[id].push_back(n);
                next.emplace_back(n, id);
            }
        }
        level = std::move(next);
    }
    int32_t repeated = 0;
    for (const auto& [person, numbers] : positions) {
        // Only persons at two or more positions are checked.
        if (numbers.size() < 2)
            continue;
        ++repeated;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const TAncestorRow* row = PersonRowOf(model, numbers[i]);
            ASSERT_NE(row, nullptr) << numbers[i];
            EXPECT_EQ(row->Labels[1].Tag, person);
            // Worked: a person found at 40, 44 and 52 expects "Wie Nr. 52" on the first two rows
            // and "3  - fach" on the last.
            const std::string expected = i + 1 < numbers.size() ? "Wie Nr. " + numbers.back()
                                                                : std::to_string(numbers.size()) + "  - fach";
            EXPECT_EQ(row->Labels.back().Text, expected) << numbers[i];
        }
    }
    // More than five persons must be repeated in these ten generations.
    EXPECT_GT(repeated, 5);
}

} // namespace
