// The program's own message box. Every message of a window goes through one
// of the four entry points below; each creates a fresh TfrmMyMessageDLGForm,
// lays it out with BuildMessageDialog, shows it modally over the active
// window and frees it.
#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>

#include <cstdint>
#include <string>

class QApplication;
class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavlo {

// Message kinds; a value above mtCustom behaves like mtCustom.
enum TMsgDlgType : uint8_t { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// Button set: one bit per button. The buttons appear in the order Yes, No,
// OK, Cancel, Help, Abort, Retry, Ignore, All, whatever their bits.
using TMsgDlgButtons = uint32_t;
constexpr TMsgDlgButtons mbYes = 1u << 0;
constexpr TMsgDlgButtons mbNo = 1u << 1;
constexpr TMsgDlgButtons mbOK = 1u << 2;
constexpr TMsgDlgButtons mbCancel = 1u << 3;
constexpr TMsgDlgButtons mbAbort = 1u << 4;
constexpr TMsgDlgButtons mbRetry = 1u << 5;
constexpr TMsgDlgButtons mbIgnore = 1u << 6;
constexpr TMsgDlgButtons mbAll = 1u << 7;
constexpr TMsgDlgButtons mbHelp = 1u << 10;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;

// Modal results of the program's dialogs.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrAll = 8;

class TfrmMyMessageDLGForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMyMessageDLGForm(QWidget* parent = nullptr);

    QFrame* pnlBottom = nullptr;
    QFrame* pnlClient = nullptr;
    QFrame* pnlLeft = nullptr;
    QLabel* Image = nullptr;
    QPlainTextEdit* Memo = nullptr;
    // Index 0 information, 1 question, 2 warning, 3 error; 36 x 36 each.
    QList<QPixmap> imlIcons;

    // Before the window shows: grows it to its text, within the screen.
    // Once shown: lets the memo scroll where it shows fewer lines than the
    // text has (see the .cpp).
    void SizeToText();
    // Number of lines the text takes where the memo is the given width.
    int LineCountAt(qreal width) const;
    // Number of lines the memo shows, wrapped lines counted one by one.
    int DisplayedLineCount() const;
    // True once a sizing has run to its end (and none runs now).
    bool IsSized() const { return sized_ && !sizing_; }

    void reject() override; // the close box and Escape give Cancel (2)

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void LayOutHidden();
    bool sizing_ = false;
    bool sized_ = false;
};

// The window of the message being shown (null otherwise).
extern TfrmMyMessageDLGForm* frmMyMessageDLGForm;

// Every entry takes the program's application object last; the box is
// modal over the active window whatever is passed.
int ShowInfoMessage(const std::string& text, QApplication* application = nullptr);
int ShowMessageDialog(const std::string& text, uint8_t kind, TMsgDlgButtons buttons,
                      QApplication* application = nullptr);
// The information box with a "show again" check box, remembered per text in
// DEFAULTS.INI [MessageAgain]; skipped when switched off, unless alwaysShow.
void ShowInfoMessageOnce(const std::string& text, QApplication* application = nullptr, bool showByDefault = true,
                         bool alwaysShow = false);
int ShowMakerInfoMessage(const std::string& text, QApplication* application = nullptr);

// Lays out a created message window, shows it modally and returns the modal
// result. flag: in, the check box's first state; out, its final state (true
// without a check box).
int16_t BuildMessageDialog(TfrmMyMessageDLGForm* form, const std::string& title, const std::string& text,
                           uint8_t kind, TMsgDlgButtons buttons, bool withCheckBox, bool& flag);
// One per button of the set that the box can show, plus 2 for the check box.
int32_t CountMessageButtons(TMsgDlgButtons buttons, bool withCheckBox);

// Makes the information box the core's information message (file errors
// and the like, core/messages.h).
void InstallInfoMessageSink();

} // namespace tavlo
