// Source records: "SOUR" records with a short name (ABBR), title, author,
// publication facts, a text, a repository link, cited sources and objects.
// Callers name a source by a source reference: its display name
// "[short name]", its short name or title in any letter case, or its
// identifier.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// Items of the source reply (GetSourceByName), counted from 0.
enum TSourceItem {
    siShortName,   // ABBR with its continuation
    siTitle,       // TITL
    siAuthor,      // AUTH
    siPublication, // PUBL
    siText,        // TEXT and inline notes, one text line per line feed
    siUnused,      // always empty
    siRepository,  // name of the linked repository
    siXref,        // the source's identifier
    siObjects,     // the object entries, each followed by a tab
    SourceItemCount
};

// The identifier a source reference names: every "[" and "]" is dropped; a
// text that ends in "@" and begins with "@" (or has at most two characters)
// is the identifier itself; any other text is a name, looked up among the
// short names and then the titles in any letter case (empty when no source
// has it). False, with xref empty, when nothing is left after the brackets
// are dropped.
bool ResolveSourceReference(std::string_view reference, const TBlockIndex& blocks, const TFieldIndex& fields,
                            std::string& xref);

// "[" + short name + "]", the short name being the source's last level-1
// ABBR value, else its last level-1 TITL value; empty when both are empty.
// With titleOnly "[" + TITL + "]", also for an empty title.
std::string SourceDisplayName(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t blockNo,
                              bool titleOnly = false);

// Reads the source the reference names into result (SourceItemCount items),
// its objects into objects (file name, title and note joined by character 11;
// an inline object is read where it stands) and the display names of the sources it cites into citations.
// changeDate and changeTime get the texts of its change stamp. A record of
// another kind answers empty items with its identifier as siXref.
// 0; -1 when the reference is empty or names no record, or a SOUR, REPO or
// NOTE pointer of the source names no record.
int32_t GetSourceByName(std::string_view reference, std::vector<std::string>& result,
                        std::vector<std::string>& objects, std::vector<std::string>& citations,
                        TBlockIndex& blocks, TFieldIndex& fields, std::string& changeDate, std::string& changeTime,
                        TBlockIDX& blockIDX);

// Adds the text of a NOTE record to the text lines: each CONT line starts a
// new line, each CONC line continues the last one. A record of another kind
// adds nothing. 0; -1 when xref names no record.
int32_t ReadNoteRecord(std::string_view xref, std::vector<std::string>& lines, const TBlockIndex& blocks,
                       const TFieldIndex& fields, const TBlockIDX& blockIDX);

// Appends the display name of every source except the one with the
// identifier excludeXref, in record order, unsorted (SourceDisplayName). 0;
// -1 after a failure, which is also shown with ShowMessage.
int32_t GetSourceNames(std::vector<std::string>& names, std::string_view excludeXref, const TBlockIndex& blocks,
                       const TFieldIndex& fields, bool titleOnly);

// Appends the source "@S<n>@" with a level-1 ABBR line holding the name and
// a change stamp. n counts the existing sources and jumps to any larger
// number found in their identifiers. The name is not checked for
// uniqueness. Returns n, -1 on failure.
int32_t CreateSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view name);

// Changes the source's text as the source editor shows it (GetSourceByName:
// its TEXT and inline NOTE groups and the text of the NOTE records it links,
// each line trimmed). Only the lines that changed are written, each into the
// part that held it: a TEXT or inline NOTE group where it stands, a linked
// NOTE record in its record (which is stamped; the link stays). A line that
// did not change keeps its stored lines, blanks at its ends included, and a
// changed line keeps the stored blanks at an end the user did not change.
// A part whose every line was deleted goes (a link with its line, the note
// record staying as it is). A source that shows no text gets a TEXT line with
// CONT lines (one per line break, an empty line a CONT line without value);
// every written line goes on in CONC lines every 80 bytes, never inside a
// character. Stamps the source when anything changed. 0; -1 without change
// when the reference names no source.
int32_t ChangeSourceText(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view reference,
                         std::string_view text);

// Gives the source's level-1 ABBR, TITL, AUTH and PUBL lines the new values
// (a changed value replaces the old one together with its continuation
// lines) and appends the fields it lacks in this order; stamps the change.
// 0; -1 without change when the reference names no source, or when another
// source already has the new short name as display name (without a short
// name: the title), compared in any letter case.
int32_t ChangeSourceAbbrTitelAutorPubl(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                                       std::string_view reference, std::string_view shortName,
                                       std::string_view title, std::string_view author,
                                       std::string_view publication);

// Deletes the source: its record and lines are blanked, every line that
// points to it (citations with their sub-lines, at any level, anywhere) is
// blanked, and one empty line is appended. 1; -1 with nothing changed when
// the reference names no source.
int32_t DeleteSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view reference);

} // namespace tavlo
