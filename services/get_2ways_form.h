// A choice between two ways: a question and two options as radio buttons.
#pragma once

#include "services/modal_dialog.h"

#include <string>
#include <vector>

class QFrame;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tavlo {

class TfrmGet2WaysForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmGet2WaysForm(QWidget* parent = nullptr);

    // options holds at least two texts. On OK, choice becomes 1 or 2 for the
    // selected option; otherwise it keeps the caller's value. The window
    // keeps the option chosen last from one use to the next.
    void AskTwoWays(const std::string& text, const std::vector<std::string>& options, int& choice);

    QPlainTextEdit* memClientTop = nullptr;
    QRadioButton* rbtChoise1 = nullptr;
    QRadioButton* rbtChoise2 = nullptr;
    QFrame* pnlBottom = nullptr;
    QPushButton* btnOK = nullptr;
};

extern TfrmGet2WaysForm* frmGet2WaysForm;

// Through the program's one two-way window (made on first use).
void AskTwoWays(const std::string& text, const std::vector<std::string>& options, int& choice);

} // namespace tavlo
