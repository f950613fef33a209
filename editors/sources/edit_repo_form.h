// The repository editor "Ort editieren": name, address, note and the
// multimedia objects of one repository. Name, address and note are stored
// when the window closes with "Ok"; the objects are attached and detached at
// once.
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

    // Leaving the name: false, with the message shown and the focus back,
    // when it is empty or holds a character that cannot be stored.
    bool edtClientClientBezeichnungExit();
    // Leaving address or note warns of a long run of blanks.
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

protected:
    // A new name first (refused when another repository bears it), then
    // address and note, each only when changed.
    bool SaveChanges() override;

private:
    std::string repoName_;
    // Address and note as they were filled.
    std::string shownAddress_;
    std::string shownNote_;
    bool editable_ = true;
};

extern QPointer<TfrmEditRepoForm> frmEditRepoForm;

} // namespace tavlo
