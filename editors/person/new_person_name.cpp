/*
 * Decides whether two name fields make a name: either must hold non-blank text.
 */
#include "editors/person/new_person_name.h"

namespace tavlo {

bool IsPersonName(const QString& givenNames, const QString& surname)
{
    return !givenNames.trimmed().isEmpty() || !surname.trimmed().isEmpty();
}

} // namespace tavlo
