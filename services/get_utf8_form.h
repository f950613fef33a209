// The special-character chooser: a table of 1,384 signs in ten columns.
#pragma once

#include "services/modal_dialog.h"

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace tavlo {

class TfrmGetUTF8Form : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmGetUTF8Form(QWidget* parent = nullptr);

    QListWidget* lbxClient = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    int Execute();
    // The selected entry; empty when none is selected.
    std::string GetSelectedChar() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

extern TfrmGetUTF8Form* frmGetUTF8Form;

// The entries of the table in their order, one character each (the first is
// empty).
const std::vector<std::string>& SpecialCharacterTable();

} // namespace tavlo
