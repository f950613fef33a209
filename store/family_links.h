// Parent, child and spouse links. A person's parents are the husband and the
// wife of the family its FAMC line names, and the family names the person in
// a CHIL line; spouses name their family in FAMS lines and the family names
// them in HUSB and WIFE lines. Everything here keeps both sides of such a
// link in step: an operation first checks every record and link it is going
// to need and changes nothing unless it can finish, so no family or person is
// ever left half linked.
//
// Results follow one rule: an ID outside the records, or a FAMC link that
// names no record, gives -1 with nothing changed; a record of the wrong kind
// (a family given as person, a deleted person, a person given as family)
// gives the operation's normal result, also with nothing changed.
//
// Links are removed by blanking (the line keeps its place in the chain) and
// every record that changes gets a new change stamp.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string_view>

namespace tavlo {

// --- Link steps ---------------------------------------------------------------
// Each links both sides or neither: the family must be a family ("FAM") and
// the person a living person ("INDI"), both with an identifier. They return
// whether they linked.

// Adds a CHIL line naming the child to the family (unless it has one) and
// gives the child the family as its one parents' family (FAMC replaced);
// stamps both.
bool LinkChildToFamily(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                       int32_t childId);

// Adds a HUSB (sex "M") or WIFE (sex "F") line naming the spouse to the
// family and a FAMS line naming the family to the spouse, each unless it is
// already there; stamps both. Another sex text links nothing.
bool LinkSpouseToFamily(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                        int32_t spouseId, std::string_view sex);

// Blanks every line of the family famXref names that holds the person's
// identifier (HUSB, WIFE, CHIL, a witness link ...) and every line of the
// person that holds famXref, each with its sub-lines, and stamps both. Does
// nothing when either identifier is empty (an empty value would match every
// line without value) or famXref names no record.
bool UnlinkPersonAndFamily(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                           std::string_view famXref);

// The first family whose husband and wife (the first HUSB/WIFE pair found,
// any level; 0 for a missing one, -1 for one the index does not know) are
// both in {a, b}; a family with neither is passed over. With b = 0 this is
// the first family in which a is the only spouse. -1 when none matches or
// neither a nor b is 1 or more.
int32_t FindCoupleFamily(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX, int32_t a,
                         int32_t b);

// Father and mother of the person (0 for a missing one), from the family of
// its FAMC line. 0; -1 when a FAMC value names no record or the person's
// chain runs into a line of another record.
int32_t ReadParentsOfPerson(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                            int32_t persId, int32_t& father, int32_t& mother);

// --- Operations ---------------------------------------------------------------

// Makes the person a child of the family; a previous parents' family keeps
// its CHIL line for the person. 0 (also, unchanged, for records of the wrong
// kind); -1 for an ID outside the records.
int32_t AssignChildToFamily(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                            int32_t firstFamBlock, int32_t childId, int32_t famId);

// Gives person persId the parent parentId, who is the father for sex "M" and
// the mother for "F":
//   - with famId 1 or more, the parent becomes a spouse of that family;
//   - a person with a parents' family moves to the family the new parent
//     already shares with the other parent (or heads alone), else the new
//     parent replaces the present parent of that sex in the parents' family,
//     for all its children;
//   - a person without one becomes a child of the parent's lone-parent
//     family, created when the parent has none.
// -1 for another sex text, an ID outside the records or a parents' family
// link that names no family; 0 otherwise.
int32_t AssignParentToPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                             int32_t firstFamBlock, int32_t persId, int32_t parentId, int32_t famId,
                             std::string_view sex);

// Takes parent parentId away from person persId: the person leaves its
// parents' family and moves to the remaining parent's lone-parent family
// (created when there is none); when the removed parent was the only one the
// person is left without parents' family. The old family, when it is left
// without children, data and objects, loses the parents who have a family of
// their own; the record stays. 0, also unchanged when the person has no
// parents' family or parentId is not one of its parents; -1 for an ID outside
// the records or a parents' family link that names no record.
int32_t RemoveParentFromPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                               int32_t firstFamBlock, int32_t persId, int32_t parentId);

// Makes the two persons spouses in a new family: the spouse is the husband
// for sex "M" and the wife for "F", the person takes the other role. Every
// call creates a family. -1 for another sex text, an ID outside the records
// or when no family can be created; 0 otherwise.
int32_t AssignSpouseToPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                             int32_t firstFamBlock, int32_t persId, int32_t spouseId, std::string_view sex);

// Puts newSpouseId in the place of oldSpouseId in the family: the first
// HUSB/WIFE line naming the old spouse names the new one (its tag stays),
// the old spouse loses its FAMS line for the family and the new one gets
// one. With oldSpouseId 0 the family gets a new HUSB or WIFE line by the new
// spouse's sex ("@I0@" stands in it until the new identifier is written;
// another sex changes nothing). The children keep the family. 0, also
// unchanged when the family has no spouse line for the old spouse or a record
// is of the wrong kind; -1 for an ID outside the records.
int32_t ReplaceSpouseOfPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                              int32_t firstFamBlock, int32_t famId, int32_t oldSpouseId, int32_t newSpouseId);

// With a person: unlinks the person and the family (UnlinkPersonAndFamily).
// With person 0: takes the family out of use: its tag and identifier become
// empty and every line that still names its identifier is blanked, so that
// a family that later gets the same number inherits no members; a record
// that is not a family is left alone. 0; -1 for an ID outside the records.
int32_t RemoveSpouseFromPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                               int32_t firstFamBlock, int32_t famId, int32_t persId);

} // namespace tavlo
