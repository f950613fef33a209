// The one-line input dialog. Characters outside the allowed set never stay in
// the edit: a typed one goes at once, a pasted text loses every one of them.
#pragma once

#include "services/modal_dialog.h"

#include <QString>

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TfrmGetAStringForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmGetAStringForm(QWidget* parent = nullptr);

    QLabel* lblString = nullptr;
    QLineEdit* edtString = nullptr;
    QPushButton* btnBottomOK = nullptr;
    QPushButton* btnBottomCancel = nullptr;

    // Sets caption, label, allowed characters, maximum length and the first
    // text, without showing the window.
    void Prepare(const std::string& initialText, const std::string& caption, const std::string& label,
                 int32_t maxLength, const std::string& allowedChars);
    // Lets every character from code 8 on pass instead of a set (texts of
    // any script, such as place names); the next Prepare sets a set again.
    void AllowEveryCharacter();
    std::string GetEnteredText() const;
    void GetEnteredText(std::string& text) const { text = GetEnteredText(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FilterText();
    QString allowedChars_;
    bool everyCharacter_ = false;
};

extern TfrmGetAStringForm* frmGetAStringForm;

// Removes every character of text that does not occur in allowed (whole
// characters; an empty set lets nothing through). lastRemoved becomes the
// position of the last removed character in the text as it stood then, -1
// when nothing was removed.
QString FilterAllowedChars(const QString& text, const QString& allowed, int& lastRemoved);

// Shows the input dialog modally; 1 for OK, 2 for Cancel. The text is then
// frmGetAStringForm->GetEnteredText().
int GetStringFromUser(const std::string& initialText, const std::string& caption, const std::string& label,
                      int32_t maxLength, const std::string& allowedChars);
// The same with every character from code 8 on allowed.
int GetAnyStringFromUser(const std::string& initialText, const std::string& caption, const std::string& label,
                         int32_t maxLength);

} // namespace tavlo
