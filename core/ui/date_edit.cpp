/*
 * Runs the date check on a line edit's text, writes back the text the check gives, and paints the
 * field's base colour by the check's verdict.
 */
#include "core/ui/date_edit.h"

#include "core/gedcom_dates.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

namespace tavlo {

int32_t CheckDateEdit(QLineEdit* edit)
{
    if (!edit)
        return -1;
    const TDateEditCheck check = CheckDateEditText(edit->text().toStdString());
    if (check.Rewrite) {
        const QString text = QString::fromStdString(check.NewText);
        if (edit->text() != text)
            edit->setText(text);
    }
    // The application palette's base colour is the default, so a yellow or red field turns plain
    // once its text is valid.
    QColor colour = QApplication::palette(edit).color(QPalette::Base);
    if (check.Colour == TDateEditColour::Yellow)
        colour = Qt::yellow;
    else if (check.Colour == TDateEditColour::Red)
        colour = Qt::red;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
    return check.Result;
}

} // namespace tavlo
