// The export filter dialog "Exportfilter bestimmen...": which persons an
// HTML export may show. It lives from start-up to the end; its controls are
// the filter. While it exists it is the filter every person read passes
// (SetExportFilterForm); between exports it stands on "Kein Filter".
#pragma once

#include "services/export_filter.h"
#include "services/modal_dialog.h"
#include "views/lists/export_filter_rules.h"

#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavlo {

class TfrmGetExportFilterForm : public TModalDialog, public TExportFilterCriteria {
    Q_OBJECT
public:
    explicit TfrmGetExportFilterForm(QWidget* parent = nullptr);
    ~TfrmGetExportFilterForm() override;

    // The criteria as the controls hold them now.
    TExportFilterSettings Settings() const;

    // TExportFilterCriteria over the controls.
    bool NoFilterChosen() const override;
    bool MeetsCriteria(int32_t persId, const TPersRec& person) const override;

    // Enables the criteria and their fields by what is ticked.
    void rbtFilterClick();
    // A date edit was left: painted red when it holds no date.
    void edtTimeSpanFromExit(QLineEdit* edit);

    QFrame* pnlTop = nullptr;
    QRadioButton* rbtNoFilter = nullptr;
    QRadioButton* rbtFilter = nullptr;
    QFrame* pnlClient = nullptr;
    QCheckBox* cbxOnlyDeadOnes = nullptr;
    QCheckBox* cbxTimeSpan = nullptr;
    QLabel* lblTimeSpanFrom = nullptr;
    QLineEdit* edtTimeSpanFrom = nullptr;
    QLabel* lblTimeSpanTo = nullptr;
    QLineEdit* edtTimeSpanTo = nullptr;
    QCheckBox* chbLivingPlace = nullptr;
    QLabel* lblLivingPlace = nullptr;
    QLineEdit* edtLivingPlace = nullptr;
    QComboBox* cbxLivingPlace = nullptr;
    QCheckBox* cbxPersonsName = nullptr;
    QLabel* lblVorName = nullptr;
    QLineEdit* edtVorName = nullptr;
    QComboBox* cbxVorName = nullptr;
    QLabel* lblNachName = nullptr;
    QLineEdit* edtNachName = nullptr;
    QComboBox* cbxNachName = nullptr;
    QFrame* pnlClientBottom = nullptr;
    QRadioButton* rbtClientBottomOneIsEnough = nullptr;
    QRadioButton* rbtClientBottomAllMustProve = nullptr;
    QCheckBox* cbxClientBottomInvert = nullptr;
    QFrame* pnlBottom = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

extern QPointer<TfrmGetExportFilterForm> frmGetExportFilterForm;

// Shows the dialog while HTMLExportFilterData is on and returns its modal
// result (1 OK); 1 at once when the setting is off or there is no dialog.
// The comparison lists are filled anew each time ("Ähnlich" chosen). OK
// with the filter on and nothing ticked says EMissingFilterValues and asks
// again.
int RunExportFilterDialog(TfrmGetExportFilterForm* dialog);

// Tests answer the dialog instead of showing it (empty: shown modally).
using TExportFilterDialogHook = std::function<int(TfrmGetExportFilterForm& dialog)>;
void SetExportFilterDialogHook(TExportFilterDialogHook hook);

// The two ends of every HTML export: before asking, the dialog is put on
// the choice of the last export; afterwards that choice is kept in
// ExportFilterWasOn and the dialog goes back to "Kein Filter", so the filter
// acts during exports only.
void PresetExportFilter(TfrmGetExportFilterForm* dialog);
void ResetExportFilter(TfrmGetExportFilterForm* dialog);

} // namespace tavlo
