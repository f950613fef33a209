// How the binding turns the library's person, family and media replies into
// the shared records and lists, and the display line of a family.
#pragma once

#include "core/shared_records.h"

#include <string>
#include <string_view>

namespace tavlo {

// Stores the fields of a person reply (TAB between the fields, numbered
// from 1: surname, given names, birth date ... call name) into the record:
// each with its escaped characters restored (core/reply_escapes.h), trimmed
// and whole, however long; Sex 1 for "M", 2 "F", 3 "X",
// in any case, else 0. Fields beyond 21 are ignored; PersID and Age stay.
void ReplyToPersRec(std::string_view reply, TPersRec& rec);

// The age in completed years from two dates in the internal form, as a
// decimal text: from the calendar dates when both are full dates, else the
// difference of their first four digits (a year alone); empty when neither
// works (a qualifier in front, an empty date). Negative when death comes
// before birth.
std::string PersonAge(std::string_view birthDate, std::string_view deathDate);

// Stores the fields of a family reply (character 7 between the fields:
// first marriage date and place, second marriage date and place, divorce
// date and place, order, note, change date and time) into the record, CR
// removed and LF made CR LF. An order that is no whole number reads as 0.
void ReplyToFamDataRec(std::string_view reply, TFamDataRec& rec);

// " ( 12.05.1890 / 03.1901 )", " ( 12.05.1890 )" or empty, from the first
// and second marriage dates.
std::string FamilyDatePart(const TFamDataRec& fam);

// "first / second" + date part; a blank caption is left out with its " / ";
// empty when both captions are blank.
std::string FamilyLine(std::string_view firstCaption, std::string_view secondCaption, std::string_view datePart);

// The items of a media reply (TAB between the items, empty ones skipped),
// each "file VT title VT note": the note goes to a, the file name to b, the
// title to c; missing parts give empty texts.
void AddMediaItems(std::string_view reply, TStringObjectList& a, TStringObjectList& b, TStringObjectList& c);

} // namespace tavlo
