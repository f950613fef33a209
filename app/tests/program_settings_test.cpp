/*
 * Tests how start-up settings are read from DEFAULTS.INI into program globals, how INI writes
 * behave when a write fails, and how format and locale settings react to the machine locale and
 * the chosen language. CommonTable pairs each [Common] key with a pointer to the variable that
 * ReadStartupSettings fills, its default and a differing stored text. Shown and ShownDefault turn
 * both sides into text so one comparison covers bools, integers and strings. The fixture resets
 * every tabled variable to its default before and after each test. The FormatSettings tests change
 * the C locale, Qt's default locale and the NLS language, and set the language back at the end.
 */
#include "core/core_settings.h"
#include "core/date_format.h"
#include "core/date_time.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "app/format_settings.h"
#include "app/tests/app_test_support.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

namespace tavlo {
namespace {

using TValueRef = std::variant<bool*, int32_t*, std::string*>;

// The Default alternative must match the pointee type of Value, because PutDefaults takes it out
// with std::get of that type. A mismatch would throw std::bad_variant_access.
struct TSettingCase {
    const char* Key;
    TValueRef Value;
    std::variant<bool, int32_t, std::string> Default; // as the options' table gives it
    // It is compared against Shown, so for bools it is "0" or "1".
    const char* Other;                                  // a stored text that differs from the default
};

// Every [Common] key of the options with its type and default.
std::vector<TSettingCase> CommonTable()
{
    // core gives the table pointers to the members of CoreSettings; the other pointers are to
    // plain globals.
    TCoreSettings& core = CoreSettings();
    return {
        {"ViewBirthDeathInTreeView", &ViewBirthDeathInTreeView, true, "0"},
        {"ViewOnlyAnchestorsInTreeView", &ViewOnlyAnchestorsInTreeView, false, "1"},
        {"ViewShapedAnchestorsInTreeView", &ViewShapedAnchestorsInTreeView, true, "0"},
        {"ShowMarriedDateInTree", &ShowMarriedDateInTree, false, "1"},
        {"ViewAhnenListeShowRoman", &ViewAhnenListeShowRoman, false, "1"},
        {"ViewAhnenListeShowChildGen", &ViewAhnenListeShowChildGen, false, "1"},
        {"AskForKekNum", &AskForKekNum, false, "1"},
        {"AskForMaxGen", &AskForMaxGen, false, "1"},
        {"AskForMinGen", &AskForMinGen, false, "1"},
        {"ShowMarriedInAncestorList", &ShowMarriedInAncestorList, true, "0"},
        {"StammBaumCenterLeft", &StammBaumCenterLeft, false, "1"},
        {"StammBaumAddSourceToMM", &StammBaumAddSourceToMM, true, "0"},
        {"StammBaumShowAge", &StammBaumShowAge, false, "1"},
        {"ViewParentsAtTheEnd", &ViewParentsAtTheEnd, true, "0"},
        {"EditPersonViewGedCom", &EditPersonViewGedCom, false, "1"},
        {"HTMLExportFilterData", &HTMLExportFilterData, false, "1"},
        {"GedComFileFormat", &GedComFileFormat, int32_t{1}, "0"},
        {"ShortNames", &ShortNames, false, "1"},
        {"AltNameList", &AltNameList, false, "1"},
        {"PlayStartSound", &PlayStartSound, true, "0"},
        {"ForcedDatabaseSelection", &ForcedDatabaseSelection, true, "0"},
        {"EditPersonViewUpDownButton", &EditPersonViewUpDownButton, false, "1"},
        {"AllowSubSources", &AllowSubSources, false, "1"},
        {"AllowExtendedInput", &core.AllowExtendedInput, true, "0"},
        {"ExpandedMarrPersList", &ExpandedMarrPersList, false, "1"},
        {"ExpandedDiffPersList", &ExpandedDiffPersList, false, "1"},
        {"SortSchema", &core.SortSchema, int32_t{2}, "0"},
        {"AddPersIDToName", &AddPersIDToName, false, "1"},
        {"ShowBiggerMarksInPageCTRL", &ShowBiggerMarksInPageCTRL, false, "1"},
        {"ViewGodParentsWithDate", &ViewGodParentsWithDate, false, "1"},
        {"CutLeadingZeroInDate", &core.CutLeadingZeroInDate, false, "1"},
        {"ViewSecretDescription", &ViewSecretDescription, false, "1"},
        {"MakeAlwasyLongDate", &core.MakeAlwasyLongDate, false, "1"},
        {"UseLocalSettingsForHTML", &UseLocalSettingsForHTML, false, "1"},
        {"SavePostitionOfMainForm", &SavePostitionOfMainForm, false, "1"},
        {"SwitchParents", &SwitchParents, false, "1"},
        {"Married2Assigned", &Married2Assigned, false, "1"},
        {"AlwaysMarried2Assigned", &AlwaysMarried2Assigned, false, "1"},
        {"MainSecondMarried2Married", &MainSecondMarried2Married, false, "1"},
        {"UseColorCoding", &UseColorCoding, true, "0"},
        {"KindOfColorCode", &KindOfColorCode, int32_t{0}, "7"},
        {"PathToColorCodingImage", &PathToColorCodingImage, std::string(".\\FarbkodierungHell.bmp"), "/bilder/eigen.bmp"},
        {"AncestorCalculated", &AncestorCalculated, true, "0"},
        {"StammBaumGridOrientation", &StammBaumGridOrientation, int32_t{1}, "0"},
        {"AhnenListeGridOrientation", &AhnenListeGridOrientation, int32_t{1}, "0"},
        {"SippeGridOrientation", &SippeGridOrientation, int32_t{1}, "0"},
    };
}

std::string Shown(const TValueRef& ref)
{
    // Bools and integers print through int, so true shows as "1"; strings show as they are.
    return std::visit(
        [](auto* p) -> std::string {
            using T = std::decay_t<decltype(*p)>;
            if constexpr (std::is_same_v<T, std::string>)
                return *p;
            else
                return std::to_string(static_cast<int>(*p));
        },
        ref);
}

std::string ShownDefault(const std::variant<bool, int32_t, std::string>& v)
{
    // Formats a default the same way as Shown, so both sides of a comparison agree.
    return std::visit(
        [](const auto& d) -> std::string {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, std::string>)
                return d;
            else
                return std::to_string(static_cast<int>(d));
        },
        v);
}

class ProgramSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs.
        ASSERT_TRUE(dir.isValid());
        // Only the path is made. No file is written, so a test that writes nothing reads a missing
        // file.
        path = dir.filePath("DEFAULTS.INI").toStdString();
        savedCore = CoreSettings();
        savedFontSize = BasicFontSize;
        PutDefaults();
    }
    void TearDown() override
    {
        // Put the defaults back for the other tests.
        PutDefaults();
        CoreSettings() = savedCore;
        BasicFontSize = savedFontSize;
    }
    // A missing key keeps the value the program holds, which is the default
    // at start; other tests (a start-up with its own settings) may have
    // changed it before.
    static void PutDefaults()
    {
        // The pointee type picks the matching alternative of the default.
        for (const auto& c : CommonTable())
            std::visit(
                [&](auto* p) {
                    using T = std::decay_t<decltype(*p)>;
                    *p = std::get<T>(c.Default);
                },
                c.Value);
    }
    QTemporaryDir dir;
    std::string path;
    TCoreSettings savedCore;
    // Overwritten in SetUp with the value the program holds.
    int32_t savedFontSize = 10;
};

TEST_F(ProgramSettingsTest, WithoutTheFileEveryValueIsItsDefault)
{
    // The file does not exist, so every key keeps the default PutDefaults set. The start-up
    // strings are empty and LanguageID is -1.
    const TStartupSettings startup = ReadStartupSettings(TIniFile(path));
    for (const auto& c : CommonTable())
        EXPECT_EQ(Shown(c.Value), ShownDefault(c.Default)) << c.Key;
    EXPECT_EQ(BasicFontSize, 10);
    EXPECT_EQ(startup.DefaultDB, "");
    EXPECT_EQ(startup.LanguageMain, "");
    EXPECT_EQ(startup.LanguageID, -1);
}

TEST_F(ProgramSettingsTest, EveryKeyIsReadFromItsSection)
{
    // Every key gets its differing text, written with CRLF line ends.
    std::string text = "[Common]\r\n";
    for (const auto& c : CommonTable())
        text += std::string(c.Key) + "=" + c.Other + "\r\n";
    // BasicFontSize is also written into [Common] as 20, to show that this copy is not the one
    // read.
    text += "DefaultDB=Familie Müller\r\nBasicFontSize=20\r\n";
    text += "[BasicFontSize]\r\nBasicFontSize=12\r\n[Language]\r\nMain=English\r\nID=44\r\n";
    ASSERT_TRUE(WriteFileAtomically(path, text));
    const TStartupSettings startup = ReadStartupSettings(TIniFile(path));
    for (const auto& c : CommonTable())
        EXPECT_EQ(Shown(c.Value), c.Other) << c.Key;
    EXPECT_EQ(BasicFontSize, 12); // [BasicFontSize], not [Common]
    EXPECT_EQ(startup.DefaultDB, "Familie Müller");
    EXPECT_EQ(startup.LanguageMain, "English");
    EXPECT_EQ(startup.LanguageID, 44);
}

TEST_F(ProgramSettingsTest, BoolAndIntegerEncodings)
{
    ASSERT_TRUE(WriteFileAtomically(path, "[Common]\r\nPlayStartSound=true\r\nShortNames=1abc\r\n"
                                          "ForcedDatabaseSelection=\r\nKindOfColorCode=12x\r\n"
                                          "GedComFileFormat=2\r\n[BasicFontSize]\r\nBasicFontSize=groß\r\n"));
    ReadStartupSettings(TIniFile(path));
    // The inline notes give the rule: a bool is true only with a leading "1", and an empty or
    // non-numeric value keeps the default.
    EXPECT_FALSE(PlayStartSound);         // "true" is no leading "1"
    EXPECT_TRUE(ShortNames);              // "1abc" is
    EXPECT_TRUE(ForcedDatabaseSelection); // empty: the default
    EXPECT_EQ(KindOfColorCode, 0);        // no number: the default
    EXPECT_EQ(GedComFileFormat, 2);       // read as it stands; the options dialog mends it
    // "groß" is no number, so the font size stays at 10.
    EXPECT_EQ(BasicFontSize, 10);
}

TEST_F(ProgramSettingsTest, FailedWriteKeepsTheFileAndOtherWritersKeysSurvive)
{
    const std::string before = "[Common]\r\nSortSchema=1\r\n";
    ASSERT_TRUE(WriteFileAtomically(path, before));
    // Two objects on one path stand for two separate writers of the same file.
    TIniFile options(path);
    TIniFile language(path);
    // With the fault hook refusing, the write fails and the file must stay byte for byte as
    // before.
    SetWriteFaultHook([](const std::string&) { return false; });
    WriteIniBool(options, "Common", "ShortNames", true);
    SetWriteFaultHook(nullptr);
    std::string data;
    ASSERT_TRUE(ReadWholeFile(path, data));
    EXPECT_EQ(data, before);

    // The language writer goes first and the options writer second. Reading a fresh object shows
    // that neither write lost the other's key.
    WriteIniString(language, "Language", "Main", "Deutsch");
    WriteIniInteger(options, "Common", "SortSchema", 0);
    const TIniFile after(path);
    EXPECT_EQ(ReadIniString(after, "Language", "Main", ""), "Deutsch");
    // The default 2 differs from the stored 0, so a pass means the file value was read.
    EXPECT_EQ(ReadIniInteger(after, "Common", "SortSchema", 2), 0);
    EXPECT_TRUE(ReadIniBool(after, "Common", "ShortNames", false)); // the failed write went with the next
}

TEST(FormatSettings, GermanLocaleDoesNotChangeTheProgramsFormats)
{
    EnsureApp();
    // The current language is saved here and restored at the end.
    const int32_t language = NLSObject.GetLanguage();
    NLSObject.SetLanguage(-1);
    // The test is skipped when the German locale is not generated on the machine.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not generated (localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The German locale is in force: strtod stops at the ".".
    ASSERT_EQ(std::strtod("1.5", nullptr), 1.0);

    // After the fix, strtod reads "." and printf writes ".", while Qt's default locale stays
    // German, as the next check shows.
    FixFormatSettings();
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1.5");
    // Qt's own dialogs speak German before a language is chosen.
    EXPECT_EQ(QLocale().toString(1234567.5, 'f', 1), "1.234.567,5");
    // The program's own dates and times keep day.month.year with leading zeros under the German
    // locale.
    TDateTime date = 0, time = 0;
    ASSERT_TRUE(TryEncodeDate(2024, 3, 7, date));
    ASSERT_TRUE(TryEncodeTime(9, 5, 3, 0, time));
    EXPECT_EQ(DateToStr(date), "07.03.2024");
    EXPECT_EQ(TimeToStr(time), "09:05:03");
    // The C locale is set back to "C" and the saved language is restored.
    std::setlocale(LC_ALL, "C");
    NLSObject.SetLanguage(language);
}

// Whatever the machine's locale: with German chosen, Qt's own dialogs write
// German dates, sizes and decimals and speak German; with English, English.
// The program's own formats (dates, stored numbers) stay as they are.
TEST(FormatSettings, QtDialogsFollowTheChosenLanguage)
{
    EnsureApp();
    const int32_t language = NLSObject.GetLanguage();
    // The Qt default locale is captured so it can be restored at the end.
    const QLocale before;
    // Starts from an English Qt default with the language unset, so each case shows what the
    // language switch itself does.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    NLSObject.SetLanguage(-1);
    FixFormatSettings();
    const QDate date(2026, 12, 14);
    struct Case {
        int32_t Language;
        QLocale::Language Qt;
        const char* Month;
        const char* Size;
        const char* Cancel;
    };
    // Case -1 does not call SetLanguage, so it checks the state left by SetLanguage(-1): German.
    // Case 44 expects English and case 49 German.
    const Case cases[] = {
        {-1, QLocale::German, "14. Dezember 2026", "531,68 KiB", "Abbrechen"},
        {44, QLocale::English, "14. December 2026", "531.68 KiB", "Cancel"},
        {49, QLocale::German, "14. Dezember 2026", "531,68 KiB", "Abbrechen"},
    };
    // The Cancel text is checked only where Qt's German translation file is installed.
    const bool translations = QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Language);
        if (c.Language >= 0)
            NLSObject.SetLanguage(c.Language);
        EXPECT_EQ(QLocale().language(), c.Qt);
        EXPECT_EQ(QLocale().toString(date, QStringLiteral("d. MMMM yyyy")), QString::fromUtf8(c.Month));
        // 544440 bytes / 1024 = 531.679…, shown with two decimals as 531.68 or 531,68 KiB.
        EXPECT_EQ(QLocale().formattedDataSize(544440), QString::fromUtf8(c.Size));
        // A file dialog made now dates its files in the chosen language.
        QFileDialog dialog;
        EXPECT_EQ(dialog.locale().language(), c.Qt);
        if (translations)
            EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.Cancel));
        // The program's own formats and what it stores stay.
        TDateTime day = 0;
        ASSERT_TRUE(TryEncodeDate(2026, 12, 14, day));
        // Whatever language is chosen, the program's own dates keep dd.mm.yyyy.
        EXPECT_EQ(DateToStr(day), "14.12.2026");
        EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
        EXPECT_EQ(QString::number(1.5), "1.5");
    }
    // The saved language and Qt default are put back so later tests are not affected.
    NLSObject.SetLanguage(language);
    QLocale::setDefault(before);
}

} // namespace
} // namespace tavlo
