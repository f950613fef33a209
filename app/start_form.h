// The splash window: shown while the program creates its windows.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

namespace tavlo {

class TfrmStartForm : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStartForm(QWidget* parent = nullptr);

    // Shows the window, starts timFocus and lets it paint once.
    void ShowSplash();

    void timFocusTimer(QObject* Sender);
    void FormPaint(QObject* Sender);

    // The start picture, 460 x 110 pixels, drawn by the program itself.
    static QPixmap StartPicture();

    QTimer* timFocus = nullptr;
    QFrame* pnlClientTop = nullptr;
    QLabel* imgStart = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

extern QPointer<TfrmStartForm> frmStartForm;

} // namespace tavlo
