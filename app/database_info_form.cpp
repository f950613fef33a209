/*
 * Sets up a stay-on-top dialog with a black strip holding three hidden logo labels, a bold
 * read-only memo, and a bottom bar with a caption, a progress bar and a hidden OK button. While
 * timTimer runs, it ticks once a second, counting Counter down and advancing the bar by one. When
 * Counter reaches zero, the caption and bar give way to the focused OK button, which closes the
 * window. While timFocus runs, it pulls activation back every 100 ms, and closing stops it. Paints
 * queue FormPaint, which drops the stay-on-top flag unless the DEBUG argument was given.
 */
#include "app/database_info_form.h"
#include "app/about_form.h"
#include "app/program_arguments.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tavlo {

QPointer<TfrmDatabaseInfoForm> frmDatabaseInfoForm;

TfrmDatabaseInfoForm::TfrmDatabaseInfoForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmDatabaseInfoForm"));
    setWindowTitle(QStringLiteral("Datenbankinformationen"));

    pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setAutoFillBackground(true);
    QPalette black = pnlTop->palette();
    black.setColor(QPalette::Window, Qt::black);
    pnlTop->setPalette(black);
    pnlTop->setMinimumHeight(40);
    auto* top = new QHBoxLayout(pnlTop);
    // The pairs hold the address of each member pointer, so one loop creates, names, hides and
    // lays out all three logo labels.
    const std::pair<QLabel**, const char*> logos[] = {{&imgLogo1, "imgLogo1"}, {&imgLogo2, "imgLogo2"}, {&imgLogo3, "imgLogo3"}};
    for (const auto& [logo, name] : logos) {
        *logo = new QLabel(pnlTop);
        (*logo)->setObjectName(QString::fromLatin1(name));
        (*logo)->setPixmap(MakerLogo(32));
        (*logo)->hide();
        top->addWidget(*logo);
    }

    memStart = new QPlainTextEdit(this);
    memStart->setObjectName(QStringLiteral("memStart"));
    memStart->setReadOnly(true);
    QFont bold = memStart->font();
    bold.setBold(true);
    memStart->setFont(bold);

    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    lblInitialisierung = new QLabel(QStringLiteral("Initialisierung :"), pnlBottom);
    lblInitialisierung->setObjectName(QStringLiteral("lblInitialisierung"));
    ProgressBar = new QProgressBar(pnlBottom);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setValue(0);
    btnOK = new QPushButton(QStringLiteral("OK"), pnlBottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    btnOK->hide();
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(btnOK); });
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addWidget(lblInitialisierung);
    bottom->addWidget(ProgressBar, 1);
    bottom->addWidget(btnOK);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlTop);
    layout->addWidget(memStart, 1);
    layout->addWidget(pnlBottom);
    resize(480, 320);

    timTimer = new QTimer(this);
    timTimer->setObjectName(QStringLiteral("timTimer"));
    timTimer->setInterval(1000);
    connect(timTimer, &QTimer::timeout, this, [this] { timTimerTimer(timTimer); });
    timFocus = new QTimer(this);
    timFocus->setObjectName(QStringLiteral("timFocus"));
    timFocus->setInterval(100);
    connect(timFocus, &QTimer::timeout, this, [this] { timFocusTimer(timFocus); });
}

// Counter = 3 advances the bar on the first two ticks and shows OK on the third. With Counter left
// at 0, the first tick makes it -1 and switches straight to OK.
void TfrmDatabaseInfoForm::timTimerTimer(QObject*)
{
    --Counter;
    if (Counter > 0) {
        // The bar never exceeds its maximum, whatever the count.
        ProgressBar->setValue(std::min(ProgressBar->value() + 1, ProgressBar->maximum()));
        return;
    }
    timTimer->stop();
    lblInitialisierung->hide();
    ProgressBar->hide();
    btnOK->show();
    btnOK->setFocus();
}

void TfrmDatabaseInfoForm::btnOKClick(QObject*)
{
    close();
}

void TfrmDatabaseInfoForm::timFocusTimer(QObject*)
{
    // The window is activated only when another window holds the focus, so repeated ticks do not
    // activate it again and again.
    if (!isActiveWindow())
        activateWindow();
}

void TfrmDatabaseInfoForm::FormClose(QObject*)
{
    timFocus->stop();
}

void TfrmDatabaseInfoForm::FormPaint(QObject*)
{
    // Once the flag has been cleared this returns at once, so queued calls beyond the first do
    // nothing.
    if (DebugArgumentGiven() || !windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Changing a shown window's flags hides it: show it again.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (shown)
        show();
}

// Each paint while the flag is set queues one call, so several calls can pile up before the first
// one runs; the check in FormPaint makes the later ones harmless.
void TfrmDatabaseInfoForm::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Not inside the paint itself: the change of flags recreates the window.
    if (!DebugArgumentGiven() && windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        QMetaObject::invokeMethod(this, [this] { FormPaint(this); }, Qt::QueuedConnection);
}

void TfrmDatabaseInfoForm::closeEvent(QCloseEvent* event)
{
    // timFocus is stopped on every close request, before the base class handles the event.
    FormClose(this);
    QDialog::closeEvent(event);
}

} // namespace tavlo
