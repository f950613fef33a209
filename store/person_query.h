// What the store holds for one person: 22 texts in the order of the fields
// of a person record, which every person sheet, list, caption and editor
// starts from.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

// The items of the person reply.
enum TPersItem : int {
    piID = 0,
    piSurname,
    piGivenNames,
    piBirthDate,
    piBirthPlace,
    piDeathDate,
    piDeathPlace,
    piReligion,
    piOccupation,
    piChristeningDate,
    piChristeningPlace,
    piBurialDate,
    piBurialPlace,
    piSex,
    piChangeDate,
    piChangeTime,
    piTitle,
    piNamePrefix,
    piNickname,
    piSurnamePrefix,
    piNameSuffix,
    piCallName,
    PersItemCount
};

// Sets items 0 to 21 of the list (it grows to 22 items when shorter; items
// beyond stay) for person persId: the ID, surname and given names (SURN and
// GIVN lines joined with "/", completed from the NAME value), the four life
// events' dates (internal form) and places, religion, occupation, sex, the
// change date (internal form) and time, title, name prefix, nickname, surname
// prefix, name suffix and call name. Values are the stored texts, untrimmed;
// where several lines qualify, the last one wins. The person's name is its
// first NAME record: the name parts (SURN, GIVN, NPFX, NICK, SPFX, NSFX and
// the call name) under a later NAME record, a married name or an "aka", are
// not read.
// ID 0 gives 0 and a record that is not a person (or an ID outside the
// array) gives -1, both with the items ID, "NN", "NN" and 19 empty ones. A
// chain that runs into another record's line gives -1 and leaves the list as
// it was.
int32_t GetPersByID(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                    int32_t persId);

// The whole value of the person's first NAME line (CONC lines joined), as the
// NAME value stands: "Johann Müller", "Anna /Meyer/". 1 with the value, 0 with
// it empty when the person has no NAME line, -1 when the record is no person
// or its chain runs into another record's line.
int32_t GetPersNameValue(int32_t persId, const TBlockIndex& blocks, const TFieldIndex& fields, std::string& value);

// The DATE texts of birth, death, christening and burial as they are stored,
// each the one GetPersByID reads (empty where there is none). The same
// results as GetPersByID; where it gives no person, the texts stay empty.
struct TPersStoredDates {
    std::string Birth, Death, Christening, Burial;
};
int32_t GetPersStoredDates(int32_t persId, const TBlockIndex& blocks, const TFieldIndex& fields,
                           TPersStoredDates& dates);

// Of the same items only the surname, the given names and the birth and death
// dates, for the captions that name a person among many: the same texts as
// GetPersByID's, the other dates not converted. The same results; where
// GetPersByID leaves the list as it was, the texts stay as they were.
struct TPersNamesAndLifeDates {
    std::string Surname, GivenNames, BirthDate, DeathDate;
};
int32_t GetPersNamesAndLifeDates(int32_t persId, const TBlockIndex& blocks, const TFieldIndex& fields,
                                 TPersNamesAndLifeDates& person);

} // namespace tavlo
