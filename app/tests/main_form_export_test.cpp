// The file menu's GEDCOM exports are reachable: the menu items run the
// commands of commands/ with the main window's own guards and state.
#include "app/tests/app_test_support.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ui/application_windows.h"
#include "core/ui/file_dialogs.h"
#include "platform/drive_info.h"
#include "platform/program_file.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace tavlo {
namespace {

namespace fs = std::filesystem;

// Sets up a main window over a real data space of two persons in a temporary folder, then triggers
// the file menu's GEDCOM export items and checks what they write. SetUp points the database and
// system folders into the temporary folder, installs hooks that answer every message box with Yes
// and every file dialog with aus.ged, and makes the binding that TavloImport then points to. The
// data space is created, selected and filled from a small GEDCOM file, in that order, before any
// test runs. TearDown destroys the windows before it clears the binding and the hooks.
class MainFormExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        root_ = tmp_.path().toStdString() + "/";
        DatabaseDir = root_ + "Database/";
        CoreSettings().SysdataDir = root_ + "Sysdata/";
        fs::create_directories(DatabaseDir);
        fs::create_directories(CoreSettings().SysdataDir);
        ProgramDriveSerial = platform::GetDriveSerialNumber(platform::ProgramFile());
        // Every box is recorded and answered with Yes, so the question about unsaved changes is
        // agreed to and the export goes on.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            Messages.push_back(request.Text);
            return mrYes;
        });
        // Every save dialog picks aus.ged in the temporary root, so the test can read the written
        // file back.
        SetFileDialogHook([this](const TFileDialogRequest&) { return QString::fromStdString(root_ + "aus.ged"); });
        CreateForm<TfrmMainForm>(frmMainForm);
        ASSERT_TRUE(binding_.Init(".", nullptr));
        ASSERT_TRUE(binding_.Database(DatabaseDir));
        TavloImport = &binding_;
        // Eva and Max Roth are the two persons; the test later looks for Max's name in the export.
        const std::string source = root_ + "quelle.ged";
        std::ofstream(source) << "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Eva /Roth/\n0 @I2@ INDI\n"
                                 "1 NAME Max /Roth/\n0 TRLR\n";
        bool readOnly = false;
        // DsCreate must come before DsSelect, and the import only fills the selected data space.
        ASSERT_TRUE(binding_.DsCreate("Test", "", "", "", ""));
        binding_.DsSelect("Test", readOnly);
        ASSERT_TRUE(binding_.ImpLoadFile(source, false));
        ASSERT_TRUE(binding_.ImpReplace());
    }

    void TearDown() override
    {
        ApplicationWindows().DestroyAll();
        TavloImport = nullptr;
        SetMessageBoxHook({});
        SetFileDialogHook({});
    }

    QTemporaryDir tmp_;
    std::string root_;
    TTavloImport binding_;
    std::vector<std::string> Messages;
};

TEST_F(MainFormExport, MenuItemWritesTheWholeDataSpace)
{
    for (const char* name : {"mnuExportAsGedCom", "mnuExportAsGedComWithMM"})
        EXPECT_TRUE(frmMainForm->MenuItem(QString::fromLatin1(name))->isEnabled()) << name;
    // No window shows persons yet: the export of the shown ones cannot run.
    EXPECT_FALSE(frmMainForm->MenuItem(QStringLiteral("mnuExportAsGedComOnlyShownPers"))->isEnabled());
    // A change the windows made but did not save: asked, saved, exported.
    frmMainForm->SetDataModified(true);
    frmMainForm->MenuItem(QStringLiteral("mnuExportAsGedCom"))->trigger();
    // Two boxes are recorded: the save question first and one more after it; only the first is
    // checked word for word.
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[0], "Die Datenbank wurde geändert, soll sie jetzt gespeichert werden?");
    // Agreeing to save clears the window's modified flag before the export writes.
    EXPECT_FALSE(frmMainForm->DataModified());
    std::string text;
    ASSERT_TRUE(ReadWholeFile(root_ + "aus.ged", text));
    EXPECT_NE(text.find("Max /Roth/"), std::string::npos);
}

} // namespace
} // namespace tavlo
