/*
 * Shows a translatable warning when HasLongBlankRun finds a long run of blanks in a text; the text
 * is not changed.
 */
#include "editors/sources/form_helpers.h"

#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

namespace tavlo::sources {

void WarnOfLongBlankRun(const std::string& text)
{
    if (HasLongBlankRun(text))
        ShowInfoMessage(NLSObject.GetText(
            "Warnings", "ToMuchSpaces",
            "Achtung! Die Eingabe in der Bemerkung hat mehr als 79 aufeinanderfolgende Leerzeichen und darum kann "
            "es sein, dass bei einem Export zu einem anderen Programm Leerzeichen verloren gehen!"));
}

} // namespace tavlo::sources
