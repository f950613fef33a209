// How the binding reads the library's replies about sources, repositories
// and multimedia objects into the shared records and the caller's lists.
// The records are not emptied first: a field the reply does not reach keeps
// its value. Lists are added to, never cleared. Every text has its escaped
// characters restored (core/reply_escapes.h) once the reply is cut.
#pragma once

#include "core/shared_records.h"

#include <string_view>

namespace tavlo {

// A source reply: the record (short name, title, author, publication, text,
// cited source, repository, identifier; CR LF line breaks) up to the first
// character 4; then the pictures, one TAB-separated item each, "file VT
// title VT note", the note added to notes, the file to files, the title to
// titles; after the next character 4 the display names of the cited sources.
// Pictures and cited names are added as they are.
void ReadSourceReply(std::string_view reply, TSourceRec& rec, TStringObjectList& notes, TStringObjectList& files,
                     TStringObjectList& titles, TStringObjectList& cited);

// A repository reply: name, address, note up to character 4, then the titles
// of its pictures (as they are).
void ReadRepoReply(std::string_view reply, TRepoRec& rec, TStringObjectList& titles);

// An object reply: title, note, file name.
void ReadObjectReply(std::string_view reply, TObjectRec& rec);

// A name list: every non-empty TAB-separated name, with CR LF line breaks.
void AddNames(std::string_view reply, TStringObjectList& list);

} // namespace tavlo
