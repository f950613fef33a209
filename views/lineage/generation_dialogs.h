// The small dialogs that ask for numbers of generations before a view or a
// report is made: before and after a person (clan tree, hourglass), the same
// with the kind of the statistics report, the same with the options of the
// relationship calculator, and the generations kept when childless ancestors
// are removed. Each remembers what was chosen last for the rest of the run,
// also after Cancel.
#pragma once

#include "services/modal_dialog.h"

#include <QPointer>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

// What the four dialogs share: the question panel, OK and Cancel, and the
// generation lists.
class TGenerationDialog : public TModalDialog {
    Q_OBJECT
public:
    QFrame* pnlClient = nullptr;
    QFrame* pnlBottom = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* btnClientBottomCancel = nullptr;

protected:
    TGenerationDialog(const char* name, const char* caption);
    // A label with its drop-down list in the next row of the question panel.
    QComboBox* AddGenerationQuestion(const char* labelName, const char* comboName, const char* caption,
                                     QLabel** label = nullptr);
    QCheckBox* AddCheckBox(const char* name, const char* caption, bool checked);
    // Translates, fills each list with 1 to its maximum, selects the
    // remembered number, shows the dialog and takes the chosen numbers back,
    // whatever the result.
    int RunGenerations(QComboBox* first, int32_t& firstValue, int32_t firstMax, QComboBox* second,
                       int32_t& secondValue, int32_t secondMax);

    QGridLayout* questions_ = nullptr;
    int nextRow_ = 0;
};

// The dialogs with generations before and after the person.
class TTwoGenerationsDialog : public TGenerationDialog {
    Q_OBJECT
public:
    void FormCreate();
    int Execute(int32_t& Before, int32_t& After, int32_t MaxBefore, int32_t MaxAfter);

    QLabel* lblClientClientForward = nullptr;
    QComboBox* cbxClientClientForward = nullptr;
    QLabel* lblClientClientBackWard = nullptr;
    QComboBox* cbxClientClientBackWard = nullptr;

protected:
    TTwoGenerationsDialog(const char* name, const char* caption, const char* forwardText, const char* backwardText);
    // Runs after the translation, before the lists are filled.
    virtual void PrepareExecute() {}

private:
    int32_t before_ = 4;
    int32_t after_ = 3;
};

class TfrmGetGenerationsForm : public TTwoGenerationsDialog {
    Q_OBJECT
public:
    explicit TfrmGetGenerationsForm(QWidget* parent = nullptr);
};

class TfrmGetStatKindAndGenForm : public TTwoGenerationsDialog {
    Q_OBJECT
public:
    explicit TfrmGetStatKindAndGenForm(QWidget* parent = nullptr);
    bool GetDetailedStatReport() const;
    bool GetSolidStatReport() const;
    bool GetSimpleStatReport() const;

    QCheckBox* cbxDetailedStatReport = nullptr;
    QCheckBox* cbxSolidStatReport = nullptr;
    QCheckBox* cbxSimpleStatReport = nullptr;
};

class TfrmGetKekuleAndGenForm : public TTwoGenerationsDialog {
    Q_OBJECT
public:
    explicit TfrmGetKekuleAndGenForm(QWidget* parent = nullptr);
    bool GetWithImplex() const;
    bool GetAddNumber() const;
    // The Kekulé number entered; 1 when the text is no 32-bit number.
    int32_t GetKekuleNumber() const;

    // Handlers.
    void edtKekuleChange();
    void cbxAddNumberChange();

    QCheckBox* cbxWithImplex = nullptr;
    QCheckBox* cbxAddNumber = nullptr;
    QLabel* lblKekule = nullptr;
    QLineEdit* edtKekule = nullptr;

protected:
    void PrepareExecute() override;

private:
    QString allowed_;
    bool cleaning_ = false;
};

class TfrmGetOneGenerationForm : public TGenerationDialog {
    Q_OBJECT
public:
    explicit TfrmGetOneGenerationForm(QWidget* parent = nullptr);
    void FormCreate();
    int Execute(int32_t& Generations, int32_t Max);

    QLabel* lblClientClientForward = nullptr;
    QComboBox* cbxClientClientForward = nullptr;

private:
    int32_t generations_ = 4;
};

extern QPointer<TfrmGetGenerationsForm> frmGetGenerationsForm;
extern QPointer<TfrmGetStatKindAndGenForm> frmGetStatKindAndGenForm;
extern QPointer<TfrmGetKekuleAndGenForm> frmGetKekuleAndGenForm;
extern QPointer<TfrmGetOneGenerationForm> frmGetOneGenerationForm;

} // namespace tavlo
