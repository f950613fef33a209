// The ancestor list by Kekulé numbers as plain rows: the builder collects the
// ancestors of each start family (or of one person) through the binding,
// groups them into generations under headlines and makes one row per title,
// headline, person, marriage and separator, each with its labels placed at
// the list's columns. The window draws these rows and every command of the
// window reads them; nothing here is a widget.
//
// Kekulé numbers stay digit texts everywhere, in every comparison too, so a
// list of a hundred generations names the right person at every number.
#pragma once

#include "core/shared_records.h"
#include "core/string_grid.h"
#include "core/ui/canvas.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavlo {

// The kind of a row, kept as the Tag the commands tell rows apart by.
enum TAncestorRowTag : int32_t {
    RowTagTitle = 40,
    RowTagFamily = 58,
    RowTagGeneration = 18,
    RowTagPerson = 26,
    RowTagMarriage = 20,
    RowTagSeparator = 3,
};

// What a click on a label does in the window.
enum class TAncestorLabelClick { None, Name, Parents, Headline };

// The containers a row can be placed in: the list itself and the two extra
// containers that give a long family room beyond the coordinate limit.
enum TAncestorContainer : int32_t { ContainerMain = 0, ContainerSubstituteOne = 1, ContainerSubstituteTwo = 2 };

// A stored colour value (0x00BBGGRR); NoBackground leaves the row's colour.
inline constexpr int32_t NoBackground = -1;

struct TAncestorLabel {
    std::string Text;
    int32_t Tag = 0; // person ID of a name label, family index of a headline
    // A missing parent's name label: its Tag is the partner's ID, so the
    // label stands for no person of its own.
    bool PartnerReference = false;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    TGridFont Font;                    // name, pixel height (negative), colour, styles
    int32_t Background = NoBackground; // stored colour
    bool Wrap = false;
    bool RightAligned = false;
    TAncestorLabelClick Click = TAncestorLabelClick::None;
};

struct TAncestorRow {
    int32_t Tag = RowTagPerson;
    // A marriage row's couple (the father's and the mother's ID, 0 where
    // unknown), so an export can tell whose marriage it shows.
    int32_t FatherID = 0;
    int32_t MotherID = 0;
    int32_t Container = ContainerMain;
    int32_t Top = 0; // inside its container
    int32_t Height = 0;
    int32_t Background = NoBackground;
    std::string Caption;
    std::vector<TAncestorLabel> Labels; // in creation order
};

// The labels of one person row as the builder is given them.
struct TPersonRowInput {
    std::string KekNum;
    std::string PersID;     // field 2 of the line ("0" for a missing parent)
    std::string PartnerRef; // field 3
    int32_t Position = 0;   // index in its own list, applied to the ancestor list
    bool IsChild = false;
    int32_t FamilyIndex = 0;
    int32_t Generation = 1;
};

class TAncestorListModel {
public:
    static constexpr int32_t MaxFamilies = 128;
    static constexpr int32_t MaxGenerations = 1024;
    static constexpr int32_t CoordinateLimit = 32768;

    // Column positions of the heads, person rows and marriage rows.
    static constexpr int32_t ColNumber = 4, ColName = 99, ColBirth = 346, ColDeath = 693, ColParents = 1040,
                             ColRemark = 1138;

    TAncestorListModel();

    // Builds the list anew (see the .cpp for the steps). maxGen counts the
    // absolute Kekulé generations of the numbers, minGen the generation
    // counter before the shift (0 shows all).
    void BuildKekuleList(const TIntArray& famIds, int32_t startPersID, int32_t startKekNum, int32_t maxGen,
                         int32_t minGen);

    // The values given to the last build, the shift undone: a refresh or a
    // saved layout rebuilds the same list whatever the option is now.
    int32_t GivenMaxGen() const { return ShiftedMax ? MaxGen + 1 : MaxGen; }
    int32_t GivenMinGen() const { return ShiftedMax ? MinGen : MinGen - 1; }

    // The list state after a build.
    TIntArray FamIDs;
    int32_t StartPersID = 0;
    int32_t StartKekNum = 1;
    int32_t MaxGen = 0; // shifted
    int32_t MinGen = 0; // shifted
    bool ShiftedMax = false; // which bound the last build moved
    bool TooManyPersons = false;
    // Print, family book and HTML export are offered (off after a family of
    // too many ancestors).
    bool ButtonsVisible = true;

    int32_t& RealCounts(int32_t family, int32_t generation);
    int32_t& RecordedCounts(int32_t family, int32_t generation);
    int32_t RealCount(int32_t family, int32_t generation) const;
    int32_t RecordedCount(int32_t family, int32_t generation) const;

    std::vector<TAncestorRow> Rows;
    // The main row after which the extra containers stand (-1: unused), and
    // their heights.
    int32_t SubstituteAnchor = -1;
    std::array<int32_t, 3> ContainerHeight{0, 0, 0};

    // The text of the information shown at the end of a build; the window
    // shows it while its headlines blink. Empty: shown plainly.
    std::function<void(const std::string& text)> ShowClosingInformation;

    // Row builders; each gives the row with the height it needs.
    TAncestorRow TitleRow() const;
    TAncestorRow FamilyHeadline(int32_t famId, int32_t familyIndex) const;
    TAncestorRow PersonHeadline(int32_t persId) const;
    TAncestorRow GenerationHeadline(const std::string& caption) const;
    // Empty (height 0) below MinGen.
    TAncestorRow Separator(int32_t generation) const;
    TAncestorRow PersonRow(const TPersonRowInput& in, const TStringObjectList& ancestors);
    // Height 0 when nothing is to be shown.
    TAncestorRow MarriageRow(const std::string& fatherId, const std::string& motherId, int32_t generation) const;
    static std::string MarriageText(const TFamDataRec& fam, const std::vector<std::string>& witnesses);

    // "  %s. Generation" with the generation name of counter (n = counter - 1).
    static std::string GenerationCaption(int32_t number, int32_t nameIndex);

    // Indexes the ancestor lines that the person rows look up; the builder
    // does it for every family.
    void IndexLines(const TStringObjectList& ancestors);

private:
    void AppendColumnHeads(TAncestorRow& row, int32_t top) const;
    int32_t TextHeight(const TGridFont& font) const;
    int32_t TextWidth(const TGridFont& font, const std::string& text) const;
    TGridFont MakeFont(const std::string& name, int32_t points, int32_t color, TFontStyles style) const;

    std::vector<int32_t> real_;
    std::vector<int32_t> recorded_;
    // Positions of each person ID (field 2) and partner reference (field 3)
    // in the ancestor list being walked, and of each number.
    struct TIndex;
    std::shared_ptr<TIndex> index_;
    // One measuring surface for every label of a build.
    mutable std::unique_ptr<TCanvas> canvas_;
};

} // namespace tavlo
