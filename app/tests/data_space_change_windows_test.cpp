// Every window that shows the data space follows it when the data space
// changes: after each command of the file menu that imports, switches,
// creates, renames, duplicates or empties a data space, an open surname
// index, place index and persons list show the data space now open or are
// closed. Two data spaces imported from real GEDCOM files.
#include "app/tests/app_test_support.h"
#include "commands/tests/dialog_script.h"
#include "core/core_settings.h"
#include "core/ui/application_windows.h"
#include "core/ui/child_form.h"
#include "core/ui/file_dialogs.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"
#include "views/lists/index_list_forms.h"
#include "views/lists/names_places_list_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <set>

namespace tavlo {
namespace {

using namespace tavlo::testing;

const std::string Corpus = std::string(TAVLO_TESTDATA_DIR) + "/gedcom/D-Jeffrey-gedcom-samples/";

enum class TCommand { Import, ReviewImport, Switch, Create, Rename, Duplicate, DeleteCurrent };

class DataSpaceChangeWindows : public ::testing::TestWithParam<TCommand> {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(Corpus + "Kennedy+Family.ged") || !std::filesystem::exists(Corpus + "Queen.ged"))
            GTEST_SKIP() << "corpus absent";
        EnsureApp();
        // The main window first in the application's list, as at start; its
        // creation lets go of the binding, which is made below.
        ApplicationWindows().DestroyAll();
        CreateForm<TfrmMainForm>(frmMainForm);
        form_ = frmMainForm.data();
        oldSysdata_ = CoreSettings().SysdataDir;
        DatabaseDir = dir_.path().toStdString() + "/Database/";
        CoreSettings().SysdataDir = dir_.path().toStdString() + "/Sysdata/";
        QDir().mkpath(QString::fromStdString(DatabaseDir));
        QDir().mkpath(QString::fromStdString(CoreSettings().SysdataDir));
        ASSERT_TRUE(binding_.Init(".", nullptr));
        ASSERT_TRUE(binding_.Database(DatabaseDir));
        savedBinding_ = TavloImport;
        TavloImport = &binding_;
        SpaceIsReadOnly = false;
        AltNameList = false;
        Import("Koenig", Corpus + "Queen.ged");
        Import("Familie", Corpus + "Kennedy+Family.ged");
        MakeDataSpaceDialogs();
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            messages_.push_back(request.Text);
            return request.Kind == 3 ? 6 : 1; // every question answered Yes
        });
        SetFileDialogHook([](const TFileDialogRequest&) { return QString::fromStdString(Corpus + "Queen.ged"); });
        form_->UpdateDataSpaceMenus();
    }

    void TearDown() override
    {
        if (!form_)
            return;
        ApplicationWindows().DestroyAll();
        SetMessageBoxHook({});
        SetFileDialogHook({});
        TavloImport = savedBinding_;
        CoreSettings().SysdataDir = oldSysdata_;
        FoundPersons.clear();
    }

    void Import(const std::string& name, const std::string& file)
    {
        bool readOnly = false;
        binding_.DsSelect(name, readOnly);
        ASSERT_TRUE(binding_.ImpLoadFile(file, false)) << file;
        ASSERT_TRUE(binding_.ImpReplace()) << file;
        ASSERT_EQ(binding_.GetDataSpace(), name);
    }

    // Both indexes and a persons list of the data space "Familie".
    void OpenWindows()
    {
        form_->tbtNamenslisteClick(nullptr);
        form_->tbtPlaceslisteClick(nullptr);
        FillFoundPersons(QStringLiteral("KENNEDY"), plmSurname, 0, 0);
        ASSERT_FALSE(FoundPersons.empty());
        list_ = OpenPersonList(false, QStringLiteral("KENNEDY"), plmSurname, 0, 0);
        ASSERT_FALSE(list_.isNull());
        ASSERT_EQ(Open("TfrmNamesListFormEX").size(), 1u);
        ASSERT_EQ(Open("TfrmPlacesListFormEX").size(), 1u);
    }

    std::vector<TIndexListFormEX*> Open(const char* className) const
    {
        std::vector<TIndexListFormEX*> windows;
        for (QWidget* w : ApplicationWindows().Windows())
            if (auto* index = qobject_cast<TIndexListFormEX*>(w);
                index && !index->Closing() && index->ExactClassName() == QLatin1String(className))
                windows.push_back(index);
        return windows;
    }

    void Run(TCommand command)
    {
        const auto item = [this](const char* name) { return form_->MenuItem(QString::fromLatin1(name)); };
        switch (command) {
        case TCommand::Import:
            item("mnuImportGedComFile")->trigger();
            break;
        case TCommand::ReviewImport:
            item("mnuImportGedComFileAdd")->trigger();
            break;
        case TCommand::Switch:
            item("mnuSelectDataSpace")->trigger();
            break;
        case TCommand::Create:
            script_.Add(TypeName("Neu"));
            script_.Add(ConfirmTitle("Neu", ""));
            item("mnuNewDataSpace")->trigger();
            break;
        case TCommand::Rename:
            script_.Add(TypeName("Umbenannt"));
            item("mnuRenameDataSpace")->trigger();
            break;
        case TCommand::Duplicate:
            script_.Add(TypeName("Kopie"));
            item("mnuDublicateDataSpace")->trigger();
            break;
        case TCommand::DeleteCurrent:
            script_.Add(ConfirmTitle("Leer", ""));
            item("mnuDelDataSpaceCur")->trigger();
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An index window still open shows the entries of the data space open now.
    void ExpectIndexOfTheOpenDataSpace(const char* className, bool places)
    {
        const std::vector<std::string> all = FetchIndexEntries(places, 0);
        const std::set<std::string> current(all.begin(), all.end());
        for (TIndexListFormEX* index : Open(className))
            for (const std::string& entry : index->Entries())
                EXPECT_TRUE(current.count(entry)) << className << " shows \"" << entry << "\" of another data space";
    }

    QTemporaryDir dir_;
    std::string oldSysdata_;
    TTavloImport binding_;
    TTavloImport* savedBinding_ = nullptr;
    TfrmMainForm* form_ = nullptr;
    QPointer<TfrmSingleNamesPlacesListForm> list_;
    TDialogScript script_;
    std::vector<std::string> messages_;
};

TEST_P(DataSpaceChangeWindows, IndexesAndPersonsListsFollowTheDataSpace)
{
    OpenWindows();
    const std::string before = binding_.GetDataSpace();
    Run(GetParam());
    EXPECT_EQ(script_.Left(), 0u);
    const std::string after = binding_.GetDataSpace();
    if (GetParam() != TCommand::Import && GetParam() != TCommand::DeleteCurrent) {
        EXPECT_NE(after, before);
    }
    // The data in memory changed (or at least its name): the old persons list
    // is gone, the indexes show what the data space now holds.
    EXPECT_TRUE(list_.isNull() || list_->Closing());
    ExpectIndexOfTheOpenDataSpace("TfrmNamesListFormEX", false);
    ExpectIndexOfTheOpenDataSpace("TfrmPlacesListFormEX", true);
    if (GetParam() == TCommand::Import || GetParam() == TCommand::ReviewImport) {
        // The surname index opens again on the new persons.
        ASSERT_EQ(Open("TfrmNamesListFormEX").size(), 1u);
        const std::vector<std::string>& shown = Open("TfrmNamesListFormEX")[0]->Entries();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), std::string("ONASSIS")), 0);
        EXPECT_EQ(shown, FetchIndexEntries(false, CurrentKindOfNamesToView));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, DataSpaceChangeWindows,
                         ::testing::Values(TCommand::Import, TCommand::ReviewImport, TCommand::Switch,
                                           TCommand::Create, TCommand::Rename, TCommand::Duplicate,
                                           TCommand::DeleteCurrent));

} // namespace
} // namespace tavlo
