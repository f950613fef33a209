// The data-space commands reached through the main window's file menu: a
// second data space created, switched to and back, renamed and deleted.
// Run under a real X server it leaves a picture of the screen while the
// title-and-note dialog asks for the new data space's texts.
#include "app/tests/app_test_support.h"
#include "commands/get_title_note_for_db_form.h"
#include "commands/tests/dialog_script.h"
#include "core/core_settings.h"
#include "services/get_a_string_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/sel_string_list_item_form.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace tavlo {
namespace {

using namespace tavlo::testing;

TEST(DataSpaceMenu, CreateSwitchRenameAndDeleteFromTheFileMenu)
{
    EnsureApp();
    QTemporaryDir dir;
    const std::string oldSysdata = CoreSettings().SysdataDir;
    // Both folders are program-wide settings that the binding and the dialogs read, and both end
    // in "/"; the old system-data folder is kept so it can be restored.
    DatabaseDir = dir.path().toStdString() + "/Database/";
    CoreSettings().SysdataDir = dir.path().toStdString() + "/Sysdata/";
    QDir().mkpath(QString::fromStdString(DatabaseDir));
    QDir().mkpath(QString::fromStdString(CoreSettings().SysdataDir));
    TTavloImport binding;
    ASSERT_TRUE(binding.Init(".", nullptr));
    ASSERT_TRUE(binding.Database(DatabaseDir));
    TTavloImport* const savedBinding = TavloImport;
    TavloImport = &binding;
    bool readOnly = false;
    // A single data space "Familie" is selected, created and saved before the window exists, so
    // the select item starts disabled.
    binding.DsSelect("Familie", readOnly);
    ASSERT_TRUE(binding.DsCreate("Familie", "Unsere Familie", "", "", ""));
    bool failed = false;
    ASSERT_TRUE(binding.SaveDB(DatabaseDir, failed));
    MakeDataSpaceDialogs();
    SetMessageBoxHook([](TMessageBoxRequest& request) -> std::optional<int> {
        return request.Kind == 3 ? 6 : 1; // every question answered Yes
    });

    auto* form = new TfrmMainForm();
    form->resize(900, 600);
    form->show();
    form->UpdateDataSpaceMenus();
    const auto item = [form](const char* name) { return form->MenuItem(QString::fromLatin1(name)); };
    EXPECT_FALSE(item("mnuSelectDataSpace")->isEnabled());

    // The script's entries are used in order by the modal dialogs the menu items open: first the
    // name dialog, which gets "Zweite", then the title-and-note dialog, which the lambda fills and
    // confirms.
    TDialogScript script;
    script.Add(TypeName("Zweite"));
    script.Add([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("edtClientClientTitel")->setText(QStringLiteral("Zweite Familie"));
        dialog->findChild<QLineEdit*>("edtClientClientNote")->setText(QStringLiteral("Angelegt im Test"));
        // The wait lets the dialog paint before the picture is taken.
        QTest::qWait(100);
        // The whole screen where there is one (a real X server), else the dialog.
        QScreen* screen = QGuiApplication::primaryScreen();
        QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
        // On the offscreen platform a screen grab shows nothing useful, so the dialog alone is
        // grabbed; the picture is saved in the current working directory.
        if (shot.isNull() || QGuiApplication::platformName() == QStringLiteral("offscreen"))
            shot = dialog->grab();
        EXPECT_TRUE(shot.save(QDir::currentPath() + "/data_space_menu_create.png"));
        Click(dialog, "btnClientBottomOK");
    });
    item("mnuNewDataSpace")->trigger();
    EXPECT_EQ(binding.GetDataSpace(), "Zweite");
    EXPECT_EQ(binding.DsGetTitle(), "Zweite Familie");
    EXPECT_TRUE(item("mnuSelectDataSpace")->isEnabled());

    // With exactly two data spaces the select item opens no dialog and switches to the other one
    // each time: Zweite, then Familie, then Zweite again.
    item("mnuSelectDataSpace")->trigger();
    EXPECT_EQ(binding.GetDataSpace(), "Familie");
    item("mnuSelectDataSpace")->trigger();
    EXPECT_EQ(binding.GetDataSpace(), "Zweite");

    // Rename asks for the name through the same name dialog and renames the data space that is
    // open, which is "Zweite".
    script.Add(TypeName("Dritte"));
    item("mnuRenameDataSpace")->trigger();
    EXPECT_EQ(binding.GetDataSpace(), "Dritte");

    item("mnuSelectDataSpace")->trigger();
    EXPECT_EQ(binding.GetDataSpace(), "Familie");
    // With "Familie" open, the delete-selected command's list dialog picks "Dritte", leaving one
    // data space, so the select item is disabled again.
    script.Add(Pick("Dritte"));
    item("mnuDelDataSpaceSel")->trigger();
    TStringObjectList spaces;
    binding.DsGet(spaces);
    ASSERT_EQ(spaces.Count(), 1);
    EXPECT_EQ(spaces.Strings(0), "Familie");
    EXPECT_FALSE(item("mnuSelectDataSpace")->isEnabled());
    // Every scripted answer was used, so each dialog the test expected did appear.
    EXPECT_EQ(script.Left(), 0u);

    delete form;
    SetMessageBoxHook({});
    TavloImport = savedBinding;
    CoreSettings().SysdataDir = oldSysdata;
}

} // namespace
} // namespace tavlo
