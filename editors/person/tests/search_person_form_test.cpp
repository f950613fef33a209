// The person search dialog offscreen: its first showing, the date checks,
// the last-change buttons, Enter, the persistence of the criteria and the
// ways it ends; then its criteria on a real GEDCOM file and its picture.
#include "core/date_time.h"
#include "editors/person/search_person_criteria.h"
#include "editors/person/search_person_form.h"
#include "editors/person/tests/person_dialog_fixture.h"
#include "views/person/tests/sheet_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <set>

namespace tavlo {
namespace {

class SearchPersonForm : public testing::TPersonDialogTest {
protected:
    void TearDown() override
    {
        // Clears the clock a test may have set through SetClock before the base teardown runs,
        // since that clock's lambda captures a local of the test.
        SetClock(nullptr);
        testing::TPersonDialogTest::TearDown();
    }

    // Runs Execute and the action on the shown window; a window still open
    // afterwards is cancelled and noted.
    int Run(TfrmSearchPersonForm& form, std::function<void()> action)
    {
        // Reset first, so each Run reports only whether its own window had to be cancelled.
        stayedOpen = false;
        // The callback runs once the window is shown, inside the modal loop of Execute; the action
        // is copied into it, so the caller's lambda need not outlive this call.
        WhenModalShown([&, action](QDialog* dialog) {
            // Activating the dialog and waiting briefly lets key clicks and focus changes in the
            // action reach the dialog's widgets.
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog);
            QTest::qWait(20);
            action();
            // When the action did not end the window, Cancel is clicked so that Execute returns
            // instead of blocking, and Run then yields mrCancel.
            if (dialog->isVisible()) {
                stayedOpen = true;
                form.btnCancel->click();
            }
        });
        return form.Execute();
    }

    static void Type(QLineEdit* edit, const QString& text)
    {
        // Focus comes first so that moving focus elsewhere afterwards counts as leaving the edit;
        // setText alone does not do that.
        edit->setFocus();
        edit->setText(text);
    }
};

TEST_F(SearchPersonForm, FirstShowingFillsTheListsOnceInTheLanguageThenActive)
{
    // The language file is copied into NLSDir so that SetLanguage(44) can load it, and ClearCache
    // makes the texts be looked up anew.
    std::filesystem::copy_file(TAVLO_SOURCE_DIR "/assets/NLS/NLS.44", NLSDir + "NLS.44");
    NLSObject.SetLanguage(44);
    NLSObject.ClearCache();
    TfrmSearchPersonForm form;
    EXPECT_TRUE(form.FirstPaint());
    // The comparison lists are still empty before the first showing; Execute fills them.
    EXPECT_EQ(form.cbxClientClientNachName->count(), 0);
    EXPECT_EQ(Run(form, [&] { form.btnCancel->click(); }), mrCancel);
    EXPECT_FALSE(form.FirstPaint());
    EXPECT_EQ(form.cbxClientClientNachName->itemText(1).toStdString(), "Exact match");
    EXPECT_EQ(form.cbxClientClientGeburtDate->itemText(2).toStdString(), "After the date");
    EXPECT_EQ(form.windowTitle().toStdString(), "Search persons");

    // A language set after the first showing does not refill the lists, so the text at index 1 and
    // the chosen index stay as they were.
    NLSObject.SetLanguage(49);
    NLSObject.ClearCache();
    form.cbxClientClientNachName->setCurrentIndex(1);
    Run(form, [&] { form.btnCancel->click(); });
    EXPECT_EQ(form.cbxClientClientNachName->itemText(1).toStdString(), "Exact match");
    EXPECT_EQ(form.cbxClientClientNachName->currentIndex(), 1);
}

TEST_F(SearchPersonForm, DesignStateAndGermanTexts)
{
    TfrmSearchPersonForm form;
    Run(form, [&] {
        // With the default language, the first-name comparison offers two entries and the
        // last-change comparison offers three, starting at index 0.
        EXPECT_EQ(form.cbxClientClientVorName->count(), 2);
        EXPECT_EQ(form.cbxClientClientVorName->itemText(0).toStdString(), "Ähnlich");
        EXPECT_EQ(form.cbxClientClientLastChangedDate->count(), 3);
        EXPECT_EQ(form.cbxClientClientLastChangedDate->currentIndex(), 0);
        EXPECT_TRUE(form.rbtClientClientGeschlechtE->isChecked());
        EXPECT_TRUE(form.rbtClientBottomOneIsEnough->isChecked());
        EXPECT_FALSE(form.cbxClientBottomInvert->isChecked());
        EXPECT_EQ(form.edtClientClientNachName->maxLength(), 80);
        EXPECT_GT(form.edtClientClientBeruf->maxLength(), 80);
        // No push button may be autoDefault, because a focused autoDefault button would take the
        // Enter that later tests send to the edits.
        for (QPushButton* b : form.findChildren<QPushButton*>())
            EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
        form.btnCancel->click();
    });
}

TEST_F(SearchPersonForm, OkChecksBirthDeathAndLastChange)
{
    TfrmSearchPersonForm form;
    QWidget* focused = nullptr;
    EXPECT_EQ(Run(form,
                  [&] {
                      // Day 32 and month 13 make the birth date invalid: OK keeps the window open,
                      // one message box appears and focus returns to the birth date edit.
                      form.edtClientClientGeburtDate->setText("32.13.1900");
                      form.btnOK->click();
                      focused = QApplication::focusWidget();
                  }),
              mrCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(focused, form.edtClientClientGeburtDate);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "Das Datum ist ungültig!");

    // An unreadable baptism date turns red when left and does not stop OK.
    boxes.clear();
    QString baptismStyle;
    EXPECT_EQ(Run(form,
                  [&] {
                      // The same form still holds the invalid birth date of the first run, so it
                      // is overwritten with a year alone, which OK accepts.
                      form.edtClientClientGeburtDate->setText("1900");
                      Type(form.edtClientClientTaufDate, "xyz");
                      // Moving focus away leaves the baptism edit, and its colour is read before
                      // OK closes the window.
                      form.edtClientClientNachName->setFocus();
                      baptismStyle = form.edtClientClientTaufDate->palette().color(QPalette::Base).name();
                      form.btnOK->click();
                  }),
              mrOk);
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(baptismStyle.toStdString(), "#ff0000");
    // The unreadable baptism date reaches the criteria as typed.
    EXPECT_EQ(form.Criteria().BaptismDate.Value, "xyz");

    // A last change that is no date stops OK as well.
    EXPECT_EQ(Run(form,
                  [&] {
                      // The birth date is still "1900" from the run before; only the last change
                      // blocks here, and the one box counted is this run's, since the run before
                      // produced none.
                      form.edtClientClientLastChangedDate->setText("gestern");
                      form.btnOK->click();
                  }),
              mrCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(BoxTexts().size(), 1u);
}

TEST_F(SearchPersonForm, LastChangeButtonsWriteTheDateAndTheComparison)
{
    // The clock returns the captured day at each call, so changing day later moves "today" without
    // calling SetClock again.
    TDateTime day = 0;
    ASSERT_TRUE(TryEncodeDate(2024, 3, 15, day));
    SetClock([&day] { return day; });
    TfrmSearchPersonForm form;
    struct TCase {
        // A pointer to member lets one loop click each of the four buttons on the form.
        QPushButton* TfrmSearchPersonForm::*button;
        const char* text;
        int comparison;
    };
    // From 15.03.2024: yesterday is 14.03, last week goes back 7 days to 08.03, and last month
    // goes back 31 days across the leap February to 13.02; only "today" compares exactly.
    const TCase cases[] = {
        {&TfrmSearchPersonForm::btnClientClientLastChangedDateToDay, "15.03.2024", dcExact},
        {&TfrmSearchPersonForm::btnClientClientLastChangedDateYesterday, "14.03.2024", dcAfter},
        {&TfrmSearchPersonForm::btnClientClientLastChangedDateLastWeek, "08.03.2024", dcAfter},
        {&TfrmSearchPersonForm::btnClientClientLastChangedDateLastMonth, "13.02.2024", dcAfter},
    };
    Run(form, [&] {
        for (const TCase& t : cases) {
            (form.*t.button)->click();
            EXPECT_EQ(form.edtClientClientLastChangedDate->text().toStdString(), t.text);
            EXPECT_EQ(form.cbxClientClientLastChangedDate->currentIndex(), t.comparison);
        }
        // Yesterday's date and comparison stay in the form after Cancel, and PersonMatches below
        // reads them.
        form.btnClientClientLastChangedDateYesterday->click();
        form.btnCancel->click();
    });
    // "Seit gestern geändert" finds the changes of today and later only.
    TPersRec r;
    // Change dates in the records are written YYYYMMDD; after 14.03 is strict, so the 14th itself
    // does not match.
    const std::pair<const char*, bool> changes[] = {{"20240314", false}, {"20240315", true}, {"20240316", true}};
    for (const auto& [date, met] : changes) {
        r.ChangeDate = date;
        EXPECT_EQ(form.PersonMatches(r), met) << date;
    }
    // "Heute geändert" on the 20th is that day, not ten days.
    ASSERT_TRUE(TryEncodeDate(2024, 10, 20, day));
    // The button is clicked without a shown window and writes 20.10.2024 with an exact comparison.
    form.btnClientClientLastChangedDateToDay->click();
    r.ChangeDate = "20241020";
    EXPECT_TRUE(form.PersonMatches(r));
    r.ChangeDate = "20241021";
    EXPECT_FALSE(form.PersonMatches(r));
}

TEST_F(SearchPersonForm, EnterInANameEndsWithOkAndTheCriteriaSurvive)
{
    TfrmSearchPersonForm form;
    EXPECT_EQ(Run(form,
                  [&] {
                      Type(form.edtClientClientNachName, "Meier");
                      form.cbxClientClientNachName->setCurrentIndex(tcExact);
                      form.rbtClientClientGeschlechtF->setChecked(true);
                      form.rbtClientBottomAllMustProve->setChecked(true);
                      // Return in the surname edit ends the window with OK, and the criteria set
                      // just before are kept.
                      QTest::keyClick(form.edtClientClientNachName, Qt::Key_Return);
                  }),
              mrOk);
    EXPECT_FALSE(stayedOpen);
    TPersRec anna;
    // The upper-case record surname matches the exact criterion "Meier", so the exact comparison
    // ignores letter case here.
    anna.Surname = "MEIER";
    anna.Sex = 2;
    EXPECT_TRUE(form.PersonMatches(anna));
    // Sex 1 fails the female criterion, and because all criteria must hold, the person no longer
    // matches.
    anna.Sex = 1;
    EXPECT_FALSE(form.PersonMatches(anna));

    // A second Execute starts with the criteria as left; Escape cancels.
    std::string surname;
    bool female = false;
    EXPECT_EQ(Run(form,
                  [&] {
                      surname = form.edtClientClientNachName->text().toStdString();
                      female = form.rbtClientClientGeschlechtF->isChecked();
                      // Escape is sent to the modal window itself rather than to a child widget.
                      QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
                  }),
              mrCancel);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(surname, "Meier");
    EXPECT_TRUE(female);
    EXPECT_EQ(form.Criteria().Surname.Comparison, tcExact);

    // The close box cancels too; result 8 does not close the window.
    EXPECT_EQ(Run(form,
                  [&] {
                      // Result 8 is refused and the window stays visible; close() then ends it
                      // with mrCancel without Run's fallback.
                      form.done(8);
                      EXPECT_TRUE(form.isVisible());
                      form.close();
                  }),
              mrCancel);
    EXPECT_FALSE(stayedOpen);
}

TEST_F(SearchPersonForm, EnterInADateEditChecksItFirst)
{
    TfrmSearchPersonForm form;
    EXPECT_EQ(Run(form,
                  [&] {
                      // "5.3.1901" is written back as "05.03.1901" before the window ends with OK.
                      Type(form.edtClientClientTodDate, "5.3.1901");
                      QTest::keyClick(form.edtClientClientTodDate, Qt::Key_Return);
                  }),
              mrOk);
    EXPECT_EQ(form.edtClientClientTodDate->text().toStdString(), "05.03.1901");
}

// The Kennedys of a real file: born before 1930, by the dialog's criteria.
class SearchPersonKennedy : public testing::TPersonDialogTest {};

TEST_F(SearchPersonKennedy, CriteriaMatchTheKennedysBornBefore1930AndPicture)
{
    // The test is skipped when the corpus file cannot be imported.
    if (!testing::ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "corpus absent";
    TfrmSearchPersonForm form;
    QPixmap shot;
    // WhenModalShown is used directly because the picture has to be grabbed before OK ends the
    // window.
    WhenModalShown([&](QDialog* dialog) {
        form.edtClientClientNachName->setText("Kennedy");
        form.cbxClientClientNachName->setCurrentIndex(tcExact);
        form.edtClientClientGeburtDate->setText("1930");
        form.cbxClientClientGeburtDate->setCurrentIndex(dcBefore);
        form.rbtClientBottomAllMustProve->setChecked(true);
        // The wait lets the dialog lay itself out and paint before grab().
        QTest::qWait(50);
        shot = dialog->grab();
        form.btnOK->click();
    });
    ASSERT_EQ(form.Execute(), mrOk);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir::currentPath() + "/search_person_form.png"));

    // The same persons, counted by hand from the records.
    std::set<std::string> matched, expected;
    // IDs run from DsFirstPersID to DsCntDB; IDs that GetPersByID cannot read are skipped.
    const int32_t last = binding.DsCntDB();
    for (int32_t id = binding.DsFirstPersID(); id <= last; ++id) {
        TPersRec r;
        if (!binding.GetPersByID(id, r))
            continue;
        if (form.PersonMatches(r))
            matched.insert(r.PersID);
        // The year is the first four digits, after a qualifier ("ABT").
        const std::size_t digit = r.BirthDate.find_first_of("0123456789");
        const std::string year = digit == std::string::npos ? std::string() : r.BirthDate.substr(digit, 4);
        if (QString::fromStdString(r.Surname).toUpper() == "KENNEDY" && year.size() == 4 &&
            year.find_first_not_of("0123456789") == std::string::npos && std::stoi(year) < 1930)
            expected.insert(r.PersID);
    }
    // A non-empty expected set keeps the equality below from passing on two empty sets.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(matched, expected);
}

// Dates with a qualifier and a day or month, read back from the data space
// as the search sees them: each compares by its date part, a range by its
// first date, as a date without a qualifier does.
class SearchPersonQualifiedDates : public testing::TPersonDialogTest {};

TEST_F(SearchPersonQualifiedDates, CompareByTheirDatePart)
{
    const char* const dates[] = {"ABT 26 OCT 1700", "BEF 20 JUN 1763", "AFT 1 OCT 1737", "ABT SEP 1784",
                                 "BET 1746 AND 1755", "1 JAN 1800"};
    // One person per date, I1 to I6, so that person number i holds dates[i-1].
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 0; i < 6; ++i)
        text += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME Anna /Datum/\n1 SEX F\n1 BIRT\n2 DATE " +
                dates[i] + "\n2 PLAC Soest\n";
    Use(text + "0 TRLR\n");

    struct Case {
        const char* criterion;
        TDateComparison comparison;
        std::set<std::string> found;
    };
    // Before 1750 finds 1700, 1737 and the range, which counts from 1746; "1755" finds nothing
    // because the range compares only its first date; "10.1700" matches the day date in October
    // 1700.
    const Case cases[] = {
        {"1750", dcBefore, {"1", "3", "5"}},
        {"1750", dcAfter, {"2", "4", "6"}},
        {"09.1737", dcAfter, {"2", "3", "4", "5", "6"}},
        {"1701", dcBefore, {"1"}},
        {"10.1700", dcExact, {"1"}},
        {"20.06.1763", dcExact, {"2"}},
        {"01.10.1737", dcExact, {"3"}},
        {"09.1784", dcExact, {"4"}},
        {"1746", dcExact, {"5"}},
        {"1755", dcExact, {}},
    };
    for (const Case& c : cases) {
        TSearchPersonCriteria criteria;
        criteria.BirthDate = {c.criterion, c.comparison};
        // The criteria are prepared once per case and then matched against each record.
        const TPreparedPersonCriteria prepared(criteria);
        std::set<std::string> found;
        for (int32_t id = binding.DsFirstPersID(); id <= binding.DsCntDB(); ++id) {
            TPersRec r;
            if (binding.GetPersByID(id, r) && prepared.PersonMatches(r))
                found.insert(r.PersID);
        }
        EXPECT_EQ(found, c.found) << c.criterion << " " << int(c.comparison);
    }
}

} // namespace
} // namespace tavlo
