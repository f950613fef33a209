// What the pickers of sources, repositories and multimedia objects share:
// a list of every name the caller may attach, narrowed by a filter 300 ms
// after the last keystroke (the filter text stays from call to call), Enter
// and a double click to attach the selected entry, and a name field whose
// Enter creates a new record of that name. While a picker has opened a
// nested editor it refuses to close (the keep-open marker), so it stays open
// whatever closed the editor.
#pragma once

#include "services/modal_dialog.h"

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace tavlo {

class TTypedTextNote;

class TPickOrCreateForm : public TModalDialog {
    Q_OBJECT
public:
    QLabel* lblClientClientFilter = nullptr;
    QLineEdit* edtClientClientFilter = nullptr;
    QListWidget* lbxClientClient = nullptr;
    QPushButton* btnClientClientSelectOK = nullptr;
    QLineEdit* edtClientClient = nullptr;
    // Below the new name: its count against the limit and what was left
    // out ("edtClientClientNote").
    TTypedTextNote* edtClientClientNote = nullptr;
    QPushButton* btnClientClientCreateOK = nullptr;
    QPushButton* btnClientBottomCancel = nullptr;
    QTimer* timFilter = nullptr;

    // The complete choice of the current call; empty after the window closed.
    const QStringList& AllNames() const { return allNames_; }

    // Applies the filter text to the choice now.
    void timFilterTimer();
    virtual void btnClientClientSelectOKClick() = 0;
    virtual void btnClientClientCreateOKClick() = 0;

    // Refused while a nested editor is open; otherwise the choice is dropped.
    void done(int result) override;

protected:
    TPickOrCreateForm(QWidget* parent, const char* name, const QString& caption);

    // The choice of a call, sorted as the list shows it; the filter applies
    // at once and the first entry left is selected.
    void FillChoice(const std::vector<std::string>& names);
    // A name created during the call joins the choice and is selected.
    void AddCreatedName(const std::string& name);
    // A name renamed in a nested editor: the choice and the list show the
    // stored name, which stays selected.
    void ReplaceName(const std::string& oldName, const std::string& newName);
    // The index in AllNames of the name, letter case ignored; -1 when absent.
    int FindInChoice(const std::string& name) const;
    // The selected entry's text; empty when none is selected.
    std::string SelectedName() const;
    // Selects the entry of that text (letter case ignored) when it is listed.
    bool SelectListed(const std::string& name);
    // The trimmed new name, written back into its field; nullopt, after the
    // message naming the refused character, when it cannot be stored.
    std::optional<std::string> TakeNewName();

    // Runs a nested editor under the keep-open marker.
    template <class TAction>
    auto KeepOpenAround(TAction action)
    {
        keepOpen_ = true;
        struct TReset {
            bool& flag;
            ~TReset() { flag = false; }
        } reset{keepOpen_};
        return action();
    }
    // Ends the call with a result (the keep-open marker replaced).
    void CloseWith(int result);

    // After the filter ran; subclasses start their preview here.
    virtual void FilterApplied() {}
    // The user moved the selection.
    virtual void SelectionChanged() {}

    // The column right of the list, below "Auswählen".
    QVBoxLayout* sideColumn = nullptr;

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList allNames_;
    std::vector<std::string> upperNames_;
    bool keepOpen_ = false;
};

} // namespace tavlo
