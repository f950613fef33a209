#include "core/gedcom_date_value.h"

#include <gtest/gtest.h>

#include <string>

using namespace tavlo;

namespace {

TEST(GedcomDateValue, WhatReadersTakeForADate)
{
    const struct {
        const char* text;
        bool date;
    } cases[] = {
        {"1900", true},
        {"JAN 1900", true},
        {"5 JAN 1900", true},
        {"29 FEB 1904", true},
        {"29 FEB 1900", false}, // no leap year in the Gregorian calendar
        {"@#DJULIAN@ 29 FEB 1700", true},
        {"31 APR 1900", false},
        {"0 MAY 1900", false},
        {"1750/51", true},
        {"44 B.C.", true},
        {"ABT 1931", true},
        {"CAL 1931", true},
        {"EST 1931", true},
        {"BEF 3 MAR 1850", true},
        {"AFT 1850", true},
        {"BET 1794 AND 1796", true},
        {"BET 1794", false},
        {"FROM 1900 TO 1910", true},
        {"FROM 1900", true},
        {"TO 1910", true},
        {"INT 1900 (Erntezeit)", true},
        {"INT 1900", false},
        {"(31.02.1931)", true},
        {"@#DHEBREW@ 5 TSH 5760", true},
        {"@#DFRENCH R@ 1 VEND 12", true},
        {"@#DKLINGON@ 1900", false},
        {"abt 1931", false},
        {"5 Jan 1900", false},
        {"31.02.1931", false},
        {"01.02.1931", false},
        {"12345", false},
        {"JAN", false},
        {"", false},
        {"Freitag, 20.", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsGedcomDateValue(c.text), c.date) << c.text;
}

TEST(GedcomDateValue, ExportedDatesAreDatesOrPhrases)
{
    const struct {
        const char* stored;
        const char* written;
    } cases[] = {
        // Valid values stay byte for byte.
        {"5 JAN 1900", "5 JAN 1900"},
        {"BET 1794 AND 1796", "BET 1794 AND 1796"},
        {"FROM 1900 TO 1910", "FROM 1900 TO 1910"},
        {"(bei der Ernte)", "(bei der Ernte)"},
        // Qualifiers and months in capitals, German month words as GEDCOM's.
        {"abt 1931", "ABT 1931"},
        {"Bef 5 Jan 1900", "BEF 5 JAN 1900"},
        {"bet 1794 and 1796", "BET 1794 AND 1796"},
        {"from 1900  to 1910", "FROM 1900 TO 1910"},
        {"3 Mrz 1850", "3 MAR 1850"},
        {"24 dez 1900", "24 DEC 1900"},
        {"int 1900 (um die Zeit)", "INT 1900 (um die Zeit)"},
        // Display dates as their GEDCOM date.
        {"01.02.1931", "01 FEB 1931"},
        // No date: a phrase.
        {"31.02.1931", "(31.02.1931)"},
        {"31 FEB 1931", "(31 FEB 1931)"},
        {"ungefähr 1931", "(ungefähr 1931)"},
        {"Friday, 20th", "(Friday, 20th)"},
        {"  vor dem Krieg ", "(vor dem Krieg)"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::string written = GedcomDateForExport(c.stored);
        EXPECT_EQ(written, c.written) << c.stored;
        if (!written.empty()) {
            EXPECT_TRUE(IsGedcomDateValue(written)) << c.stored;
        }
    }
}

// A date phrase read from a file is stored as its text, so that our export
// writes the very phrase again and a second import stores the same text.
TEST(GedcomDateValue, ImportedPhrasesAreStoredAsTheirText)
{
    const struct {
        const char* read;
        const char* stored;
    } cases[] = {
        {"(Sommer 1995)", "Sommer 1995"},
        {"(ca. 2001)", "ca. 2001"},
        {"(31.02.2010)", "31.02.2010"},
        {"(bei der Ernte) ", "bei der Ernte"},
        {"(Taufe (Nottaufe))", "Taufe (Nottaufe)"},
        // Texts that would leave our export as something else keep their
        // parentheses: a date, a lower-case qualifier, a display date, blanks
        // inside the parentheses.
        {"(1900)", "(1900)"},
        {"(abt 1900)", "(abt 1900)"},
        {"(01.02.1931)", "(01.02.1931)"},
        {"( vor dem Krieg )", "( vor dem Krieg )"},
        {"()", "()"},
        // Dates and interpreted dates stay as they are.
        {"5 JAN 1900", "5 JAN 1900"},
        {"INT 1900 (um die Zeit)", "INT 1900 (um die Zeit)"},
        {"BET 1794 AND 1796", "BET 1794 AND 1796"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::string stored = DateTextFromGedcom(c.read);
        EXPECT_EQ(stored, c.stored) << c.read;
        // What is stored goes out as what was read (trailing blanks aside).
        if (std::string_view(c.read).find("( ") == std::string_view::npos) {
            EXPECT_EQ(GedcomDateForExport(stored), GedcomDateForExport(c.read)) << c.read;
        }
    }
    // And the other way round: a stored text that leaves as a phrase comes
    // back as itself.
    for (const char* stored : {"Sommer 1995", "31.02.1931", "ungefähr 1931", "Friday, 20th", "(bei der Ernte)"}) {
        const std::string written = GedcomDateForExport(stored);
        EXPECT_EQ(GedcomDateForExport(DateTextFromGedcom(written)), written) << stored;
    }
    EXPECT_EQ(DateTextFromGedcom(GedcomDateForExport("Sommer 1995")), "Sommer 1995");
}

} // namespace
