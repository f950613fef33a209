#include "core/reply_escapes.h"

#include <gtest/gtest.h>

#include <string>

using namespace tavlo;

TEST(ReplyEscapes, EveryTextComesBackWholeAndHoldsNoSeparator)
{
    const std::string texts[] = {
        "",
        "Berlin\tMitte",
        "\tam Anfang und am Ende\t",
        "Łódź\t\t中文",
        "Teile\x0b" "eines\x04" "Eintrags\x07",
        "schon \x10" "I maskiert \x10",
        "Zeile\r\nzwei",
    };
    for (const std::string& text : texts) {
        const std::string escaped = EscapeReplyText(text);
        for (const char separator : {'\t', '\x04', '\x07', '\x0b'})
            EXPECT_EQ(escaped.find(separator), std::string::npos) << text;
        EXPECT_EQ(UnescapeReplyText(escaped), text) << text;
    }
    // What holds no separator stays as it is both ways.
    EXPECT_EQ(EscapeReplyText("Hamburg, Altona"), "Hamburg, Altona");
    EXPECT_EQ(UnescapeReplyText("Hamburg, Altona"), "Hamburg, Altona");
}

TEST(ReplyEscapes, AReplyCutInsideAnEscapeLosesOnlyThatCharacter)
{
    EXPECT_EQ(UnescapeReplyText("Berlin\x10"), "Berlin");
    // An escape character before anything the escaping does not write stays.
    EXPECT_EQ(UnescapeReplyText("a\x10z"), "a\x10z");
}
