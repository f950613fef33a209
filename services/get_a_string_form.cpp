/*
 * A one-line text dialog whose field refuses characters as they are typed. FilterCharacters walks
 * the text by whole characters and keeps those a predicate allows. The form's predicate is either
 * a set of allowed characters or a rule on the code point, and the rule wins when both are given.
 * Each edit runs FilterText through textChanged: when something was removed, the note names it and
 * the field gets the filtered text. The GetStringFromUser functions make the global form on first
 * use, prepare it and return the result of its modal run.
 */
#include "services/get_a_string_form.h"

#include "services/typed_text_note.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavlo {

TfrmGetAStringForm* frmGetAStringForm = nullptr;

QString FilterCharacters(const QString& text, const std::function<bool(const QString& character)>& allows,
                         int& lastRemoved, QString* removed)
{
    // Whole characters: a surrogate pair passes or goes together.
    lastRemoved = -1;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate at the very end, with no partner, is handled alone as one unit.
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString character = text.mid(i, length);
        if (allows(character)) {
            result += character;
        } else {
            // This is the position in the kept text where the removed character stood; for "a1b"
            // with only letters allowed, the result is "ab" and lastRemoved is 1.
            lastRemoved = static_cast<int>(result.size());
            if (removed)
                *removed += character;
        }
        i += length;
    }
    return result;
}

// An empty allowed set removes every character.
QString FilterAllowedChars(const QString& text, const QString& allowed, int& lastRemoved)
{
    // A character passes when it occurs in the allowed set as a whole.
    return FilterCharacters(
        text, [&allowed](const QString& c) { return !allowed.isEmpty() && allowed.contains(c); }, lastRemoved);
}

TfrmGetAStringForm::TfrmGetAStringForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmGetAStringForm");

    lblString = new QLabel(this);
    lblString->setObjectName("lblString");
    edtString = new QLineEdit(this);
    edtString->setObjectName("edtString");
    lblString->setBuddy(edtString);
    // Starts with a limit of 0; PrepareWindow sets the real limit on each use.
    lblStringNote = new TTypedTextNote(edtString, 0, this);
    connect(edtString, &QLineEdit::textChanged, this, [this] { FilterText(); });

    btnBottomOK = AddResultButton("btnBottomOK", "Ok", 1, true);
    btnBottomCancel = AddResultButton("btnBottomCancel", "Abbruch", 2);

    auto* row = new QHBoxLayout;
    row->addWidget(lblString);
    row->addWidget(edtString, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(lblStringNote);
    layout->addLayout(ButtonRow({btnBottomOK, btnBottomCancel}));
    resize(488, 70);
}

namespace {

// Texts of any script (place names ...): only the first control characters
// are kept out.
bool EveryCharacterFromEight(char32_t c)
{
    return c >= 8;
}

} // namespace

bool TfrmGetAStringForm::Allows(const QString& character) const
{
    // The rule sees only the first code point; for an empty character, value(0) gives 0.
    if (allowedRule_)
        return allowedRule_(character.toUcs4().value(0));
    // With no rule and an empty set, every character is refused.
    return !allowedChars_.isEmpty() && allowedChars_.contains(character);
}

void TfrmGetAStringForm::FilterText()
{
    int lastRemoved = -1;
    QString removed;
    const QString filtered = FilterCharacters(
        edtString->text(), [this](const QString& c) { return Allows(c); }, lastRemoved, &removed);
    // Nothing removed: the text, the cursor and the note stay as they are. This also ends the
    // nested call that setText causes below.
    if (lastRemoved < 0)
        return;
    lblStringNote->Refused(removed);
    // setText calls this again; the filtered text passes unchanged.
    edtString->setText(filtered);
    // The cursor goes to where the last refused character was, not to the end of the text.
    edtString->setCursorPosition(lastRemoved);
}

void TfrmGetAStringForm::PrepareWindow(const std::string& caption, const std::string& label, int32_t maxLength)
{
    setWindowTitle(QString::fromStdString(caption));
    lblString->setText(QString::fromStdString(label));
    lblStringNote->SetLimit(maxLength);
    lblStringNote->Forget();
}

void TfrmGetAStringForm::SetFirstText(const std::string& initialText)
{
    // The characters the field refuses go first, then what is over the
    // limit; both are named below the field. Setting an equal text runs no
    // change event, so the filter is run here.
    const QSignalBlocker block(edtString);
    edtString->setText(QString::fromStdString(initialText));
    FilterText();
    // The note is given the text after filtering, so the limit is checked against what is left.
    lblStringNote->SetText(edtString->text());
    ApplyBasicFontSize();
}

void TfrmGetAStringForm::Prepare(const std::string& initialText, const std::string& caption,
                                 const std::string& label, int32_t maxLength, const std::string& allowedChars)
{
    PrepareWindow(caption, label, maxLength);
    allowedChars_ = QString::fromStdString(allowedChars);
    // The rule must be cleared, because Allows consults it before the set.
    allowedRule_ = nullptr;
    SetFirstText(initialText);
}

void TfrmGetAStringForm::Prepare(const std::string& initialText, const std::string& caption,
                                 const std::string& label, int32_t maxLength, TAllowedCharacter allowed)
{
    PrepareWindow(caption, label, maxLength);
    allowedChars_.clear();
    // The set is cleared, so only this rule decides.
    allowedRule_ = allowed;
    SetFirstText(initialText);
}

void TfrmGetAStringForm::AllowEveryCharacter()
{
    // Replaces any set or rule and filters the current text again. Code points 0 to 7 are still
    // removed; a tab (9) passes.
    allowedRule_ = &EveryCharacterFromEight;
    FilterText();
}

std::string TfrmGetAStringForm::GetEnteredText() const
{
    return edtString->text().toStdString();
}

void TfrmGetAStringForm::showEvent(QShowEvent* e)
{
    TModalDialog::showEvent(e);
    // The field gets focus on every show, not only the first.
    edtString->setFocus();
}

int GetStringFromUser(const std::string& initialText, const std::string& caption, const std::string& label,
                      int32_t maxLength, const std::string& allowedChars)
{
    if (!frmGetAStringForm)
        frmGetAStringForm = new TfrmGetAStringForm();
    frmGetAStringForm->Prepare(initialText, caption, label, maxLength, allowedChars);
    // Returns 1 for Ok and 2 for Abbruch, the results given to the buttons.
    return frmGetAStringForm->ShowModal();
}

int GetStringFromUser(const std::string& initialText, const std::string& caption, const std::string& label,
                      int32_t maxLength, TAllowedCharacter allowed)
{
    if (!frmGetAStringForm)
        frmGetAStringForm = new TfrmGetAStringForm();
    frmGetAStringForm->Prepare(initialText, caption, label, maxLength, allowed);
    return frmGetAStringForm->ShowModal();
}

} // namespace tavlo

namespace tavlo {

// The same as the rule form of GetStringFromUser, with the rule fixed to let every character from
// code point 8 upward pass.
int GetAnyStringFromUser(const std::string& initialText, const std::string& caption, const std::string& label,
                         int32_t maxLength)
{
    if (!frmGetAStringForm)
        frmGetAStringForm = new TfrmGetAStringForm();
    frmGetAStringForm->Prepare(initialText, caption, label, maxLength, &EveryCharacterFromEight);
    return frmGetAStringForm->ShowModal();
}

} // namespace tavlo
