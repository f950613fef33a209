/*
 * Builds the modal context-help dialog: a help picture drawn in code on the left, a read-only memo
 * with the help text from the language file on the right, an OK button, and an underlined link
 * label that opens the frequent-questions address from MakerInfo. The constructor only creates and
 * lays out the widgets. PrepareContextHelp then translates them, applies the basic font size and
 * fills in the text, and ShowContextHelp runs it before showing the dialog modally.
 * frmShowHelpForm is a guarded pointer that becomes null once the dialog is destroyed.
 */
#include "app/show_help_form.h"
#include "app/maker_info.h"

#include "core/ui/label_memo.h"
#include "platform/ui/desktop_actions.h"
#include "services/nls_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace tavlo {

QPointer<TfrmShowHelpForm> frmShowHelpForm;

QPixmap HelpPicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(QColor(235, 242, 250));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A blue round sign with a white question mark.
    const int d = std::min(size.width(), size.height()) * 3 / 4;
    const QRect circle((size.width() - d) / 2, (size.height() - d) / 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 180));
    p.drawEllipse(circle);
    QFont font = p.font();
    font.setBold(true);
    // The question mark's pixel height is two thirds of the circle, 80 px in the 160 x 320
    // picture.
    font.setPixelSize(d * 2 / 3);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(circle, Qt::AlignCenter, QStringLiteral("?"));
    return picture;
}

TfrmShowHelpForm::TfrmShowHelpForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmShowHelpForm"));
    setWindowTitle(QStringLiteral("Soforthilfe..."));

    imgClientClientClient = new QLabel(this);
    imgClientClientClient->setObjectName(QStringLiteral("imgClientClientClient"));
    imgClientClientClient->setPixmap(HelpPicture(QSize(160, 320)));
    // Scaled contents stretch the 160 x 320 pixmap to whatever height the layout gives the label;
    // only its width is fixed.
    imgClientClientClient->setScaledContents(true);
    imgClientClientClient->setFixedWidth(160);
    memClientClientRight = new QPlainTextEdit(this);
    memClientClientRight->setObjectName(QStringLiteral("memClientClientRight"));
    memClientClientRight->setReadOnly(true);
    btnOK = AddResultButton("btnOK", QStringLiteral("Ok"), QDialog::Accepted, true);
    lblQuornlab = new TLabel(this);
    lblQuornlab->setObjectName(QStringLiteral("lblQuornlab"));
    lblQuornlab->SetCaption(QStringLiteral("Häufige Fragen im Internet"));
    QFont link = lblQuornlab->font();
    link.setUnderline(true);
    link.setPointSize(link.pointSize() + 4);
    lblQuornlab->setFont(link);
    lblQuornlab->setStyleSheet(QStringLiteral("color: blue"));
    lblQuornlab->setCursor(Qt::PointingHandCursor);
    // The label's Click is routed to lblQuornlabClick with the label as Sender, which that method
    // does not use.
    connect(lblQuornlab, &TLabel::Click, this, [this] { lblQuornlabClick(lblQuornlab); });

    auto* client = new QHBoxLayout;
    client->addWidget(imgClientClientClient);
    client->addWidget(memClientClientRight, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnOK);
    bottom->addStretch();
    bottom->addWidget(lblQuornlab);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(client, 1);
    layout->addLayout(bottom);
    resize(720, 460);
}

void TfrmShowHelpForm::PrepareContextHelp()
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    // The link keeps its own larger font.
    QFont link = font();
    // The link font is rebuilt from the dialog's own font after ApplyBasicFontSize, so the four
    // extra points sit on the current basic size and repeated calls do not keep enlarging the
    // link.
    link.setUnderline(true);
    link.setPointSize(link.pointSize() + 4);
    lblQuornlab->setFont(link);
    // ContextHelpDefault() is handed to the lookup as the third argument, next to the section
    // CommonTXT and the key ContextHelp.
    const QString text = QString::fromStdString(NLSObject.GetText("CommonTXT", "ContextHelp", ContextHelpDefault()));
    // The text keeps Windows line breaks; the memo wants one per line.
    memClientClientRight->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TfrmShowHelpForm::ShowContextHelp()
{
    PrepareContextHelp();
    // Blocks until the dialog closes; btnOK ends it with QDialog::Accepted.
    ShowModal();
}

void TfrmShowHelpForm::lblQuornlabClick(QObject*)
{
    platform::OpenAddress(QUrl(QString::fromStdString(MakerInfo().FaqAddress)));
}

} // namespace tavlo
