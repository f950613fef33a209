// The family choice dialog: lists the families of the data space within a
// window of marriage years, leaves out the ones the caller names, previews
// the marriages and the divorce of the selected one and, on "Auswählen",
// records the person as a witness of its marriage. One instance lives for
// the whole run.
#pragma once

#include "core/shared_records.h"
#include "services/modal_dialog.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTimer;

namespace tavlo {

class TPersonListModel;

class TfrmAddFamilieForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmAddFamilieForm(QWidget* parent = nullptr);

    // Fills the list (families married from firstYear to lastYear and those
    // without a date; all with a firstYear below 1), leaves out the families
    // whose IDs exclude carries, and shows the dialog modally.
    void SelectFamily(int32_t persID, int32_t firstYear, int32_t lastYear, const TStringObjectList& exclude);

    void btnClientClientSelectOKClick();
    void lbxClientClientClick();
    void timSelTimerTimer();
    void FormShow();

    // The family of the selected entry, 0 with none.
    int32_t SelectedFamily() const;
    const TPersonListModel& Model() const { return *model_; }

    QListView* lbxClientClient = nullptr;
    QLabel* lblClientClientClientClient1Marr = nullptr;
    QLabel* lblClientClientClientClient2Marr = nullptr;
    QLabel* lblClientClientClientClientDiv = nullptr;
    QLabel* lblClientClientClientClient1In = nullptr;
    QLabel* lblClientClientClientClient2In = nullptr;
    QLabel* lblClientClientClientClientDivIn = nullptr;
    QLineEdit* edtClientClientClientClientMarr1Date = nullptr;
    QLineEdit* edtClientClientClientClientMarr1Loc = nullptr;
    QLineEdit* edtClientClientClientClientMarr2Date = nullptr;
    QLineEdit* edtClientClientClientClientMarr2Loc = nullptr;
    QLineEdit* edtClientClientClientClientDivDate = nullptr;
    QLineEdit* edtClientClientClientClientDivLoc = nullptr;
    QPushButton* btnClientClientSelectOK = nullptr;
    QPushButton* btnClientBottomCancel = nullptr;
    QTimer* timSelTimer = nullptr;

public slots:
    // A close while the modal result is 8 is refused.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClearPreview();

    TPersonListModel* model_ = nullptr;
    int32_t FPersID = 0;
};

// The one instance, made at start-up.
extern TfrmAddFamilieForm* frmAddFamilieForm;

} // namespace tavlo
