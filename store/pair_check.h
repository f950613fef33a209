// The check value of a pair of record files and the mark that keeps it
// beside them. A save knows every byte it wrote: it keeps a check value of
// both files in the mark, so that a load can tell the files it reads from
// those the program wrote. A structure check cannot see every damage: a
// page of zeros over the end of a record's lines leaves a shorter chain that
// looks sound, a flipped byte inside a value is a value, and a record file
// saved before a deletion beside the line file saved after it fits
// together. The check value sees each of them.
//
// The mark beside a data space (<name>_Checked.txt) holds, line by line:
//   Tavlo <program version>
//   sum <record-file bytes> <its check value> <line-file bytes> <its check value>
//   sound <checks> [consistent]
//   <stamp of the two files, SpaceFilesStamp's form>
// The sum line names the pair it belongs to: both files together. The
// sound line and the stamp say that the files of that stamp passed the
// named checks (and came through the consistency check unchanged) and have
// not changed since, so a load need not make those checks again. A pair of
// an earlier build has no sum line; a mark of the state before the sum line
// ("Tavlo <version> lines+owners+chains" and the stamp) is still read.
#pragma once

#include "store/record_types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tavlo {

// The check value of some bytes: a 64-bit hash, taken in pieces of a fixed
// size on several threads and joined in order, so that it does not depend
// on the number of threads.
uint64_t BytesCheckValue(const void* data, std::size_t size);

// The check values of the two files of a pair, with their sizes.
struct TPairCheck {
    uint64_t BlockBytes = 0, BlockSum = 0;
    uint64_t FieldBytes = 0, FieldSum = 0;
    bool operator==(const TPairCheck&) const = default;
};

// The check value of the files that the two arrays make.
TPairCheck PairCheckOf(const TBlockIndex& blocks, const TFieldIndex& fields);

// The check value of the two files as they stand on disk; nothing when one
// cannot be read.
std::optional<TPairCheck> PairCheckOfFiles(const std::string& blockPath, const std::string& fieldPath);

// The checks a sound line vouches for: those of the full load.
extern const char* const kFullChecks;

struct TPairMark {
    std::optional<TPairCheck> Check;
    std::string Checks; // empty without a sound line
    bool Consistent = false;
    std::string Stamp;  // empty without a sound line

    // True when the mark vouches that the files of stamp passed the full
    // load's checks (the checks of the state before the sum line count).
    bool KnownSound(const std::string& stamp) const;
};

// True when the mark holds no check value (a pair of an earlier build,
// which gets one at its next save) or the check value of these arrays.
bool FitsItsCheckValue(const TPairMark& mark, const TBlockIndex& blocks, const TFieldIndex& fields);

// The mark's path for a pair given by its line file (".../<name>_FieldRef.Dat"
// gives ".../<name>_Checked.txt"); empty for a file not named so.
std::string PairMarkPath(const std::string& fieldPath);

// Reads a mark; an empty mark where there is none or it cannot be read.
TPairMark ReadPairMark(const std::string& path);
std::string PairMarkText(const TPairMark& mark);
// Writes a mark through a temporary file; false when it could not be written.
bool WritePairMark(const std::string& path, const TPairMark& mark);

// What tells the two files of a pair as they stand from any other state of
// them: device, inode, size, and the times of the last change of content and
// of the file itself (nanoseconds), of each. A save, a copy, a replacement or
// any write, also one that puts the old modification time back, gives
// another stamp. Empty when a file cannot be examined.
std::string PairFilesStamp(const std::string& blockPath, const std::string& fieldPath);

} // namespace tavlo
