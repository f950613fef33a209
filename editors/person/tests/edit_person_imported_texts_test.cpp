// A person imported from a GEDCOM file of another program, shown and edited
// in the person editor offscreen: texts that hold a TAB (a place, an
// occupation) stay in their own fields, a TAB pasted into a field becomes a
// blank, and a person with a married name shows and changes its first name
// only, the married name staying as it was read.
#include "editors/person/tests/edit_person_form_fixture.h"

#include "kernel/tests/print_test_support.h"
#include "store/line_chain.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

using Texts = std::vector<std::string>;

// Person 1 has two NAME records, and the second is typed married with its own SOUR, PAGE and NOTE.
// The BIRT place, the CHR place and the OCCU text each hold a literal TAB, while the DEAT place
// holds none. A blank found later in the death place can therefore only come from the edit.
const char* const kFile = "0 HEAD\n"
                          "1 SOUR ANDERES\n"
                          "1 CHAR UTF-8\n"
                          "0 @I1@ INDI\n"
                          "1 NAME Phoebe Emily /Zieliński/\n"
                          "2 GIVN Phoebe Emily\n"
                          "2 SURN Zieliński\n"
                          "2 SOUR @S1@\n"
                          "3 PAGE Taufbuch S. 12\n"
                          "1 SEX F\n"
                          "1 NAME Phoebe Emily /Garner/\n"
                          "2 TYPE married\n"
                          "2 GIVN Phoebe Emily\n"
                          "2 SURN Garner\n"
                          "2 SOUR @S1@\n"
                          "3 PAGE Heiratsregister Nr. 7\n"
                          "2 NOTE @N1@\n"
                          "1 BIRT\n"
                          "2 DATE 12 MAR 1850\n"
                          "2 PLAC Berlin\tMitte\n"
                          "1 CHR\n"
                          "2 DATE 14 MAR 1850\n"
                          "2 PLAC St. Marien\tBerlin\n"
                          "1 DEAT\n"
                          "2 DATE 3 FEB 1920\n"
                          "2 PLAC Hamburg\n"
                          "1 BURI\n"
                          "2 DATE 6 FEB 1920\n"
                          "2 PLAC Ohlsdorf\n"
                          "1 RELI ev.\n"
                          "1 OCCU Näherin\tPutzmacherin\n"
                          "0 @N1@ NOTE nach der Heirat 1872\n"
                          "0 @S1@ SOUR\n"
                          "1 TITL Kirchenbuch St. Marien\n"
                          "0 TRLR\n";

class EditImportedPerson : public tavlo::testing::TActiveEditPersonFormTest {
protected:
    // The file is written, imported into the data space named Test, which it replaces, and that
    // space is then selected. GImpLoadFile must report a count above zero and GImpReplace must
    // report zero.
    void Import()
    {
        const std::string file = folder.File("anderes.ged");
        // Binary mode keeps the UTF-8 bytes, the TABs and the bare newlines exactly as kFile
        // spells them.
        std::ofstream(file, std::ios::binary) << kFile;
        ASSERT_GT(GImpLoadFile(file.c_str(), 0), 0);
        ASSERT_EQ(GImpReplace("Test", 0), 0);
        bool readOnly = false;
        ASSERT_TRUE(binding.DsSelect("Test", readOnly));
    }

    // A failed read only records a failure and returns the default-constructed record, so the
    // field checks that follow also fail instead of reading garbage.
    TPersRec Stored()
    {
        TPersRec rec;
        EXPECT_TRUE(binding.GetPersByID(1, rec));
        return rec;
    }

    // The NAME records of person 1 as stored, each with the lines below it.
    std::vector<Texts> NameRecords()
    {
        // Only level-1 lines switch inName, so the GIVN, SURN, SOUR, PAGE and NOTE lines stay with
        // the NAME above them. Any other level-1 tag, such as "1 SEX F", ends the record until the
        // next NAME. For kFile this gives two vectors: the first runs from the Zieliński NAME to
        // "3 PAGE Taufbuch S. 12", and the second from the Garner NAME to "2 NOTE @N1@".
        std::vector<Texts> records;
        bool inName = false;
        for (const std::string& line : tavlo::testing::RecordText(Loaded(), 1)) {
            if (line.rfind("1 ", 0) == 0) {
                inName = line.rfind("1 NAME", 0) == 0;
                if (inName)
                    records.emplace_back();
            }
            if (inName)
                records.back().push_back(line);
        }
        return records;
    }

    std::string Field(const QLineEdit* edit) { return edit->text().toStdString(); }
};

} // namespace

TEST_F(EditImportedPerson, TextsWithATabStayInTheirFieldsThroughEveryEdit)
{
    Import();
    ShowActive(1);
    // The dates appear as day.month.year although the file spells them "12 MAR 1850". The TABs are
    // expected verbatim inside the one-line edits.
    struct Shown {
        QLineEdit* edit;
        const char* text;
    } const shown[] = {
        {form->edtClientClientVorName, "Phoebe Emily"},
        {form->edtClientClientNachName, "Zieliński"},
        {form->edtClientClientGeburtDate, "12.03.1850"},
        {form->edtClientClientGeburtOrt, "Berlin\tMitte"},
        {form->edtClientClientTaufeDate, "14.03.1850"},
        {form->edtClientClientTaufeOrt, "St. Marien\tBerlin"},
        {form->edtClientClientTodDate, "03.02.1920"},
        {form->edtClientClientTodOrt, "Hamburg"},
        {form->edtClientClientBestattungDate, "06.02.1920"},
        {form->edtClientClientBestattungOrt, "Ohlsdorf"},
        {form->edtClientClientReligion, "ev."},
        {form->edtClientClientBeruf, "Näherin\tPutzmacherin"},
    };
    // The object name in the message tells which of the twelve fields differs.
    for (const Shown& s : shown)
        EXPECT_EQ(Field(s.edit), s.text) << s.edit->objectName().toStdString();
    // The file's "SEX F" must check the F radio button.
    EXPECT_TRUE(form->rbtClientClientGeschlechtF->isChecked());
    EXPECT_TRUE(SaveScreenshot(form->grab().toImage(), "edit_person_imported_texts.png"));

    // Leaving a field writes every field back: nothing may shift.
    Enter(form->edtClientClientReligion, "rk.");
    // A TAB pasted into a one-line field (two spreadsheet cells) is a blank.
    Enter(form->edtClientClientTodOrt, "Hamburg\tAltona");
    // The pasted TAB is already a blank in the field itself, before focus leaves it.
    EXPECT_EQ(Field(form->edtClientClientTodOrt), "Hamburg Altona");
    // Moving focus away from the death place is what makes the form write back. An empty boxes
    // means no message was shown; otherwise the first one is printed.
    Focus(form->edtClientClientVorName);
    EXPECT_TRUE(boxes.empty()) << Boxes().front();

    const TPersRec saved = Stored();
    EXPECT_EQ(saved.GivenNames, "Phoebe Emily");
    EXPECT_EQ(saved.Surname, "Zieliński");
    // Stored dates are eight digits, year then month then day, so "12 MAR 1850" becomes
    // "18500312". Sex 2 is what the file's F reads as. Title, Nickname and CallName stay empty
    // because the file has no such tags.
    EXPECT_EQ(saved.BirthDate, "18500312");
    EXPECT_EQ(saved.BirthPlace, "Berlin\tMitte");
    EXPECT_EQ(saved.BaptismDate, "18500314");
    EXPECT_EQ(saved.BaptismPlace, "St. Marien\tBerlin");
    EXPECT_EQ(saved.DeathDate, "19200203");
    EXPECT_EQ(saved.DeathPlace, "Hamburg Altona");
    EXPECT_EQ(saved.BurialDate, "19200206");
    EXPECT_EQ(saved.BurialPlace, "Ohlsdorf");
    EXPECT_EQ(saved.Religion, "rk.");
    EXPECT_EQ(saved.Occupation, "Näherin\tPutzmacherin");
    EXPECT_EQ(saved.Sex, 2);
    EXPECT_EQ(saved.Title, "");
    EXPECT_EQ(saved.Nickname, "");
    EXPECT_EQ(saved.CallName, "");

    // The stored lines: the birth and baptism were not written again (their
    // dates keep the file's spelling), the places read keep their TAB.
    const Texts lines = tavlo::testing::RecordText(Loaded(), 1);
    // Each line only has to occur somewhere in person 1's record, and order is not checked. The
    // DATE lines still in the file's own month spelling show that birth and baptism were not
    // rewritten.
    for (const char* line : {"2 DATE 12 MAR 1850", "2 PLAC Berlin\tMitte", "2 DATE 14 MAR 1850",
                             "2 PLAC St. Marien\tBerlin", "2 PLAC Hamburg Altona", "1 OCCU Näherin\tPutzmacherin",
                             "1 RELI rk."})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST_F(EditImportedPerson, AMarriedNameStaysAsItWasReadWhenTheNameIsEdited)
{
    Import();
    // This is taken straight after the import, so comparing after[1] with before[1] proves that
    // the married NAME and every line under it are unchanged.
    const std::vector<Texts> before = NameRecords();
    ASSERT_EQ(before.size(), 2u);
    ShowActive(1);
    // The fields show the first NAME record, not the married one.
    EXPECT_EQ(Field(form->edtClientClientVorName), "Phoebe Emily");
    EXPECT_EQ(Field(form->edtClientClientNachName), "Zieliński");

    Enter(form->edtClientClientVorName, "Phoebe Emilia");
    // Leaving the given-name field triggers the write.
    Focus(form->edtClientClientNachName);
    EXPECT_TRUE(boxes.empty()) << Boxes().front();

    const std::vector<Texts> after = NameRecords();
    ASSERT_EQ(after.size(), 2u);
    // Only the NAME line and GIVN take the new given name. SURN, SOUR and PAGE keep their order
    // below them.
    EXPECT_EQ(after[0], (Texts{"1 NAME Phoebe Emilia /Zieliński/", "2 GIVN Phoebe Emilia", "2 SURN Zieliński",
                               "2 SOUR @S1@", "3 PAGE Taufbuch S. 12"}));
    EXPECT_EQ(after[1], before[1]);
    const TPersRec saved = Stored();
    EXPECT_EQ(saved.GivenNames, "Phoebe Emilia");
    EXPECT_EQ(saved.Surname, "Zieliński");
}
