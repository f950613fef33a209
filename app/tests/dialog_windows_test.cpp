#include "app/dialog_windows.h"
#include "app/tests/app_test_support.h"
#include "services/error_form.h"
#include "services/get_2ways_form.h"
#include "services/get_a_string_form.h"
#include "services/get_font_form.h"
#include "services/get_utf8_form.h"
#include "services/language_sel_form.h"
#include "services/sel_string_list_item_form.h"
#include "services/stammbaum_progress_form.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

TEST(DialogWindows, FourteenGroupsInOrderEachWindowAnApplicationWindow)
{
    TProgramArguments args({});
    EXPECT_EQ(DialogWindowGroups().size(), 14u);
    int groups = 0;
    std::vector<int> countAfterGroup;
    CreateDialogWindows([&] {
        ++groups;
        countAfterGroup.push_back(ApplicationWindows().Count());
    });
    EXPECT_EQ(groups, 14);
    ASSERT_FALSE(frmLanguageSelForm.isNull());
    ASSERT_NE(frmStammbaumProgressForm, nullptr);
    ASSERT_NE(frmGetUTF8Form, nullptr);
    // Creation order: the language dialog in the first group, the progress
    // window in the second, the error report before the input line, the
    // character picker last.
    const auto& list = ApplicationWindows();
    EXPECT_EQ(list.IndexOf(frmLanguageSelForm.data()), 0);
    EXPECT_EQ(list.IndexOf(frmStammbaumProgressForm), 1);
    EXPECT_LT(list.IndexOf(frmErrorForm), list.IndexOf(frmGetAStringForm));
    EXPECT_EQ(list.IndexOf(frmGetUTF8Form), list.Count() - 1);
    EXPECT_EQ(countAfterGroup.front(), 1);
    EXPECT_EQ(countAfterGroup.back(), list.Count());
    for (QWidget* window : list.Windows())
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    // The dialogs' plain variables would outlive their windows otherwise.
    ApplicationWindows().DestroyAll();
    frmStammbaumProgressForm = nullptr;
    frmGet2WaysForm = nullptr;
    frmSelStringListItemForm = nullptr;
    frmErrorForm = nullptr;
    frmGetAStringForm = nullptr;
    frmGetFontForm = nullptr;
    frmGetUTF8Form = nullptr;
}

} // namespace
} // namespace tavlo
