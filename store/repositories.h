// Repositories: "REPO" records with a name, an address and a note, named by
// their NAME line. A source points to its repository with a level-1 "REPO"
// line; a source keeps one repository.
#pragma once

#include "store/record_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// Items of the repository reply (GetRepoByName), counted from 0.
enum TRepoItem { riName, riAddress, riNote, RepoItemCount };

// The identifier a repository reference names: with removeBrackets every "["
// and "]" is dropped first; a text that ends in "@" and begins with "@" (or
// has at most two characters) is the identifier itself; any other text is a
// name, looked up among the level-1 NAME lines in any letter case (empty
// when no repository has it). False, with xref empty, for an empty reference.
bool ResolveRepoReference(std::string_view reference, bool removeBrackets, const TBlockIndex& blocks,
                          const TFieldIndex& fields, std::string& xref);

// Appends the repository "@R<n>@" with a level-1 NAME line holding the name
// and a change stamp; the name is not checked for uniqueness. Returns n, -1
// on failure.
int32_t CreateRepo(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view name);

// Appends the first non-empty level-1 NAME value of every repository, in
// record order, unsorted, duplicates included. 0; -1 after a failure.
int32_t GetRepoNames(std::vector<std::string>& names, const TBlockIndex& blocks, const TFieldIndex& fields);

// Reads the first repository whose first level-1 NAME value is exactly the
// name (letter case included) into result (RepoItemCount items: name and
// address with their continuation, note text) and the titles of its objects
// into objects. Inline objects are read through a copy of the arrays, so the
// data space never changes. A name that no repository has answers empty
// items. 0; -1 when a note pointer of the repository names no record.
int32_t GetRepoByName(std::string_view name, std::vector<std::string>& result, std::vector<std::string>& objects,
                      const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX);

// Gives the repository named oldName (any letter case, no brackets, no
// identifier) the new name in its first level-1 NAME line (the old
// continuation goes) and stamps the change. 0; -1 without change when a
// repository already has the new name in any letter case, or oldName names
// no repository.
int32_t ChangeRepoName(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view oldName,
                       std::string_view newName);

// Replace the repository's level-1 ADDR (NOTE) group by the text (CONT/CONC
// for long and multi-line text) and stamp the change. The reference is taken
// as given: brackets are not removed. 0; -1 when it names no repository.
int32_t ChangeRepoAdress(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view reference,
                         std::string_view address);
int32_t ChangeRepoNote(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view reference,
                       std::string_view note);

// Links the source to the repository: every level-1 REPO line of the source
// gets the repository's identifier (a line that named another repository
// loses its sub-lines, such as CALN), or one is appended; stamps the source.
// 0; -1 without change when either reference names no record of its kind.
int32_t AddRepoToSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view repo,
                        std::string_view source);

// Takes out every level-1 REPO line of the source that names the repository,
// with its sub-lines, and stamps the source, also when there was none. 0; -1
// without change when the source reference names no source, or the
// repository reference is empty or a name that no repository has.
int32_t RemoveRepoFromSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view repo,
                             std::string_view source);

// Deletes the repository: its record and lines are blanked, every line that
// points to it is blanked with its sub-lines, and one empty line is
// appended. 1; -1 with nothing changed when the reference names no
// repository.
int32_t DeleteRepo(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view reference);

} // namespace tavlo
