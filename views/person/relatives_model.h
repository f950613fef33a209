// The content of the relatives view: a proband's pedigree up to the
// great-grandparents and every relative reached through a sibling of the
// proband or of one of those ancestors, sorted into 25 lists by kind and
// civil-law degree, plus the proband's own descendants. Collected through the
// binding only; nothing is written.
#pragma once

#include "core/shared_records.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tavlo {

class TTavloImport;

constexpr std::size_t RelationListCount = 25;
constexpr std::size_t RelationLabelCount = 15;

// The list boxes in the order of the table of kinds; the side lines first
// (level f, generations e below the sibling), then the proband's descendants.
enum ERelationList : int {
    rlSibling,
    rlNeffenNichten,
    rlGrossNeffenNichten,
    rlUrGrossNeffenNichten,
    rlOnkelTante,
    rlCousine,
    rlNeffenNichtenTwo,
    rlGrossNeffenNichtenTwo,
    rlUrGrossNeffenNichtenTwo,
    rlGrossOnkelTante,
    rlOnkelTanteTwo,
    rlCousineTwo,
    rlNeffenNichtenThree,
    rlGrossNeffenNichtenThree,
    rlUrGrossNeffenNichtenThree,
    rlUrGrossOnkelTante,
    rlGrossOnkelTanteTwo,
    rlOnkelTanteThree,
    rlCousineThree,
    rlNeffenNichtenFour,
    rlGrossNeffenNichtenFour,
    rlUrGrossNeffenNichtenFour,
    rlChilds,
    rlEnkel,
    rlUrEnkel,
    rlNone = -1
};

// "Sibling", "NeffenNichten", ...: the list box is "lbxClient" + name, its
// panel "pnlClient" + name, its heading "lbl" + name.
const std::array<const char*, RelationListCount>& RelationListNames();
// The German heading of each list, "(2.°) Geschwister:".
const std::array<const char*, RelationListCount>& RelationListHeadings();

// The pedigree paths: "" for the proband, then "Father", "Mother",
// "FatherFather", ... ; the label is "lblClientPers" + path + "Name", its
// panel "pnlClientPers" + path.
const std::array<const char*, RelationLabelCount>& RelationLabelPaths();
// Index of a path in RelationLabelPaths, -1 for an unknown one.
int RelationLabelIndex(const std::string& path);

// The list of a side-line descendant e generations below a sibling of level
// f (1 to 4), rlNone where the table has no list.
ERelationList SidelineList(int32_t f, int32_t e);

struct TRelationEntry {
    std::string Text; // the caption (the proband's with its second line)
    int32_t ID = 0;   // 0: empty label
};

struct TRelationsContent {
    int32_t ProbandID = 0;
    // In the order the walk added them; SortedList gives the shown order.
    std::array<std::vector<TRelationEntry>, RelationListCount> Lists;
    std::array<TRelationEntry, RelationLabelCount> Labels;

    // The list in German alphabetical order, letter case ignored; equal
    // texts keep the order in which they were added.
    std::vector<TRelationEntry> SortedList(std::size_t list) const;
};

// Switches of the entry texts and of the parent order, as the settings give
// them at the moment of a build.
struct TRelationsSwitches {
    bool SwitchParents = false;
    bool ShortNames = false;
    bool AddPersIDToName = false;
    bool AncestorCalculated = true;
};
TRelationsSwitches CurrentRelationsSwitches();

// The collection. One builder serves one build: what it reads from the
// binding it keeps until it is destroyed (the view is modal, nothing changes
// the data while it builds).
class TRelationsBuilder {
public:
    TRelationsBuilder(TTavloImport& binding, const TRelationsSwitches& switches);

    TRelationsContent Build(int32_t persId);

    // The second line of the proband label: CR LF and "Eine Familie. Ein
    // Kind." or the like; CR LF alone when the person has no family.
    std::string FamilyChildCountText(int32_t persId);

    int32_t AncestorLimit = 3;
    int32_t DescentLimit = 5;

private:
    struct TParents {
        bool Ok = false;
        std::string Slot[2];
    };
    struct TPerson {
        bool Ok = false;
        TPersRec Rec;
        std::string Text;
    };

    const TParents& Parents(int32_t persId);
    const std::vector<int32_t>& Families(int32_t persId);
    const std::vector<int32_t>& Members(int32_t famId);
    const TPerson& Person(int32_t persId);

    void ClimbAncestors(int32_t persId, int32_t level, const std::string& path);
    void AddSiblingLine(int32_t persId, int32_t g);
    void CollectSiblingsBySex(int32_t persId, std::set<std::string>& list, uint8_t sex);
    void AddSibling(int32_t persId, int32_t f);
    void AddSiblingDescendants(int32_t persId, int32_t e, int32_t f);
    void CollectChildrenBySex(int32_t persId, std::vector<std::string>& list, uint8_t sex);
    void AddSidelineRelative(int32_t persId, int32_t e, int32_t f);
    void AddDescendants(int32_t persId, int32_t d);
    bool NotInList(int32_t persId, ERelationList list) const;
    // The person's child (one whose parent list names the person) counts.
    bool IsChildOf(int32_t childId, int32_t parentId);
    void AddEntry(int32_t persId, ERelationList list);

    TTavloImport& binding_;
    TRelationsSwitches switches_;
    TRelationsContent content_;
    std::map<int32_t, TParents> parents_;
    std::map<int32_t, std::vector<int32_t>> families_;
    std::map<int32_t, std::vector<int32_t>> members_;
    std::map<int32_t, TPerson> persons_;
};

} // namespace tavlo
