// The error report: diagnostic lines of an unexpected error, for the user to
// copy and pass on.
#pragma once

#include "services/modal_dialog.h"

#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace tavlo {

class TfrmErrorForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmErrorForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo = nullptr;
    QPushButton* Button1 = nullptr; // "Kopieren"
    QPushButton* BitBtn1 = nullptr; // "Ok"

    // Fills the report without showing it.
    void FillReport(const std::vector<std::string>& lines);
    void ShowErrorReport(const std::vector<std::string>& lines);
};

extern TfrmErrorForm* frmErrorForm;

// Through the program's one error window (made on first use).
void ShowErrorReport(const std::vector<std::string>& lines);

} // namespace tavlo
