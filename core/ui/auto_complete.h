// Completion of the person editors' fields from their edit histories.
#pragma once

#include <cstdint>

class QLineEdit;

namespace tavlo {

// Called from a field's change handler: completes the field's text with the
// rest of the shortest matching history entry and selects that rest, so that
// further typing replaces it. Does nothing when enabled is off. When suppress
// is set (the editors set it in their key handler for Backspace and Delete, so
// that a deletion is not undone), it is cleared and nothing else happens.
void AutoCompleteEdit(QLineEdit* edit, bool& suppress, uint8_t kind, bool enabled);

} // namespace tavlo
