// The blocks of a person sheet, read from the data space into the sheet
// model: a partner with the partner's own parents, a child with the child's
// unions (or the person alone), and a family's marriage block. No widget
// here; the sheet window places the lines and the person page fills its
// placeholders from them.
#pragma once

#include "views/person/person_sheet_model.h"

#include <cstdint>
#include <functional>

namespace tavlo {

struct TPersRec;
class TTavloImport;

// What the blocks read besides the data: the program-wide switches at the
// time of the build, the sheet's compact view, the texts and the export
// filter.
struct TSheetBlockSettings {
    bool CompactView = false;
    bool ViewParentsAtTheEnd = true;
    bool SwitchParents = false;
    bool ShortNames = false;
    bool StammBaumShowAge = false;
    bool AddPersIDToName = false;
    bool AncestorCalculated = true;
    bool ViewGodParentsWithDate = false;
    bool Married2Assigned = false;
    bool AlwaysMarried2Assigned = false;
    TSheetTextLookup Text;
    // Whether the person passes the export filter (empty: everyone).
    std::function<bool(int32_t persId, const TPersRec& person)> Passes;
};

// The switches as the program holds them now, the export filter of the
// export dialog, and the given texts.
TSheetBlockSettings CurrentSheetBlockSettings(bool compactView, const TSheetTextLookup& text);

// A partner of a family (ID 0: an empty half, nothing read).
void BuildPartnerBlock(TTavloImport& binding, int32_t persId, const TSheetBlockSettings& settings, TSheetBlock& block);
// A child of a family, or with proband the person without family.
void BuildChildBlock(TTavloImport& binding, int32_t persId, bool proband, const TSheetBlockSettings& settings,
                     TSheetBlock& block);
// The marriage block of a family with childCount children.
void BuildMarriageBlock(TTavloImport& binding, int32_t famId, int32_t childCount, const TSheetBlockSettings& settings,
                        TSheetBlock& block);

// The three builders for BuildSheetModel.
TSheetBlockBuilders SheetBlockBuilders(const TSheetBlockSettings& settings);

// A memo's text as the sheet shows it: a blank line between two breaks
// becomes empty, three breaks in a row become two, and the trimmed text
// follows one leading line break.
std::string NormalizeMemoText(const std::string& text);

} // namespace tavlo
