// The person-selection dialog over captions of a data space of the real
// library, shown modally offscreen and answered by timers: the list as the
// caller gives it, the kept filter, the choice that comes back, and the
// cases in which the window must not end with OK.
#include "editors/person/person_pick_panel.h"
#include "editors/person/sel_person_form.h"
#include "editors/person/tests/person_dialog_fixture.h"
#include "core/ui/tests/timer_test_support.h"

#include <QCursor>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

using namespace tavlo;

namespace {

constexpr int32_t kHans = 1, kEva = 2, kKarl = 3, kPaul = 4;
const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n"
                           "0 @I2@ INDI\n1 NAME Eva /Weiß/\n1 SEX F\n1 BIRT\n2 DATE 1855\n2 PLAC Köln\n"
                           "0 @I3@ INDI\n1 NAME Karl /Zeller/\n1 SEX M\n"
                           "0 @I4@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 DATE 1880\n"
                           "0 TRLR\n";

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
        Use(kSpace);
    }

    TPersonPickPanel& Pick() { return *form.pnlClientClientClient; }

    std::vector<int32_t> ListedIds()
    {
        std::vector<int32_t> out;
        for (const TPersonListEntry& e : Pick().Model()->Entries())
            out.push_back(e.ID);
        return out;
    }

    void Filter(const QString& text)
    {
        Pick().edtClientClientFilter->setText(text);
        EXPECT_TRUE(WaitForTimersToFire({Pick().timFilter, Pick().timSelTimer}));
    }

    void SelectRow(int row) { Pick().lbxClientClient->setCurrentIndex(Pick().Model()->index(row)); }

    std::string Preview()
    {
        return Pick().edtClientClientVorName->text().toStdString() + "|" +
               Pick().edtClientClientNachName->text().toStdString() + "|" +
               Pick().edtClientClientGeburtDate->text().toStdString();
    }

    TfrmSelPersonForm form;
    int32_t chosen = -1;
};

TEST_F(SelPersonFormTest, ListIsTheCallersSortedWithEqualTextsKeptAndTheChosenIdComesBack)
{
    std::vector<int32_t> listed;
    std::string firstPreview, secondPreview;
    Answer([&](QDialog*) {
        listed = ListedIds();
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
    EXPECT_EQ(secondPreview, "Hans|Müller|12.03.1850");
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
            QTest::keyClick(Pick().edtClientClientFilter, Qt::Key_Enter);
        },
    };
    int way = 0;
    for (const auto& run : ways) {
        SCOPED_TRACE(way++);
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
    Pick().edtClientClientFilter->clear();
}

TEST_F(SelPersonFormTest, FilterOfOneOpeningAppliesAtOnceInTheNext)
{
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

} // namespace
