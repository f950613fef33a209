#include "core/convert_error.h"
#include "core/core_settings.h"
#include "core/date_format.h"
#include "core/gedcom_dates.h"
#include "core/text_utils.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tavlo {
namespace {

// Today is fixed at 15.06.2024 10:30 and leading zeros are kept unless a test
// switches the setting on.
class DatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TDateTime day = 0, time = 0;
        ASSERT_TRUE(TryEncodeDate(2024, 6, 15, day));
        ASSERT_TRUE(TryEncodeTime(10, 30, 0, 0, time));
        SetClock([=] { return day + time; });
        saved_ = CoreSettings();
        CoreSettings().CutLeadingZeroInDate = false;
    }
    void TearDown() override
    {
        SetClock(nullptr);
        CoreSettings() = saved_;
    }

    static TDateTime Date(int y, int m, int d)
    {
        TDateTime v = 0;
        EXPECT_TRUE(TryEncodeDate(y, m, d, v));
        return v;
    }

private:
    TCoreSettings saved_;
};

// GEDCOM text -> internal form -> display form, and the year text of the internal form.
TEST_F(DatesTest, WorkedExamplesThroughAllForms)
{
    struct Case {
        const char* gedcom;
        const char* internal;
        const char* display;
        const char* year;
    };
    const Case cases[] = {
        {"1 JAN 1900", "19000101", "01.01.1900", "1900"},
        {"5 mai 1900", "19000505", "05.05.1900", "1900"},
        {"JAN 1900", "190001", "01.1900", "1900"},
        {"JAN 900", "090001", "01.0900", "0900"},
        {"900", "0900", "0900", "0900"},
        {"ABT 1900", "ABT 1900", "ABT 1900", "ABT 1900"},
        {"BEF 1900", "BEF 1900", "BEF 1900", "BEF 1900"},
        {"AFT 1900", "AFT 1900", "AFT 1900", "AFT 1900"},
        {"EST 1900", "EST 1900", "EST 1900", "EST 1900"},
        {"CAL 1900", "CAL 1900", "CAL 1900", "CAL 1900"},
        // A qualifier keeps its blank before a month date, although the
        // internal form of a month date has none.
        {"ABT JAN 1900", "ABT190001", "ABT 01.1900", "ABT 1900"},
        {"BEF SEP 1784", "BEF178409", "BEF 09.1784", "BEF 1784"},
        {"ABT 5 JAN 1900", "ABT 19000105", "ABT 05.01.1900", "ABT 1900"},
        {"BET 1900 AND 1910", "BET 1900 AND 1910", "BET 1900 AND 1910", "BET 1900"},
        {"FROM 1900 TO 1910", "FROM 1900 TO 1910", "FROM 1900 TO 1910", "FROM 1900"},
        {"1 JAN 1900/01", "1 JAN 1900/01", "1 JAN 1900/01", "1JA"},
        {"INT 1850 (text)", "INT 1850 (text)", "INT 1850 (text)", "INT 1850"},
        // A date phrase is shown whole.
        {"(1900)", "(1900)", "(1900)", "(1900"},
        {"(Sommer 1995)", "(Sommer 1995)", "(Sommer 1995)", "(Sommer 1995"},
        {"5 JAN 1900", "19000105", "05.01.1900", "1900"},
        {"05 JAN 1900", "19000105", "05.01.1900", "1900"},
        {"5 jan 1900", "19000105", "05.01.1900", "1900"},
        {"31 DEZ 1999", "19991231", "31.12.1999", "1999"},
        {"1 MRZ 1850", "18500301", "01.03.1850", "1850"},
        {"1 okt 1850", "18501001", "01.10.1850", "1850"},
        {"5 JAN 190", "01900105", "05.01.0190", "0190"},
        {"ABT", "ABT", "ABT", "ABT"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gedcom);
        const std::string internal = GedcomDateToInternal(c.gedcom);
        EXPECT_EQ(internal, c.internal);
        EXPECT_EQ(InternalDateToDisplay(internal, true), c.display);
        EXPECT_EQ(InternalDateToDisplay(internal, false), c.display);
        EXPECT_EQ(DateToYearText(internal), c.year);
    }
}

TEST_F(DatesTest, MonthWordRules)
{
    // Eight bytes or less: "JAN " -> "01."; longer: " JAN " -> ".01.".
    EXPECT_EQ(GedcomDateToInternal("JAN 1900"), "190001");
    EXPECT_EQ(GedcomDateToInternal("ABT.01.1900"), "ABT190001");
    EXPECT_EQ(GedcomDateToInternal("ABT 5.01.1900"), "ABT 19000105");
    // Words that share their blank: the earlier word in the table wins, and
    // what stands in front of the first digit is the qualifier.
    EXPECT_EQ(GedcomDateToInternal("x FEB JAN 1900"), "x FEB190001");
    // A month word glued to other letters is no month word.
    EXPECT_EQ(GedcomDateToInternal("5 JANUARY 1900"), "5 JANUARY 1900");
}

// The month words are meant to be replaced by one case-insensitive replace-all per word;
// the conversion scans instead. Converting the text that the replace-alls
// produce (which holds no month word any more) must give the same result.
TEST_F(DatesTest, MonthStepAgreesWithReplaceAll)
{
    static const char* words[][2] = {{"JAN", "01"}, {"FEB", "02"}, {"MAR", "03"}, {"MRZ", "03"},
                                     {"APR", "04"}, {"MAY", "05"}, {"MAI", "05"}, {"JUN", "06"},
                                     {"JUL", "07"}, {"AUG", "08"}, {"SEP", "09"}, {"OCT", "10"},
                                     {"OKT", "10"}, {"NOV", "11"}, {"DEC", "12"}, {"DEZ", "12"}};
    const char* pieces[] = {"JAN", "jan", "Feb", "MRZ", "mai", "OKT", "dez", "DEC", " ", " ", "x", "ä", "."};
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        std::string text = "x"; // no day in front, so no day completion
        for (int i = static_cast<int>(rng() % 7); i > 0; --i)
            text += pieces[rng() % 13];
        text += round % 2 ? " 1900" : "1900";
        std::string replaced = text;
        const bool longRule = text.size() > 8;
        for (const auto& w : words) {
            if (longRule)
                replaced = ReplaceAll(std::string(" ") + w[0] + " ", std::string(".") + w[1] + ".", replaced, false);
            else
                replaced = ReplaceAll(std::string(w[0]) + " ", std::string(w[1]) + ".", replaced, false);
        }
        const std::string quick = GedcomDateToInternal(text);
        if (quick == text)
            continue; // a letter behind the first digit: kept whole either way
        EXPECT_EQ(quick, GedcomDateToInternal(replaced)) << "'" << text << "' -> '" << replaced << "'";
    }
}

TEST_F(DatesTest, CutLeadingZeroInDate)
{
    CoreSettings().CutLeadingZeroInDate = true;
    EXPECT_EQ(InternalDateToDisplay("09000101", true), "01.01.900");
    EXPECT_EQ(InternalDateToDisplay("09000101", false), "01.01.0900");
    EXPECT_EQ(InternalDateToDisplay("ABT 09000101", false), "ABT 01.01.900");
    EXPECT_EQ(InternalDateToDisplay("090001", true), "01.900");
    EXPECT_EQ(InternalDateToDisplay("0090", true), "90");
    EXPECT_EQ(InternalDateToDisplay("0000", true), "0");
    EXPECT_EQ(DateToYearText("0000"), "");
    EXPECT_EQ(DateToYearText("09000101"), "900");
    EXPECT_EQ(DateToYearText("ABT 0900"), "ABT 900");
    EXPECT_EQ(DateToYearText("19000101"), "1900");
}

TEST_F(DatesTest, DisplayEdges)
{
    EXPECT_EQ(InternalDateToDisplay("   ", true), "");
    // Too long for a 32-bit number: the digits come back as they are.
    EXPECT_EQ(InternalDateToDisplay("99999999999", true), "99999999999");
    EXPECT_EQ(InternalDateToDisplay("1900010512", true), "05.01.1900");
}

// A calendar escape is never shown: the date carries the calendar's mark,
// and the mark goes back into the file as the escape.
TEST_F(DatesTest, CalendarEscapesAreShownAsMarksAndReadBack)
{
    struct Case {
        const char* gedcom;
        const char* display;
        const char* year;
        const char* backToGedcom;
    };
    const Case cases[] = {
        {"@#DJULIAN@ 5 SEP 1784", "jul. 05.09.1784", "jul. 1784", "@#DJULIAN@ 05 SEP 1784"},
        {"@#DJULIAN@ SEP 1784", "jul. 09.1784", "jul. 1784", "@#DJULIAN@ SEP 1784"},
        {"@#DJULIAN@ 1784", "jul. 1784", "jul. 1784", "@#DJULIAN@ 1784"},
        {"ABT @#DJULIAN@ 1784", "ABT jul. 1784", "ABT jul. 1784", "ABT @#DJULIAN@ 1784"},
        {"ABT @#DJULIAN@ SEP 1784", "ABT jul. 09.1784", "ABT jul. 1784", "ABT @#DJULIAN@ SEP 1784"},
        {"@#DGREGORIAN@ 1 JAN 1900", "greg. 01.01.1900", "greg. 1900", "@#DGREGORIAN@ 01 JAN 1900"},
        {"@#DHEBREW@ 5720", "hebr. 5720", "hebr. 5720", "@#DHEBREW@ 5720"},
        {"@#DFRENCH R@ 1795", "frz.rev. 1795", "frz.rev. 1795", "@#DFRENCH R@ 1795"},
        {"@#DUNKNOWN@ 1700", "unbek.kal. 1700", "unbek.kal. 1700", "@#DUNKNOWN@ 1700"},
        // A range shows each date with its mark; a dual year passes through
        // whole, its escape marked.
        {"BET @#DJULIAN@ 1700 AND @#DJULIAN@ 1710", "BET jul. 1700 AND jul. 1710", nullptr,
         "BET @#DJULIAN@ 1700 AND @#DJULIAN@ 1710"},
        {"FROM @#DJULIAN@ 5 SEP 1784 TO 1 OCT 1790", "FROM jul. 05.09.1784 TO 01.10.1790", nullptr,
         "FROM @#DJULIAN@ 05 SEP 1784 TO 01 OCT 1790"},
        {"@#DJULIAN@ 11 FEB 1731/32", "jul. 11 FEB 1731/32", nullptr, "@#DJULIAN@ 11 FEB 1731/32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gedcom);
        const std::string internal = GedcomDateToInternal(c.gedcom);
        const std::string shown = InternalDateToDisplay(internal, false);
        EXPECT_EQ(shown, c.display);
        EXPECT_EQ(shown.find('@'), std::string::npos);
        if (c.year) {
            EXPECT_EQ(DateToYearText(internal), c.year);
        }
        EXPECT_EQ(DisplayDateToGedcom(shown), c.backToGedcom);
    }
    // A mark is a word of its own: "juli." or a place-like text stays text.
    EXPECT_EQ(DisplayDateToGedcom("juli. 1784"), "juli. 1784");
    EXPECT_EQ(DisplayDateToGedcom("Projul. 1784"), "Projul. 1784");
}

TEST_F(DatesTest, DisplayToGedcomTable)
{
    struct Case {
        const char* display;
        const char* gedcom;
        bool valid;
    };
    const Case cases[] = {
        {"01.01.1900", "01 JAN 1900", true},
        {"1.1.1900", "01 JAN 1900", true},
        {"01.1900", " JAN 1900", true},
        {"1.1900", " JAN 1900", true},
        {"1900", "1900", true},
        {"0900", "0900", true},
        {"ABT 01.01.1900", "ABT 01 JAN 1900", true},
        {"ABT 01.1900", "ABT JAN 1900", true},
        {"ABT01.1900", "ABT JAN 1900", true},
        {"ca.1.1900", "ca JAN 1900", true},
        // A year is a year, however few its digits: no day of the current
        // month (the clock says June 2024), no year of this century.
        {"900", "0900", true},
        {"20", "0020", true},
        {"9", "0009", true},
        {"ABT 20", "ABT 0020", true},
        {"5.20", " MAY 0020", true},
        {"5.3", " MAY 0003", true},
        {"31.02.1900", "31.02.1900", false},
        {"BET 1900 AND 1910", "BET 1900 AND 1910", true},
        {"01.02.24", "01 FEB 2024", true},
        {"01.02.73", "01 FEB 2073", true},
        {"01.02.74", "01 FEB 1974", true},
        {"01.02.074", "01 FEB 0074", true},
        // Day, month and year in few digits read as a full date.
        {"1.2.24", "01 FEB 2024", true},
        {"1.2.074", "01 FEB 0074", true},
        {"ABT", "ABT", false},
        {"", "", false},
        // Reads as a date but has a third ".": kept as typed, not valid.
        {"01.01.1900.", "01.01.1900.", false},
        {"x13.1900", "x13.1900", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        bool valid = !c.valid;
        EXPECT_EQ(DisplayDateToGedcomChecked(c.display, valid), c.gedcom);
        EXPECT_EQ(valid, c.valid);
        EXPECT_EQ(DisplayDateToGedcom(c.display), c.gedcom);
    }
}

// Ranges and periods are shown in the form of every other date and read
// back to the same dates: byte for byte where the file wrote them as the
// program does, with a day of two digits and a year of four otherwise.
TEST_F(DatesTest, RangesAreShownInTheDisplayFormAndReadBack)
{
    struct Case {
        const char* gedcom;
        const char* display;
        const char* back;
    };
    const Case cases[] = {
        {"FROM 18 DEC 1898 TO 2 OCT 1901", "FROM 18.12.1898 TO 02.10.1901", "FROM 18 DEC 1898 TO 02 OCT 1901"},
        {"BET 26 AUG 2010 AND 12 FEB 2014", "BET 26.08.2010 AND 12.02.2014", "BET 26 AUG 2010 AND 12 FEB 2014"},
        {"FROM 18 DEC 1898 TO 02 OCT 1901", "FROM 18.12.1898 TO 02.10.1901", "FROM 18 DEC 1898 TO 02 OCT 1901"},
        {"BET AUG 2010 AND 2014", "BET 08.2010 AND 2014", "BET AUG 2010 AND 2014"},
        {"FROM 1898 TO 1901", "FROM 1898 TO 1901", "FROM 1898 TO 1901"},
        {"FROM 5 MAY 1898", "FROM 05.05.1898", "FROM 05 MAY 1898"},
        {"TO 12 FEB 2014", "TO 12.02.2014", "TO 12 FEB 2014"},
        {"FROM 234 TO 1901", "FROM 0234 TO 1901", "FROM 0234 TO 1901"},
        {"from 18 dec 1898 to 2 oct 1901", "from 18.12.1898 to 02.10.1901", "FROM 18 DEC 1898 TO 02 OCT 1901"},
        // What is no range of dates stays as it stands.
        {"BET 1900", "BET 1900", "BET 1900"},
        {"FROM 1898 TO (unbekannt)", "FROM 1898 TO (unbekannt)", "FROM 1898 TO (unbekannt)"},
        {"BET 1731/32 AND 1740", "BET 1731/32 AND 1740", "BET 1731/32 AND 1740"},
        {"INT 1990 (nach der Familienbibel)", "INT 1990 (nach der Familienbibel)", "INT 1990 (nach der Familienbibel)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gedcom);
        const std::string shown = InternalDateToDisplay(GedcomDateToInternal(c.gedcom), false);
        EXPECT_EQ(shown, c.display);
        EXPECT_EQ(DisplayDateToGedcom(shown), c.back);
    }
}

TEST_F(DatesTest, DisplayAndGedcomRoundTrip)
{
    for (const char* gedcom : {"01 JAN 1900", "31 DEC 2023", "29 FEB 2000", "JAN 1900", "1850"}) {
        const std::string display = InternalDateToDisplay(GedcomDateToInternal(gedcom), false);
        std::string back = DisplayDateToGedcom(display);
        while (!back.empty() && back.front() == ' ')
            back.erase(0, 1);
        EXPECT_EQ(back, gedcom);
    }
}

TEST_F(DatesTest, ReadingRule)
{
    struct Case {
        const char* text;
        bool reads;
        int y, m, d;
    };
    const Case cases[] = {
        {"05.01.1900", true, 1900, 1, 5},
        {"5.1.1900  \t", true, 1900, 1, 5},
        {" 5 . 1 . 1900", true, 1900, 1, 5},
        {"01.01.1900.", true, 1900, 1, 1},
        {"5.3", true, 2024, 3, 5},
        {"5.3.", true, 2024, 3, 5},
        {"7", true, 2024, 6, 7},
        {"1.1.49", true, 2049, 1, 1},
        {"1.1.99", true, 1999, 1, 1},
        {"1.1.0099", true, 99, 1, 1},
        {"29.02.1900", false, 0, 0, 0},
        {"29.02.2000", true, 2000, 2, 29},
        {"1.1.1900.5", false, 0, 0, 0},
        {"1..1900", false, 0, 0, 0},
        {".1.1900", false, 0, 0, 0},
        {"1/1/1900", false, 0, 0, 0},
        {"1.1.1900x", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"  \t", false, 0, 0, 0},
        {"\t1.1.1900", false, 0, 0, 0},
        {"99999999999.1.1900", false, 0, 0, 0},
        {"1.1.0", true, 2000, 1, 1},
        {"1.1.0000", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TDateTime value = 0;
        EXPECT_EQ(TryStrToDate(c.text, value), c.reads);
        if (c.reads) {
            EXPECT_EQ(value, Date(c.y, c.m, c.d));
        } else {
            EXPECT_THROW(StrToDate(c.text), EConvertError);
        }
    }
}

TEST_F(DatesTest, DateAndTimeTexts)
{
    EXPECT_EQ(DateToStr(Date(1900, 2, 1)), "01.02.1900");
    EXPECT_EQ(DateToStr(Date(900, 12, 31)), "31.12.0900");
    TDateTime t = 0;
    ASSERT_TRUE(TryEncodeTime(9, 5, 7, 0, t));
    EXPECT_EQ(TimeToStr(Date(2020, 1, 1) + t), "09:05:07");
}

TEST_F(DatesTest, PartialAndLooseDates)
{
    EXPECT_EQ(PartialDateToDateTime("1900"), Date(1900, 1, 1));
    EXPECT_EQ(PartialDateToDateTime("02.1900"), Date(1900, 2, 1));
    EXPECT_EQ(PartialDateToDateTime("2.1900"), Date(1900, 2, 1));
    EXPECT_EQ(PartialDateToDateTime("15.03.1900"), Date(1900, 3, 15));
    EXPECT_EQ(PartialDateToDateTime("ca 15.03.1900"), Date(1900, 3, 15));
    EXPECT_EQ(PartialDateToDateTime("900"), Date(900, 1, 1));
    EXPECT_EQ(PartialDateToDateTime("20"), Date(20, 1, 1));
    EXPECT_EQ(PartialDateToDateTime("9"), Date(9, 1, 1));
    EXPECT_EQ(PartialDateToDateTime("5.20"), Date(20, 5, 1));
    EXPECT_EQ(PartialDateToDateTime("ca.1900"), Date(1900, 1, 1));
    EXPECT_THROW(PartialDateToDateTime("0"), EConvertError);
    // Six or seven bytes that fail every reading raise like the others.
    EXPECT_THROW(PartialDateToDateTime("x13.1900"), EConvertError);
    EXPECT_THROW(PartialDateToDateTime("13.1900"), EConvertError);
    EXPECT_THROW(PartialDateToDateTime(""), EConvertError);

    EXPECT_EQ(LooseDateToDateTime("ABT 1900"), Date(1900, 1, 1));
    EXPECT_EQ(LooseDateToDateTime("vor 3.1900"), Date(1900, 3, 1));
    EXPECT_EQ(LooseDateToDateTime("um 5.3.1900"), Date(1900, 3, 5));
    EXPECT_THROW(LooseDateToDateTime("ABT"), EConvertError);
    EXPECT_THROW(LooseDateToDateTime("BET 1900 AND 1910"), EConvertError);
}

TEST_F(DatesTest, TimestampToDisplay)
{
    EXPECT_EQ(TimestampToDisplay("202003051015"), "5.3.2020  10:15");
    EXPECT_EQ(TimestampToDisplay("202011101005"), "10.11.2020  10:05");
    EXPECT_EQ(TimestampToDisplay("20200305101530"), "5.3.2020  10:15");
    EXPECT_EQ(TimestampToDisplay(""), "  ");
    // Replace-all repeats, so the zero of a year behind ".0" goes as well.
    EXPECT_EQ(TimestampToDisplay("09000101"), "1.1.900  ");
}

TEST_F(DatesTest, DateEditCheck)
{
    struct Case {
        const char* text;
        int32_t result;
        TDateEditColour colour;
        const char* rewritten; // nullptr when the text stays
    };
    const Case cases[] = {
        {"", 0, TDateEditColour::Window, nullptr},
        {"   ", 0, TDateEditColour::Window, nullptr},
        {"1900", 1, TDateEditColour::Yellow, nullptr},
        {"01.1900", 1, TDateEditColour::Yellow, nullptr},
        {"ABT 01.01.1900", 1, TDateEditColour::Yellow, nullptr},
        {"1.2.1900", 0, TDateEditColour::Window, "01.02.1900"},
        // Only day, month and year are written anew: a year of one or two
        // digits and a month with its year stay as they stand.
        {"5.3", 1, TDateEditColour::Yellow, nullptr},
        {"20", 1, TDateEditColour::Yellow, nullptr},
        {"9", 1, TDateEditColour::Yellow, nullptr},
        {"0020", 1, TDateEditColour::Yellow, nullptr},
        {"5.3.24", 0, TDateEditColour::Window, "05.03.2024"},
        {"BET 26.08.2010 AND 12.02.2014", 1, TDateEditColour::Yellow, nullptr},
        {"FROM 18.12.1898 TO 2.10.1901", 1, TDateEditColour::Yellow, nullptr},
        {"BET 26.08.2010 AND x", -1, TDateEditColour::Red, nullptr},
        {"x", -1, TDateEditColour::Red, nullptr},
        {"31.02.1900", -1, TDateEditColour::Red, nullptr},
        {"01.01.1900.", -1, TDateEditColour::Red, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TDateEditCheck check = CheckDateEditText(c.text);
        EXPECT_EQ(check.Result, c.result);
        EXPECT_EQ(check.Colour, c.colour);
        EXPECT_EQ(check.Rewrite, c.rewritten != nullptr);
        if (c.rewritten) {
            EXPECT_EQ(check.NewText, c.rewritten);
        }
    }
}

} // namespace
} // namespace tavlo
