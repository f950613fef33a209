// What the tests of the new-person and person-selection dialogs share: a
// data space of the real library, the shipped German language file with
// every asked-for text checked, message boxes answered and recorded, and a
// modal window answered by an action once it is shown and active.
#pragma once

#include "core/core_settings.h"
#include "core/tests/settings_guard.h"
#include "core/tests/temp_folder.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::testing {

class TPersonDialogTest : public TBindingSpaceTest {
protected:
    // Before the tests' windows, which are members.
    TPersonDialogTest() { EnsureQtApp(); }

    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        CoreSettings().SysdataDir = settingsDir.Path() + "/";
        savedNlsDir = NLSDir;
        NLSDir = settingsDir.Path() + "/";
        std::filesystem::copy_file(TAVLO_SOURCE_DIR "/assets/NLS/NLS.49", NLSDir + "NLS.49");
        savedLanguage = NLSObject.GetLanguage();
        NLSObject.SetLanguage(49);
        NLSObject.ClearCache();
        // Every text the windows ask for must be in the shipped file.
        NLSObject.SetRecording(true);
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r);
            return 1;
        });
    }

    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        EXPECT_TRUE(NLSObject.RecordedTexts().empty())
            << "missing key " << NLSObject.RecordedTexts().front().Section << "/"
            << NLSObject.RecordedTexts().front().Key;
        NLSObject.SetRecording(false);
        NLSObject.ClearCache();
        NLSObject.SetLanguage(savedLanguage);
        NLSDir = savedNlsDir;
        TBindingSpaceTest::TearDown();
    }

    // Runs the action on the shown window, made active first (focus events
    // reach only an active window); a window still open afterwards is
    // cancelled and counted as stayed open.
    void Answer(std::function<void(QDialog*)> action)
    {
        stayedOpen = false;
        WhenModalShown([this, action](QDialog* dialog) {
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog);
            QTest::qWait(20);
            action(dialog);
            if (dialog->isVisible()) {
                stayedOpen = true;
                ClickNamed(dialog, "btnClientBottomCancel");
            }
        });
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> out;
        for (const TMessageBoxRequest& r : boxes)
            out.push_back(r.Text);
        return out;
    }

    TempFolder settingsDir;
    CoreSettingsGuard coreGuard;
    std::string savedNlsDir;
    int32_t savedLanguage = -1;
    std::vector<TMessageBoxRequest> boxes;
    bool stayedOpen = false;
};

} // namespace tavlo::testing
