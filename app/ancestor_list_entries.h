// Connects the ancestor list window to the person sheet's "Vorfahrenliste",
// to the printer choice and to the window layout.
#pragma once

namespace tavlo {

class TfrmMainForm;

// The sheet's entry, the list's links and the layout kind "AhnenListe".
void InstallAncestorListEntries(TfrmMainForm* main);

} // namespace tavlo
