// Before/after tables for operations that link records: a scenario names a
// data space in GEDCOM-like text, an operation, its result and the data
// space afterwards. The change stamps written under the fixed clock are left
// out of the after-text and listed as the set of records that got one, so
// that the tables show the links and nothing else.
#pragma once

#include "store/tests/fixed_clock.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace tavlo::testing {

// An operation on a data space, giving its result.
using TOp = std::function<int32_t(TSpace&)>;

struct TLinkScenario {
    const char* Name;
    std::string Before;
    TOp Op;
    int32_t Result;
    std::string After; // "" when nothing may change at all
    std::set<int32_t> Stamped;
};

// The text with the first occurrence of from replaced; a missing one fails
// the test, so an after-text is never silently the before-text.
inline std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const auto pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos)
        text.replace(pos, from.size(), to);
    return text;
}

inline bool IsNewStampLine(const std::string& line)
{
    return line == "1 CHAN" || line == "2 DATE 05 JAN 2020" || line == "3 TIME 10:11:12";
}

// The data space as text without the lines of new change stamps.
inline std::string WithoutNewStamps(const TSpace& s)
{
    std::istringstream in(SpaceText(s));
    std::string out, line;
    while (std::getline(in, line))
        if (!IsNewStampLine(line))
            out += line + "\n";
    return out;
}

// Records whose lines end with a new change stamp.
inline std::set<int32_t> StampedRecords(const TSpace& s)
{
    std::set<int32_t> out;
    for (std::size_t b = 0; b < s.BlockIndex.size(); ++b) {
        const auto lines = RecordText(s, static_cast<int32_t>(b));
        if (lines.size() >= 3 && lines[lines.size() - 3] == "1 CHAN" && IsNewStampLine(lines[lines.size() - 2]) &&
            IsNewStampLine(lines.back()))
            out.insert(static_cast<int32_t>(b));
    }
    return out;
}

inline void RunScenario(const TLinkScenario& c)
{
    SCOPED_TRACE(c.Name);
    FixedClock clock;
    TSpace s = BuildSpace(c.Before);
    const std::string before = SpaceText(s);
    const std::size_t lines = s.FieldIndex.size();
    const std::size_t records = s.BlockIndex.size();
    EXPECT_EQ(c.Op(s), c.Result);
    if (c.After.empty()) {
        EXPECT_EQ(SpaceText(s), before);
        EXPECT_EQ(s.FieldIndex.size(), lines);
        EXPECT_EQ(s.BlockIndex.size(), records);
        return;
    }
    EXPECT_EQ(WithoutNewStamps(s), c.After);
    EXPECT_EQ(StampedRecords(s), c.Stamped);
}

} // namespace tavlo::testing
