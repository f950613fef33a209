// The person-selection dialog: the user chooses one person out of a list the
// caller supplies (captions with person IDs), narrowed by a filter and with a
// preview of the selected person. Commands that act on one person of the
// active window use it. One instance lives for the whole run; each
// SelectPerson prepares it anew and keeps the filter of the last opening, and
// the sorted list of the last opening serves the next one as long as the
// caller hands in the same list.
#pragma once

#include "core/shared_records.h"
#include "editors/person/person_list_model.h"
#include "services/modal_dialog.h"

#include <cstdint>

class QPushButton;
class QWidget;

namespace tavlo {

class TPersonPickPanel;

class TfrmSelPersonForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmSelPersonForm(QWidget* parent = nullptr);

    // PersonID is the chosen person's ID and counts only when the result is
    // OK (1); an OK always names a person listed in this opening.
    int SelectPerson(int32_t& PersonID, const TStringObjectList& Names);

    // The filter, the list, "Auswählen" and the preview.
    TPersonPickPanel* pnlClientClientClient = nullptr;
    QWidget* pnlClientBottom = nullptr;
    QPushButton* btnClientBottomCancel = nullptr;

    // ---- Handlers
    void FormShow();
    void timFilterTimer();
    void btnClientClientSelectOKClick();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int32_t FSelectedID = 0;
    // The sorted list of the last opening, for the next one with the same
    // list.
    TSortedPersonEntries FSorted;
};

// The one instance, made at start-up.
extern TfrmSelPersonForm* frmSelPersonForm;

} // namespace tavlo
