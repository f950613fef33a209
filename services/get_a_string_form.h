// The one-line input dialog. Characters outside the allowed set never stay in
// the edit: a typed one goes at once, a pasted text loses every one of them.
// The line under the field counts the characters against the limit and
// names what was left out, so nothing goes without a word.
#pragma once

#include "services/modal_dialog.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TTypedTextNote;

// A rule for the characters of a typed text, one character at a time.
using TAllowedCharacter = bool (*)(char32_t character);

class TfrmGetAStringForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmGetAStringForm(QWidget* parent = nullptr);

    QLabel* lblString = nullptr;
    QLineEdit* edtString = nullptr;
    // The count and what was left out ("edtStringNote").
    TTypedTextNote* lblStringNote = nullptr;
    QPushButton* btnBottomOK = nullptr;
    QPushButton* btnBottomCancel = nullptr;

    // Sets caption, label, allowed characters, maximum length and the first
    // text, without showing the window.
    void Prepare(const std::string& initialText, const std::string& caption, const std::string& label,
                 int32_t maxLength, const std::string& allowedChars);
    // The same with a rule instead of a set.
    void Prepare(const std::string& initialText, const std::string& caption, const std::string& label,
                 int32_t maxLength, TAllowedCharacter allowed);
    // Lets every character from code 8 on pass instead of a set (texts of
    // any script, such as place names); the next Prepare sets a set again.
    void AllowEveryCharacter();
    std::string GetEnteredText() const;
    void GetEnteredText(std::string& text) const { text = GetEnteredText(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void PrepareWindow(const std::string& caption, const std::string& label, int32_t maxLength);
    void SetFirstText(const std::string& initialText);
    bool Allows(const QString& character) const;
    void FilterText();
    QString allowedChars_;
    TAllowedCharacter allowedRule_ = nullptr;
};

extern TfrmGetAStringForm* frmGetAStringForm;

// Removes every character of text that does not occur in allowed (whole
// characters; an empty set lets nothing through). lastRemoved becomes the
// position of the last removed character in the text as it stood then, -1
// when nothing was removed.
QString FilterAllowedChars(const QString& text, const QString& allowed, int& lastRemoved);
// The same by a rule for each character; removed, when given, receives the
// removed characters in their order.
QString FilterCharacters(const QString& text, const std::function<bool(const QString& character)>& allows,
                         int& lastRemoved, QString* removed = nullptr);

// Shows the input dialog modally; 1 for OK, 2 for Cancel. The text is then
// frmGetAStringForm->GetEnteredText().
int GetStringFromUser(const std::string& initialText, const std::string& caption, const std::string& label,
                      int32_t maxLength, const std::string& allowedChars);
// The same with the characters a rule allows.
int GetStringFromUser(const std::string& initialText, const std::string& caption, const std::string& label,
                      int32_t maxLength, TAllowedCharacter allowed);
// The same with every character from code 8 on allowed.
int GetAnyStringFromUser(const std::string& initialText, const std::string& caption, const std::string& label,
                         int32_t maxLength);

} // namespace tavlo
