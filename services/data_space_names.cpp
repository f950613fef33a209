#include "services/data_space_names.h"

#include "services/nls_support.h"

namespace tavlo {

namespace {

// The name a language file gives, looked up by the name as it stands.
// Earlier versions looked these names up by the rule for language keys,
// which drops trailing digits, and so wrote "Src=Src2" for a data space
// "Src2" beside "Src": a text that differs from the name only in its trailing
// digits is such a leftover, never a name a language file gives.
std::string Mapped(const char* section, const std::string& name)
{
    const std::string text = NLSObject.GetNameText(section, name, name);
    return text != name && NormalizeNLSKey(text) == NormalizeNLSKey(name) ? name : text;
}

} // namespace

std::string DataSpaceDisplayName(const std::string& storedName)
{
    return Mapped("EnCodeDataSpaces", storedName);
}

std::string DataSpaceStoredName(const std::string& displayName)
{
    return Mapped("DeCodeDataSpaces", displayName);
}

} // namespace tavlo
