// The person sheet's entries for the window layout file: the kind with its
// keys, and the values a saved sheet writes. The layout file's own table of
// kinds takes these entries over.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tavlo {

class TfrmSingleNameForm;

struct TSheetLayoutKind {
    const char* Kind;        // "<n><Kind>COM" / "<n><Kind>FAM"
    const char* ClassName;   // exact class; a subclass is not saved
    std::vector<const char*> Keys; // of the COM section, in writing order
};

// "SingleName" (numbered sheets) and the chosen sheet "SingleNameFAM" /
// "SingleNameCOM" without a number.
const std::vector<TSheetLayoutKind>& PersonSheetLayoutKinds();

using TLayoutValues = std::vector<std::pair<std::string, std::string>>;

// The COM values of a sheet (Top, Left, Height, Width, PERS, PERSNAME) and
// its FAM values ("0", "1", ... the family IDs in the sheet's order).
void PersonSheetLayoutValues(TfrmSingleNameForm& sheet, TLayoutValues& com, TLayoutValues& fam);

} // namespace tavlo
