// The pick half of the person pickers: a filter edit, the sorted person list
// and a read-only preview of the selected person. The full list of an
// opening stays in memory (FAllPersons); the filter narrows it 300 ms after
// the last keystroke, and the preview follows a move in the list 300 ms
// later, so a record is read once per pause and not once per entry passed.
#pragma once

#include "core/shared_records.h"
#include "editors/person/person_list_model.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QTimer;

namespace tavlo {

class TPersonPickPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPersonPickPanel(QWidget* parent = nullptr);

    QLabel* lblClientClientFilter = nullptr;
    QLineEdit* edtClientClientFilter = nullptr;
    QListView* lbxClientClient = nullptr;
    QPushButton* btnClientClientSelectOK = nullptr;
    QLineEdit* edtClientClientVorName = nullptr;
    QLineEdit* edtClientClientNachName = nullptr;
    QLineEdit* edtClientClientGeburtDate = nullptr;
    QLineEdit* edtClientClientGeburtOrt = nullptr;
    QLineEdit* edtClientClientTaufeDate = nullptr;
    QLineEdit* edtClientClientTaufeOrt = nullptr;
    QLineEdit* edtClientClientReligion = nullptr;
    QLineEdit* edtClientClientBeruf = nullptr;
    QLineEdit* edtClientClientTodDate = nullptr;
    QLineEdit* edtClientClientTodOrt = nullptr;
    QLineEdit* edtClientClientBestattungDate = nullptr;
    QLineEdit* edtClientClientBestattungOrt = nullptr;
    QRadioButton* rbtClientClientGeschlechtM = nullptr;
    QRadioButton* rbtClientClientGeschlechtF = nullptr;
    QRadioButton* rbtClientClientGeschlechtN = nullptr;
    QRadioButton* rbtClientClientGeschlechtX = nullptr;
    QTimer* timFilter = nullptr;
    QTimer* timSelTimer = nullptr;

    TPersonListModel* Model() const { return model_; }

    // The list of an opening, in list box order (the shown list; FAllPersons
    // is taken from it by KeepAllPersons). A shared list is shown as it is.
    void SetList(std::vector<TPersonListEntry> entries);
    void SetSharedList(TSharedPersonEntries entries);
    // The first entry selected, "Auswählen" enabled and the preview due;
    // with an empty list "Auswählen" disabled.
    void SelectFirst();
    void KeepAllPersons();
    void ClearAllPersons() { FAllPersons.reset(); }
    const std::vector<TPersonListEntry>& AllPersons() const;

    // The ID of the selected entry; 0 when none is selected.
    int32_t SelectedID() const;
    bool HasSelection() const;

    void edtClientClientFilterChange();
    void lbxClientClientClick();
    // The filter step and the preview step.
    void timFilterTimer();
    void timSelTimerTimer();

signals:
    // "Auswählen", a double click, or Enter in the list or the filter.
    void SelectRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowPreview(const TPersRec& rec);

    TPersonListModel* model_ = nullptr;
    // Shared with the shown list while no filter narrows it.
    TSharedPersonEntries FAllPersons;
};

} // namespace tavlo
