/*
 * Computes a 64-bit check value over the in-memory record and line arrays, or over the two files
 * on disk, and reads and writes the text mark that keeps it beside the pair. BytesCheckValue
 * splits the bytes into 1 MiB pieces, hashes each with Hash64 seeded by its index, then hashes the
 * piece values with the byte count as seed. WritePairMark stores PairMarkText's layout, and
 * ReadPairMark parses that layout back, also accepting the older first-line-plus-stamp form.
 * KnownSound then compares the mark's stamp with PairFilesStamp's current one.
 */
#include "store/pair_check.h"

#include "core/file_io.h"
#include "core/parallel_slices.h"
#include "core/version_numbers.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavlo {

namespace {

constexpr uint64_t kP1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kP3 = 0x165667B19E3779F9ULL;
constexpr uint64_t kP4 = 0x85EBCA77C2B2AE63ULL;
constexpr uint64_t kP5 = 0x27D4EB2F165667C5ULL;

// r must lie in 1 to 63, because a shift by 64 is undefined; every call here passes a constant in
// that range.
uint64_t Rotl(uint64_t x, int r)
{
    return (x << r) | (x >> (64 - r));
}

// memcpy allows unaligned input and reads the word in the host's byte order.
uint64_t Read64(const unsigned char* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint32_t Read32(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint64_t Round(uint64_t acc, uint64_t input)
{
    acc += input * kP2;
    acc = Rotl(acc, 31);
    return acc * kP1;
}

uint64_t MergeRound(uint64_t acc, uint64_t value)
{
    acc ^= Round(0, value);
    return acc * kP1 + kP4;
}

// A 64-bit hash of the well-known four-lane multiply-rotate kind: every byte
// reaches every bit of the result, and it runs at the speed of memory.
uint64_t Hash64(const unsigned char* p, std::size_t size, uint64_t seed)
{
    // Counted by index, not by pointer: an empty file's bytes may be no
    // pointer at all.
    std::size_t i = 0;
    uint64_t h;
    // Inputs of 32 bytes or more first run four lanes over whole stripes. A 45-byte input takes
    // one stripe (i becomes 32), one 8-byte word (40), one 4-byte word (44) and one single byte.
    if (size >= 32) {
        uint64_t v1 = seed + kP1 + kP2, v2 = seed + kP2, v3 = seed, v4 = seed - kP1;
        for (; i + 32 <= size; i += 32) {
            v1 = Round(v1, Read64(p + i));
            v2 = Round(v2, Read64(p + i + 8));
            v3 = Round(v3, Read64(p + i + 16));
            v4 = Round(v4, Read64(p + i + 24));
        }
        h = Rotl(v1, 1) + Rotl(v2, 7) + Rotl(v3, 12) + Rotl(v4, 18);
        h = MergeRound(h, v1);
        h = MergeRound(h, v2);
        h = MergeRound(h, v3);
        h = MergeRound(h, v4);
    } else {
        h = seed + kP5;
    }
    h += size;
    for (; i + 8 <= size; i += 8)
        h = Rotl(h ^ Round(0, Read64(p + i)), 27) * kP1 + kP4;
    if (i + 4 <= size) {
        h = Rotl(h ^ (static_cast<uint64_t>(Read32(p + i)) * kP1), 23) * kP2 + kP3;
        i += 4;
    }
    for (; i < size; ++i)
        h = Rotl(h ^ (p[i] * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

// The bytes are hashed in pieces of this size; the pieces' values, in
// order, are hashed once more.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kPiecesPerChunk = 8;

const char* const kSumWord = "sum";
const char* const kSoundWord = "sound";
const char* const kConsistentWord = "consistent";
// The checks that the mark of the state before the sum line vouched for.
const char* const kEarlierChecks = "lines+owners+chains";

} // namespace

const char* const kFullChecks = "lines+owners+chains+levels";

uint64_t BytesCheckValue(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The count is rounded up. For example, 2621440 bytes give 3 pieces, the last holding 524288
    // bytes. A size of 0 gives no pieces, and the final hash then runs over zero bytes with seed
    // 0.
    const std::size_t pieces = (size + kPieceBytes - 1) / kPieceBytes;
    std::vector<uint64_t> values(pieces);
    ForEachChunk(pieces, kPiecesPerChunk, [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t at = k * kPieceBytes;
            // The piece index is the seed, so two pieces swapped in place give another value. The
            // min shortens the last piece.
            values[k] = Hash64(bytes + at, std::min(kPieceBytes, size - at), k);
        }
    });
    // Seeding with the byte count makes the size part of the result, beside the piece values.
    return Hash64(reinterpret_cast<const unsigned char*>(values.data()), values.size() * sizeof(uint64_t), size);
}

TPairCheck PairCheckOf(const TBlockIndex& blocks, const TFieldIndex& fields)
{
    TPairCheck c;
    // The arrays' memory is hashed as it lies, including any padding inside the structs.
    c.BlockBytes = blocks.size() * sizeof(TBlockRef);
    c.BlockSum = BytesCheckValue(blocks.data(), c.BlockBytes);
    c.FieldBytes = fields.size() * sizeof(TFieldRef);
    c.FieldSum = BytesCheckValue(fields.data(), c.FieldBytes);
    return c;
}

namespace {

// The check value of a file as it stands on disk; nothing when it cannot be
// read.
std::optional<std::pair<uint64_t, uint64_t>> FileCheckValue(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<std::pair<uint64_t, uint64_t>> value;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const auto size = static_cast<std::size_t>(st.st_size);
        // An empty file is not mapped, because mmap rejects a length of zero; it gets the
        // empty-input value directly.
        if (size == 0) {
            value.emplace(0, BytesCheckValue(nullptr, 0));
        } else {
            void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                value.emplace(size, BytesCheckValue(data, size));
                ::munmap(data, size);
            }
        }
    }
    ::close(fd);
    // The result is empty when open, fstat or mmap failed, or the file is not regular. The
    // descriptor is closed on every path past the open.
    return value;
}

} // namespace

std::optional<TPairCheck> PairCheckOfFiles(const std::string& blockPath, const std::string& fieldPath)
{
    const auto block = FileCheckValue(blockPath);
    const auto field = FileCheckValue(fieldPath);
    if (!block || !field)
        return std::nullopt;
    return TPairCheck{block->first, block->second, field->first, field->second};
}

bool FitsItsCheckValue(const TPairMark& mark, const TBlockIndex& blocks, const TFieldIndex& fields)
{
    // A mark without a sum line passes. When a value is present, both sizes and both hashes must
    // match.
    return !mark.Check || *mark.Check == PairCheckOf(blocks, fields);
}

bool TPairMark::KnownSound(const std::string& stamp) const
{
    // An empty stamp never vouches, so a pair that PairFilesStamp could not examine is always
    // checked again.
    return !stamp.empty() && Stamp == stamp && (Checks == kFullChecks || Checks == kEarlierChecks);
}

std::string PairMarkPath(const std::string& fieldPath)
{
    static const std::string suffix = "_FieldRef.Dat";
    // A path that is only the suffix, or shorter, gives nothing.
    if (fieldPath.size() <= suffix.size() ||
        fieldPath.compare(fieldPath.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    return fieldPath.substr(0, fieldPath.size() - suffix.size()) + "_Checked.txt";
}

TPairMark ReadPairMark(const std::string& path)
{
    TPairMark mark;
    std::string text;
    if (path.empty() || !ReadWholeFile(path, text))
        return mark;
    std::istringstream in(text);
    std::string first;
    if (!std::getline(in, first) || first.compare(0, 6, "Tavlo ") != 0)
        return mark;
    // The mark of the state before the sum line: its first line ends in the
    // checks, the stamp follows.
    const auto lastBlank = first.rfind(' ');
    // rfind always finds the blank after "Tavlo". The old form counts as consistent and takes
    // every byte after the first line as its stamp.
    if (first.substr(lastBlank + 1) == kEarlierChecks) {
        mark.Checks = kEarlierChecks;
        mark.Consistent = true;
        mark.Stamp = text.substr(first.size() + 1);
        return mark;
    }
    std::string line;
    std::streampos stampAt = -1;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == kSumWord) {
            TPairCheck c;
            // Sizes are read as decimal and values as hex, as PairMarkText writes them. A short or
            // malformed sum line leaves Check empty.
            if (words >> c.BlockBytes >> std::hex >> c.BlockSum >> std::dec >> c.FieldBytes >> std::hex >> c.FieldSum)
                mark.Check = c;
        } else if (word == kSoundWord) {
            words >> mark.Checks;
            std::string consistent;
            mark.Consistent = (words >> consistent) && consistent == kConsistentWord;
            // The stamp begins right after the sound line. Stopping here keeps the stamp's lines
            // from being read as words.
            stampAt = in.tellg();
            break;
        }
    }
    if (!mark.Checks.empty())
        mark.Stamp = stampAt < 0 ? std::string() : text.substr(static_cast<std::size_t>(stampAt));
    // A sound line with nothing after it leaves tellg at -1 or an empty rest. Checks is then
    // cleared, so no sound line survives without its stamp.
    if (mark.Stamp.empty())
        mark.Checks.clear();
    return mark;
}

std::string PairMarkText(const TPairMark& mark)
{
    std::string text = "Tavlo " + ProgramVersionInfo().FileVersion + "\n";
    if (mark.Check) {
        char line[128];
        // Each value is padded to 16 hex digits, and the longest line fits well inside the
        // 128-byte buffer.
        std::snprintf(line, sizeof line, "%s %" PRIu64 " %016" PRIx64 " %" PRIu64 " %016" PRIx64 "\n", kSumWord,
                      mark.Check->BlockBytes, mark.Check->BlockSum, mark.Check->FieldBytes, mark.Check->FieldSum);
        text += line;
    }
    if (!mark.Checks.empty() && !mark.Stamp.empty()) {
        text += std::string(kSoundWord) + " " + mark.Checks;
        if (mark.Consistent)
            text += std::string(" ") + kConsistentWord;
        text += "\n" + mark.Stamp;
    }
    return text;
}

bool WritePairMark(const std::string& path, const TPairMark& mark)
{
    // An empty path, which PairMarkPath gives for a misnamed file, writes nothing.
    return !path.empty() && WriteFileAtomically(path, PairMarkText(mark));
}

std::string PairFilesStamp(const std::string& blockPath, const std::string& fieldPath)
{
    std::string stamp;
    for (const std::string* path : {&blockPath, &fieldPath}) {
        struct stat st {};
        // If either file is missing or not regular, the whole stamp is empty, which KnownSound
        // never accepts.
        if (::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return {};
        char text[256];
        // Each file gets one line, block file first. Nanoseconds are padded to nine digits, so 5 s
        // and 7 ns print as 5.000000007.
        std::snprintf(text, sizeof text, "%llu %llu %lld %lld.%09ld %lld.%09ld\n",
                      static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                      static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                      st.st_mtim.tv_nsec, static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
        stamp += text;
    }
    return stamp;
}

} // namespace tavlo
