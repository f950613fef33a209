// Links from persons, families, sources and repositories to multimedia
// objects (a level-1 "OBJE" line holding the object's identifier), and the
// deletion of an object. Objects are named by object references (title in
// any letter case, with or without brackets, or identifier).
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string_view>

namespace tavlo {

// Append a link to the object to the source, repository, person ("INDI") or
// family ("FAM") and stamp the change; linking the same object twice gives
// two lines. 0; -1 without change when the owning record is not of that
// kind, or the object reference is empty or names no object.
int32_t AddObjectToSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view source,
                          std::string_view object);
int32_t AddObjectToRepo(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view repo,
                        std::string_view object);
int32_t AddObjectToPers(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                        std::string_view object);
int32_t AddObjectToFam(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                       std::string_view object);

// Take out every level-1 link to the object, each with its sub-lines, and
// stamp the change, also when there was none. 0; -1 without change when the
// owning record is not of the required kind, or the object reference is
// empty or a title that no object has. An identifier is taken as it stands,
// so links to an object that is gone can still be taken out.
int32_t RemoveObjectFromSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                               std::string_view source, std::string_view object);
int32_t RemoveObjectFromRepo(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view repo,
                             std::string_view object);
int32_t RemoveObjectFromPers(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                             std::string_view object);
int32_t RemoveObjectFromFam(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                            std::string_view object);

// Deletes the object: the links of persons and families to it are taken out
// (their records stamped), one empty line is appended, and the object's
// record and lines are blanked. Links of sources and repositories stay and
// name the blank record. 1; -1 with nothing changed when the reference names
// no object.
int32_t DeleteObject(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view object);

} // namespace tavlo
