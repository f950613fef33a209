// The new-person dialog: given names, surname and sex of a person that is
// created with no link to anybody. The main window's new-person command
// opens it and then edits the new person. One instance lives for the whole
// run; each Execute prepares it anew.
#pragma once

#include "services/modal_dialog.h"

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tavlo {

class TfrmAddNewPersonForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmAddNewPersonForm(QWidget* parent = nullptr);

    // Sex: 0 none, 1 male, 2 female, 3 divers; any other value keeps the
    // choice of the previous opening. NewID is the created person's ID and
    // counts only when the result is OK (1).
    int Execute(uint8_t Sex, bool SexChoosable, const std::string& Surname, int32_t& NewID);

    QLineEdit* edtClientClientPreName = nullptr;
    QLineEdit* edtClientClientSurName = nullptr;
    QRadioButton* rbtClientClientSexMale = nullptr;
    QRadioButton* rbtClientClientSexFeMale = nullptr;
    QRadioButton* rbtClientClientSexNone = nullptr;
    QRadioButton* rbtClientClientSexInterSex = nullptr;
    QPushButton* btnClientClientCreateOK = nullptr;
    // Shown while a name field is full: what goes beyond it is not taken.
    QLabel* lblClientClientNameCut = nullptr;
    QWidget* pnlClientBottom = nullptr;
    QPushButton* btnClientBottomCancel = nullptr;

    // ---- Handlers
    void FormShow();
    void btnClientClientCreateOKClick();
    void edtClientClientNameKeyPress();
    void edtClientClientNameChange(QLineEdit* sender);
    void edtClientClientNameExit(QLineEdit* sender);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowNameCut();

    int32_t FNewPersID = 0;
    bool FPresetCut = false;
    bool FDeleteKeyPressed = false;
};

// The one instance, made at start-up.
extern TfrmAddNewPersonForm* frmAddNewPersonForm;

} // namespace tavlo
