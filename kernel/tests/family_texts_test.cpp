// The family summary, the event marks and the couple line over a fixture
// data space.
#include "kernel/family_texts.h"
#include "kernel/tests/kernel_space_fixture.h"

#include <QListWidget>
#include <QVariant>

#include <gtest/gtest.h>

using namespace tavlo;
using tavlo::testing::TKernelSpaceTest;

namespace {

// Persons 1 to 10, families 11 to 14.
const char* const kSpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1850\n2 PLAC Berlin\n"
    "1 FAMC @F1@\n1 FAMS @F3@\n1 FAMS @F4@\n"
    "0 @I2@ INDI\n1 NAME Anna /Adler/\n1 SEX F\n1 FAMC @F5@\n1 FAMS @F3@\n"
    "0 @I3@ INDI\n1 NAME Wilhelm /Meier/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I4@ INDI\n1 NAME Berta /Schulz/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I5@ INDI\n1 NAME Paul /Meier/\n1 SEX M\n1 FAMC @F3@\n"
    "0 @I6@ INDI\n1 NAME Lisa /Kurz/\n1 SEX F\n1 FAMC @F2@\n"
    "0 @I7@ INDI\n1 NAME Rosa /Kurz/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I8@ INDI\n1 NAME Otto /Lang/\n1 SEX M\n"
    "0 @I9@ INDI\n1 NAME Ida /Hof/\n1 SEX F\n1 FAMS @F4@\n"
    "0 @I10@ INDI\n1 NAME Emil /Adler/\n1 SEX M\n1 FAMS @F5@\n"
    "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I1@\n"
    "0 @F2@ FAM\n1 WIFE @I7@\n1 CHIL @I6@\n"
    "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I5@\n1 _FAMORD 1\n"
    "1 MARR\n2 DATE 12 MAY 1880\n2 PLAC Hamburg\n1 MARR\n2 DATE 14 MAY 1880\n1 DIV\n2 DATE 1 FEB 1910\n"
    "0 @F4@ FAM\n1 HUSB @I1@\n1 WIFE @I9@\n1 _FAMORD 2\n1 DIV\n2 DATE 3 MAR 1920\n"
    "0 @F5@ FAM\n1 HUSB @I10@\n1 CHIL @I2@\n"
    "0 TRLR\n";

// Loads kSpace for each test so the person and family numbers used below match its records.
class FamilyTexts : public TKernelSpaceTest {
protected:
    void SetUp() override
    {
        TKernelSpaceTest::SetUp();
        Use(kSpace);
    }
};

// Person 1's summary: his parents from family 11, his birth year, then his two partners, family 13
// with both marriage dates, its divorce and its child indented below, and family 14 with only its
// divorce.
TEST_F(FamilyTexts, SummaryOfParentsPersonPartnersAndChildren)
{
    EXPECT_EQ(BuildFamilySummaryText(1),
              "Eltern : Wilhelm Meier / Berta Schulz\r\n"
              "Person : Hans Meier *1850\r\n"
              "Partner :\r\n"
              "   Anna Adler (oo 12.05.1880, 14.05.1880, o/o 01.02.1910)\r\n"
              "   Kinder :\r\n"
              "      Paul Meier\r\n"
              "   Ida Hof(o/o 03.03.1920)");

    // The list windows' form: the person in "Tag", the summary as tool tip.
    QListWidget list;
    // The person id is read from the "Tag" property and the summary lands in the tool tip; person
    // 8 has no parents, partners or children, so only his own line remains.
    list.setProperty("Tag", 8);
    BuildFamilySummaryText(&list);
    EXPECT_EQ(list.toolTip(), "Person : Otto Lang"); // nobody around him
}

TEST_F(FamilyTexts, SingleParentIsNamedByRole)
{
    struct TCase {
        int32_t Person;
        bool Switch;
        const char* Summary;
    };
    // Persons 6 and 2 each have one parent, a mother in family 12 and a father in family 15; the
    // line is named by that parent's role and stays the same with SwitchParents on or off.
    const TCase cases[] = {
        {6, false, "Mutter : Rosa Kurz\r\nPerson : Lisa Kurz"},
        {6, true, "Mutter : Rosa Kurz\r\nPerson : Lisa Kurz"},
        {2, false, "Vater : Emil Adler\r\nPerson : Anna Adler\r\nPartner :\r\n   Hans Meier *1850 "
                   "(oo 12.05.1880, 14.05.1880, o/o 01.02.1910)\r\n   Kinder :\r\n      Paul Meier"},
        {2, true, "Vater : Emil Adler\r\nPerson : Anna Adler\r\nPartner :\r\n   Hans Meier *1850 "
                  "(oo 12.05.1880, 14.05.1880, o/o 01.02.1910)\r\n   Kinder :\r\n      Paul Meier"},
    };
    for (const TCase& c : cases) {
        SwitchParents = c.Switch;
        EXPECT_EQ(BuildFamilySummaryText(c.Person), c.Summary) << c.Person << " " << c.Switch;
    }
}

TEST(EventMarks, MarksDatesPlacesAndTheBlanksOfMissingEvents)
{
    // Builds a record with only the four fields the marks read; dates are given as YYYYMMDD and
    // come out as DD.MM.YYYY.
    const auto person = [](const char* birth, const char* birthPlace, const char* death, const char* burialPlace) {
        TPersRec p;
        p.BirthDate = birth;
        p.BirthPlace = birthPlace;
        p.DeathDate = death;
        p.BurialPlace = burialPlace;
        return p;
    };
    // A missing event leaves no mark unless its place is set: a burial place alone gives "[]
    // Bonn", a birth place alone "* Berlin"; two events are joined by two blanks.
    const std::pair<TPersRec, const char*> cases[] = {
        {person("", "", "", ""), ""},
        {person("", "", "", "Bonn"), "[] Bonn"},
        {person("", "", "19000105", ""), "+05.01.1900"},
        {person("18500101", "Berlin", "19000105", ""), "*01.01.1850 Berlin  +05.01.1900"},
        {person("", "Berlin", "", ""), "* Berlin"},
    };
    for (const auto& [p, text] : cases)
        EXPECT_EQ(EventMarksText(p), text);
}

TEST_F(FamilyTexts, CoupleLinesWithParentsEventsAndMarriage)
{
    // Hans's and Anna's family 13; Paul (5) has no events; Lisa is only her
    // mother's daughter.
    EXPECT_EQ(DescendantLineText(2, 1, 13),
              "Hans Meier, Sohn von Wilhelm Meier und Berta Schulz, *01.01.1850 Berlin, oo12.05.1880 Hamburg "
              "(o|o01.02.1910) mit Anna Adler, Tochter von Emil Adler");
    EXPECT_EQ(DescendantLineTextOfMan(8, 0), "Otto Lang");
    EXPECT_EQ(DescendantLineTextOfWoman(6, 0), "Lisa Kurz, Tochter von Rosa Kurz");
    // The man comes first, then "mit" and the woman; family 0 adds no marriage part.
    EXPECT_EQ(DescendantLineText(6, 8, 0), "Otto Lang mit Lisa Kurz, Tochter von Rosa Kurz");
    // Family 14 has a divorce but no marriage, so only the divorce follows the name, after a
    // comma.
    EXPECT_EQ(DescendantLineTextOfWoman(9, 14), "Ida Hof, (o|o03.03.1920)");
    // With neither person given the line is empty, though family 14 has a divorce.
    EXPECT_EQ(DescendantLineText(0, 0, 14), "");
}

} // namespace
