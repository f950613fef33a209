/*
 * Builds the modeless find dialog in code: a labelled text field, the case and whole-word boxes,
 * and the search and cancel buttons. Each control gets an object name. The owning window sets
 * OnFind and reads FindText, MatchCase and WholeWord when it is called. Execute shows and focuses
 * the dialog, and cancel only rejects it.
 */
#include "core/ui/find_dialog.h"

#include "core/ui/window_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlo {

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Suchen"));
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Suchen nach:"), this);
    label->setObjectName(QStringLiteral("lblFind"));
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    label->setBuddy(edtFind);
    row->addWidget(label);
    row->addWidget(edtFind, 1);
    outer->addLayout(row);
    cbxMatchCase = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung beachten"), this);
    cbxMatchCase->setObjectName(QStringLiteral("cbxMatchCase"));
    cbxWholeWord = new QCheckBox(QStringLiteral("Nur ganze Wörter"), this);
    cbxWholeWord->setObjectName(QStringLiteral("cbxWholeWord"));
    outer->addWidget(cbxMatchCase);
    outer->addWidget(cbxWholeWord);
    auto* buttons = new QHBoxLayout;
    btnFindNext = new QPushButton(QStringLiteral("Weitersuchen"), this);
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    // As the default button, search is what Enter in the text field presses.
    btnFindNext->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Cancel does not become the default when it has focus, so Enter keeps searching.
    btnCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnFindNext);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    connect(btnFindNext, &QPushButton::clicked, this, [this] {
        // Nothing runs without OnFind; an empty text reaches it only after
        // SetEmptyTextSearched(true).
        if (OnFind && (emptyTextSearched || !FindText().isEmpty()))
            OnFind();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFindDialog::FindText() const { return edtFind->text(); }
void TFindDialog::SetFindText(const QString& text) { edtFind->setText(text); }
bool TFindDialog::MatchCase() const { return cbxMatchCase->isChecked(); }
void TFindDialog::SetWholeWordVisible(bool visible)
{
    cbxWholeWord->setVisible(visible);
    // A hidden box is also unchecked, so WholeWord() reads false and a leftover tick cannot narrow
    // the search.
    if (!visible)
        cbxWholeWord->setChecked(false);
}
void TFindDialog::SetMatchCase(bool on) { cbxMatchCase->setChecked(on); }
bool TFindDialog::WholeWord() const { return cbxWholeWord->isChecked(); }
void TFindDialog::SetWholeWord(bool on) { cbxWholeWord->setChecked(on); }

void TFindDialog::Execute()
{
    // TranslateWindow runs on every call before the dialog is shown; raise and activateWindow then
    // bring an already open dialog to the front.
    TranslateWindow(this);
    show();
    raise();
    activateWindow();
    // Focusing and selecting the whole text lets typing replace the last search.
    edtFind->setFocus();
    edtFind->selectAll();
}

} // namespace tavlo
