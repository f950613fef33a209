/*
 * Builds the error window: a text field for the report, a button that copies all of its text to
 * the clipboard, and Ok, which closes with result 1. FillReport puts a fixed heading, a blank line
 * and a dashed line above the given lines. ShowErrorReport fills the field and shows it modally.
 * The free function makes the global window on first use.
 */
#include "services/error_form.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlo {

TfrmErrorForm* frmErrorForm = nullptr;

TfrmErrorForm::TfrmErrorForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmErrorForm");
    setWindowTitle("Fehler");

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Button1 = new QPushButton("Kopieren", this);
    Button1->setObjectName("Button1");
    // Not a default button, so Enter does not copy; the copy happens only on a click.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(Memo->toPlainText()); });
    // Closes the dialog with result 1.
    BitBtn1 = AddResultButton("BitBtn1", "Ok", 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(buttons);
    resize(696, 480);
}

void TfrmErrorForm::FillReport(const std::vector<std::string>& lines)
{
    Memo->clear();
    // For lines {"x"} the field reads the heading, an empty line, "-----" and then "x", each on
    // its own line.
    QStringList text{"Ein Fehler ist aufgetreten!", "", "-----"};
    for (const std::string& line : lines)
        text << QString::fromStdString(line);
    Memo->setPlainText(text.join('\n'));
}

void TfrmErrorForm::ShowErrorReport(const std::vector<std::string>& lines)
{
    // Shown as it is, untranslated and in its own font size: the report is
    // meant to be passed on, not read in the user's language.
    FillReport(lines);
    ShowModal();
}

void ShowErrorReport(const std::vector<std::string>& lines)
{
    // Made without an owner when no window exists yet, for example when an error comes before
    // CreateCommonDialogs.
    if (!frmErrorForm)
        frmErrorForm = new TfrmErrorForm();
    frmErrorForm->ShowErrorReport(lines);
}

} // namespace tavlo
