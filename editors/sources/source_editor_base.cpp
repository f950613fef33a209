/*
 * Builds the source editor dialog: a general tab with name, title, author, publication, text and
 * the repository row, plus a pictures page bound to the source. Prepare loads a record, maps its
 * name to sourceRef_ for all library calls, fills the fields, and keeps the trimmed values as
 * shown_. On "Ok" SaveChanges compares the current values with shown_ and writes only the groups
 * that differ through TavloImport. Repository buttons and the pictures page act at once: their
 * nested dialogs run under KeepOpenAround, and afterwards the source is read again so the fields
 * show what is stored.
 */
#include "editors/sources/source_editor_base.h"

#include "core/text_trim.h"
#include "core/ui/one_line_input.h"
#include "editors/sources/add_object_form.h"
#include "editors/sources/add_repo_form.h"
#include "editors/sources/edit_repo_form.h"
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
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

namespace tavlo {

using namespace sources;

namespace {

QLineEdit* Edit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    BlankTypedTabs(edit);
    return edit;
}

} // namespace

// centredPreview goes to the pictures page; okIsDefault decides whether "Ok" becomes the default
// button.
TSourceEditorBase::TSourceEditorBase(QWidget* parent, const char* name, const QString& caption, bool centredPreview,
                                     bool okIsDefault)
    : TRecordEditorDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);

    QWidget* page = tshClientAllgemein = new QWidget(tshClient);
    page->setObjectName("tshClientAllgemein");
    lblClientAllgemeinClientName = Label(page, "lblClientAllgemeinClientName", "Kurzbezeichnung :");
    edtClientAllgemeinClientName = Edit(page, "edtClientAllgemeinClientName");
    lblClientAllgemeinClientTitle = Label(page, "lblClientAllgemeinClientTitle", "Titel :");
    edtClientAllgemeinClientTitle = Edit(page, "edtClientAllgemeinClientTitle");
    lblClientAllgemeinClientAutor = Label(page, "lblClientAllgemeinClientAutor", "Autor :");
    edtClientAllgemeinClientAutor = Edit(page, "edtClientAllgemeinClientAutor");
    lblClientAllgemeinClientPubl = Label(page, "lblClientAllgemeinClientPubl", "Veröffentlichung :");
    edtClientAllgemeinClientPubl = Edit(page, "edtClientAllgemeinClientPubl");
    lblClientAllgemeinClientText = Label(page, "lblClientAllgemeinClientText", "Text :");
    memClientAllgemeinClientText = new QPlainTextEdit(page);
    memClientAllgemeinClientText->setObjectName("memClientAllgemeinClientText");
    memClientAllgemeinClientText->setLineWrapMode(QPlainTextEdit::NoWrap);
    memClientAllgemeinClientText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memClientAllgemeinClientText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblClientAllgemeinClientStandort = Label(page, "lblClientAllgemeinClientStandort", "Standort :");
    edtClientAllgemeinClientStandort = Edit(page, "edtClientAllgemeinClientStandort");
    // The repository is never typed; only the three buttons next to it change it.
    edtClientAllgemeinClientStandort->setReadOnly(true);
    btnClientAllgemeinClientNew = Button(page, "btnClientAllgemeinClientNew", "Auswählen");
    btnClientAllgemeinClientDel = Button(page, "btnClientAllgemeinClientDel", "Löschen");
    btnClientAllgemeinClientEdit = Button(page, "btnClientAllgemeinClientEdit", "Bearbeiten");
    connect(btnClientAllgemeinClientNew, &QPushButton::clicked, this, [this] { btnClientAllgemeinClientNewClick(); });
    connect(btnClientAllgemeinClientDel, &QPushButton::clicked, this, [this] { btnClientAllgemeinClientDelClick(); });
    connect(btnClientAllgemeinClientEdit, &QPushButton::clicked, this, [this] { btnClientAllgemeinClientEditClick(); });

    auto* grid = new QGridLayout(page);
    const std::pair<QLabel*, QLineEdit*> rows[] = {
        {lblClientAllgemeinClientName, edtClientAllgemeinClientName},
        {lblClientAllgemeinClientTitle, edtClientAllgemeinClientTitle},
        {lblClientAllgemeinClientAutor, edtClientAllgemeinClientAutor},
        {lblClientAllgemeinClientPubl, edtClientAllgemeinClientPubl},
    };
    int row = 0;
    for (const auto& [label, edit] : rows) {
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row++, 1, 1, 4);
        // The same check runs on leaving any of the four fields; edit = edit copies the structured
        // binding, which a C++17 lambda cannot capture directly.
        SetFieldExit(edit, [this, edit = edit] { return edtClientAllgemeinClientNameTitelAutorExit(edit); });
    }
    grid->addWidget(lblClientAllgemeinClientText, row, 0, Qt::AlignTop);
    grid->addWidget(memClientAllgemeinClientText, row++, 1, 1, 4);
    auto* repositoryRow = new QHBoxLayout;
    repositoryRow->addWidget(edtClientAllgemeinClientStandort, 1);
    repositoryRow->addWidget(btnClientAllgemeinClientNew);
    repositoryRow->addWidget(btnClientAllgemeinClientDel);
    repositoryRow->addWidget(btnClientAllgemeinClientEdit);
    grid->addWidget(lblClientAllgemeinClientStandort, row, 0);
    grid->addLayout(repositoryRow, row, 1, 1, 4);
    grid->setColumnStretch(1, 1);
    // Rows 0 to 3 hold the four line edits, so row 4 is the text row and its memo takes the spare
    // height.
    grid->setRowStretch(4, 1);

    tshClientBilder = new TPicturesPage(tshClient, centredPreview);
    // The lambdas capture this, so they use sourceRef_ and sourceName_ from the latest Prepare,
    // not from construction.
    tshClientBilder->PickObjects = [this](const TStringObjectList& titles) {
        if (frmAddObjectForm)
            frmAddObjectForm->PickForSource(sourceRef_, sourceName_, titles);
    };
    tshClientBilder->RemoveObject = [this](const std::string& title) {
        return TavloImport && TavloImport->RemoveObjectFromSource(sourceRef_, title);
    };
    // GetSourceByName's titles list is what the pictures page shows; a failed read becomes nullopt
    // and the page shows RecordNotReadable.
    tshClientBilder->ReadTitles = [this]() -> std::optional<TStringObjectList> {
        TSourceRec rec;
        TStringObjectList citations, pictures;
        if (!ReadSource(rec, citations, pictures))
            return std::nullopt;
        return pictures;
    };
    // True only when at least one inline object was converted, which makes the page read the list
    // again.
    tshClientBilder->ConvertInline = [this] { return TavloImport && TavloImport->ConvertInlineObjects(sourceRef_) > 0; };
    tshClientBilder->RecordNotReadable = [] {
        ShowInfoMessage(
            NLSObject.GetText("Errors", "SourceNotAvailabel", "Daten zur Quelle konnten nicht gelesen werden!"));
    };
    // Every nested dialog the pictures page opens keeps this editor open while it runs.
    tshClientBilder->Nested = [this](const std::function<void()>& action) { KeepOpenAround(action); };

    tshClient->addTab(tshClientAllgemein, "Allgemein");
    tshClient->addTab(tshClientBilder, "Bilder / Multimedia");

    btnOK = AddResultButton("btnOK", "Ok", mrOk, okIsDefault);
    btnCancel = AddResultButton("btnCancel", "Abbruch", mrCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tshClient, 1);
    layout->addLayout(ButtonRow({btnOK, btnCancel}));
    resize(640, 480);
}

void TSourceEditorBase::Prepare(const std::string& name, const TSourceRec& record,
                                const TStringObjectList& pictures, bool editable)
{
    record_ = record;
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    // Hides a preview left over from the previous record; Fill below does not start a new one.
    tshClientBilder->imgClientBilderClientRight->hide();
    sourceName_ = name;
    sourceRef_ = TavloImport ? TavloImport->MapSourceName(name) : std::string();
    // A name the library cannot map still names the record it was read as.
    if (sourceRef_.empty())
        sourceRef_ = record.RequestName;
    editable_ = editable;
    storedName_ = record.Name;
    storedTitle_ = record.Title;
    // Each Prepare opens on the general tab.
    tshClient->setCurrentWidget(tshClientAllgemein);

    edtClientAllgemeinClientName->setText(Q(record.Name));
    edtClientAllgemeinClientTitle->setText(Q(record.Title));
    edtClientAllgemeinClientAutor->setText(Q(record.Author));
    edtClientAllgemeinClientPubl->setText(Q(record.Publication));
    SetMemoTextCrLf(memClientAllgemeinClientText, record.Text);
    // The general tab's mark follows the name and title just loaded.
    MarkGeneralPage();
    for (QLineEdit* edit : {edtClientAllgemeinClientName, edtClientAllgemeinClientTitle, edtClientAllgemeinClientAutor,
                            edtClientAllgemeinClientPubl})
        edit->setReadOnly(!editable);
    memClientAllgemeinClientText->setReadOnly(!editable);
    tshClientBilder->SetEditable(editable);
    ShowRepository(record.Repository);
    tshClientBilder->Fill(pictures, false);
    // Taken last, after every field is filled, so an "Ok" with nothing edited writes nothing.
    shown_ = Current();
}

TSourceEditorBase::TShown TSourceEditorBase::Current() const
{
    // The four short fields are trimmed and the text is not, so " Abc " against "Abc" is no
    // change, while spaces added to the text are one.
    return {Trim(S(edtClientAllgemeinClientName->text())), Trim(S(edtClientAllgemeinClientTitle->text())),
            Trim(S(edtClientAllgemeinClientAutor->text())), Trim(S(edtClientAllgemeinClientPubl->text())),
            MemoTextCrLf(memClientAllgemeinClientText)};
}

bool TSourceEditorBase::ReadSource(TSourceRec& rec, TStringObjectList& citations, TStringObjectList& pictures) const
{
    TStringObjectList notes, files;
    // The library gives titles before citations, so the last two arguments appear swapped against
    // this method's parameters; without TavloImport the read fails.
    return TavloImport && TavloImport->GetSourceByName(sourceRef_, rec, notes, files, pictures, citations);
}

void TSourceEditorBase::ShowRepository(const std::string& repository)
{
    edtClientAllgemeinClientStandort->setText(Q(repository));
    // Cursor at 0 so a long repository name shows its beginning.
    edtClientAllgemeinClientStandort->setCursorPosition(0);
    btnClientAllgemeinClientDel->setEnabled(!repository.empty());
    // Detach and edit need a repository to act on.
    btnClientAllgemeinClientEdit->setEnabled(!repository.empty());
}

void TSourceEditorBase::MarkGeneralPage()
{
    // Filled when name or title is non-blank, the same rule the exit check enforces.
    SetPageMark(tshClientAllgemein, !IsBlank(S(edtClientAllgemeinClientName->text())) ||
                                        !IsBlank(S(edtClientAllgemeinClientTitle->text())));
}

bool TSourceEditorBase::edtClientAllgemeinClientNameTitelAutorExit(QWidget* sender)
{
    const std::string name = Trim(S(edtClientAllgemeinClientName->text()));
    const std::string title = Trim(S(edtClientAllgemeinClientTitle->text()));
    // Both empty is refused whichever of the four fields was left, and focus returns to that
    // field.
    if (name.empty() && title.empty()) {
        SetPageMark(tshClientAllgemein, false);
        ShowInfoMessage(NLSObject.GetText("Errors", "ESourceNameMissed", "Eine Quelle muss einen Namen haben!"));
        sender->setFocus();
        return false;
    }
    SetPageMark(tshClientAllgemein, true);
    // The storability check runs only on name and title, and only when the record can be changed.
    if (editable_ && (sender == edtClientAllgemeinClientName || sender == edtClientAllgemeinClientTitle) &&
        !NameCanBeStored(static_cast<QLineEdit*>(sender)->text())) {
        sender->setFocus();
        return false;
    }
    return true;
}

bool TSourceEditorBase::SaveChanges()
{
    // A read-only editor writes nothing and lets "Ok" close.
    if (!editable_)
        return true;
    // The values are taken before the checks; the checks only read the fields and do not change
    // them.
    const TShown now = Current();
    for (QLineEdit* field : {edtClientAllgemeinClientName, edtClientAllgemeinClientTitle})
        if (!edtClientAllgemeinClientNameTitelAutorExit(field))
            return false;
    // Any difference among the four short fields sends all four in one call: with only the author
    // changed, name, title and publication are passed as well.
    if (std::tie(now.Name, now.Title, now.Author, now.Publication) !=
        std::tie(shown_.Name, shown_.Title, shown_.Author, shown_.Publication)) {
        if (!TavloImport ||
            !TavloImport->ChangeSourceAbbrTitelAutorPubl(sourceRef_, now.Name, now.Title, now.Author,
                                                        now.Publication)) {
            // Every failure of that call is reported with this message and the focus goes to the
            // name field.
            ShowInfoMessage(NLSObject.GetText("Confirmation", "SourceAlreadyExists",
                                              "Eine Quelle mit einem solchen Namen  exisitiert bereits!"));
            edtClientAllgemeinClientName->setFocus();
            return false;
        }
        storedName_ = now.Name;
        storedTitle_ = now.Title;
    }
    // The text is written only when it changed; the call's result is not checked.
    if (now.Text != shown_.Text && TavloImport)
        TavloImport->ChangeSourceText(sourceRef_, now.Text);
    // The new snapshot makes a later SaveChanges write nothing unless the fields change again.
    shown_ = now;
    return true;
}

void TSourceEditorBase::btnClientAllgemeinClientNewClick()
{
    // The picker runs under the keep-open marker; afterwards the source is read again, so the
    // field shows what is stored, whether a repository was picked or not. When the read fails the
    // field keeps its text.
    if (frmAddRepoForm)
        KeepOpenAround([&] { frmAddRepoForm->PickForSource(sourceRef_, S(edtClientAllgemeinClientStandort->text())); });
    TSourceRec rec;
    TStringObjectList citations, pictures;
    if (ReadSource(rec, citations, pictures))
        ShowRepository(rec.Repository);
}

void TSourceEditorBase::btnClientAllgemeinClientDelClick()
{
    // Detaches the repository named in the field; the field is cleared only when the library
    // confirms.
    if (TavloImport && TavloImport->RemoveRepoFromSource(S(edtClientAllgemeinClientStandort->text()), sourceRef_))
        ShowRepository({});
}

void TSourceEditorBase::btnClientAllgemeinClientEditClick()
{
    std::string repository = Trim(S(edtClientAllgemeinClientStandort->text()));
    if (repository.empty() || !frmEditRepoForm)
        return;
    // The repository editor runs under the keep-open marker and receives editable_.
    KeepOpenAround([&] { frmEditRepoForm->EditRepo(repository, editable_); });
    // The repository's stored name, also after a rename and "Abbruch".
    TSourceRec rec;
    TStringObjectList citations, pictures;
    // When the source cannot be read again, the name that was passed to the editor stays shown.
    ShowRepository(ReadSource(rec, citations, pictures) ? rec.Repository : repository);
}

} // namespace tavlo
