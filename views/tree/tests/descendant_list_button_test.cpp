// The tab's "Nachkommenliste erzeugen": a tab without descendants answers
// with a message, a real family opens the numbering dialog and the list.
#include "views/tree/tests/tree_test_support.h"

#include "core/ui/application_windows.h"
#include "core/ui/bit_btn.h"
#include "core/ui/radio_group.h"
#include "core/ui/window_bar.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "views/lineage/descending_form.h"
#include "views/lineage/descending_settings_form.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/stamm_baum_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace tavlo::testing {
namespace {

// Fixture for the tab's descendant-list button: every message box is answered and recorded, each
// request for a list is counted while the list still opens, and the settings dialog that the
// button uses exists for the whole test.
class DescendantListButton : public TTreeModelTest {
protected:
    void SetUp() override
    {
        TTreeModelTest::SetUp();
        // Answering every message box with mrOk keeps dialogs from blocking the test, and keeping
        // the text lets the test check what the user would have been told.
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            messages.push_back(r.Text);
            return mrOk;
        });
        // The hook still opens the list, so `calls` counts requests while the windows can be
        // checked. It stays 0 when the tab answers with a message instead.
        DescendantListHook() = [this](const QString& caption, const TTreeNodes& tree) {
            ++calls;
            OpenDescendantList(caption, tree);
        };
        // The button works through the global frmGetDescendingSettingsForm, and the timers below
        // click its buttons, so it must exist before any click.
        CreateForm<TfrmGetDescendingSettingsForm>(frmGetDescendingSettingsForm);
    }
    void TearDown() override
    {
        // The tree form goes first, then every descending list it opened, then the settings
        // dialog. The hooks are cleared before the base teardown so no later test gets this
        // fixture's handlers.
        delete form.data();
        for (QWidget* w : ApplicationWindows().Windows())
            if (qobject_cast<TfrmDescendingForm*>(w))
                delete w;
        delete frmGetDescendingSettingsForm.data();
        DescendantListHook() = nullptr;
        SetMessageBoxHook(nullptr);
        SettleEvents();
        TTreeModelTest::TearDown();
    }
    TfrmStammBaumForm* Open()
    {
        // FormCreate must run before Model() is used; attaching the test's progress lets builds
        // report to it.
        form = new TfrmNachkommenBaumForm;
        form->FormCreate(form);
        form->Model().Progress = &progress;
        return form;
    }
    TBitBtn* TabButton() const
    {
        // Looks the button up by object name on the page of the current tab; the result is null if
        // that page has none.
        return form->pctClient->widget(form->pctClient->currentIndex())
            ->findChild<TBitBtn*>(QStringLiteral("btnBuildDescendantList"));
    }
    std::vector<TfrmDescendingForm*> Lists() const
    {
        // Collects the open list windows so a test can count how many lists the button has opened.
        std::vector<TfrmDescendingForm*> lists;
        for (QWidget* w : ApplicationWindows().Windows())
            if (auto* list = qobject_cast<TfrmDescendingForm*>(w))
                lists.push_back(list);
        return lists;
    }
    QPointer<TfrmStammBaumForm> form;
    std::vector<std::string> messages;
    int calls = 0;
};

TEST_F(DescendantListButton, ATabWithoutDescendantsOpensNothing)
{
    // A couple without children: the tab holds their family alone.
    Use("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Emil /Kinderlos/\n1 SEX M\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Berta /Kinderlos/\n1 SEX F\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n");
    TStringObjectList fams;
    binding.GetFamIdsByPersId(1, fams, true, false, false);
    ASSERT_EQ(fams.Count(), 1);
    Open();
    // The tab is built from the couple's only family, so the tree holds that family alone.
    form->BuildTreeList({MemberId(fams, 0)}, 1, true, false, false, "", 0, 0, 1);
    ASSERT_EQ(form->pctClient->count(), 1);
    ASSERT_NE(TabButton(), nullptr);
    ASSERT_TRUE(TabButton()->isEnabled());
    TabButton()->click();
    // No hook call shows the tab answered with its message before asking for any list.
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Die Person bzw. Familie hat keine Nachfahren!");
    EXPECT_TRUE(Lists().empty());
}

TEST_F(DescendantListButton, KennedyListFromTheTab)
{
    // The test depends on an external sample file and is skipped, not failed, when it is missing.
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "KennedyDescList"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    int32_t patrick = 0;
    // Scans all persons. The last one named Patrick KENNEDY wins, and `patrick` stays 0 when there
    // is none.
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == "Patrick" && rec.Surname == "KENNEDY")
            patrick = person.Object;
    }
    ASSERT_GT(patrick, 0);
    TStringObjectList fams;
    binding.GetFamIdsByPersId(patrick, fams, true, false, false);
    ASSERT_EQ(fams.Count(), 1);
    Open();
    form->BuildTreeList({MemberId(fams, 0)}, patrick, true, false, false, "", 0, 0, 1);
    ASSERT_EQ(form->pctClient->count(), 1);
    const QString folder = QCoreApplication::applicationDirPath();
    // Cancel first: no list.
    QTimer::singleShot(0, [] { frmGetDescendingSettingsForm->btnCancel->click(); });
    TabButton()->click();
    EXPECT_TRUE(Lists().empty());
    // d'Aboville, horizontal; the dialog is looked at before OK.
    QTimer::singleShot(0, [folder] {
        TfrmGetDescendingSettingsForm* d = frmGetDescendingSettingsForm;
        // The option is clicked twice so the screenshot shows it checked, while OK sees it as
        // before.
        d->cbxAdditionalChar->click();
        QCoreApplication::processEvents();
        d->grab().save(folder + "/descending_settings_kennedy.png");
        d->cbxAdditionalChar->click();
        d->btnOK->click();
    });
    TabButton()->click();
    ASSERT_EQ(Lists().size(), 1u);
    TfrmDescendingForm* list = Lists().front();
    const TStringGrid& g = list->Grid();
    EXPECT_EQ(list->ListTitle, form->pctClient->tabText(0));
    EXPECT_EQ(g.Cells(0, 0), "1. Generation ");
    EXPECT_NE(g.Cells(0, 1).find("Patrick KENNEDY"), std::string::npos) << g.Cells(0, 1);
    // rfind at position 0 tests that the cell starts with "1. ".
    EXPECT_EQ(g.Cells(0, 1).rfind("1. ", 0), 0u) << g.Cells(0, 1);
    bool joseph = false;
    for (int32_t r = 0; r < g.RowCount(); ++r)
        joseph = joseph || g.Cells(2, r).find("Joseph Patrick KENNEDY") != std::string::npos;
    EXPECT_TRUE(joseph);
    TIntArray selected;
    list->GetSelectedPersons(selected);
    EXPECT_GT(selected.size(), 20u);
    list->resize(1400, 700);
    list->show();
    SettleEvents();
    ASSERT_TRUE(list->grab().save(folder + "/descending_list_kennedy.png"));
    // Every use opens a further list.
    QTimer::singleShot(0, [] {
        // Order button 2 selects the layout checked below as dllVerticalExtended.
        frmGetDescendingSettingsForm->rgrOrder->Button(2)->click();
        frmGetDescendingSettingsForm->btnOK->click();
    });
    TabButton()->click();
    ASSERT_EQ(Lists().size(), 2u);
    // Window order is not relied on: the new list is whichever of the two is not the first one.
    TfrmDescendingForm* extended = Lists().back() == list ? Lists().front() : Lists().back();
    EXPECT_EQ(extended->ListLayout, dllVerticalExtended);
    extended->resize(1400, 700);
    extended->show();
    SettleEvents();
    ASSERT_TRUE(extended->grab().save(folder + "/descending_list_kennedy_extended.png"));
}

} // namespace
} // namespace tavlo::testing
