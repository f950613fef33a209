#include "services/data_space_names.h"

#include "services/nls_support.h"

namespace tavlo {

std::string DataSpaceDisplayName(const std::string& storedName)
{
    return NLSObject.GetText("EnCodeDataSpaces", storedName, storedName);
}

std::string DataSpaceStoredName(const std::string& displayName)
{
    return NLSObject.GetText("DeCodeDataSpaces", displayName, displayName);
}

} // namespace tavlo
