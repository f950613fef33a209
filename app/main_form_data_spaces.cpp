// The file menu's data-space commands: the main window hands itself to the
// commands of commands/ and connects their menu items.
#include "app/index_windows.h"
#include "app/main_form.h"

#include "commands/data_space_commands.h"
#include "commands/get_title_note_for_db_form.h"

#include <QAction>
#include <QCoreApplication>

namespace tavlo {

namespace {

// The main window as the data-space commands see it.
class TMainFormCommandHost : public TDataSpaceCommandHost {
public:
    // Keeps a reference to the form and is built on the stack for a single command call, so the
    // reference never outlives that call.
    explicit TMainFormCommandHost(TfrmMainForm& form) : form_(form) {}
    bool CheckMergeInProgress() override { return form_.CheckMergeInProgress(); }
    void CheckDataBaseVersion() override { form_.CheckDataBaseVersion(); }
    bool DataModified() const override { return form_.DataModified(); }
    void SetDataModified(bool value) override { form_.SetDataModified(value); }
    // Like NewPerson and OpenSurnameIndex, this calls a menu handler with a null sender, which
    // those handlers do not use.
    void SaveCommand() override { form_.mnuSaveClick(nullptr); }
    void ShowDatabaseInfo() override { form_.ShowDatabaseInfo(); }
    void CloseChildWindows() override { form_.CloseChildWindows(); }
    void SaveWindowLayout() override { form_.SaveWindowLayout(); }
    void RestoreWindowLayout() override { form_.RestoreWindowLayout(); }
    void ClearWindowLayout() override { form_.ClearWindowLayout(); }
    void UpdateDataSpaceMenus() override { form_.UpdateDataSpaceMenus(); }
    void NewPerson() override { form_.mnuNewPersonClick(nullptr); }
    void OpenSurnameIndex() override { form_.tbtNamenslisteClick(nullptr); }

private:
    TfrmMainForm& form_;
};

} // namespace

// Each menu handler builds a fresh host and hands it to the command of the same name.
void TfrmMainForm::mnuNewDataSpaceClick(QObject*)
{
    TMainFormCommandHost host(*this);
    NewDataSpace(host);
}

void TfrmMainForm::mnuRenameDataSpaceClick(QObject*)
{
    TMainFormCommandHost host(*this);
    RenameDataSpace(host);
}

void TfrmMainForm::mnuDublicateDataSpaceClick(QObject*)
{
    TMainFormCommandHost host(*this);
    DublicateDataSpace(host);
}

void TfrmMainForm::mnuDelDataSpaceSelClick(QObject*)
{
    TMainFormCommandHost host(*this);
    DeleteChosenDataSpace(host);
}

void TfrmMainForm::mnuDelDataSpaceCurClick(QObject*)
{
    TMainFormCommandHost host(*this);
    DeleteCurrentDataSpace(host);
}

void TfrmMainForm::mnuSelectDataSpaceClick(QObject*)
{
    TMainFormCommandHost host(*this);
    SelectDataSpace(host);
}

void TfrmMainForm::ConnectDataSpaceCommands()
{
    const std::pair<const char*, void (TfrmMainForm::*)(QObject*)> items[] = {
        {"mnuNewDataSpace", &TfrmMainForm::mnuNewDataSpaceClick},
        {"mnuRenameDataSpace", &TfrmMainForm::mnuRenameDataSpaceClick},
        {"mnuDublicateDataSpace", &TfrmMainForm::mnuDublicateDataSpaceClick},
        {"mnuDelDataSpaceSel", &TfrmMainForm::mnuDelDataSpaceSelClick},
        {"mnuDelDataSpaceCur", &TfrmMainForm::mnuDelDataSpaceCurClick},
        {"mnuSelectDataSpace", &TfrmMainForm::mnuSelectDataSpaceClick},
    };
    // Every item but the switch is enabled here; all are connected the same way as the data
    // commands, with the action as sender.
    for (const auto& [name, handler] : items)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            // The switch is enabled by the number of data spaces.
            if (std::string_view(name) != "mnuSelectDataSpace")
                item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, item, handler = handler] { (this->*handler)(item); });
        }
    // The title command edits through the dialog the new data spaces use.
    TitleNoteDialog() = [](std::string& title, std::string& note) {
        // Without the dialog form the callable returns 2, which the title command treats as a
        // cancel.
        return frmGetTitleNoteForDBForm ? frmGetTitleNoteForDBForm->Execute(title, note) : 2;
    };
    // This enables the title item that ConnectDataCommands leaves disabled when it runs before the
    // dialog is set.
    if (QAction* item = MenuItem(QStringLiteral("mnuChangeTitelAndComment")))
        item->setEnabled(true);
}

} // namespace tavlo
