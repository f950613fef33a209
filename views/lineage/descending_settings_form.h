// "Auswahl": the numbering of a descendant list. Three numbering systems,
// three layouts, the counter reset, the generation letter and the first
// number, with a sample family numbered live below. One dialog for the
// program's run; the choices stay as the user left them and are stored
// nowhere.
#pragma once

#include "core/string_grid.h"
#include "core/tree_nodes.h"
#include "kernel/descendant_grid.h"
#include "services/modal_dialog.h"

#include <QPointer>

#include <cstdint>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TRadioGroup;
class TStringGridView;

class TfrmGetDescendingSettingsForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmGetDescendingSettingsForm(QWidget* parent = nullptr);

    int Execute();

    int32_t GetSystemIndex() const;
    int32_t GetOrderIndex() const;
    bool GetResetNumeration() const;
    bool GetAdditionalChar() const;
    bool GetAdditionalCharReplace() const;
    bool GetAdditionalCharReplacePoint() const;
    std::string GetFirstDescNumber() const;

    // A choice changed; sender is the control that raised it.
    void rgrSystemClick(QObject* sender);
    void edtFirstDescNumber0Change();
    void FormCreate() {}
    // Numbers the sample family into the preview.
    void DrawPreview();

    const TStringGrid& PreviewGrid() const { return preview_; }

    QLabel* lblSystemCapt = nullptr;
    TRadioGroup* rgrSystem = nullptr;
    QLabel* lblOrderCapt = nullptr;
    TRadioGroup* rgrOrder = nullptr;
    QLabel* lblFirstDescNumber = nullptr;
    QLineEdit* edtFirstDescNumber0 = nullptr;
    QCheckBox* cbxResetNumeration = nullptr;
    QCheckBox* cbxAdditionalChar = nullptr;
    QCheckBox* cbxAdditionalCharReplace = nullptr;
    QCheckBox* cbxAdditionalCharReplacePoint = nullptr;
    QLabel* lblPreview = nullptr;
    TStringGridView* stgPreView = nullptr;
    // The sample family: a tree model, never shown.
    TTreeNodes trvDummy;
    QFrame* pnlBottom = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    TStringGrid preview_;
};

extern QPointer<TfrmGetDescendingSettingsForm> frmGetDescendingSettingsForm;

} // namespace tavlo
