// The "Suche" menu of the main window over a data space of the real library:
// the five items, the find dialog, the detail search through its dialog,
// the first messages that can be switched off, and a picture of the find
// dialog over the main window with a real GEDCOM file.
#include "app/dialog_windows.h"
#include "app/main_form.h"
#include "core/ui/application_windows.h"
#include "core/ui/find_dialog.h"
#include "editors/person/search_person_form.h"
#include "editors/person/tests/person_dialog_fixture.h"
#include "views/lists/names_places_list_form.h"
#include "views/lists/search_result_display.h"
#include "views/person/tests/sheet_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

using namespace tavlo;

namespace {

// Two persons and no FAM records: Hans Müller, born in Bonn on 12 MAR 1850, and Eva Weiß with only
// a name and sex. The tests rely on these facts: only Hans has the place, only Eva has the
// surname, and nobody has parents.
const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Bonn\n"
                           "0 @I2@ INDI\n1 NAME Eva /Weiß/\n1 SEX F\n"
                           "0 TRLR\n";

class MainFormSearch : public tavlo::testing::TPersonDialogTest {
protected:
    void SetUp() override
    {
        TPersonDialogTest::SetUp();
        CreateForm<TfrmMainForm>(frmMainForm);
        form = frmMainForm;
        // The 350 ms marking timer is stopped so that none of its timed work runs between the
        // steps of a test.
        form->TimMarkButtonForWindow->stop();
        // Creating the main form sets TavloImport to null, as the create test of the main form
        // checks, so the fixture's binding is set only after the form exists.
        TavloImport = &binding;
    }
    void TearDown() override
    {
        // Windows and the global result list are cleared before the base tear-down, which is the
        // reverse of the set-up order.
        ApplicationWindows().DestroyAll();
        FoundPersons.clear();
        TPersonDialogTest::TearDown();
    }
    QAction* Item(const char* name) { return form->MenuItem(QString::fromLatin1(name)); }
    // Joins given names and surname with one space, in the order of FoundPersons: Hans and Müller
    // give "Hans Müller".
    static std::vector<std::string> FoundNames()
    {
        std::vector<std::string> out;
        for (const TPersRec& r : FoundPersons)
            out.push_back(r.GivenNames + " " + r.Surname);
        return out;
    }

    TfrmMainForm* form = nullptr;
};

TEST_F(MainFormSearch, TheFiveItemsAndTheFindDialog)
{
    Use(kSpace);
    for (const char* name : {"mnuEditSearch", "mnuSearchDescriptionReg", "mnuSearchDescriptionSec",
                             "mnuEditSearchZeniths"})
        EXPECT_TRUE(Item(name)->isEnabled()) << name;
    // The detail search waits for its dialog.
    EXPECT_FALSE(Item("mnuEditDetailSearch")->isEnabled());
    // Creating each window of the dialog group at index 8 makes frmSearchPersonForm, and from then
    // on the detail item is enabled.
    for (const auto& create : DialogWindowGroups()[8])
        create();
    EXPECT_TRUE(Item("mnuEditDetailSearch")->isEnabled());

    Item("mnuEditSearch")->trigger();
    ASSERT_NE(form->FindDialog, nullptr);
    EXPECT_TRUE(form->FindDialog->isVisible());
    EXPECT_FALSE(form->FindDialog->findChild<QCheckBox*>("cbxWholeWord")->isVisible());
    EXPECT_TRUE(form->FindDialog->findChild<QCheckBox*>("cbxMatchCase")->isVisible());
    // An empty text finds nobody, and says so.
    form->FindDialog->findChild<QPushButton*>("btnFindNext")->click();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Nicht gefunden."});
    EXPECT_FALSE(form->FindDialog->isVisible());
    // The message list is emptied so that later checks count only new boxes. Triggering the item
    // again shows the hidden dialog again.
    boxes.clear();
    Item("mnuEditSearch")->trigger();
    EXPECT_TRUE(form->FindDialog->isVisible());

    // Lower-case "bonn" still matches Hans's birth place Bonn. Eva has no place, so only Hans is
    // found.
    form->FindDialog->SetFindText("bonn");
    form->FindDialog->findChild<QPushButton*>("btnFindNext")->click();
    EXPECT_FALSE(form->FindDialog->isVisible());
    EXPECT_EQ(FoundNames(), std::vector<std::string>{"Hans Müller"});
    TfrmSingleNamesListForm* list = OpenSearchResultWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());

    // Called with an empty text, the search finds nobody.
    form->FindDialog->SetFindText("");
    form->FindDialogFind();
    // The list was last cleared before the "bonn" search, so this single entry also shows that the
    // successful search put up no box.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Nicht gefunden."});
}

TEST_F(MainFormSearch, DetailSearchThroughItsDialog)
{
    Use(kSpace);
    for (const auto& create : DialogWindowGroups()[8])
        create();
    ASSERT_TRUE(frmSearchPersonForm);
    // Runs when the detail dialog is shown modally. It fills in the lower-case surname "weiß",
    // picks the exact comparison and confirms, and Eva Weiß is still found.
    WhenModalShown([](QDialog*) {
        frmSearchPersonForm->edtClientClientNachName->setText("weiß");
        frmSearchPersonForm->cbxClientClientNachName->setCurrentIndex(tcExact);
        frmSearchPersonForm->btnOK->click();
    });
    Item("mnuEditDetailSearch")->trigger();
    EXPECT_EQ(FoundNames(), std::vector<std::string>{"Eva Weiß"});

    // Cancel searches nothing.
    FoundPersons.clear();
    // With Cancel, the result list that was emptied just before stays empty, and no box appears.
    WhenModalShown([](QDialog*) { frmSearchPersonForm->btnCancel->click(); });
    Item("mnuEditDetailSearch")->trigger();
    EXPECT_TRUE(FoundPersons.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainFormSearch, FirstMessagesCanBeSwitchedOff)
{
    Use(kSpace);
    // Every box is recorded, and each is answered with 1. A box that carries a check box gets it
    // cleared, and that switches this first message off.
    SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
        boxes.push_back(r);
        if (r.WithCheckBox)
            r.CheckBoxState = false;
        return 1;
    });
    const std::string first =
        "Es wird in Folge eine datenbankweite Suche nach Personen mit allgemeinen Beschreibungen gestartet.";
    // The first trigger shows the introductory message and then the not-found box. The second
    // trigger shows only the not-found box.
    Item("mnuSearchDescriptionReg")->trigger();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{first, "Nicht gefunden."}));
    boxes.clear();
    Item("mnuSearchDescriptionReg")->trigger();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Nicht gefunden."});

    boxes.clear();
    // The zenith search shows one box whose text has a second part after a CR LF break. Answered
    // with 1, it finds both persons, because nobody in kSpace has parents.
    Item("mnuEditSearchZeniths")->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find("ohne Eltern gestartet.") , std::string::npos);
    EXPECT_NE(boxes[0].Text.find("\r\nSollen die Ahnenspitzen"), std::string::npos);
    EXPECT_EQ(FoundNames(), (std::vector<std::string>{"Hans Müller", "Eva Weiß"}));
}

TEST_F(MainFormSearch, HarvardInTheKennedyFamilyAndPicture)
{
    // Needs the Kennedy sample file from the test corpus. Without it, the test is skipped instead
    // of failed.
    if (!tavlo::testing::ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "corpus absent";
    form->resize(1000, 600);
    form->show();
    Item("mnuEditSearch")->trigger();
    TFindDialog* find = form->FindDialog;
    ASSERT_NE(find, nullptr);
    find->SetFindText("Harvard");
    // Places the dialog 250 right and 150 down from the main window's corner. The 50 ms wait lets
    // the move and the painting take effect before the grab.
    find->move(form->geometry().topLeft() + QPoint(250, 150));
    QTest::qWait(50);
    // The dialog is a window of its own: it is painted onto the main
    // window's picture where it stands.
    QPixmap shot = form->grab();
    {
        QPainter p(&shot);
        // The offset is the dialog's position relative to the main window, for example (250, 150)
        // if the move was applied as asked.
        p.drawPixmap(find->geometry().topLeft() - form->geometry().topLeft(), find->grab());
    }
    EXPECT_TRUE(shot.save(QDir::currentPath() + "/find_dialog_harvard.png"));

    find->findChild<QPushButton*>("btnFindNext")->click();
    std::vector<std::string> found = FoundNames();
    // "Harvard" finds three persons. One of them must be John Fitzgerald with a birth date whose
    // first four characters are 1917.
    EXPECT_EQ(found.size(), 3u);
    const auto jfk = std::find_if(FoundPersons.begin(), FoundPersons.end(), [](const TPersRec& r) {
        return r.GivenNames == "John Fitzgerald" && r.BirthDate.compare(0, 4, "1917") == 0;
    });
    EXPECT_NE(jfk, FoundPersons.end());
}

} // namespace
