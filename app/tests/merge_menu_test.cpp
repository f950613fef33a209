// The person comparison reached through the main window's menus on data
// spaces of the real library: the duplicate search opens a pair list that
// lets the other commands pass, the take-over opens a merge list that holds
// them back until its OK has merged the persons.
#include "app/tests/app_test_support.h"
#include "commands/merge_data_space.h"
#include "commands/person_select_list_form.h"
#include "commands/tests/dialog_script.h"
#include "core/core_settings.h"
#include "core/ui/child_windows.h"
#include "core/ui/window_placement.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

namespace tavlo {
namespace {

using namespace tavlo::testing;

// Runs three rounds of event handling, each followed by deleting the objects that were scheduled
// for deferred deletion, so windows closed by a command are gone before the test counts them.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Collects the person list windows that are not closing, in the order ApplicationWindows gives
// them; the test expects the duplicate list first and the merge list second.
std::vector<TfrmPersonSelectListForm*> PairLists()
{
    std::vector<TfrmPersonSelectListForm*> lists;
    for (QWidget* w : ApplicationWindows().Windows())
        if (auto* list = qobject_cast<TfrmPersonSelectListForm*>(w); list && !list->Closing())
            lists.push_back(list);
    return lists;
}

TEST(MergeMenu, DuplicateSearchAndTakeOverFromTheMenus)
{
    EnsureApp();
    QTemporaryDir dir;
    const std::string oldSysdata = CoreSettings().SysdataDir;
    // The database and Sysdata folders point into a temporary folder; the old Sysdata path is
    // saved and put back at the end.
    DatabaseDir = dir.path().toStdString() + "/Database/";
    CoreSettings().SysdataDir = dir.path().toStdString() + "/Sysdata/";
    QDir().mkpath(QString::fromStdString(DatabaseDir));
    QDir().mkpath(QString::fromStdString(CoreSettings().SysdataDir));
    TTavloImport binding;
    ASSERT_TRUE(binding.Init(".", nullptr));
    ASSERT_TRUE(binding.Database(DatabaseDir));
    TTavloImport* const savedBinding = TavloImport;
    // The global binding is swapped for the local one and restored at the end; the merge backup
    // pause is set to 0 here and back to 1125 at the end.
    TavloImport = &binding;
    SetMergeBackupPauseMs(0);
    bool readOnly = false;
    // Familie gets Anna Meier and Otto Neu; GData gets Anna Meier twice. GData is selected last,
    // so it is the current data space when the menus run.
    for (const char* space : {"Familie", "GData"}) {
        binding.DsSelect(space, readOnly);
        ASSERT_TRUE(binding.DsCreate(space, space, "", "", ""));
        ASSERT_FALSE(binding.CreatePerson("Anna", "Meier", "F").empty());
        if (std::string(space) == "Familie")
            ASSERT_FALSE(binding.CreatePerson("Otto", "Neu", "M").empty());
        else
            ASSERT_FALSE(binding.CreatePerson("Anna", "Meier", "F").empty());
        bool failed = false;
        ASSERT_TRUE(binding.SaveDB(DatabaseDir, failed));
    }
    std::vector<std::string> messages;
    SetMessageBoxHook([&](TMessageBoxRequest& request) -> std::optional<int> {
        messages.push_back(request.Text);
        // Requests of Kind 3 get 6 and all others get 1, so no box waits for input; each text is
        // recorded.
        return request.Kind == 3 ? 6 : 1;
    });

    auto* form = new TfrmMainForm();
    form->resize(900, 600);
    form->show();
    // The menus are updated so their enabled state matches the data spaces created above.
    form->UpdateDataSpaceMenus();
    const auto item = [form](const char* name) { return form->MenuItem(QString::fromLatin1(name)); };
    for (const char* name : {"mnuEditSearchDoubleOne", "mnuEditSearchDoubleTwo", "mnuEditSearchDoubleThree",
                             "mnuAddPersonsFromOtherDB"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;

    // "Genau" in GData: its two Annas.
    item("mnuEditSearchDoubleOne")->trigger();
    ASSERT_EQ(PairLists().size(), 1u);
    TfrmPersonSelectListForm* duplicates = PairLists()[0];
    EXPECT_TRUE(duplicates->SameDB());
    // The list takes the room beside the main window, not the whole screen.
    EXPECT_FALSE(duplicates->isMaximized());
    const QRect free = FreeWindowArea(duplicates);
    EXPECT_EQ(duplicates->frameGeometry().topLeft(), free.topLeft());
    // The frame fills the free area beside the main window, grown where needed to the list's
    // minimum size.
    EXPECT_EQ(duplicates->frameGeometry().size(), free.size().expandedTo(duplicates->minimumSize()));
    ASSERT_EQ(duplicates->RowControls().size(), 1u);
    EXPECT_EQ(duplicates->RowControls()[0].Dest->text(), "Anna Meier");
    EXPECT_TRUE(form->CheckMergeInProgress()) << "a duplicate list holds nothing back";

    // The take-over: Familie into GData; its Anna equals one of GData's and
    // is left alone, Otto is new.
    item("mnuAddPersonsFromOtherDB")->trigger();
    // Lets the take-over's queued work finish before the open lists are counted.
    Settle();
    ASSERT_EQ(PairLists().size(), 2u);
    TfrmPersonSelectListForm* merge = PairLists()[1];
    EXPECT_FALSE(merge->SameDB());
    EXPECT_EQ(merge->TargetSpace(), "GData");
    EXPECT_EQ(merge->OtherSpace(), "Familie");
    EXPECT_EQ(binding.GetDataSpace(), "GData");
    // Cleared so only the message from the check below is compared.
    messages.clear();
    EXPECT_FALSE(form->CheckMergeInProgress());
    EXPECT_EQ(messages, std::vector<std::string>{"Das Zusammenführen der Datenbanken läuft noch!"});

    // Only Otto is listed as new; Familie's Anna equals one of GData's and gets no row.
    EXPECT_EQ(merge->pctClient->currentWidget(), merge->tshNewPersons);
    ASSERT_EQ(merge->RowControls().size(), 1u);
    EXPECT_EQ(merge->RowControls()[0].Sub->text(), "Otto Neu");
    merge->btnOK->click();
    Settle();
    EXPECT_EQ(PairLists().size(), 1u);
    binding.DsSelect("GData", readOnly);
    // GData now holds its two Annas plus Otto.
    EXPECT_EQ(binding.DsCntPers(), "3");
    EXPECT_TRUE(form->CheckMergeInProgress());

    delete form;
    // Deleting the form and settling first lets its own windows go before the remaining ones are
    // deleted.
    Settle();
    for (QWidget* w : ApplicationWindows().Windows())
        delete w;
    SetMessageBoxHook({});
    SetMergeBackupPauseMs(1125);
    TavloImport = savedBinding;
    CoreSettings().SysdataDir = oldSysdata;
}

} // namespace
} // namespace tavlo
