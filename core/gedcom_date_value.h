// The DATE values of a GEDCOM file: what another program reads as a date,
// and the value an exported file gets for a text the user stored.
//
// A date value is a date ("5 JAN 1900", "JAN 1900", "1900", "1750/51",
// "44 B.C.", with an optional calendar escape such as "@#DJULIAN@"), an
// approximated date ("ABT", "CAL", "EST"), a range ("BEF", "AFT",
// "BET ... AND ..."), a period ("FROM ... TO ...", "FROM", "TO"), an
// interpreted date ("INT 1900 (about then)") or a date phrase in parentheses
// ("(at harvest time)"). Keywords and months are upper case; a day must exist
// in its month.
#pragma once

#include <string>
#include <string_view>

namespace tavlo {

bool IsGedcomDateValue(std::string_view text);

// The value written for a stored DATE text: the text itself when it is a
// date value; written in capitals when that makes it one ("abt 1931",
// "5 Jan 1900", the German month words MRZ, MAI, OKT and DEZ as their GEDCOM
// words); a display date ("01.02.1931") as its GEDCOM date; anything else as
// a date phrase, so that no reader mistakes it for a date ("(31.02.1931)").
// An empty text stays empty.
std::string GedcomDateForExport(std::string_view stored);

// The text stored for a DATE value read from a GEDCOM file: a date phrase
// that the export writes again as it stands ("(Sommer 1995)") is stored as
// its text ("Sommer 1995"), so that export and import are each other's
// inverse. Every other value, a phrase around a text that would go out as a
// date ("(1900)") included, stays as it is.
std::string DateTextFromGedcom(std::string_view value);

} // namespace tavlo
