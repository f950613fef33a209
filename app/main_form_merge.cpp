// "Personen aus anderer Datenbank übernehmen" and the duplicate search: the
// main window hands itself to the comparison of commands/ and opens the
// person-pair list it fills.
#include "app/database_backup_form.h"
#include "app/main_form.h"

#include "commands/merge_data_space.h"
#include "commands/person_select_list_form.h"
#include "core/ui/window_bar.h"
#include "core/ui/window_placement.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"

#include <QAction>

namespace tavlo {

namespace {

// The main window as the comparison sees it.
class TMainFormMergeHost : public TMergeCommandHost {
public:
    // Holds only a reference, so it must not outlive the form; each command below builds one on
    // the stack for a single call.
    explicit TMainFormMergeHost(TfrmMainForm& form) : form_(form) {}
    // These overrides pass each call unchanged to the form's member of the same name.
    bool CheckMergeInProgress() override { return form_.CheckMergeInProgress(); }
    void CheckDataBaseVersion() override { form_.CheckDataBaseVersion(); }
    bool DataModified() const override { return form_.DataModified(); }
    void SetDataModified(bool value) override { form_.SetDataModified(value); }
    void SaveWindowLayout() override { form_.SaveWindowLayout(); }
    void RestoreWindowLayout() override { form_.RestoreWindowLayout(); }
    void CloseChildWindows() override { form_.CloseChildWindows(); }
    void SetMergeIsDuplicateSearch(bool value) override { form_.SetMergeIsDuplicateSearch(value); }
    // The backup window is a global that may not exist, and then both backup calls do nothing.
    void ShowBackupDelayed() override
    {
        if (frmDataBaseBackupForm)
            frmDataBaseBackupForm->ShowDelayed();
    }
    void HideBackup() override
    {
        if (frmDataBaseBackupForm)
            frmDataBaseBackupForm->HideBackup();
    }
    // Opens the pair list as a child window with a window bar button, fills it from the request
    // and places it beside the main window.
    void ShowPersonMergeList(const TPersonMergeListRequest& r) override
    {
        QPointer<TfrmPersonSelectListForm> list;
        TWindowBarButton* button = nullptr;
        // The request's hint goes where the import sheet below passes its caption.
        OpenWindowsBarButton(list, form_.ToolBar, PersonListLinks().RestoreChildWindow, true, false,
                             QString::fromStdString(r.Hint), button);
        // When no window comes back, nothing is filled or shown.
        if (!list)
            return;
        // Known, similar and new persons go in that order, followed by the two data spaces and
        // their display names.
        list->ShowPersonMergeList(r.Lists.Known, r.Lists.Similar, r.Lists.New, r.TargetSpace, r.OtherSpace,
                                  r.TargetDisplayName, r.OtherDisplayName, r.StartSpace, r.SameDB);
        // The list takes the room the main window leaves, not the whole
        // screen: the menu and the window bar stay in reach beside it.
        SetFrameGeometry(list, FreeWindowArea(list));
        list->show();
    }

private:
    TfrmMainForm& form_;
};

} // namespace

// The comparison decides everything else and reaches the window only through the host's callbacks.
void TfrmMainForm::mnuCombineDataSpacesClick(QObject*)
{
    TMainFormMergeHost host(*this);
    CombineDataSpaces(host);
}

void TfrmMainForm::mnuEditSearchDoubleClick(QObject* Sender)
{
    // A sender that is none of the three search items leaves Other.
    TMergeSender sender = TMergeSender::Other;
    if (Sender == MenuItem(QStringLiteral("mnuEditSearchDoubleOne")))
        sender = TMergeSender::SearchDoubleOne;
    else if (Sender == MenuItem(QStringLiteral("mnuEditSearchDoubleTwo")))
        sender = TMergeSender::SearchDoubleTwo;
    else if (Sender == MenuItem(QStringLiteral("mnuEditSearchDoubleThree")))
        sender = TMergeSender::SearchDoubleThree;
    TMainFormMergeHost host(*this);
    SearchDuplicates(host, sender);
}

// Wires the merge menu items and fills the callbacks of the shared person select list; items that
// MenuItem does not find are skipped.
void TfrmMainForm::ConnectMergeCommands()
{
    // Its enabled state follows the number of data spaces.
    if (QAction* item = MenuItem(QStringLiteral("mnuAddPersonsFromOtherDB")))
        connect(item, &QAction::triggered, this, [this, item] { mnuCombineDataSpacesClick(item); });
    // Each search item passes itself as sender, which mnuEditSearchDoubleClick compares to choose
    // the search kind.
    for (const char* name : {"mnuEditSearchDoubleOne", "mnuEditSearchDoubleTwo", "mnuEditSearchDoubleThree"})
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, item] { mnuEditSearchDoubleClick(item); });
        }

    // The callbacks are kept in a shared object, so they hold a guarded pointer and do nothing
    // once the window is destroyed.
    QPointer<TfrmMainForm> self(this);
    TPersonSelectListLinks& links = PersonSelectListLinks();
    links.RestoreWindowLayout = [self] {
        if (self)
            self->RestoreWindowLayout();
    };
    links.ShowDatabaseInfo = [self] {
        if (self)
            self->ShowDatabaseInfoAfterTakeOver();
    };
    // Opens a single-name import sheet for the person within the given families, with the caption
    // on its window bar button.
    links.OpenImportSheet = [self](const TIntArray& fams, int32_t persId, const QString& caption) {
        if (!self)
            return;
        QPointer<TfrmSingleNameImportForm> sheet;
        TWindowBarButton* button = nullptr;
        OpenWindowsBarButton(sheet, self->ToolBar, PersonListLinks().RestoreChildWindow, true, false, caption,
                             button);
        if (!sheet)
            return;
        // The person and its button are set before the sheet is built and shown.
        sheet->SetPerson(persId, button);
        sheet->BuildSheet(fams, persId, true, std::string(), std::string());
        sheet->show();
    };
}

} // namespace tavlo
