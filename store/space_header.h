// The header of a data space: record 0 ("HEAD") with the title, the program
// and version that last wrote it, the date and time of the last save, the
// GEDCOM version and form; and the submitter record "@SUB1@" (normally record
// 1) with name, address and note. Readers take texts out of them; writers
// build a new header, rewrite it, and stamp version, date and time before a
// save. Writers change the arrays in memory only.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

// The product name in HEAD SOUR; the version stamp is only read under a SOUR
// line with exactly this value.
inline constexpr std::string_view HeadProductName = "Tavlo";
inline constexpr std::string_view HeadProductDescription = "Tavlo - Database";

// Our own maker entry (HEAD SOUR CORP and its ADDR; an empty one writes no
// line: no address is published) and the web address of the published
// GEDCOM-L addendum that the header's GEDC group refers to.
inline constexpr std::string_view HeadMakerName = "Tavlo-Projekt";
inline constexpr std::string_view HeadMakerAddress = "";
inline constexpr std::string_view HeadAddendumWebAddress = "https://www.example.org/gedcom-l/addendum";

// The identifier of the submitter record the program makes.
inline constexpr std::string_view SubmitterXref = "@SUB1@";

// The texts a header is built from, in the order the callers pass them.
struct THeaderTexts {
    std::string Title;
    std::string SourceName;
    std::string ProductDescription;
    std::string ProgramVersion;
    std::string Maker;
    std::string MakerAddress;
    std::string Destination;
    std::string Date; // short date form "dd.MM.yyyy"
    std::string Time; // written as it is
    std::string FileName;
    std::string GedcomVersion;
    std::string GedcomForm;
    std::string CharacterSet;
    std::string Language;
    std::string SubmitterName;
    std::string SubmitterAddress;
    std::string SubmitterNote;
};

// The values that stay the same for every header the program writes: source
// name, product description, maker and address, "Other", "5.5.1",
// "LINEAGE-LINKED", "German". Title, version, date, time, file name,
// character set and submitter texts are left empty for the caller.
THeaderTexts FixedHeaderTexts();

// --- Readers (empty texts when record 0 is not "HEAD") ------------------------

// The value of the header's first level-1 NOTE line that has one, without
// its continuation lines (so at most the 80 bytes kept in the NOTE line).
std::string GetHeadTitle(const TBlockIndex& blocks, const TFieldIndex& fields);

// The value of the last level-1 SOUR line, each level-2 line of its group
// that is not blank following after a line feed.
std::string GetHeadSour(const TBlockIndex& blocks, const TFieldIndex& fields);

// A line feed and the value of each line of the submitter record that the
// header's last SUBM line names (empty when it names no "SUBM" record),
// leaving out the record's change stamp (the CHAN group).
std::string GetHeadSubm(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX);

// The submitter's note lines, each followed by a line feed. A level-1 NOTE
// pointing to a NOTE record gives that record's text as one line.
std::string GetSubmitterNote(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX);

// The text of the NOTE record xref names: its CONT lines joined by CR LF, its
// CONC lines appended. "-1" when xref names no record, empty for a record
// that is not a NOTE record.
std::string ReadNoteRecordText(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                               std::string_view xref);

// The values of the last level-1 DATE and level-2 TIME lines of the header,
// as stored. 0; -1 when the data space has no records.
int32_t GetHeadTime(const TBlockIndex& blocks, const TFieldIndex& fields, std::string& date, std::string& time);

// The VERS value of the header's SOUR "Tavlo" group, "0.0.0.0" when there is
// none (the GEDC group's GEDCOM version is never taken for it). 0 when record
// 0 is the header, -1 otherwise.
int32_t GetHeadVersion(const TBlockIndex& blocks, const TFieldIndex& fields, std::string& version);

// --- Writers ------------------------------------------------------------------

// Appends the record "HEAD" (empty identifier) with one level-1 SOUR line
// holding sourceName. 1; -1 on failure.
int32_t CreateHeadBlock(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view sourceName);

// Appends the record "SUBM" "@SUB1@" with a level-1 NAME line and a change
// stamp. 1; -1 on failure.
int32_t CreateSubmBlock(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                        std::string_view submitterName);

// Builds header and submitter of a new (empty) data space. The submitter's
// ADDR line carries the note's first 80 bytes in a CONT line below it, and a
// NOTE line holds the note. 0; -1 on failure.
int32_t CreateHeader(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const THeaderTexts& texts);

// Rewrites the header (record 0) and the submitter record ("@SUB1@", else
// "@SUBM@"; made anew when neither exists). Here the ADDR line's CONT line
// holds ".". 0; -1 when no submitter record can be found or made, or on
// failure (header lines written before stay).
int32_t ChangeHeader(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const THeaderTexts& texts);

// Replaces the header's DATE group: DATE (date as a GEDCOM date) with a
// level-2 TIME line. 0; -1 on failure.
int32_t SetHeadDateTime(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view date,
                        std::string_view time);

// Sets every level-1 SOUR value of the header to "Tavlo" and writes the
// version into the first level-2 VERS line of its group. 0 when a VERS line
// was written, -1 otherwise (the caller then rebuilds the header).
int32_t SetHeadVersion(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view version);

} // namespace tavlo
