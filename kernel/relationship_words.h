// The German relationship words ("Mein Großvater", "Meine Cousine 2. Grades")
// for a relative's place in the family, as the relationship calculator and
// the person statistics write them. Every word is a language text of section
// "CommonTXT", so that a language file can rename each one; the key is built
// from the degree step, the line and the sex (UrGrossElternForVerwandtschaftMale).
//
// Sex codes are those of TPersRec.Sex: 1 male, 2 female, 3 X, 0 not recorded.
// A position or sex outside a line's range gives "".
#pragma once

#include <cstdint>
#include <string>

namespace tavlo {

// The ancestor of a generation (1: the parents); sex 1 or 2 only, as a
// parent is named by its role.
std::string ParentRelationWord(int32_t generation, int32_t sex);

// The descendant of a generation (1: the children). Sex 2 gives the female
// word; 0, 1 and 3 the male word.
std::string ChildRelationWord(int32_t generation, int32_t sex);

// A sibling of the proband (generation 1) or of an ancestor of generation
// k - 1 (generation k, up to 25): brother, uncle, great-uncle ... Sex as in
// the child line.
std::string SiblingRelationWord(int32_t generation, int32_t sex);

// A descendant of such a sibling: generation counts from the sibling down
// (1: the sibling's child), siblingGeneration is the sibling's own generation
// as SiblingRelationWord counts it. Gives the nephew line for the proband's
// own siblings, and nephews, cousins, aunts and uncles of a degree for the
// others. Sex as in the child line.
std::string NephewRelationWord(int32_t sex, int32_t generation, int32_t siblingGeneration);

} // namespace tavlo
