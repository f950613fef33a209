// The person editor filled offscreen from data spaces written from
// GEDCOM-like text: fonts, parents, siblings, call names, sources, the
// confidential pages, the partner tabs and the partnership page, the close
// buttons, and a picture of a person of a real GEDCOM file.
#include "editors/person/tests/edit_person_form_fixture.h"

#include "core/file_io.h"
#include "core/tests/temp_folder.h"
#include "core/ui/application_windows.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/date_edit.h"
#include "core/ui/window_helpers.h"
#include "services/nls_support.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

using namespace tavlo;
using EditPersonForm = tavlo::testing::TEditPersonFormTest;

namespace {

using Texts = std::vector<std::string>;

// Item texts in row order.
Texts Items(const QListWidget* list)
{
    Texts out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

// The Qt::UserRole data of each item as an int, which the editor stores as the person id. Data
// that is no number reads as 0.
std::vector<int> Ids(const QListWidget* list)
{
    std::vector<int> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return out;
}

// Tab captions in tab order.
Texts TabTexts(const QTabBar* bar)
{
    Texts out;
    for (int i = 0; i < bar->count(); ++i)
        out.push_back(bar->tabText(i).toStdString());
    return out;
}

std::string Text(const QPlainTextEdit* memo) { return memo->toPlainText().toStdString(); }

// ---- The window --------------------------------------------------------------------

TEST_F(EditPersonForm, WindowHasItsComponentsAndNoDefaultButton)
{
    // Checks the fixed layout: name, size, eight pages in both page controls, length limits, the
    // timer interval and named children.
    EXPECT_EQ(form->objectName(), "frmEditPersonForm");
    EXPECT_EQ(form->size(), QSize(976, 675));
    EXPECT_EQ(form->pctClientClient->count(), 8);
    EXPECT_EQ(form->pctClientBottomClientClientClient->count(), 8);
    // The limited fields take 80 characters.
    for (QLineEdit* limited : {form->edtClientClientGeburtOrt, form->edtClientBottomClientClientClientDateLocClientDivLoc}) {
        // Inserting 100 characters leaves 80 because the edit's maximum length cuts the rest.
        limited->insert(QString(100, 'x'));
        EXPECT_EQ(limited->text().size(), 80) << limited->objectName().toStdString();
        limited->clear();
    }
    EXPECT_EQ(form->timClientClientBilderClientClient->interval(), 300);
    for (const char* name : {"tctClientBottomClient", "sbtRightHigh", "sbtRightDown", "imlContent", "imlContent2",
                             "ColorDialog", "pctClientClientGodParZeugeClientZeuge",
                             "btnClientBottomClientClientClientZeugenClientRightEdit"})
        EXPECT_NE(form->findChild<QObject*>(name), nullptr) << name;
    // Only buttons whose top-level window is the editor itself are checked. A default or
    // auto-default button would take the Enter key from the edits.
    for (QPushButton* button : form->findChildren<QPushButton*>())
        if (button->window() == form.get()) {
            EXPECT_FALSE(button->autoDefault() || button->isDefault()) << button->objectName().toStdString();
        }
}

// The sizes are traced through three cases. With basic size 14 and confidential texts shown, the
// form is at 10 while the header panel and the switch button follow 14. With them hidden, the form
// is at 11. With basic size 9, the form is at 9.
TEST_F(EditPersonForm, FontSizesFollowTheBasicSizeWithinTheLimit)
{
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Meier/\n0 TRLR\n");
    BasicFontSize = 14;
    ViewSecretDescription = true;
    Show(1);
    EXPECT_EQ(form->font().pointSize(), 10);
    EXPECT_EQ(form->pnlClientClientTop->font().pointSize(), 14);
    EXPECT_EQ(form->btnClientTopFatherMotherSwitch->font().pointSize(), 14);
    ViewSecretDescription = false;
    Show(1);
    EXPECT_EQ(form->font().pointSize(), 11);
    BasicFontSize = 9;
    Show(1);
    EXPECT_EQ(form->font().pointSize(), 9);
    // Recording was switched on by the fixture, so each text key the German file lacks shows up
    // here as a failure.
    for (const auto& t : NLSObject.RecordedTexts())
        ADD_FAILURE() << "missing [" << t.Section << "] " << t.Key << "=" << t.DefaultText;
}

// ---- Parents, person, siblings ----------------------------------------------------------

TEST_F(EditPersonForm, PersonAloneHasNoParentsSiblingsOrPartners)
{
    // The note has spaces on both sides, which the description memo must drop.
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Bonn\n"
        "1 NOTE  Eine Zeile  \n0 TRLR\n");
    Show(1);
    // The Tag property holds the parent's id; 0 means no parent is linked.
    EXPECT_EQ(form->edtClientTopFather->property("Tag").toInt(), 0);
    EXPECT_EQ(form->edtClientTopMother->property("Tag").toInt(), 0);
    // The placeholder shown for an unknown parent.
    EXPECT_EQ(form->edtClientTopFather->text(), "NN NN");
    // Every button that needs an existing parent, sibling or partner stays disabled, while the New
    // buttons below stay usable.
    for (QPushButton* b : {form->btnClientTopFatherDel, form->btnClientTopFatherEdit, form->btnClientTopMotherDel,
                           form->btnClientTopMotherEdit, form->btnClientTopFatherMotherSwitch,
                           form->btnClientClientGeschwstrDel, form->btnClientClientGeschwstrEdit,
                           form->btnClientBottomLeftDelete, form->btnClientBottomLeftEdit,
                           form->btnClientBottomLeftReplace})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(form->btnClientTopFatherNew->isEnabled());
    EXPECT_TRUE(form->btnClientBottomLeftNew->isEnabled());
    EXPECT_TRUE(form->btnClientClientGeschwstrNew->isEnabled());
    EXPECT_TRUE(form->btnBuildPersonalFormular->isEnabled());
    EXPECT_EQ(form->lbxClientClientGeschwstrClient->count(), 0);
    // Image index 0 marks an empty page and 1 a page with content, as the description page shows
    // further down.
    EXPECT_EQ(TabImageIndex(*form->pctClientClientGeschwstr), 0);
    EXPECT_EQ(form->tctClientBottomClient->count(), 0);
    // With no partner tabs the partner pages are hidden.
    EXPECT_TRUE(form->pctClientBottomClientClientClient->isHidden());

    EXPECT_EQ(form->edtClientClientVorName->text(), "Hans");
    // The GEDCOM date "12 MAR 1850" is shown in German day.month.year form.
    EXPECT_EQ(form->edtClientClientGeburtDate->text(), "12.03.1850");
    EXPECT_EQ(form->edtClientClientGeburtOrt->text(), "Bonn");
    EXPECT_TRUE(form->rbtClientClientGeschlechtM->isChecked());
    EXPECT_EQ(form->pnlClientClientTop->Caption(), "Hans Meier");
    EXPECT_EQ(Text(form->memClientClientBeschreibung), "Eine Zeile");
    EXPECT_EQ(TabImageIndex(*form->pctClientClientBeschreibung), 1);
    // The filling flag is reset once ShowPerson returns.
    EXPECT_FALSE(form->FFilling);
}

// Mother 1 with three families: alone with the person 2 and child 3, again
// alone with child 3, and with husband 4 and child 5.
const char* const MotherSpace = "0 HEAD\n"
                                "0 @I1@ INDI\n1 NAME Eva /Berg/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n"
                                "0 @I2@ INDI\n1 NAME Paul /Berg/\n1 SEX M\n1 FAMC @F1@\n"
                                "0 @I3@ INDI\n1 NAME Lena /Berg/\n1 SEX F\n1 FAMC @F1@\n1 FAMC @F2@\n"
                                "0 @I4@ INDI\n1 NAME Otto /Kurz/\n1 SEX M\n1 FAMS @F3@\n"
                                "0 @I5@ INDI\n1 NAME Max /Kurz/\n1 SEX M\n1 FAMC @F3@\n"
                                "0 @F1@ FAM\n1 WIFE @I1@\n1 CHIL @I2@\n1 CHIL @I3@\n"
                                "0 @F2@ FAM\n1 WIFE @I1@\n1 CHIL @I3@\n"
                                "0 @F3@ FAM\n1 HUSB @I4@\n1 WIFE @I1@\n1 CHIL @I5@\n"
                                "0 TRLR\n";

TEST_F(EditPersonForm, SiblingsAreTheChildrenOfTheParentsOwnFamiliesOnce)
{
    Use(MotherSpace);
    // Person 2 is a child only of family F1, which has a mother and no husband. So the father id
    // is 0, the mother id is 1, and the siblings are the other children of F1.
    Show(2);
    EXPECT_EQ(form->edtClientTopFather->property("Tag").toInt(), 0);
    EXPECT_EQ(form->edtClientTopMother->property("Tag").toInt(), 1);
    EXPECT_FALSE(form->btnClientTopFatherDel->isEnabled());
    EXPECT_TRUE(form->btnClientTopMotherEdit->isEnabled());
    EXPECT_EQ(Ids(form->lbxClientClientGeschwstrClient), std::vector<int>{3});
    // The first sibling is selected, which enables its delete button.
    EXPECT_EQ(form->lbxClientClientGeschwstrClient->currentRow(), 0);
    EXPECT_EQ(TabImageIndex(*form->pctClientClientGeschwstr), 1);
    EXPECT_TRUE(form->btnClientClientGeschwstrDel->isEnabled());
    // The half-brother of the mother's family with a husband is no sibling.
    Show(3);
    EXPECT_EQ(Ids(form->lbxClientClientGeschwstrClient), std::vector<int>{2});
}

TEST_F(EditPersonForm, CallNamesComeFromTheGivenNames)
{
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Anna Maria /Meier/\n0 TRLR\n");
    Show(1);
    struct {
        const char* stored;
        int selected;
    } const cases[] = {{"maria", 2}, {"ANNA", 1}, {"Mia", -1}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each call rebuilds the list, which is why the count stays at 3 over the repeated calls.
        form->FillCallNames(c.stored);
        QComboBox* box = form->cbxClientClientNameEXTClientCALL;
        ASSERT_EQ(box->count(), 3);
        EXPECT_EQ(box->itemText(0), "");
        EXPECT_EQ(box->itemText(1), "Anna");
        EXPECT_EQ(box->itemText(2), "Maria");
        EXPECT_EQ(box->currentIndex(), c.selected);
    }
}

TEST_F(EditPersonForm, SourcesAreListedOnceAndUnknownOnesLeftOut)
{
    // S1 is cited twice, by the person and by the birth, and S9 has no record of its own.
    Use("0 HEAD\n"
        "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SOUR @S1@\n1 SOUR @S9@\n1 BIRT\n2 SOUR @S1@\n"
        "0 @I2@ INDI\n1 NAME Eva /Berg/\n"
        "0 @S1@ SOUR\n1 ABBR KB Bonn\n1 TITL Kirchenbuch Bonn\n"
        "0 TRLR\n");
    std::string cited;
    // The person's text with sources is printed when the check below fails, to show what was
    // cited.
    ASSERT_TRUE(binding.GetPersText(1, cited, true));
    Show(1);
    // S1 appears once, shown by its abbreviation in brackets, and the unknown S9 is dropped.
    EXPECT_EQ(Items(form->lbxClientClientQuellenClientClient), Texts{"[KB Bonn]"}) << cited;
    EXPECT_EQ(TabImageIndex(*form->pctClientClientQuellen), 1);
    // Another person with no sources empties the list and disables delete.
    Show(2);
    EXPECT_EQ(form->lbxClientClientQuellenClientClient->count(), 0);
    EXPECT_FALSE(form->btnClientClientQuellenClientRightDel->isEnabled());
    EXPECT_EQ(TabImageIndex(*form->pctClientClientQuellen), 0);
}

// ---- Confidential pages --------------------------------------------------------------

TEST_F(EditPersonForm, ConfidentialPagesStayGoneUntilTheEditorIsMadeAnew)
{
    // Ids follow the order of records in the text, so the family gets id 3 after persons 1 and 2,
    // which the key Test_F_3 below refers to.
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Eva /Berg/\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n");
    // Written into the test folder, which the fixture set as the system data folder.
    ASSERT_TRUE(WriteFileAtomically(folder.File("SECRETS.INI"), "[Secrets]\nTest_P_1=Geheim\nTest_F_3=Familie\n"));
    Show(1);
    ASSERT_TRUE(form->memClientClientBeschreibungSecret);
    EXPECT_EQ(Text(form->memClientClientBeschreibungSecret), "Geheim");
    EXPECT_EQ(TabImageIndex(*form->pctClientClientBeschreibungSecret), 1);
    ASSERT_TRUE(form->memClientBottomClientClientClientBeschreibungSecret);
    EXPECT_EQ(Text(form->memClientBottomClientClientClientBeschreibungSecret), "Familie");

    // With the flag off, both confidential pages are removed, their pointers become null, each
    // control drops from 8 to 7 pages, and the selection moves off the removed page to the
    // siblings page.
    ViewSecretDescription = false;
    form->pctClientClient->setCurrentWidget(form->pctClientClientBeschreibungSecret);
    Show(1);
    EXPECT_FALSE(form->pctClientClientBeschreibungSecret);
    EXPECT_FALSE(form->tshClientBottomClientClientClientBeschreibungSecret);
    EXPECT_EQ(form->pctClientClient->count(), 7);
    EXPECT_EQ(form->pctClientBottomClientClientClient->count(), 7);
    EXPECT_EQ(form->pctClientClient->currentWidget(), form->pctClientClientGeschwstr);
    // Turning the flag back on does not bring the page back into this editor.
    ViewSecretDescription = true;
    Show(1);
    EXPECT_FALSE(form->pctClientClientBeschreibungSecret);

    // The editor the options dialog makes anew has the page again.
    RecreateEditPersonForm();
    ASSERT_TRUE(frmEditPersonForm);
    // The editor made anew is held in a global pointer that must be deleted here.
    frmEditPersonForm->ShowPerson(1, false, false);
    ASSERT_TRUE(frmEditPersonForm->pctClientClientBeschreibungSecret);
    EXPECT_EQ(frmEditPersonForm->pctClientClient->count(), 8);
    EXPECT_EQ(Text(frmEditPersonForm->memClientClientBeschreibungSecret), "Geheim");
    delete frmEditPersonForm.data();
}

// ---- Closing ---------------------------------------------------------------------------

TEST_F(EditPersonForm, SelectedPersonIsTheOneShownWhenClosedToOpenItsSheet)
{
    Use(MotherSpace);
    // A modal show runs its own loop until the callback closes the window. Closing with OK selects
    // nobody (-1).
    WhenModalShown([](QDialog* window) { ClickNamed(window, "btnOK"); });
    form->ShowPerson(2, true, true);
    EXPECT_EQ(form->SelectedPersID(), -1);

    // Navigation inside the shown window refills it without a second loop.
    WhenModalShown([this](QDialog* window) {
        form->ShowPerson(1, true, true);
        EXPECT_TRUE(window->isVisible());
        ClickNamed(window, "btnOkSelect");
    });
    form->ShowPerson(2, true, true);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->SelectedPersID(), 1);

    // Rejecting the window also selects nobody.
    WhenModalShown([](QDialog* window) { window->reject(); });
    form->ShowPerson(2, true, true);
    EXPECT_EQ(form->SelectedPersID(), -1);
    EXPECT_FALSE(form->btnOkSelect->isHidden());
    // The call with both flags false hides the select button that the modal call showed.
    form->ShowPerson(2, false, false);
    EXPECT_TRUE(form->btnOkSelect->isHidden());
}

// ---- Partner tabs ------------------------------------------------------------------------

TEST_F(EditPersonForm, TabsFollowTheFamiliesAsTextsAndShowTheOtherPartner)
{
    // Person 1 is husband in family 12 (with 11) and wife... no: second
    // partner in family 3 (with 2). Family 12 is the first tab.
    std::string text = "0 HEAD\n"
                       "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
                       "0 @I2@ INDI\n1 NAME Otto /Erst/\n1 SEX M\n1 FAMS @F1@\n"
                       "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 DATE 1900\n";
    // Filler persons 4 to 10 move the later ids up, so person I11 gets id 11 and family F2 gets id
    // 12. That keeps family ids apart from person ids.
    for (int i = 4; i <= 10; ++i)
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Fill /Er/\n";
    text += "0 @I11@ INDI\n1 NAME Eva /Zweit/\n1 SEX F\n1 FAMS @F2@\n"
            "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I11@\n1 MARR\n2 DATE 12 MAY 1910\n2 PLAC Köln\n"
            "0 TRLR\n";
    Use(text);
    Show(1);
    // One tab per family, named after the other partner. The tab for family 12 comes first even
    // though F1 is listed first under the person.
    EXPECT_EQ(TabTexts(form->tctClientBottomClient), (Texts{"Eva Zweit", "Otto Erst"}));
    // The partner ids as strings, in the same order as the tabs.
    EXPECT_EQ(form->FPartnerIDs, (Texts{"11", "2"}));
    EXPECT_EQ(form->FFamID, 12);
    EXPECT_EQ(form->edtClientBottomClientClientClientDateLocClientMarr1Date->text(), "12.05.1910");
    EXPECT_EQ(form->edtClientBottomClientClientClientDateLocClientMarr1Loc->text(), "Köln");
    // The marriage date and place give the date page content, shown by image index 1.
    EXPECT_EQ(TabImageIndex(*form->tshClientBottomClientClientClientDateLoc), 1);
    EXPECT_TRUE(form->btnClientBottomLeftReplace->isEnabled());
    EXPECT_FALSE(form->pctClientBottomClientClientClient->isHidden());

    // Switching to the second tab loads family 3. Its date "1900" stays a bare year and its place
    // is empty.
    form->tctClientBottomClient->setCurrentIndex(1);
    EXPECT_EQ(form->FFamID, 3);
    EXPECT_EQ(form->edtClientBottomClientClientClientDateLocClientMarr1Date->text(), "1900");
    EXPECT_EQ(form->edtClientBottomClientClientClientDateLocClientMarr1Loc->text(), "");
}

// The couple 1 and 2 married twice: family 3 with Anna, Bert and Carl, family
// 4 with Dora; 1 also has family 5 with 9 and no children, and family 6
// without a second partner.
const char* const TwiceSpace = "0 HEAD\n"
                               "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n"
                               "0 @I2@ INDI\n1 NAME Eva /Berg/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
                               "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1 JAN 1900\n"
                               "1 CHIL @I10@\n1 CHIL @I11@\n1 CHIL @I12@\n"
                               "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1 JAN 1920\n1 CHIL @I13@\n"
                               "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I9@\n"
                               "0 @I7@ INDI\n1 NAME Leer /Er/\n"
                               "0 @I8@ INDI\n1 NAME Leer /Er/\n"
                               "0 @I9@ INDI\n1 NAME Ida /Dritt/\n1 SEX F\n1 FAMS @F3@\n"
                               "0 @I10@ INDI\n1 NAME Anna /Meier/\n1 BIRT\n2 DATE 1901\n1 FAMC @F1@\n"
                               "0 @I11@ INDI\n1 NAME Bert /Meier/\n1 BIRT\n2 DATE 1902\n1 FAMC @F1@\n"
                               "0 @I12@ INDI\n1 NAME Carl /Meier/\n1 BIRT\n2 DATE 1903\n1 FAMC @F1@\n"
                               "0 @I13@ INDI\n1 NAME Dora /Meier/\n1 FAMC @F2@\n"
                               "0 TRLR\n";

TEST_F(EditPersonForm, MarriedTwiceGivesTwoTabsWithOneMarriagesText)
{
    Use(TwiceSpace);
    Show(1);
    // Families F1 and F2 are both with Eva and make two tabs of the same name, and F3 adds the tab
    // for Ida.
    ASSERT_EQ(TabTexts(form->tctClientBottomClient), (Texts{"Eva Berg", "Eva Berg", "Ida Dritt"}));
    // The memo lists every marriage with the selected tab's partner, one line each, with the child
    // count in words. Three children give "3 Kinder", one gives "Ein Kind", and none gives "Keine
    // Kinder".
    const std::string both = "Heirat mit : Eva Berg; 3 Kinder : Anna, Bert, Carl\n"
                             "Heirat mit : Eva Berg; Ein Kind : Dora";
    EXPECT_EQ(Text(form->memClientBottomClientClientClientDateLocClientChilds), both);
    EXPECT_EQ(form->memClientBottomClientClientClientDateLocClientChilds->toolTip().toStdString(), both);
    EXPECT_EQ(form->edtClientBottomClientClientClientDateLocClientMarr1Date->text(), "01.01.1900");
    // Ids follow the record order of the text: F1 to F3 take 3 to 5, I7 to I9 take 6 to 8, so
    // Anna, Bert and Carl are 9, 10 and 11 and Dora is 12.
    EXPECT_EQ(Ids(form->lbxClientBottomClientClientClient), (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(TabImageIndex(*form->tshClientBottomClientClientClientKinder), 1);

    form->tctClientBottomClient->setCurrentIndex(1);
    EXPECT_EQ(form->edtClientBottomClientClientClientDateLocClientMarr1Date->text(), "01.01.1920");
    EXPECT_EQ(Ids(form->lbxClientBottomClientClientClient), std::vector<int>{12});
    // The second Eva tab shows the same two-line text, because the memo is built from the partner
    // and not from the one family.
    EXPECT_EQ(Text(form->memClientBottomClientClientClientDateLocClientChilds), both);

    form->tctClientBottomClient->setCurrentIndex(2);
    EXPECT_EQ(Text(form->memClientBottomClientClientClientDateLocClientChilds),
              "Heirat mit : Ida Dritt; Keine Kinder");
    // Ida's family has no children, so its list is empty and both of its pages show the empty
    // image.
    EXPECT_EQ(form->lbxClientBottomClientClientClient->count(), 0);
    EXPECT_FALSE(form->btnClientBottomClientClientRightDel->isEnabled());
    EXPECT_EQ(TabImageIndex(*form->tshClientBottomClientClientClientKinder), 0);
    EXPECT_EQ(TabImageIndex(*form->tshClientBottomClientClientClientDateLoc), 0);
}

TEST_F(EditPersonForm, LineLabelsFollowTheMarriageSettings)
{
    Use(TwiceSpace);
    // Ida's family has no marriage event and Eva's first family has one. With married2Assigned
    // alone, only Ida's tab says "connected". With always set, Eva's dated marriage says
    // "connected" too. The memo's first line and the label change together.
    struct {
        bool always, married2Assigned;
        int tab;
        const char* firstLine;
        const char* childsLabel;
    } const cases[] = {
        {false, false, 2, "Heirat mit : Ida Dritt", "Heiraten und Kinder :"},
        {false, true, 2, "Verbunden mit : Ida Dritt", "Verbindungen und Kinder :"},
        {false, true, 0, "Heirat mit : Eva Berg", "Heiraten und Kinder :"},
        {true, false, 0, "Verbunden mit : Eva Berg", "Verbindungen und Kinder :"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        AlwaysMarried2Assigned = c.always;
        Married2Assigned = c.married2Assigned;
        Show(1);
        form->tctClientBottomClient->setCurrentIndex(c.tab);
        EXPECT_EQ(Text(form->memClientBottomClientClientClientDateLocClientChilds).rfind(c.firstLine, 0), 0u)
            << Text(form->memClientBottomClientClientClientDateLocClientChilds);
        EXPECT_EQ(form->lblClientBottomClientClientClientDateLocClientChilds->text().toStdString(), c.childsLabel);
    }
    // Still under the last case, with always set, the first-marriage label reads as a connection.
    EXPECT_EQ(form->lblClientBottomClientClientClientDateLocClient1Marr->text(), "Verbindung :");
    AlwaysMarried2Assigned = false;
    // With this flag set and always cleared, the second label reads as a marriage.
    MainSecondMarried2Married = true;
    Show(1);
    EXPECT_EQ(form->lblClientBottomClientClientClientDateLocClient2Marr->text(), "Heirat :");
    // The streamed front() runs only when the check fails, and then the list has at least one
    // entry.
    EXPECT_TRUE(NLSObject.RecordedTexts().empty()) << NLSObject.RecordedTexts().front().Key;
}

TEST_F(EditPersonForm, AnotherTabClearsTheDateMarks)
{
    Use(TwiceSpace);
    Show(1);
    QLineEdit* date = form->edtClientBottomClientClientClientDateLocClientDivDate;
    const QColor normal = date->palette().color(QPalette::Base);
    date->setText("kein Datum");
    // An invalid date turns the edit's base colour away from normal.
    CheckDateEdit(date);
    ASSERT_NE(date->palette().color(QPalette::Base), normal);
    // Loading another family restores the colour and empties the field.
    form->tctClientBottomClient->setCurrentIndex(2);
    EXPECT_EQ(date->palette().color(QPalette::Base), normal);
    EXPECT_EQ(date->text(), "");
}

TEST_F(EditPersonForm, FamilyWithoutMembersIsDeletedUnlessTheReadIsRefused)
{
    // A family record that holds only its marriage.
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 FAMS @F1@\n0 @F1@ FAM\n1 MARR\n2 DATE 1900\n0 TRLR\n");
    // A refused read deletes nothing.
    static int deletes = 0;
    // Static because the stubs below must be lambdas without captures to fit the export function
    // pointers. It is reset here because the value outlives each run.
    deletes = 0;

    // A copy of the exports, kept so the real functions can be put back.
    const TTavloExports real = binding.Exports();
    // -1 stands for a refused read of the family's members. Under it the editor must not delete
    // the family.
    binding.Exports().GGetPersIdsByFamId = [](const char*, int32_t, char*, int32_t, int32_t) { return -1; };
    binding.Exports().GDeleteFamily = [](int32_t, const char*) {
        ++deletes;
        return 0;
    };
    Show(1);
    EXPECT_EQ(deletes, 0);
    EXPECT_EQ(form->tctClientBottomClient->count(), 0);

    binding.Exports() = real;
    // With the real exports the empty family is deleted, so person 1 has no family and id 2 no
    // longer reads.
    Show(1);
    EXPECT_EQ(form->tctClientBottomClient->count(), 0);
    TStringObjectList families;
    binding.GetFamIdsByPersId(1, families, false, false, false);
    EXPECT_TRUE(families.Empty()) << families.Strings(0);
    TFamDataRec family;
    EXPECT_FALSE(binding.GetFamData(2, family, false));
}

TEST_F(EditPersonForm, FillingEveryPersonWritesNothing)
{
    Use(TwiceSpace);
    // A text snapshot of the loaded space, taken before any person is shown.
    const std::string before = SpaceText(Loaded());
    // Covers id 0 and ids past the last record (12) as well as every real one.
    for (int32_t id = 0; id <= 15; ++id)
        Show(id);
    EXPECT_EQ(SpaceText(Loaded()), before);
}

// ---- A person of a real file ---------------------------------------------------------

TEST_F(EditPersonForm, PictureOfAPersonOfARealFile)
{
    const std::string file = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";
    // The test is skipped when the corpus file is absent.
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "corpus absent";
    // Loads the file, selects the space by name and replaces its content with the import.
    ASSERT_TRUE(binding.ImpLoadFile(file, false));
    bool readOnly = false;
    binding.DsSelect("Kennedy", readOnly);
    ASSERT_TRUE(binding.ImpReplace());
    TStringObjectList ids;
    // The surname is searched in capitals, as the file writes it.
    ASSERT_TRUE(binding.GetPersIdsByName("BOUVIER", ids, 0));
    int32_t jacqueline = 0;
    // The last match whose given names start with "Jacqueline" wins.
    for (const TStringObjectItem& id : ids) {
        TPersRec rec;
        binding.GetPersByID(std::stoi(id.Text), rec);
        if (rec.GivenNames.rfind("Jacqueline", 0) == 0)
            jacqueline = std::stoi(id.Text);
    }
    ASSERT_GT(jacqueline, 0);
    Show(jacqueline);
    // The test expects a linked father, two partner tabs and at least one child in the list.
    EXPECT_NE(form->edtClientTopFather->property("Tag").toInt(), 0);
    EXPECT_EQ(form->tctClientBottomClient->count(), 2);
    EXPECT_GT(form->lbxClientBottomClientClientClient->count(), 0);
    form->show();
    // Gives the window 50 ms to lay out and paint before it is grabbed.
    QTest::qWait(50);
    // The picture is saved into the current working folder.
    const QString shot = QDir::currentPath() + "/edit_person_form_jacqueline.png";
    EXPECT_TRUE(form->grab().save(shot));
    form->hide();
}

TEST_F(EditPersonForm, PictureOfAPersonWithoutRelatives)
{
    // A birth with date and place and no family links, for comparison with the picture above.
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Bonn\n0 TRLR\n");
    Show(1);
    form->show();
    QTest::qWait(50);
    EXPECT_TRUE(form->grab().save(QDir::currentPath() + "/edit_person_form_alone.png"));
    form->hide();
}

} // namespace
