// The records of a data space as they stand on disk and in memory: one
// TBlockRef per GEDCOM record, one TFieldRef per GEDCOM line. The bytes are the
// same in both places, so a file is loaded by one mapping (or read) and saved
// by one write.
#pragma once

#include "store/record_array.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// A length byte followed by room for N bytes of text. Only the first "length"
// bytes belong to the value; the bytes behind them may still hold an older,
// longer value and are kept as they are, so an unchanged record is written
// back byte for byte.
template <std::size_t N>
struct TShortString {
    uint8_t Len;
    char Text[N];

    static constexpr std::size_t Capacity = N;

    // The value. A damaged length byte never reads past the field.
    std::string_view view() const { return {Text, std::min<std::size_t>(Len, N)}; }
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return std::min<std::size_t>(Len, N); }
    bool empty() const { return Len == 0; }

    // Stores a value cut to the room of the field; a cut never splits a
    // UTF-8 character. The bytes behind the new value stay as they were.
    void assign(std::string_view value);
    void clear() { Len = 0; }

    bool operator==(std::string_view other) const { return view() == other; }
};

#pragma pack(push, 1)

// One GEDCOM record (84 bytes).
struct TBlockRef {
    TShortString<12> BlockName; // tag of the level-0 line: "INDI", "FAM", ... "INDI-" for a deleted person
    TShortString<64> Adress;    // cross-reference identifier, "@I12@"
    uint8_t Unused[2];
    int32_t FieldID;            // index of the record's first line
};

// One GEDCOM line (224 bytes).
struct TFieldRef {
    int32_t BlockID;            // index of the owning record + 1
    TShortString<12> FieldName; // the line's tag
    uint8_t Unused1[3];
    int32_t Level;              // 1 for the record's own lines, 2 and more below
    TShortString<192> DataStr;  // the line's value
    uint8_t Unused2[3];
    int32_t NextID;             // the record's next line; 0 ends the chain
};

// Layouts of the two earlier file versions, read only to convert them.
struct T64BlockRef {
    TShortString<12> BlockName;
    TShortString<34> Adress;
    int32_t FieldID;
};

struct T63BlockRef {
    TShortString<8> BlockName;
    TShortString<34> Adress;
    int32_t FieldID;
};

struct T64FieldRef {
    int32_t BlockID;
    TShortString<12> FieldName;
    uint8_t Unused1[3];
    int32_t Level;
    TShortString<99> DataStr;
    int32_t NextID;
};

struct T63FieldRef {
    int32_t BlockID;
    TShortString<8> FieldName;
    uint8_t Unused1[3];
    int32_t Level;
    TShortString<99> DataStr;
    int32_t NextID;
};

#pragma pack(pop)

static_assert(sizeof(TBlockRef) == 84);
static_assert(offsetof(TBlockRef, Adress) == 13);
static_assert(offsetof(TBlockRef, FieldID) == 80);
static_assert(sizeof(TFieldRef) == 224);
static_assert(offsetof(TFieldRef, FieldName) == 4);
static_assert(offsetof(TFieldRef, Level) == 20);
static_assert(offsetof(TFieldRef, DataStr) == 24);
static_assert(offsetof(TFieldRef, NextID) == 220);
static_assert(sizeof(T64BlockRef) == 52 && offsetof(T64BlockRef, FieldID) == 48);
static_assert(sizeof(T63BlockRef) == 48 && offsetof(T63BlockRef, Adress) == 9 && offsetof(T63BlockRef, FieldID) == 44);
static_assert(sizeof(T64FieldRef) == 128 && offsetof(T64FieldRef, Level) == 20 && offsetof(T64FieldRef, NextID) == 124);
static_assert(sizeof(T63FieldRef) == 124 && offsetof(T63FieldRef, Level) == 16 && offsetof(T63FieldRef, DataStr) == 20 &&
              offsetof(T63FieldRef, NextID) == 120);

// One entry of the cross-reference index (memory only).
struct TBlockID {
    int32_t BlockNo;
    TShortString<32> Xref; // the record's Adress cut to 32 bytes
};

// The whole record file and the whole line file of a data space in memory.
using TBlockIndex = TRecordArray<TBlockRef>;
using TFieldIndex = TRecordArray<TFieldRef>;
using TBlockIDX = std::vector<TBlockID>;
using T64BlockIndex = std::vector<T64BlockRef>;
using T63BlockIndex = std::vector<T63BlockRef>;
using T64FieldIndex = std::vector<T64FieldRef>;
using T63FieldIndex = std::vector<T63FieldRef>;

// A data file that cannot be opened or read.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::size_t Utf8CutPointForField(std::string_view value, std::size_t room);

template <std::size_t N>
void TShortString<N>::assign(std::string_view value)
{
    const std::size_t n = Utf8CutPointForField(value, N);
    if (n > 0)
        std::memmove(Text, value.data(), n);
    Len = static_cast<uint8_t>(n);
}

// A zero-filled record or line.
inline TBlockRef EmptyBlockRef()
{
    TBlockRef b;
    std::memset(&b, 0, sizeof b);
    return b;
}

inline TFieldRef EmptyFieldRef()
{
    TFieldRef f;
    std::memset(&f, 0, sizeof f);
    return f;
}

} // namespace tavlo
