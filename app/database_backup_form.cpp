/*
 * Implements the backup progress window. TPieGauge paints its position as a share of a circle, and
 * the frameless tool window is filled by one gauge. ShowDelayed starts a 200 ms timer; its first
 * tick shows the window, stops that timer and starts a 25 ms timer that moves the gauge round from
 * 1 to 99. HideBackup stops both timers and hides the window. The window is centred on the primary
 * screen once, in the constructor.
 */
#include "app/database_backup_form.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavlo {

QPointer<TfrmDataBaseBackupForm> frmDataBaseBackupForm;

TPieGauge::TPieGauge(QWidget* parent) : QWidget(parent)
{
    BackColor = palette().color(QPalette::Button);
}

void TPieGauge::SetPosition(int value)
{
    // Values outside MinValue..MaxValue are clamped, and an unchanged value skips the repaint.
    value = std::clamp(value, MinValue, MaxValue);
    if (value == position_)
        return;
    position_ = value;
    update();
}

void TPieGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), BackColor);
    // A 2-pixel margin on each side; a widget smaller than 5 pixels gets only the background.
    const int side = std::min(width(), height()) - 4;
    if (side <= 0)
        return;
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle);
    // Qt angles are sixteenths of a degree: with range 100 and position 25, span is 25 × 5760 /
    // 100 = 1440, a quarter circle. max(1, …) keeps the division defined when MaxValue equals
    // MinValue.
    const int range = std::max(1, MaxValue - MinValue);
    const int span = (position_ - MinValue) * 360 * 16 / range;
    if (span <= 0)
        return;
    painter.setBrush(ForeColor);
    // Clockwise from twelve o'clock, as a clock hand turns.
    painter.drawPie(circle, 90 * 16, -span);
}

TfrmDataBaseBackupForm::TfrmDataBaseBackupForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmDataBaseBackupForm"));
    setWindowTitle(QStringLiteral("Datensicherung läuft..."));
    setFixedSize(200, 200);
    // Showing the window does not take the focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);

    Gauge = new TPieGauge(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    // Starting at 1 shows a sliver of pie as soon as the window appears.
    Gauge->SetPosition(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Gauge);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(25);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(Timer); });
    timShowDelayed = new QTimer(this);
    timShowDelayed->setObjectName(QStringLiteral("timShowDelayed"));
    timShowDelayed->setInterval(200);
    connect(timShowDelayed, &QTimer::timeout, this, [this] { timShowDelayedTimer(timShowDelayed); });

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TfrmDataBaseBackupForm::ShowDelayed()
{
    timShowDelayed->start();
}

void TfrmDataBaseBackupForm::HideBackup()
{
    Timer->stop();
    timShowDelayed->stop();
    hide();
}

void TfrmDataBaseBackupForm::timShowDelayedTimer(QObject*)
{
    show();
    raise();
    timShowDelayed->stop();
    Timer->start();
}

void TfrmDataBaseBackupForm::TimerTimer(QObject*)
{
    // Runs 1 to 99 and wraps back to 1, so the pie never closes; at 25 ms a turn takes 99 × 25 =
    // 2475 ms.
    int next = Gauge->Position() + 1;
    if (next >= 100)
        next = 1;
    Gauge->SetPosition(next);
}

} // namespace tavlo
