// The one-pass placeholder filler and the HTML forms of texts and links.
#include "core/html_placeholders.h"

#include <gtest/gtest.h>

using namespace tavlo;

// Each case fills Piece in one pass. A value put in is never scanned again, so "[#A]" becomes the
// text "[#AB]" and stays that way, while the "[#AB]" written in the piece becomes "2". Names match
// without regard to case: "[#a]" and "[#KIND]" are filled too. An unknown name and an unclosed
// "[#" stay as they are.
TEST(HtmlPlaceholders, ValuesAreNeverSearchedAgain)
{
    struct Case {
        const char* Piece;
        std::vector<THtmlPlaceholder> Values;
        const char* Filled;
    };
    const Case cases[] = {
        {"[#A][#a]-[#AB]", {{"[#A]", "[#AB]"}, {"[#AB]", "2"}}, "[#AB][#AB]-2"},
        {"x[#Unknown]y[#", {{"[#A]", "1"}}, "x[#Unknown]y[#"},
        {"<a href=\"[#Kind.html]\">[#KIND]</a>", {{"[#Kind]", "K"}, {"[#Kind.html]", "PGR3.html"}},
         "<a href=\"PGR3.html\">K</a>"},
        {"", {{"[#A]", "1"}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillPlaceholders(c.Piece, c.Values), c.Filled) << c.Piece;
}

TEST(HtmlPlaceholders, TextsAndLinksAreMadeSafe)
{
    // The opening bracket is escaped as well, so the text carries no "[#" that could read as a
    // placeholder.
    EXPECT_EQ(HtmlText("<b>A & \"B\"</b> 'x' [#Mutter]"),
              "&lt;b&gt;A &amp; &quot;B&quot;&lt;/b&gt; &#39;x&#39; &#91;#Mutter]");
    // CRLF, LF and lone CR each become one <br>.
    EXPECT_EQ(HtmlText("a\r\nb\nc\rd"), "a<br>b<br>c<br>d");
    EXPECT_EQ(HtmlLink("PGR12.html"), "PGR12.html");
    // The slash is percent-encoded along with the space and "&", so the link stays a single file
    // name in the folder.
    EXPECT_EQ(HtmlLink("../a b&c.html"), "..%2Fa%20b%26c.html");
    // A non-ASCII character is encoded byte by byte from its UTF-8 form.
    EXPECT_EQ(HtmlLink("Bücher"), "B%C3%BCcher");
}
