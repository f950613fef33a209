#include "editors/sources/name_characters.h"

#include "core/text_utils.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <cstdio>

namespace tavlo {

char32_t RefusedNameCharacter(const QString& name)
{
    for (const QChar c : name)
        if (c.unicode() < 0x20)
            return c.unicode();
    return 0;
}

namespace {

// The character as the message names it: what the user knows it as, and its
// code, since none of them can be seen.
std::string CharacterName(char32_t c)
{
    std::string name;
    if (c == '\n' || c == '\r')
        name = NLSObject.GetText("CommonTXT", "CharLineBreak", "Zeilenumbruch");
    else if (c == '\t')
        name = NLSObject.GetText("CommonTXT", "CharTabulator", "Tabulator");
    else
        name = NLSObject.GetText("CommonTXT", "CharControl", "Steuerzeichen");
    char code[16];
    std::snprintf(code, sizeof code, " (U+%04X)", static_cast<unsigned>(c));
    return name + code;
}

} // namespace

bool NameCanBeStored(const QString& name)
{
    const char32_t refused = RefusedNameCharacter(name);
    if (refused == 0)
        return true;
    ShowInfoMessage(FillTextTemplate(
        NLSObject.GetText("Errors", "ENameCharacterRefused",
                          "Die Bezeichnung enthält ein Zeichen, das nicht gespeichert werden kann: %s"),
        {CharacterName(refused)}));
    return false;
}

} // namespace tavlo
