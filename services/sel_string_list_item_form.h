// The pick list: one item of a list of texts (data spaces, backups to
// restore, saved reports). Rows that begin with a date and a time come newest
// first; other lists are in byte order.
#pragma once

#include "services/modal_dialog.h"

#include <string>
#include <vector>

class QPushButton;
class QTimer;
class QTreeWidget;

namespace tavlo {

class TfrmSelStringListItemForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmSelStringListItemForm(QWidget* parent = nullptr);

    QTreeWidget* lbxClientClient = nullptr;
    QPushButton* btnClientClientSelectOK = nullptr;
    QPushButton* btnClientBottomCancel = nullptr;
    QTimer* timUpDate = nullptr;

    // Fills the list (sorted, the preselected row selected); false for an
    // empty item list. Split from the showing so tests can look at it.
    bool PrepareList(const std::vector<std::string>& items, const std::string& columnHeader,
                     const std::string& preselection);
    // Text of the selected row; empty when none is selected.
    std::string SelectedText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void timUpDateTimer();
};

extern TfrmSelStringListItemForm* frmSelStringListItemForm;

// The order of the pick list: < 0 when a comes first. Rows whose first 20
// characters read as a date and time ("dd.MM.yyyy HH:mm:ss") compare later
// first; all others compare as byte strings.
int CompareSelListRows(const std::string& a, const std::string& b);
// Sorts by CompareSelListRows with a merge sort, which stays in bounds even
// where the rule is no consistent order (date rows mixed with others).
void SortSelListRows(std::vector<std::string>& rows);

// result becomes the chosen item's text, or stays empty. An empty list shows
// "Keine Auswahl gefunden!" instead of the window.
void SelectStringListItem(std::string& result, const std::vector<std::string>& items, const std::string& caption,
                          const std::string& columnHeader, const std::string& preselection);
// The same, returning the chosen text.
std::string SelectStringListItem(const std::vector<std::string>& items, const std::string& caption,
                                 const std::string& columnHeader, const std::string& preselection = {});

} // namespace tavlo
