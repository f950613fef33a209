// Operations that sweep a whole data space: the consistency check (empty
// families and links that lead nowhere), the family deletion and the place
// renaming, and the person and family counts. Nothing is removed from the
// arrays: records and lines are blanked where they stand.
//
// None of them changes the number of lines, so on their own they do not make
// a data space count as changed.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

// The message shown when a person's chain is too long (or runs in a circle)
// for the check to go on.
inline constexpr const char* CheckDatabaseErrorMessage =
    "Fehler bei der Überprüfung der Datenbank gefunden! Bitte setzten Sie sich mit der Firma Quornlab in Verbindung.";

// Longest chain of lines the check follows for one person.
inline constexpr int32_t MaxCheckedPersonLines = 50000;

// True when at least one HUSB, WIFE or CHIL line of record famId names an
// existing person (the walk ends at a line of another record). The check
// counts a person's FAMS or FAMC line naming the family as membership too.
bool CheckFamilyMembers(int32_t famId, const TBlockIndex& blocks, const TFieldIndex& fields,
                        const TBlockIDX& blockIDX, int32_t firstPersBlock);

// True when the family carries no data of its own: apart from its HUSB, WIFE
// and CHIL lines, its change stamp and an order number "0", every line is
// empty (no value or a value of blanks, but for the one blank by which the
// import marks a level-1 event read without anything below it), or a link
// to a record the export does not write (one out of use, or without a line
// that says something). Any other line is data: an event, a fact, a
// sealing, a citation, a note, a picture, a tag of another program. A
// record that is not a family carries none.
bool FamilyHasNoData(int32_t famId, const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX);

// True when the family has no multimedia object with a file name, title or
// note.
bool FamilyHasNoMultimedia(int32_t famId, TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX);

// Blanks (with its sub-lines) every line of the data space whose value is
// exactly the identifier, and returns how many matched. An empty identifier
// blanks nothing: it would match every line without value.
int32_t BlankLinesNaming(TFieldIndex& fields, std::string_view xref);

// Blanks every family (from firstFamBlock on) that no person names in a FAMS
// or FAMC line, whose own HUSB, WIFE and CHIL lines name no person, and that
// carries no data (FamilyHasNoData); and every FAMS/FAMC line of the persons
// firstPersBlock .. lastPersBlock that names a record of another kind. A link
// to a record the data space never held stays, as the file gave it. A person
// whose chain is longer than MaxCheckedPersonLines lines, or runs in a
// circle, ends the check with CheckDatabaseErrorMessage (ShowMessage); what
// was done stays. Returns 0.
int32_t CheckDatabase(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                      int32_t lastPersBlock, int32_t firstFamBlock);

// What a run of the check took out.
struct TCheckRepairs {
    int32_t Families = 0; // family records blanked
    int32_t Links = 0;    // FAMS and FAMC lines blanked
};

// CheckDatabase, telling whether it went through: false when a person's
// chain ended it (the message was shown). repairs, when given, gets what it
// took out.
bool CheckDatabaseToEnd(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                        int32_t lastPersBlock, int32_t firstFamBlock, TCheckRepairs* repairs = nullptr);

// What the check will take out of the data space spaceName in rootPath when
// it is loaded: the check is run on a copy in memory, without a message;
// the files stay as they are. Nothing when the pair cannot be loaded.
TCheckRepairs CheckRepairsOfPair(const std::string& rootPath, const std::string& spaceName);

// Deletes family famId: its tag and identifier become empty and every line
// that names the identifier is blanked; its own lines and its index entry
// stay. 1 when the record was a family, 0 otherwise (nothing changed).
int32_t DeleteFamily(int32_t famId, TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX);

// Gives every PLAC line (any level) whose value, with the CONC lines that
// continue it, is exactly oldName the value newName, written whole: a name
// longer than a written line goes on in CONC lines below it (the old ones
// are blanked). Returns the number of places changed.
int32_t ChangePlaces(TFieldIndex& fields, std::string_view oldName, std::string_view newName);

// The number of living persons ("INDI") from firstPersBlock on.
int32_t CountPersons(const TBlockIndex& blocks, int32_t firstPersBlock);

// Runs the consistency check, then returns the number of families ("FAM")
// from firstFamBlock on.
int32_t CountFamilies(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                      int32_t lastPersBlock, int32_t firstFamBlock);

// The number of families ("FAM") from firstFamBlock on, without the check.
int32_t CountFamilyRecords(const TBlockIndex& blocks, int32_t firstFamBlock);

} // namespace tavlo
