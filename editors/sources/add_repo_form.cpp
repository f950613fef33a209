/*
 * A picker that sets a source's repository. It lists every repository name from the library,
 * preselects the current one and shows the window modally. Confirming a selection passes that name
 * and the source reference to AddRepoToSource. Creating a name either reuses an existing
 * repository of that name after a yes, or creates one, lets the repository editor complete it and
 * then links the name as stored.
 */
#include "editors/sources/add_repo_form.h"

#include "editors/sources/edit_repo_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tavlo {

QPointer<TfrmAddRepoForm> frmAddRepoForm;

TfrmAddRepoForm::TfrmAddRepoForm(QWidget* parent) : TPickOrCreateForm(parent, "frmAddRepoForm", "Ort auswählen / anlegen")
{
    sideColumn->addStretch();
    resize(460, 400);
}

void TfrmAddRepoForm::PickForSource(const std::string& sourceRef, const std::string& currentRepo)
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    targetRef_ = sourceRef;
    TStringObjectList names;
    if (TavloImport)
        TavloImport->GetRepoNames(names);
    std::vector<std::string> choice;
    for (int32_t i = 0; i < names.Count(); ++i)
        choice.push_back(names.Strings(i));
    FillChoice(choice);
    // With an empty current repository, the selection stays as FillChoice left it.
    if (!currentRepo.empty())
        SelectListed(currentRepo);
    ShowModal();
}

void TfrmAddRepoForm::btnClientClientSelectOKClick()
{
    const std::string name = SelectedName();
    // With nothing selected nothing is linked, but the window still closes with mrOk.
    if (!name.empty() && TavloImport)
        TavloImport->AddRepoToSource(name, targetRef_);
    CloseWith(mrOk);
}

void TfrmAddRepoForm::btnClientClientCreateOKClick()
{
    const std::optional<std::string> taken = TakeNewName();
    if (!taken)
        return;
    const std::string name = *taken;
    if (name.empty()) {
        ShowInfoMessage(
            NLSObject.GetText("Errors", "EmptyRepoEntry", "Der Aufbewahrungsort muss eine Bezeichnung haben!"));
        return;
    }
    // Every repository counts, also one the filter hides: the library finds
    // repositories by name, so a second one of that name could not be reached.
    const int existing = FindInChoice(name);
    if (existing >= 0) {
        if (ShowMessageDialog(NLSObject.GetText("Confirmation", "RepoAlreadyExistsSelectThem",
                                                "Der Aufbewahrungsort existiert bereits! Soll dieser genommen werden?"),
                              mtConfirmation, mbYesNo) != mrYes)
            return;
        if (TavloImport)
            TavloImport->AddRepoToSource(AllNames()[existing].toStdString(), targetRef_);
        CloseWith(mrOk);
        return;
    }
    if (!TavloImport || TavloImport->CreateRepo(name).empty())
        return;
    AddCreatedName(name);
    std::string stored = name;
    // The editor gets the name by reference and may rename it. Without an editor the result is 0,
    // which is not mrOk, so nothing gets linked.
    const int result = KeepOpenAround([&] { return frmEditRepoForm ? frmEditRepoForm->EditRepo(stored, true) : 0; });
    if (stored != name) {
        // Renamed in the editor: the list shows the stored name.
        ReplaceName(name, stored);
    }
    // A cancelled edit keeps the created repository in the list, links nothing and leaves the
    // window open.
    if (result != mrOk)
        return;
    // The edit field shows the stored name before the window closes.
    edtClientClient->setText(QString::fromStdString(stored));
    TavloImport->AddRepoToSource(stored, targetRef_);
    CloseWith(mrOk);
}

} // namespace tavlo
