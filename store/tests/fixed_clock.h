// A clock fixed at 5 January 2020, 10:11:12 for the life of the object, so
// that change stamps written by a test are known in advance.
#pragma once

#include "core/date_time.h"

namespace tavlo::testing {

class FixedClock {
public:
    FixedClock()
    {
        TDateTime d = 0, t = 0;
        TryEncodeDate(2020, 1, 5, d);
        TryEncodeTime(10, 11, 12, 0, t);
        SetClock([v = d + t] { return v; });
    }
    ~FixedClock() { SetClock(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

// The lines of the change stamp written under the fixed clock.
inline const char* const kStampLines = "1 CHAN\n2 DATE 05 JAN 2020\n3 TIME 10:11:12\n";

} // namespace tavlo::testing
