#include "store/record_files.h"

#include "core/file_io.h"
#include "core/parallel_slices.h"
#include "core/text_trim.h"
#include "store/block_index.h"
#include "store/link_values.h"
#include "store/pair_check.h"
#include "store/record_reading.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace tavlo {

std::string BlockFilePath(const std::string& rootPath, const std::string& spaceName)
{
    return rootPath + spaceName + "_" + "BlockRef.Dat";
}

std::string FieldFilePath(const std::string& rootPath, const std::string& spaceName)
{
    return rootPath + spaceName + "_" + "FieldRef.Dat";
}

namespace {

// A data file opened read-only for one load.
class TDataFile {
public:
    explicit TDataFile(const std::string& path) : path_(path)
    {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            throw EInOutError("Error while opening " + path);
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            ::close(fd_);
            throw EInOutError("Error while opening " + path);
        }
        size_ = static_cast<std::size_t>(st.st_size);
    }
    ~TDataFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TDataFile(const TDataFile&) = delete;
    TDataFile& operator=(const TDataFile&) = delete;

    std::size_t Size() const { return size_; }
    const std::string& Path() const { return path_; }
    int Fd() const { return fd_; }

    // Reads exactly size bytes; false on a read error or a short read.
    bool Read(void* buffer, std::size_t size)
    {
        char* p = static_cast<char*>(buffer);
        while (size > 0) {
            const ssize_t n = ::read(fd_, p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    std::string path_;
    int fd_ = -1;
    std::size_t size_ = 0;
};

// A GEDCOM level is 0 to 99; -1 marks an imported line that had no level
// number. Anything else is damage, and no later level arithmetic may see it.
bool IsStoredLevel(int32_t level)
{
    return level >= -1 && level <= 99;
}

template <typename Block>
void NoteBlock(const Block& block, int32_t i, int32_t& firstPersBlock, int32_t& firstFamBlock,
               int32_t& lastPersBlock)
{
    const auto name = block.BlockName.view();
    const bool person = TagIs(name, "INDI");
    if (firstPersBlock == 0 && person)
        firstPersBlock = i;
    if (firstPersBlock != 0 && person)
        lastPersBlock = i;
    if (firstFamBlock == 0 && TagIs(name, "FAM"))
        firstFamBlock = i;
}

// The records of a file into an array: the record arrays of a data space map
// the file, the arrays of the older layouts (read only to be converted) read it.
template <typename Array>
bool LoadRecords(TDataFile& file, Array& array, std::size_t n)
{
    using Record = typename Array::value_type;
    if constexpr (std::is_same_v<Array, TRecordArray<Record>>) {
        return array.LoadFile(file.Fd(), n);
    } else {
        array.clear();
        array.resize(n);
        return n == 0 || file.Read(array.data(), n * sizeof(Record));
    }
}

// The two files of a data space describe each other: a record names its first
// line in the line file, a line its record in the record file. Files that do
// not fit together (one of them cut short, emptied or from another data
// space) would load as a smaller data space without a word, and the next save
// would make that its own; the loads refuse them instead. What fits:
//   - a record's FieldID is -1 (no lines) or a line of the line file;
//   - a line's BlockID is 0 or a record of the record file (record + 1);
//   - a line file never stands beside an empty record file (a record file
//     beside an empty line file is sound when none of its records has lines);
//   - each record's chain is its own (ChainsFitTheirRecords).
// The first three are checked in the pass over its own records that the load
// makes anyway; kAnyCount leaves a side unchecked (the other file is unknown).
constexpr int64_t kAnyCount = INT64_MAX;

bool FirstLineFits(int32_t fieldId, int64_t lineCount)
{
    return fieldId == -1 || (fieldId >= 0 && fieldId < lineCount);
}

bool OwnerFits(int32_t blockId, int64_t recordCount)
{
    return blockId >= 0 && blockId <= recordCount;
}

// The number of records of the given size that the file at path holds;
// kAnyCount when it cannot be examined (its own load then reports that).
int64_t RecordsInFile(const std::string& path, std::size_t recordSize)
{
    const long long size = FileSizeOf(path);
    return size < 0 ? kAnyCount : static_cast<int64_t>(size) / static_cast<int64_t>(recordSize);
}

// Reads a block file of one layout. Raises EInOutError when the file cannot
// be opened; returns false when its size is no multiple of the record size,
// or it cannot be read, or a record shows a tag length above maxTagLen or a
// first line at or beyond lineCount.
template <typename Array>
bool ReadBlocks(const std::string& path, Array& blocks, int32_t& firstPersBlock,
                int32_t& firstFamBlock, int32_t& lastPersBlock, TBlockIDX& idx, unsigned maxTagLen,
                int64_t lineCount = kAnyCount)
{
    using Block = typename Array::value_type;
    firstPersBlock = 0;
    firstFamBlock = 0;
    lastPersBlock = 0;
    TDataFile file(path);
    if (file.Size() % sizeof(Block) != 0)
        return false;
    const std::size_t n = file.Size() / sizeof(Block);
    if (!LoadRecords(file, blocks, n))
        return false;
    idx.resize(n);
    // The records of a mapped file are touched here for the first time, and
    // the index is new memory: on several threads, so that their pages are
    // not waited for one by one. A record with a damaged tag ends the load;
    // the first of them counts, as in one pass.
    constexpr std::size_t kBlocksPerSlice = std::size_t{1} << 16;
    std::atomic<std::size_t> firstDamaged{n};
    ForEachSlice(n, kBlocksPerSlice, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < firstDamaged.load(std::memory_order_relaxed); ++i) {
            const Block& block = blocks[i];
            if (block.BlockName.Len > maxTagLen || !FirstLineFits(block.FieldID, lineCount)) {
                std::size_t seen = firstDamaged.load();
                while (i < seen && !firstDamaged.compare_exchange_weak(seen, i)) {
                }
                return;
            }
            idx[i] = MakeBlockID(static_cast<int32_t>(i), block.Adress.view());
        }
    });
    const std::size_t sound = firstDamaged.load();
    for (std::size_t i = 0; i < sound; ++i)
        NoteBlock(blocks[i], static_cast<int32_t>(i), firstPersBlock, firstFamBlock, lastPersBlock);
    if (sound < n) {
        // What one pass leaves: the entries of the records before the
        // damaged one, no entry from it on.
        std::fill(idx.begin() + static_cast<std::ptrdiff_t>(sound), idx.end(), TBlockID{});
        return false; // "Error while reading <path>", or a pair that does not fit
    }
    SortBlockIDX(idx);
    return true;
}

// A line outside every chain is one that an edit took out: blanked (no tag,
// no value), or one of the old sub-lines of an inline picture that became a
// record of its own (PictureLeftover). Any other line with a tag or a value
// that its record owns and its chain does not reach was cut off: a page of
// zeros over the end of the chain, a next-line number that skips it.
template <typename Field>
bool BelongsInItsChain(const Field& f)
{
    return f.BlockID > 0 && (f.FieldName.Len != 0 || f.DataStr.Len != 0);
}

// A line that holds a text of its own (not blank, not a pointer to a
// record). Only below such a line does a deeper line than the next level
// mean damage: the import keeps a line that another program wrote several
// levels deeper below a line without a text (an event, a pointer), and the
// record's first line below the record line.
template <typename Field>
bool HoldsText(const Field& f)
{
    const std::string_view value = TrimView(f.DataStr.view());
    return !value.empty() && !IsPointerValue(value);
}

template <typename Field>
bool PointsToAnObject(const Field& f)
{
    return f.Level == 1 && TagIs(f.FieldName.view(), "OBJE") && IsPointerValue(TrimView(f.DataStr.view()));
}

// Whether line i stands in the run of sub-lines (level 2 and deeper) right
// behind a level-1 OBJE line of its record that points to an object record:
// where the conversion of an inline picture leaves the picture's old lines,
// outside the chain. Told from the lines' order in the file alone, so that
// the line pass and the chain walk give the same answer for each line.
template <typename Field>
bool PictureLeftover(const Field* fields, std::size_t i)
{
    if (fields[i].Level < 2)
        return false;
    const int32_t owner = fields[i].BlockID;
    while (i-- > 0) {
        const Field& before = fields[i];
        if (before.BlockID != owner)
            return false;
        if (before.Level < 2)
            return PointsToAnObject(before);
    }
    return false;
}

// PictureLeftover for consecutive lines, each answered from the one before.
template <typename Field>
class TPictureRun {
public:
    explicit TPictureRun(const Field* fields) : fields_(fields) {}
    bool At(std::size_t i)
    {
        if (i == 0 || i != next_) {
            in_ = PictureLeftover(fields_, i);
        } else {
            const Field& f = fields_[i];
            const Field& before = fields_[i - 1];
            in_ = f.Level >= 2 && before.BlockID == f.BlockID && (before.Level >= 2 ? in_ : PointsToAnObject(before));
        }
        next_ = i + 1;
        return in_;
    }

private:
    const Field* fields_;
    std::size_t next_ = 0;
    bool in_ = false;
};

// The lines a chain must reach, counted over the whole line file: every line
// that belongs in a chain, and those of them that may stand outside as a
// converted picture's leftovers.
template <typename Field>
void CountHeldLines(const Field* fields, std::size_t from, std::size_t to, TLineTally& tally)
{
    TPictureRun<Field> run(fields);
    for (std::size_t i = from; i < to; ++i) {
        if (!BelongsInItsChain(fields[i]))
            continue;
        ++tally.Held;
        tally.Leftovers += run.At(i) ? 1 : 0;
    }
}

// A line follows the line before it in its chain as GEDCOM allows: no level
// below 0, level 0 only on a record's first line (which follows the record
// line itself), and at most one level deeper than a line that holds a text.
template <typename Field>
bool LevelFollows(const Field& f, const Field* before)
{
    if (f.Level < 0)
        return false;
    if (before == nullptr)
        return true;
    return f.Level > 0 && (f.Level <= before->Level + 1 || !HoldsText(*before));
}

// Every record's chain of lines is its own: its first line and each line
// after it are owned by the record (BlockID = record + 1), every next number
// names a line of the file, the levels follow each other (LevelFollows), and
// the chain reaches its end (NextID 0); and no line with a tag or a value is
// left outside its record's chain but a converted picture's old sub-lines. A
// first line owned by another record or by none, a chain that runs on into
// other records' lines or past the end of the file, a cut chain, a skipped
// line: each means lines lost or mixed up, and is refused. As every line
// names its one owner, chains of different records share no line, so the
// lines the walks reach are as many as the file holds exactly when none is
// left outside; the lines left outside are all picture leftovers exactly
// when the leftovers not reached are as many. A chain that goes on for more
// lines than the file holds has come round in a circle. Records are walked
// on several threads; the lines held are those the line pass counted
// (tally), or counted here.
template <typename Block, typename Field>
bool ChainsAreTheirOwn(const Block* blocks, std::size_t blockCount, const Field* fields, std::size_t fieldCount,
                       const TLineTally* tally = nullptr)
{
    const auto lines = static_cast<int64_t>(fieldCount);
    constexpr std::size_t kBlocksPerSlice = std::size_t{1} << 14;
    std::atomic<bool> failed{false};
    std::atomic<int64_t> reached{0}, reachedLeftovers{0};
    ForEachSlice(blockCount, kBlocksPerSlice, [&](std::size_t from, std::size_t to) {
        int64_t inChains = 0, leftovers = 0;
        TPictureRun<Field> run(fields);
        for (std::size_t i = from; i < to; ++i) {
            if (i % 1024 == 0 && failed.load(std::memory_order_relaxed))
                return;
            int64_t line = blocks[i].FieldID;
            if (line == -1)
                continue;
            const int64_t owner = static_cast<int64_t>(i) + 1;
            const Field* before = nullptr;
            for (int64_t walked = 0;; ++walked) {
                if (line < 0 || line >= lines || walked >= lines ||
                    fields[static_cast<std::size_t>(line)].BlockID != owner ||
                    !LevelFollows(fields[static_cast<std::size_t>(line)], before)) {
                    failed = true;
                    return;
                }
                const Field& f = fields[static_cast<std::size_t>(line)];
                if (BelongsInItsChain(f)) {
                    ++inChains;
                    leftovers += run.At(static_cast<std::size_t>(line)) ? 1 : 0;
                }
                before = &f;
                line = f.NextID;
                if (line == 0)
                    break;
            }
        }
        reached += inChains;
        reachedLeftovers += leftovers;
    });
    if (failed)
        return false;
    TLineTally held;
    if (tally != nullptr && tally->Counted) {
        held = *tally;
    } else {
        constexpr std::size_t kLinesPerSlice = std::size_t{1} << 18;
        std::atomic<int64_t> heldLines{0}, heldLeftovers{0};
        ForEachSlice(fieldCount, kLinesPerSlice, [&](std::size_t from, std::size_t to) {
            TLineTally slice;
            CountHeldLines(fields, from, to, slice);
            heldLines += slice.Held;
            heldLeftovers += slice.Leftovers;
        });
        held.Held = heldLines.load();
        held.Leftovers = heldLeftovers.load();
    }
    const int64_t outside = held.Held - reached.load();
    return outside >= 0 && outside == held.Leftovers - reachedLeftovers.load();
}

// True when check passes for every line. A large array is checked in slices
// by several threads at once: the lines of a mapped file may lie on pages
// touched here for the first time, and a single thread would wait for each
// of them in turn. With a tally, the lines that belong in a chain are counted
// on the way (CountHeldLines), while the pages are at hand.
template <typename Field, typename Check>
bool EveryLinePasses(const Field* fields, std::size_t n, Check check, TLineTally* tally)
{
    constexpr std::size_t kSliceBytes = std::size_t{64} << 20;
    std::atomic<bool> failed{false};
    std::atomic<int64_t> held{0}, leftovers{0};
    ForEachSlice(n, kSliceBytes / sizeof(Field), [&](std::size_t from, std::size_t to) {
        constexpr std::size_t kStep = 4096;
        TLineTally slice;
        for (std::size_t i = from; i < to && !failed.load(std::memory_order_relaxed);) {
            const std::size_t end = std::min(to, i + kStep);
            const std::size_t stepFrom = i;
            for (; i < end; ++i)
                if (!check(fields[i])) {
                    failed = true;
                    return;
                }
            if (tally != nullptr)
                CountHeldLines(fields, stepFrom, end, slice);
        }
        held += slice.Held;
        leftovers += slice.Leftovers;
    });
    if (failed)
        return false;
    if (tally != nullptr)
        *tally = TLineTally{held.load(), leftovers.load(), true};
    return true;
}

// Reads a line file of one layout; false as ReadBlocks, or when a line shows a
// damaged tag length or level or an owner that is not one of recordCount
// records. Lines known to be sound (the files passed this check before and
// have not changed since) are not looked at one by one.
template <typename Array>
bool ReadFields(const std::string& path, Array& fields, int32_t& lineCount, unsigned maxTagLen,
                ELineCheck lineCheck = ELineCheck::Every, int64_t recordCount = kAnyCount,
                TLineTally* tally = nullptr)
{
    using Field = typename Array::value_type;
    if (tally != nullptr)
        *tally = TLineTally{};
    TDataFile file(path);
    if (file.Size() % sizeof(Field) != 0)
        return false;
    const std::size_t n = file.Size() / sizeof(Field);
    if (n > 0 && recordCount == 0)
        return false; // lines without any record
    if (!LoadRecords(file, fields, n))
        return false;
    if (lineCheck == ELineCheck::Every &&
        !EveryLinePasses(
            fields.data(), n,
            [maxTagLen, recordCount](const Field& f) {
                return f.FieldName.Len <= maxTagLen && IsStoredLevel(f.Level) && OwnerFits(f.BlockID, recordCount);
            },
            tally))
        return false;
    lineCount = static_cast<int32_t>(n);
    return true;
}

template <typename To, typename From>
void CopyShort(To& to, const From& from)
{
    to.assign(from.view());
}

TBlockRef ConvertBlock(const T64BlockRef& old)
{
    TBlockRef b = EmptyBlockRef();
    CopyShort(b.BlockName, old.BlockName);
    CopyShort(b.Adress, old.Adress);
    b.FieldID = old.FieldID;
    return b;
}

TBlockRef ConvertBlock(const T63BlockRef& old)
{
    TBlockRef b = EmptyBlockRef();
    CopyShort(b.BlockName, old.BlockName);
    CopyShort(b.Adress, old.Adress);
    b.FieldID = old.FieldID;
    return b;
}

template <typename Old>
TFieldRef ConvertField(const Old& old)
{
    TFieldRef f = EmptyFieldRef();
    f.BlockID = old.BlockID;
    CopyShort(f.FieldName, old.FieldName);
    f.Level = old.Level;
    // The value's bytes are copied unchanged (the old room of 99 fits).
    f.DataStr.Len = static_cast<uint8_t>(old.DataStr.size());
    std::memcpy(f.DataStr.Text, old.DataStr.Text, old.DataStr.size());
    f.NextID = old.NextID;
    return f;
}

template <typename Array>
int32_t WriteArrayFile(const std::string& path, const Array& array)
{
    const auto bytes = std::string_view(reinterpret_cast<const char*>(array.data()),
                                        array.size() * sizeof(typename Array::value_type));
    return WriteFileAtomically(path, bytes) ? 0 : -1;
}

template <typename Old>
int32_t LoadOldBlocks(std::vector<Old>& blocks, int32_t& firstPersBlock, int32_t& firstFamBlock,
                      int32_t& lastPersBlock, TBlockIDX& idx, const std::string& path, unsigned maxTagLen)
{
    try {
        return ReadBlocks(path, blocks, firstPersBlock, firstFamBlock, lastPersBlock, idx, maxTagLen) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

template <typename Old>
int32_t LoadOldFields(std::vector<Old>& fields, const std::string& path, int32_t& lineCount, unsigned maxTagLen)
{
    try {
        return ReadFields(path, fields, lineCount, maxTagLen) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

} // namespace

int32_t LoadT64BlockIndex(T64BlockIndex& blocks, int32_t& firstPersBlock, int32_t& firstFamBlock,
                          int32_t& lastPersBlock, TBlockIDX& idx, const std::string& rootPath,
                          const std::string& spaceName)
{
    return LoadOldBlocks(blocks, firstPersBlock, firstFamBlock, lastPersBlock, idx,
                         BlockFilePath(rootPath, spaceName), 13);
}

int32_t LoadT63BlockIndex(T63BlockIndex& blocks, int32_t& firstPersBlock, int32_t& firstFamBlock,
                          int32_t& lastPersBlock, TBlockIDX& idx, const std::string& rootPath,
                          const std::string& spaceName)
{
    return LoadOldBlocks(blocks, firstPersBlock, firstFamBlock, lastPersBlock, idx,
                         BlockFilePath(rootPath, spaceName), 9);
}

int32_t LoadT64FieldIndex(T64FieldIndex& fields, const std::string& rootPath, const std::string& spaceName,
                          int32_t& lineCount)
{
    return LoadOldFields(fields, FieldFilePath(rootPath, spaceName), lineCount, 13);
}

int32_t LoadT63FieldIndex(T63FieldIndex& fields, const std::string& rootPath, const std::string& spaceName,
                          int32_t& lineCount)
{
    return LoadOldFields(fields, FieldFilePath(rootPath, spaceName), lineCount, 9);
}

namespace {

enum class ELayout { Current, T64, T63, None };

struct TLayoutSizes {
    ELayout Layout;
    std::size_t Block, Field;
    unsigned MaxTagLen;
};

constexpr TLayoutSizes kLayouts[] = {{ELayout::Current, sizeof(TBlockRef), sizeof(TFieldRef), 13},
                                     {ELayout::T64, sizeof(T64BlockRef), sizeof(T64FieldRef), 13},
                                     {ELayout::T63, sizeof(T63BlockRef), sizeof(T63FieldRef), 9}};

// The records of a file as they stand, without a copy (mapped where the file
// system allows it); empty when the file cannot be read.
class TFileRecords {
public:
    explicit TFileRecords(const std::string& path)
    {
        try {
            TDataFile file(path);
            read_ = memory_.LoadFile(file.Fd(), file.Size());
            size_ = read_ ? file.Size() : 0;
        } catch (...) {
            memory_.Release();
        }
    }
    bool Read() const { return read_; }
    template <typename Record>
    const Record* As() const
    {
        return reinterpret_cast<const Record*>(memory_.Data());
    }
    template <typename Record>
    std::size_t Count() const
    {
        return size_ / sizeof(Record);
    }

private:
    TRecordMemory memory_;
    std::size_t size_ = 0;
    bool read_ = false;
};

// Every record and line of a pair as a data space of that layout holds them:
// tag and text lengths within their room, levels of GEDCOM, every chain number
// inside the arrays, and each record's chain its own.
template <typename Block, typename Field>
bool PassesFullCheck(const TFileRecords& blockFile, const TFileRecords& fieldFile, unsigned maxTagLen)
{
    const Block* blocks = blockFile.As<Block>();
    const Field* fields = fieldFile.As<Field>();
    const std::size_t blockCount = blockFile.Count<Block>();
    const std::size_t fieldCount = fieldFile.Count<Field>();
    const auto lines = static_cast<int64_t>(fieldCount);
    const auto records = static_cast<int64_t>(blockCount);
    for (std::size_t i = 0; i < blockCount; ++i) {
        const Block& b = blocks[i];
        if (b.BlockName.Len > maxTagLen || b.Adress.Len > decltype(b.Adress)::Capacity)
            return false;
        if (b.FieldID < -1 || b.FieldID >= lines)
            return false;
        if (b.FieldID >= 0 && fields[static_cast<std::size_t>(b.FieldID)].BlockID != static_cast<int64_t>(i) + 1)
            return false;
    }
    for (std::size_t i = 0; i < fieldCount; ++i) {
        const Field& f = fields[i];
        if (f.FieldName.Len > maxTagLen || f.DataStr.Len > decltype(f.DataStr)::Capacity || !IsStoredLevel(f.Level))
            return false;
        if (f.BlockID < 0 || f.BlockID > records || f.NextID < 0 || f.NextID >= lines)
            return false;
    }
    return ChainsAreTheirOwn(blocks, blockCount, fields, fieldCount);
}

bool PairPassesFullCheck(const TLayoutSizes& l, const TFileRecords& blocks, const TFileRecords& fields)
{
    switch (l.Layout) {
    case ELayout::Current:
        return PassesFullCheck<TBlockRef, TFieldRef>(blocks, fields, l.MaxTagLen);
    case ELayout::T64:
        return PassesFullCheck<T64BlockRef, T64FieldRef>(blocks, fields, l.MaxTagLen);
    case ELayout::T63:
        return PassesFullCheck<T63BlockRef, T63FieldRef>(blocks, fields, l.MaxTagLen);
    case ELayout::None:
        break;
    }
    return false;
}

// The layout of a pair of files. Only a layout whose record sizes divide both
// file sizes can be the one; where several can, the one whose records pass
// the full check wins (the current layout first). Where none passes, the
// current layout is tried when it fits (its own load checks still apply).
// A missing file gives the current layout, whose load raises the error.
ELayout ChooseLayout(const std::string& blockPath, const std::string& fieldPath)
{
    const long long blockSize = FileSizeOf(blockPath);
    const long long fieldSize = FileSizeOf(fieldPath);
    if (blockSize < 0 || fieldSize < 0)
        return ELayout::Current;
    std::vector<const TLayoutSizes*> fitting;
    for (const auto& l : kLayouts)
        if (blockSize % static_cast<long long>(l.Block) == 0 && fieldSize % static_cast<long long>(l.Field) == 0)
            fitting.push_back(&l);
    if (fitting.empty())
        return ELayout::None;
    if (fitting.size() == 1 || (blockSize == 0 && fieldSize == 0))
        return fitting.front()->Layout;
    const TFileRecords blocks(blockPath), fields(fieldPath);
    if (!blocks.Read() || !fields.Read())
        return ELayout::Current;
    for (const TLayoutSizes* l : fitting)
        if (PairPassesFullCheck(*l, blocks, fields))
            return l->Layout;
    return fitting.front()->Layout == ELayout::Current ? ELayout::Current : ELayout::None;
}

// Reads an older pair and converts it in memory; false when it does not read.
template <typename OldBlocks, typename OldFields>
bool ReadOlderPair(const std::string& blockPath, const std::string& fieldPath, unsigned maxTagLen,
                   TBlockIndex& blocks, TFieldIndex& fields)
{
    OldBlocks oldBlocks;
    OldFields oldFields;
    int32_t a = 0, b = 0, c = 0, lines = 0;
    TBlockIDX idx;
    if (LoadOldBlocks(oldBlocks, a, b, c, idx, blockPath, maxTagLen) != 0 ||
        LoadOldFields(oldFields, fieldPath, lines, maxTagLen) != 0)
        return false;
    // An older pair that does not fit together is refused before anything
    // is converted or written.
    const auto recordCount = static_cast<int64_t>(oldBlocks.size());
    const auto lineCount = static_cast<int64_t>(oldFields.size());
    if (lineCount > 0 && recordCount == 0)
        return false;
    for (const auto& oldBlock : oldBlocks)
        if (!FirstLineFits(oldBlock.FieldID, lineCount))
            return false;
    for (const auto& oldField : oldFields)
        if (!OwnerFits(oldField.BlockID, recordCount))
            return false;
    if (!ChainsAreTheirOwn(oldBlocks.data(), oldBlocks.size(), oldFields.data(), oldFields.size()))
        return false;
    blocks.resize(oldBlocks.size());
    for (std::size_t i = 0; i < oldBlocks.size(); ++i)
        blocks[i] = ConvertBlock(oldBlocks[i]);
    fields.resize(oldFields.size());
    for (std::size_t i = 0; i < oldFields.size(); ++i)
        fields[i] = ConvertField(oldFields[i]);
    return true;
}

// Converts an older pair into the current layout on disk: the originals stay
// beside it (".old"), and the converted pair replaces them together, so a
// crash leaves either the old pair or the converted one.
// Reads a pair of an older layout from any two paths, converted.
bool ReadOlderPair(ELayout layout, const std::string& blockPath, const std::string& fieldPath, TBlockIndex& blocks,
                   TFieldIndex& fields)
{
    return layout == ELayout::T64
               ? ReadOlderPair<T64BlockIndex, T64FieldIndex>(blockPath, fieldPath, 13, blocks, fields)
               : ReadOlderPair<T63BlockIndex, T63FieldIndex>(blockPath, fieldPath, 9, blocks, fields);
}

bool ConvertOlderPair(const std::string& rootPath, const std::string& spaceName, ELayout layout)
{
    TBlockIndex blocks;
    TFieldIndex fields;
    const bool read =
        !ReadPairMark(PairMarkPath(FieldFilePath(rootPath, spaceName))).Check &&
        ReadOlderPair(layout, BlockFilePath(rootPath, spaceName), FieldFilePath(rootPath, spaceName), blocks, fields);
    if (!read)
        return false;
    const std::string blockPath = BlockFilePath(rootPath, spaceName);
    const std::string fieldPath = FieldFilePath(rootPath, spaceName);
    if (!LinkOrCopyFile(blockPath, blockPath + ".old") || !LinkOrCopyFile(fieldPath, fieldPath + ".old"))
        return false;
    int32_t saved = 0;
    return SaveIndexFiles(fieldPath, blockPath, blocks, fields, saved) == 0;
}

// Brings the pair into a state a load can read: an interrupted replacement
// is completed or undone, an older layout converted. False when the pair
// has no layout it can be read in.
bool PreparePair(const std::string& rootPath, const std::string& spaceName)
{
    const std::string blockPath = BlockFilePath(rootPath, spaceName);
    const std::string fieldPath = FieldFilePath(rootPath, spaceName);
    RecoverPairFiles(fieldPath, blockPath);
    const ELayout layout = ChooseLayout(blockPath, fieldPath);
    if (layout == ELayout::None)
        return false;
    return layout == ELayout::Current || ConvertOlderPair(rootPath, spaceName, layout);
}

} // namespace

int32_t LoadBlockIndex(TBlockIndex& blocks, int32_t& firstPersBlock, int32_t& firstFamBlock, int32_t& lastPersBlock,
                       TBlockIDX& idx, const std::string& rootPath, const std::string& spaceName)
{
    if (!PreparePair(rootPath, spaceName)) {
        firstPersBlock = firstFamBlock = lastPersBlock = 0;
        return -1;
    }
    // Opening failures leave as EInOutError.
    const std::string path = BlockFilePath(rootPath, spaceName);
    const int64_t lines = RecordsInFile(FieldFilePath(rootPath, spaceName), sizeof(TFieldRef));
    return ReadBlocks(path, blocks, firstPersBlock, firstFamBlock, lastPersBlock, idx, 13, lines) ? 0 : -1;
}

int32_t LoadFieldIndex(TFieldIndex& fields, const std::string& rootPath, const std::string& spaceName,
                       int32_t& lineCount, ELineCheck lineCheck, TLineTally* tally)
{
    if (!PreparePair(rootPath, spaceName))
        return -1;
    int32_t count = 0;
    const int64_t records = RecordsInFile(BlockFilePath(rootPath, spaceName), sizeof(TBlockRef));
    if (!ReadFields(FieldFilePath(rootPath, spaceName), fields, count, 13, lineCheck, records, tally))
        return -1;
    lineCount = count;
    return 0;
}

int32_t LoadPairFromFiles(const std::string& blockPath, const std::string& fieldPath, TBlockIndex& blocks,
                          TFieldIndex& fields, std::optional<TPairCheck>* check)
{
    try {
        const TPairMark mark = ReadPairMark(PairMarkPath(fieldPath));
        if (check != nullptr)
            *check = mark.Check;
        const ELayout layout = ChooseLayout(blockPath, fieldPath);
        if (layout == ELayout::None)
            return -1;
        // A check value is only ever written for the current layout.
        if (layout != ELayout::Current)
            return !mark.Check && ReadOlderPair(layout, blockPath, fieldPath, blocks, fields)
                       ? 0
                       : -1;
        int32_t a = 0, b = 0, c = 0, lines = 0;
        TBlockIDX idx;
        const int64_t lineCount = RecordsInFile(fieldPath, sizeof(TFieldRef));
        const int64_t recordCount = RecordsInFile(blockPath, sizeof(TBlockRef));
        TLineTally tally;
        return ReadBlocks(blockPath, blocks, a, b, c, idx, 13, lineCount) &&
                       ReadFields(fieldPath, fields, lines, 13, ELineCheck::Every, recordCount, &tally) &&
                       ChainsFitTheirRecords(blocks, fields, &tally) &&
                       FitsItsCheckValue(mark, blocks, fields)
                   ? 0
                   : -1;
    } catch (const EInOutError&) {
        return -1;
    }
}
bool ChainsFitTheirRecords(const TBlockIndex& blocks, const TFieldIndex& fields, const TLineTally* tally)
{
    return ChainsAreTheirOwn(blocks.data(), blocks.size(), fields.data(), fields.size(), tally);
}

int32_t WriteBlockIndexFile(const std::string& path, const TBlockIndex& blocks)
{
    return WriteArrayFile(path, blocks);
}

int32_t WriteFieldIndexFile(const std::string& path, const TFieldIndex& fields)
{
    return WriteArrayFile(path, fields);
}

std::string AsidePath(const std::string& path)
{
    return path + ".aside~";
}

namespace {

// The steps of one pair replacement, undone in reverse when one fails. The
// mark beside the pair (PairMarkPath) goes with it: it names the files it
// belongs to, so the old one is set aside with them, and a new one written
// for the new files (under its temporary name) takes its place last.
class TPairReplacement {
public:
    TPairReplacement(const std::string& fieldPath, const std::string& blockPath)
        : paths_{fieldPath, blockPath, PairMarkPath(fieldPath)}
    {
    }

    bool Run()
    {
        // The new files' names must be on disk before the old pair steps aside.
        if (!SyncFolderOf(paths_[0]))
            return Undo();
        for (int k = 0; k < kMembers; ++k) {
            had_[k] = Member(k) && FileExists(paths_[k]);
            if (had_[k] && !RenameFile(paths_[k], AsidePath(paths_[k])))
                return Undo();
            aside_[k] = had_[k];
        }
        // The line file first, then the record file, then the mark: a mark
        // in place means both files of its pair are.
        for (int k = 0; k < kMembers; ++k) {
            if (k == kMark && (!Member(k) || !FileExists(TempPathFor(paths_[k]))))
                continue;
            if (!RenameFile(TempPathFor(paths_[k]), paths_[k]))
                return Undo();
            placed_[k] = true;
        }
        if (!SyncFolderOf(paths_[0]))
            return Undo();
        // Both new files are in place: the replacement stands.
        for (int k = 0; k < kMembers; ++k)
            if (aside_[k])
                RemoveFile(AsidePath(paths_[k]));
        SyncFolderOf(paths_[0]);
        return true;
    }

private:
    static constexpr int kMembers = 3;
    static constexpr int kMark = 2;

    bool Member(int k) const { return !paths_[k].empty(); }

    bool Undo()
    {
        for (int k = kMembers - 1; k >= 0; --k) {
            if (!Member(k))
                continue;
            if (aside_[k])
                ::rename(AsidePath(paths_[k]).c_str(), paths_[k].c_str());
            else if (placed_[k])
                ::unlink(paths_[k].c_str());
            ::unlink(TempPathFor(paths_[k]).c_str());
        }
        SyncFolderOf(paths_[0]);
        return false;
    }

    std::string paths_[kMembers];
    bool had_[kMembers] = {false, false, false};
    bool aside_[kMembers] = {false, false, false};
    bool placed_[kMembers] = {false, false, false};
};

} // namespace

int32_t CommitPairFiles(const std::string& fieldPath, const std::string& blockPath)
{
    return TPairReplacement(fieldPath, blockPath).Run() ? 0 : -1;
}

void RecoverPairFiles(const std::string& fieldPath, const std::string& blockPath)
{
    const std::string markPath = PairMarkPath(fieldPath);
    std::vector<std::string> paths{fieldPath, blockPath};
    if (!markPath.empty())
        paths.push_back(markPath);
    bool asides = false, temps = false;
    for (const auto& p : paths) {
        asides = asides || FileExists(AsidePath(p));
        temps = temps || FileExists(TempPathFor(p));
    }
    if (!asides && !temps)
        return;
    // The mark is renamed in last, so a temporary mark left means the
    // replacement did not end.
    const bool placed = !temps && FileExists(fieldPath) && FileExists(blockPath);
    for (const auto& p : paths) {
        if (FileExists(AsidePath(p))) {
            // Both new files in place: the old one goes. Otherwise the old
            // file comes back over whatever new file stands there.
            if (placed)
                ::unlink(AsidePath(p).c_str());
            else
                ::rename(AsidePath(p).c_str(), p.c_str());
        }
        // A temporary file is either a piece of an interrupted write or a
        // new file whose replacement is being undone.
        ::unlink(TempPathFor(p).c_str());
    }
    SyncFolderOf(fieldPath);
}

int32_t SaveIndexFiles(const std::string& fieldPath, const std::string& blockPath, const TBlockIndex& blocks,
                       const TFieldIndex& fields, int32_t& savedCount, const TPairCheck* knownCheck)
{
    const std::string fieldTemp = TempPathFor(fieldPath);
    const std::string blockTemp = TempPathFor(blockPath);
    const std::string markPath = PairMarkPath(fieldPath);
    const auto fieldBytes =
        std::string_view(reinterpret_cast<const char*>(fields.data()), fields.size() * sizeof(TFieldRef));
    const auto blockBytes =
        std::string_view(reinterpret_cast<const char*>(blocks.data()), blocks.size() * sizeof(TBlockRef));
    // The check value of what is written goes into the new mark, which
    // replaces the old one together with the pair.
    TPairMark mark;
    if (!markPath.empty())
        mark.Check = knownCheck != nullptr ? *knownCheck : PairCheckOf(blocks, fields);
    const auto removeTemps = [&] {
        ::unlink(fieldTemp.c_str());
        ::unlink(blockTemp.c_str());
    };
    if (!WriteTempFile(fieldTemp, fieldBytes))
        return -1;
    if (!WriteTempFile(blockTemp, blockBytes)) {
        removeTemps();
        return -1;
    }
    if (!markPath.empty() && !WriteTempFile(TempPathFor(markPath), PairMarkText(mark))) {
        removeTemps();
        return -1;
    }
    if (CommitPairFiles(fieldPath, blockPath) != 0)
        return -1;
    savedCount = static_cast<int32_t>(fields.size());
    // The program knows what it wrote: the files of this stamp are the
    // arrays it holds, so the next load need not check them again. A mark
    // that cannot be rewritten keeps the check value alone, and the next
    // load checks.
    mark.Stamp = PairFilesStamp(blockPath, fieldPath);
    if (!mark.Stamp.empty() && !markPath.empty()) {
        mark.Checks = kFullChecks;
        WritePairMark(markPath, mark);
    }
    return 0;
}

} // namespace tavlo
