// The persons of the list, tree or person-sheet window the user looked at
// last (ActiveListForm, core/ui/child_windows.h), for the commands that work
// on "the shown persons".
#pragma once

#include "core/shared_records.h"

namespace tavlo {

// Fills list with one caption line per person of the remembered window, each
// carrying the person's number, in the window's order, each person once and
// never 0. Without a remembered window, or one of a class that is not asked
// (derived classes included), the list is left as it was.
void GetActiveWindowSelection(TStringObjectList& list);
// The same persons' numbers, in the same order.
void GetActiveWindowSelection(TIntArray& persons);
// One caption line per person, each carrying the person's number, as the
// selection lists name them.
void NamedPersonList(const TIntArray& persons, TStringObjectList& list);

} // namespace tavlo
