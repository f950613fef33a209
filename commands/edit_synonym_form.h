// The synonym editor: every pair of the synonym list, with buttons to add,
// change and delete pairs. The window stays open for further changes until
// OK or the close box.
#pragma once

#include "services/modal_dialog.h"

#include <QPointer>
#include <QString>

#include <string>

class QListWidget;
class QPushButton;

namespace tavlo {

class TfrmEditSynonymForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmEditSynonymForm(QWidget* parent = nullptr);

    // One entry per pair, "name=synonym", sorted.
    QListWidget* lbxClientClient = nullptr;
    QPushButton* btnClientRightEdit = nullptr;
    QPushButton* btnClientRightNew = nullptr;
    QPushButton* btnClientRightDel = nullptr;
    QPushButton* btnOK = nullptr;

    // Translates the window, fills the list, selects its first entry and
    // shows the window modally; 1 after OK.
    int Execute();
    // The preparation alone, for a look at the filled window.
    void Prepare();

    // New: the pair dialog with the selected name and an empty synonym.
    void btnClientRightNewClick();
    // Edit (also a double click): the selected pair is replaced by the one
    // from the pair dialog.
    void btnClientRightEditClick();
    // Delete: the selected pair goes at once.
    void btnClientRightDelClick();
    void btnOKClick();

private:
    // The list read again, the entry given selected when it is there.
    void FillList(const QString& select);
    // Name and synonym of the selected entry; both empty without one.
    void SelectedPair(std::string& name, std::string& synonym) const;
    // The selected entry's text; a null text without a selection.
    QString SelectedEntry() const;
};

extern QPointer<TfrmEditSynonymForm> frmEditSynonymForm;

} // namespace tavlo
