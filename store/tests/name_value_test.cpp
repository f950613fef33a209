#include "store/name_value.h"

#include <gtest/gtest.h>

using namespace tavlo;

TEST(BuildNameValue, NoBlankInsideTheSlashesAndOneBeforeTheSuffix)
{
    struct Case {
        TNameParts parts;
        const char* value;
    } const cases[] = {
        {{"", "Jan", "", "Smit", ""}, "Jan /Smit/"},
        {{"Dr.", "Jan", "van", "Smit", "jr."}, "Dr. Jan /van Smit/ jr."},
        {{"  Dr. ", " Jan  Piet ", "", "", ""}, "Dr. Jan Piet //"},
        {{"", "", "", "Berg", "Sr"}, "/Berg/ Sr"},
        {{"", "", "", "", ""}, "//"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildNameValue(c.parts), c.value) << c.value;
}

TEST(EditedNameValue, KeepsWhatTheUserDidNotChange)
{
    // Another program's name: "von" stands only in the value, the SURN line
    // holds a list, the prefix stands only in its NPFX line.
    const char* const lewis = "Lewis Anderson /Garner von Zieliński/ Sr";
    const TNameParts lewisParts{"Dr.", "Lewis Anderson", "", "Garner, Zieliński", "Sr"};
    auto lewisWith = [&](auto change) {
        TNameParts p = lewisParts;
        change(p);
        return p;
    };
    const TNameParts matthew{"", "Matthew Steven", "", "Warner", ""};
    struct Case {
        const char* what;
        const char* value;
        TNameParts before, after;
        const char* edited;
    } const cases[] = {
        {"given names only", lewis, lewisParts,
         lewisWith([](TNameParts& p) { p.GivenNames = "Lewis Andersson"; }),
         "Lewis Andersson /Garner von Zieliński/ Sr"},
        {"surname only", "Matthew Steven /Warner/", matthew,
         [&] {
             TNameParts p = matthew;
             p.Surname = "Wärner";
             return p;
         }(),
         "Matthew Steven /Wärner/"},
        {"suffix only", lewis, lewisParts, lewisWith([](TNameParts& p) { p.NameSuffix = "Jr."; }),
         "Lewis Anderson /Garner von Zieliński/ Jr."},
        {"prefix that only its line held", lewis, lewisParts, lewisWith([](TNameParts& p) { p.NamePrefix = "Prof."; }),
         "Prof. Lewis Anderson /Garner von Zieliński/ Sr"},
        {"surname list not in the value: the stretch is built again", lewis, lewisParts,
         lewisWith([](TNameParts& p) { p.Surname = "Garner-Zieliński"; }), "Lewis Anderson /Garner-Zieliński/ Sr"},
        {"surname beside a prefix in the value", "Jan /van Smit/", {"", "Jan", "van", "Smit", ""},
         {"", "Jan", "van", "Smits", ""}, "Jan /van Smits/"},
        {"prefix given in the value", "Dr. Jan /Smit/", {"Dr.", "Jan", "", "Smit", ""},
         {"Dr.", "Jon", "", "Smit", ""}, "Dr. Jon /Smit/"},
        {"parts added", "Jan /Smit/", {"", "Jan", "", "Smit", ""}, {"Dr.", "Jan", "van", "Smit", "jr."},
         "Dr. Jan /van Smit/ jr."},
        {"parts cleared go with their blank", "Dr. Anna Maria /van Berg/ Sr", {"Dr.", "Anna Maria", "van", "Berg", "Sr"},
         {"", "Anna", "", "Berg", ""}, "Anna /Berg/"},
        {"surname first", "/Smith/ John", {"", "John", "", "Smith", ""}, {"", "Johann", "", "Smith", ""},
         "/Smith/ Johann"},
        {"nothing in the value changed: it stays as it stands", "Jan / Smit/", {"", "Jan", "", "Smit", ""},
         {"", "Jan", "", "Smit", ""}, "Jan / Smit/"},
        {"suffix glued to the slash: set apart when a part changes", "John /Smith/Jr.",
         {"", "John", "", "Smith", "Jr."}, {"", "Johann", "", "Smith", "Jr."}, "Johann /Smith/ Jr."},
        {"a word that only contains the old text is not it", "Jana Jan /Smit/", {"", "Jan", "", "Smit", ""},
         {"", "Jo", "", "Smit", ""}, "Jana Jo /Smit/"},
        {"no slashes: the surname from its SURN line changed where it stands", "Hans Meier",
         {"", "Hans", "", "Meier", ""}, {"", "Hans", "", "Maier", ""}, "Hans Maier"},
        {"no value yet", "", {"", "NN", "", "NN", ""}, {"", "Eva", "", "Berg", ""}, "Eva /Berg/"},
        {"blanks typed twice become one", "Jan /Smit/", {"", "Jan", "", "Smit", ""},
         {"", " Jan  Piet ", "", "Smit", ""}, "Jan Piet /Smit/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditedNameValue(c.value, c.before, c.after), c.edited) << c.what;
}
