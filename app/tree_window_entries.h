// The family-tree windows as the rest of the program reaches them: the
// person sheet's descendant-tree command and the saved window layout.
#pragma once

namespace tavlo {

class TfrmMainForm;

// The person sheet's "Nachkommenbaum"; set before the first sheet is made.
void InstallTreeWindowHooks();
// Report and reopen of the three tree windows in the saved window layout.
void InstallTreeWindowLayoutEntries(TfrmMainForm* main);

} // namespace tavlo
