// The mail helper's argument: built, read back, refused where it is unsafe,
// and handed to the mail program as an argument list.
#include "platform/mail_helper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace tavlo::platform;

// Each test gets a fresh temp folder with two small real files, because the parser accepts only
// attachments that exist as regular files.
class MailHelperArgument : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "tavlo-mail-XXXXXX").string();
        // mkdtemp replaces the XXXXXX and creates the folder; on failure SetUp stops before using
        // it.
        ASSERT_TRUE(::mkdtemp(templ.data()));
        folder_ = templ;
        block_ = (folder_ / "Familie_BlockRef.TCD").string();
        field_ = (folder_ / "Familie_FieldRef.TCD").string();
        std::ofstream(block_) << "x";
        std::ofstream(field_) << "y";
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code form keeps teardown from throwing if the folder is already gone.
        fs::remove_all(folder_, ec);
    }
    fs::path folder_;
    std::string block_, field_;
};

TEST_F(MailHelperArgument, BuildsAndReadsBack)
{
    // The body holds "=", ";" and "==" to show that only ";;;" ends a field.
    const TMailMessage message{"hilfe@example.org", "Datenbestand zur Kontrolle",
                               "Hallo Team, a=b; c;d == ok", {block_, field_}};
    const std::string argument = BuildMailHelperArgument(message);
    // Every field ends with ";;;", the last one included, and the attachments keep their order.
    EXPECT_EQ(argument, "to=hilfe@example.org;;;subject=Datenbestand zur Kontrolle;;;body=Hallo Team, a=b; c;d == ok;;;"
                        "attachment=" + block_ + ";;;attachment=" + field_ + ";;;");
    TMailMessage read;
    ASSERT_EQ(ParseMailHelperArgument(argument, read), MailHelperOk);
    EXPECT_EQ(read.To, message.To);
    EXPECT_EQ(read.Subject, message.Subject);
    EXPECT_EQ(read.Body, message.Body);
    EXPECT_EQ(read.Attachments, message.Attachments);
    // Options come first and the address last, after all attachments.
    EXPECT_EQ(MailProgramArguments(read),
              (std::vector<std::string>{"xdg-email", "--utf8", "--subject", message.Subject, "--body", message.Body,
                                        "--attach", block_, "--attach", field_, "hilfe@example.org"}));
}

TEST_F(MailHelperArgument, RefusedArguments)
{
    struct Case {
        std::string argument;
        EMailHelperExit expected;
    };
    // Empty fields count as fields without "=". Keys are case-sensitive. A missing "to" is refused
    // as a bad address. The last case has no final ";;;" and is still read. A shell-like address
    // is accepted, since it is passed as an argument without a shell.
    const std::vector<Case> cases = {
        {"", MailHelperBadField},
        {";;;;;;", MailHelperBadField},
        {"to=a@b;;;kein Feld;;;", MailHelperBadField},
        {"to=a@b;;;cc=c@d;;;", MailHelperUnknownKey},
        {"TO=a@b;;;", MailHelperUnknownKey},
        {"subject=x;;;", MailHelperBadAddress},
        {"to=-x;;;", MailHelperBadAddress},
        {"to=--help;;;body=x;;;", MailHelperBadAddress},
        {"to=a@b;;;attachment=" + (folder_ / "fehlt.TCD").string() + ";;;", MailHelperBadAttachment},
        {"to=a@b;;;attachment=" + folder_.string() + ";;;", MailHelperBadAttachment},
        {"to=a@b;;;attachment=;;;", MailHelperBadAttachment},
        {"to=$(id)@b;;;attachment=" + block_, MailHelperOk},
    };
    for (const Case& c : cases) {
        TMailMessage message;
        EXPECT_EQ(ParseMailHelperArgument(c.argument, message), c.expected) << c.argument;
    }
}

TEST(StartDetachedProgram, MissingProgramIsReported)
{
    // An empty list is refused. "true" only has to start; its exit status is not waited for.
    EXPECT_FALSE(StartDetachedProgram({"tavlo-no-such-program-anywhere"}));
    EXPECT_FALSE(StartDetachedProgram({}));
    EXPECT_TRUE(StartDetachedProgram({"true"}));
}

} // namespace
