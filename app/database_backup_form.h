// The small window that shows a turning pie while the idle-time backup is
// written. The backup runs on the user-interface thread, so the window only
// appears when the library lets pending messages through (while it thins out
// older backups) and the backup takes longer than a moment.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QTimer;

namespace tavlo {

// A pie gauge drawn by code: the share Position / (MaxValue - MinValue) of a
// circle in ForeColor on BackColor, without text.
class TPieGauge : public QWidget {
public:
    explicit TPieGauge(QWidget* parent = nullptr);

    int Position() const { return position_; }
    void SetPosition(int value);
    int MinValue = 0;
    int MaxValue = 100;
    QColor ForeColor{0x80, 0x00, 0x00}; // maroon
    QColor BackColor;                    // the button face colour

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int position_ = 0;
};

class TfrmDataBaseBackupForm : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDataBaseBackupForm(QWidget* parent = nullptr);

    TPieGauge* Gauge = nullptr;
    QTimer* Timer = nullptr;          // 25 ms: turns the pie
    QTimer* timShowDelayed = nullptr; // 200 ms: shows the window late

    // The window shows itself only when the work around it lasts.
    void ShowDelayed();
    // Stops both timers and hides the window.
    void HideBackup();
    void timShowDelayedTimer(QObject* Sender);
    void TimerTimer(QObject* Sender);
};

extern QPointer<TfrmDataBaseBackupForm> frmDataBaseBackupForm;

} // namespace tavlo
