// Leaving a field of the person in the editor, offscreen with the window
// active and the focus moved for real: the save of all fields, the empty
// surname, the edit histories, the date warnings in one box, and the field
// that still has the focus when the window is refilled or closed.
#include "editors/person/tests/edit_person_form_fixture.h"

#include "core/ini_file.h"
#include "core/ui/date_edit.h"
#include "services/message_box_hook.h"
#include "services/tests/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

using Texts = std::vector<std::string>;

class PersonDataExit : public tavlo::testing::TActiveEditPersonFormTest {
protected:
    TPersRec Stored(int32_t id)
    {
        TPersRec rec;
        binding.GetPersByID(id, rec);
        return rec;
    }

    Texts History(const char* section)
    {
        TIniFile ini(folder.File("DEFAULTS.INI"));
        return ini.ReadSection(section);
    }
};

const char* const Alone = "0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n"
                          "1 BIRT\n2 DATE 10 MAY 1900\n0 @I2@ INDI\n1 NAME Eva /Berg/\n1 SEX F\n0 TRLR\n";

TEST_F(PersonDataExit, ANameNeedsGivenNamesOrASurnameAndNothingIsStoredWithoutOne)
{
    Use(Alone);
    ShowActive(1);
    // The surname cleared: the given names alone are the name.
    Enter(form->edtClientClientNachName, "  ");
    Focus(form->edtClientClientGeburtOrt);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Stored(1).Surname, "");
    EXPECT_EQ(Stored(1).GivenNames, "Hans");

    // Neither given names nor a surname: every field left says why and
    // nothing is stored until a name is typed.
    const std::string before = SpaceText(Loaded());
    Enter(form->edtClientClientVorName, "  ");
    Enter(form->edtClientClientBeruf, "Bäcker");     // leaves the given names
    Enter(form->edtClientClientNachName, " Schulz "); // leaves the occupation
    const std::string stop = "plain: Die Person muss einen Namen haben!";
    EXPECT_EQ(Boxes(), (Texts{stop, stop}));
    EXPECT_EQ(SpaceText(Loaded()), before);

    boxes.clear();
    QTest::mouseClick(form->rbtClientClientGeschlechtF, Qt::LeftButton);
    ASSERT_TRUE(form->rbtClientClientGeschlechtF->hasFocus());
    const TPersRec saved = Stored(1);
    EXPECT_EQ(saved.Surname, "Schulz");
    EXPECT_EQ(saved.Occupation, "Bäcker");
    EXPECT_EQ(saved.BirthDate, "19000510");
    EXPECT_EQ(saved.Sex, 1); // the radio button is saved when it is left
    Focus(form->edtClientClientReligion);
    EXPECT_EQ(Stored(1).Sex, 2);
    EXPECT_TRUE(boxes.empty());
    const Texts names = History("EditHistName");
    EXPECT_NE(std::find(names.begin(), names.end(), "Schulz"), names.end());
}

TEST_F(PersonDataExit, EachFieldIsSavedWithItsHistoryAndOnlyDatesAreChecked)
{
    Use(Alone);
    ShowActive(1);
    Enter(form->edtClientClientGeburtDate, "1.2.1900");
    Enter(form->edtClientClientGeburtOrt, "Bonn");
    EXPECT_EQ(form->edtClientClientGeburtDate->text(), "01.02.1900");
    EXPECT_EQ(Stored(1).BirthDate, "19000201");
    Enter(form->edtClientClientTodDate, "1850"); // the birth place is left
    EXPECT_EQ(Stored(1).BirthPlace, "Bonn");
    Enter(form->edtClientClientReligion, "rk"); // a death before the birth
    EXPECT_EQ(Boxes(), (Texts{"Das Sterbedatum der Person liegt vor dem Geburtsdatum!\r\n"}));
    EXPECT_EQ(boxes[0].Title, "Information");
    Enter(form->edtClientClientBeruf, "Bäcker");
    form->pctClientClient->setCurrentWidget(form->pctClientClientNameEXT);
    Enter(form->edtClientClientNameEXTClientNICK, "Hein");
    Enter(form->edtClientClientNameEXTClientTITL, "Graf");
    Focus(form->cbxClientClientNameEXTClientCALL);
    form->cbxClientClientNameEXTClientCALL->setCurrentIndex(1);
    Focus(form->edtClientClientVorName);
    EXPECT_EQ(boxes.size(), 1u); // places, names and lists check no date

    const TPersRec saved = Stored(1);
    EXPECT_EQ(saved.Religion, "rk");
    EXPECT_EQ(saved.Occupation, "Bäcker");
    EXPECT_EQ(saved.Nickname, "Hein");
    EXPECT_EQ(saved.Title, "Graf");
    EXPECT_EQ(saved.CallName, "Hans");
    EXPECT_EQ(saved.DeathDate, "1850");
    EXPECT_EQ(History("EditHistPlace"), (Texts{"Bonn"}));
    EXPECT_EQ(History("EditHistName"), (Texts{"Hein"}));
    EXPECT_EQ(History("EditHistOccu"), (Texts{"Bäcker"}));
    EXPECT_EQ(History("EditHist"), (Texts{"01.02.1900", "1850", "rk", "Graf"}));
}

TEST_F(PersonDataExit, LeavingTheGivenNamesRebuildsTheCallNamesKeepingTheChosenOne)
{
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Anna Maria /Meier/\n2 _RUFNAME Maria\n0 TRLR\n");
    ShowActive(1);
    Enter(form->edtClientClientVorName, "Maria Luise");
    Focus(form->edtClientClientNachName);
    QComboBox* calls = form->cbxClientClientNameEXTClientCALL;
    ASSERT_EQ(calls->count(), 3);
    EXPECT_EQ(calls->itemText(2), "Luise");
    EXPECT_EQ(calls->currentText(), "Maria");
    EXPECT_EQ(Stored(1).CallName, "Maria");
}

// Mother 2 died 313 days before the birth of 1; partner 3 is 61 years older.
const char* const Family = "0 HEAD\n"
                           "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
                           "0 @I2@ INDI\n1 NAME Eva /Meier/\n1 SEX F\n1 DEAT\n2 DATE 1 JUL 1899\n1 FAMS @F1@\n"
                           "0 @I3@ INDI\n1 NAME Ida /Alt/\n1 SEX F\n1 BIRT\n2 DATE 1 JAN 1839\n1 FAMS @F2@\n"
                           "0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I1@\n"
                           "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n"
                           "0 TRLR\n";

TEST_F(PersonDataExit, LeftDateIsCheckedAgainstParentsAndPartnerInOneBox)
{
    Use(Family);
    ShowActive(1);
    ASSERT_EQ(form->edtClientTopMother->property("Tag").toInt(), 2);
    Enter(form->edtClientClientGeburtDate, "10.05.1900");
    Focus(form->edtClientClientGeburtOrt);
    EXPECT_EQ(Boxes(), (Texts{"Das Geburtsdatum der Person liegt nach dem Sterbedatum der Mutter!\r\n"
                              "Die Partner sind mehr als 60 Jahre unterschiedlich alt!\r\n"}));

    // A partial date is checked, and shown yellow.
    boxes.clear();
    Enter(form->edtClientClientTodDate, "31.12.1920");
    Enter(form->edtClientClientGeburtDate, "1800");
    Focus(form->edtClientClientGeburtOrt);
    EXPECT_EQ(form->edtClientClientGeburtDate->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(Boxes(), (Texts{"Die Person ist älter als 120 Jahre geworden!\r\n"}));

    // Text that is no date turns red, is saved as typed and is not checked.
    boxes.clear();
    Enter(form->edtClientClientTodDate, "kein Datum");
    Focus(form->edtClientClientTodOrt);
    EXPECT_EQ(form->edtClientClientTodDate->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Stored(1).DeathDate, "kein Datum");
}

// ---- The field that has the focus when the window closes or is refilled ------------------

// A way out of the editor, taken while the edit has the focus; whether it
// stores what is being typed (OK does, Escape and the close box cancel).
struct TWayOut {
    const char* way;
    std::function<void(QDialog*, QLineEdit*)> close;
    bool stores;
};

// The ways out every editor window has: its close box, Escape and OK.
std::vector<TWayOut> WaysOut()
{
    return {
        {"close box", [](QDialog* window, QLineEdit*) { window->close(); }, false},
        {"Escape", [](QDialog*, QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Escape); }, false},
        {"OK", [](QDialog* window, QLineEdit*) { ClickNamed(window, "btnOK"); }, true},
    };
}

TEST_F(PersonDataExit, TypedSurnameIsStoredByOkAndNavigationAndDroppedByCancel)
{
    std::vector<TWayOut> ways = WaysOut();
    // A tool button takes no focus: the refill comes with the focus still there.
    ways.push_back({"navigation in place", [this](QDialog* window, QLineEdit*) {
                        form->ShowPerson(2, true, true);
                        EXPECT_EQ(form->edtClientClientNachName->text(), "Berg");
                        window->close();
                    },
                    true});
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        Use(Alone);
        const std::string typed = std::string("Neu ") + way.way;
        WhenModalShown([&](QDialog* window) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            Enter(form->edtClientClientNachName, typed.c_str());
            way.close(window, form->edtClientClientNachName);
        });
        form->ShowPerson(1, true, true);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(Stored(1).Surname, way.stores ? typed : std::string("Meier"));
        EXPECT_EQ(Stored(2).Surname, "Berg");
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(PersonDataExit, WithoutANameOkKeepsTheWindowOpenAndCancelClosesStoringNothing)
{
    std::vector<TWayOut> ways = WaysOut();
    ways.push_back({"OK and new sheet", [](QDialog* window, QLineEdit*) { ClickNamed(window, "btnOkSelect"); }, true});
    const std::string stop = "plain: Die Person muss einen Namen haben!";
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        Use(Alone);
        boxes.clear();
        std::string before;
        bool openAfterClose = false;
        std::string occupation, deathDate;
        std::size_t boxesByClose = 0;
        WhenModalShown([&](QDialog* window) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            Enter(form->edtClientClientNachName, "");
            Enter(form->edtClientClientVorName, ""); // "Hans //" is stored
            before = SpaceText(Loaded());
            Enter(form->edtClientClientBeruf, "Bäcker");
            Enter(form->edtClientClientTodDate, "1960");
            // Nothing is stored while the person has no name.
            EXPECT_EQ(SpaceText(Loaded()), before);
            const std::size_t shown = boxes.size();
            way.close(window, form->edtClientClientTodDate);
            boxesByClose = boxes.size() - shown;
            openAfterClose = window->isVisible();
            if (!openAfterClose)
                return;
            occupation = form->edtClientClientBeruf->text().toStdString();
            deathDate = form->edtClientClientTodDate->text().toStdString();
            // A surname typed now, and the typing is stored with it.
            Enter(form->edtClientClientNachName, "Schulz");
            ClickNamed(window, "btnOK");
        });
        form->ShowPerson(1, true, true);
        EXPECT_FALSE(form->isVisible());
        for (const std::string& box : Boxes())
            EXPECT_EQ(box, stop);
        if (!way.stores) {
            EXPECT_FALSE(openAfterClose);
            EXPECT_EQ(boxesByClose, 0u);
            EXPECT_EQ(SpaceText(Loaded()), before);
            continue;
        }
        EXPECT_TRUE(openAfterClose);
        EXPECT_EQ(boxesByClose, 1u);
        EXPECT_EQ(occupation, "Bäcker");
        EXPECT_EQ(deathDate, "1960");
        // Closed with plain OK at last: no sheet is asked for.
        EXPECT_EQ(form->SelectedPersID(), -1);
        const TPersRec saved = Stored(1);
        EXPECT_EQ(saved.Surname, "Schulz");
        EXPECT_EQ(saved.Occupation, "Bäcker");
        EXPECT_FALSE(saved.DeathDate.empty());
        EXPECT_EQ(saved.BirthDate, "19000510");
    }
}

TEST_F(PersonDataExit, LongerStoredTextsStayWholeAndAFullFieldShowsTheHint)
{
    // 96 characters: more than a field takes when typed.
    const std::string place = "Sankt Johann im Pongau, Bezirk Sankt Johann im Pongau, Land Salzburg, "
                              "Republik Österreich";
    ASSERT_GT(QString::fromStdString(place).size(), 80);
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 PLAC " + place +
        "\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Eva /Berg/\n1 SEX F\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 12 MAY 1925\n2 PLAC " +
        place + "\n0 @I3@ INDI\n1 NAME Otto /Lang/\n1 SEX M\n0 TRLR\n");
    ShowActive(1);
    const QLabel* hint = form->lblClientClientLengthCut;
    EXPECT_EQ(form->edtClientClientGeburtOrt->text().toStdString(), place);
    EXPECT_EQ(form->edtClientBottomClientClientClientDateLocClientMarr1Loc->text().toStdString(), place);
    EXPECT_TRUE(hint->isVisibleTo(form.get()));
    // Leaving another field stores every field: the place stays whole.
    Enter(form->edtClientClientBeruf, "Bauer");
    Focus(form->edtClientClientReligion);
    EXPECT_EQ(Stored(1).BirthPlace, place);
    EXPECT_EQ(Stored(1).Occupation, "Bauer");

    // Fields that are not full: no hint. A longer text pasted is cut at 80
    // characters, and the hint says so.
    form->ShowPerson(3, true, true);
    EXPECT_EQ(form->edtClientClientGeburtOrt->text(), "");
    EXPECT_FALSE(hint->isVisibleTo(form.get()));
    Focus(form->edtClientClientBeruf);
    form->edtClientClientBeruf->insert(QString(100, 'x'));
    EXPECT_EQ(form->edtClientClientBeruf->text().size(), 80);
    EXPECT_TRUE(hint->isVisibleTo(form.get()));
    EXPECT_EQ(hint->text().toStdString(),
              "Ein Eintrag hat höchstens 80 Zeichen; was darüber hinausgeht, wird abgeschnitten.");
}

TEST_F(PersonDataExit, FillThatHidesTheFocusedFieldWritesNothing)
{
    // Person 2's call name is none of her given names: the window shows no
    // call name, and a save of the half-filled window would drop it.
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n"
        "0 @I2@ INDI\n1 NAME Eva /Berg/\n2 _RUFNAME Mia\n0 TRLR\n");
    ShowActive(1);
    form->pctClientClient->setCurrentWidget(form->pctClientClientNameEXT);
    Focus(form->edtClientClientNameEXTClientNICK);
    const std::string before = SpaceText(Loaded());
    // The confidential pages go at this fill, and with them the page of the
    // focused edit is left for the siblings' page.
    ViewSecretDescription = false;
    form->ShowPerson(2, true, true);
    EXPECT_EQ(form->pctClientClient->currentWidget(), form->pctClientClientGeschwstr);
    EXPECT_FALSE(form->edtClientClientNameEXTClientNICK->hasFocus());
    EXPECT_EQ(SpaceText(Loaded()), before);
    EXPECT_EQ(Stored(2).CallName, "Mia");
    EXPECT_TRUE(boxes.empty());
}

} // namespace
