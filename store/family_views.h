// Read-only views of one record for the windows: a family's data (marriages,
// divorce, order number, note with the cited sources, last change), a
// person's note with the cited sources, and the raw lines of a family or a
// person.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// The items of the family data, in list order (item n of the reply is
// element n - 1).
enum TFamDataItem : int {
    fdMarrDate = 0, // first marriage's date, internal form
    fdMarrPlace,    // its place, tabs removed
    fdMarrDate2,    // second marriage
    fdMarrPlace2,
    fdDivDate,
    fdDivPlace,
    fdFamOrder,     // value of _FAMORD, "0" without one
    fdNote,         // note lines each followed by LF, then "[mark]" LF per cited source
    fdChangeDate,   // internal form
    fdChangeTime,   // as stored
    FamDataItemCount
};

// Adds the note lines of the NOTE record that xref names: each CONT line
// starts a note line, each CONC line continues the last one (the record's
// first line always starts one). False when xref
// names no record (the caller then reads the NOTE line as inline text); true
// otherwise, and a record that is not a NOTE record adds nothing.
bool AddNoteRecordLines(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                        std::string_view xref, std::vector<std::string>& noteLines);

// The marriages of a family's MARR groups, each a date and a place. The
// program stores two marriages as one MARR group with the sub-lines DATE,
// PLAC, DATE, PLAC; a GEDCOM file brings one MARR event per marriage. Both
// forms give the same marriages: every MARR group starts a new marriage, and
// within a group a DATE (PLAC) line starts the next marriage when the
// current one already has a DATE (PLAC) line. A marriage that holds neither a
// date nor a place so far is taken by the next line instead, so empty lines
// in front take no slot. The family reply and the GEDCOM export count the
// marriages this one way.
class TMarriageEntries {
public:
    struct TEntry {
        std::string Date;
        std::string Place;
        bool HasDate = false;  // a DATE line was met, perhaps an empty one
        bool HasPlace = false;
    };

    // A MARR line: the next DATE or PLAC line starts a marriage of its own.
    void StartGroup() { groupOpen_ = false; }
    // A DATE (PLAC) line of the current group; the index of the marriage it
    // belongs to.
    std::size_t Date(std::string value);
    std::size_t Place(std::string value);

    const std::vector<TEntry>& Entries() const { return entries_; }

private:
    TEntry& Current(bool hasSame);

    std::vector<TEntry> entries_;
    bool groupOpen_ = false;
};

// Appends the ten items of the family. The first marriage (TMarriageEntries)
// fills items 1 and 2, the last of the others items 3 and 4, so a place
// without a date keeps its marriage and a third marriage takes the second's
// slot. With withSources 1, every cited source (a
// level-1 SOUR line; identifiers compared without regard to case) whose mark
// "[ABBR]" (or "[TITL]") is not yet in the note is added to the note.
// 0; -1 with nothing added when the record is not a family ("FAM") or the ID
// lies outside the array.
int32_t GetFamData(int32_t famId, std::vector<std::string>& list, const TBlockIndex& blocks,
                   const TFieldIndex& fields, const TBlockIDX& blockIDX, int32_t withSources);

// Appends one item: the person's note, each note line followed by CR LF, and
// with withSources 1 the marks of the cited sources as for GetFamData (each
// followed by LF). A record that is not a person gives an empty item. 0; -1
// for an ID outside the array.
int32_t GetPersText(int32_t persId, std::vector<std::string>& list, const TBlockIndex& blocks,
                    const TFieldIndex& fields, const TBlockIDX& blockIDX, int32_t withSources);

// The note lines of a person as GetPersText reads them, without the marks
// of the sources; each NOTE record a level-1 NOTE line names is handed to
// addRecord(xref, noteLines), which answers as AddNoteRecordLines does
// (false: the line is read as inline text). A record that is not a person
// adds nothing.
void PersonNoteLines(int32_t persId, const TBlockIndex& blocks, const TFieldIndex& fields,
                     std::vector<std::string>& noteLines,
                     const std::function<bool(std::string_view, std::vector<std::string>&)>& addRecord);

// The parts of a family's note as GetFamData reads them (fdNote): its note
// lines, where each NOTE record a level-1 NOTE line names is handed to
// addRecord(xref, noteLines) (answering as AddNoteRecordLines does), and the
// marks of the cited sources ("[name]" LF each) that these lines do not hold.
// 0; -1 when the record is not a family.
int32_t FamilyNoteParts(int32_t famId, const TBlockIndex& blocks, const TFieldIndex& fields,
                        const TBlockIDX& blockIDX, std::vector<std::string>& noteLines, std::string& marks,
                        const std::function<bool(std::string_view, std::vector<std::string>&)>& addRecord);

// One item "level;value" per line of the family's (person's) chain, blanked
// lines included. Nothing is added when the record is not a family ("FAM"),
// resp. not a living person ("INDI"). 0; -1 for an ID outside the array.
int32_t GetFamGedCom(std::vector<std::string>& list, int32_t famId, const TBlockIndex& blocks,
                     const TFieldIndex& fields);
int32_t GetPersGedCom(std::vector<std::string>& list, int32_t persId, const TBlockIndex& blocks,
                      const TFieldIndex& fields);

} // namespace tavlo
