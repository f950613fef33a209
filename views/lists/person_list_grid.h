// The persons grid of a persons-list window without the window: the column
// layout, the header texts and the rows of persons with their partners and
// couple data, written into a TStringGrid that the window's view shows.
#pragma once

#include "core/shared_records.h"
#include "core/string_grid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

class TTavloImport;

// The record a grid cell of a person carries: the person's own name cell and
// the partner cell. 0 marks a person that no longer exists.
struct TPersonCellRec {
    int32_t PersID = 0;
};

// The person ID of a cell, or -1 when the cell carries no person record.
int32_t PersonCellID(const TStringGrid& grid, int32_t col, int32_t row);

// Column indexes; -1 for the couple columns that are not shown.
struct TPersonListColumns {
    int32_t FColName = 0;
    int32_t FColBirthDate = 1;
    int32_t FColBirthPlace = 2;
    int32_t FColDeathDate = 3;
    int32_t FColDeathPlace = 4;
    int32_t FColMarrDate = -1;
    int32_t FColMarrPlace = -1;
    int32_t FColDivDate = -1;
    int32_t FColDivPlace = -1;
    int32_t FColPartner = 5;
    int32_t FColPartnerBirthDate = 6;
    int32_t FColPartnerBirthPlace = 7;
    int32_t FColPartnerDeathDate = 8;
    int32_t FColPartnerDeathPlace = 9;

    int32_t ColCount() const { return FColPartnerDeathPlace + 1; }
    bool CoupleShown() const { return FColMarrDate >= 0 || FColDivDate >= 0; }
};

// The layout for the marriage and divorce switches (10, 12 or 14 columns).
TPersonListColumns PersonListColumns(bool withMarriage, bool withDivorce);

// The switches of the person captions ([Common] ShortNames, AddPersIDToName,
// AncestorCalculated).
struct TPersonListCaptions {
    bool ShortNames = false;
    bool AddPersIDToName = false;
    bool AncestorCalculated = true;
};

// "* " / "+ " and the date in display form; empty when there is no date.
std::string LifeDateCell(const char* mark, const std::string& internalDate);

// The persons' rows from row 1 on, in the order of found: one row per entry
// and one more for every further partner. An entry with the ID "0" stands
// for the last entry with a valid ID before it (its ID is replaced in found),
// so its row lists that person's partners again. The grid grows when the
// rows need more room than it has; the row count is not trimmed. Returns the
// row after the last one filled.
int32_t FillPersonRows(TStringGrid& grid, std::vector<TPersRec>& found, TTavloImport& binding,
                       const TPersonListColumns& cols, const TPersonListCaptions& captions);

// Row 0: the header texts of section "Common" of the language layer.
void WritePersonListHeader(TStringGrid& grid, const TPersonListColumns& cols);

// The person IDs of every cell with a person record, column by column, rows
// from the first non-fixed row down; duplicates kept.
TIntArray PersonIDsOfGrid(const TStringGrid& grid);

// Blanks every person cell whose person the binding no longer finds (text
// empty, record ID 0) with that person's life data beside it; the rows stay.
// Returns how many person cells were blanked.
int32_t BlankMissingPersons(TStringGrid& grid, TTavloImport& binding, const TPersonListColumns& cols);

} // namespace tavlo
