#include "core/person_caption.h"
#include "settings_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlo {
namespace {

class PersonCaptionTest : public ::testing::Test {
protected:
    PersonCaptionTest()
    {
        CoreSettings().MakeAlwasyLongDate = false;
        CoreSettings().CutLeadingZeroInDate = false;
    }
    ~PersonCaptionTest() override { CaptionSettings() = savedCaption_; }

    CoreSettingsGuard guard_;
    TCaptionSettings savedCaption_ = CaptionSettings();
};

TPersRec Person(const char* id, const char* surname, const char* given, const char* birth, const char* death)
{
    TPersRec r;
    r.PersID = id;
    r.Surname = surname;
    r.GivenNames = given;
    r.BirthDate = birth;
    r.DeathDate = death;
    return r;
}

// The switches of the person list: life dates, surname first, the ID as asked.
std::string ListCaption(const TPersRec& r, bool withID)
{
    return BuildPersonCaption(r, true, true, false, false, false, withID, false);
}

TEST_F(PersonCaptionTest, PersonListCaptions)
{
    struct Case {
        TPersRec person;
        bool withID;
        const char* expected;
    };
    const Case cases[] = {
        {Person("12", "Meier", "Hans", "18500303", "19011012"), false, "Meier, Hans 1850 - 1901"},
        {Person("12", "Meier", "Hans", "18500303", "19011012"), true, "#12 Meier, Hans 1850 - 1901"},
        {Person("7", "Meier/Müller", "Anna Maria", "ABT 1820", ""), true, "#7 Meier/Müller, Anna Maria *ABT 1820"},
        {Person("3", "  Meier ", " Hans  Peter ", "", "1901"), false, "Meier, Hans Peter +1901"},
        {Person("4", "Meier", "", "", ""), false, "Meier,"},
        {Person("5", "", "Hans", "", ""), false, ", Hans"},
        // No name: no caption, and no dates or ID either.
        {Person("6", "", "", "18500303", "19011012"), true, ""},
        {Person("8", " ", "\t", "", ""), true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListCaption(c.person, c.withID), c.expected) << c.person.Surname << "|" << c.person.GivenNames;
}

TEST_F(PersonCaptionTest, LongDatesFollowTheSetting)
{
    CoreSettings().MakeAlwasyLongDate = true;
    EXPECT_EQ(ListCaption(Person("1", "Meier", "Hans", "18500303", "19011012"), false),
              "Meier, Hans 03.03.1850 - 12.10.1901");
}

TEST_F(PersonCaptionTest, NameOrdersWithTitleAndPrefixes)
{
    TPersRec r = Person("9", "Müller", "Hans", "", "");
    r.Title = "Dr.";
    r.SurnamePrefix = "von";
    r.NameSuffix = "jun.";
    // The name suffix is not part of the surname-first order.
    EXPECT_EQ(BuildPersonCaption(r, false, true, false, false, false, false, false), "Müller, Dr. Hans von");
    EXPECT_EQ(BuildPersonCaption(r, false, false, false, false, false, false, false), "Dr. Hans von Müller jun.");
    r.Nickname = "Hansi";
    EXPECT_EQ(BuildPersonCaption(r, false, false, false, false, false, false, false),
              "Dr. Hans (Hansi) von Müller jun.");
}

TEST_F(PersonCaptionTest, CallNameIsFramedByTheMarks)
{
    TPersRec r = Person("2", "Müller", "Karl Otto", "", "");
    r.CallName = "Otto";
    EXPECT_EQ(BuildPersonCaption(r, false, false, false, false, false, false, false), "Karl 'Otto' Müller");
    CaptionSettings().CallNameStart = std::string(1, '<');
    CaptionSettings().CallNameEnd = std::string(1, '>');
    EXPECT_EQ(BuildPersonCaption(r, false, true, false, false, false, false, false), "Müller, Karl <Otto>");
}

TEST_F(PersonCaptionTest, AgeOccupationAndIDBehindTheName)
{
    TPersRec r = Person("5", "Meier", "Hans", "", "19011012");
    r.Age = "51";
    r.Occupation = "Bauer";
    EXPECT_EQ(BuildPersonCaption(r, true, false, false, true, true, true, false), "#5 Hans Meier +1901 (51): Bauer");
    r.Occupation = "   ";
    EXPECT_EQ(BuildPersonCaption(r, false, false, false, false, true, false, false), "Hans Meier");

    // Without a name the age and occupation still stand, and the ID goes in front.
    TPersRec nameless = Person("5", "", "", "", "");
    nameless.Age = "12";
    nameless.Occupation = "Bauer";
    EXPECT_EQ(BuildPersonCaption(nameless, true, false, false, true, true, true, false), "#5  (12): Bauer");
}

} // namespace
} // namespace tavlo
