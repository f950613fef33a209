// Multimedia objects: "OBJE" records with a file reference, a title and a
// note. The windows name objects by their titles; persons, families, sources
// and repositories point to them with level-1 OBJE lines. An object written
// inline under such a record is turned into an object record of its own.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// The identifier an object reference names: with removeBrackets every "["
// and "]" is dropped first; a text ending in "@" that begins with "@" (or has
// at most two characters) is taken as the identifier, any other text as a
// title, looked up among the objects' TITL lines in any letter case (empty
// when no object has it).
std::string ObjectReferenceToXref(std::string_view reference, bool removeBrackets, const TBlockIndex& blocks,
                                  const TFieldIndex& fields);

// Appends the object "@O<n>@" with an empty level-1 FILE line, a level-2
// TITL line holding the title and a change stamp. n counts the existing
// objects and jumps to any larger number found in their identifiers; the
// title is not checked for uniqueness. Returns n, -1 on failure.
int32_t CreateObject(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view title);

// The title (last TITL line at level 1 or 2), the note (each note line
// trimmed and followed by a line feed) and the file name (the file lines
// trimmed and joined) of the object the reference names. FILE and NOTE
// pointers to FILE and NOTE records are followed. 0, also with three empty
// texts when the reference names a record that is not that object; -1 when
// it is empty, names no record, or a FILE/NOTE pointer names no record.
int32_t GetObjectByName(std::string_view reference, std::string& title, std::string& note, std::string& fileName,
                        const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX);

// Appends the value of every TITL line (level 1 or 2) of every object except
// the one with the identifier excludeXref, in record order, unsorted. 0.
int32_t GetObjectNames(std::vector<std::string>& names, std::string_view excludeXref, const TBlockIndex& blocks,
                       const TFieldIndex& fields);

// Gives the object titled oldTitle the new title in every TITL line (level 1
// or 2) and the new file text in every level-1 FILE line; the old
// continuation lines of those lines are blanked, so the new values stand
// alone. Stamps the change. 0; -1 without change when another object already
// has the new title (a change of letter case only is allowed) or no object
// has the old title.
int32_t ChangeObjectTitelFile(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                              std::string_view oldTitle, std::string_view newTitle, std::string_view newFile);

// Gives the object titled oldTitle the new title in its first TITL line and
// stamps the change. 0; -1 as for ChangeObjectTitelFile.
int32_t RenameObject(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view oldTitle,
                     std::string_view newTitle);

// Replaces the object's level-1 NOTE group by the text (CONT/CONC for long
// and multi-line text) and stamps the change. The reference is taken without
// removing brackets. 0; -1 when it names no object.
int32_t ChangeObjectNote(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                         std::string_view reference, std::string_view note);

// Turns the inline object under the level-1 OBJE line objeLine into an
// object record: the object is created, the OBJE line gets its identifier,
// the sub-lines (one level up) become the object's lines, a TITL sub-line
// names it (its value, else the file name without folder, else "?"; " (k)" is
// added while another object has that title; without TITL it keeps the title
// "No Titel! (date time)"), sub-lines without value are dropped, and the OBJE
// line's chain skips the old sub-lines, which stay in the array. Returns the
// new identifier; empty (nothing changed) for a line that is not a level-1
// OBJE line, or when the object cannot be created.
std::string ConvertInlineObject(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t objeLine);

} // namespace tavlo
