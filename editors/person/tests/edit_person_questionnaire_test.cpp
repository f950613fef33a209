// The personal questionnaire and the two summaries of a person, read from the
// editor's controls: texts compared byte for byte (CR LF and TAB spelled
// out), the family walk, the clipboard letter and the real Kennedy file.
#include "editors/person/tests/edit_person_form_fixture.h"

#include "services/tests/dialog_test_support.h"
#include "views/person/tests/sheet_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

// Hans (1) with his parents Karl (2) and Eva (3), his sister Grete (4), his
// wives Ida (5, F1: married 1875 in Bonn, divorced 1880, son Paul 7, witness
// Otto 8, source, description) and Lore (6, F2: married 1882), his godparent
// Otto (8) and his godchild Max (9); he is a witness of his sister's
// marriage (F3 with Kurt 10).
const char* const Hans =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Hans /Meier/\n2 NPFX Dr.\n2 SPFX von\n2 NSFX jr.\n2 NICK Hansi\n1 TITL Graf\n1 SEX M\n"
    "1 BIRT\n2 DATE 15 MAR 1850\n2 PLAC Bonn\n1 CHR\n2 DATE 20 MAR 1850\n2 PLAC Beuel\n"
    "1 DEAT\n2 DATE 1 JUN 1900\n2 PLAC Köln\n1 BURI\n2 DATE 5 JUN 1900\n2 PLAC Deutz\n"
    "1 RELI rk\n1 OCCU Bäcker\n1 SOUR @S1@\n1 NOTE Ein Bäcker.\n2 CONT Zweite Zeile\n"
    "1 FAMC @F9@\n1 FAMS @F1@\n1 FAMS @F2@\n"
    "0 @I2@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMS @F9@\n"
    "0 @I3@ INDI\n1 NAME Eva /Schmidt/\n1 SEX F\n1 FAMS @F9@\n"
    "0 @I4@ INDI\n1 NAME Grete /Meier/\n1 SEX F\n1 FAMC @F9@\n1 FAMS @F3@\n"
    "0 @I5@ INDI\n1 NAME Ida /Erst/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I6@ INDI\n1 NAME Lore /Zweit/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I7@ INDI\n1 NAME Paul /Meier/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @I8@ INDI\n1 NAME Otto /Pate/\n1 SEX M\n"
    "0 @I9@ INDI\n1 NAME Max /Kind/\n1 SEX M\n"
    "0 @I10@ INDI\n1 NAME Kurt /Lang/\n1 SEX M\n1 FAMS @F3@\n"
    "0 @F9@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n1 CHIL @I4@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I5@\n1 MARR\n2 DATE 1875\n2 PLAC Bonn\n1 DIV\n2 DATE 1880\n2 PLAC Bonn\n"
    "1 CHIL @I7@\n1 SOUR @S2@\n1 NOTE Erste Ehe\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I6@\n1 MARR\n2 DATE 1882\n"
    "0 @F3@ FAM\n1 HUSB @I10@\n1 WIFE @I4@\n"
    "0 @S1@ SOUR\n1 ABBR KB Bonn\n1 TITL Kirchenbuch Bonn\n"
    "0 @S2@ SOUR\n1 ABBR Standesamt\n1 TITL Standesamt Bonn\n"
    "0 TRLR\n";

// The compact layout puts all of the person's events on the first line, then lists each block's
// entries under a heading indented with one TAB. Each partner opens a new block, with "oo" and
// "o|o" lines for marriage and divorce and the children two TABs deep. The second "Quellen"
// heading belongs to F1 and shows its source's short name in brackets. Lore's block ends after her
// marriage line because F2 has no children and no sources.
const char* const ExpectedCompact =
    "Person: Graf Dr. Hans (Hansi) von Meier jr., * 15.03.1850 Bonn, ~ 20.03.1850 Beuel - rk, + 01.06.1900 Köln, [] 05.06.1900 Deutz\r\n"
    "Vater: Karl Meier\r\n"
    "Mutter: Eva Schmidt\r\n"
    "Geschwister: \r\n"
    "\tGrete Meier\r\n"
    "Quellen: \r\n"
    "\t[KB Bonn]\r\n"
    "Partner: \r\n"
    "\tIda Erst\r\n"
    "\too 1875 Bonn\r\n"
    "\to|o 1880 Bonn\r\n"
    "\tKinder : \r\n"
    "\t\tPaul Meier\r\n"
    "Quellen: \r\n"
    "\t[Standesamt]\r\n"
    "Partner: \r\n"
    "\tLore Zweit\r\n"
    "\too 1882\r\n";

// The detailed layout gives one labelled line for each filled field and leaves empty fields out,
// so "Rufname" appears only in the questionnaire below. The note's CONT line follows after a bare
// CR LF with no indent. Otto, F1's witness, is listed under Ida's marriage, while Hans's own
// witness role is listed under the person.
const char* const ExpectedDetail =
    "Person:\tGraf Dr. Hans (Hansi) von Meier jr.\r\n"
    "\tVater: Karl Meier\r\n"
    "\tMutter: Eva Schmidt\r\n"
    "\r\n"
    "\tTitel: Graf\r\n"
    "\tNamensvorsatz: Dr.\r\n"
    "\tNachnamensvorsatz: von\r\n"
    "\tNachnamensnachsatz: jr.\r\n"
    "\tSpitzname: Hansi\r\n"
    "\tGeburt: 15.03.1850 Bonn\r\n"
    "\tTaufe: 20.03.1850 Beuel\r\n"
    "\tReligion/Beruf: rk / Bäcker\r\n"
    "\tTod: 01.06.1900 Köln\r\n"
    "\tBestattung: 05.06.1900 Deutz\r\n"
    "\tGeschlecht: Männlich\r\n"
    "\tGeschwister: \r\n"
    "\t\tGrete Meier\r\n"
    "\tQuellen: \r\n"
    "\t\t[KB Bonn]\r\n"
    "\tPaten: \r\n"
    "\t\tOtto Pate\r\n"
    "\tSteht Pate für... \r\n"
    "\t\tMax Kind\r\n"
    "\tIst Zeuge für... \r\n"
    "\t\tKurt Lang / Grete Meier\r\n"
    "\tBeschreibung \r\n"
    "\t\tEin Bäcker.\r\n"
    "Zweite Zeile\r\n"
    "Partner: \r\n"
    "\tIda Erst\r\n"
    "\t\tHeirat: 1875 Bonn\r\n"
    "\t\tZeugen: \r\n"
    "\t\t\tOtto Pate\r\n"
    "\t\tScheidung: 1880 Bonn\r\n"
    "\t\tKinder : \r\n"
    "\t\t\tPaul Meier\r\n"
    "\t\tQuellen: \r\n"
    "\t\t\t[Standesamt]\r\n"
    "\t\tBeschreibung \r\n"
    "\t\t\tErste Ehe\r\n"
    "Partner: \r\n"
    "\tLore Zweit\r\n"
    "\t\tHeirat: 1882\r\n";

// The questionnaire lists every field even when it is empty ("Rufname: "), indents with four
// spaces instead of TABs and closes each list with two empty lines. Each partner repeats the
// "Kinder" and "Zeugen" headings even when they are empty, so Lore's block ends with an empty
// witnesses heading. The "/" parts of the marriage lines are compared exactly as they stand.
const char* const ExpectedQuest =
    "Person: \r\n"
    "Graf Dr. Hans (Hansi) von Meier jr.\r\n"
    "\r\n"
    "Vater: Karl Meier\r\n"
    "Mutter: Eva Schmidt\r\n"
    "\r\n"
    "Vorname: Hans\r\n"
    "Nachname: Meier\r\n"
    "Titel: Graf\r\n"
    "Namensvorsatz: Dr.\r\n"
    "Nachnamensvorsatz: von\r\n"
    "Nachnamensnachsatz: jr.\r\n"
    "Spitzname: Hansi\r\n"
    "Rufname: \r\n"
    "Geburt: 15.03.1850 Bonn\r\n"
    "Taufe: 20.03.1850 Beuel\r\n"
    "Religion/Beruf: rk / Bäcker\r\n"
    "Tod: 01.06.1900 Köln\r\n"
    "Bestattung: 05.06.1900 Deutz\r\n"
    "Geschlecht: Männlich\r\n"
    "\r\n"
    "Geschwister: \r\n"
    "    Grete Meier\r\n"
    "\r\n"
    "\r\n"
    "Paten: \r\n"
    "    Otto Pate\r\n"
    "\r\n"
    "\r\n"
    "Steht Pate für... \r\n"
    "    Max Kind\r\n"
    "\r\n"
    "\r\n"
    "Ist Zeuge für... \r\n"
    "    Kurt Lang / Grete Meier\r\n"
    "\r\n"
    "\r\n"
    "    Partner: Ida Erst\r\n"
    "        Heirat: 1875 Bonn /  \r\n"
    "        Scheidung: 1880 Bonn\r\n"
    "\r\n"
    "\r\n"
    "        Kinder : \r\n"
    "            Paul Meier\r\n"
    "\r\n"
    "\r\n"
    "        Zeugen: \r\n"
    "            Otto Pate\r\n"
    "\r\n"
    "\r\n"
    "    Partner: Lore Zweit\r\n"
    "        Heirat: 1882  /  \r\n"
    "        Scheidung:  \r\n"
    "\r\n"
    "\r\n"
    "        Kinder : \r\n"
    "\r\n"
    "\r\n"
    "        Zeugen: \r\n"
    "\r\n";

// SwitchParents and the questionnaire maker address are global. SetUp sets both for every test and
// TearDown puts them back, so the order of the parent lines and the letter's last sentence do not
// leak into other tests.
class Questionnaire : public tavlo::testing::TActiveEditPersonFormTest {
protected:
    void SetUp() override
    {
        TActiveEditPersonFormTest::SetUp();
        // Keep the value the test started with, so that TearDown can restore it even if a test
        // changes SwitchParents.
        savedSwitch = SwitchParents;
        SwitchParents = false;
        // With an address set, the letter's closing sentence ends with it. LetterOnTheClipboard
        // clears it partway through to check the other ending.
        QuestionnaireMakerAddress() = "https://tavlo.example";
    }

    void TearDown() override
    {
        // Restore in the reverse order of SetUp, before the base fixture tears the form down.
        SwitchParents = savedSwitch;
        QuestionnaireMakerAddress().clear();
        TActiveEditPersonFormTest::TearDown();
    }

    // The godparent, the godchild and the witness role of Hans.
    void UseHans()
    {
        // The godparent and witness links are not in the GEDCOM text, so they are added through
        // the binding after loading. An ASSERT failure in this void helper ends only the helper,
        // and the test then goes on with partial data.
        Use(Hans);
        // Otto (8) becomes Hans's godparent, which gives "Paten: Otto Pate". The next line makes
        // Hans the godparent of Max (9), which gives "Steht Pate für... Max Kind".
        ASSERT_TRUE(binding.AddGodparentToPers(1, 8));
        ASSERT_TRUE(binding.AddGodparentToPers(9, 1));
        // FamilyOf(4) is Grete's family F3 with Kurt, so Hans is listed as "Ist Zeuge für... Kurt
        // Lang / Grete Meier". FamilyOf(5) is Ida's F1, whose witness Otto appears under that
        // marriage.
        ASSERT_TRUE(binding.AddWitnessToFam(FamilyOf(4), 1));
        ASSERT_TRUE(binding.AddWitnessToFam(FamilyOf(5), 8));
    }

    // Returns the first family id that the binding lists for the person, parsed from its string
    // with atoi, or 0 when the person has no family.
    int32_t FamilyOf(int32_t persID)
    {
        TStringObjectList families;
        binding.GetFamIdsByPersId(persID, families, false, false, false);
        return families.Count() > 0 ? std::atoi(families.Strings(0).c_str()) : 0;
    }

    // Shows the person again before each build, so the form's controls hold that person. The flags
    // select the layout: compact true gives the compact text, and compact false with detail true
    // or false gives the detailed text or the questionnaire.
    std::string Text(int32_t persID, bool compact, bool detail = true)
    {
        Show(persID);
        return form->BuildPersonalQuestionnaire(form->btnBuildPersonalFormular, detail, compact, false);
    }

    // Only meaningful between SetUp and TearDown.
    bool savedSwitch = false;
};

TEST_F(Questionnaire, ThreeLayoutsOfAPersonWithEverything)
{
    UseHans();
    // Each layout is compared byte for byte against its constant, so a single TAB, blank or CR LF
    // out of place fails the test.
    EXPECT_EQ(Text(1, true), ExpectedCompact);
    EXPECT_EQ(Text(1, false), ExpectedDetail);
    EXPECT_EQ(Text(1, false, false), ExpectedQuest);
    // Building leaves the last partner tab selected.
    EXPECT_EQ(form->tctClientBottomClient->currentIndex(), form->tctClientBottomClient->count() - 1);
    // After the walk the bottom tabs show F2, so the marriage date field holds Lore's 1882.
    EXPECT_EQ(form->edtClientBottomClientClientClientDateLocClientMarr1Date->text(), "1882");
    // Building the texts opens no message box.
    EXPECT_TRUE(boxes.empty());
}

// A person without parents or families, and the parents' order.
TEST_F(Questionnaire, UnknownParentsAndNoFamilies)
{
    // Anna has no FAMC or FAMS line, so both parents are unknown and no partner block follows.
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n1 BIRT\n2 DATE 1900\n0 TRLR\n");
    for (const bool switched : {false, true}) {
        SCOPED_TRACE(switched);
        SwitchParents = switched;
        // Each unknown parent is written as "NN NN", and SwitchParents decides whether the mother
        // or the father comes first.
        const std::string parents = switched ? "Mutter: NN NN\r\nVater: NN NN\r\n\r\n"
                                             : "Vater: NN NN\r\nMutter: NN NN\r\n\r\n";
        // Even empty events keep the blank between date and place, so "Taufe:  " has two blanks
        // and "Religion/Beruf:  / " keeps its slash. The text ends after the witness heading
        // because there is no family.
        EXPECT_EQ(Text(1, false, false),
                  "Person: \r\nAnna Berg\r\n\r\n" + parents +
                      "Vorname: Anna\r\nNachname: Berg\r\nTitel: \r\nNamensvorsatz: \r\nNachnamensvorsatz: \r\n"
                      "Nachnamensnachsatz: \r\nSpitzname: \r\nRufname: \r\nGeburt: 1900 \r\nTaufe:  \r\n"
                      "Religion/Beruf:  / \r\nTod:  \r\nBestattung:  \r\nGeschlecht: Weiblich\r\n\r\n"
                      "Geschwister: \r\n\r\n\r\nPaten: \r\n\r\n\r\nSteht Pate für... \r\n\r\n\r\n"
                      "Ist Zeuge für... \r\n\r\n");
        // The compact and detailed texts leave out the empty fields and the unknown parents
        // entirely.
        EXPECT_EQ(Text(1, true), "Person: Anna Berg, * 1900\r\n");
        EXPECT_EQ(Text(1, false), "Person:\tAnna Berg\r\n\r\n\tGeburt: 1900\r\n\tGeschlecht: Weiblich\r\n");
    }
}

// The blank after a date without place stays inside the events text and
// goes only where it ends it.
TEST_F(Questionnaire, BirthDateWithoutPlaceInTheCompactText)
{
    // Anna has a birth date without a place and a death place without a date, while Otto has only
    // a birth date.
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Anna /Berg/\n1 BIRT\n2 DATE 3 MAY 1900\n1 DEAT\n2 PLAC Bonn\n"
        "0 @I2@ INDI\n1 NAME Otto /Berg/\n1 BIRT\n2 DATE 1901\n0 TRLR\n");
    // Anna's blank after "03.05.1900" stays because the death entry follows. The death entry has
    // an empty date, so its place comes after two blanks.
    EXPECT_EQ(Text(1, true), "Person: Anna Berg, * 03.05.1900 , +  Bonn\r\n");
    // Otto's birth is the last entry, so the blank after its date is dropped and the line ends
    // with "1900".
    EXPECT_EQ(Text(2, true), "Person: Otto Berg, * 1901\r\n");
}

TEST_F(Questionnaire, EmptyGivesOneLineBreakAndEnglishLabelsFollowTheWindow)
{
    UseHans();
    Show(1);
    // With the fourth argument true, both builder entry points return only a line break.
    EXPECT_EQ(form->BuildPersonalQuestionnaire(form->btnBuildPersonalFormular, true, false, true), "\r\n");
    std::string text;
    form->GetQuestionnaireText(1, false, true, text);
    EXPECT_EQ(text, "\r\n");

    // Copies the language file into the test folder and switches to it. Clearing the cache makes
    // the next texts look up their labels again, so they come out in English.
    std::filesystem::copy_file(TAVLO_SOURCE_DIR "/assets/NLS/NLS.44", folder.File("NLS.44"));
    NLSObject.SetRecording(false);
    NLSObject.SetLanguage(44);
    NLSObject.ClearCache();
    form->GetQuestionnaireText(1, false, false, text);
    EXPECT_EQ(text.rfind("Person:\t", 0), 0u) << text;
    EXPECT_NE(text.find("\tFather: Karl Meier\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tTitle: Graf\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\tMarriage: 1875 Bonn\r\n"), std::string::npos) << text;
    // No German label is left in the English text.
    EXPECT_EQ(text.find("Vater"), std::string::npos) << text;
}

// What was typed into the partnership page reaches its family on the way.
TEST_F(Questionnaire, WalkStoresTypedFamilyData)
{
    UseHans();
    ShowActive(1);
    // Starts on the first partner tab, so FFamID is F1 and the typed date belongs to Ida's
    // marriage.
    form->tctClientBottomClient->setCurrentIndex(0);
    const int32_t first = form->FFamID;
    // The date is typed but not yet saved. Walking the partner tabs stores it, so the text shows
    // "02.03.1876" and F1 then holds "18760302".
    Enter(form->edtClientBottomClientClientClientDateLocClientMarr1Date, "2.3.1876");
    const std::string text = form->BuildPersonalQuestionnaire(form->btnBuildPersonalFormular, true, false, false);
    EXPECT_NE(text.find("Heirat: 02.03.1876 Bonn"), std::string::npos) << text;
    TFamDataRec family;
    binding.GetFamData(first, family, false);
    EXPECT_EQ(family.MarrDate, "18760302");
    // The walk ends on the last of the two partner tabs, index 1.
    EXPECT_EQ(form->tctClientBottomClient->currentIndex(), 1);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Questionnaire, LetterOnTheClipboard)
{
    UseHans();
    ShowActive(1);
    // Text placed on the clipboard first, so the check proves the button replaced it.
    QGuiApplication::clipboard()->setText("alt");
    form->btnBuildPersonalFormular->click();
    const std::string letter = QGuiApplication::clipboard()->text().toStdString();
    // The letter is an opening paragraph, then the full questionnaire text, then a request for
    // particulars, then the closing sentence with the maker address.
    const std::string expected =
        "Es wäre schön, wenn die fehlenden Daten für meine Ahnenforschung ergänzt werden könnten. Bitte bei allen "
        "Nachnamen den Geburtsnamen angeben!\r\n\r\nHier die vorhandenen Information zu der " +
        std::string(ExpectedQuest) +
        "\r\nBesonderheiten die mit gespeichert / beschrieben oder erwähnt werden sollten:\r\n\r\n\r\n"
        "Der Fragebogen wurde erstellt mit Tavlo (https://tavlo.example)\r\n";
    EXPECT_EQ(letter, expected);
    // Exactly one information box confirms the copy.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Die Daten wurden in die Zwischenablage kopiert!"});

    // Without an address the sentence ends with the program's name.
    QuestionnaireMakerAddress().clear();
    form->btnBuildPersonalFormular->click();
    const std::string plain = QGuiApplication::clipboard()->text().toStdString();
    // The last line with its leading and trailing CR LF is 43 bytes: 2 + 39 characters of text +
    // 2.
    EXPECT_EQ(plain.substr(plain.size() - 43), "\r\nDer Fragebogen wurde erstellt mit Tavlo\r\n");
}

// John Fitzgerald Kennedy of the real file: parents, siblings, the marriage
// of 1953 with its three children.
TEST_F(Questionnaire, KennedyOfTheRealFile)
{
    // The corpus file is optional, so the test skips rather than fails when it is absent.
    if (!tavlo::testing::ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    int32_t jfk = 0;
    // Scans ids 1 to 999 and stops at the first person whose given names, surname and a birth year
    // starting with "1917" all match.
    for (int32_t id = 1; id < 1000 && jfk == 0; ++id) {
        TPersRec rec;
        binding.GetPersByID(id, rec);
        if (rec.GivenNames == "John Fitzgerald" && rec.Surname == "KENNEDY" && rec.BirthDate.rfind("1917", 0) == 0)
            jfk = id;
    }
    ASSERT_GT(jfk, 0);
    const std::string compact = Text(jfk, true);
    const std::string detail = Text(jfk, false);
    const std::string quest = Text(jfk, false, false);
    // Every layout names both parents, a sibling, the spouse, the marriage year and a child.
    for (const std::string* text : {&compact, &detail, &quest}) {
        EXPECT_NE(text->find("Joseph Patrick KENNEDY"), std::string::npos) << *text;
        EXPECT_NE(text->find("Rose FITZGERALD"), std::string::npos) << *text;
        EXPECT_NE(text->find("Robert Francis KENNEDY"), std::string::npos) << *text;
        EXPECT_NE(text->find("Jacqueline BOUVIER"), std::string::npos) << *text;
        EXPECT_NE(text->find("1953"), std::string::npos) << *text;
        EXPECT_NE(text->find("Caroline Bouvier KENNEDY"), std::string::npos) << *text;
    }
    EXPECT_EQ(compact.rfind("Person: John Fitzgerald KENNEDY", 0), 0u) << compact;
    EXPECT_EQ(detail.rfind("Person:\tJohn Fitzgerald KENNEDY", 0), 0u) << detail;
    // The compact and detailed texts end with the last family block, the
    // questionnaire with the witnesses' heading of the last family.
    EXPECT_EQ(compact.substr(compact.size() - 2), "\r\n");
    // The two bytes before the final CR LF are not CR LF, so the compact text has no empty line at
    // its end.
    EXPECT_NE(compact.substr(compact.size() - 4, 2), "\r\n");
    // 20 bytes: eight spaces, "Zeugen:", a blank and two CR LF.
    EXPECT_EQ(quest.substr(quest.size() - 20), "        Zeugen: \r\n\r\n") << quest;
}

} // namespace
