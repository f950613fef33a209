/*
 * Checks the two ways a NAME line's value is made from its parts. BuildNameValue writes the value
 * fresh from a TNameParts, whose five parts read, by the cases, as prefix, given names, a surname
 * word such as "van", surname and suffix. EditedNameValue takes three things: the stored value,
 * the parts it was read as and the parts after an edit. It changes only the stretches whose part
 * changed, so a value spelled by another program keeps its shape. Both tests are tables run in one
 * loop.
 */
#include "store/name_value.h"

#include <gtest/gtest.h>

using namespace tavlo;

// Parts are trimmed, double blanks inside them fold to one, and an empty part leaves no blank
// behind. The slashes always stand, even around nothing. A slash inside the surname ends it:
// "Meier/Schulz", the form two SURN lines are read as, writes only "/Meier/".
TEST(BuildNameValue, NoBlankInsideTheSlashesAndOneBeforeTheSuffix)
{
    // Each case pairs the parts with the value expected, and that value also serves as the failure
    // message.
    struct Case {
        TNameParts parts;
        const char* value;
    } const cases[] = {
        {{"", "Jan", "", "Smit", ""}, "Jan /Smit/"},
        {{"Dr.", "Jan", "van", "Smit", "jr."}, "Dr. Jan /van Smit/ jr."},
        {{"  Dr. ", " Jan  Piet ", "", "", ""}, "Dr. Jan Piet //"},
        {{"", "", "", "Berg", "Sr"}, "/Berg/ Sr"},
        {{"", "", "", "", ""}, "//"},
        {{"", "Anna", "", "Meier/Schulz", ""}, "Anna /Meier/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildNameValue(c.parts), c.value) << c.value;
}

// Each case starts from a value and the parts it was read as. A changed word is swapped where it
// stands and is matched only as a whole word: with "Jana Jan /Smit/" and Jan turned into Jo, the
// result is "Jana Jo /Smit/". When a changed part cannot be found in the value, its stretch is
// written anew. Parts that did not change at all give back the value untouched, odd blanks and
// all.
TEST(EditedNameValue, KeepsWhatTheUserDidNotChange)
{
    // Another program's name: "von" stands only in the value, the SURN line
    // holds a list, the prefix stands only in its NPFX line.
    const char* const lewis = "Lewis Anderson /Garner von Zieliński/ Sr";
    // These parts differ from the value on purpose: the prefix "Dr." is nowhere in it, and the
    // SURN list "Garner, Zieliński" matches the slashed "Garner von Zieliński" only word by word.
    const TNameParts lewisParts{"Dr.", "Lewis Anderson", "", "Garner, Zieliński", "Sr"};
    // Copies lewisParts and applies one change, so each case built with it differs from its before
    // parts in a single part.
    auto lewisWith = [&](auto change) {
        TNameParts p = lewisParts;
        change(p);
        return p;
    };
    const TNameParts matthew{"", "Matthew Steven", "", "Warner", ""};
    // what names the case in the failure output; edited is the value expected back.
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
             // The same single-part change as lewisWith, built in place by a lambda that is called
             // at once.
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
        // A SURN list beside the value: the word changed is changed where it
        // stands, the value's own words ("von", "El") stay.
        {"last word of a SURN list", "Lewis Andersson /Garner von Zieliński/ Sr",
         {"", "Lewis Andersson", "von", "Garner, Zieliński", "Sr"},
         {"", "Lewis Andersson", "von", "Garner, Zielinski", "Sr"}, "Lewis Andersson /Garner von Zielinski/ Sr"},
        {"first word of a SURN list", "Avis /Fernandez El Fernández/ III", {"", "Avis", "", "Fernandez, Fernández", ""},
         {"", "Avis", "", "Fernandes, Fernández", ""}, "Avis /Fernandes El Fernández/ III"},
        {"a word added to a SURN list the value does not spell", "Lewis /Garner von Zieliński/",
         {"", "Lewis", "", "Garner, Zieliński", ""}, {"", "Lewis", "", "Garner, Zieliński, Smith", ""},
         "Lewis /Garner von Zieliński/"},
        // Two SURN lines read as "Meyer/Schulz": the value holds the first.
        {"first of two SURN lines", "Anna /Meyer/", {"", "Anna", "", "Meyer/Schulz", ""},
         {"", "Anna", "", "Meier/Schulz", ""}, "Anna /Meier/"},
        {"second of two SURN lines", "Anna /Meyer/", {"", "Anna", "", "Meyer/Schulz", ""},
         {"", "Anna", "", "Meyer/Schultz", ""}, "Anna /Meyer/"},
        {"given names beside two SURN lines", "Anna /Meyer/", {"", "Anna", "", "Meyer/Schulz", ""},
         {"", "Anne", "", "Meyer/Schulz", ""}, "Anne /Meyer/"},
        {"a slash typed into a surname never ends the value's surname", "Anna /Meyer/", {"", "Anna", "", "Meyer", ""},
         {"", "Anna", "", "Meyer/Schulz", ""}, "Anna /Meyer/"},
        // A value without slashes keeps having none, unless a surname is
        // given where it named none. The reply reads it as the surname with
        // "NN" as given names; the editor shows it as given names.
        {"no slashes, read by the reply, given names typed", "Johann Müller", {"", "NN", "", "Johann Müller", ""},
         {"", "Johann Heinrich Müller", "", "", ""}, "Johann Heinrich Müller"},
        {"no slashes, as the editor shows it", "Johann Müller", {"", "Johann Müller", "", "", ""},
         {"", "Johann Mueller", "", "", ""}, "Johann Mueller"},
        {"no slashes, a surname given", "Johann Müller", {"", "Johann Müller", "", "", ""},
         {"", "Johann", "", "Müller", ""}, "Johann /Müller/"},
        {"no slashes, a prefix", "Johann Müller", {"", "NN", "", "Johann Müller", ""},
         {"Dr.", "NN", "", "Johann Müller", ""}, "Dr. Johann Müller"},
        {"no slashes, given names placeholder beside a SURN line", "Johann Müller", {"", "NN", "", "Müller", ""},
         {"", "NN", "", "Möller", ""}, "Johann Möller"},
        {"given name alone", "عائشة //", {"", "عائشة", "", "", ""}, {"", "Aischa", "", "", ""}, "Aischa //"},
    };
    // The cases with two SURN lines read as "Meyer/Schulz" show that only the first one, the one
    // the value spells, can change it.
    for (const Case& c : cases)
        EXPECT_EQ(EditedNameValue(c.value, c.before, c.after), c.edited) << c.what;
}
