// The person search dialog: the criteria of a detail search over every
// person of the data space (names, places, occupation, the dates of the four
// life events and of the last change, the sex), whether one met criterion is
// enough and whether the result is inverted. The dialog searches nothing:
// the detail-search command shows it with Execute and then asks
// PersonMatches for each person. One instance lives for the whole run, and
// the criteria stay as the user left them from one search to the next.
#pragma once

#include "core/shared_records.h"
#include "editors/person/search_person_criteria.h"
#include "services/modal_dialog.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tavlo {

class TfrmSearchPersonForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmSearchPersonForm(QWidget* parent = nullptr);

    // Shows the window modally with the criteria as last left; OK (1) means
    // the dates passed their checks.
    int Execute();
    // Whether the person meets the current criteria; reads no widget.
    bool PersonMatches(const TPersRec& Person) const;
    // The criteria as the controls hold them now.
    const TSearchPersonCriteria& Criteria() const { return FCriteria.Criteria(); }

    // ---- Components
    QLineEdit* edtClientClientVorName = nullptr;
    QComboBox* cbxClientClientVorName = nullptr;
    QLineEdit* edtClientClientNachName = nullptr;
    QComboBox* cbxClientClientNachName = nullptr;
    QLineEdit* edtClientClientGeburtDate = nullptr;
    QComboBox* cbxClientClientGeburtDate = nullptr;
    QLineEdit* edtClientClientGeburtOrt = nullptr;
    QComboBox* cbxClientClientGeburtOrt = nullptr;
    QLineEdit* edtClientClientTaufDate = nullptr;
    QComboBox* cbxClientClientTaufDate = nullptr;
    QLineEdit* edtClientClientTaufOrt = nullptr;
    QComboBox* cbxClientClientTaufOrt = nullptr;
    QLineEdit* edtClientClientTodDate = nullptr;
    QComboBox* cbxClientClientTodDate = nullptr;
    QLineEdit* edtClientClientTodOrt = nullptr;
    QComboBox* cbxClientClientTodOrt = nullptr;
    QLineEdit* edtClientClientBegrDate = nullptr;
    QComboBox* cbxClientClientBegrDate = nullptr;
    QLineEdit* edtClientClientBegrOrt = nullptr;
    QComboBox* cbxClientClientBegrOrt = nullptr;
    QLineEdit* edtClientClientBeruf = nullptr;
    QComboBox* cbxClientClientBeruf = nullptr;
    QLineEdit* edtClientClientLastChangedDate = nullptr;
    QComboBox* cbxClientClientLastChangedDate = nullptr;
    QPushButton* btnClientClientLastChangedDateToDay = nullptr;
    QPushButton* btnClientClientLastChangedDateYesterday = nullptr;
    QPushButton* btnClientClientLastChangedDateLastWeek = nullptr;
    QPushButton* btnClientClientLastChangedDateLastMonth = nullptr;
    QRadioButton* rbtClientClientGeschlechtM = nullptr;
    QRadioButton* rbtClientClientGeschlechtF = nullptr;
    QRadioButton* rbtClientClientGeschlechtN = nullptr;
    QRadioButton* rbtClientClientGeschlechtE = nullptr;
    QRadioButton* rbtClientBottomOneIsEnough = nullptr;
    QRadioButton* rbtClientBottomAllMustProve = nullptr;
    QCheckBox* cbxClientBottomInvert = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // ---- Handlers
    void FormCreate();
    // The first showing only: translation, font size, the comparison lists.
    void FormPaint();
    void btnOKClick();
    void btnClientClientLastChangedDateClick(QPushButton* Sender);
    void edtClientClientGeburtDateExit(QLineEdit* Sender);
    // Enter in a field: swallowed, focus to OK (so that the field's exit
    // runs first), then OK.
    void edtAllKeyPress();

    bool FirstPaint() const { return FFirstPaint; }

public slots:
    // A close request while the modal result is 8 is refused.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Rebuilds the prepared criteria from the controls.
    void CriteriaChanged();
    bool IsEventDateEdit(const QObject* o) const;

    bool FFirstPaint = false;
    TPreparedPersonCriteria FCriteria;
};

// The one instance, made at start-up.
extern QPointer<TfrmSearchPersonForm> frmSearchPersonForm;

} // namespace tavlo
