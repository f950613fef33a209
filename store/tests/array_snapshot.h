// A byte-for-byte copy of a data space's three arrays, to show that an
// operation that is refused leaves everything as it was: no line blanked,
// no chain changed, no line appended.
#pragma once

#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavlo::testing {

inline ::testing::AssertionResult SameArrays(const TSpace& before, const TSpace& after)
{
    if (before.BlockIndex.size() != after.BlockIndex.size())
        return ::testing::AssertionFailure() << "records " << before.BlockIndex.size() << " -> "
                                             << after.BlockIndex.size();
    if (before.FieldIndex.size() != after.FieldIndex.size())
        return ::testing::AssertionFailure() << "lines " << before.FieldIndex.size() << " -> "
                                             << after.FieldIndex.size();
    if (!before.BlockIndex.empty() && std::memcmp(before.BlockIndex.data(), after.BlockIndex.data(),
                                                  before.BlockIndex.size() * sizeof(TBlockRef)) != 0)
        return ::testing::AssertionFailure() << "a record changed";
    for (std::size_t i = 0; i < before.FieldIndex.size(); ++i)
        if (std::memcmp(&before.FieldIndex[i], &after.FieldIndex[i], sizeof(TFieldRef)) != 0)
            return ::testing::AssertionFailure() << "line " << i << " changed";
    if (before.BlockIDX.size() != after.BlockIDX.size())
        return ::testing::AssertionFailure() << "index entries changed";
    for (std::size_t i = 0; i < before.BlockIDX.size(); ++i)
        if (before.BlockIDX[i].BlockNo != after.BlockIDX[i].BlockNo ||
            before.BlockIDX[i].Xref.view() != after.BlockIDX[i].Xref.view())
            return ::testing::AssertionFailure() << "index entry " << i << " changed";
    return ::testing::AssertionSuccess();
}

// The indexes of the record's chain, blanked lines included.
inline std::vector<int32_t> ChainOf(const TSpace& s, int32_t blockNo)
{
    std::vector<int32_t> out;
    for (int32_t i : RecordLines(s.BlockIndex, s.FieldIndex, blockNo))
        out.push_back(i);
    return out;
}

// Index of the first line with this tag and value, -1 when there is none.
inline int32_t LineIndexOf(const TSpace& s, std::string_view tag, std::string_view value)
{
    for (std::size_t i = 0; i < s.FieldIndex.size(); ++i)
        if (s.FieldIndex[i].FieldName == tag && s.FieldIndex[i].DataStr == value)
            return static_cast<int32_t>(i);
    return -1;
}

} // namespace tavlo::testing
