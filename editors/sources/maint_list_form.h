// The three maintenance lists of the main menu: every source, repository or
// multimedia object of the open data space in one sorted list with a filter
// that applies 300 ms after the last keystroke, and the commands to edit one
// in its editor, to add one by name and to delete one. The multimedia list
// also previews the selected object's picture and can reduce itself to the
// objects whose file cannot be read. The three windows differ only in data
// (TMaintKind) and in the calls of their kind.
#pragma once

#include "services/modal_dialog.h"

#include <QPointer>
#include <QStringList>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace tavlo {

class TImage;

// What tells the three windows apart. Texts are (section, key, default).
struct TMaintText {
    const char* Section;
    const char* Key;
    const char* Default;
};

struct TMaintKind {
    const char* FormName;
    const char* Caption;
    int Width;
    const char* OkCaption;
    bool Bracketed;        // names listed as "[" + name + "]"
    bool StripForEdit;     // "[" and "]" removed before the record is read
    TMaintText NotAvailable;
    TMaintText InputCaption;
    TMaintText InputLabel;
    TMaintText Empty;
    TMaintText Exists;
};

class TMaintListForm : public TModalDialog {
    Q_OBJECT
public:
    QListWidget* lbxClientClient = nullptr;
    QLabel* lblClientFilter = nullptr;
    QLineEdit* edtClientFilter = nullptr;
    QPushButton* btnClientRightEdit = nullptr;
    QPushButton* btnClientRightNew = nullptr;
    QPushButton* btnClientRightDel = nullptr;
    QPushButton* btnOK = nullptr;
    QTimer* timFilter = nullptr;

    // Shows the window modally over every name of the kind; the modal result
    // (1 after "OK").
    int Execute();

    void timFilterTimer();
    void btnClientRightEditClick();
    void btnClientRightNewClick();
    void btnClientRightDelClick();

    // Every name as last loaded or changed; the list shows those the filter
    // lets through.
    const QStringList& AllNames() const { return allNames_; }

    // Refused while "Hinzufügen" runs; otherwise the names are dropped.
    void done(int result) override;

protected:
    TMaintListForm(QWidget* parent, const TMaintKind& kind);

    // The calls of the kind.
    virtual std::vector<std::string> ReadNames() = 0;
    // Opens the entry (its name as the editor needs it) in the editor;
    // false when the record cannot be read. changed: the editor stored
    // something the list shows.
    virtual bool EditRecord(const std::string& name, bool& changed) = 0;
    // The library's reply; empty when it refused.
    virtual std::string CreateRecord(const std::string& name) = 0;
    // False when the deletion was refused and reported.
    virtual bool DeleteRecord(const std::string& entry) = 0;
    // Hooks of the multimedia window.
    virtual void Opening() {}
    virtual void ListChanged() {}
    virtual void ListEmptied() {}

    std::string SelectedEntry() const;
    // Selects the first entry and enables "Bearbeiten" and "Löschen" when
    // there is one, else disables both.
    void SelectFirst();
    // The column right of the list, below "Löschen".
    QVBoxLayout* rightColumn = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadNames();
    void TakeListAsAllNames();
    void AddSorted(const QString& entry);

    const TMaintKind& kind_;
    QStringList allNames_;
    bool adding_ = false;
};

class TfrmMaintSourceForm : public TMaintListForm {
    Q_OBJECT
public:
    explicit TfrmMaintSourceForm(QWidget* parent = nullptr);

protected:
    std::vector<std::string> ReadNames() override;
    bool EditRecord(const std::string& name, bool& changed) override;
    std::string CreateRecord(const std::string& name) override;
    bool DeleteRecord(const std::string& entry) override;
};

class TfrmMaintRepoForm : public TMaintListForm {
    Q_OBJECT
public:
    explicit TfrmMaintRepoForm(QWidget* parent = nullptr);

protected:
    std::vector<std::string> ReadNames() override;
    bool EditRecord(const std::string& name, bool& changed) override;
    std::string CreateRecord(const std::string& name) override;
    bool DeleteRecord(const std::string& entry) override;
};

class TfrmMaintObjectForm : public TMaintListForm {
    Q_OBJECT
public:
    explicit TfrmMaintObjectForm(QWidget* parent = nullptr);

    TImage* imgClientRight = nullptr;
    QTimer* timTimer = nullptr;
    QPushButton* btnClientRightProof = nullptr;

    void timTimerTimer();
    void btnClientRightProofClick();

protected:
    std::vector<std::string> ReadNames() override;
    bool EditRecord(const std::string& name, bool& changed) override;
    std::string CreateRecord(const std::string& name) override;
    bool DeleteRecord(const std::string& entry) override;
    void Opening() override;
    void ListChanged() override;
    void ListEmptied() override;
};

extern QPointer<TfrmMaintSourceForm> frmMaintSourceForm;
extern QPointer<TfrmMaintRepoForm> frmMaintRepoForm;
extern QPointer<TfrmMaintObjectForm> frmMaintObjectForm;

} // namespace tavlo
