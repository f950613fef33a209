// The options dialog: every display and behaviour setting of DEFAULTS.INI on
// eight pages. The sample panels are the dialog's working copy of colours and
// font faces (their stored colour numbers ride on them as properties, so
// system colours survive a round trip); the switches live in their boxes.
// Nothing reaches the file before OK.
#pragma once

#include "services/modal_dialog.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace tavlo {

class TPanel;
class TRadioGroup;

// The outside answers the dialog asks for. Empty members use the real
// dialogs and services; tests put their answers in.
struct TSetUpColorHooks {
    std::function<std::optional<QColor>()> PickColor;                    // nullopt: cancelled
    std::function<std::optional<std::string>(const std::string&)> PickFont; // preset name in
    std::function<std::optional<std::string>()> PickChar;
    std::function<std::optional<QString>()> PickPicture;
    std::function<void(const QString& folder)> OpenFolder;
    // Replaces the modal showing: gets the filled dialog, returns the result.
    std::function<int(class TfrmSetUpColorForm&)> ShowModal;
};
TSetUpColorHooks& SetUpColorHooks();

// Frees the person editor and makes it anew, so that it is built with the
// changed settings (the editor's RecreateEditPersonForm; tests replace it).
extern std::function<void()> RecreateEditPersonFormHook;

// The colour number a sample panel holds as background or font colour.
int32_t PanelBackColor(const TPanel* panel);
int32_t PanelFontColor(const TPanel* panel);
// The face name a sample panel shows ("" for the view's own font).
QString PanelFaceName(const TPanel* panel);

class TfrmSetUpColorForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmSetUpColorForm(QWidget* parent = nullptr);

    // Fills the controls, shows the dialog and on OK saves every setting.
    void ExecuteSetUp();

    bool LoadingSettings = false;

    QTabWidget* pcSetUp = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    TRadioGroup* rgrSortSchema = nullptr;
    TRadioGroup* rgrKindOfColorCode = nullptr;
    QPlainTextEdit* memSortSchema = nullptr;
    QLineEdit* edtBasicFontSize = nullptr;
    QSpinBox* udoBasicFontSize = nullptr;
    QLabel* imgColorCode = nullptr;

    // A component of the dialog by its name.
    template <class T>
    T* Find(const char* name) const
    {
        return findChild<T*>(QString::fromLatin1(name));
    }
    TPanel* Panel(const char* name) const;
    QCheckBox* Box(const char* name) const;
    QLineEdit* Edit(const char* name) const;
    QPushButton* Button(const char* name) const;
    QComboBox* FontList(const char* name) const;

    // ---- Handlers of the controls -------------------------------------------
    void ColorButtonClick(QPushButton* sender);
    void btnStammBaumClick(QObject* Sender);
    void btnAhnenListeClick(QObject* Sender);
    void btnNamenListenClick(QObject* Sender);
    void cbxFontNameChange(QComboBox* sender);
    void btnFontNameClick(QObject* Sender);
    void btnAnchestorsInTreeViewClick(QObject* Sender);
    void cbxViewOnlyAnchestorsInTreeViewChange(QObject* Sender);
    void cbxViewShapedAnchestorsInTreeViewChange(QObject* Sender);
    void cbxCaptionsAndExportsMarried2AssignedClick(QObject* Sender);
    void cbxCaptionsAndExportsAlwaysMarried2AssignedClick(QObject* Sender);
    void rgrKindOfColorCodeClick(QObject* Sender);
    void cbxUseColorCodingChange(QObject* Sender);
    void btnPathToExternCodePictureClick(QObject* Sender);
    void rgrSortSchemaClick(QObject* Sender);
    void edtBasicFontSizeChange(QObject* Sender);
    void ApplyBasicFontSize();
    void btnDataBasePathClick(QObject* Sender);
    void HintBoxClick(QCheckBox* sender);
    void cbxUseLocalSettingsForHTMLClick(QObject* Sender);

    // ---- Defaults and colour schemes ---------------------------------------
    void btnDefaultClick(QObject* Sender);
    void btnNamensListenResetClick(QObject* Sender);
    void btnNamensListenSchemaClick(QObject* Sender);
    void btnBlackWhiteClick(QObject* Sender);
    void btnWhiteBlackClick(QObject* Sender);

    // The stored colours shown on every sample panel.
    void ShowColorValues();
    // The colour and face of one sample panel.
    void SetPanelBack(TPanel* panel, int32_t value);
    void SetPanelFont(TPanel* panel, int32_t value);
    void SetPanelFace(TPanel* panel, const QString& face);

private:
    void BuildPages();
    void ConnectHandlers();
    void FillControls();
    void SaveSettings();
    void SetSchemeColumn(int column);
    void ShowHint(const char* key, const char* defaultText);
    QColorDialog* colorDialog_ = nullptr;
    QColor lastColor_ = Qt::black;
};

extern TfrmSetUpColorForm* frmSetUpColorForm;

} // namespace tavlo
