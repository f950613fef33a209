// Connects the ancestor list window to the person sheet's "Vorfahrenliste",
// to the printer choice and to the window layout.
#pragma once

namespace tavlo {

class TfrmMainForm;

// The sheet's entry, the list's links and the layout kind "AhnenListe".
void InstallAncestorListEntries(TfrmMainForm* main);
// The two links of the list's family book to the person sheet (part of the
// above; the report samples use them alone).
void InstallFamilyBookSheetEntries();

} // namespace tavlo
