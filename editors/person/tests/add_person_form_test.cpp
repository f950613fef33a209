// The pick-or-create person dialog on data spaces of the real library,
// shown modally offscreen and answered by timers: the lists it offers, the
// filter, the link made by each entry, the creation of a person, and the
// input aids of the create half.
#include "core/core_settings.h"
#include "core/edit_history.h"
#include "editors/person/add_person_form.h"
#include "editors/person/person_pick_panel.h"
#include "editors/person/tests/person_dialog_fixture.h"
#include "core/ui/tests/timer_test_support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

using Texts = std::vector<std::string>;

// IDs: the header is record 0, then the records in this order.
constexpr int32_t kHans = 1, kEva = 2, kAnna = 3, kOtto = 4, kKarl = 5, kPaul = 6, kFamily = 7;
// Müller against MÜLLER tests case-blind matching of a non-ASCII letter and Weiß against Weiss
// keeps ß apart from ss; Anna has no birth, Otto an ABT date, and Karl, the subject of most
// openings, a birth in 1900.
const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n"
                           "1 FAMS @F1@\n"
                           "0 @I2@ INDI\n1 NAME Eva /MÜLLER/\n1 SEX F\n1 BIRT\n2 DATE 1855\n2 PLAC Köln\n"
                           "1 OCCU Näherin\n1 FAMS @F1@\n"
                           "0 @I3@ INDI\n1 NAME Anna /Weiß/\n1 SEX F\n"
                           "0 @I4@ INDI\n1 NAME Otto /Weiss/\n1 SEX M\n1 BIRT\n2 DATE ABT 1860\n"
                           "0 @I5@ INDI\n1 NAME Karl /Zeller/\n1 SEX M\n1 BIRT\n2 DATE 1900\n"
                           "0 @I6@ INDI\n1 NAME Paul /Müller/\n1 SEX M\n1 BIRT\n2 DATE 1880\n1 FAMC @F1@\n"
                           "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I6@\n"
                           "0 TRLR\n";

// Each ID becomes the object of an entry with empty text; duplicates are kept as given.
TStringObjectList Ids(std::initializer_list<int32_t> ids)
{
    TStringObjectList list;
    for (int32_t id : ids)
        list.AddObject("", id);
    return list;
}

class AddPersonFormTest : public tavlo::testing::TPersonDialogTest {
protected:
    // The form is created after the space is loaded and deleted before the base TearDown, so it
    // never outlives the fixture's state.
    void SetUp() override
    {
        TPersonDialogTest::SetUp();
        Use(kSpace);
        form = new TfrmAddPersonForm;
    }

    void TearDown() override
    {
        delete form;
        TPersonDialogTest::TearDown();
    }

    TPersonPickPanel& Pick() { return *form->pnlClientClientClient; }

    // Texts of the entries now listed, in model order, that is after filtering.
    Texts Listed()
    {
        Texts out;
        for (const TPersonListEntry& e : Pick().Model()->Entries())
            out.push_back(e.Text);
        return out;
    }
    std::vector<int32_t> ListedIds()
    {
        std::vector<int32_t> out;
        for (const TPersonListEntry& e : Pick().Model()->Entries())
            out.push_back(e.ID);
        return out;
    }

    // Makes the entry with this ID current in the list view; a missing ID only adds a failure and
    // the test goes on.
    void SelectId(int32_t id)
    {
        const auto& entries = Pick().Model()->Entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].ID == id) {
                Pick().lbxClientClient->setCurrentIndex(Pick().Model()->index(static_cast<int>(i)));
                return;
            }
        ADD_FAILURE() << "ID " << id << " not listed";
    }

    // Hides the base Answer and drops its dialog argument, since these actions reach the dialog
    // through form.
    void Answer(std::function<void()> action)
    {
        TPersonDialogTest::Answer([action](QDialog*) { action(); });
    }

    // The list changes only after the filter timer and the preview only after the selection timer,
    // so both must fire before anything is read.
    void Filter(const QString& text)
    {
        Pick().edtClientClientFilter->setText(text);
        EXPECT_TRUE(WaitForTimersToFire({Pick().timFilter, Pick().timSelTimer}));
    }

    std::vector<std::string> Record(int32_t id) { return tavlo::testing::RecordText(Loaded(), id); }

    // Karl is the subject and every text preset is empty; a from of 0 switches the year window
    // off, as the lists test shows with 0 to 1820.
    void PickPartner(uint8_t sex, int32_t from = 0, int32_t to = 0, bool choosable = true)
    {
        form->PickPartner("", "", "", "", "", "", "", sex, choosable, kKarl, from, to);
    }

    TfrmAddPersonForm* form = nullptr;
};

bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// ---- Filter -------------------------------------------------------------------------

TEST_F(AddPersonFormTest, FilterNarrowsTheListAndEnterWithAnEmptyListLinksNothing)
{
    // Snapshot of the whole space, compared at the end to show that Return with an empty list
    // changed nothing.
    const std::string before = tavlo::testing::SpaceText(Loaded());
    Texts everyone, mul, weiss;
    bool emptyDisabled = false;
    std::string emptyPreview = "unread";
    Answer([&] {
        everyone = Listed();
        // "mül" must match Müller and MÜLLER alike: Hans, Eva and Paul.
        Filter("mül");
        mul = Listed();
        // "weiß" finds Anna Weiß only, not Otto Weiss.
        Filter(QString::fromUtf8("weiß"));
        weiss = Listed();
        // With no match the select button is disabled, and once the timers have run the preview
        // shows nothing.
        Filter("xyz");
        emptyDisabled = !Pick().btnClientClientSelectOK->isEnabled() && Listed().empty();
        EXPECT_TRUE(WaitForTimersToFire({Pick().timFilter, Pick().timSelTimer}));
        emptyPreview = Pick().edtClientClientNachName->text().toStdString() +
                       Pick().edtClientClientVorName->text().toStdString();
        // Return in the filter with an empty list still ends the dialog as accepted.
        QTest::keyClick(Pick().edtClientClientFilter, Qt::Key_Return);
    });
    PickPartner(0);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(everyone.size(), 6u);
    ASSERT_EQ(mul.size(), 3u);
    for (const std::string& t : mul)
        EXPECT_TRUE(t.find("Müller") != std::string::npos || t.find("MÜLLER") != std::string::npos) << t;
    ASSERT_EQ(weiss.size(), 1u);
    EXPECT_NE(weiss[0].find("Weiß"), std::string::npos);
    EXPECT_TRUE(emptyDisabled);
    EXPECT_EQ(emptyPreview, "");
    EXPECT_EQ(tavlo::testing::SpaceText(Loaded()), before);
    // AllPersons is read after the dialog has closed.
    EXPECT_TRUE(Pick().AllPersons().empty()) << "the full list is emptied on close";

    // The filter of this opening applies at once in the next one.
    Pick().edtClientClientFilter->setText("zell");
    EXPECT_TRUE(WaitForTimersToFire({Pick().timFilter, Pick().timSelTimer}));
    Texts atOnce;
    Answer([&] { atOnce = Listed(); });
    PickPartner(0);
    ASSERT_EQ(atOnce.size(), 1u);
    EXPECT_NE(atOnce[0].find("Zeller"), std::string::npos);
}

TEST_F(AddPersonFormTest, PreviewShowsTheSelectedPersonAfterThePause)
{
    std::string name, place, occupation, date;
    bool female = false, immediate = true;
    Answer([&] {
        SelectId(kEva);
        // Right after the selection the preview must not yet show Eva; it fills only after the
        // selection timer.
        immediate = Pick().edtClientClientVorName->text() == "Eva";
        EXPECT_TRUE(WaitForTimersToFire({Pick().timFilter, Pick().timSelTimer}));
        name = Pick().edtClientClientVorName->text().toStdString();
        place = Pick().edtClientClientGeburtOrt->text().toStdString();
        occupation = Pick().edtClientClientBeruf->text().toStdString();
        date = Pick().edtClientClientGeburtDate->text().toStdString();
        // Female follows from Eva's "1 SEX F".
        female = Pick().rbtClientClientGeschlechtF->isChecked();
    });
    PickPartner(2);
    EXPECT_FALSE(immediate);
    EXPECT_EQ(name, "Eva");
    EXPECT_EQ(place, "Köln");
    EXPECT_EQ(occupation, "Näherin");
    EXPECT_EQ(date, "1855");
    EXPECT_TRUE(female);
}

// ---- Lists --------------------------------------------------------------------------

TEST_F(AddPersonFormTest, ListsFollowSexYearsAndExclusions)
{
    // The list order is not asserted: the IDs are sorted before comparing.
    struct Case {
        const char* what;
        std::function<void()> open;
        std::vector<int32_t> ids; // sorted
    } cases[] = {
        {"everyone", [&] { PickPartner(0); }, {kHans, kEva, kAnna, kOtto, kKarl, kPaul}},
        {"women", [&] { PickPartner(2); }, {kEva, kAnna}},
        // Undated and qualified births are offered; 1900 is outside.
        {"1800 to 1890", [&] { PickPartner(0, 1800, 1890); }, {kHans, kEva, kAnna, kOtto, kPaul}},
        {"window off", [&] { PickPartner(0, 0, 1820); }, {kHans, kEva, kAnna, kOtto, kKarl, kPaul}},
        {"replacement partner",
         [&] { form->PickReplacementPartner(kFamily, "", "", "", "", "", "", "", 1, true, kHans, 1800, 1890); },
         {kHans, kOtto, kPaul}},
        {"exclusions", [&] {
             // Paul is excluded twice and Hans once; the duplicate does no harm, and Karl, the
             // subject, stays listed.
             form->PickGodparent("", "", "", "", "", "", "", 0, true, kKarl, 0, 0, Ids({kPaul, kHans, kPaul}));
         },
         {kEva, kAnna, kOtto, kKarl}},
    };
    // "everyone" includes Karl himself; a window starting at 0 lists all whatever its end; the
    // replacement case offers men only, Karl's 1900 lying outside 1800 to 1890, and keeps its
    // subject Hans listed.
    for (const Case& c : cases) {
        std::vector<int32_t> ids;
        Answer([&] { ids = ListedIds(); });
        // The action was set first; open runs the dialog, and the action copies the IDs while it
        // is shown.
        c.open();
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids) << c.what;
    }
}

TEST_F(AddPersonFormTest, SexPresetAndChoosability)
{
    // Cases run in order on one form: the 9 after the 3 must keep intersex from that opening, and
    // the locked 3 shows that the lock is not tied to the female preset.
    struct Case {
        uint8_t sex;
        bool choosable;
        QRadioButton* TfrmAddPersonForm::*checked;
    } cases[] = {
        {2, false, &TfrmAddPersonForm::rbtClientClientSexFeMale},
        {0, true, &TfrmAddPersonForm::rbtClientClientSexNone},
        {3, false, &TfrmAddPersonForm::rbtClientClientSexInterSex},
        {9, true, &TfrmAddPersonForm::rbtClientClientSexInterSex}, // outside 0..3: kept from before
    };
    for (const Case& c : cases) {
        // Both start at values that fail the checks, so a case whose action never ran is reported.
        bool checked = false, enabled = !c.choosable;
        Answer([&] {
            checked = (form->*c.checked)->isChecked();
            enabled = form->rbtClientClientSexMale->isEnabled();
        });
        PickPartner(c.sex, 0, 0, c.choosable);
        EXPECT_TRUE(checked) << int(c.sex);
        EXPECT_EQ(enabled, c.choosable) << int(c.sex);
    }
}

// ---- Links through the real exports ---------------------------------------------------------

TEST_F(AddPersonFormTest, PickChildReplacesThePresentParents)
{
    // A second couple, Karl and Anna, without children.
    ASSERT_TRUE(binding.AssignSpouseToPerson(kKarl, kAnna, 2));
    // The new family is found by its two members; before the pick, Paul is still a child of F1.
    const int32_t newFamily = binding.FindFamilyByMembers(0, kKarl, kAnna);
    ASSERT_GT(newFamily, 0);
    EXPECT_TRUE(HasLine(Record(kPaul), "1 FAMC @F1@"));
    Answer([&] {
        SelectId(kPaul);
        // The select button links the chosen person as a child of newFamily; Karl and Anna are
        // excluded from the list.
        form->pnlClientClientClient->btnClientClientSelectOK->click();
    });
    form->PickChild(newFamily, "", "", "", "", "", "", "", 0, true, kKarl, kAnna, 0, 0, Ids({kKarl, kAnna}));
    const auto paul = Record(kPaul);
    // Paul's old child link is gone and exactly one remains; rfind with position 0 is a
    // starts-with test.
    EXPECT_FALSE(HasLine(paul, "1 FAMC @F1@"));
    EXPECT_EQ(std::count_if(paul.begin(), paul.end(), [](const std::string& l) { return l.rfind("1 FAMC", 0) == 0; }),
              1);
    // F1 drops Paul from its own lines as well.
    EXPECT_FALSE(HasLine(Record(kFamily), "1 CHIL @I6@"));
}

TEST_F(AddPersonFormTest, PickPartnerOfSexTwoMakesTheSubjectTheHusband)
{
    Answer([&] {
        SelectId(kAnna);
        // Return in the list links the selected person.
        QTest::keyClick(Pick().lbxClientClient, Qt::Key_Return);
    });
    PickPartner(2);
    const int32_t family = binding.FindFamilyByMembers(0, kKarl, kAnna);
    ASSERT_GT(family, 0);
    const auto lines = Record(family);
    // With partner sex 2 the subject Karl (@I5@) becomes HUSB and Anna (@I3@) WIFE.
    EXPECT_TRUE(HasLine(lines, "1 HUSB @I5@"));
    EXPECT_TRUE(HasLine(lines, "1 WIFE @I3@"));
}

TEST_F(AddPersonFormTest, CreateWithSurnameOnlyCreatesLinksAndListsThePerson)
{
    const std::string before = tavlo::testing::SpaceText(Loaded());
    Answer([&] {
        // The blanks around the surname and the birth place must be trimmed when stored.
        form->edtClientClientSurName->setText(" Neumann ");
        form->rbtClientClientSexNone->setChecked(true);
        form->edtClientClientGeburtOrt_->setText("  Bonn ");
        form->btnClientClientCreateOK->click();
    });
    // Preset sex 1 is overridden by the None button, so the record gets "1 SEX U"; Karl is
    // excluded from the list.
    form->PickGodparent("", "", "", "", "", "", "", 1, true, kKarl, 0, 0, Ids({kKarl}));
    EXPECT_FALSE(stayedOpen);
    TStringObjectList godparents;
    binding.GetPersGodparent(kKarl, godparents);
    ASSERT_EQ(godparents.Count(), 1);
    // The godparent list gives IDs as text; with exactly one entry it is the new person.
    const int32_t created = std::stoi(godparents.Strings(0));
    // Neumann was absent before, so the name in the record comes from this creation.
    EXPECT_EQ(before.find("Neumann"), std::string::npos);
    TPersRec rec;
    ASSERT_TRUE(binding.GetPersByID(created, rec));
    EXPECT_EQ(rec.Surname, "Neumann");
    EXPECT_EQ(rec.BirthPlace, "Bonn");
    const auto lines = Record(created);
    EXPECT_TRUE(HasLine(lines, "1 SEX U"));
    // No given names are stored, not the reader's placeholder "NN".
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("NN"), std::string::npos) << line;
    std::string all;
    for (const std::string& line : lines)
        all += line + "|";
    EXPECT_NE(all.find("Neumann"), std::string::npos) << all;

    // The next opening rebuilds the list and must include the person just created.
    std::vector<int32_t> next;
    Answer([&] { next = ListedIds(); });
    PickPartner(0);
    EXPECT_NE(std::find(next.begin(), next.end(), created), next.end());
}

// The create half writes the name as the new-person dialog and the editor
// do, and takes a given name alone; the person is linked either way.
TEST_F(AddPersonFormTest, TheNameIsWrittenGivenBlankSlashSurnameAndAGivenNameAloneIsAName)
{
    struct Case {
        const char* givenNames;
        const char* surname;
        std::vector<std::string> nameLines;
    } cases[] = {
        {"Hildegard", "von Bingen", {"1 NAME Hildegard /von Bingen/", "2 SURN von Bingen", "2 GIVN Hildegard"}},
        {"Hildegard", " ", {"1 NAME Hildegard //", "2 GIVN Hildegard"}},
        {"", "von Bingen", {"1 NAME /von Bingen/", "2 SURN von Bingen"}},
    };
    // Karl's godparents accumulate over the cases; the newest is taken as the highest ID.
    for (const Case& c : cases) {
        boxes.clear();
        stayedOpen = false;
        // DsCntDB must rise by exactly one record per creation.
        const int32_t last = binding.DsCntDB();
        Answer([&] {
            form->edtClientClientSurName->setText(c.surname);
            form->edtClientClientPreName->setText(c.givenNames);
            form->btnClientClientCreateOK->click();
        });
        form->PickGodparent("", "", "", "", "", "", "", 2, true, kKarl, 0, 0, Ids({kKarl}));
        EXPECT_FALSE(stayedOpen) << c.givenNames;
        EXPECT_TRUE(boxes.empty());
        ASSERT_EQ(binding.DsCntDB(), last + 1);
        TStringObjectList godparents;
        binding.GetPersGodparent(kKarl, godparents);
        ASSERT_GE(godparents.Count(), 1);
        int32_t created = 0;
        for (int i = 0; i < godparents.Count(); ++i)
            created = std::max(created, std::stoi(godparents.Strings(i)));
        const auto lines = Record(created);
        const auto name = std::find(lines.begin(), lines.end(), c.nameLines.front());
        // Fails if the name lines would run past the record's end, which also covers a missing
        // NAME line, where find returns end.
        ASSERT_LE(name + static_cast<long>(c.nameLines.size()), lines.end()) << c.givenNames;
        EXPECT_EQ(Texts(name, name + static_cast<long>(c.nameLines.size())), c.nameLines);
        // Preset sex 2 is never changed, so every creation is female.
        EXPECT_TRUE(HasLine(lines, "1 SEX F"));
        // No placeholder stands for the part the person lacks.
        for (const std::string& line : lines)
            EXPECT_EQ(line.find("NN"), std::string::npos) << line;
    }
}

TEST_F(AddPersonFormTest, RefusedCreationsKeepTheWindowOpen)
{
    // The record count is taken once; no refused case may add a record.
    const int32_t last = binding.DsCntDB();
    // Only a person without given names and without surname has no name.
    struct Case {
        const char* givenNames;
        const char* surname;
        bool locked;
        std::string message;
    } cases[] = {
        {"  ", "   ", false, "Die Person muss einen Namen haben!"},
        {"Otto", "Neumann", true, "Die Person konnte nicht angelegt werden!"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        stayedOpen = false;
        // Read-only makes only the storing fail, for the full name of the second case; it is
        // unlocked right after opening, before any check, so a failed check cannot leave the
        // library locked.
        Library().SpaceIsReadOnly = c.locked;
        std::string kept;
        Answer([&] {
            form->edtClientClientSurName->setText(c.surname);
            form->edtClientClientPreName->setText(c.givenNames);
            form->btnClientClientCreateOK->click();
            // Read after the refused click: surname, then given names, both unchanged.
            kept = form->edtClientClientSurName->text().toStdString() +
                   form->edtClientClientPreName->text().toStdString();
        });
        PickPartner(0);
        Library().SpaceIsReadOnly = false;
        EXPECT_TRUE(stayedOpen) << c.surname;
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(kept, c.surname + std::string(c.givenNames));
        EXPECT_EQ(binding.DsCntDB(), last);
    }
}

// ---- Create half ----------------------------------------------------------------------

TEST_F(AddPersonFormTest, EnterInTheGivenNamesFillsTheHistoryAndCallNamesBeforeCreating)
{
    CoreSettings().AllowExtendedInput = true;
    int calls = 0;
    Answer([&] {
        form->edtClientClientSurName->setText("Meier");
        form->edtClientClientPreName->setFocus();
        QTest::keyClicks(form->edtClientClientPreName, "Hans Peter");
        // Return in the given names creates without the create button.
        QTest::keyClick(form->edtClientClientPreName, Qt::Key_Return);
        // Read after the Return: the call-name choices are an empty entry plus each given name,
        // three for "Hans Peter".
        calls = form->cbxClientClientCALL->count();
    });
    PickPartner(1);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(EditHistoryLookup("Hans P", ehName), "eter");
    EXPECT_EQ(calls, 3); // "", "Hans", "Peter"
    TStringObjectList partners;
    // Karl had no partner before, so the single partner ID is the new person.
    binding.GetPartIdsByPersId(kKarl, partners);
    ASSERT_EQ(partners.Count(), 1);
    TPersRec rec;
    ASSERT_TRUE(binding.GetPersByID(std::stoi(partners.Strings(0)), rec));
    EXPECT_EQ(rec.GivenNames, "Hans Peter");
    EXPECT_EQ(rec.Surname, "Meier");
}

TEST_F(AddPersonFormTest, PresetsAreNotCompletedAndTheFullNameLineIsBuilt)
{
    CoreSettings().AllowExtendedInput = true;
    // A history entry that extends the preset; the surname field must still show "Meier".
    AddEditHistoryEntry("Meierhofer", ehName);
    std::string surname, line;
    Answer([&] {
        surname = form->edtClientClientSurName->text().toStdString();
        form->edtClientClientTITL->setText("Dr.");
        form->edtClientClientPreName->setText("Hans");
        form->edtClientClientNICK->setText("Hansi");
        // The full-name memo joins title, given names, nickname in parentheses and surname,
        // separated by single blanks.
        line = form->memClientClientBottomNAME->toPlainText().toStdString();
    });
    form->PickPartner("Meier", "", "", "", "", "", "", 1, true, kKarl, 0, 0);
    EXPECT_EQ(surname, "Meier");
    EXPECT_EQ(line, "Dr. Hans (Hansi) Meier");
    // Opening the dialog leaves the setting as it was.
    EXPECT_TRUE(CoreSettings().AllowExtendedInput);
}

TEST_F(AddPersonFormTest, ModalResultEightDoesNotClose)
{
    bool open = false;
    Answer([&] {
        // Result 8 must not close the dialog: it is still visible right after done(8).
        form->done(8);
        open = form->isVisible();
    });
    PickPartner(0);
    EXPECT_TRUE(open);
}

} // namespace
