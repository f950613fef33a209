// Multimedia objects: "OBJE" records with a file reference, a title and a
// note. The windows name objects by their titles; persons, families, sources
// and repositories point to them with level-1 OBJE lines. An object written
// inline under such a record is read where it stands; only a window that is
// to change it turns it into an object record of its own.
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

// The object a level-1 OBJE line of a person, family, source or repository
// names, read as GetObjectByName reads it, without changing anything: the
// record the line points to (also when a line break left the pointer, or
// part of it, in CONT/CONC lines right below the line), or, for an inline
// object (an OBJE line without value whose sub-lines hold the data), the
// title, note and file of its sub-lines. A line that names nothing gives
// three empty texts. Results as GetObjectByName.
int32_t ReadObjectOfLine(int32_t objeLine, std::string& title, std::string& note, std::string& fileName,
                         const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX);

// Turns the inline object under the level-1 OBJE line objeLine into an
// object record, for a window that names objects by their titles and is to
// change one: the record's lines are the sub-lines one level up, in their
// order and with their values as they stand, followed by the change stamp,
// and the OBJE line gets the new identifier; its chain skips the old
// sub-lines, which stay in the array. The object is titled by its first TITL
// sub-line; an empty one takes the file name without folder (else "?"), an
// object without one gets a TITL line "No Titel! (date time)"; " (k)" is
// added while another object has that title. Returns the new identifier;
// empty (nothing changed) for a line that is not a level-1 OBJE line, for a
// link (also one broken by a line break), and when the object cannot be
// created.
std::string ConvertInlineObject(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t objeLine);

// Converts every inline object of the record (ConvertInlineObject). The
// number converted; -1 for a record outside the array or when one could not
// be converted (those before it stay converted).
int32_t ConvertInlineObjects(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t blockNo);

} // namespace tavlo
