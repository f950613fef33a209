// The repository editor "Ort editieren": name, address, note and the
// multimedia objects of one repository, each change stored when the user
// leaves its field or finishes a nested dialog.
#pragma once

#include "editors/sources/record_editor_dialog.h"

#include <QPointer>

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavlo {

class TPicturesPage;

class TfrmEditRepoForm : public TRecordEditorDialog {
    Q_OBJECT
public:
    explicit TfrmEditRepoForm(QWidget* parent = nullptr);

    // Shows the repository; the modal result (1 after "Ok"). On return name
    // holds the repository's stored name, however the window was closed.
    int EditRepo(std::string& name, bool editable);

    bool edtClientClientBezeichnungExit();
    bool memClientClientAdresseExit();
    bool memClientClientNotizExit();

    const std::string& RepoName() const { return repoName_; }

    QWidget* tshClientAllgemein = nullptr;
    QLabel* lblClientClientBezeichnung = nullptr;
    QLineEdit* edtClientClientBezeichnung = nullptr;
    QLabel* lblClientClientAdresse = nullptr;
    QPlainTextEdit* memClientClientAdresse = nullptr;
    QLabel* lblClientClientNotiz = nullptr;
    QPlainTextEdit* memClientClientNotiz = nullptr;
    TPicturesPage* tshClientBilder = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    bool StoreMemo(QPlainTextEdit* memo, bool address);

    std::string repoName_;
    bool editable_ = true;
};

extern QPointer<TfrmEditRepoForm> frmEditRepoForm;

} // namespace tavlo
