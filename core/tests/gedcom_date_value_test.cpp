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

} // namespace
