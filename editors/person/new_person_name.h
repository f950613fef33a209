// What the dialogs that make a person ask of the two name fields, the same
// rule the person editor keeps: given names or a surname make a name.
#pragma once

#include <QString>

namespace tavlo {

// False only when both fields are empty or blank: a given name alone is a
// name (many Arabic names and the names of rulers have no surname), and so
// is a surname alone.
bool IsPersonName(const QString& givenNames, const QString& surname);

} // namespace tavlo
