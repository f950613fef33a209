#include "app/dialog_windows.h"
#include "editors/person/add_familie_form.h"
#include "editors/person/add_new_person_form.h"
#include "editors/person/add_person_form.h"
#include "editors/person/edit_person_form.h"
#include "editors/person/search_person_form.h"
#include "editors/person/sel_person_form.h"
#include "editors/person/show_get_com_info_form.h"
#include "editors/sources/add_object_form.h"
#include "editors/sources/add_repo_form.h"
#include "editors/sources/add_source_form.h"
#include "editors/sources/edit_picture_form.h"
#include "editors/sources/edit_repo_form.h"
#include "editors/sources/maint_list_form.h"
#include "editors/sources/show_multimedia_form.h"
#include "editors/sources/view_source_form.h"
#include "editors/sources/view_sub_source_form.h"
#include "views/person/person_sheet.h"
#include "views/person/quick_family_view.h"
#include "views/person/relatives_view.h"
#include "views/lineage/descending_settings_form.h"
#include "views/lineage/generation_dialogs.h"
#include "views/lineage/get_strings_form.h"
#include "views/lists/save_to_form.h"
#include "views/lists/view_grid_form.h"
#include "views/person/picture_printing.h"
#include "reports/pivot/build_graphiks_form.h"
#include "reports/pivot/build_pivot_form.h"
#include "reports/books/create_fam_book_form.h"
#include "reports/books/print_labels_form.h"
#include "reports/books/report_assistance_form.h"
#include "views/lists/names_places_list_form.h"
#include "views/lists/export_filter_form.h"
#include "views/tree/get_family_tree_settings_form.h"
#include "views/tree/get_ornamental_settings_form.h"
#include "views/tree/stamm_baum_form.h"

#include "app/database_backup_form.h"
#include "app/database_info_form.h"
#include "app/main_form.h"
#include "app/maker_info.h"
#include "app/options_form.h"
#include "app/show_help_form.h"
#include "app/tree_window_entries.h"
#include "app/windows_restore_form.h"
#include "commands/edit_synonym_form.h"
#include "commands/get_synonym_form.h"
#include "commands/get_title_note_for_db_form.h"
#include "core/ui/application_windows.h"
#include "core/ui/child_form.h"
#include "core/ui/child_window_messages.h"
#include "core/ui/radio_group.h"
#include "kernel/active_window_selection.h"
#include "kernel/label_printing_entry.h"
#include "kernel/result_grid_entries.h"
#include "services/common_dialogs.h"
#include "services/error_form.h"
#include "services/get_2ways_form.h"
#include "services/get_a_string_form.h"
#include "services/get_font_form.h"
#include "services/get_utf8_form.h"
#include "services/language_sel_form.h"
#include "services/sel_string_list_item_form.h"
#include "services/stammbaum_progress_form.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>

#include <type_traits>

namespace tavlo {

QPointer<TfrmLanguageSelForm> frmLanguageSelForm;

namespace {

// Creates a window into its program-wide variable. A plain pointer is
// cleared when its window is destroyed (the windows list torn down at the
// end, or a window closed for good), so nothing reaches a window that is gone
// through it; a guarded pointer clears itself.
template <class TForm, class TVariable>
TForm* CreateDialogForm(TVariable& variable)
{
    TForm* form = CreateForm<TForm>(variable);
    if constexpr (std::is_pointer_v<TVariable>)
        QObject::connect(form, &QObject::destroyed, [&variable, form] {
            if (variable == form)
                variable = nullptr;
        });
    return form;
}

// Creates a dialog window into its program-wide variable.
template <class TForm, class TVariable>
std::function<void()> Dialog(TVariable& variable)
{
    return [&variable] { CreateDialogForm<TForm>(variable); };
}

// Opens the person editor for a view. The editor writes every field as it
// is left, so once it closes an open persons list may show a name, date or
// place that is no longer so, keep a person who left its surname or place,
// or miss one who came to it: every list gets the rebuild broadcast. The
// window the user worked in stays in front of the rebuilt lists.
void EditPersonFromView(int32_t persId, bool show, bool okSelect)
{
    if (!frmEditPersonForm)
        return;
    // A visible editor only refills; its outermost call rebuilds.
    const bool outermost = show && !frmEditPersonForm->isVisible();
    const QPointer<QWidget> front = QApplication::activeWindow();
    frmEditPersonForm->ShowPerson(persId, show, okSelect);
    if (!outermost)
        return;
    std::vector<QPointer<QWidget>> lists;
    for (QWidget* window : ApplicationWindows().Windows())
        if (qobject_cast<TfrmSingleNamesPlacesListForm*>(window) && IsChildWindow(window))
            lists.emplace_back(window);
    if (lists.empty())
        return;
    for (const QPointer<QWidget>& list : lists) {
        if (!list || !IsChildWindow(list))
            continue;
        PostWindowMessage(list, WM_USER, RebuildWParam, RebuildLParam);
        QCoreApplication::processEvents();
    }
    if (front && !qobject_cast<TfrmSingleNamesPlacesListForm*>(front.data())) {
        front->raise();
        front->activateWindow();
    }
}

// The relatives view, with the person editor for its proband and the sheet's
// "Verwandtschaft": the user picks the proband among the sheet's persons.
void CreateRelationShipForm()
{
    CreateDialogForm<TfrmRelationShipForm>(frmRelationShipForm);
    frmRelationShipForm->EditPerson = [](int32_t persId) { EditPersonFromView(persId, true, false); };
    PersonSheetHooks().ActiveWindowSelection = [](TStringObjectList& persons) { GetActiveWindowSelection(persons); };
    PersonSheetHooks().Relations = [](const TStringObjectList& persons) -> int32_t {
        int32_t persId = 0;
        if (!frmSelPersonForm || !frmRelationShipForm || frmSelPersonForm->SelectPerson(persId, persons) != 1)
            return 0;
        frmRelationShipForm->BuildRelations(persId);
        return frmRelationShipForm->SelectedPersID();
    };
}

// The ornamental picture dialog, opened from the person sheet for its
// person or for one the user picks among the sheet's family members.
void CreateOrnamentalSettingsForm()
{
    CreateDialogForm<TfrmGetOrnamentalSettingsForm>(frmGetOrnamentalSettingsForm);
    PersonSheetHooks().OrnamentalPicture = [](int32_t persId, const TStringObjectList& candidates) {
        if (persId == 0 && (!frmSelPersonForm || frmSelPersonForm->SelectPerson(persId, candidates) != 1))
            return;
        if (persId > 0 && frmGetOrnamentalSettingsForm)
            frmGetOrnamentalSettingsForm->GetOrnamentalSettings(QFont(), persId);
    };
}

// The quick family view with the person editor and the pick-or-create
// dialog behind its boxes, opened from the person sheet.
void CreateFastViewForm()
{
    CreateDialogForm<TfrmFastViewForm>(frmFastViewForm);
    TFastViewEntries& entries = FastViewEntries();
    entries.PickParent = [](auto&&... args) {
        if (frmAddPersonForm)
            frmAddPersonForm->PickParent(args...);
    };
    entries.PickPartner = [](auto&&... args) {
        if (frmAddPersonForm)
            frmAddPersonForm->PickPartner(args...);
    };
    entries.PickChild = [](auto&&... args) {
        if (frmAddPersonForm)
            frmAddPersonForm->PickChild(args...);
    };
    entries.EditPerson = [](int32_t persId, bool show, bool okSelect) {
        EditPersonFromView(persId, show, okSelect);
    };
    PersonSheetHooks().FastView = [](int32_t persId) {
        if (!frmFastViewForm)
            return -1;
        frmFastViewForm->ShowPerson(persId);
        return frmFastViewForm->SelectedPersID();
    };
}

// The source editor, also behind the person sheet's source labels.
void CreateViewSourceForm()
{
    CreateDialogForm<TfrmViewSourceForm>(frmViewSourceForm);
    PersonSheetHooks().SourceEditor = [](const std::string& name) { return EditSourceOfSheet(name); };
}

// The multimedia picker, the last of the source dialogs: once it exists the
// person editor's source and multimedia pages reach all of them.
void CreateAddObjectForm()
{
    CreateDialogForm<TfrmAddObjectForm>(frmAddObjectForm);
    TEditPersonRecordHooks& hooks = EditPersonRecordHooks();
    hooks.ShowSource = [](const std::string& name, TSourceRec& rec, const TStringObjectList& references,
                          const TStringObjectList& pictures, bool editing, bool allowSubSources) {
        return frmViewSourceForm &&
               frmViewSourceForm->ShowSource(name, rec, references, pictures, editing, allowSubSources);
    };
    hooks.PickSourceForPerson = [](int32_t persID, const TStringObjectList& listed, bool editing) {
        if (frmAddSourceForm)
            frmAddSourceForm->PickForPerson(persID, listed, editing);
    };
    hooks.PickSourceForFamily = [](int32_t famID, const TStringObjectList& listed, bool editing) {
        if (frmAddSourceForm)
            frmAddSourceForm->PickForFamily(famID, listed, editing);
    };
    // The editor refills its list when the object was saved; a title stored
    // before "Abbruch" counts as saved too.
    hooks.EditMultiMediaObject = [](TObjectRec& rec, bool editing, bool viewOnly, bool hideDetails) {
        if (!frmEditPictureForm)
            return 0;
        const std::string title = rec.Title;
        const int result = frmEditPictureForm->EditMultiMediaObject(rec, editing, viewOnly, hideDetails);
        return result == 1 || rec.Title != title ? 1 : result;
    };
    hooks.PickObjectForPerson = [](int32_t persID, const TStringObjectList& listed) {
        if (frmAddObjectForm)
            frmAddObjectForm->PickForPerson(persID, listed);
    };
    hooks.PickObjectForFamily = [](int32_t famID, const TStringObjectList& listed) {
        if (frmAddObjectForm)
            frmAddObjectForm->PickForFamily(famID, listed);
    };
}

// The main window's menu item of a dialog works once the dialog exists.
void EnableMainMenuItem(const char* name)
{
    if (frmMainForm)
        if (QAction* item = frmMainForm->MenuItem(QString::fromLatin1(name)))
            item->setEnabled(true);
}

void CreateWindowsRestoreForm()
{
    CreateDialogForm<TfrmGetWindowsRestoreForm>(frmGetWindowsRestoreForm);
    MainMenuTargets().WindowsRestoreForm = [] {
        if (frmGetWindowsRestoreForm)
            frmGetWindowsRestoreForm->Execute();
    };
    EnableMainMenuItem("mnuMainSetUpPers");
}

// The person editor, also behind the edit buttons of the person sheet.
void CreateEditPersonForm()
{
    CreateDialogForm<TfrmEditPersonForm>(frmEditPersonForm);
    QuestionnaireMakerAddress() = MakerInfo().WebAddress;
    PersonSheetHooks().EditPerson = [](int32_t persId) { EditPersonFromView(persId, true, true); };
    PersonSheetHooks().EditorSelected = [] { return frmEditPersonForm ? frmEditPersonForm->SelectedPersID() : 0; };
}

// The reduced reopen-windows dialog of the sheet's "reopen at start".
void CreateWindowsRestoreFormMin()
{
    CreateDialogForm<TfrmGetWindowsRestoreFormMin>(frmGetWindowsRestoreFormMin);
    PersonSheetHooks().ChooseReopenedSheet = [] {
        return frmGetWindowsRestoreFormMin && frmGetWindowsRestoreFormMin->Execute();
    };
}

// The detail search works once its dialog exists.
void CreateSearchPersonForm()
{
    CreateDialogForm<TfrmSearchPersonForm>(frmSearchPersonForm);
    EnableMainMenuItem("mnuEditDetailSearch");
}

// The family book window behind "Umfangreiches Familienbuch in Textform erzeugen".
void CreateCreateFamBookForm()
{
    CreateDialogForm<TfrmCreateFamBookForm>(frmCreateFamBookForm);
    MainMenuTargets().CreateFamBookForm = [](bool saveWithoutAsking, bool autoStart, int style) {
        if (frmCreateFamBookForm)
            frmCreateFamBookForm->Execute(saveWithoutAsking, autoStart, style);
    };
    EnableMainMenuItem("mnuFamilyBook");
}

// The label window, which the family-tree window's label command reaches
// through its entry.
void CreatePrintLabelsForm()
{
    CreateDialogForm<TfrmPrintLabelsForm>(frmPrintLabelsForm);
    PrintTreeLabelsEntry() = [](const TStringGrid& grid) -> int32_t {
        return frmPrintLabelsForm ? frmPrintLabelsForm->PrintTreeLabels(grid) : 2;
    };
    // The tree window's label button.
    TreeLabelsHook() = [](TStringGrid& grid) { return static_cast<int>(PrintTreeLabelsEntry()(grid)); };
}

// The report assistant behind "Listen- und Reportassistent starten"; the
// menu reads the chosen code after OK.
void CreateReportAssistanceForm()
{
    CreateDialogForm<TfrmReportAssistanceForm>(frmReportAssistanceForm);
    MainMenuTargets().ReportAssistance = [] {
        TReportAssistantChoice choice;
        TfrmReportAssistanceForm* f = frmReportAssistanceForm;
        if (!f || f->Execute() != 1)
            return choice;
        choice.Code = f->SelectedReport();
        choice.AncestorTreeOption = f->rgrClientClientOneClientAncestorListClientTreeViewClient->ItemIndex();
        choice.DescendantTreeOption = f->rgrClientClientOneClientDescendentTreeViewClient->ItemIndex();
        choice.FamilyViewOption = f->rgrClientClientOneClientDescendentFamiliyClient->ItemIndex();
        choice.ShowRoman = f->cbxClientClientOneClientAncestorListClienAhnenListeShowRoman->isChecked();
        choice.ShowChildGen = f->cbxClientClientOneClientAncestorListClAhnenListeShowChildGen->isChecked();
        choice.AskForKekNum = f->cbxClientClientOneClientAncestorListClientKekuleAskForKekNum->isChecked();
        choice.AskForMaxGen = f->cbxClientClientOneClientAncestorListClientKekuleAskForMaxGen->isChecked();
        choice.AskForMinGen = f->cbxClientClientOneClientAncestorListClientKekuleAskForMinGen->isChecked();
        return choice;
    };
    EnableMainMenuItem("mnuAssistanceStart");
}

void CreateShowHelpForm()
{
    CreateDialogForm<TfrmShowHelpForm>(frmShowHelpForm);
    MainMenuTargets().ShowContextHelp = [] {
        if (frmShowHelpForm)
            frmShowHelpForm->ShowContextHelp();
    };
    EnableMainMenuItem("mnuContextHelp");
}

// The picture gallery behind the person sheet's two gallery buttons.
void CreateShowMultiMediaForm()
{
    CreateDialogForm<TfrmSchowMultiMediaForm>(frmSchowMultiMediaForm);
    PersonSheetHooks().ShowPersonPictures = [](const TIntArray& persons, const TIntArray& families) {
        if (frmSchowMultiMediaForm)
            frmSchowMultiMediaForm->ShowPersonPictures(persons, families);
    };
    PersonSheetHooks().ShowSourcePictures = [](const QStringList& sources) {
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(sources.size()));
        for (const QString& name : sources)
            names.push_back(name.toStdString());
        if (frmSchowMultiMediaForm)
            frmSchowMultiMediaForm->ShowSourcePictures(names);
    };
}

// The maintenance lists of the main menu.
void CreateMaintSourceForm()
{
    CreateDialogForm<TfrmMaintSourceForm>(frmMaintSourceForm);
    MainMenuTargets().MaintSourceForm = [] {
        if (frmMaintSourceForm)
            frmMaintSourceForm->Execute();
    };
    EnableMainMenuItem("mnuSources");
}

void CreateMaintRepoForm()
{
    CreateDialogForm<TfrmMaintRepoForm>(frmMaintRepoForm);
    MainMenuTargets().MaintRepoForm = [] {
        if (frmMaintRepoForm)
            frmMaintRepoForm->Execute();
    };
    EnableMainMenuItem("mnuRepo");
}

void CreateMaintObjectForm()
{
    CreateDialogForm<TfrmMaintObjectForm>(frmMaintObjectForm);
    MainMenuTargets().MaintObjectForm = [] {
        if (frmMaintObjectForm)
            frmMaintObjectForm->Execute();
    };
    EnableMainMenuItem("mnuMM");
}

// The result window, which every folder reaches through its entry.
void CreateViewGridForm()
{
    CreateDialogForm<TfrmViewGridForm>(frmViewGridForm);
    ResultGridEntries().ShowResultGrid = [](const TStringGrid& grid, const std::string& caption, bool sortAllowed) {
        if (frmViewGridForm)
            frmViewGridForm->ShowResultGrid(grid, QString::fromStdString(caption), sortAllowed);
    };
}

// The complete-data view; the person sheet's detail path opens it too.
void CreateShowGetComInfoForm()
{
    CreateDialogForm<TfrmShowGetComInfoForm>(frmShowGetComInfoForm);
    PersonSheetHooks().ShowCompleteData = [](const std::string& text) {
        if (frmShowGetComInfoForm)
            frmShowGetComInfoForm->ShowCompleteData(text);
    };
}

void CreateSaveToForm()
{
    CreateDialogForm<TfrmSaveToForm>(frmSaveToForm);
    ResultGridEntries().SaveGridTo = [](TStringGrid& grid) {
        if (frmSaveToForm)
            frmSaveToForm->SaveGridTo(grid);
    };
}

// The pivot window behind "Wahlfreie Pivot-Ansicht" and the preset reports;
// its help, print and export reach other folders through its entries.
void CreateBuildPivotForm()
{
    CreateDialogForm<TfrmBuildPivotForm>(frmBuildPivotForm);
    TBuildPivotFormEntries& entries = BuildPivotFormEntries();
    entries.ShowContextHelp = [] {
        if (frmShowHelpForm)
            frmShowHelpForm->ShowContextHelp();
    };
    entries.ChoosePrinter = [](QWidget* owner, bool landscape) { return ChoosePrinter(owner, landscape); };
    // Export and the table before the chart go through the result window's entries.
    entries.SaveGridTo = [](TStringGrid& grid) {
        if (ResultGridEntries().SaveGridTo)
            ResultGridEntries().SaveGridTo(grid);
    };
    entries.ShowResultGrid = [](const TStringGrid& grid, const std::string& caption) {
        if (ResultGridEntries().ShowResultGrid)
            ResultGridEntries().ShowResultGrid(grid, caption, false);
    };
    BuildGraphiksFormEntries().ChoosePrinter = [](QWidget* owner, bool landscape) {
        return ChoosePrinter(owner, landscape);
    };
    MainMenuTargets().BuildPivotForm = [](bool autoStart, bool freeChoice,
                                          const std::optional<TPivotCriteria>& criteria) {
        if (!frmBuildPivotForm)
            return;
        if (criteria)
            frmBuildPivotForm->PresetCriteria(criteria->R1, criteria->R2, criteria->R3, criteria->C1, criteria->C2,
                                              criteria->C3);
        frmBuildPivotForm->Execute(autoStart, freeChoice);
    };
    EnableMainMenuItem("mnuDecision");
    for (const char* places : {"mnuShowBirthPlaceList", "mnuShowChristianPlaceList", "mnuShowDyingPlaceList",
                               "mnuShowBurriedPlaceList", "mnuShowMarrigePlaceList", "mnuShowDivPlaceList"})
        EnableMainMenuItem(places);
    // "Grafiken": a chart window of its own for each call, freed when closed.
    MainMenuTargets().NamePlaceChart = [](int32_t mode) {
        TfrmBuildGraphiksForm chart(frmMainForm);
        chart.BuildChartData(mode, nullptr, 0, 0);
    };
    // The report assistant's charts: the kind chosen there.
    MainMenuTargets().StatisticsChart = [](int32_t kind, int32_t mode) {
        TfrmBuildGraphiksForm chart(frmMainForm);
        chart.SetChartKind(kind);
        chart.BuildChartData(mode, nullptr, 0, 0);
    };
    EnableMainMenuItem("mnuGrafiksNames");
    EnableMainMenuItem("mnuGrafiksPlaces");
}

} // namespace

const std::vector<TDialogGroup>& DialogWindowGroups()
{
    // Each group lists the windows of its place in the creation order; the
    // ones whose classes do not exist yet are named in the comment and are
    // added at their place when they come.
    static const std::vector<TDialogGroup> groups = {
        // 1: TfrmLanguageSelForm, TfrmDatabaseInfoForm, TfrmGetWindowsRestoreForm
        {Dialog<TfrmLanguageSelForm>(frmLanguageSelForm), Dialog<TfrmDatabaseInfoForm>(frmDatabaseInfoForm),
         CreateWindowsRestoreForm},
        // 2: TfrmGetWindowsRestoreFormMin, TfrmStammbaumProgressForm, TfrmSetUpColorForm, TfrmViewSourceForm
        {CreateWindowsRestoreFormMin,
         Dialog<TfrmStammbaumProgressForm>(frmStammbaumProgressForm), Dialog<TfrmSetUpColorForm>(frmSetUpColorForm),
         CreateViewSourceForm},
        // 3: TfrmGet2WaysForm, TfrmEditPersonForm, TfrmAddSourceForm, TfrmAddRepoForm
        {Dialog<TfrmGet2WaysForm>(frmGet2WaysForm), CreateEditPersonForm, Dialog<TfrmAddSourceForm>(frmAddSourceForm),
         Dialog<TfrmAddRepoForm>(frmAddRepoForm)},
        // 4: TfrmEditRepoForm, TfrmViewSubSourceForm, TfrmEditPictureForm, TfrmAddObjectForm
        {Dialog<TfrmEditRepoForm>(frmEditRepoForm), Dialog<TfrmViewSubSourceForm>(frmViewSubSourceForm),
         Dialog<TfrmEditPictureForm>(frmEditPictureForm), CreateAddObjectForm},
        // 5: TfrmAddPersonForm, TfrmGetTitleNoteForDBForm, TfrmSelStringListItemForm, TfrmDataBaseBackupForm
        {Dialog<TfrmAddPersonForm>(frmAddPersonForm), Dialog<TfrmGetTitleNoteForDBForm>(frmGetTitleNoteForDBForm),
         Dialog<TfrmSelStringListItemForm>(frmSelStringListItemForm),
         Dialog<TfrmDataBaseBackupForm>(frmDataBaseBackupForm)},
        // 6: TfrmAddNewPersonForm, TfrmSchowMultiMediaForm, TfrmSelPersonForm, TfrmEditSynonymForm
        {Dialog<TfrmAddNewPersonForm>(frmAddNewPersonForm), CreateShowMultiMediaForm,
         Dialog<TfrmSelPersonForm>(frmSelPersonForm), Dialog<TfrmEditSynonymForm>(frmEditSynonymForm)},
        // 7: TfrmGetSynonymForm, TfrmErrorForm, TfrmGetGenerationsForm, TfrmGetStatKindAndGenForm
        {Dialog<TfrmGetSynonymForm>(frmGetSynonymForm), Dialog<TfrmErrorForm>(frmErrorForm), Dialog<TfrmGetGenerationsForm>(frmGetGenerationsForm),
         Dialog<TfrmGetStatKindAndGenForm>(frmGetStatKindAndGenForm)},
        // 8: TfrmGetKekuleAndGenForm, TfrmGetOneGenerationForm, TfrmGetStringsForm, TfrmViewGridForm
        {Dialog<TfrmGetKekuleAndGenForm>(frmGetKekuleAndGenForm),
         Dialog<TfrmGetOneGenerationForm>(frmGetOneGenerationForm), Dialog<TfrmGetStringsForm>(frmGetStringsForm),
         CreateViewGridForm},
        // 9: TfrmSaveToForm, TfrmGetAStringForm, TfrmShowGetComInfoForm, TfrmSearchPersonForm
        {CreateSaveToForm, Dialog<TfrmGetAStringForm>(frmGetAStringForm), CreateShowGetComInfoForm,
         CreateSearchPersonForm},
        // 10: TfrmGetFamilyTreeSettingsForm, TfrmGetExportFilterForm
        {Dialog<TfrmGetFamilyTreeSettingsForm>(frmGetFamilyTreeSettingsForm),
         Dialog<TfrmGetExportFilterForm>(frmGetExportFilterForm)},
        // 11: TfrmMaintSourceForm, TfrmMaintRepoForm, TfrmMaintObjectForm, TfrmGetOrnamentalSettingsForm
        {CreateMaintSourceForm, CreateMaintRepoForm, CreateMaintObjectForm, CreateOrnamentalSettingsForm},
        // 12: TfrmBuildPivotForm, TfrmGetFontForm, TfrmPrintLabelsForm, TfrmShowHelpForm
        {CreateBuildPivotForm, Dialog<TfrmGetFontForm>(frmGetFontForm), CreatePrintLabelsForm, CreateShowHelpForm},
        // 13: TfrmAddFamilieForm, TfrmGetDescendingSettingsForm, TfrmFastViewForm
        {Dialog<TfrmAddFamilieForm>(frmAddFamilieForm),
         Dialog<TfrmGetDescendingSettingsForm>(frmGetDescendingSettingsForm), CreateFastViewForm},
        // 14: TfrmRelationShipForm, TfrmReportAssistanceForm, TfrmGetUTF8Form, TfrmCreateFamBookForm
        {CreateRelationShipForm, CreateReportAssistanceForm, Dialog<TfrmGetUTF8Form>(frmGetUTF8Form),
         CreateCreateFamBookForm},
    };
    return groups;
}

void CreateDialogWindows(const std::function<void()>& afterGroup)
{
    InstallTreeWindowHooks();
    for (const TDialogGroup& group : DialogWindowGroups()) {
        for (const auto& create : group)
            create();
        if (afterGroup)
            afterGroup();
    }
    // Makes what the groups did not (nothing, as they stand) and lets the
    // core's file messages reach the user through the information box.
    CreateCommonDialogs();
}

} // namespace tavlo
