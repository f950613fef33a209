/*
 * Checks the person captions: BuildPersonCaption on a record, BuildPersonCaptionEx on texts plus
 * switches, ShortenGivenNames, and the relation texts read from an INI file per data space. The
 * fixture holds a CoreSettingsGuard while it turns both date switches off, and it writes the
 * caption settings it saved at construction back on teardown, so tests may change marks and the
 * data space freely. Table cases build their texts and switch sets through pointers to members.
 * RelationTextTest points the system data folder at a temp folder and calls ForgetRelationTexts
 * after each write. TRelationTextsHeld scopes keep the texts as they were first read.
 */
#include "core/person_caption.h"
#include "settings_guard.h"
#include "temp_folder.h"

#include "core/file_io.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tavlo {
namespace {

class PersonCaptionTest : public ::testing::Test {
protected:
    // With both switches off, full dates reduce to years in list captions, for example 18500303 to
    // 1850.
    PersonCaptionTest()
    {
        CoreSettings().MakeAlwasyLongDate = false;
        CoreSettings().CutLeadingZeroInDate = false;
    }
    // savedCaption_ was copied by its member initializer before any test body ran; writing it back
    // here undoes changed call-name marks or DataSpace.
    ~PersonCaptionTest() override { CaptionSettings() = savedCaption_; }

    CoreSettingsGuard guard_;
    TCaptionSettings savedCaption_ = CaptionSettings();
};

// Sets only the fields the caption tests look at; every other field keeps TPersRec's default.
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
    // Names are trimmed and inner runs of blanks collapse to one, as in the third case. A missing
    // surname or given name still leaves its comma. A name made only of blanks counts as no name,
    // so the whole caption is empty.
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
    // Streaming both name parts identifies the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(ListCaption(c.person, c.withID), c.expected) << c.person.Surname << "|" << c.person.GivenNames;
}

TEST_F(PersonCaptionTest, LongDatesFollowTheSetting)
{
    // With the long-date switch on, full dates show as day.month.year, for example 18500303 as
    // 03.03.1850.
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
    // Given names first: title, given names, surname prefix, surname, then the suffix.
    EXPECT_EQ(BuildPersonCaption(r, false, false, false, false, false, false, false), "Dr. Hans von Müller jun.");
    // A nickname is set in parentheses right after the given names.
    r.Nickname = "Hansi";
    EXPECT_EQ(BuildPersonCaption(r, false, false, false, false, false, false, false),
              "Dr. Hans (Hansi) von Müller jun.");
}

TEST_F(PersonCaptionTest, CallNameIsFramedByTheMarks)
{
    TPersRec r = Person("2", "Müller", "Karl Otto", "", "");
    r.CallName = "Otto";
    EXPECT_EQ(BuildPersonCaption(r, false, false, false, false, false, false, false), "Karl 'Otto' Müller");
    // The call-name marks come from CaptionSettings; the fixture's destructor restores them.
    CaptionSettings().CallNameStart = std::string(1, '<');
    CaptionSettings().CallNameEnd = std::string(1, '>');
    EXPECT_EQ(BuildPersonCaption(r, false, true, false, false, false, false, false), "Müller, Karl <Otto>");
}

TEST_F(PersonCaptionTest, AgeOccupationAndIDBehindTheName)
{
    TPersRec r = Person("5", "Meier", "Hans", "", "19011012");
    r.Age = "51";
    r.Occupation = "Bauer";
    // The first switch adds life dates, the fourth the age in parentheses, the fifth the
    // occupation after a colon, and the sixth the ID as "#5 " in front.
    EXPECT_EQ(BuildPersonCaption(r, true, false, false, true, true, true, false), "#5 Hans Meier +1901 (51): Bauer");
    // An occupation of blanks counts as none, so no colon is added.
    r.Occupation = "   ";
    EXPECT_EQ(BuildPersonCaption(r, false, false, false, false, true, false, false), "Hans Meier");

    // Without a name the age and occupation still stand, and the ID goes in front.
    TPersRec nameless = Person("5", "", "", "", "");
    nameless.Age = "12";
    nameless.Occupation = "Bauer";
    // Note the two blanks after the number even though there is no name.
    EXPECT_EQ(BuildPersonCaption(nameless, true, false, false, true, true, true, false), "#5  (12): Bauer");
}

// The texts and switches of one caption, written as the cases need them.
struct CaptionCase {
    // Names the case in the failure message.
    const char* what;
    TCaptionTexts texts;
    TCaptionSwitches sw;
    const char* expected;
};

TCaptionTexts Texts(const char* given, const char* surname)
{
    TCaptionTexts t;
    t.PersID = "12";
    t.GivenNames = given;
    t.Surname = surname;
    return t;
}

// Returns a changed copy, so cases can chain With calls on a shared base without altering it.
TCaptionTexts With(TCaptionTexts t, std::string TCaptionTexts::*field, const char* value)
{
    t.*field = value;
    return t;
}

// Starts from a default TCaptionSwitches and turns on only the members listed.
TCaptionSwitches Switches(std::initializer_list<bool TCaptionSwitches::*> on)
{
    TCaptionSwitches sw;
    for (auto flag : on)
        sw.*flag = true;
    return sw;
}

using S = TCaptionSwitches;
using T = TCaptionTexts;

TEST_F(PersonCaptionTest, BuilderRulesTable)
{
    const T karlOtto = With(Texts("Karl Otto", "Müller"), &T::CallName, "Otto");
    T hans = With(With(Texts("Hans", "Müller"), &T::Title, "Dr."), &T::SurnamePrefix, "von");
    const T hansJun = With(hans, &T::NameSuffix, "jun.");
    T nameless = With(With(Texts("", ""), &T::Age, "12"), &T::Occupation, "Bauer");

    // Among the rules: a call name replaces the given names in the short form, the suffix is left
    // out when the surname comes first, the ID is dropped from a surname-only part, and an initial
    // keeps a whole UTF-8 character of two, three or four bytes.
    const CaptionCase cases[] = {
        {"initials", Texts("Karl Otto Wilhelm", "Müller"), Switches({&S::ShortGivenNames}), "Karl O. W. Müller"},
        {"call name replaces the given names", With(Texts("Karl Otto Wilhelm", "Müller"), &T::CallName, "Otto"),
         Switches({&S::ShortGivenNames}), "Otto Müller"},
        {"no call name without given names", With(Texts("", "Müller"), &T::CallName, "Otto"),
         Switches({&S::ShortGivenNames}), "Müller"},
        {"leading blanks are skipped", Texts(" Karl Otto", "Müller"), Switches({&S::ShortGivenNames}),
         "Karl O. Müller"},
        {"marked call name", karlOtto, {}, "Karl 'Otto' Müller"},
        {"marked call name in the given part", karlOtto, Switches({&S::GivenPartOnly}), "Karl 'Otto'"},
        {"call name first in the given part", With(Texts("Otto Karl", "Müller"), &T::CallName, "Otto"),
         Switches({&S::GivenPartOnly}), "'Otto' Karl"},
        {"surname first, no suffix", hansJun, Switches({&S::SurnameFirst}), "Müller, Dr. Hans von"},
        {"surname first, given part", hansJun, Switches({&S::SurnameFirst, &S::GivenPartOnly}), "Müller, Dr.  Hans"},
        {"surname first, surname part", hansJun, Switches({&S::SurnameFirst, &S::SurnamePartOnly}), "von Müller"},
        {"given names first", hansJun, {}, "Dr. Hans von Müller jun."},
        {"surname part", hansJun, Switches({&S::SurnamePartOnly}), "von Müller jun."},
        {"surname part with occupation, no ID", With(hansJun, &T::Occupation, "Arzt"),
         Switches({&S::SurnamePartOnly, &S::WithOccupation, &S::WithPersID, &S::WithAge}), "von Müller jun.: Arzt"},
        {"double blank of the given part stays", With(Texts("Hans", "Müller"), &T::Title, "Dr."),
         Switches({&S::GivenPartOnly}), "Dr.  Hans"},
        {"only a death date", With(Texts("Hans", "Meier"), &T::DeathDate, "19011012"),
         Switches({&S::WithLifeDates}), "Hans Meier +1901"},
        {"nameless with age and occupation", With(nameless, &T::DeathDate, "19011012"),
         Switches({&S::WithLifeDates, &S::WithAge, &S::WithOccupation}), " (12): Bauer"},
        {"nameless with the ID", nameless, Switches({&S::WithAge, &S::WithOccupation, &S::WithPersID}),
         "#12  (12): Bauer"},
        {"blank result gets no ID", Texts("", ""), Switches({&S::WithPersID}), ""},
        {"two blanks after the number", Texts("Hans", "Meier"), Switches({&S::GivenPartOnly, &S::WithPersID}),
         "#12  Hans"},
        {"two blanks even before an empty part", Texts("", ""), Switches({&S::GivenPartOnly, &S::WithPersID}),
         "#12  "},
        {"one blank in the caption", Texts("Hans", "Meier"), Switches({&S::WithPersID}), "#12 Hans Meier"},
        {"blank occupation", With(Texts("Hans", "Meier"), &T::Occupation, "   "), Switches({&S::WithOccupation}),
         "Hans Meier"},
        {"occupation as given", With(Texts("Hans", "Meier"), &T::Occupation, " Bauer"),
         Switches({&S::WithOccupation}), "Hans Meier:  Bauer"},
        {"two-byte initial", Texts("Hans Ölaf", "Meier"), Switches({&S::ShortGivenNames}), "Hans Ö. Meier"},
        {"three-byte initial", Texts("Hans €uro", "Meier"), Switches({&S::ShortGivenNames}), "Hans €. Meier"},
        {"four-byte initial", Texts("Hans 𝔄nton", "Meier"), Switches({&S::ShortGivenNames}), "Hans 𝔄. Meier"},
    };
    // The case's what text names the failing row.
    for (const CaptionCase& c : cases)
        EXPECT_EQ(BuildPersonCaptionEx(c.texts, c.sw), c.expected) << c.what;
}

TEST_F(PersonCaptionTest, ShortenedGivenNames)
{
    // The first word stays whole and each later word becomes its first character and a dot. A
    // later word that holds a dot is kept up to its last dot, so "Fr.Wilhelm" gives "Fr." and
    // "F.W." stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"Karl Otto Wilhelm", "Karl O. W."}, {"Anna Fr. Maria", "Anna Fr. M."}, {"Otto F.W. Karl", "Otto F.W. K."},
        {"Otto Fr.Wilhelm", "Otto Fr."},     {"Karl", "Karl"},                  {"  Karl   Otto  ", "Karl O."},
        // A lead byte whose character is cut off takes no more than the word holds.
        {"Karl \xE2\x9C", "Karl \xE2\x9C."},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(ShortenGivenNames(given), expected) << given;
}

class RelationTextTest : public PersonCaptionTest {
protected:
    // Each test starts with an empty temp folder as the system data folder. ForgetRelationTexts
    // drops anything an earlier test left cached.
    RelationTextTest()
    {
        CoreSettings().SysdataDir = folder_.Path();
        CaptionSettings().DataSpace = "Ahnen";
        ForgetRelationTexts();
    }
    ~RelationTextTest() override { ForgetRelationTexts(); }

    void WriteRelations(const std::string& lines)
    {
        // The file name is the data space plus "_ANCESTOR.INI". Forgetting after the write makes
        // the next lookup read the new content.
        ASSERT_TRUE(WriteFileAtomically(folder_.File("Ahnen_ANCESTOR.INI"), "[Anchestors]\n" + lines));
        ForgetRelationTexts();
    }

    std::string Caption(const char* id)
    {
        TCaptionTexts t = Texts("Hans", "Meier");
        t.PersID = id;
        // With WithRelationText on, the text is added in parentheses behind the name. An empty
        // text or a missing key adds nothing.
        return BuildPersonCaptionEx(t, Switches({&S::WithRelationText, &S::WithPersID}));
    }

    TempFolder folder_;
};

TEST_F(RelationTextTest, TextFromTheDataSpacesFile)
{
    EXPECT_EQ(Caption("12"), "#12 Hans Meier") << "no file: no brackets";
    WriteRelations("12=Vater/Onkel\n13=\n");
    EXPECT_EQ(Caption("12"), "#12 Hans Meier (Vater/Onkel)");
    EXPECT_EQ(Caption("13"), "#13 Hans Meier") << "empty value";
    EXPECT_EQ(Caption("14"), "#14 Hans Meier") << "missing key";
    WriteRelations("X12=Vetter\n");
    // A key written as "X12" is found when asked for as "x12".
    EXPECT_EQ(RelationTextOf("x12"), "Vetter") << "keys match without regard to case";

    // Another data space has its own file.
    CaptionSettings().DataSpace = "Other";
    EXPECT_EQ(Caption("12"), "#12 Hans Meier");
}

TEST_F(RelationTextTest, ChangedFileIsReadAgain)
{
    WriteRelations("12=Vater\n");
    EXPECT_EQ(RelationTextOf("12"), "Vater");
    // Replaced behind the program's back (same size, new file): still a fresh answer.
    ASSERT_TRUE(WriteFileAtomically(folder_.File("Ahnen_ANCESTOR.INI"), "[Anchestors]\n12=Sohn.\n"));
    EXPECT_EQ(RelationTextOf("12"), "Sohn.");
    ASSERT_TRUE(WriteFileAtomically(folder_.File("Ahnen_ANCESTOR.INI"), "[Other]\n12=Sohn\n"));
    // A file without the expected section yields an empty text, just as a missing file does.
    EXPECT_EQ(RelationTextOf("12"), "") << "section missing";
    std::filesystem::remove(folder_.File("Ahnen_ANCESTOR.INI"));
    EXPECT_EQ(RelationTextOf("12"), "") << "file removed";
}

TEST_F(RelationTextTest, HeldTextsAreTheFileAsItWasWhenFirstAsked)
{
    const std::string file = folder_.File("Ahnen_ANCESTOR.INI");
    {
        // Missing when first asked: missing for the rest of the hold.
        TRelationTextsHeld held;
        // The first lookup in the hold finds no file, and the later write does not change the
        // answer until the hold ends.
        EXPECT_EQ(RelationTextOf("12"), "");
        ASSERT_TRUE(WriteFileAtomically(file, "[Anchestors]\n12=Vater\n"));
        EXPECT_EQ(RelationTextOf("12"), "");
    }
    EXPECT_EQ(RelationTextOf("12"), "Vater") << "the hold is over: the file is looked at again";
    {
        TRelationTextsHeld outer;
        EXPECT_EQ(RelationTextOf("12"), "Vater");
        {
            TRelationTextsHeld inner;
            ASSERT_TRUE(WriteFileAtomically(file, "[Anchestors]\n12=Sohn\n"));
            // A nested hold keeps the state the outer hold already read.
            EXPECT_EQ(RelationTextOf("12"), "Vater");
        }
        EXPECT_EQ(RelationTextOf("12"), "Vater") << "the outer hold still stands";
        // Whoever writes the file says so, and the hold reads it again.
        ForgetRelationTexts();
        EXPECT_EQ(RelationTextOf("12"), "Sohn");
        // Another data space is another file, looked at in the hold too.
        CaptionSettings().DataSpace = "Other";
        EXPECT_EQ(RelationTextOf("12"), "");
        CaptionSettings().DataSpace = "Ahnen";
        EXPECT_EQ(RelationTextOf("12"), "Sohn");
    }
    std::filesystem::remove(file);
    EXPECT_EQ(RelationTextOf("12"), "");
}

// A list makes its captions on several threads while the texts are held:
// once looked at, every thread gets the texts of the file as it was then,
// keys in either case, umlauts, a missing key and an empty text alike.
TEST_F(RelationTextTest, HeldTextsAnswerTheSameOnSeveralThreads)
{
    // Writes an entry for every third ID from 1 up to 2998. Even IDs get an upper-case "X" prefix,
    // so lookups such as "x4" test case folding. Values carry umlauts and a tab, and "7=" adds an
    // empty value.
    std::string lines;
    for (int id = 1; id <= 3000; id += 3)
        lines += (id % 2 ? "" : "X") + std::to_string(id) + "=Ahn " + std::to_string(id) + " Großvater\t(väterl.)\n";
    lines += "7=\n";
    WriteRelations(lines);
    // The keys also include the empty key, a key with a leading blank, and IDs up to 3002, past
    // the last entry.
    std::vector<std::string> keys = {"", "7", "x2", "X2", "2", " 1"};
    std::vector<std::string> expected;
    for (int id = 1; id <= 3002; ++id)
        keys.push_back(std::to_string(id));
    for (const std::string& key : keys)
        expected.push_back(RelationTextOf(key));
    // Index keys.size() - 3002 is the first numeric key, "1".
    ASSERT_EQ(expected[keys.size() - 3002], "Ahn 1 Großvater\t(väterl.)");
    ASSERT_EQ(RelationTextOf("x4"), "Ahn 4 Großvater\t(väterl.)");

    TRelationTextsHeld held;
    // Reads the file now, so the hold answers from that read even after the rewrite below; the
    // threads must still get the answers taken before the hold.
    held.LookNow();
    // Changed after the look: the hold answers from what it read.
    ASSERT_TRUE(WriteFileAtomically(folder_.File("Ahnen_ANCESTOR.INI"), "[Anchestors]\n1=anders\n"));
    std::vector<std::vector<std::string>> answers(6);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < answers.size(); ++t)
        threads.emplace_back([&, t] {
            // Each thread runs through the keys from another start.
            answers[t].resize(keys.size());
            for (std::size_t k = 0; k < keys.size(); ++k) {
                // Adding t times 577 modulo the key count shifts each thread's starting point, so
                // different keys are asked at the same time. Each thread still covers every index
                // exactly once, because the shift is a bijection.
                const std::size_t i = (k + t * 577) % keys.size();
                answers[t][i] = RelationTextOf(keys[i]);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Every thread must match the single-thread answers, key for key.
    for (std::size_t t = 0; t < answers.size(); ++t)
        EXPECT_EQ(answers[t], expected) << "thread " << t;
}

} // namespace
} // namespace tavlo
