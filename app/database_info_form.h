// The database-information window: a stay-on-top window with a memo, a
// progress bar that counts down and an OK button that appears at the end.
// It is created with the dialog windows; nothing in the program shows it.
#pragma once

#include <QDialog>
#include <QPointer>

#include <cstdint>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tavlo {

class TfrmDatabaseInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDatabaseInfoForm(QWidget* parent = nullptr);

    QPlainTextEdit* memStart = nullptr;
    QFrame* pnlTop = nullptr;
    QLabel* imgLogo1 = nullptr;
    QLabel* imgLogo2 = nullptr;
    QLabel* imgLogo3 = nullptr;
    QFrame* pnlBottom = nullptr;
    QLabel* lblInitialisierung = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* btnOK = nullptr;
    QTimer* timTimer = nullptr;
    QTimer* timFocus = nullptr;

    // The countdown of timTimer (no code sets it in the program).
    int32_t Counter = 0;

    void timTimerTimer(QObject* Sender);
    void btnOKClick(QObject* Sender);
    void timFocusTimer(QObject* Sender);
    void FormClose(QObject* Sender);
    // Unless the program runs with "DEBUG", the window stops staying on top.
    void FormPaint(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

extern QPointer<TfrmDatabaseInfoForm> frmDatabaseInfoForm;

} // namespace tavlo
