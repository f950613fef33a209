// The two dialogs that choose which windows reopen at the next start of the
// current data space: the full one of the main menu and the reduced one of
// the person sheet's default command. Both work on [FORMCOMMON] of the data
// space's layout file and keep nothing between runs.
#pragma once

#include "services/modal_dialog.h"

#include <QPointer>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;

namespace tavlo {

class TIniFile;

class TWindowsRestoreDialog : public TModalDialog {
    Q_OBJECT
public:
    QLabel* lblQuestion = nullptr;
    QRadioButton* cbxNameList = nullptr;
    QRadioButton* cbxNameListAndStamm = nullptr;
    QRadioButton* cbxOnlyStamm = nullptr;
    QRadioButton* cbxNone = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Translates the window and takes the basic font size.
    void FormShow(QObject* Sender);

protected:
    struct TModeButton {
        QRadioButton* Button;
        const char* Key;
    };
    TWindowsRestoreDialog(const char* formName, QWidget* parent);
    QRadioButton* AddMode(const char* name, const QString& caption);
    QLabel* AddInfo(const char* name, const QString& caption);
    // Ends the layout: the buttons below the modes.
    void FinishLayout();

    // Checks the buttons whose key the file has set, in the given order, so
    // that the last one set wins; none set checks cbxNameListAndStamm.
    void ShowModes(const TIniFile& ini, const std::vector<TModeButton>& order);
    // Shows the window; on OK replaces [FORMCOMMON] by the key of the checked
    // button (writing order as given) and, for cbxNone, forgets the chosen
    // sheet, in one write of the file. Returns the key written ("" when the
    // user cancelled).
    std::string Run(TIniFile& ini, const std::vector<TModeButton>& writeOrder);

    void showEvent(QShowEvent* e) override;

private:
    QWidget* modes_ = nullptr;
};

class TfrmGetWindowsRestoreForm : public TWindowsRestoreDialog {
    Q_OBJECT
public:
    explicit TfrmGetWindowsRestoreForm(QWidget* parent = nullptr);

    QLabel* lblInfo = nullptr;
    QRadioButton* cbxAll = nullptr;
    QRadioButton* cbxOneOfAKind = nullptr;
    QRadioButton* cbxLast = nullptr;
    QLabel* lblInfoII = nullptr;

    void Execute();
};

class TfrmGetWindowsRestoreFormMin : public TWindowsRestoreDialog {
    Q_OBJECT
public:
    explicit TfrmGetWindowsRestoreFormMin(QWidget* parent = nullptr);

    // True when the user confirmed a mode that opens the chosen sheet.
    bool Execute();
};

extern QPointer<TfrmGetWindowsRestoreForm> frmGetWindowsRestoreForm;
extern QPointer<TfrmGetWindowsRestoreFormMin> frmGetWindowsRestoreFormMin;

} // namespace tavlo
