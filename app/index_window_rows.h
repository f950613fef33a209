// Connects the surname and place index windows to the main window's openers
// and to the window layout.
#pragma once

namespace tavlo {

class TfrmMainForm;

// Fills the rows of the index openers that are still empty.
void FillIndexWindowRows();
// The layout entries of the kinds "NamesList" and "PlacesList".
void InstallIndexWindowEntries(TfrmMainForm* main);

} // namespace tavlo
