// The user's name as the account entry gives it.
#include "platform/platform_info.h"

#include <gtest/gtest.h>

namespace tavlo::platform {
namespace {

TEST(AccountName, FullNameIsTheCommentUpToTheFirstComma)
{
    const struct {
        const char* comment;
        const char* name;
    } cases[] = {
        {"Erika Mustermann,Zimmer 3,0301234,", "Erika Mustermann"},
        {"Erika Mustermann", "Erika Mustermann"},
        {",,,", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FullNameOfAccountComment(c.comment), c.name) << c.comment;
}

TEST(AccountName, TheRunningAccountHasAName)
{
    // Full name or, where the comment field is empty, the login name.
    EXPECT_FALSE(AccountUserName().empty());
}

} // namespace
} // namespace tavlo::platform
