/*
 * Builds the dialog that asks for a data space's title and submitter note, and runs it. It has two
 * edits capped at the header-line length, an OK button returning 1 and a Cancel button returning
 * 2. Execute first calls Prepare, which translates the window, sets the font size and presets both
 * edits from the open data space through TavloImport. After the modal run both edit texts are
 * copied out unchecked, so the caller must decide by the result alone.
 */
#include "commands/get_title_note_for_db_form.h"

#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavlo {

QPointer<TfrmGetTitleNoteForDBForm> frmGetTitleNoteForDBForm;

namespace {

// The header lines hold at most this much of a title or a note.
constexpr int kHeaderTextLength = 78;

} // namespace

TfrmGetTitleNoteForDBForm::TfrmGetTitleNoteForDBForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmGetTitleNoteForDBForm"));
    setWindowTitle(QStringLiteral("Titel und Notiz zur neuen Datenbank"));

    lblClientClientTitel = new QLabel(QStringLiteral("Titel :"), this);
    lblClientClientTitel->setObjectName(QStringLiteral("lblClientClientTitel"));
    lblClientClientNote = new QLabel(QStringLiteral("Notiz :"), this);
    lblClientClientNote->setObjectName(QStringLiteral("lblClientClientNote"));
    edtClientClientTitel = new QLineEdit(this);
    edtClientClientTitel->setObjectName(QStringLiteral("edtClientClientTitel"));
    edtClientClientTitel->setMaxLength(kHeaderTextLength);
    edtClientClientNote = new QLineEdit(this);
    edtClientClientNote->setObjectName(QStringLiteral("edtClientClientNote"));
    edtClientClientNote->setMaxLength(kHeaderTextLength);

    btnClientBottomOK = AddResultButton("btnClientBottomOK", QStringLiteral("Ok"), 1, true);
    btnClientBottomCancel = AddResultButton("btnClientBottomCancel", QStringLiteral("Abbruch"), 2);

    LayOutFieldRows({{lblClientClientTitel, edtClientClientTitel}, {lblClientClientNote, edtClientClientNote}},
                    {btnClientBottomOK, btnClientBottomCancel});
    resize(552, 113);
}

void TfrmGetTitleNoteForDBForm::Prepare()
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    // When no binding is loaded, both edits start empty instead of being read from the data space.
    edtClientClientTitel->setText(TavloImport ? QString::fromStdString(TavloImport->DsGetTitle()) : QString());
    edtClientClientNote->setText(TavloImport ? QString::fromStdString(TavloImport->DsGetSubMitterNote()) : QString());
}

int TfrmGetTitleNoteForDBForm::Execute(std::string& title, std::string& note)
{
    Prepare();
    // Unlike the synonym dialog, empty texts are not refused here: an empty title or note reaches
    // the caller as it stands.
    const int result = ShowModal();
    title = edtClientClientTitel->text().toStdString();
    note = edtClientClientNote->text().toStdString();
    return result;
}

void TfrmGetTitleNoteForDBForm::showEvent(QShowEvent* e)
{
    TModalDialog::showEvent(e);
    // The title edit gets the focus after the base class has shown the window.
    edtClientClientTitel->setFocus();
}

} // namespace tavlo
