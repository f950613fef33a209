// The title-and-note dialog: the header texts a new or emptied data space
// gets, preset from the data space open now.
#pragma once

#include "services/modal_dialog.h"

#include <QPointer>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TfrmGetTitleNoteForDBForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmGetTitleNoteForDBForm(QWidget* parent = nullptr);

    QLabel* lblClientClientTitel = nullptr;
    QLabel* lblClientClientNote = nullptr;
    QLineEdit* edtClientClientTitel = nullptr;
    QLineEdit* edtClientClientNote = nullptr;
    QPushButton* btnClientBottomOK = nullptr;
    QPushButton* btnClientBottomCancel = nullptr;

    // Translates the window, fills the edits with the title and submitter
    // note of the current data space and shows it modally. Both edit texts
    // come back whatever the result; the result is the modal result (1 OK).
    int Execute(std::string& title, std::string& note);
    // The preparation alone, for a look at the filled window.
    void Prepare();

protected:
    void showEvent(QShowEvent* e) override;
};

extern QPointer<TfrmGetTitleNoteForDBForm> frmGetTitleNoteForDBForm;

} // namespace tavlo
