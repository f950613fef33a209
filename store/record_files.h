// Loading and saving the two record files of a data space:
// <space>_BlockRef.Dat (one TBlockRef per record) and <space>_FieldRef.Dat
// (one TFieldRef per line), and the conversion of the two older layouts.
#pragma once

#include "store/pair_check.h"
#include "store/record_types.h"

#include <optional>
#include <string>

namespace tavlo {

std::string BlockFilePath(const std::string& rootPath, const std::string& spaceName);
std::string FieldFilePath(const std::string& rootPath, const std::string& spaceName);

// 0 when the block file was loaded (or an older layout was loaded, converted
// and written back), -1 otherwise. A pair's layout is the one whose record
// sizes divide both file sizes; where the sizes fit several, the one whose
// records pass the full check (tag lengths, levels, chain numbers) wins; a
// pair that no layout reads fails with its files untouched. A file that cannot be opened at all raises
// EInOutError; the counters are then 0 and the arrays untouched.
int32_t LoadBlockIndex(TBlockIndex& blocks, int32_t& firstPersBlock, int32_t& firstFamBlock, int32_t& lastPersBlock,
                       TBlockIDX& idx, const std::string& rootPath, const std::string& spaceName);
// The check of every line's tag length, level and owner at the load: done,
// or left out for a file known to have passed it (nothing has changed the
// file since).
enum class ELineCheck { Every, KnownSound };

// What the line check counts on its way for the chain walk, which then need
// not read the whole line file again: the lines that belong in a chain (a
// tag or a value, an owner), and those of them that may stand outside one as
// the old sub-lines of a converted inline picture. Counted is false where no
// line was looked at.
struct TLineTally {
    int64_t Held = 0;
    int64_t Leftovers = 0;
    bool Counted = false;
};

int32_t LoadFieldIndex(TFieldIndex& fields, const std::string& rootPath, const std::string& spaceName,
                       int32_t& lineCount, ELineCheck lineCheck = ELineCheck::Every, TLineTally* tally = nullptr);

// The part of a load's full check that needs both files: each record's chain
// of lines is its own. Its first line and every line after it are owned by
// the record, every next number names a line of the file, each line's level
// follows the line before it (none below 0, 0 only on a first line, at most
// one deeper than a line holding a text), and the chain ends (NextID 0)
// without coming round in a circle; a record without lines has FieldID -1.
// A line its record owns may stand outside the chain only as an edit leaves
// one there: blanked, or as an old sub-line of an inline picture that became
// a record (right behind the OBJE line that now points to it). A data
// space's load runs it after LoadBlockIndex and LoadFieldIndex wherever it
// checks every line (a known-sound pair is not walked again), with the
// tally of that line check; LoadPairFromFiles and the conversion of an older
// pair always run it.
bool ChainsFitTheirRecords(const TBlockIndex& blocks, const TFieldIndex& fields, const TLineTally* tally = nullptr);

int32_t LoadT64BlockIndex(T64BlockIndex& blocks, int32_t& firstPersBlock, int32_t& firstFamBlock,
                          int32_t& lastPersBlock, TBlockIDX& idx, const std::string& rootPath,
                          const std::string& spaceName);
int32_t LoadT63BlockIndex(T63BlockIndex& blocks, int32_t& firstPersBlock, int32_t& firstFamBlock,
                          int32_t& lastPersBlock, TBlockIDX& idx, const std::string& rootPath,
                          const std::string& spaceName);
int32_t LoadT64FieldIndex(T64FieldIndex& fields, const std::string& rootPath, const std::string& spaceName,
                          int32_t& lineCount);
int32_t LoadT63FieldIndex(T63FieldIndex& fields, const std::string& rootPath, const std::string& spaceName,
                          int32_t& lineCount);

// Write a whole array through a temporary file; 0 or -1.
int32_t WriteBlockIndexFile(const std::string& path, const TBlockIndex& blocks);
int32_t WriteFieldIndexFile(const std::string& path, const TFieldIndex& fields);

// Saves both arrays, the line file first. Each file is written under a
// temporary name and flushed, and so is the new mark with the check value of
// both (pair_check.h); then the pair is replaced (CommitPairFiles), so a
// failure leaves the old pair whole. Once the new pair stands, its mark also
// vouches for the files as written, so the next load need not check them
// (a mark that cannot be rewritten keeps the check value alone). 0 and
// savedCount = number of lines, or -1 with savedCount unchanged.
// knownCheck, where given, is the check value of the arrays already known
// (a restore checked the backup's), so it is not taken again.
int32_t SaveIndexFiles(const std::string& fieldPath, const std::string& blockPath, const TBlockIndex& blocks,
                       const TFieldIndex& fields, int32_t& savedCount, const TPairCheck* knownCheck = nullptr);

// A pair of files always changes together, with the mark beside it
// (PairMarkPath), which names the pair it belongs to. The new files stand
// complete and flushed under TempPathFor(path), the new mark too where there
// is one; CommitPairFiles sets the old pair and its mark aside (AsidePath),
// renames the new files in (the line file first, the mark last), flushes the
// folder and only then removes the old ones. A failing step puts the old
// pair back before it returns -1 (the new files are then removed).
std::string AsidePath(const std::string& path);
int32_t CommitPairFiles(const std::string& fieldPath, const std::string& blockPath);

// What a crash during CommitPairFiles leaves is put right before a load: with
// both new files in place and no temporary file left, the set-aside files go
// (the new pair stands); otherwise they come back and the temporary files go
// (the old pair stands). Every load of a pair runs this first.
void RecoverPairFiles(const std::string& fieldPath, const std::string& blockPath);

// Loads a pair of files from any two paths, with the checks of every load
// (an older layout converted in memory), without changing them; where the
// mark beside them holds a check value, their bytes must give it (and
// check, where given, receives it). 0 or -1.
int32_t LoadPairFromFiles(const std::string& blockPath, const std::string& fieldPath, TBlockIndex& blocks,
                          TFieldIndex& fields, std::optional<TPairCheck>* check = nullptr);

} // namespace tavlo
