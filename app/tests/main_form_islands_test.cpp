// The family-line items of the main window over a data space of the real
// library: the island search through its menu item, the common-ancestor
// item waiting for its tree display, and deleting with descendants.
#include "app/main_form.h"
#include "commands/family_line_commands.h"
#include "core/ui/application_windows.h"
#include "editors/person/sel_person_form.h"
#include "editors/person/tests/person_dialog_fixture.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "views/lists/names_places_list_form.h"
#include "views/lists/search_result_display.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

using namespace tavlo;

namespace {

// 1 alone; 2+3 a childless couple.
const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME Anton /Allein/\n1 SEX M\n"
                           "0 @I2@ INDI\n1 NAME Carl /Paar/\n1 SEX M\n1 FAMS @F1@\n"
                           "0 @I3@ INDI\n1 NAME Clara /Paar/\n1 SEX F\n1 FAMS @F1@\n"
                           "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n"
                           "0 TRLR\n";

class MainFormIslands : public tavlo::testing::TPersonDialogTest {
protected:
    void SetUp() override
    {
        TPersonDialogTest::SetUp();
        // The result window names the data space by a key of its own.
        NLSObject.SetRecording(false);
        CreateForm<TfrmMainForm>(frmMainForm);
        form = frmMainForm;
        form->TimMarkButtonForWindow->stop();
        TavloImport = &binding;
        frmSelPersonForm = &selPerson;
        ActiveListForm.clear();
    }
    void TearDown() override
    {
        ActiveListForm.clear();
        frmSelPersonForm = nullptr;
        ApplicationWindows().DestroyAll();
        FoundPersons.clear();
        TPersonDialogTest::TearDown();
    }
    QAction* Item(const char* name) { return form->MenuItem(QString::fromLatin1(name)); }

    TfrmMainForm* form = nullptr;
    TfrmSelPersonForm selPerson;
};

TEST_F(MainFormIslands, IslandItemsListTheResultAndTheDeletingOneRemovesSingles)
{
    Use(kSpace);
    ASSERT_TRUE(Item("mnuEditSearchIsland")->isEnabled());
    ASSERT_TRUE(Item("mnuEditSearchIslandAndDelete")->isEnabled());
    Item("mnuEditSearchIsland")->trigger();
    std::vector<std::string> found;
    for (const TPersRec& r : FoundPersons)
        found.push_back(r.Surname);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Allein >!!< ", "Paar >!< "}));
    EXPECT_NE(OpenSearchResultWindow(), nullptr);

    // The deleting item names the number of single persons and asks first.
    boxes.clear();
    SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
        if (r.Kind != mtConfirmation)
            return mrOk;
        boxes.push_back(r);
        return mrYes;
    });
    Item("mnuEditSearchIslandAndDelete")->trigger();
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("Verbindung zu anderen Personen: 1."), std::string::npos) << BoxTexts()[0];
    ASSERT_EQ(FoundPersons.size(), 1u);
    EXPECT_EQ(FoundPersons[0].Surname, "Paar >!< ");
    EXPECT_EQ(binding.DsCntPers(), "2");
}

} // namespace
