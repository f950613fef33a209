// Writing the contents of a person and of a family: a person's main fields,
// person and family notes, a family's marriage and divorce data with its
// order number, and the exchange of husband and wife. Only what changed is
// rewritten; old lines are blanked in place and new ones appended.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// texts holds the person's 22 fields in the order of the person reply
// (GetPersByID): ID (decimal), surname, given names, birth date and place,
// death date and place, religion, occupation, christening date and place,
// burial date and place, sex, change date, change time, title, name prefix,
// nickname, surname prefix, name suffix, call name; dates in display form.
// Rewrites the first NAME group (later ones, a married name or an "aka",
// stay as they are), the BIRT/DEAT/CHR/BURI groups and the TITL, SEX, RELI
// and OCCU lines that differ from what the person holds and stamps the
// change. Every group stays where it stands, its lines in their order, only
// the values that changed written anew; the NAME value is read whole, with
// its CONT lines, and only the part the user changed is replaced in it. A given change date or time is written as the stamp, whether or
// not anything else changed; with both empty an unchanged person gets no line
// at all. Returns 0; -1 when the ID is not a number, the record is not a
// person, the person cannot be read or texts has fewer than 22 items.
// firstPersBlock and firstFamBlock are the load's markers; reading a person
// does not need them.
int32_t ChangePerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t firstPersBlock,
                     int32_t firstFamBlock, const std::vector<std::string>& texts);

// Replaces the person's (family's) level-1 NOTE with the text (CONT/CONC for
// long and multi-line text) and stamps the change, also when the note is
// unchanged. 0, or -1 when the record is not a person ("INDI") or a family
// ("FAM").
int32_t ChangePersNote(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                       std::string_view note);
int32_t ChangeFamNote(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                      std::string_view note);

// Rewrites the family's MARR group (DATE, PLAC, DATE, PLAC of the first and
// second marriage, empty ones included), its DIV group (DATE and PLAC when
// given) and its _FAMORD line (the order number), and stamps the change.
// Dates come in display form. 0, or -1 when the record is not a family.
int32_t ChangeFamMarriedData(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                             std::string_view marrDate, std::string_view marrPlace, std::string_view marrDate2,
                             std::string_view marrPlace2, std::string_view divDate, std::string_view divPlace,
                             int32_t famOrder);

// Exchanges husband and wife: the first two level-1 HUSB and WIFE lines swap
// their tags; the values stay. Appends one empty line so that the data space
// shows as changed. 0, also (without any change) when the record is not a
// family; -1 with nothing changed when the family's chain runs into a line
// of another record, or for an ID outside the array.
int32_t ChangeSpouses(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId);

} // namespace tavlo
