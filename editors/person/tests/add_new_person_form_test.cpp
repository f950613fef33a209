// The new-person dialog on data spaces of the real library, shown modally
// offscreen and answered by timers: what a creation stores, the refusals
// that keep the window open, the presets of Execute and the name history.
#include "core/edit_history.h"
#include "editors/person/add_new_person_form.h"
#include "editors/person/tests/person_dialog_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>

using namespace tavlo;

namespace {

const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n"
                           "0 TRLR\n";

// Each test gets a new fixture, so the form and the loaded space start fresh per test, while every
// Execute within one test reuses the same form and so inherits its previous state.
class AddNewPersonFormTest : public tavlo::testing::TPersonDialogTest {
protected:
    // Loads kSpace after the base setup, so every test begins with a header, the one stored person
    // and a trailer, and measures creations as the change in the person count.
    void SetUp() override
    {
        TPersonDialogTest::SetUp();
        Use(kSpace);
    }

    // DsCntPers gives the count as text; std::stoi turns it into a number and throws if the text
    // does not begin with one.
    int Persons() { return std::stoi(binding.DsCntPers()); }

    // Looks for an exact whole line in the record's text, so "1 SEX M" does not match a longer
    // line that merely contains it.
    bool HasLine(int32_t id, const std::string& line)
    {
        const auto lines = tavlo::testing::RecordText(Loaded(), id);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    TfrmAddNewPersonForm form;
    // Execute writes the ID of the created person here; -1 marks that no Execute has run yet, and
    // the close test shows that a form without any creation hands back 0.
    int32_t newId = -1;
};

TEST_F(AddNewPersonFormTest, CreationsStoreNamesAndSexAsChosen)
{
    // The member pointer names a radio button per case, and form.*sex picks that button on this
    // test's form; sexLine is the stored line the button must produce, e.g. the intersex button
    // gives "1 SEX X".
    struct Case {
        const char* givenNames;
        const char* surname;
        QRadioButton* TfrmAddNewPersonForm::*sex;
        const char* sexLine;
    } cases[] = {
        {"", "Meier", &TfrmAddNewPersonForm::rbtClientClientSexMale, "1 SEX M"},
        {"Eva", "Weiß", &TfrmAddNewPersonForm::rbtClientClientSexFeMale, "1 SEX F"},
        {"Kim", "Sommer", &TfrmAddNewPersonForm::rbtClientClientSexNone, "1 SEX U"},
        {"Alex", "Winter", &TfrmAddNewPersonForm::rbtClientClientSexInterSex, "1 SEX X"},
    };
    // All cases share one form and one space, so each compares the person count with its own value
    // taken before it ran.
    for (const Case& c : cases) {
        const int before = Persons();
        // The action runs while Execute holds the dialog open: it types the given names, checks
        // the sex and presses create, while the surname arrives as Execute's preset.
        Answer([&](QDialog*) {
            form.edtClientClientPreName->setText(QString::fromUtf8(c.givenNames));
            (form.*c.sex)->setChecked(true);
            form.btnClientClientCreateOK->click();
        });
        const int result = form.Execute(0, true, c.surname, newId);
        EXPECT_EQ(result, mrOk) << c.surname;
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(Persons(), before + 1);
        TPersRec rec;
        ASSERT_TRUE(binding.GetPersByID(newId, rec)) << c.surname;
        EXPECT_EQ(rec.Surname, c.surname);
        // The first case leaves the given names empty, so what the reader returns for them is not
        // checked.
        if (*c.givenNames) {
            EXPECT_EQ(rec.GivenNames, c.givenNames);
        }
        EXPECT_TRUE(HasLine(newId, c.sexLine)) << c.surname;
    }
    // None of the four creations may show a message box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AddNewPersonFormTest, RefusedCreationsKeepTheWindowOpenAndNeverReturnOk)
{
    // An earlier creation, whose ID must come back with the Cancel.
    Answer([&](QDialog*) { form.btnClientClientCreateOK->click(); });
    // An ASSERT, because the refused cases compare newId with this ID and need a real one.
    ASSERT_EQ(form.Execute(0, true, "Meier", newId), mrOk);
    const int32_t earlier = newId;
    ASSERT_GT(earlier, 0);

    // Only a person without given names and without surname has no name.
    struct Case {
        const char* givenNames;
        const char* surname;
        bool locked;
        std::string message;
    } cases[] = {
        {" ", "   ", false, "Die Person muss einen Namen haben!"},
        {"Otto", "Neumann", true, "Die Person konnte nicht angelegt werden!"},
    };
    // The first case has only blanks in both names, which counts as no name; the second has a full
    // name but a read-only space, so only the storing fails.
    for (const Case& c : cases) {
        boxes.clear();
        const int before = Persons();
        Library().SpaceIsReadOnly = c.locked;
        std::string kept;
        Answer([&](QDialog*) {
            form.edtClientClientPreName->setText(c.givenNames);
            form.btnClientClientCreateOK->click();
            // Read after the refused click: both fields must still hold what was entered, given
            // names first and surname second, joined by a bar.
            kept = form.edtClientClientPreName->text().toStdString() + "|" +
                   form.edtClientClientSurName->text().toStdString();
        });
        const int result = form.Execute(0, true, c.surname, newId);
        // Unlocked right after Execute and before any check, so a failing ASSERT cannot leave the
        // library read-only for later cases or tests.
        Library().SpaceIsReadOnly = false;
        EXPECT_TRUE(stayedOpen) << c.surname;
        EXPECT_EQ(result, mrCancel);
        // The refusal leaves newId at the ID of the earlier creation instead of clearing it.
        EXPECT_EQ(newId, earlier);
        EXPECT_EQ(kept, std::string(c.givenNames) + "|" + c.surname);
        // Exactly one box per refusal, since boxes was emptied at the start of the case.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, c.message);
        // The program's own box, which has a title; the plain box has none.
        EXPECT_FALSE(boxes[0].Title.empty());
        EXPECT_EQ(Persons(), before);
    }
}

// The name value other programs read: one blank before the slash, none
// inside the slashes; a given name alone and a surname alone are names, and
// a part the person lacks gets no line.
TEST_F(AddNewPersonFormTest, TheNameIsWrittenGivenBlankSlashSurnameAndAGivenNameAloneIsAName)
{
    // nameLines are the lines expected at the very start of the record; readGiven and readSurname
    // are what the reader returns, empty meaning not compared. The fifth case shows the NAME line
    // with outer blanks trimmed and inner runs collapsed, while SURN and GIVN keep the input as
    // entered; a surname of blanks becomes "//" with no SURN line.
    struct Case {
        const char* givenNames;
        const char* surname;
        std::vector<std::string> nameLines;
        const char* readGiven;
        const char* readSurname;
    } cases[] = {
        {"Hildegard", "von Bingen", {"1 NAME Hildegard /von Bingen/", "2 SURN von Bingen", "2 GIVN Hildegard"},
         "Hildegard", "von Bingen"},
        {"Hildegard", "", {"1 NAME Hildegard //", "2 GIVN Hildegard"}, "Hildegard", ""},
        {"Hildegard", "  ", {"1 NAME Hildegard //", "2 GIVN Hildegard"}, "Hildegard", ""},
        {"", "von Bingen", {"1 NAME /von Bingen/", "2 SURN von Bingen"}, "", "von Bingen"},
        {" Anna  Maria ", " de la Cruz", {"1 NAME Anna Maria /de la Cruz/", "2 SURN  de la Cruz", "2 GIVN  Anna  Maria "},
         "Anna  Maria", "de la Cruz"},
        {"عائشة", "", {"1 NAME عائشة //", "2 GIVN عائشة"}, "عائشة", ""},
    };
    for (const Case& c : cases) {
        boxes.clear();
        const int before = Persons();
        Answer([&](QDialog*) {
            form.edtClientClientPreName->setText(QString::fromUtf8(c.givenNames));
            form.btnClientClientCreateOK->click();
        });
        ASSERT_EQ(form.Execute(0, true, c.surname, newId), mrOk) << c.givenNames << "|" << c.surname;
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Persons(), before + 1);
        const auto lines = tavlo::testing::RecordText(Loaded(), newId);
        // At least one line more than the name lines, since the sex line must follow them.
        ASSERT_GE(lines.size(), c.nameLines.size() + 1);
        // Only the leading lines are compared; the cast gives the iterator offset a signed type.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(c.nameLines.size())),
                  c.nameLines);
        // No sex button is touched in this test, so the form's default gives "1 SEX U" directly
        // after the name lines.
        EXPECT_EQ(lines[c.nameLines.size()], "1 SEX U");
        TPersRec rec;
        ASSERT_TRUE(binding.GetPersByID(newId, rec));
        if (*c.readGiven)
            EXPECT_EQ(rec.GivenNames, c.readGiven);
        if (*c.readSurname)
            EXPECT_EQ(rec.Surname, c.readSurname);
        else
            EXPECT_EQ(rec.Surname.find_first_not_of(' '), std::string::npos) << rec.Surname;
    }
}

TEST_F(AddNewPersonFormTest, EnterInTheGivenNamesFillsTheHistoryBeforeCreating)
{
    // Set before the first opening; the rest of the test expects the name history to be filled by
    // this opening and used by the next.
    CoreSettings().AllowExtendedInput = true;
    Answer([&](QDialog*) {
        // The given-names field must hold the focus when the window opens, so typing lands there
        // without a click.
        EXPECT_TRUE(form.edtClientClientPreName->hasFocus());
        QTest::keyClicks(form.edtClientClientPreName, "Hans Peter");
        // Return alone creates: no create button is clicked in this action.
        QTest::keyClick(form.edtClientClientPreName, Qt::Key_Return);
    });
    // Sex preset 1 selects the male button, hence "1 SEX M" below.
    EXPECT_EQ(form.Execute(1, true, "Meier", newId), mrOk);
    EXPECT_FALSE(stayedOpen);
    // EditHistoryLookup returns what completes the prefix: "Hans P" plus "eter" is the entry
    // stored by the Return.
    EXPECT_EQ(EditHistoryLookup("Hans P", ehName), "eter");
    TPersRec rec;
    ASSERT_TRUE(binding.GetPersByID(newId, rec));
    EXPECT_EQ(rec.GivenNames, "Hans Peter");
    EXPECT_TRUE(HasLine(newId, "1 SEX M"));

    // The next opening completes the given names from the history; the
    // surname preset is not touched by it.
    AddEditHistoryEntry("Zellerbach", ehName);
    std::string completed, surname;
    Answer([&](QDialog*) {
        QTest::keyClicks(form.edtClientClientPreName, "Hans P");
        completed = form.edtClientClientPreName->text().toStdString();
        surname = form.edtClientClientSurName->text().toStdString();
    });
    // Nothing is clicked in this action, so Execute returns mrCancel.
    EXPECT_EQ(form.Execute(0, true, "Zeller", newId), mrCancel);
    EXPECT_EQ(completed, "Hans Peter");
    EXPECT_EQ(surname, "Zeller");
}

TEST_F(AddNewPersonFormTest, PresetSexAndItsLock)
{
    // The cases run in order on one form: sex 7 follows sex 2 and so must keep the female button
    // from that opening.
    struct Case {
        uint8_t sex;
        bool choosable;
        QRadioButton* TfrmAddNewPersonForm::*expected;
    } cases[] = {
        {2, false, &TfrmAddNewPersonForm::rbtClientClientSexFeMale},
        // Outside 0 to 3: the choice of the previous opening stays.
        {7, true, &TfrmAddNewPersonForm::rbtClientClientSexFeMale},
        {3, true, &TfrmAddNewPersonForm::rbtClientClientSexInterSex},
        {0, true, &TfrmAddNewPersonForm::rbtClientClientSexNone},
        {1, true, &TfrmAddNewPersonForm::rbtClientClientSexMale},
    };
    for (const Case& c : cases) {
        // checked, enabled and givenEmpty start at values that fail the checks, so a case whose
        // action never ran is reported.
        bool checked = false, enabled = !c.choosable, givenEmpty = false;
        Answer([&](QDialog*) {
            checked = (form.*c.expected)->isChecked();
            // Both outer buttons are sampled, so the lock must cover male and intersex alike.
            enabled = form.rbtClientClientSexMale->isEnabled() && form.rbtClientClientSexInterSex->isEnabled();
            givenEmpty = form.edtClientClientPreName->text().isEmpty();
            // Given names typed here are left behind, so the next opening shows whether Execute
            // empties the field.
            form.edtClientClientPreName->setText("Rest");
        });
        EXPECT_EQ(form.Execute(c.sex, c.choosable, "Meier", newId), mrCancel);
        EXPECT_TRUE(checked) << int(c.sex);
        EXPECT_EQ(enabled, c.choosable) << int(c.sex);
        EXPECT_TRUE(givenEmpty) << int(c.sex);
    }
    // With the buttons locked, the preset is what gets stored.
    Answer([&](QDialog*) { form.btnClientClientCreateOK->click(); });
    // Preset 2 with locked buttons: female is stored although the action checks no button.
    EXPECT_EQ(form.Execute(2, false, "Meier", newId), mrOk);
    EXPECT_TRUE(HasLine(newId, "1 SEX F"));
    // Enter on a sex button creates as well.
    Answer([&](QDialog*) { QTest::keyClick(form.rbtClientClientSexInterSex, Qt::Key_Return); });
    EXPECT_EQ(form.Execute(3, true, "Meier", newId), mrOk);
    EXPECT_TRUE(HasLine(newId, "1 SEX X"));
}

TEST_F(AddNewPersonFormTest, CloseRequestWithResultEightIsRefused)
{
    bool open = false;
    Answer([&](QDialog* dialog) {
        // The request to close with result 8 must be refused: the dialog is still visible right
        // after done.
        dialog->done(8);
        open = dialog->isVisible();
    });
    // Execute still returns mrCancel, and since this form never created anyone the ID comes back
    // as 0.
    EXPECT_EQ(form.Execute(0, true, "Meier", newId), mrCancel);
    EXPECT_TRUE(open);
    EXPECT_EQ(newId, 0);
}

} // namespace

TEST_F(AddNewPersonFormTest, AFullNameFieldSaysThatTheRestIsCut)
{
    // Longer than the 80-character limit of a name field.
    const std::string longName(100, 'x');
    // told is whether the cut label shows; storedSurnameLength is the stored surname in bytes, 5
    // for "Meier" and 80 for the cut 100-character preset.
    const struct {
        const char* what;
        std::string preset;
        QString typedGiven;
        bool told;
        int storedSurnameLength;
    } cases[] = {
        {"short names", "Meier", QStringLiteral("Eva"), false, 5},
        {"preset longer than the field", longName, QStringLiteral("Eva"), true, 80},
        {"given names typed up to the limit", "Meier", QString(90, u'y'), true, 5},
    };
    for (const auto& c : cases) {
        bool visible = false;
        Answer([&](QDialog*) {
            form.edtClientClientPreName->setText(c.typedGiven);
            // Read right after setText, so the label must react to a cut preset as well as to cut
            // given names while the surname stays short.
            visible = form.lblClientClientNameCut->isVisible();
            form.btnClientClientCreateOK->click();
        });
        ASSERT_EQ(form.Execute(0, true, c.preset, newId), mrOk) << c.what;
        EXPECT_EQ(visible, c.told) << c.what;
        TPersRec rec;
        ASSERT_TRUE(binding.GetPersByID(newId, rec)) << c.what;
        EXPECT_EQ(static_cast<int>(rec.Surname.size()), c.storedSurnameLength) << c.what;
    }
}

// The two names hold 80 characters, counted as characters: a letter outside
// the basic plane (two UTF-16 units) counts once and is never cut in half,
// whether typed, pasted or preset.
TEST_F(AddNewPersonFormTest, NameLimitsCountCharactersNotUtf16Units)
{
    const QString gothic = QString::fromUtf8("\xF0\x90\x8C\xB0"); // one character, two UTF-16 units
    QString given, surname;
    bool told = false;
    Answer([&](QDialog*) {
        // Typed one by one: 80 characters are taken, the 81st is refused.
        form.edtClientClientPreName->setFocus();
        // 81 key presses, each carrying the two-unit text; the 81st must be refused whole instead
        // of leaving half a character.
        for (int i = 0; i < 81; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, gothic);
            QApplication::sendEvent(form.edtClientClientPreName, &press);
        }
        given = form.edtClientClientPreName->text();
        // Pasted: 79 plain letters and three more characters; only the first
        // of them fits, whole.
        form.edtClientClientSurName->clear();
        form.edtClientClientSurName->setFocus();
        // 82 characters, 85 UTF-16 units, pasted at once: 79 letters plus one two-unit character
        // fill the 80.
        QApplication::clipboard()->setText(QString(79, u'a') + gothic + gothic + gothic);
        form.edtClientClientSurName->paste();
        surname = form.edtClientClientSurName->text();
        told = form.lblClientClientNameCut->isVisible();
        // Saves a picture of the cut state as add_new_person_limit.png in the working directory.
        form.grab().save(QStringLiteral("add_new_person_limit.png"));
        form.btnClientClientCreateOK->click();
    });
    ASSERT_EQ(form.Execute(0, true, "Meier", newId), mrOk);
    // 160 UTF-16 units are 80 characters of two units each.
    EXPECT_EQ(given.size(), 160);
    EXPECT_EQ(given, gothic.repeated(80));
    EXPECT_EQ(surname, QString(79, u'a') + gothic);
    EXPECT_TRUE(told);
    TPersRec rec;
    ASSERT_TRUE(binding.GetPersByID(newId, rec));
    // Compared through toStdString, so the stored value is UTF-8 holding all 80 characters.
    EXPECT_EQ(rec.GivenNames, gothic.repeated(80).toStdString());
    EXPECT_EQ(rec.Surname, (QString(79, u'a') + gothic).toStdString());

    // A preset of more than 80 characters is cut after the 80th, never inside one.
    Answer([&](QDialog*) {
        surname = form.edtClientClientSurName->text();
        told = form.lblClientClientNameCut->isVisible();
        form.btnClientClientCreateOK->click();
    });
    // 79 letters plus two characters make 81; the cut keeps the first of the two whole and drops
    // the second.
    ASSERT_EQ(form.Execute(0, true, (QString(79, u'b') + gothic + gothic).toStdString(), newId), mrOk);
    EXPECT_EQ(surname, QString(79, u'b') + gothic);
    EXPECT_TRUE(told);
}
