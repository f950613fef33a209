// How every whole-data-space search shows what it found: "Nicht gefunden."
// when FoundPersons is empty, else the persons list named by the search
// caption, reused when one is open (a new one while Shift is held).
#pragma once

#include "views/lists/names_places_list_form.h"

namespace tavlo {

// The open names window that shows search results, the first in the
// application's window order; null when there is none.
TfrmSingleNamesListForm* OpenSearchResultWindow();

// Closes the progress window and shows FoundPersons as the list kind mode
// (plmSurname for the searches of the "Suche" menu, plmKept for a kept list);
// the window showing them, null for "Nicht gefunden.".
TfrmSingleNamesPlacesListForm* ShowSearchResult(TPersonListMode mode);

} // namespace tavlo
