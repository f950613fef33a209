/*
 * Holds the process-wide state behind the wrapper scopes. A depth counter of running exports lets
 * a frame refuse re-entry, and a depth counter of busy frames lets only the outermost frame set
 * and restore the override cursor. TakeBuffer and GiveBack pair up so that a reply buffer returns
 * to a small per-size pool, or to the single large slot, when its TReplyBuffer ends or resizes.
 * NextReplySize turns an export's result into the size for a retry.
 */
#include "services/wrapper_frame.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace tavlo {

namespace {

// The nesting depth of TExportCall scopes; any value above zero means an export is running.
int ExportDepth = 0;
int BusyCursorDepth = 0;

// Checked so that frames also work under a QCoreApplication without a GUI, where the override
// cursor cannot be used.
bool HasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Free buffers of the two pooled sizes. A handful is enough: wrappers nest a
// few levels deep at most.
constexpr std::size_t PoolLimit = 4;

// Any size other than the two pooled ones has no pool and gets a null result.
std::vector<std::unique_ptr<char[]>>* PoolFor(int32_t size)
{
    static std::vector<std::unique_ptr<char[]>> records;
    static std::vector<std::unique_ptr<char[]>> lists;
    if (size == RecordBufferSize)
        return &records;
    if (size == ListBufferSize)
        return &lists;
    return nullptr;
}

// One whole-data-space buffer is kept as well: a fresh 32 MiB block costs its
// pages anew on every call, which would be most of a cached person list.
struct TLargeSlot {
    int32_t Size = 0;
    std::unique_ptr<char[]> Data;
};

TLargeSlot& LargeSlot()
{
    static TLargeSlot slot;
    return slot;
}

std::unique_ptr<char[]> TakeBuffer(int32_t size)
{
    // Only an exact size match is taken. Handing the buffer out empties the slot, and its Size is
    // reset to 0.
    if (TLargeSlot& slot = LargeSlot(); slot.Data && slot.Size == size) {
        slot.Size = 0;
        return std::move(slot.Data);
    }
    if (auto* pool = PoolFor(size); pool != nullptr && !pool->empty()) {
        std::unique_ptr<char[]> data = std::move(pool->back());
        pool->pop_back();
        return data;
    }
    // Not zero-filled: the library writes the reply and its zero byte.
    return std::unique_ptr<char[]>(new char[static_cast<std::size_t>(size)]);
}

void GiveBack(std::unique_ptr<char[]> data, int32_t size)
{
    // Any size at or above the whole-space size replaces the slot, which frees the buffer held
    // there before.
    if (size >= WholeSpaceBufferSize) {
        LargeSlot() = TLargeSlot{size, std::move(data)};
        return;
    }
    // With a full pool or an unpooled size, data goes out of scope here and is freed.
    if (auto* pool = PoolFor(size); pool != nullptr && pool->size() < PoolLimit)
        pool->push_back(std::move(data));
}

} // namespace

TWrapperFrame::TWrapperFrame(ECursor cursor)
{
    // A refused frame also skips the cursor, so its destructor has nothing to undo.
    allowed_ = !LibraryBusy();
    if (!allowed_ || cursor != ECursor::Busy)
        return;
    busyCursor_ = true;
    // The depth counts every busy frame, but only the frame that moves it from 0 to 1 sets the
    // cursor, and only that frame restores it.
    if (BusyCursorDepth++ == 0 && HasGuiApplication()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        setCursor_ = true;
    }
}

TWrapperFrame::~TWrapperFrame()
{
    if (!busyCursor_)
        return;
    --BusyCursorDepth;
    if (setCursor_ && HasGuiApplication())
        QGuiApplication::restoreOverrideCursor();
}

bool LibraryBusy()
{
    return ExportDepth > 0;
}

TExportCall::TExportCall()
{
    ++ExportDepth;
}

TExportCall::~TExportCall()
{
    --ExportDepth;
}

// A size below 1 becomes 1, so data_[0] always exists for the zero byte.
TReplyBuffer::TReplyBuffer(int32_t size) : data_(TakeBuffer(std::max(size, 1))), size_(std::max(size, 1))
{
    data_[0] = '\0';
}

TReplyBuffer::~TReplyBuffer()
{
    GiveBack(std::move(data_), size_);
}

void TReplyBuffer::Resize(int32_t size)
{
    GiveBack(std::move(data_), size_);
    size_ = std::max(size, 1);
    data_ = TakeBuffer(size_);
    data_[0] = '\0';
}

std::string_view TReplyBuffer::Text() const
{
    return std::string_view(data_.get(), ::strnlen(data_.get(), static_cast<std::size_t>(size_)));
}

bool TReplyBuffer::Filled() const
{
    // Example: with size 10, a 9-byte reply gives 9 + 1 >= 10 and counts as filled, while an
    // 8-byte reply does not.
    return Text().size() + 1 >= static_cast<std::size_t>(size_);
}

int32_t NextReplySize(const TReplyBuffer& buffer, EReplyLength length, int32_t result)
{
    constexpr int64_t Largest = std::numeric_limits<int32_t>::max();
    // Creating exports, replies that left room, and a buffer already at the int32 maximum never
    // get a retry.
    if (length == EReplyLength::NoRepeat || !buffer.Filled() || buffer.Size() >= Largest)
        return 0;
    int64_t wanted = 0;
    switch (length) {
    case EReplyLength::Measured:
        // Example: a filled 262144-byte buffer with a result of 300000 asks for 300001, leaving
        // room for the zero byte.
        wanted = static_cast<int64_t>(result) + 1;
        break;
    case EReplyLength::SingleText:
        wanted = static_cast<int64_t>(result) + 2;
        break;
    default:
        // With no length known, the size doubles: 262144 becomes 524288.
        wanted = static_cast<int64_t>(buffer.Size()) * 2;
        break;
    }
    // A reply that filled the buffer exactly is complete.
    if (wanted <= buffer.Size())
        return 0;
    // Clamped, so that doubling a buffer near the limit cannot overflow int32.
    return static_cast<int32_t>(std::min(wanted, Largest));
}

} // namespace tavlo
