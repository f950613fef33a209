// The array of records of a data space (all its TBlockRef or all its
// TFieldRef) with the vector operations the store uses.
//
// A loaded array is a private, copy-on-write mapping of its data file
// (TRecordMemory): opening a data space costs the pages it touches, and a
// page gets memory of its own only when a record on it is changed. Records
// appended after the load (new persons, new lines) go into memory of their
// own right behind the mapped ones, so every store function sees one array,
// as with a vector.
//
// A file that changes on disk while it is mapped cannot change the loaded
// records, because nothing changes a data file in place: a save writes new
// files and renames them over the old names, so the mapped file (its inode)
// stays as it was while the array holds it. Where the file system refuses a
// mapping, the load reads the file instead, with the same result.
#pragma once

#include "core/record_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace tavlo {

template <typename T>
class TRecordArray {
    static_assert(std::is_trivially_copyable_v<T>, "records are copied as bytes");

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;

    TRecordArray() = default;
    explicit TRecordArray(size_type n) { resize(n); }
    TRecordArray(size_type n, const T& value) { resize(n, value); }
    TRecordArray(std::initializer_list<T> values)
    {
        reserve(values.size());
        for (const T& v : values)
            push_back(v);
    }

    TRecordArray(const TRecordArray& other) { CopyFrom(other); }
    TRecordArray& operator=(const TRecordArray& other)
    {
        if (this != &other) {
            TRecordArray copy(other);
            swap(copy);
        }
        return *this;
    }
    TRecordArray(TRecordArray&& other) noexcept : memory_(std::move(other.memory_)), size_(other.size_)
    {
        other.size_ = 0;
    }
    TRecordArray& operator=(TRecordArray&& other) noexcept
    {
        if (this != &other) {
            memory_ = std::move(other.memory_);
            size_ = other.size_;
            other.size_ = 0;
        }
        return *this;
    }

    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_type capacity() const { return memory_.Capacity() / sizeof(T); }

    T* data() { return reinterpret_cast<T*>(memory_.Data()); }
    const T* data() const { return reinterpret_cast<const T*>(memory_.Data()); }
    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T& at(size_type i)
    {
        if (i >= size_)
            throw std::out_of_range("record index");
        return data()[i];
    }
    const T& at(size_type i) const
    {
        if (i >= size_)
            throw std::out_of_range("record index");
        return data()[i];
    }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }

    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    const_iterator cbegin() const { return data(); }
    const_iterator cend() const { return data() + size_; }

    void reserve(size_type n) { memory_.Grow(n * sizeof(T), size_ * sizeof(T)); }

    // New records are zero-filled, as a vector's value-initialised ones.
    void resize(size_type n)
    {
        if (n > size_) {
            reserve(n);
            const std::size_t from = size_ * sizeof(T);
            const std::size_t to = std::min(n * sizeof(T), memory_.WrittenBytes());
            if (to > from)
                std::memset(memory_.Data() + from, 0, to - from);
            memory_.NoteWritten(n * sizeof(T));
        }
        size_ = n;
    }
    void resize(size_type n, const T& value)
    {
        const T copy = value; // value may be a record of this array
        const size_type old = size_;
        resize(n);
        for (size_type i = old; i < n; ++i)
            data()[i] = copy;
    }

    void push_back(const T& value)
    {
        const T copy = value;
        if (size_ == capacity())
            reserve(size_ + 1);
        data()[size_] = copy;
        ++size_;
        memory_.NoteWritten(size_ * sizeof(T));
    }
    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        push_back(T{std::forward<Args>(args)...});
        return back();
    }
    void pop_back() { --size_; }

    // Empties the array and gives its memory (and a mapped file) back.
    void clear()
    {
        memory_.Release();
        size_ = 0;
    }

    void swap(TRecordArray& other) noexcept
    {
        std::swap(memory_, other.memory_);
        std::swap(size_, other.size_);
    }

    // Replaces the content by the n records at the start of the open file
    // fd (mapped, or read where mapping is refused). False when the file
    // cannot be read; the array is then empty.
    bool LoadFile(int fd, size_type n)
    {
        size_ = 0;
        if (!memory_.LoadFile(fd, n * sizeof(T)))
            return false;
        size_ = n;
        return true;
    }

    // Records at the front that still come from a mapped file.
    size_type MappedRecords() const { return memory_.MappedBytes() / sizeof(T); }

    // True when every record is still the loaded file's own, as the load
    // mapped it: no record appended, none written. False where that cannot be
    // told (a file read rather than mapped, an array filled otherwise).
    bool UnwrittenSinceLoad() const
    {
        return size_ > 0 && memory_.MappedBytes() == size_ * sizeof(T) && memory_.MappedPagesUnwritten(size_ * sizeof(T));
    }

    // Gives back the memory of the mapped file's pages that lie wholly inside
    // the records from first on (count of them) and that no record was
    // written into (TRecordMemory::GiveBackUnwrittenPages): for a pass that
    // only reads, once it is done with those records. Reading them again
    // gives the same bytes. Returns the bytes given back.
    std::size_t GiveBackUnwritten(size_type first, size_type count) const
    {
        if (first >= size_)
            return 0;
        count = std::min(count, size_ - first);
        return memory_.GiveBackUnwrittenPages(first * sizeof(T), count * sizeof(T));
    }

private:
    void CopyFrom(const TRecordArray& other)
    {
        if (other.size_ == 0)
            return;
        reserve(other.size_);
        std::memcpy(memory_.Data(), other.memory_.Data(), other.size_ * sizeof(T));
        size_ = other.size_;
        memory_.NoteWritten(size_ * sizeof(T));
    }

    TRecordMemory memory_;
    size_type size_ = 0;
};

template <typename T>
void swap(TRecordArray<T>& a, TRecordArray<T>& b) noexcept
{
    a.swap(b);
}

} // namespace tavlo
