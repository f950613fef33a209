// What the quick family view shows, computed without any widget: the boxes
// of the grandparents, parents, the proband, one row per family with the
// partner and the children, and the empty boxes in which a click adds a
// missing relative. The window only places and paints these boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

class TTavloImport;

enum class EFastViewRole {
    FatherFather,
    FatherMother,
    MotherFather,
    MotherMother,
    Father,
    Mother,
    Proband,
    Partner,
    Child,
};

struct TFastViewBox {
    EFastViewRole Role = EFastViewRole::Proband;
    std::string Name;  // the panel's object name; its label's is Name + "_" or the fixed label name
    int32_t PersID = 0; // 0: an empty box
    std::string Text;  // caption, line break, count text; or the placeholder
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    int32_t Row = -1;  // partner row of a partner or child box
    bool Visible = true;
};

// The placeholder texts of the empty boxes (language section CommonTXT).
struct TFastViewTexts {
    std::string NewPart = "Klicken, um einen neuen Partner anzulegen";
    std::string NewChild = "Klicken, um ein neues Kind anzulegen";
    std::string NewFather = "Klicken, um einen neuen Vater anzulegen";
    std::string NewMother = "Klicken, um eine neue Mutter anzulegen";
    std::string NewGrandFather = "Klicken, um einen neuen Großvater anzulegen";
    std::string NewGrandMother = "Klicken, um eine neue Großmutter anzulegen";
};

// Reads the placeholder texts from the language layer.
TFastViewTexts ReadFastViewTexts();

struct TFastViewModel {
    int32_t ProbandID = 0;
    // The seven fixed boxes first (grandparents, parents, proband), then the
    // partner rows, each followed by its child boxes, left to right.
    std::vector<TFastViewBox> Boxes;
    int32_t ViewWidth = 814;
    int32_t ViewHeight = 531;

    const TFastViewBox* Find(const std::string& name) const;
};

// The view of the proband with the binding's data and the settings
// SwitchParents, ShortNames, AddPersIDToName and AncestorCalculated.
TFastViewModel BuildFastViewModel(TTavloImport& db, int32_t probandId, const TFastViewTexts& texts);

// The count text of a person: a line break (CR LF) and "Eine Familie.  2
// Kinder." and the like; only the line break for a person without family.
std::string FastViewCountText(TTavloImport& db, int32_t persId);

// The row key of a partner or child box name: "pnlClientPart" followed by the
// digits right after it ("pnlClientPart12Child3" gives "pnlClientPart12").
std::string FastViewRowKey(const std::string& name);

// The name of the panel of partner row i, and of child box k in that row.
std::string FastViewPartnerName(int32_t row);
std::string FastViewChildName(int32_t row, int32_t child);

} // namespace tavlo
