// The file menu's GEDCOM exports; the work is in commands/.
#include "app/main_form.h"

#include "commands/gedcom_export_commands.h"

#include <QAction>

namespace tavlo {

namespace {

// Adapts the main window to the interface the export commands in commands/ expect; each override
// forwards to the same-named member of the form.
class TMainFormExportHost : public TGedComExportHost {
public:
    explicit TMainFormExportHost(TfrmMainForm& form) : form_(form) {}
    bool CheckProgramDrive() override { return form_.CheckProgramDrive(); }
    void CheckDataBaseVersion() override { form_.CheckDataBaseVersion(); }
    bool DataModified() const override { return form_.DataModified(); }
    void SetDataModified(bool value) override { form_.SetDataModified(value); }
    void SaveWindowLayout() override { form_.SaveWindowLayout(); }
    // Dialogs the export opens are owned by the main window itself.
    QWidget* DialogOwner() override { return &form_; }

private:
    // A reference, so a host must not outlive the form; each click handler keeps its host on the
    // stack for one export call.
    TfrmMainForm& form_;
};

} // namespace

void TfrmMainForm::mnuExportAsGedComClick(QObject*)
{
    TMainFormExportHost host(*this);
    ExportAsGedCom(host);
}

void TfrmMainForm::mnuExportAsGedComOnlyShownPersClick(QObject*)
{
    TMainFormExportHost host(*this);
    ExportAsGedComOnlyShownPers(host);
}

void TfrmMainForm::mnuExportAsGedComWithMMClick(QObject*)
{
    TMainFormExportHost host(*this);
    ExportAsGedComWithMM(host);
}

bool TfrmMainForm::CopyMultiMediaFiles(const std::string& targetFolder, const std::string& subFolder,
                                       std::string& firstNotCopied)
{
    // The namespace qualifier calls the free function of the same name rather than this member,
    // which would recurse.
    return tavlo::CopyMultiMediaFiles(targetFolder, subFolder, firstNotCopied);
}

void TfrmMainForm::ConnectExportMenuItems()
{
    // Pairs each menu object name with its click handler, so one loop enables and connects all
    // three.
    const std::pair<const char*, void (TfrmMainForm::*)(QObject*)> items[] = {
        {"mnuExportAsGedCom", &TfrmMainForm::mnuExportAsGedComClick},
        {"mnuExportAsGedComOnlyShownPers", &TfrmMainForm::mnuExportAsGedComOnlyShownPersClick},
        {"mnuExportAsGedComWithMM", &TfrmMainForm::mnuExportAsGedComWithMMClick},
    };
    // A name with no matching menu action is skipped.
    for (const auto& [name, handler] : items)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            // The export of the shown persons waits for a window that shows
            // some; the window-bar timer enables it.
            item->setEnabled(handler != &TfrmMainForm::mnuExportAsGedComOnlyShownPersClick);
            // The init-capture copies the handler because the lambda cannot capture a structured
            // binding directly; the action is passed on as the sender.
            connect(item, &QAction::triggered, this, [this, item, handler = handler] { (this->*handler)(item); });
        }
}

} // namespace tavlo
