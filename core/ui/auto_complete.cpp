#include "core/ui/auto_complete.h"

#include "core/edit_history.h"

#include <QLineEdit>
#include <QString>

namespace tavlo {

void AutoCompleteEdit(QLineEdit* edit, bool& suppress, uint8_t kind, bool enabled)
{
    if (!enabled || !edit)
        return;
    if (suppress) {
        suppress = false;
        return;
    }
    const QString typed = edit->text();
    const std::string completion = EditHistoryLookup(typed.toStdString(), kind);
    if (completion.empty())
        return;
    const QString rest = QString::fromStdString(completion);
    // Setting the text runs the change handler again; that nested call finds
    // the completed entry itself, whose rest is empty, and changes nothing.
    edit->setText(typed + rest);
    // Caret after the typed part, the completion selected behind it (as far
    // as the field took it: a length limit may have cut it).
    const int end = static_cast<int>(edit->text().size());
    const int selected = end - static_cast<int>(typed.size());
    if (selected > 0)
        edit->setSelection(end, -selected);
}

} // namespace tavlo
