// The pair dialog of the synonym editor: a name and its alternative form.
#pragma once

#include "services/modal_dialog.h"

#include <QPointer>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TfrmGetSynonymForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmGetSynonymForm(QWidget* parent = nullptr);

    QLabel* lblClientClientTitel = nullptr;
    QLineEdit* edtClientClientName = nullptr;
    QLabel* lblClientClientNote = nullptr;
    QLineEdit* edtClientClientSyn = nullptr;
    QPushButton* btnClientBottomOK = nullptr;
    QPushButton* btnClientBottomCancel = nullptr;

    // Translates the window, puts name and synonym into the edits and shows
    // it modally. Both texts come back as they stand, whatever the button;
    // OK with a field empty (blanks aside) tells the user and gives 2 (Cancel).
    int Execute(std::string& name, std::string& synonym);
    // The preparation alone, for a look at the filled window.
    void Prepare(const std::string& name, const std::string& synonym);

protected:
    void showEvent(QShowEvent* e) override;
};

extern QPointer<TfrmGetSynonymForm> frmGetSynonymForm;

} // namespace tavlo
