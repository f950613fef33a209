/*
 * Draws and shows the splash window: a fixed 476 x 126 dialog without system buttons whose sunken
 * black panel frames a start picture painted in code. The constructor builds the panel, the
 * picture label and the focus timer, and centres the window on the primary screen. ShowSplash
 * shows the window, starts timFocus and processes pending events, so the window appears before the
 * caller goes on. While timFocus runs, every 10 ms tick reactivates the window if another one took
 * activation. Each paint calls FormPaint, which drops the stay-on-top flag once when the debug
 * argument was given, and closing stops the timer.
 */
#include "app/start_form.h"

#include "app/program_arguments.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace tavlo {

QPointer<TfrmStartForm> frmStartForm;

namespace {

// The picture sits 8 px in from every edge of the panel: 460 + 2 * 8 = 476 and 110 + 2 * 8 = 126,
// the client size.
constexpr int PictureWidth = 460;
constexpr int PictureHeight = 110;
constexpr int Bevel = 4;
constexpr int ClientWidth = 476;
constexpr int ClientHeight = 126;

// A small family tree: a couple joined by a line and their three children.
void DrawTreeMark(QPainter& p, const QRectF& area)
{
    const QColor lineColour(232, 214, 170);
    p.setPen(QPen(lineColour, 2.0));
    // For the area (10, 0, 110, 110): cx = 65, top = 14, bottom = 96, mid = 55 and spread is about
    // 36.7. The parents stand at cx ± spread / 2, and the children stand at cx - spread, cx and cx
    // + spread.
    const double cx = area.center().x();
    const double top = area.top() + 14;
    const double bottom = area.bottom() - 14;
    const double mid = (top + bottom) / 2;
    const double spread = area.width() / 3;
    p.drawLine(QPointF(cx - spread / 2, top), QPointF(cx + spread / 2, top));
    p.drawLine(QPointF(cx, top), QPointF(cx, mid));
    p.drawLine(QPointF(cx - spread, mid), QPointF(cx + spread, mid));
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(cx + i * spread, mid), QPointF(cx + i * spread, bottom));
    // The dots are drawn after the lines, so they cover the line ends.
    p.setBrush(lineColour);
    p.setPen(Qt::NoPen);
    const double r = 6;
    p.drawEllipse(QPointF(cx - spread / 2, top), r, r);
    p.drawEllipse(QPointF(cx + spread / 2, top), r, r);
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(cx + i * spread, bottom), r, r);
}

} // namespace

QPixmap TfrmStartForm::StartPicture()
{
    QPixmap picture(PictureWidth, PictureHeight);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs diagonally, from the top-left to the bottom-right corner.
    QLinearGradient sky(0, 0, PictureWidth, PictureHeight);
    sky.setColorAt(0.0, QColor(24, 58, 46));
    sky.setColorAt(1.0, QColor(70, 110, 64));
    p.fillRect(picture.rect(), sky);
    DrawTreeMark(p, QRectF(10, 0, 110, PictureHeight));

    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(250, 244, 226));
    // The text areas start at x = 140, right of the tree mark, whose area ends at x = 120.
    p.drawText(QRect(140, 10, 310, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tavlo"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(15);
    p.setFont(sub);
    p.setPen(QColor(232, 214, 170));
    p.drawText(QRect(142, 66, 310, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Familienforschung"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(200, 210, 190));
    p.drawText(QRect(142, 88, 310, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Version ") + QStringLiteral(TAVLO_VERSION_TEXT));
    return picture;
}

TfrmStartForm::TfrmStartForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmStartForm"));
    setWindowTitle(QStringLiteral("Tavlo ..."));
    setFixedSize(ClientWidth, ClientHeight);

    pnlClientTop = new QFrame(this);
    pnlClientTop->setObjectName(QStringLiteral("pnlClientTop"));
    pnlClientTop->setFrameShape(QFrame::Panel);
    pnlClientTop->setFrameShadow(QFrame::Sunken);
    pnlClientTop->setLineWidth(Bevel);
    pnlClientTop->setGeometry(0, 0, ClientWidth, ClientHeight);
    pnlClientTop->setAutoFillBackground(true);
    // The black window colour shows in the 8 px margin around the picture and behind the 4 px
    // bevel.
    QPalette black = pnlClientTop->palette();
    black.setColor(QPalette::Window, Qt::black);
    pnlClientTop->setPalette(black);

    imgStart = new QLabel(pnlClientTop);
    imgStart->setObjectName(QStringLiteral("imgStart"));
    imgStart->setPixmap(StartPicture());
    imgStart->setGeometry(8, 8, PictureWidth, PictureHeight);

    timFocus = new QTimer(this);
    timFocus->setObjectName(QStringLiteral("timFocus"));
    timFocus->setInterval(10);
    connect(timFocus, &QTimer::timeout, this, [this] { timFocusTimer(timFocus); });
    setFocusPolicy(Qt::StrongFocus);

    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(ClientWidth / 2, ClientHeight / 2));
    }
}

void TfrmStartForm::ShowSplash()
{
    show();
    timFocus->start();
    // Processing events lets the show and the first paint happen now, before the caller starts
    // creating further windows.
    QCoreApplication::processEvents();
}

void TfrmStartForm::timFocusTimer(QObject*)
{
    // The window is reactivated only when another window took activation, not on every tick.
    if (!isActiveWindow()) {
        activateWindow();
        setFocus();
    }
}

void TfrmStartForm::FormPaint(QObject*)
{
    // This returns unless the debug argument is given and the flag is still set. After the queued
    // change clears the flag, later paints do nothing.
    if (!DebugArgumentGiven() || !windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Changing a shown window's flags hides it; do it after this paint.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Visibility is read first, because changing the flag hides a shown window. The window
            // is shown again only if it was visible.
            const bool shown = isVisible();
            setWindowFlag(Qt::WindowStaysOnTopHint, false);
            if (shown)
                show();
        },
        Qt::QueuedConnection);
}

void TfrmStartForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    FormPaint(this);
}

void TfrmStartForm::closeEvent(QCloseEvent* event)
{
    // FormClose: the window is only hidden, not freed.
    timFocus->stop();
    // Without the stop above, timFocus would keep calling activateWindow on the hidden window
    // every 10 ms.
    event->accept();
}

} // namespace tavlo
