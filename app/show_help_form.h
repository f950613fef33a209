// The context help: a fixed help text from the language file beside a
// picture, and a link to the maker's page of frequent questions.
#pragma once

#include "services/modal_dialog.h"

#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavlo {

class TLabel;

class TfrmShowHelpForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmShowHelpForm(QWidget* parent = nullptr);

    QLabel* imgClientClientClient = nullptr;
    QPlainTextEdit* memClientClientRight = nullptr;
    QPushButton* btnOK = nullptr;
    TLabel* lblQuornlab = nullptr;

    // Translates the window, takes the basic font size, puts in the help
    // text and shows the window modally.
    void ShowContextHelp();
    // Opens the page of frequent questions.
    void lblQuornlabClick(QObject* Sender);
    // Fills the window as ShowContextHelp does, without showing it.
    void PrepareContextHelp();
};

extern QPointer<TfrmShowHelpForm> frmShowHelpForm;

// The help picture, drawn by code.
QPixmap HelpPicture(QSize size);

} // namespace tavlo
