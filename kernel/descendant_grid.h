// The descendant list's grid: the nodes of a descendant tree list as numbered
// entries, one column per generation or one column of generation blocks, in
// one of three genealogical numbering systems.
#pragma once

#include "services/var_const_type.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

class TStringGrid;
class TTreeNodes;

// 0 d'Aboville/Saragossa, 1 Meurgey de Tupigny, 2 de Villiers/Pama.
enum TDescNumberingSystem : int32_t { dnsAboville = 0, dnsMeurgey = 1, dnsVilliers = 2 };
// 0 one column per level, 1 one column of generation blocks, 2 as 1 with the
// couple lines instead of the node texts.
enum TDescListLayout : int32_t { dllHorizontal = 0, dllVertical = 1, dllVerticalExtended = 2 };

// The levels the numbering counts (0 to 255); deeper nodes get no entry.
inline constexpr int32_t DescendantLevelCount = 256;
using TDescLevelCounters = std::array<int32_t, DescendantLevelCount>;

// Generation headings in Roman numerals: ViewAhnenListeShowRoman of
// services/var_const_type.h.

// Roman numerals, greedy; "" for 0 and below, no upper limit.
std::string IntToRoman(int32_t value);

// The number of an entry of this level. In d'Aboville numbering the first
// number is normalised to end in "." (unless empty); the caller keeps the
// changed value for later entries.
std::string DescendantNumberText(std::string& firstNumber, const TDescLevelCounters& counters,
                                 TDescNumberingSystem system, int32_t level, bool additionalChar,
                                 bool additionalCharReplace, bool additionalCharReplacePoint);

// The children of a family (its members from the third on); empty for
// family 0 or without a data space.
std::vector<int32_t> FamilyChildIDs(int32_t famId);

// The persons of an entry who descend from the family above it: those of its
// partners that isChild names. When neither is (the couple at the top of a
// list, or an entry whose line is not known), both partners stand for it.
std::vector<int32_t> DescendingPartners(const TPersIDFamIDRec& rec, const std::function<bool(int32_t)>& isChild);

// Fills grid (fresh, hidden) from the tree's nodes and makes it visible. The
// cells of nodes with data carry a copy of the node's record (family-only
// nodes get the spouses from the family).
//
// Every descendant gets a number of its own. Meurgey and de Villiers count
// through the whole generation; d'Aboville starts a new entry's children at 1
// and counts several start entries on from the first number. With
// resetNumeration, consecutive entries of one level that stand for the same
// descendant (a person married twice) share its number, and their children,
// half-siblings among them, count on together.
void BuildDescendingGrid(TStringGrid& grid, const TTreeNodes& tree, TDescNumberingSystem system,
                         TDescListLayout layout, bool resetNumeration, bool additionalChar,
                         bool additionalCharReplace, bool additionalCharReplacePoint, std::string firstNumber);

} // namespace tavlo
