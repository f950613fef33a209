/*
 * Builds the two-way window: a read-only text field for the question, two radio buttons and a
 * centred OK button that closes with result 1. AskTwoWays translates the window, sets the font,
 * fills the question and the option texts, shows the window modally and writes choice only on OK.
 * The radio buttons are never reset between uses, so the last selection stays. The free function
 * makes the global window on first use.
 */
#include "services/get_2ways_form.h"

#include "core/ui/window_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavlo {

TfrmGet2WaysForm* frmGet2WaysForm = nullptr;

TfrmGet2WaysForm::TfrmGet2WaysForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmGet2WaysForm");
    setWindowTitle("Ihre Entscheidung...");

    memClientTop = new QPlainTextEdit(this);
    memClientTop->setObjectName("memClientTop");
    memClientTop->setReadOnly(true);
    memClientTop->setFrameShape(QFrame::NoFrame);
    // The field takes the button colour as its background, so the question reads as part of the
    // window, not as an input field.
    QPalette palette = memClientTop->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    memClientTop->setPalette(palette);

    rbtChoise1 = new QRadioButton(this);
    rbtChoise1->setObjectName("rbtChoise1");
    // The first option is checked only here, at construction.
    rbtChoise1->setChecked(true);
    rbtChoise2 = new QRadioButton(this);
    rbtChoise2->setObjectName("rbtChoise2");

    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName("pnlBottom");
    btnOK = AddResultButton("btnOK", "OK", 1, true);
    auto* bottomLayout = new QHBoxLayout(pnlBottom);
    bottomLayout->addStretch();
    bottomLayout->addWidget(btnOK);
    bottomLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memClientTop, 1);
    layout->addWidget(rbtChoise1);
    layout->addWidget(rbtChoise2);
    layout->addWidget(pnlBottom);
    resize(502, 209);
}

void TfrmGet2WaysForm::AskTwoWays(const std::string& text, const std::vector<std::string>& options, int& choice)
{
    // Translated on each call, so a language change made between uses is shown.
    TranslateWindow(this);
    ApplyBasicFontSize();
    memClientTop->setPlainText(QString::fromStdString(text));
    // A missing option leaves its button with no text, not an out-of-range read.
    rbtChoise1->setText(options.size() > 0 ? QString::fromStdString(options[0]) : QString());
    rbtChoise2->setText(options.size() > 1 ? QString::fromStdString(options[1]) : QString());
    // Any other result, such as closing the window, leaves choice as the caller set it.
    if (ShowModal() == 1)
        choice = rbtChoise1->isChecked() ? 1 : 2;
}

void AskTwoWays(const std::string& text, const std::vector<std::string>& options, int& choice)
{
    if (!frmGet2WaysForm)
        frmGet2WaysForm = new TfrmGet2WaysForm();
    frmGet2WaysForm->AskTwoWays(text, options, choice);
}

} // namespace tavlo
