#include "store/record_files.h"

#include "core/file_io.h"
#include "store/block_index.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

template <typename Block>
void NoteBlock(const Block& block, int32_t i, int32_t& firstPersBlock, int32_t& firstFamBlock,
               int32_t& lastPersBlock)
{
    const auto name = block.BlockName.view();
    if (firstPersBlock == 0 && name == "INDI")
        firstPersBlock = i;
    if (firstPersBlock != 0 && name == "INDI")
        lastPersBlock = i;
    if (firstFamBlock == 0 && name == "FAM")
        firstFamBlock = i;
}

// Reads a block file of one layout record by record. Raises EInOutError when
// the file cannot be opened; returns false when a record cannot be read or
// shows a tag length above maxTagLen.
template <typename Array>
bool ReadBlocks(const std::string& path, Array& blocks, int32_t& firstPersBlock,
                int32_t& firstFamBlock, int32_t& lastPersBlock, TBlockIDX& idx, unsigned maxTagLen)
{
    using Block = typename Array::value_type;
    firstPersBlock = 0;
    firstFamBlock = 0;
    lastPersBlock = 0;
    TDataFile file(path);
    const std::size_t n = file.Size() / sizeof(Block);
    std::vector<char> buffer(n * sizeof(Block));
    if (n > 0 && !file.Read(buffer.data(), buffer.size()))
        return false;
    blocks.resize(n);
    idx.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Block& block = blocks[i];
        std::memcpy(&block, buffer.data() + i * sizeof(Block), sizeof(Block));
        if (block.BlockName.Len > maxTagLen)
            return false; // "Error while reading <path>"
        idx[i] = MakeBlockID(static_cast<int32_t>(i), block.Adress.view());
        NoteBlock(block, static_cast<int32_t>(i), firstPersBlock, firstFamBlock, lastPersBlock);
    }
    SortBlockIDX(idx);
    return true;
}

template <typename Array>
bool ReadFields(const std::string& path, Array& fields, int32_t& lineCount, unsigned maxTagLen)
{
    using Field = typename Array::value_type;
    TDataFile file(path);
    const std::size_t n = file.Size() / sizeof(Field);
    fields.clear();
    fields.resize(n);
    if (n > 0 && !file.Read(fields.data(), n * sizeof(Field)))
        return false;
    for (const auto& f : fields)
        if (f.FieldName.Len > maxTagLen)
            return false;
    lineCount = static_cast<int32_t>(n);
    return true;
}

// An older layout is taken for such only when the file cannot be one of the
// current layout: its size is a multiple of the old record size and not of
// the current one. A current file with a damaged byte is never converted.
bool MayBeOlderLayout(const std::string& path, std::size_t currentSize, std::size_t oldSize)
{
    const long long size = FileSizeOf(path);
    return size > 0 && size % static_cast<long long>(oldSize) == 0 &&
           size % static_cast<long long>(currentSize) != 0;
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

// Writes the converted array and keeps the original file beside it.
template <typename Array>
int32_t WriteConverted(const std::string& path, const Array& array)
{
    const std::string temp = TempPathFor(path);
    if (!WriteTempFile(temp, std::string_view(reinterpret_cast<const char*>(array.data()),
                                              array.size() * sizeof(typename Array::value_type))))
        return -1;
    const std::string kept = path + ".old";
    if (::rename(path.c_str(), kept.c_str()) != 0) {
        ::unlink(temp.c_str());
        return -1;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::rename(kept.c_str(), path.c_str());
        ::unlink(temp.c_str());
        return -1;
    }
    return 0;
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
                      int32_t& lastPersBlock, TBlockIDX& idx, const std::string& rootPath,
                      const std::string& spaceName, unsigned maxTagLen)
{
    try {
        const std::string path = BlockFilePath(rootPath, spaceName);
        return ReadBlocks(path, blocks, firstPersBlock, firstFamBlock, lastPersBlock, idx, maxTagLen) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

template <typename Old>
int32_t LoadOldFields(std::vector<Old>& fields, const std::string& rootPath, const std::string& spaceName,
                      int32_t& lineCount, unsigned maxTagLen)
{
    try {
        return ReadFields(FieldFilePath(rootPath, spaceName), fields, lineCount, maxTagLen) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

} // namespace

int32_t LoadT64BlockIndex(T64BlockIndex& blocks, int32_t& firstPersBlock, int32_t& firstFamBlock,
                          int32_t& lastPersBlock, TBlockIDX& idx, const std::string& rootPath,
                          const std::string& spaceName)
{
    return LoadOldBlocks(blocks, firstPersBlock, firstFamBlock, lastPersBlock, idx, rootPath, spaceName, 13);
}

int32_t LoadT63BlockIndex(T63BlockIndex& blocks, int32_t& firstPersBlock, int32_t& firstFamBlock,
                          int32_t& lastPersBlock, TBlockIDX& idx, const std::string& rootPath,
                          const std::string& spaceName)
{
    return LoadOldBlocks(blocks, firstPersBlock, firstFamBlock, lastPersBlock, idx, rootPath, spaceName, 9);
}

int32_t LoadT64FieldIndex(T64FieldIndex& fields, const std::string& rootPath, const std::string& spaceName,
                          int32_t& lineCount)
{
    return LoadOldFields(fields, rootPath, spaceName, lineCount, 13);
}

int32_t LoadT63FieldIndex(T63FieldIndex& fields, const std::string& rootPath, const std::string& spaceName,
                          int32_t& lineCount)
{
    return LoadOldFields(fields, rootPath, spaceName, lineCount, 9);
}

int32_t LoadBlockIndex(TBlockIndex& blocks, int32_t& firstPersBlock, int32_t& firstFamBlock, int32_t& lastPersBlock,
                       TBlockIDX& idx, const std::string& rootPath, const std::string& spaceName)
{
    const std::string path = BlockFilePath(rootPath, spaceName);
    // Opening failures leave as EInOutError.
    if (ReadBlocks(path, blocks, firstPersBlock, firstFamBlock, lastPersBlock, idx, 13))
        return 0;

    if (MayBeOlderLayout(path, sizeof(TBlockRef), sizeof(T64BlockRef))) {
        T64BlockIndex old;
        if (LoadT64BlockIndex(old, firstPersBlock, firstFamBlock, lastPersBlock, idx, rootPath, spaceName) == 0) {
            blocks.resize(old.size());
            for (std::size_t i = 0; i < old.size(); ++i)
                blocks[i] = ConvertBlock(old[i]);
            return WriteConverted(path, blocks);
        }
    }
    if (MayBeOlderLayout(path, sizeof(TBlockRef), sizeof(T63BlockRef))) {
        T63BlockIndex old;
        if (LoadT63BlockIndex(old, firstPersBlock, firstFamBlock, lastPersBlock, idx, rootPath, spaceName) == 0) {
            blocks.resize(old.size());
            for (std::size_t i = 0; i < old.size(); ++i)
                blocks[i] = ConvertBlock(old[i]);
            return WriteConverted(path, blocks);
        }
    }
    return -1;
}

int32_t LoadFieldIndex(TFieldIndex& fields, const std::string& rootPath, const std::string& spaceName,
                       int32_t& lineCount)
{
    const std::string path = FieldFilePath(rootPath, spaceName);
    int32_t count = 0;
    if (ReadFields(path, fields, count, 13)) {
        lineCount = count;
        return 0;
    }
    if (MayBeOlderLayout(path, sizeof(TFieldRef), sizeof(T64FieldRef))) {
        T64FieldIndex old;
        if (LoadT64FieldIndex(old, rootPath, spaceName, count) == 0) {
            fields.resize(old.size());
            for (std::size_t i = 0; i < old.size(); ++i)
                fields[i] = ConvertField(old[i]);
            lineCount = count;
            return WriteConverted(path, fields);
        }
    }
    if (MayBeOlderLayout(path, sizeof(TFieldRef), sizeof(T63FieldRef))) {
        T63FieldIndex old;
        if (LoadT63FieldIndex(old, rootPath, spaceName, count) == 0) {
            fields.resize(old.size());
            for (std::size_t i = 0; i < old.size(); ++i)
                fields[i] = ConvertField(old[i]);
            lineCount = count;
            return WriteConverted(path, fields);
        }
    }
    return -1;
}

int32_t WriteBlockIndexFile(const std::string& path, const TBlockIndex& blocks)
{
    return WriteArrayFile(path, blocks);
}

int32_t WriteFieldIndexFile(const std::string& path, const TFieldIndex& fields)
{
    return WriteArrayFile(path, fields);
}

int32_t SaveIndexFiles(const std::string& fieldPath, const std::string& blockPath, const TBlockIndex& blocks,
                       const TFieldIndex& fields, int32_t& savedCount)
{
    const std::string fieldTemp = TempPathFor(fieldPath);
    const std::string blockTemp = TempPathFor(blockPath);
    const auto fieldBytes =
        std::string_view(reinterpret_cast<const char*>(fields.data()), fields.size() * sizeof(TFieldRef));
    const auto blockBytes =
        std::string_view(reinterpret_cast<const char*>(blocks.data()), blocks.size() * sizeof(TBlockRef));
    if (!WriteTempFile(fieldTemp, fieldBytes))
        return -1;
    if (!WriteTempFile(blockTemp, blockBytes)) {
        ::unlink(fieldTemp.c_str());
        return -1;
    }
    // Both files are complete on disk; now they take the place of the old pair,
    // the line file first.
    if (!CommitTempFile(fieldTemp, fieldPath)) {
        ::unlink(blockTemp.c_str());
        return -1;
    }
    if (!CommitTempFile(blockTemp, blockPath))
        return -1;
    savedCount = static_cast<int32_t>(fields.size());
    return 0;
}

} // namespace tavlo
