// The binding over a fixture data space, with the program's application
// object and the message box answered and recorded, for the person and
// family services of the kernel.
#pragma once

#include "core/ui/tests/qt_test_app.h"
#include "services/message_box_hook.h"
#include "services/tests/binding_space_fixture.h"
#include "services/var_const_type.h"

#include <string>
#include <vector>

namespace tavlo::testing {

class TKernelSpaceTest : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        TBindingSpaceTest::SetUp();
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            shown.push_back(request.Text);
            return 1;
        });
    }

    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        SwitchParents = false;
        TBindingSpaceTest::TearDown();
    }

    std::vector<std::string> shown;
};

} // namespace tavlo::testing
