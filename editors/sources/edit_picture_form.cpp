/*
 * A modal editor and viewer for one multimedia object: its title, its note and its file or web
 * link, with the picture shown when the file decodes as an image. EditMultiMediaObject sets the
 * mode flags and asks for a file or a link when the object has none. It then fills the fields,
 * opens the file through OpenObjectFile, shows the window, and afterwards reloads the record under
 * the title last stored. Ok in edit mode must pass the title check and StoreChanges, or the window
 * stays open. The fitted and natural picture sizes share resizeBusy_, so the form's own resizing
 * is not handled twice.
 */
#include "editors/sources/edit_picture_form.h"

#include "core/small_helpers.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/radio_group.h"
#include "editors/sources/field_exits.h"
#include "editors/sources/form_helpers.h"
#include "core/ui/character_limit.h"
#include "editors/sources/name_characters.h"
#include "services/typed_text_note.h"
#include "services/memo_texts.h"
#include "kernel/media_picture.h"
#include "platform/ui/desktop_actions.h"
#include "services/get_a_string_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <algorithm>

#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavlo {

using namespace sources;

QPointer<TfrmEditPictureForm> frmEditPictureForm;

// Pairs of "description|pattern" joined by "|"; each pattern lists its extensions separated by
// ";".
const char* const PictureFileFilter =
    "All Files (*.*)|*.*|All Images (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|"
    "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";

namespace {

// The title limit is 48 characters, raised in EditMultiMediaObject for a longer stored title. A
// link may be up to 128 characters.
constexpr int kTitleLength = 48;
constexpr int kLinkLength = 128;

// What a web link may hold: the umlauts and every code from 8 to 255.
std::string LinkChars()
{
    // Codes 8 to 255 add 248 characters. The loop ends because char16_t can hold 256.
    QString chars = QStringLiteral("öäüÖÄÜß");
    for (char16_t code = 8; code <= 255; ++code)
        chars += QChar(code);
    return S(chars);
}

// The part of a picked name that a web link keeps: after the last "\", "/" or ":".
std::string LastNamePart(const std::string& name)
{
    // Example: "ordner/bild.jpg" gives "bild.jpg"; a name without a separator is kept whole.
    const std::size_t at = name.find_last_of("\\/:");
    return at == std::string::npos ? name : name.substr(at + 1);
}

// Asks for an object's file; empty when cancelled.
std::string PickObjectFile(QWidget* parent)
{
    TFileDialogRequest request;
    request.Filter = QString::fromUtf8(PictureFileFilter);
    request.Folder = FileDialogFolder();
    return ExecuteOpenFileDialog(parent, request).toStdString();
}

} // namespace

TfrmEditPictureForm::TfrmEditPictureForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmEditPictureForm");
    setWindowTitle("Bildansicht");
    exits_ = new TFieldExits(this);

    sbxPicture = new QScrollArea(this);
    sbxPicture->setObjectName("sbxPicture");
    sbxPicture->setAlignment(Qt::AlignCenter);
    sbxPicture->setWidgetResizable(false);
    imgPicture = new TImage;
    imgPicture->setObjectName("imgPicture");
    imgPicture->SetCenter(true);
    imgPicture->SetProportional(true);
    imgPicture->SetStretch(true);
    sbxPicture->setWidget(imgPicture);
    // The filter passes every resize of the scroll area to sbxPictureResize so the picture is
    // fitted again.
    sbxPicture->installEventFilter(this);

    btnPictureRightCopy = Button(this, "btnPictureRightCopy", "Kopieren");
    btnPictureRightRelease = Button(this, "btnPictureRightRelease", "Entsperren");
    rgrPictureRight = new TRadioGroup(this);
    rgrPictureRight->setObjectName("rgrPictureRight");
    rgrPictureRight->setTitle("Format");
    rgrPictureRight->SetItems({"BMP", "JPEG", "PNG", "ICON"});
    // Only a record of the format read last; never shown, clicks change nothing.
    rgrPictureRight->hide();
    rgrPictureRight->setEnabled(false);
    connect(btnPictureRightCopy, &QPushButton::clicked, this, [this] { btnPictureRightCopyClick(); });
    connect(btnPictureRightRelease, &QPushButton::clicked, this, [this] { btnPictureRightReleaseClick(); });

    pnlClientBottom = new QFrame(this);
    pnlClientBottom->setObjectName("pnlClientBottom");
    lblTitel = Label(pnlClientBottom, "lblTitel", "Titel :");
    edtTitel = new QLineEdit(pnlClientBottom);
    edtTitel->setObjectName("edtTitel");
    edtTitelNote = new TTypedTextNote(edtTitel, kTitleLength, pnlClientBottom);
    lblNotiz = Label(pnlClientBottom, "lblNotiz", "Notiz :");
    memNotiz = new QPlainTextEdit(pnlClientBottom);
    memNotiz->setObjectName("memNotiz");
    memNotiz->setLineWrapMode(QPlainTextEdit::NoWrap);
    memNotiz->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memNotiz->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblFile = Label(pnlClientBottom, "lblFile", "Datei :");
    edtFile = new QLineEdit(pnlClientBottom);
    edtFile->setObjectName("edtFile");
    // Read-only, so the text changes only in code: through the two buttons or on opening.
    edtFile->setReadOnly(true);
    btnFileSelect = Button(pnlClientBottom, "btnFileSelect", "Datei wählen", "Datei auswählen");
    btnInternetSelect =
        Button(pnlClientBottom, "btnInternetSelect", "Link wählen", "Verknüpfung zum Internet eingeben");
    connect(btnFileSelect, &QPushButton::clicked, this, [this] { btnFileSelectClick(); });
    connect(btnInternetSelect, &QPushButton::clicked, this, [this] { btnInternetSelectClick(); });
    exits_->Set(edtTitel, [this] { return edtTitelExit(); });

    auto* fields = new QGridLayout(pnlClientBottom);
    fields->addWidget(lblTitel, 0, 0);
    fields->addWidget(edtTitel, 0, 1, 1, 3);
    fields->addWidget(edtTitelNote, 1, 1, 1, 3);
    fields->addWidget(lblNotiz, 2, 0, Qt::AlignTop);
    fields->addWidget(memNotiz, 2, 1, 1, 3);
    fields->addWidget(lblFile, 3, 0);
    fields->addWidget(edtFile, 3, 1);
    fields->addWidget(btnFileSelect, 3, 2);
    fields->addWidget(btnInternetSelect, 3, 3);
    fields->setColumnStretch(1, 1);

    btnBottomOK = AddResultButton("btnBottomOK", "Ok", mrOk, true);
    btnBottomCancel = AddResultButton("btnBottomCancel", "Abbruch", mrCancel);

    auto* right = new QVBoxLayout;
    right->addWidget(btnPictureRightCopy);
    right->addWidget(btnPictureRightRelease);
    right->addWidget(rgrPictureRight);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(sbxPicture, 1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(pnlClientBottom);
    layout->addLayout(ButtonRow({btnBottomOK, btnBottomCancel}));
    resize(796, 611);
}

int TfrmEditPictureForm::EditMultiMediaObject(TObjectRec& Obj, bool Editable, bool ViewOnly, bool HideDetails)
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    // Each opening starts at fitted size and clears any resize guard left over from an earlier
    // opening.
    resizeBusy_ = false;
    naturalSize_ = false;
    editable_ = Editable;
    viewOnly_ = ViewOnly;
    // The result stays 0 until a way out sets one.
    setResult(0);

    edtTitel->setEnabled(!ViewOnly);
    memNotiz->setEnabled(true);
    memNotiz->setReadOnly(ViewOnly);
    edtFile->setEnabled(!ViewOnly);
    // editLayout_ makes showEvent put focus on the title field only when editing.
    editLayout_ = !ViewOnly;
    // The details hide only when ViewOnly and HideDetails are both set.
    pnlClientBottom->setVisible(!(ViewOnly && HideDetails));

    // The old values are the baseline StoreChanges compares against, and the title it stores
    // under.
    oldTitel_ = Obj.Title;
    oldFile_ = Obj.FileName;
    oldNote_ = Obj.Note;

    // An object without a file asks first: Yes enters a web link, No picks a file, and Cancel ends
    // with mrCancel before the window shows.
    if (Obj.FileName.empty()) {
        const int answer =
            ShowMessageDialog(NLSObject.GetText("CommonTXT", "IsFileAInternetLink",
                                                "Möchten Sie eine Verknüpfung im Internet eingeben?"),
                              mtConfirmation, mbYesNoCancel);
        if (answer == mrCancel) {
            setResult(mrCancel);
            return mrCancel;
        }
        if (answer == mrNo) {
            const std::string file = PickObjectFile(this);
            if (file.empty()) {
                setResult(mrCancel);
                return mrCancel;
            }
            Obj.FileName = file;
            // A file is stored at once, also for a caller that edits nothing.
            if (TavloImport)
                TavloImport->ChangeObjectTitelNoteFile(oldTitel_, Obj.Title, Obj.Note, Obj.FileName);
            // The stored file becomes the baseline, so StoreChanges stores it again only if the
            // field is changed.
            oldFile_ = Obj.FileName;
        } else {
            std::string link;
            if (!AskForLink(link)) {
                setResult(mrCancel);
                return mrCancel;
            }
            // Stored only when the window closes with "Ok".
            Obj.FileName = link;
        }
    }

    // Editable sets the read-only state, separate from the enabled state that ViewOnly set above.
    edtTitel->setReadOnly(!Editable);
    memNotiz->setReadOnly(!Editable || ViewOnly);
    btnFileSelect->setVisible(Editable);
    btnInternetSelect->setVisible(Editable);
    // A title stored longer than the field's limit (by another program) is
    // shown and kept whole: opening the editor must not cut it.
    edtTitelNote->SetLimit(std::max(kTitleLength, CharacterCount(Q(Obj.Title))));
    edtTitelNote->Forget();
    edtTitel->setText(Q(Obj.Title));
    SetMemoTextCrLf(memNotiz, Obj.Note);
    edtFile->setText(Q(Obj.FileName));

    // In view-only mode, a file that cannot be read and is not a web link ends here with 0 and no
    // window. In edit mode the window opens anyway so that the file can be changed.
    if (OpenObjectFile(Obj.FileName) == -1 && ViewOnly)
        return 0;

    const int result = ShowModal();

    // What is stored now: the new values after "Ok", the old ones after any
    // other way out.
    TObjectRec stored;
    // oldTitel_ is the title last stored, so after a rename and Ok the renamed record is read. Obj
    // stays as it is when there is no library, the title is empty or no record is found.
    if (TavloImport && !oldTitel_.empty() && TavloImport->GetObjectByName(oldTitel_, stored))
        Obj = stored;
    return result;
}

bool TfrmEditPictureForm::AskForLink(std::string& link)
{
    // Any end other than mrOk gives false. The entered text is read afterwards from the shared
    // string form.
    if (GetStringFromUser(NLSObject.GetText("CommonTXT", "EnterInternetLink", "Der Link im Internet"),
                          NLSObject.GetText("CommonTXT", "CaptionEnterInternetLink", "Eingabe des Links im Internet"),
                          NLSObject.GetText("CommonTXT", "LabelEnterInternetLink", "Der Internetlink:"), kLinkLength,
                          LinkChars()) != mrOk)
        return false;
    link = frmGetAStringForm->GetEnteredText();
    return true;
}

int TfrmEditPictureForm::OpenObjectFile(const std::string& fileName)
{
    // Only a name that begins with ".\" lies below the program folder; read
    // as the previews read it.
    const std::string resolved = ResolveMediaFileName(fileName, ProgramDir);

    // Both buffers are reset first, so nothing from the previous file survives a failed read.
    pictureData_.clear();
    const bool readable = !resolved.empty() && ReadMediaForShow(resolved, pictureData_);
    decoded_ = QImage();
    const TMediaPictureKind kind = readable ? DetectPictureKind(pictureData_, decoded_) : TMediaPictureKind::None;
    // The radio group keeps the kind as its index less one; ShowPictureFitted adds the one back.
    rgrPictureRight->SetItemIndex(static_cast<int>(kind) - 1);

    // A web link that cannot be read is no error: it falls through to the desktop opener below.
    if (!readable && !IsWebLink(fileName)) {
        ShowInfoMessage(FillTextTemplate(
            NLSObject.GetText("Errors", "ObjectNotReadable", "Die Datei \"%s\" konnte nicht geöffnet werden!"),
            {resolved}));
        imgPicture->SetPicture({});
        btnPictureRightCopy->setEnabled(false);
        return -1;
    }
    if (kind != TMediaPictureKind::None) {
        ShowPictureFitted();
        btnPictureRightCopy->setEnabled(true);
        return 1;
    }
    imgPicture->SetPicture({});
    btnPictureRightCopy->setEnabled(false);
    // A non-picture or a link goes to the desktop: a readable file by its resolved name, otherwise
    // by the name as given. Each of the three outcomes returns 1.
    switch (platform::OpenDocument(readable ? resolved : fileName)) {
    case platform::TOpenDocumentResult::Opened:
        break;
    case platform::TOpenDocumentResult::Refused:
        ShowInfoMessage(FillTextTemplate(
            NLSObject.GetText("Errors", "EObjectIsProgram",
                              "Die Datei \"%s\" ist ein Programm und wird nicht geöffnet."),
            {resolved}));
        break;
    case platform::TOpenDocumentResult::Failed:
        ShowInfoMessage(NLSObject.GetText("Errors", "ENoAssociatedProgram",
                                          "There is no application associated with the given filename extension."));
        break;
    }
    return 1;
}

void TfrmEditPictureForm::FitPicture()
{
    // In fitted size the area does not size the image. The image takes the area's size less 4
    // pixels in each direction, clamped at zero for a tiny area.
    sbxPicture->setWidgetResizable(false);
    imgPicture->setMinimumSize(0, 0);
    imgPicture->SetStretch(true);
    imgPicture->resize(std::max(0, sbxPicture->width() - 4), std::max(0, sbxPicture->height() - 4));
}

void TfrmEditPictureForm::ShowPictureFitted()
{
    const auto kind = static_cast<TMediaPictureKind>(rgrPictureRight->ItemIndex() + 1);
    if (!decoded_.isNull()) {
        // Decoded once already while the format was found.
        imgPicture->SetPicture(decoded_);
        imgPicture->show();
    } else {
        ShowPictureData(pictureData_, *imgPicture, kind);
    }
    // While the guard is set, the resize handler and the release button do nothing during the fit.
    resizeBusy_ = true;
    FitPicture();
    resizeBusy_ = false;
}

void TfrmEditPictureForm::btnPictureRightReleaseClick()
{
    if (resizeBusy_)
        return;
    resizeBusy_ = true;
    // Each click switches between fitted size and the picture's own size.
    naturalSize_ = !naturalSize_;
    if (naturalSize_) {
        // The picture at its own size, in the middle, with scroll bars
        // when it is larger than the viewing area.
        imgPicture->SetStretch(false);
        imgPicture->setMinimumSize(imgPicture->Picture().size());
        sbxPicture->setWidgetResizable(true);
    } else {
        // FitPicture clears the minimum size and the resizable flag again.
        FitPicture();
    }
    resizeBusy_ = false;
}

void TfrmEditPictureForm::sbxPictureResize()
{
    // In natural size the scroll area does its own sizing. While busy, the resize was caused by
    // the form itself.
    if (naturalSize_ || resizeBusy_)
        return;
    resizeBusy_ = true;
    imgPicture->resize(std::max(0, sbxPicture->width() - 4), std::max(0, sbxPicture->height() - 4));
    resizeBusy_ = false;
}

void TfrmEditPictureForm::btnPictureRightCopyClick()
{
    // Copies the picture the image holds now, not the file's bytes.
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setImage(imgPicture->Picture());
    ShowInfoMessage(NLSObject.GetText("Common", "ImageCopiedToClipboard",
                                      "Die Bildansicht wurde in die Zwischenablage kopiert."));
}

void TfrmEditPictureForm::btnFileSelectClick()
{
    const std::string file = PickObjectFile(this);
    if (file.empty())
        return;
    // A picked web link keeps only its last name part, and that part is what OpenObjectFile then
    // gets.
    edtFile->setText(Q(IsWebLink(file) ? LastNamePart(file) : file));
    OpenObjectFile(S(edtFile->text()));
}

void TfrmEditPictureForm::btnInternetSelectClick()
{
    std::string link;
    // The link only goes into the field. It is neither opened nor stored until Ok.
    if (AskForLink(link))
        edtFile->setText(Q(link));
}

bool TfrmEditPictureForm::edtTitelExit()
{
    // The title is checked only in an editable, not view-only editor.
    if (!editable_ || viewOnly_)
        return true;
    if (IsBlank(S(edtTitel->text()))) {
        ShowInfoMessage(
            NLSObject.GetText("Errors", "EmptyObjectEntry", "Die Multimediadatei muss eine Bezeichnung haben!"));
        edtTitel->setFocus();
        return false;
    }
    if (!NameCanBeStored(edtTitel->text())) {
        edtTitel->setFocus();
        return false;
    }
    return true;
}

bool TfrmEditPictureForm::StoreChanges()
{
    // Only the title is trimmed; the note and the file are compared as they stand.
    const std::string title = Trim(S(edtTitel->text()));
    const std::string note = MemoTextCrLf(memNotiz);
    const std::string file = S(edtFile->text());
    // When nothing has changed, nothing is stored and Ok may close.
    if (title == oldTitel_ && note == oldNote_ && file == oldFile_)
        return true;
    // Only a changed note is checked for long runs of blanks.
    if (note != oldNote_)
        WarnOfLongBlankRuns(note);
    // On success the stored values become the new baseline, so a second Ok stores nothing. Any
    // failure shows the already-exists message and keeps the window open.
    if (TavloImport && TavloImport->ChangeObjectTitelNoteFile(oldTitel_, title, note, file)) {
        oldTitel_ = title;
        oldNote_ = note;
        oldFile_ = file;
        return true;
    }
    ShowInfoMessage(NLSObject.GetText("Confirmation", "ObjectAlreadyExists",
                                      "Eine Multimediadatei mit einem solchen Namen exisitiert bereits!"));
    edtTitel->setFocus();
    return false;
}

void TfrmEditPictureForm::done(int result)
{
    // Ok is intercepted only while the window is visible, exits_ is not busy and the mode is
    // editable and not view-only. Both the title check and the store must pass, or the window
    // stays open.
    if (isVisible() && !exits_->Busy() && result == mrOk && editable_ && !viewOnly_ &&
        (!edtTitelExit() || !StoreChanges()))
        return;
    TModalDialog::done(result);
}

void TfrmEditPictureForm::showEvent(QShowEvent* e)
{
    TModalDialog::showEvent(e);
    // The title field gets focus only in the edit layout.
    if (editLayout_)
        edtTitel->setFocus();
}

bool TfrmEditPictureForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sbxPicture && event->type() == QEvent::Resize)
        sbxPictureResize();
    return TModalDialog::eventFilter(watched, event);
}

} // namespace tavlo
