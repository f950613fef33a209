/*
 * Builds the synonym pair dialog and runs it. The constructor creates two labelled edits capped at
 * the section-line length, an OK button with modal result 1 and a Cancel button with result 2.
 * Execute fills the window through Prepare, shows it modally, reads both edits back and turns an
 * OK with a blank field into 2 after a message. Prepare translates the window and sets the font
 * size, and showEvent moves the focus to the name edit.
 */
#include "commands/get_synonym_form.h"

#include "core/text_trim.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavlo {

// The shared instance. A QPointer turns null once the dialog object is destroyed, so callers must
// test it before use.
QPointer<TfrmGetSynonymForm> frmGetSynonymForm;

namespace {

// A section line of the list holds a name of at most this length.
constexpr int kSynonymLength = 78;

} // namespace

TfrmGetSynonymForm::TfrmGetSynonymForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmGetSynonymForm"));
    setWindowTitle(QStringLiteral("Synonyme bestimmen..."));

    lblClientClientTitel = new QLabel(QStringLiteral("Name :"), this);
    lblClientClientTitel->setObjectName(QStringLiteral("lblClientClientTitel"));
    edtClientClientName = new QLineEdit(this);
    edtClientClientName->setObjectName(QStringLiteral("edtClientClientName"));
    edtClientClientName->setMaxLength(kSynonymLength);
    lblClientClientNote = new QLabel(QStringLiteral("Alternativer Name :"), this);
    lblClientClientNote->setObjectName(QStringLiteral("lblClientClientNote"));
    edtClientClientSyn = new QLineEdit(this);
    edtClientClientSyn->setObjectName(QStringLiteral("edtClientClientSyn"));
    edtClientClientSyn->setMaxLength(kSynonymLength);

    // The numbers given here are the modal results that Execute tests: 1 for OK and 2 for Cancel.
    btnClientBottomOK = AddResultButton("btnClientBottomOK", QStringLiteral("Ok"), 1, true);
    btnClientBottomCancel = AddResultButton("btnClientBottomCancel", QStringLiteral("Abbruch"), 2);

    LayOutFieldRows({{lblClientClientTitel, edtClientClientName}, {lblClientClientNote, edtClientClientSyn}},
                    {btnClientBottomOK, btnClientBottomCancel});
    resize(552, 113);
}

void TfrmGetSynonymForm::Prepare(const std::string& name, const std::string& synonym)
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    edtClientClientName->setText(QString::fromStdString(name));
    edtClientClientSyn->setText(QString::fromStdString(synonym));
}

int TfrmGetSynonymForm::Execute(std::string& name, std::string& synonym)
{
    Prepare(name, synonym);
    int result = ShowModal();
    name = edtClientClientName->text().toStdString();
    synonym = edtClientClientSyn->text().toStdString();
    // Only an OK is checked, and Trim makes a field of blanks count as empty. Example: OK with
    // name "Meyer" and synonym "  " shows the message and returns 2, while the synonym still comes
    // back as "  ".
    if (result == 1 && (Trim(name).empty() || Trim(synonym).empty())) {
        ShowInfoMessage(NLSObject.GetText("Errors", "EEmptyValues", "Die Felder dürfen nicht leer sein!"));
        result = 2;
    }
    return result;
}

void TfrmGetSynonymForm::showEvent(QShowEvent* e)
{
    TModalDialog::showEvent(e);
    // The focus is set after the base class's show handling, so the name edit receives the first
    // keystroke.
    edtClientClientName->setFocus();
}

} // namespace tavlo
