#include "services/get_a_string_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace tavlo {

TfrmGetAStringForm* frmGetAStringForm = nullptr;

QString FilterAllowedChars(const QString& text, const QString& allowed, int& lastRemoved)
{
    // Whole characters (surrogate pairs stay together): a character passes
    // when it occurs in the allowed set as a whole.
    lastRemoved = -1;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!allowed.isEmpty() && allowed.contains(character))
            result += character;
        else
            lastRemoved = static_cast<int>(result.size());
        i += length;
    }
    return result;
}

TfrmGetAStringForm::TfrmGetAStringForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmGetAStringForm");

    lblString = new QLabel(this);
    lblString->setObjectName("lblString");
    edtString = new QLineEdit(this);
    edtString->setObjectName("edtString");
    lblString->setBuddy(edtString);
    connect(edtString, &QLineEdit::textChanged, this, [this] { FilterText(); });

    btnBottomOK = AddResultButton("btnBottomOK", "Ok", 1, true);
    btnBottomCancel = AddResultButton("btnBottomCancel", "Abbruch", 2);

    auto* row = new QHBoxLayout;
    row->addWidget(lblString);
    row->addWidget(edtString, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(ButtonRow({btnBottomOK, btnBottomCancel}));
    resize(488, 70);
}

void TfrmGetAStringForm::FilterText()
{
    int lastRemoved = -1;
    QString filtered;
    if (everyCharacter_) {
        for (const QChar c : edtString->text())
            if (c.unicode() >= 8)
                filtered += c;
            else
                lastRemoved = static_cast<int>(filtered.size());
    } else {
        filtered = FilterAllowedChars(edtString->text(), allowedChars_, lastRemoved);
    }
    if (lastRemoved < 0)
        return;
    // setText calls this again; the filtered text passes unchanged.
    edtString->setText(filtered);
    edtString->setCursorPosition(lastRemoved);
}

void TfrmGetAStringForm::Prepare(const std::string& initialText, const std::string& caption,
                                 const std::string& label, int32_t maxLength, const std::string& allowedChars)
{
    setWindowTitle(QString::fromStdString(caption));
    lblString->setText(QString::fromStdString(label));
    allowedChars_ = QString::fromStdString(allowedChars);
    everyCharacter_ = false;
    edtString->setMaxLength(maxLength > 0 ? maxLength : 32767);
    // Setting an equal text runs no change event; the filter must see it.
    edtString->setText(QString::fromStdString(initialText));
    FilterText();
    ApplyBasicFontSize();
}

void TfrmGetAStringForm::AllowEveryCharacter()
{
    everyCharacter_ = true;
    FilterText();
}

std::string TfrmGetAStringForm::GetEnteredText() const
{
    return edtString->text().toStdString();
}

void TfrmGetAStringForm::showEvent(QShowEvent* e)
{
    TModalDialog::showEvent(e);
    edtString->setFocus();
}

int GetStringFromUser(const std::string& initialText, const std::string& caption, const std::string& label,
                      int32_t maxLength, const std::string& allowedChars)
{
    if (!frmGetAStringForm)
        frmGetAStringForm = new TfrmGetAStringForm();
    frmGetAStringForm->Prepare(initialText, caption, label, maxLength, allowedChars);
    return frmGetAStringForm->ShowModal();
}

} // namespace tavlo

namespace tavlo {

int GetAnyStringFromUser(const std::string& initialText, const std::string& caption, const std::string& label,
                         int32_t maxLength)
{
    if (!frmGetAStringForm)
        frmGetAStringForm = new TfrmGetAStringForm();
    frmGetAStringForm->Prepare(initialText, caption, label, maxLength, "");
    frmGetAStringForm->AllowEveryCharacter();
    // The initial text went through the empty set before the switch.
    frmGetAStringForm->edtString->setText(QString::fromStdString(initialText));
    return frmGetAStringForm->ShowModal();
}

} // namespace tavlo
