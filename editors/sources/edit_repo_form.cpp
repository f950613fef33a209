/*
 * Builds the repository editor from a general page (name, address, note) and a pictures page, and
 * ties both to the library through TavloImport, always addressed by repoName_. EditRepo fills the
 * fields from the library, remembers the address and note as shown, and runs the window modally.
 * The leaving steps registered with SetFieldExit check each field as the focus moves on.
 * SaveChanges, the base dialog's override, writes a new name first and then only the texts that
 * differ from what was shown. repoName_ is shared by the page callbacks, SaveChanges and
 * EditRepo's result, so a stored rename reaches all three.
 */
#include "editors/sources/edit_repo_form.h"

#include "core/text_trim.h"
#include "editors/sources/add_object_form.h"
#include "editors/sources/form_helpers.h"
#include "editors/sources/name_characters.h"
#include "services/memo_texts.h"
#include "editors/sources/pictures_page.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include "kernel/media_picture.h"

#include <QListWidget>
#include <QTimer>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavlo {

using namespace sources;

QPointer<TfrmEditRepoForm> frmEditRepoForm;

namespace {

// Lines do not wrap and both scroll bars stay visible, so a long address or note line scrolls
// sideways and keeps its line breaks as typed.
QPlainTextEdit* Memo(QWidget* parent, const char* name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

} // namespace

TfrmEditRepoForm::TfrmEditRepoForm(QWidget* parent) : TRecordEditorDialog(parent)
{
    setObjectName("frmEditRepoForm");
    setWindowTitle("Ort editieren");

    tshClientAllgemein = new QWidget(tshClient);
    tshClientAllgemein->setObjectName("tshClientAllgemein");
    lblClientClientBezeichnung = Label(tshClientAllgemein, "lblClientClientBezeichnung", "Bezeichnung :");
    edtClientClientBezeichnung = new QLineEdit(tshClientAllgemein);
    edtClientClientBezeichnung->setObjectName("edtClientClientBezeichnung");
    lblClientClientAdresse = Label(tshClientAllgemein, "lblClientClientAdresse", "Adresse :");
    memClientClientAdresse = Memo(tshClientAllgemein, "memClientClientAdresse");
    lblClientClientNotiz = Label(tshClientAllgemein, "lblClientClientNotiz", "Notiz :");
    memClientClientNotiz = Memo(tshClientAllgemein, "memClientClientNotiz");
    auto* grid = new QGridLayout(tshClientAllgemein);
    grid->addWidget(lblClientClientBezeichnung, 0, 0);
    grid->addWidget(edtClientClientBezeichnung, 0, 1);
    grid->addWidget(lblClientClientAdresse, 1, 0, Qt::AlignTop);
    grid->addWidget(memClientClientAdresse, 1, 1);
    grid->addWidget(lblClientClientNotiz, 2, 0, Qt::AlignTop);
    grid->addWidget(memClientClientNotiz, 2, 1);
    grid->setColumnStretch(1, 1);

    tshClientBilder = new TPicturesPage(tshClient, true);
    tshClient->addTab(tshClientAllgemein, "Allgemein");
    tshClient->addTab(tshClientBilder, "Bilder / Multimedia");
    WatchPageMarks();

    // The page callbacks read repoName_ when they run, not when they are built, so after a stored
    // rename they act on the new name.
    tshClientBilder->PickObjects = [this](const TStringObjectList& titles) {
        if (frmAddObjectForm)
            frmAddObjectForm->PickForRepo(repoName_, titles);
    };
    tshClientBilder->RemoveObject = [this](const std::string& title) {
        // Without a loaded library nothing is removed and the page gets false.
        return TavloImport && TavloImport->RemoveObjectFromRepo(repoName_, title);
    };
    // std::nullopt lets the page tell a repository that cannot be read from one that has no
    // objects.
    tshClientBilder->ReadTitles = [this]() -> std::optional<TStringObjectList> {
        TRepoRec rec;
        TStringObjectList titles;
        if (!TavloImport || !TavloImport->GetRepoByName(repoName_, rec, titles))
            return std::nullopt;
        return titles;
    };
    tshClientBilder->RecordNotReadable = [] {
        ShowInfoMessage(NLSObject.GetText("Errors", "RepoNotAvailabel", "Daten zum Ort konnten nicht gelesen werden!"));
    };
    tshClientBilder->Nested = [this](const std::function<void()>& action) { KeepOpenAround(action); };

    // Each leaving step returns false to refuse the field's text; only the name can be refused,
    // the memos merely warn.
    SetFieldExit(edtClientClientBezeichnung, [this] { return edtClientClientBezeichnungExit(); });
    SetFieldExit(memClientClientAdresse, [this] { return memClientClientAdresseExit(); });
    SetFieldExit(memClientClientNotiz, [this] { return memClientClientNotizExit(); });

    btnOK = AddResultButton("btnOK", "Ok", mrOk, true);
    btnCancel = AddResultButton("btnCancel", "Abbruch", mrCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tshClient, 1);
    layout->addLayout(ButtonRow({btnOK, btnCancel}));
    resize(560, 420);
}

int TfrmEditRepoForm::EditRepo(std::string& name, bool editable)
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    tshClientBilder->imgClientBilderClientRight->hide();
    tshClient->setCurrentWidget(tshClientAllgemein);

    editable_ = editable;
    repoName_ = name;
    edtClientClientBezeichnung->setText(Q(name));
    // The general page's mark shows whether the required name is filled.
    SetPageMark(tshClientAllgemein, !IsBlank(name));
    edtClientClientBezeichnung->setReadOnly(!editable);
    memClientClientAdresse->setReadOnly(!editable);
    memClientClientNotiz->setReadOnly(!editable);
    tshClientBilder->SetEditable(editable);

    // With no library, or when the read fails, rec and titles stay as constructed, so the memos
    // and the object list are filled from those.
    TRepoRec rec;
    TStringObjectList titles;
    if (TavloImport)
        TavloImport->GetRepoByName(repoName_, rec, titles);
    // The preview follows the first click only.
    tshClientBilder->Fill(titles, false);
    if (titles.Count() > 0)
        tshClientBilder->lbxClientBilderClient->setCurrentRow(0);
    SetMemoTextCrLf(memClientClientAdresse, rec.Address);
    SetMemoTextCrLf(memClientClientNotiz, rec.Note);
    // The shown texts are read back through the same conversion SaveChanges uses, so a memo that
    // was only displayed compares equal and is not written again.
    shownAddress_ = MemoTextCrLf(memClientClientAdresse);
    shownNote_ = MemoTextCrLf(memClientClientNotiz);

    const int result = ShowModal();
    // The preview timer is stopped so it cannot fire for a window that has already closed.
    tshClientBilder->timClientBilderClientRight->stop();
    // The caller sees the name the repository bears now: the new one only
    // after "Ok".
    name = repoName_;
    return result;
}

bool TfrmEditRepoForm::edtClientClientBezeichnungExit()
{
    if (IsBlank(S(edtClientClientBezeichnung->text()))) {
        // A blank name clears the page mark, so the page shows it still needs input.
        SetPageMark(tshClientAllgemein, false);
        ShowInfoMessage(NLSObject.GetText("Errors", "ERepoNameMissed", "Ein Aufbewarungsort muss einen Namen haben!"));
        edtClientClientBezeichnung->setFocus();
        return false;
    }
    SetPageMark(tshClientAllgemein, true);
    // A read-only window only requires a non-blank name; the check for characters that cannot be
    // stored runs only when editing.
    if (editable_ && !NameCanBeStored(edtClientClientBezeichnung->text())) {
        edtClientClientBezeichnung->setFocus();
        return false;
    }
    return true;
}

bool TfrmEditRepoForm::memClientClientAdresseExit()
{
    WarnOfLongBlankRuns(MemoTextCrLf(memClientClientAdresse));
    return true;
}

bool TfrmEditRepoForm::memClientClientNotizExit()
{
    WarnOfLongBlankRuns(MemoTextCrLf(memClientClientNotiz));
    return true;
}

bool TfrmEditRepoForm::SaveChanges()
{
    // A read-only window, or one with no library, has nothing to store, and closing goes ahead.
    if (!editable_ || !TavloImport)
        return true;
    // The name is checked again because the focus may never have been in the name field before
    // closing.
    if (!edtClientClientBezeichnungExit())
        return false;
    const std::string text = S(edtClientClientBezeichnung->text());
    // The untrimmed text is compared, then the trimmed text is stored; e.g. stored "Archiv" and
    // field " Stadtarchiv" rename the repository to "Stadtarchiv".
    if (text != repoName_) {
        const std::string trimmed = Trim(text);
        // A refused rename is reported as an existing name, and the window stays open with the
        // focus on the name.
        if (!TavloImport->ChangeRepoName(repoName_, trimmed)) {
            ShowInfoMessage(
                NLSObject.GetText("Errors", "RepoAlreadyExists", "Der Aufbewahrungsort existiert bereits!"));
            edtClientClientBezeichnung->setFocus();
            return false;
        }
        // repoName_ takes the new name before address and note are written, so those go to the
        // renamed repository and EditRepo hands the new name back.
        repoName_ = trimmed;
    }
    const std::string address = MemoTextCrLf(memClientClientAdresse);
    if (address != shownAddress_)
        TavloImport->ChangeRepoAdress(repoName_, address);
    const std::string note = MemoTextCrLf(memClientClientNotiz);
    if (note != shownNote_)
        TavloImport->ChangeRepoNote(repoName_, note);
    // The stored texts become the new baseline, so a later save writes only what has changed
    // since.
    shownAddress_ = address;
    shownNote_ = note;
    return true;
}

} // namespace tavlo
