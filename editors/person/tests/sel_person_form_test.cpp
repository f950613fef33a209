// The person-selection dialog over captions of a data space of the real
// library, shown modally offscreen and answered by timers: the list as the
// caller gives it, the kept filter, the choice that comes back, and the
// cases in which the window must not end with OK.
#include "editors/person/person_pick_panel.h"
#include "editors/person/sel_person_form.h"
#include "editors/person/tests/person_dialog_fixture.h"
#include "editors/person/tests/person_list_reference.h"
#include "core/ui/tests/timer_test_support.h"
#include "store/tests/all_persons_reference.h"

#include <QCursor>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

using namespace tavlo;

namespace {

// The IDs follow the INDI order of kSpace; kPaul is the second "Hans Müller", the one born 1880.
constexpr int32_t kHans = 1, kEva = 2, kKarl = 3, kPaul = 4;
// The two Hans Müller share a caption and differ only in birth date, Eva's birth has only a year,
// and Karl has no birth at all.
const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n"
                           "0 @I2@ INDI\n1 NAME Eva /Weiß/\n1 SEX F\n1 BIRT\n2 DATE 1855\n2 PLAC Köln\n"
                           "0 @I3@ INDI\n1 NAME Karl /Zeller/\n1 SEX M\n"
                           "0 @I4@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 DATE 1880\n"
                           "0 TRLR\n";

// The captions are handed in unsorted, with one lower-case initial and a duplicate whose kPaul
// entry comes before kHans; each object is the person's ID.
TStringObjectList Captions()
{
    TStringObjectList names;
    names.AddObject("Zeller, Karl", kKarl);
    names.AddObject("Müller, Hans", kPaul);
    names.AddObject("weiß, Eva", kEva);
    names.AddObject("Müller, Hans", kHans);
    return names;
}

class SelPersonFormTest : public tavlo::testing::TPersonDialogTest {
protected:
    void SetUp() override
    {
        TPersonDialogTest::SetUp();
        // The test space is loaded after the base setup, so every test starts from kSpace.
        Use(kSpace);
    }

    TPersonPickPanel& Pick() { return *form.pnlClientClientClient; }

    std::vector<int32_t> ListedIds()
    {
        std::vector<int32_t> out;
        // The IDs are taken in the order in which the model shows them.
        for (const TPersonListEntry& e : Pick().Model()->Entries())
            out.push_back(e.ID);
        return out;
    }

    void Filter(const QString& text)
    {
        Pick().edtClientClientFilter->setText(text);
        // The list and preview are updated only when the filter and selection timers fire, so
        // results are read after both have fired.
        EXPECT_TRUE(WaitForTimersToFire({Pick().timFilter, Pick().timSelTimer}));
    }

    void SelectRow(int row) { Pick().lbxClientClient->setCurrentIndex(Pick().Model()->index(row)); }

    std::string Preview()
    {
        // Fields are joined by '|', so an empty preview reads "||".
        return Pick().edtClientClientVorName->text().toStdString() + "|" +
               Pick().edtClientClientNachName->text().toStdString() + "|" +
               Pick().edtClientClientGeburtDate->text().toStdString();
    }

    TfrmSelPersonForm form;
    // Starts at -1 so a test can see what SelectPerson wrote; a refused, cancelled first opening
    // leaves 0.
    int32_t chosen = -1;
};

TEST_F(SelPersonFormTest, ListIsTheCallersSortedWithEqualTextsKeptAndTheChosenIdComesBack)
{
    std::vector<int32_t> listed;
    std::string firstPreview, secondPreview;
    Answer([&](QDialog*) {
        listed = ListedIds();
        // Row 0 is selected at opening, but its preview appears only after the timers fire.
        EXPECT_TRUE(WaitForTimersToFire({Pick().timFilter, Pick().timSelTimer}));
        firstPreview = Preview();
        SelectRow(1);
        EXPECT_TRUE(WaitForTimersToFire({Pick().timFilter, Pick().timSelTimer}));
        secondPreview = Preview();
        Pick().btnClientClientSelectOK->click();
    });
    EXPECT_EQ(form.SelectPerson(chosen, Captions()), mrOk);
    EXPECT_FALSE(stayedOpen);
    // Letter case ignored; the two equal captions in the caller's order.
    EXPECT_EQ(listed, (std::vector<int32_t>{kPaul, kHans, kEva, kKarl}));
    EXPECT_EQ(chosen, kHans);
    EXPECT_EQ(firstPreview, "Hans|Müller|1880");
    // A birth date with day and month is previewed as dd.mm.yyyy, one with a year alone as the
    // year.
    EXPECT_EQ(secondPreview, "Hans|Müller|12.03.1850");
    // The panel holds its full list only while the window is open.
    EXPECT_TRUE(Pick().AllPersons().empty());
}

TEST_F(SelPersonFormTest, DoubleClickAndEnterInTheListChoose)
{
    const std::function<void()> ways[] = {
        [&] {
            const QRect row = Pick().lbxClientClient->visualRect(Pick().Model()->index(2));
            // A double click starts with a press, as a real one does.
            QTest::mouseClick(Pick().lbxClientClient->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(Pick().lbxClientClient->viewport(), Qt::LeftButton, {}, row.center());
        },
        [&] {
            SelectRow(2);
            QTest::keyClick(Pick().lbxClientClient, Qt::Key_Return);
        },
        [&] {
            SelectRow(2);
            // Enter on the keypad in the filter edit chooses the selected row as well.
            QTest::keyClick(Pick().edtClientClientFilter, Qt::Key_Enter);
        },
    };
    int way = 0;
    for (const auto& run : ways) {
        SCOPED_TRACE(way++);
        // Reset each round so that a choice from the round before cannot pass.
        chosen = -1;
        Answer([&](QDialog*) { run(); });
        EXPECT_EQ(form.SelectPerson(chosen, Captions()), mrOk);
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(chosen, kEva);
    }
}

TEST_F(SelPersonFormTest, NothingToChooseKeepsTheWindowOpenAndCancelKeepsTheEarlierChoice)
{
    // An earlier choice, which a later Cancel hands back unused.
    Answer([&](QDialog*) { Pick().btnClientClientSelectOK->click(); });
    ASSERT_EQ(form.SelectPerson(chosen, Captions()), mrOk);
    ASSERT_EQ(chosen, kPaul);

    // An empty list.
    bool disabled = false;
    std::string preview;
    Answer([&](QDialog*) {
        // With nothing listed, OK is disabled, and neither Return nor a click on OK ends the
        // window, so Answer's fallback cancels it.
        disabled = !Pick().btnClientClientSelectOK->isEnabled();
        EXPECT_TRUE(WaitForTimersToFire({Pick().timFilter, Pick().timSelTimer}));
        preview = Preview();
        QTest::keyClick(Pick().lbxClientClient, Qt::Key_Return);
        Pick().btnClientClientSelectOK->click();
    });
    EXPECT_EQ(form.SelectPerson(chosen, TStringObjectList()), mrCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(preview, "||");
    EXPECT_EQ(chosen, kPaul);

    // A list emptied by a filter without hits: the hourglass is gone again.
    const QCursor* cursorBefore = QApplication::overrideCursor();
    int listedAfter = -1;
    const QCursor* cursorAfter = nullptr;
    Answer([&](QDialog*) {
        Filter("xyz");
        listedAfter = Pick().Model()->Count();
        disabled = !Pick().btnClientClientSelectOK->isEnabled();
        cursorAfter = QApplication::overrideCursor();
        EXPECT_TRUE(WaitForTimersToFire({Pick().timFilter, Pick().timSelTimer}));
        preview = Preview();
        QTest::keyClick(Pick().lbxClientClient, Qt::Key_Return);
        QTest::keyClick(Pick().edtClientClientFilter, Qt::Key_Return);
    });
    EXPECT_EQ(form.SelectPerson(chosen, Captions()), mrCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(listedAfter, 0);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(cursorAfter, cursorBefore);
    EXPECT_EQ(preview, "||");
    EXPECT_EQ(chosen, kPaul);
    // The form keeps its filter text between openings, so it is cleared here.
    Pick().edtClientClientFilter->clear();
}

TEST_F(SelPersonFormTest, FilterOfOneOpeningAppliesAtOnceInTheNext)
{
    // The filter is set and the window cancelled; the next opening starts with "MÜLL" already
    // applied.
    Answer([&](QDialog*) { Filter("MÜLL"); });
    EXPECT_EQ(form.SelectPerson(chosen, Captions()), mrCancel);

    std::vector<int32_t> atOnce;
    bool enabled = false;
    Answer([&](QDialog*) {
        atOnce = ListedIds();
        enabled = Pick().btnClientClientSelectOK->isEnabled();
        SelectRow(1);
        QTest::keyClick(Pick().lbxClientClient, Qt::Key_Return);
    });
    EXPECT_EQ(form.SelectPerson(chosen, Captions()), mrOk);
    // Both Müller entries match the upper-case "MÜLL", so the filter ignores letter case, umlaut
    // included.
    EXPECT_EQ(atOnce, (std::vector<int32_t>{kPaul, kHans}));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(chosen, kHans);
    EXPECT_EQ(Pick().edtClientClientFilter->text(), QString::fromUtf8("MÜLL"));
}

TEST_F(SelPersonFormTest, CloseRequestWithResultEightIsRefused)
{
    bool open = false;
    std::size_t kept = 0;
    Answer([&](QDialog* dialog) {
        // Result 8 is refused and the window stays open with all four persons kept.
        dialog->done(8);
        open = dialog->isVisible();
        kept = Pick().AllPersons().size();
    });
    EXPECT_EQ(form.SelectPerson(chosen, Captions()), mrCancel);
    EXPECT_TRUE(open);
    EXPECT_EQ(kept, 4u);
    EXPECT_TRUE(Pick().AllPersons().empty());
    EXPECT_EQ(chosen, 0);
}

// The list of an opening is the one the caller hands in, sorted as at every
// opening before, also when the sorted list of an earlier opening is kept:
// a person created, renamed or deleted since, or the persons of another data
// space, show in the next opening; the filter narrows the kept list.
TEST_F(SelPersonFormTest, EveryOpeningShowsTheDataOfItsTime)
{
    // A second data space, used later to check that switching spaces changes the list.
    WriteSpace("Other", "0 HEAD\n0 @I1@ INDI\n1 NAME Otto /Anders/\n0 @I2@ INDI\n1 NAME Ada /Berg/\n0 TRLR\n");
    // Without tabs: the binding splits the reply at them.
    std::string text = tavlo::testing::RandomPersonsSpace(11, 300);
    std::erase(text, '\t');
    Use(text);
    // Each call asks the binding anew, so each opening gets the data of that moment.
    const auto allPersons = [&] {
        TStringObjectList names;
        EXPECT_TRUE(binding.GetAllPersonsName(names, 0, -10000, 10000, true));
        return names;
    };
    const auto open = [&](const TStringObjectList& names) {
        std::vector<TPersonListEntry> shown;
        // The window is answered only by reading its entries, so each opening ends cancelled.
        Answer([&](QDialog*) { shown = Pick().Model()->Entries(); });
        EXPECT_EQ(form.SelectPerson(chosen, names), mrCancel);
        return shown;
    };
    const auto expectShown = [&](const TStringObjectList& names, const std::string& when) {
        const std::vector<TPersonListEntry> shown = open(names);
        // ReferenceSorted sorts the same captions independently, and the shown list has to equal
        // it.
        EXPECT_TRUE(tavlo::testing::SameEntries(shown, tavlo::testing::ReferenceSorted(names))) << when;
        return shown;
    };
    const auto holds = [](const std::vector<TPersonListEntry>& shown, const std::string& text) {
        return std::any_of(shown.begin(), shown.end(),
                           [&](const TPersonListEntry& e) { return e.Text.find(text) != std::string::npos; });
    };

    const TStringObjectList first = allPersons();
    ASSERT_GT(first.Count(), 200);
    expectShown(first, "first opening");
    expectShown(first, "again, nothing changed");

    const std::string id = binding.CreatePerson("Erna", "Aaberg", "F");
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(holds(expectShown(allPersons(), "after a new person"), "Aaberg, Erna"));

    ASSERT_TRUE(binding.ChangePerson(id, "Zyrus", "Erna", "", "", "", "", "", "", "", "", "", "", "F", "", "", "", "",
                                     "", ""));
    const std::vector<TPersonListEntry> renamed = expectShown(allPersons(), "after a rename");
    EXPECT_TRUE(holds(renamed, "Zyrus, Erna"));
    EXPECT_FALSE(holds(renamed, "Aaberg"));

    binding.DeletePerson(std::stoi(id));
    // The binding's name cache is cleared before the next listing, after the deletion.
    binding.ClearPersonNameCache();
    EXPECT_FALSE(holds(expectShown(allPersons(), "after a deletion"), "Zyrus"));

    bool readOnly = false;
    ASSERT_TRUE(binding.DsSelect("Other", readOnly));
    const std::vector<TPersonListEntry> other = expectShown(allPersons(), "another data space");
    ASSERT_EQ(other.size(), 2u);
    // Anders sorts before Berg, and a caption in this space starts with "#" and the ID.
    EXPECT_EQ(other[0].Text.substr(0, 9), "#1 Anders");

    // The filter narrows the kept list and an empty one shows it whole.
    ASSERT_TRUE(binding.DsSelect("Test", readOnly));
    const TStringObjectList again = allPersons();
    std::vector<int32_t> filtered;
    std::size_t whole = 0;
    Answer([&](QDialog*) {
        Filter("MÜLLER");
        filtered = ListedIds();
        Filter("");
        whole = Pick().Model()->Entries().size();
    });
    EXPECT_EQ(form.SelectPerson(chosen, again), mrCancel);
    std::vector<int32_t> expected;
    // The expected IDs come from the reference filter applied to the reference sort of the same
    // captions.
    for (const TPersonListEntry& e : FilterPersonEntries(tavlo::testing::ReferenceSorted(again), "MÜLLER"))
        expected.push_back(e.ID);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(filtered, expected);
    // With the filter emptied, the whole list the caller handed in is shown again.
    EXPECT_EQ(whole, static_cast<std::size_t>(again.Count()));
}

} // namespace
