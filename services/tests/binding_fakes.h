// What the tests of the binding with fakes behind single exports share: the
// library's bounded copy of a reply, and a binding whose data space can be
// selected, so that every call reaches the fake under test.
#pragma once

#include "core/ui/tests/qt_test_app.h"
#include "services/link_to_tavlo_dll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace tavlo::testing {

// As the library does it: at most size - 1 bytes and a zero byte.
inline void CopyCut(const std::string& text, char* buffer, int32_t size)
{
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// A binding on the data space "Test"; each test puts its fakes into
// binding.Exports().
class TBindingFakesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        binding.DsSelect("Test", readOnly);
    }

    static TTavloExports SelectingFakes()
    {
        TTavloExports e;
        e.GDsSelect = [](const char*) -> int32_t { return 1; };
        return e;
    }

    TTavloImport binding{SelectingFakes()};
    bool readOnly = false;
};

} // namespace tavlo::testing
