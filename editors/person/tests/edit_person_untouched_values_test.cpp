// What the user did not touch in the person editor stays as it is stored:
// a name without surname is a name, a name edit changes only the part typed
// (in names of every shape other programs write), an edit of another field
// rewrites no date, and Escape or the close box store nothing. Through the
// real window offscreen, on data spaces made of the lines other programs
// write.
#include "editors/person/tests/edit_person_form_fixture.h"

#include "core/date_time.h"
#include "services/tests/dialog_test_support.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

using Texts = std::vector<std::string>;

class UntouchedValues : public tavlo::testing::TActiveEditPersonFormTest {
protected:
    void SetUp() override
    {
        TActiveEditPersonFormTest::SetUp();
        // A December day: a year "20" read as a day would become 20.12.2026.
        TDateTime day = 0, time = 0;
        ASSERT_TRUE(TryEncodeDate(2026, 12, 14, day));
        ASSERT_TRUE(TryEncodeTime(11, 4, 27, 0, time));
        SetClock([=] { return day + time; });
    }
    void TearDown() override
    {
        SetClock(nullptr);
        TActiveEditPersonFormTest::TearDown();
    }

    // The person's lines as the data space holds them.
    Texts Lines(int32_t id) { return tavlo::testing::RecordText(Loaded(), id); }

    // The person's lines without the groups of these heads ("1 OCCU", "1 CHAN").
    Texts LinesWithout(int32_t id, const Texts& heads)
    {
        Texts kept;
        bool skipping = false;
        for (const std::string& line : Lines(id)) {
            if (line.rfind("1 ", 0) == 0)
                skipping = std::any_of(heads.begin(), heads.end(),
                                       [&](const std::string& h) { return line.rfind(h, 0) == 0; });
            if (!skipping)
                kept.push_back(line);
        }
        return kept;
    }

    // The lines of the person's first group whose head line begins so.
    Texts Group(int32_t id, const std::string& head)
    {
        Texts group;
        bool in = false;
        for (const std::string& line : Lines(id)) {
            if (in && line.rfind("1 ", 0) == 0)
                break;
            in = in || line.rfind(head, 0) == 0;
            if (in)
                group.push_back(line);
        }
        return group;
    }

    // Types the text into the edit and leaves it for the religion field.
    void TypeAndLeave(QLineEdit* edit, const char* text)
    {
        if (!edit->isVisible())
            form->pctClientClient->setCurrentWidget(form->pctClientClientNameEXT);
        Enter(edit, text);
        Focus(edit == form->edtClientClientReligion ? form->edtClientClientBeruf : form->edtClientClientReligion);
    }

    std::string Text(const QLineEdit* edit) const { return edit->text().toStdString(); }
};

// ---- A name without surname ----------------------------------------------------------

TEST_F(UntouchedValues, APersonWithoutSurnameIsEditedLikeAnyOther)
{
    struct Case {
        const char* what;
        const char* name;
        const char* given;
        Texts renamed; // the NAME group after the given names were typed
    } const cases[] = {
        // No GIVN line the name did not have: the value names the given names.
        {"Arabic name", "1 NAME عائشة //\n", "عائشة", {"1 NAME Aischa //"}},
        {"ruler with a GIVN line", "1 NAME Ludwig //\n2 GIVN Ludwig\n", "Ludwig", {"1 NAME Aischa //", "2 GIVN Aischa"}},
        {"ruler without slashes", "1 NAME Karl der Große\n", "Karl der Große", {"1 NAME Aischa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        Use(std::string("0 HEAD\n0 @I1@ INDI\n") + c.name + "1 SEX F\n1 BIRT\n2 DATE 12 MAR 1790\n0 TRLR\n");
        ShowActive(1);
        EXPECT_EQ(Text(form->edtClientClientVorName), c.given);
        EXPECT_EQ(Text(form->edtClientClientNachName), "");
        const Texts name = Group(1, "1 NAME");
        TypeAndLeave(form->edtClientClientBeruf, "Hebamme");
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Group(1, "1 OCCU"), (Texts{"1 OCCU Hebamme"}));
        EXPECT_EQ(Group(1, "1 NAME"), name);
        // A given name typed is stored, the surname stays empty.
        TypeAndLeave(form->edtClientClientVorName, "Aischa");
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Group(1, "1 NAME"), c.renamed);
        ClickNamed(form.get(), "btnOK");
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(boxes.empty());
    }
}

// Escape and the close box leave the window whatever it holds and store
// nothing of what is being typed; OK stores it, and refuses only a person
// left without any name.
TEST_F(UntouchedValues, EscapeAndTheCloseBoxStoreNothingOkRefusesOnlyANameless)
{
    const std::string space = "0 HEAD\n0 @I1@ INDI\n1 NAME عائشة //\n1 SEX F\n0 TRLR\n";
    struct Way {
        const char* what;
        bool ok;
        std::function<void(QDialog*, QLineEdit*)> close;
    } const ways[] = {
        {"Escape", false, [](QDialog*, QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Escape); }},
        {"close box", false, [](QDialog* window, QLineEdit*) { window->close(); }},
        {"OK", true, [](QDialog* window, QLineEdit*) { ClickNamed(window, "btnOK"); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        Renew();
        Use(space);
        const std::string before = tavlo::testing::SpaceText(Loaded());
        ShowActive(1);
        Enter(form->edtClientClientBeruf, "Hebamme");
        way.close(form.get(), form->edtClientClientBeruf);
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(boxes.empty());
        if (way.ok)
            EXPECT_EQ(Group(1, "1 OCCU"), (Texts{"1 OCCU Hebamme"}));
        else
            EXPECT_EQ(tavlo::testing::SpaceText(Loaded()), before);

        // Both names cleared: every field left says why and stores nothing,
        // OK keeps the window open, Escape and the close box close it.
        Renew();
        Use(space);
        ShowActive(1);
        Enter(form->edtClientClientVorName, "");
        Enter(form->edtClientClientBeruf, "Hebamme");
        Focus(form->edtClientClientReligion);
        EXPECT_EQ(Boxes(), (Texts{"plain: Die Person muss einen Namen haben!",
                                  "plain: Die Person muss einen Namen haben!"}));
        boxes.clear();
        way.close(form.get(), form->edtClientClientReligion);
        EXPECT_EQ(form->isVisible(), way.ok);
        EXPECT_EQ(boxes.size(), way.ok ? 1u : 0u);
        EXPECT_EQ(tavlo::testing::SpaceText(Loaded()), before);
        if (way.ok) {
            // The typing is still there; emptied again, the window closes.
            EXPECT_EQ(Text(form->edtClientClientBeruf), "Hebamme");
            Enter(form->edtClientClientBeruf, "");
            Enter(form->edtClientClientVorName, "عائشة");
            ClickNamed(form.get(), "btnOK");
            EXPECT_FALSE(form->isVisible());
        }
    }
}

// ---- Name shapes -----------------------------------------------------------------------

TEST_F(UntouchedValues, ANameEditChangesOnlyThePartTyped)
{
    const std::string lewis = "1 NAME Lewis Andersson /Garner von Zieliński/ Sr\n2 GIVN Lewis Andersson\n"
                              "2 SPFX von\n2 SURN Garner, Zieliński\n2 NSFX Sr\n";
    const std::string anna = "1 NAME Anna /Meyer/\n2 SURN Meyer\n2 SURN Schulz\n";
    struct Case {
        const char* what;
        std::string name;
        std::string shownGiven;
        const char* shownSurname;
        QLineEdit* TfrmEditPersonForm::*edit;
        std::string typed;
        Texts group;                      // the first NAME group afterwards
        const char* shownAgain = nullptr; // the field when shown again, where not what was typed
    };
    // The generator's name goes on in CONT lines that hold its slashes.
    const std::string given = "ä<ö&ü%ß'\"#+#000452#-# Asuda aberabika erami erikiku Asachasulera";
    const std::string generated = "1 NAME " + given + "\n2 CONT NEWLINE /ä<ö&ü%ß'\"#+#000453#-# kinoelki\n"
                                  "2 CONT NEWLINE ä<ö…Ikeranulimo …\n2 CONT NEWLINE/ ä<ö…udki ikerli\n"
                                  "2 CONT NEWLINE\n";
    const Case cases[] = {
        {"surname of a SURN list, von only in the value", lewis, "Lewis Andersson", "Garner, Zieliński",
         &TfrmEditPersonForm::edtClientClientNachName, "Garner, Zielinski",
         {"1 NAME Lewis Andersson /Garner von Zielinski/ Sr", "2 GIVN Lewis Andersson", "2 SPFX von",
          "2 SURN Garner, Zielinski", "2 NSFX Sr"}},
        {"given names beside a SURN list", lewis, "Lewis Andersson", "Garner, Zieliński",
         &TfrmEditPersonForm::edtClientClientVorName, "Louis",
         {"1 NAME Louis /Garner von Zieliński/ Sr", "2 GIVN Louis", "2 SPFX von", "2 SURN Garner, Zieliński",
          "2 NSFX Sr"}},
        {"first word of a SURN list", "1 NAME Avis /Fernandez El Fernández/ III\n2 SURN Fernandez, Fernández\n",
         "Avis", "Fernandez, Fernández", &TfrmEditPersonForm::edtClientClientNachName, "Fernandes, Fernández",
         {"1 NAME Avis /Fernandes El Fernández/ III", "2 SURN Fernandes, Fernández"}},
        {"two SURN lines, given names", anna, "Anna", "Meyer/Schulz", &TfrmEditPersonForm::edtClientClientVorName,
         "Anne", {"1 NAME Anne /Meyer/", "2 SURN Meyer", "2 SURN Schulz"}},
        {"two SURN lines, the first surname", anna, "Anna", "Meyer/Schulz",
         &TfrmEditPersonForm::edtClientClientNachName, "Meier/Schulz",
         {"1 NAME Anna /Meier/", "2 SURN Meier", "2 SURN Schulz"}},
        {"two SURN lines, the second surname", anna, "Anna", "Meyer/Schulz",
         &TfrmEditPersonForm::edtClientClientNachName, "Meyer/Schultz",
         {"1 NAME Anna /Meyer/", "2 SURN Meyer", "2 SURN Schultz"}},
        {"no slashes, given names", "1 NAME Johann Müller\n", "Johann Müller", "",
         &TfrmEditPersonForm::edtClientClientVorName, "Johann Heinrich Müller", {"1 NAME Johann Heinrich Müller"}},
        {"no slashes, a surname given", "1 NAME Johann Müller\n", "Johann Müller", "",
         &TfrmEditPersonForm::edtClientClientNachName, "Schmidt", {"1 NAME Johann Müller /Schmidt/"}},
        {"no slashes, surname from its SURN line", "1 NAME Johann Müller\n2 SURN Müller\n", "NN", "Müller",
         &TfrmEditPersonForm::edtClientClientNachName, "Möller", {"1 NAME Johann Möller", "2 SURN Möller"}},
        {"no slashes, a prefix", "1 NAME Johann Müller\n", "Johann Müller", "",
         &TfrmEditPersonForm::edtClientClientNameEXTClientNPFX, "Dr.",
         {"1 NAME Dr. Johann Müller", "2 NPFX Dr."}},
        // The reply reads the NAME line alone: shown again, the surname is
        // not there; the value holds it for every other reader.
        {"CONT lines, surname", generated, given, "", &TfrmEditPersonForm::edtClientClientNachName, "Kinoelki",
         {"1 NAME " + given, "2 CONT NEWLINE /Kinoelki/ ä<ö…udki ikerli", "2 CONT NEWLINE"}, ""},
        {"CONT lines, given names", generated, given, "", &TfrmEditPersonForm::edtClientClientVorName,
         "ä<ö&ü%ß'\"#+#000452#-# Asuda aberabika erami Asachasulera",
         {"1 NAME ä<ö&ü%ß'\"#+#000452#-# Asuda aberabika erami Asachasulera",
          "2 CONT NEWLINE /ä<ö&ü%ß'\"#+#000453#-# kinoelki", "2 CONT NEWLINE ä<ö…Ikeranulimo …",
          "2 CONT NEWLINE/ ä<ö…udki ikerli", "2 CONT NEWLINE"}},
        {"CONT lines, suffix", generated, given, "", &TfrmEditPersonForm::edtClientClientNameEXTClientNSFX, "Jr.",
         {"1 NAME " + given, "2 CONT NEWLINE /ä<ö&ü%ß'\"#+#000453#-# kinoelki",
          "2 CONT NEWLINE ä<ö…Ikeranulimo …", "2 CONT NEWLINE/ ä<ö…udki ikerli", "2 CONT NEWLINE Jr.", "2 NSFX Jr."}},
        {"CONC pieces without GIVN line, given names", "1 NAME Wilhelmine Charlotte /Lange\n2 CONC nbein-Ostermann/\n",
         "Wilhelmine Charlotte", "Langenbein-Ostermann", &TfrmEditPersonForm::edtClientClientVorName, "Wilma",
         {"1 NAME Wilma /Langenbein-Ostermann/"}},
        {"a surname that takes in the suffix", "1 NAME  /尤/ 氏\n2 SURN 尤\n2 NSFX 氏\n", "", "尤",
         &TfrmEditPersonForm::edtClientClientNachName, "尤氏", {"1 NAME  /尤氏/ 氏", "2 SURN 尤氏", "2 NSFX 氏"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        Use("0 HEAD\n0 @I1@ INDI\n" + c.name + "1 SEX M\n1 NAME Hans /Aka/\n2 TYPE aka\n0 TRLR\n");
        ShowActive(1);
        EXPECT_EQ(Text(form->edtClientClientVorName), c.shownGiven);
        EXPECT_EQ(Text(form->edtClientClientNachName), c.shownSurname);
        // Leaving a field untouched, and editing another field, changes no name line.
        const Texts name = Group(1, "1 NAME");
        Focus(form->edtClientClientVorName);
        TypeAndLeave(form->edtClientClientBeruf, "Bauer");
        EXPECT_EQ(Group(1, "1 NAME"), name);
        TypeAndLeave(form.get()->*c.edit, c.typed.c_str());
        EXPECT_EQ(Group(1, "1 NAME"), c.group);
        EXPECT_TRUE(boxes.empty());
        // The second name stays behind the first.
        const Texts lines = Lines(1);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l == "1 NAME Hans /Aka/"; }),
                  1);
        // Shown again, the name shows what was typed; saved again untouched,
        // it stays.
        form->ShowPerson(1, true, true);
        EXPECT_EQ(Text(form.get()->*c.edit), c.shownAgain ? std::string(c.shownAgain) : c.typed);
        EXPECT_EQ(Group(1, "1 NAME"), c.group);
        TypeAndLeave(form->edtClientClientBeruf, "Müller");
        EXPECT_EQ(Group(1, "1 NAME"), c.group);
        form->hide();
    }
}

// ---- Groups stay where they stand --------------------------------------------------------

// A person as another program exported him: a name with every part, a second
// and a third name, an event whose TYPE comes first, a change stamp.
const char* const kGarner = "0 HEAD\n0 @I1@ INDI\n"
                            "1 NAME Lewis Anderson /Garner/\n2 GIVN Lewis Anderson\n2 SPFX de\n2 SURN Garner\n"
                            "2 NSFX Sr\n2 NPFX Dr.\n2 NICK Lew\n"
                            "1 SEX M\n1 BIRT\n2 DATE 20\n2 PLAC Geburtsort A\n"
                            "1 NAME Louis /Garner/\n2 TYPE aka\n1 NAME Louie /Garner/\n2 TYPE aka\n"
                            "1 DEAT\n2 TYPE Birth of Blanco, Rufus\n2 DATE 20\n2 PLAC Sterbeort B\n"
                            "1 OCCU Farmer\n1 CHAN\n2 DATE 3 MAR 2020\n3 TIME 10:11:12\n0 TRLR\n";

TEST_F(UntouchedValues, AnEditKeepsEveryGroupWhereItStoodAndChangesOnlyTheValueTyped)
{
    struct Case {
        const char* what;
        QLineEdit* TfrmEditPersonForm::*edit;
        const char* typed;
        std::vector<std::pair<std::string, std::string>> changes; // line before -> line after
    } const cases[] = {
        {"given names", &TfrmEditPersonForm::edtClientClientVorName, "Louis Anderson",
         {{"1 NAME Lewis Anderson /Garner/", "1 NAME Louis Anderson /Garner/"},
          {"2 GIVN Lewis Anderson", "2 GIVN Louis Anderson"}}},
        {"surname", &TfrmEditPersonForm::edtClientClientNachName, "Garnier",
         {{"1 NAME Lewis Anderson /Garner/", "1 NAME Lewis Anderson /Garnier/"}, {"2 SURN Garner", "2 SURN Garnier"}}},
        {"nickname", &TfrmEditPersonForm::edtClientClientNameEXTClientNICK, "Buddy", {{"2 NICK Lew", "2 NICK Buddy"}}},
        {"birth place", &TfrmEditPersonForm::edtClientClientGeburtOrt, "Geburtsort B",
         {{"2 PLAC Geburtsort A", "2 PLAC Geburtsort B"}}},
        {"death place below its TYPE", &TfrmEditPersonForm::edtClientClientTodOrt, "Sterbeort C",
         {{"2 PLAC Sterbeort B", "2 PLAC Sterbeort C"}}},
        {"occupation", &TfrmEditPersonForm::edtClientClientBeruf, "Miller", {{"1 OCCU Farmer", "1 OCCU Miller"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        Use(kGarner);
        ShowActive(1);
        Texts expected = Lines(1);
        for (std::string& line : expected) {
            for (const auto& [from, to] : c.changes)
                if (line == from)
                    line = to;
            if (line == "2 DATE 3 MAR 2020")
                line = "2 DATE 14 DEC 2026";
            if (line == "3 TIME 10:11:12")
                line = "3 TIME 11:04:27";
        }
        TypeAndLeave(form.get()->*c.edit, c.typed);
        EXPECT_EQ(Lines(1), expected);
        ClickNamed(form.get(), "btnOK");
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Lines(1), expected);
    }
}

// ---- Dates and sex of a person another program wrote -------------------------------------

const char* const kDates = "0 HEAD\n"
                           "0 @I1@ INDI\n"
                           "1 NAME Jan /Smit/\n"
                           "1 BIRT\n2 DATE 20\n2 PLAC Köln\n"
                           "1 CHR\n2 DATE 9\n"
                           "1 DEAT\n2 DATE AFT 1 OCT 1737\n2 PLAC Lübeck\n"
                           "1 BURI\n2 DATE @#DROMAN@ 5 MAY 753\n"
                           "1 OCCU Bauer\n"
                           "0 @I2@ INDI\n"
                           "1 NAME Eva /Smit/\n"
                           "1 BIRT\n2 DATE 234\n"
                           "1 CHR\n2 DATE BEF 25 OCT 1898\n"
                           "1 DEAT\n2 DATE FROM 18 DEC 1898 TO 2 OCT 1901\n"
                           "1 BURI\n2 DATE BET 26 AUG 2010 AND 12 FEB 2014\n"
                           "0 TRLR\n";

TEST_F(UntouchedValues, DatesAreShownAsStoredAndNoEditOfAnotherFieldRewritesThem)
{
    struct Shown {
        int32_t id;
        Texts dates; // birth, baptism, death, burial
    } const shown[] = {
        {1, {"0020", "0009", "AFT 01.10.1737", "röm. 05.05.0753"}},
        {2, {"0234", "BEF 25.10.1898", "FROM 18.12.1898 TO 02.10.1901", "BET 26.08.2010 AND 12.02.2014"}},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.id);
        Renew();
        Use(kDates);
        ShowActive(s.id);
        EXPECT_EQ((Texts{Text(form->edtClientClientGeburtDate), Text(form->edtClientClientTaufeDate),
                         Text(form->edtClientClientTodDate), Text(form->edtClientClientBestattungDate)}),
                  s.dates);
        // Only the occupation changes; the person had no SEX line and gets none.
        const Texts before = LinesWithout(s.id, {"1 OCCU", "1 CHAN"});
        TypeAndLeave(form->edtClientClientBeruf, "Müller");
        EXPECT_EQ(LinesWithout(s.id, {"1 OCCU", "1 CHAN"}), before);
        EXPECT_EQ(Group(s.id, "1 OCCU"), (Texts{"1 OCCU Müller"}));
        // Leaving a date field without typing changes nothing either.
        Focus(form->edtClientClientGeburtDate);
        Focus(form->edtClientClientTodDate);
        Focus(form->edtClientClientBestattungDate);
        Focus(form->edtClientClientReligion);
        EXPECT_EQ(LinesWithout(s.id, {"1 OCCU", "1 CHAN"}), before);
    }
}

TEST_F(UntouchedValues, AnEditOfAnEventsPlaceKeepsItsDate)
{
    struct Case {
        int32_t id;
        QLineEdit* TfrmEditPersonForm::*place;
        const char* head;
        Texts group; // the event afterwards
    } const cases[] = {
        {1, &TfrmEditPersonForm::edtClientClientGeburtOrt, "1 BIRT", {"1 BIRT", "2 DATE 20", "2 PLAC Bonn"}},
        {1, &TfrmEditPersonForm::edtClientClientTaufeOrt, "1 CHR", {"1 CHR", "2 DATE 9", "2 PLAC Bonn"}},
        {1, &TfrmEditPersonForm::edtClientClientTodOrt, "1 DEAT", {"1 DEAT", "2 DATE AFT 1 OCT 1737", "2 PLAC Bonn"}},
        {1, &TfrmEditPersonForm::edtClientClientBestattungOrt, "1 BURI",
         {"1 BURI", "2 DATE @#DROMAN@ 5 MAY 753", "2 PLAC Bonn"}},
        {2, &TfrmEditPersonForm::edtClientClientGeburtOrt, "1 BIRT", {"1 BIRT", "2 DATE 234", "2 PLAC Bonn"}},
        {2, &TfrmEditPersonForm::edtClientClientTaufeOrt, "1 CHR", {"1 CHR", "2 DATE BEF 25 OCT 1898", "2 PLAC Bonn"}},
        {2, &TfrmEditPersonForm::edtClientClientTodOrt, "1 DEAT",
         {"1 DEAT", "2 DATE FROM 18 DEC 1898 TO 2 OCT 1901", "2 PLAC Bonn"}},
        {2, &TfrmEditPersonForm::edtClientClientBestattungOrt, "1 BURI",
         {"1 BURI", "2 DATE BET 26 AUG 2010 AND 12 FEB 2014", "2 PLAC Bonn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        SCOPED_TRACE(c.id);
        Renew();
        Use(kDates);
        ShowActive(c.id);
        TypeAndLeave(form.get()->*c.place, "Bonn");
        EXPECT_EQ(Group(c.id, c.head), c.group);
        const Texts lines = Lines(c.id);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("1 SEX", 0) == 0; }),
                  0);
    }
}

// A year typed is stored as a year, however few its digits; a range typed in
// the display form is stored in GEDCOM's.
TEST_F(UntouchedValues, TypedYearsAndRangesAreStoredAsTyped)
{
    struct Case {
        const char* typed;
        const char* shown; // the field after it was left
        const char* date;  // the DATE line
    } const cases[] = {
        {"20", "20", "2 DATE 0020"},
        {"9", "9", "2 DATE 0009"},
        {"ABT 20", "ABT 20", "2 DATE ABT 0020"},
        {"1.2.1900", "01.02.1900", "2 DATE 01 FEB 1900"},
        {"BET 26.08.2010 AND 12.02.2014", "BET 26.08.2010 AND 12.02.2014", "2 DATE BET 26 AUG 2010 AND 12 FEB 2014"},
        {"FROM 18.12.1898 TO 2.10.1901", "FROM 18.12.1898 TO 2.10.1901", "2 DATE FROM 18 DEC 1898 TO 02 OCT 1901"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Renew();
        Use(kDates);
        ShowActive(1);
        TypeAndLeave(form->edtClientClientTodDate, c.typed);
        EXPECT_EQ(Text(form->edtClientClientTodDate), c.shown);
        EXPECT_EQ(Group(1, "1 DEAT"), (Texts{"1 DEAT", c.date, "2 PLAC Lübeck"}));
        // Shown again, the stored date is kept by an edit of another field.
        form->ShowPerson(1, true, true);
        const Texts before = LinesWithout(1, {"1 OCCU", "1 CHAN"});
        TypeAndLeave(form->edtClientClientBeruf, "Müller");
        EXPECT_EQ(LinesWithout(1, {"1 OCCU", "1 CHAN"}), before);
    }
}

} // namespace
