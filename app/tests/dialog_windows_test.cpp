#include "app/dialog_windows.h"
#include "app/database_info_form.h"
#include "app/show_help_form.h"
#include "app/tests/app_test_support.h"
#include "app/windows_restore_form.h"
#include "commands/edit_synonym_form.h"
#include "commands/get_synonym_form.h"
#include "core/core_settings.h"
#include "core/synonyms.h"
#include "core/tests/settings_guard.h"
#include "core/tests/temp_folder.h"
#include "core/ui/file_dialogs.h"
#include "reports/books/create_fam_book_form.h"
#include "reports/books/print_labels_form.h"
#include "reports/books/report_assistance_form.h"
#include "core/ui/radio_group.h"
#include "reports/pivot/build_pivot_form.h"
#include "kernel/label_printing_entry.h"
#include "services/error_form.h"
#include "services/get_2ways_form.h"
#include "services/get_a_string_form.h"
#include "services/get_font_form.h"
#include "services/get_utf8_form.h"
#include "services/language_sel_form.h"
#include "services/sel_string_list_item_form.h"
#include "services/stammbaum_progress_form.h"
#include "editors/person/edit_person_form.h"
#include "editors/person/search_person_form.h"
#include "editors/person/show_get_com_info_form.h"
#include "views/lineage/get_strings_form.h"
#include "views/person/person_sheet.h"
#include "kernel/result_grid_entries.h"
#include "views/lists/save_to_form.h"
#include "views/lists/view_grid_form.h"
#include "services/tests/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QRadioButton>

namespace tavlo {
namespace {

TEST(DialogWindows, FourteenGroupsInOrderEachWindowAnApplicationWindow)
{
    // The empty argument list is set as the program's arguments; the guard's destructor clears
    // that override and destroys every window made, including those made after an early ASSERT.
    TProgramArguments args({});
    EXPECT_EQ(DialogWindowGroups().size(), 14u);
    int groups = 0;
    std::vector<int> countAfterGroup;
    // The callback runs after each group, so countAfterGroup[i] holds the number of windows that
    // exist once group i+1 is done; for example, countAfterGroup[5] is the count after group 6.
    CreateDialogWindows([&] {
        ++groups;
        countAfterGroup.push_back(ApplicationWindows().Count());
    });
    EXPECT_EQ(groups, 14);
    ASSERT_FALSE(frmLanguageSelForm.isNull());
    ASSERT_NE(frmStammbaumProgressForm, nullptr);
    ASSERT_NE(frmGetUTF8Form, nullptr);
    // Creation order: the language dialog, the database information and the
    // full reopen-windows dialog in the first group, the reduced one and the
    // progress window in the second, the error report before the input line,
    // the label window after the font dialog and the context help after it,
    // the family book window last after the character picker.
    const auto& list = ApplicationWindows();
    // The first three positions 0, 1 and 2 are the first group's windows, which matches
    // countAfterGroup.front() == 3 checked further down.
    EXPECT_EQ(list.IndexOf(frmLanguageSelForm.data()), 0);
    EXPECT_EQ(list.IndexOf(frmDatabaseInfoForm.data()), 1);
    EXPECT_EQ(list.IndexOf(frmGetWindowsRestoreForm.data()), 2);
    EXPECT_EQ(list.IndexOf(frmGetWindowsRestoreFormMin.data()), 3);
    EXPECT_EQ(list.IndexOf(frmStammbaumProgressForm), 4);
    // The label window sits directly after the font dialog, and the context help sits directly
    // after the label window.
    EXPECT_EQ(list.IndexOf(frmPrintLabelsForm), list.IndexOf(frmGetFontForm) + 1);
    EXPECT_EQ(list.IndexOf(frmShowHelpForm.data()), list.IndexOf(frmPrintLabelsForm) + 1);
    EXPECT_TRUE(PrintTreeLabelsEntry());
    // The pivot window opens its group.
    EXPECT_EQ(list.IndexOf(frmBuildPivotForm), list.IndexOf(frmGetFontForm) - 1);
    EXPECT_LT(list.IndexOf(frmErrorForm), list.IndexOf(frmGetAStringForm));
    // The synonym editor closes group 6, its pair dialog opens group 7.
    EXPECT_EQ(countAfterGroup[5], list.IndexOf(frmEditSynonymForm.data()) + 1);
    EXPECT_EQ(list.IndexOf(frmGetSynonymForm.data()), list.IndexOf(frmEditSynonymForm.data()) + 1);
    EXPECT_EQ(list.IndexOf(frmErrorForm), list.IndexOf(frmGetSynonymForm.data()) + 1);
    // The last three positions are, from the end: the family book window, the character picker and
    // the report assistant.
    EXPECT_EQ(list.IndexOf(frmCreateFamBookForm), list.Count() - 1);
    EXPECT_EQ(list.IndexOf(frmGetUTF8Form), list.Count() - 2);
    // The report assistant comes before the character picker.
    EXPECT_EQ(list.IndexOf(frmReportAssistanceForm), list.Count() - 3);
    // The result window closes group 8, its save dialog opens group 9, and
    // both are reachable from every folder through their entries.
    EXPECT_EQ(list.IndexOf(frmSaveToForm.data()), list.IndexOf(frmViewGridForm.data()) + 1);
    EXPECT_EQ(list.IndexOf(frmGetStringsForm.data()), list.IndexOf(frmViewGridForm.data()) - 1);
    EXPECT_EQ(list.IndexOf(frmGetAStringForm), list.IndexOf(frmSaveToForm.data()) + 1);
    // The complete-data view follows the input line; the sheet reaches it.
    EXPECT_EQ(list.IndexOf(frmShowGetComInfoForm.data()), list.IndexOf(frmGetAStringForm) + 1);
    EXPECT_TRUE(PersonSheetHooks().ShowCompleteData);
    EXPECT_EQ(list.IndexOf(frmSearchPersonForm.data()), list.IndexOf(frmShowGetComInfoForm.data()) + 1);
    EXPECT_TRUE(ResultGridEntries().ShowResultGrid);
    EXPECT_TRUE(ResultGridEntries().SaveGridTo);
    EXPECT_TRUE(BuildPivotFormEntries().SaveGridTo && BuildPivotFormEntries().ShowResultGrid);
    // The person editor's source and multimedia pages reach their dialogs.
    const TEditPersonRecordHooks& records = EditPersonRecordHooks();
    EXPECT_TRUE(records.ShowSource && records.PickSourceForPerson && records.PickSourceForFamily &&
                records.EditMultiMediaObject && records.PickObjectForPerson && records.PickObjectForFamily);
    // The count after the last group equals the final count, so nothing adds windows after the
    // callback has run for the fourteenth group.
    EXPECT_EQ(countAfterGroup.front(), 3);
    EXPECT_EQ(countAfterGroup.back(), list.Count());
    // Creation alone shows no window; each dialog must stay hidden until a command opens it.
    for (QWidget* window : list.Windows())
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    // The dialogs' plain variables would outlive their windows otherwise.
    ApplicationWindows().DestroyAll();
    frmStammbaumProgressForm = nullptr;
    frmGet2WaysForm = nullptr;
    frmSelStringListItemForm = nullptr;
    frmErrorForm = nullptr;
    frmGetAStringForm = nullptr;
    frmGetFontForm = nullptr;
    frmGetUTF8Form = nullptr;
    // The entry tables and menu targets are reset to default-constructed values so that later
    // tests do not see hooks into windows that are already destroyed.
    ResultGridEntries() = TResultGridEntries();
    PrintTreeLabelsEntry() = nullptr;
    MainMenuTargets() = TMainMenuTargets();
}

TEST(DialogWindows, MenuItemsOfTheDialogsWorkOnceTheyExist)
{
    TProgramArguments args({});
    // The targets are emptied first, so any item that becomes enabled below was enabled only by
    // the groups this test runs.
    const TMainMenuTargets saved = MainMenuTargets();
    MainMenuTargets() = TMainMenuTargets();
    CreateForm<TfrmMainForm>(frmMainForm);
    QAction* setUpPers = frmMainForm->MenuItem(QStringLiteral("mnuMainSetUpPers"));
    QAction* contextHelp = frmMainForm->MenuItem(QStringLiteral("mnuContextHelp"));
    QAction* decision = frmMainForm->MenuItem(QStringLiteral("mnuDecision"));
    QAction* familyBook = frmMainForm->MenuItem(QStringLiteral("mnuFamilyBook"));
    QAction* assistance = frmMainForm->MenuItem(QStringLiteral("mnuAssistanceStart"));
    // The main window comes first, the dialogs after it.
    EXPECT_FALSE(assistance->isEnabled());
    EXPECT_FALSE(setUpPers->isEnabled());
    EXPECT_FALSE(contextHelp->isEnabled());
    EXPECT_FALSE(decision->isEnabled());
    EXPECT_FALSE(familyBook->isEnabled());
    // Only groups 0, 11 and 13 (the first, twelfth and fourteenth) are made; together they are
    // enough to enable all five items read above.
    for (int group : {0, 11, 13})
        for (const auto& create : DialogWindowGroups()[static_cast<std::size_t>(group)])
            create();
    EXPECT_TRUE(setUpPers->isEnabled());
    EXPECT_TRUE(contextHelp->isEnabled());
    EXPECT_TRUE(decision->isEnabled());
    EXPECT_TRUE(familyBook->isEnabled());
    EXPECT_TRUE(assistance->isEnabled());
    EXPECT_TRUE(MainMenuTargets().ReportAssistance);
    EXPECT_TRUE(MainMenuTargets().WindowsRestoreForm);
    EXPECT_TRUE(MainMenuTargets().ShowContextHelp);
    EXPECT_TRUE(MainMenuTargets().BuildPivotForm);
    EXPECT_TRUE(MainMenuTargets().CreateFamBookForm);
    MainMenuTargets() = saved;
    ApplicationWindows().DestroyAll();
    // frmGetFontForm is a plain pointer, so it is cleared by hand after DestroyAll; otherwise it
    // would keep pointing at a destroyed window.
    frmGetFontForm = nullptr;
}

TEST(DialogWindows, TheMainMenuOpensThePivotWindowInFreeChoice)
{
    TProgramArguments args({});
    const TMainMenuTargets saved = MainMenuTargets();
    MainMenuTargets() = TMainMenuTargets();
    CreateForm<TfrmMainForm>(frmMainForm);
    for (const auto& create : DialogWindowGroups()[11])
        create();
    ASSERT_NE(frmBuildPivotForm, nullptr);
    QAction* decision = frmMainForm->MenuItem(QStringLiteral("mnuDecision"));
    ASSERT_TRUE(decision->isEnabled());
    bool freeChoice = false;
    QString shown;
    // The handler reads FreeChoice while the dialog is open and then rejects it, which ends the
    // modal loop and lets trigger() return.
    WhenModalShown([&](QDialog* d) {
        shown = d->objectName();
        freeChoice = frmBuildPivotForm && frmBuildPivotForm->FreeChoice;
        d->reject();
    });
    decision->trigger();
    EXPECT_EQ(shown, QStringLiteral("frmBuildPivotForm"));
    EXPECT_TRUE(freeChoice);
    MainMenuTargets() = saved;
    ApplicationWindows().DestroyAll();
    frmGetFontForm = nullptr;
}

TEST(DialogWindows, TheMainMenuOpensTheFamilyBookSavingWithoutAsking)
{
    TProgramArguments args({});
    const TMainMenuTargets saved = MainMenuTargets();
    MainMenuTargets() = TMainMenuTargets();
    CreateForm<TfrmMainForm>(frmMainForm);
    for (const auto& create : DialogWindowGroups()[13])
        create();
    ASSERT_NE(frmCreateFamBookForm, nullptr);
    QAction* familyBook = frmMainForm->MenuItem(QStringLiteral("mnuFamilyBook"));
    ASSERT_TRUE(familyBook->isEnabled());
    QString shown;
    bool saveWithoutAsking = false;
    bool autoStart = true;
    WhenModalShown([&](QDialog* d) {
        shown = d->objectName();
        // The two flags are read while the dialog is still shown, which proves the menu command
        // set them before it showed the window.
        saveWithoutAsking = frmCreateFamBookForm->SaveWithoutAsking;
        autoStart = frmCreateFamBookForm->AutoStart;
        d->reject();
    });
    familyBook->trigger();
    EXPECT_EQ(shown, QStringLiteral("frmCreateFamBookForm"));
    EXPECT_TRUE(saveWithoutAsking);
    EXPECT_FALSE(autoStart);
    MainMenuTargets() = saved;
    ApplicationWindows().DestroyAll();
}

TEST(DialogWindows, TheMainMenuOpensTheReportAssistantAndReadsTheChosenCode)
{
    TProgramArguments args({});
    const TMainMenuTargets saved = MainMenuTargets();
    MainMenuTargets() = TMainMenuTargets();
    // The flag is set to true before the test and again at its end, so each run starts with the
    // same value and leaves it that way.
    ReportAssistanceFirstCall = true;
    CreateForm<TfrmMainForm>(frmMainForm);
    for (const auto& create : DialogWindowGroups()[13])
        create();
    ASSERT_NE(frmReportAssistanceForm, nullptr);
    QAction* assistance = frmMainForm->MenuItem(QStringLiteral("mnuAssistanceStart"));
    ASSERT_TRUE(assistance->isEnabled());
    // "Grafiken", "Ort", "Bergchart": the place chart of kind area.
    WhenModalShown([](QDialog* d) {
        // The cast relies on this handler being reached only by the assistant, the one modal
        // dialog that the trigger below opens.
        auto* f = static_cast<TfrmReportAssistanceForm*>(d);
        f->pctClientClientAllClient->setCurrentWidget(f->tshClientClientAllClientGrafik);
        // The radio buttons are picked by their index in each group: button 1 for name-or-place
        // and button 3 for the kind.
        f->rgrClientClientAllClientGrafikClientNameOrPlace->Button(1)->click();
        f->rgrClientClientAllClientGrafikClientKind->Button(3)->click();
        ClickNamed(d, "btnBottomOK");
    });
    assistance->trigger();
    EXPECT_EQ(frmMainForm->ReportCode, 23);
    // Cancel starts nothing.
    WhenModalShown([](QDialog* d) { ClickNamed(d, "btnBottomCancel"); });
    assistance->trigger();
    // A cancelled assistant resets ReportCode to 0, replacing the 23 left by the previous run.
    EXPECT_EQ(frmMainForm->ReportCode, 0);
    MainMenuTargets() = saved;
    ApplicationWindows().DestroyAll();
    ReportAssistanceFirstCall = true;
}

} // namespace
} // namespace tavlo

namespace tavlo {
namespace {

TEST(DialogWindows, GrafikenOpenTheChartOfSurnamesOrPlaces)
{
    TProgramArguments args({});
    const TMainMenuTargets saved = MainMenuTargets();
    MainMenuTargets() = TMainMenuTargets();
    CreateForm<TfrmMainForm>(frmMainForm);
    QAction* names = frmMainForm->MenuItem(QStringLiteral("mnuGrafiksNames"));
    QAction* places = frmMainForm->MenuItem(QStringLiteral("mnuGrafiksPlaces"));
    ASSERT_TRUE(names && places);
    EXPECT_FALSE(names->isEnabled());
    for (const auto& create : DialogWindowGroups()[11])
        create();
    EXPECT_TRUE(names->isEnabled());
    EXPECT_TRUE(places->isEnabled());
    ASSERT_TRUE(MainMenuTargets().NamePlaceChart);
    std::vector<int32_t> modes;
    // The real target is checked to exist and is then replaced by a recorder; the names item
    // passes mode 0 and the places item passes mode 1.
    MainMenuTargets().NamePlaceChart = [&](int32_t mode) { modes.push_back(mode); };
    names->trigger();
    places->trigger();
    EXPECT_EQ(modes, (std::vector<int32_t>{0, 1}));
    MainMenuTargets() = saved;
    // The label entry is cleared together with the targets and windows, so no hook outlives the
    // windows it reaches.
    PrintTreeLabelsEntry() = nullptr;
    ApplicationWindows().DestroyAll();
    frmGetFontForm = nullptr;
}

TEST(DialogWindows, TheSynonymMenuOpensTheEditorAndCopiesAndReadsTheList)
{
    TProgramArguments args({});
    // The guard restores CoreSettings at the end; both system-data folders point at the temporary
    // folder, which then holds one pair, Meier and Meyer.
    CoreSettingsGuard settings;
    TempFolder sysdata;
    CoreSettings().SysdataDir = sysdata.Path();
    CoreSettings().ProgramSysdataDir = sysdata.Path();
    ASSERT_TRUE(AddSynonymPair("Meier", "Meyer"));
    CreateForm<TfrmMainForm>(frmMainForm);
    // The editor closes group 6, the pair dialog opens group 7.
    DialogWindowGroups()[5].back()();
    DialogWindowGroups()[6].front()();
    ASSERT_TRUE(frmEditSynonymForm && frmGetSynonymForm);
    QAction* edit = frmMainForm->MenuItem(QStringLiteral("mnuEditSynonyme"));
    QAction* save = frmMainForm->MenuItem(QStringLiteral("mnuSaveSynonyme"));
    QAction* load = frmMainForm->MenuItem(QStringLiteral("mnuLoadSynonyme"));
    ASSERT_TRUE(edit && save && load);
    EXPECT_TRUE(edit->isEnabled() && save->isEnabled() && load->isEnabled());

    std::string shown;
    int entries = 0;
    WhenModalShown([&](QDialog* dialog) {
        shown = dialog->objectName().toStdString();
        entries = frmEditSynonymForm->lbxClientClient->count();
        ClickNamed(dialog, "btnOK");
    });
    edit->trigger();
    EXPECT_EQ(shown, "frmEditSynonymForm");
    // The editor's list shows one entry for the single pair added above.
    EXPECT_EQ(entries, 1);

    // Export, then import of the copy under another name: nothing new.
    std::vector<std::string> dialogs;
    const std::string copy = sysdata.File("kopie.ini");
    // The hook records the name of each file dialog and answers both saving and loading with the
    // same path, so the import reads back exactly what the export wrote.
    SetFileDialogHook([&](const TFileDialogRequest& request) {
        dialogs.push_back(request.Name.toStdString());
        return QString::fromStdString(copy);
    });
    save->trigger();
    load->trigger();
    SetFileDialogHook({});
    EXPECT_EQ(dialogs, (std::vector<std::string>{"SynSaveDialog", "SynOpenDialog"}));
    // The export writes the pair in ini form with CRLF line ends; importing the copy leaves the
    // synonyms file with the same single pair, adding nothing.
    EXPECT_EQ(ReadTextFile(copy), "[Meier]\r\n1=Meyer\r\n");
    EXPECT_EQ(ReadTextFile(SynonymsFileName()), "[Meier]\r\n1=Meyer\r\n");
    ApplicationWindows().DestroyAll();
}

} // namespace
} // namespace tavlo
