// What every wrapper of the binding (TTavloImport) shares: the busy cursor,
// the refusal of calls that arrive while an export runs, the reply buffers
// and the second call when a reply did not fit.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace tavlo {

// Reply buffer sizes in bytes.
constexpr int32_t RecordBufferSize = 262144;       // single records, texts, ID lists
constexpr int32_t ListBufferSize = 1048576;        // name, place, media and complete lists
constexpr int32_t WholeSpaceBufferSize = 33554432; // all persons, all families
constexpr int32_t MappingBufferSize = 1024;        // the source-name mapping

// The scope of one wrapper call. The outermost wrapper with the busy cursor
// shows it and restores the cursor shown before when it ends, also when an
// error passes through; nested wrappers leave the cursor alone.
//
// While an export runs, the library lets the windows process their messages
// (backup pruning, merges, its message box). A wrapper reached from such a
// message must not enter the library again: Allowed() is then false and the
// wrapper returns its failure result at once.
class TWrapperFrame {
public:
    enum class ECursor { Busy, Unchanged };

    explicit TWrapperFrame(ECursor cursor = ECursor::Busy);
    ~TWrapperFrame();
    TWrapperFrame(const TWrapperFrame&) = delete;
    TWrapperFrame& operator=(const TWrapperFrame&) = delete;

    bool Allowed() const { return allowed_; }

private:
    bool allowed_ = false;
    bool busyCursor_ = false;
    bool setCursor_ = false;
};

// True while an export of the library runs.
bool LibraryBusy();

// Marks the library as busy for the duration of one export call.
class TExportCall {
public:
    TExportCall();
    ~TExportCall();
    TExportCall(const TExportCall&) = delete;
    TExportCall& operator=(const TExportCall&) = delete;
};

template <typename Call>
auto CallExport(Call&& call)
{
    TExportCall mark;
    return call();
}

// A reply buffer for one call. The 256 KiB and 1 MiB buffers come from a
// small pool (each nested wrapper gets its own), and the last whole-data-space
// buffer is kept for the next call. Only the first byte is zeroed: the
// library ends every reply with a zero byte, and a failed call leaves the
// buffer as it was.
class TReplyBuffer {
public:
    explicit TReplyBuffer(int32_t size);
    ~TReplyBuffer();
    TReplyBuffer(const TReplyBuffer&) = delete;
    TReplyBuffer& operator=(const TReplyBuffer&) = delete;

    char* Data() { return data_.get(); }
    int32_t Size() const { return size_; }
    // Replaces the buffer by one of the new size; the content is lost.
    void Resize(int32_t size);
    void ClearText() { data_[0] = '\0'; }

    // The reply: the bytes up to the first zero byte.
    std::string_view Text() const;
    // True when the reply took every byte the library could write (size - 1):
    // it may have been cut.
    bool Filled() const;

private:
    std::unique_ptr<char[]> data_;
    int32_t size_ = 0;
};

// What the result of a reading export says about the length of its reply.
enum class EReplyLength {
    Measured,   // the result is the length of the whole reply
    SingleText, // the result is the length minus one
    Unknown,    // the result is a count of entries
    NoRepeat    // a creating export: never called twice
};

// The size for a second call when the reply filled the buffer, 0 when the
// reply is complete as it stands.
int32_t NextReplySize(const TReplyBuffer& buffer, EReplyLength length, int32_t result);

// Calls a reading export, call(buffer, size) -> result, and calls it again
// with a larger buffer as long as the reply was cut. The library cuts a reply
// silently and answers as if it had fitted; a cut ID list would end in a
// shortened number that names another record.
template <typename Call>
int32_t ReadReply(TReplyBuffer& buffer, EReplyLength length, Call&& call)
{
    buffer.ClearText();
    int32_t result = CallExport([&] { return call(buffer.Data(), buffer.Size()); });
    while (result >= 0) {
        const int32_t next = NextReplySize(buffer, length, result);
        if (next == 0)
            break;
        buffer.Resize(next);
        buffer.ClearText();
        result = CallExport([&] { return call(buffer.Data(), buffer.Size()); });
    }
    return result;
}

} // namespace tavlo
