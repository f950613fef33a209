#include "core/ui/one_line_input.h"

#include <QLineEdit>

namespace tavlo {

void BlankTypedTabs(QLineEdit* edit)
{
    if (edit == nullptr)
        return;
    // textEdited comes only from the user's typing and pasting, never from
    // setText, so a stored value shown in the field is left as it is. The
    // field's other listeners of textEdited are connected later and read the
    // field's text after this one has changed it.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (!text.contains(QLatin1Char('\t')))
            return;
        const int cursor = edit->cursorPosition();
        QString blanked = text;
        blanked.replace(QLatin1Char('\t'), QLatin1Char(' '));
        edit->setText(blanked);
        edit->setCursorPosition(cursor);
        edit->setModified(true);
    });
}

} // namespace tavlo
