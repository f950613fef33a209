#include "services/modal_dialog.h"

#include "services/var_const_type.h"

#include <QApplication>

namespace tavlo {

void ApplyBasicFontSize(QWidget* window)
{
    if (BasicFontSize <= 0)
        return;
    QFont font = window->font();
    font.setPointSize(BasicFontSize);
    window->setFont(font);
}

TModalDialog::TModalDialog(QWidget* parent) : QDialog(parent)
{
}

void TModalDialog::reject()
{
    done(2);
}

void TModalDialog::ApplyBasicFontSize()
{
    tavlo::ApplyBasicFontSize(this);
}

int TModalDialog::ShowModal()
{
    // The windows live for the whole run; each showing is modal over the
    // window the user works in at that moment.
    setWindowModality(Qt::ApplicationModal);
    return exec();
}

} // namespace tavlo
