// The registers, the RTF writer and the saves of the family book.
#include "reports/books/tests/fam_book_test_support.h"
#include "reports/books/tests/rtf_reader.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ui/file_dialogs.h"
#include "reports/books/rtf_writer.h"
#include "services/tests/binding_space_fixture.h"
#include "views/person/tests/sheet_test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace tavlo::testing {
namespace {

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the written CR LF, so the tests see the file's exact bytes.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// ---- the register ------------------------------------------------------------------------

struct RegisterCase {
    const char* name;
    // Each line as "text<TAB>number"; lines is the expected paragraphs in order, bold the runs
    // expected in bold per line.
    std::vector<std::string> input;
    QStringList lines;
    std::vector<QStringList> bold; // per line, the bold runs
};

// Numbers per text are sorted numerically, and two or more consecutive ones are joined as
// "first-last". The text and each joined range are bold, single numbers regular. Dashes and commas
// in texts stay, letter case shares a line, umlaut variants get their own lines, and empty texts
// give none.
const RegisterCase kRegisters[] = {
    {"RangeAndSingle", {"Müller\t3", "Müller\t4", "Müller\t5", "Müller\t6", "Müller\t7", "Müller\t12"},
     {"Müller, 3-7, 12"}, {{"Müller", "3-7"}}},
    {"Pair", {"Abel\t4", "Abel\t3"}, {"Abel, 3-4"}, {{"Abel", "3-4"}}},
    {"Gap", {"Abel\t3", "Abel\t5"}, {"Abel, 3, 5"}, {{"Abel"}}},
    {"SingleThenPair", {"Abel\t8", "Abel\t1", "Abel\t7"}, {"Abel, 1, 7-8"}, {{"Abel", "7-8"}}},
    {"NumericOrder", {"Abel\t12", "Abel\t9"}, {"Abel, 9, 12"}, {{"Abel"}}},
    {"RangeInside", {"Müller\t1", "Müller\t4", "Müller\t5", "Müller\t6", "Müller\t9"}, {"Müller, 1, 4-6, 9"},
     {{"Müller", "4-6"}}},
    {"TextsWithDashAndComma",
     {"Müller-Lüdenscheid\t1", "Müller-Lüdenscheid\t2", "Berlin, Mitte\t3", "Berlin, Mitte\t4", "Berlin, Mitte\t5",
      "Berlin, Mitte\t7"},
     {"Berlin, Mitte, 3-5, 7", "Müller-Lüdenscheid, 1-2"},
     {{"Berlin, Mitte", "3-5"}, {"Müller-Lüdenscheid", "1-2"}}},
    {"OnlyEmptyTexts", {"\t1", "\t2"}, {}, {}},
    {"LetterCaseSharesALine", {"Meier\t1", "meier\t2", "Meier\t3"}, {"Meier, 1-3"}, {{"Meier", "1-3"}}},
    {"UmlautVariantsStayApart", {"Müller\t1", "Muller\t2", "Müller\t3"}, {"Muller, 2", "Müller, 1, 3"},
     {{"Muller"}, {"Müller"}}},
};

class FamBookRegisterTest : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(FamBookRegisterTest, LinesAndMarks)
{
    FamBookWindowState state;
    // The sort schema is set to 0 only for WriteRegister and restored before any expectation runs.
    const int32_t sortSchema = CoreSettings().SortSchema;
    CoreSettings().SortSchema = 0;
    TfrmCreateFamBookForm& f = *state.form;
    f.PrepareExecute(true, false, 0);
    // Clearing leaves only what WriteRegister appends.
    f.Memo().Clear();
    f.WriteRegister(GetParam().input);
    CoreSettings().SortSchema = sortSchema;
    const auto paragraphs = f.Memo().Paragraphs();
    QStringList lines;
    for (const TRichParagraph& p : paragraphs)
        lines.append(p.Text);
    EXPECT_EQ(lines, GetParam().lines);
    // Bold runs are compared only where both lines exist; a wrong line count already fails above.
    for (std::size_t i = 0; i < paragraphs.size() && i < GetParam().bold.size(); ++i) {
        QStringList bold;
        for (const TRichRun& run : paragraphs[i].Runs)
            if (run.Font.Bold)
                bold.append(run.Text);
        EXPECT_EQ(bold, GetParam().bold[i]) << i;
    }
}

// Names each instance after its case, e.g. Register/FamBookRegisterTest.LinesAndMarks/Pair.
INSTANTIATE_TEST_SUITE_P(Register, FamBookRegisterTest, ::testing::ValuesIn(kRegisters),
                         [](const ::testing::TestParamInfo<RegisterCase>& info) { return std::string(info.param.name); });

// ---- the writer ----------------------------------------------------------------------------

TEST(FamBookRtfWriter, SignsIndentsHeadingsAndEscapes)
{
    EnsureQtApp();
    TRichMemo memo;
    memo.AppendLine(QStringLiteral("⚭ ♂ « 𝔄"));
    // The first line is 8 UTF-16 units, because its last sign lies outside the BMP; with its
    // separator, "Meier" begins at 9.
    const int heading = memo.TextLength();
    memo.AppendLine(QStringLiteral("Meier"));
    TFontAttributes font = memo.GetTextAttributes(heading);
    font.Bold = font.Underline = true;
    font.Size = 12;
    memo.SetTextAttributes(heading, 5, font);
    // 15 / 0.3257 and 12 / 0.3257 points round to 921 and 737 twips, giving \li737 and \fi184; the
    // tab gives \tx737.
    memo.SetParaMetric(heading, 1, 15 / 0.3257, 12 / 0.3257);
    memo.SetParaTabs(heading, 1, {12 / 0.3257});
    // Braces, backslash and tab are escaped, and \x01 is dropped, so "Ende" runs straight into the
    // group's closing brace.
    memo.AppendLine(QStringLiteral("{Test}\\\tEnde\x01"));
    const std::string rtf = WriteRtf(memo.Paragraphs());
    // rfind at 0 checks that the RTF starts with this header; the color table holds only black
    // because every run is black.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu Sans{\\*\\falt Segoe UI "
                        "Symbol};}}{\\colortbl ;\\red0\\green0\\blue0;}\\uc1",
                        0),
              0u)
        << rtf;
    // Each sign is a signed 16-bit unit; the last comes as its two surrogates.
    EXPECT_NE(rtf.find("\\u9901? \\u9794? \\u171? \\u-10187?\\u-8956?"), std::string::npos);
    EXPECT_NE(rtf.find("\\pard\\li737\\fi184\\tx737{"), std::string::npos) << rtf;
    // 12 points is 24 half points, and italic is written off explicitly.
    EXPECT_NE(rtf.find("\\fs24\\cf1\\b\\ul\\i0 Meier}"), std::string::npos);
    EXPECT_NE(rtf.find("\\{Test\\}\\\\\\tab Ende}\\par"), std::string::npos) << rtf;
    // One line per paragraph.
    EXPECT_EQ(ReadRtfParagraphs(rtf).size(), 3u);
}

// ---- the saves of a fixture book ------------------------------------------------------------

const char* const SmallBook =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Otto /Meier/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n1 NOTE Ottos {Notiz}\\\n"
    "0 @I4@ INDI\n1 NAME Emma /Meier/\n1 SEX F\n1 FAMC @F1@\n"
    "0 @I5@ INDI\n1 NAME Berta /Abel/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I6@ INDI\n1 NAME Hans /Zander/\n1 SEX M\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n1 MARR\n2 DATE 12 MAY 1850\n2 PLAC Berlin\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I5@\n"
    "0 TRLR\n";

// Each test gets a binding space, a window prepared by PrepareExecute(true, false, 0), and a file
// dialog hook. The hook records each request and answers with Chosen; an empty Chosen acts as a
// cancel.
class FamBookSaveTest : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        EnsureQtApp();
        window = std::make_unique<FamBookWindowState>();
        form().PrepareExecute(true, false, 0);
        target = window->dir.File("buch.rtf");
        SetFileDialogHook([this](const TFileDialogRequest& request) {
            requests.push_back(request);
            return Chosen;
        });
        // The hook reads Chosen only when a dialog asks, so setting it afterwards is enough, and
        // tests change it between saves.
        Chosen = QString::fromStdString(target);
    }
    void TearDown() override
    {
        // The hook goes before the window, so no later dialog reaches this fixture's members.
        SetFileDialogHook(nullptr);
        window.reset();
        TBindingSpaceTest::TearDown();
    }
    TfrmCreateFamBookForm& form() { return *window->form; }
    std::vector<TReadParagraph> Saved(bool keep)
    {
        // The old file is removed first, so whatever is read afterwards was written by this click.
        std::filesystem::remove(target);
        window->Messages.clear();
        (keep ? form().btnSaveRTFkeepn : form().btnSaveRTF)->click();
        return ReadRtfParagraphs(ReadFile(target));
    }
    // The memo's paragraphs as the file should hold them.
    std::vector<TRichParagraph> Expected()
    {
        std::vector<TRichParagraph> out = form().Memo().Paragraphs();
        for (TRichParagraph& p : out) {
            // remove drops every run of 80 blanks in the paragraph and in each run, so the
            // separator compares as empty.
            p.Text.remove(QString(80, QLatin1Char(' ')));
            for (TRichRun& r : p.Runs)
                r.Text.remove(QString(80, QLatin1Char(' ')));
        }
        return out;
    }

    std::unique_ptr<FamBookWindowState> window;
    std::string target;
    QString Chosen;
    std::vector<TFileDialogRequest> requests;
};

// What the keep rule gives for each paragraph of the memo as the run left
// it: the separator of 80 blanks after a surname heading is saved empty but
// kept.
std::vector<TRtfKeep> ExpectedKeep(const std::vector<TRichParagraph>& memo)
{
    std::vector<TRtfKeep> keep(memo.size(), TRtfKeep::None);
    bool in = false;
    for (std::size_t i = 0; i < memo.size(); ++i) {
        const TRichParagraph& p = memo[i];
        const auto rule = [&](std::size_t k) {
            // Applied to the memo's texts before the blanks are stripped, so the 80-blank
            // separator is not empty and counts as Keep.
            keep[k] = memo[k].Text.isEmpty() ? TRtfKeep::NoWidow : TRtfKeep::Keep;
        };
        if (p.Centered && p.Text == QStringLiteral("Sippenbuch"))
            in = true;
        if (p.Centered && (p.Text == QStringLiteral("Familienregister") || p.Text == QStringLiteral("Ortsregister"))) {
            in = false;
            // A register heading at 40 takes the rule for 40 to 43, and 44 becomes NoWidow. i += 4
            // plus the loop's ++i resume the walk at 45, with protection off.
            for (std::size_t k = i; k < i + 4 && k < memo.size(); ++k)
                rule(k);
            if (i + 4 < memo.size())
                keep[i + 4] = TRtfKeep::NoWidow;
            i += 4;
            continue;
        }
        if (in)
            rule(i);
    }
    return keep;
}

TEST_F(FamBookSaveTest, BothVariantsReadBackAsTheMemoWithTheRightKeepFlags)
{
    Use(SmallBook);
    // The protected save stays disabled until a book has been generated.
    EXPECT_FALSE(form().btnSaveRTFkeepn->isEnabled());
    form().btnGo->click();
    ASSERT_TRUE(form().btnSaveRTFkeepn->isEnabled());
    const std::vector<TRichParagraph> memo = Expected();
    const auto keep = ExpectedKeep(form().Memo().Paragraphs());

    // Both buttons save the same paragraphs; only the keep flags differ, and the plain save has
    // none.
    for (const bool protectedSave : {false, true}) {
        const std::vector<TReadParagraph> saved = Saved(protectedSave);
        ASSERT_EQ(window->Messages.size(), 1u);
        EXPECT_EQ(window->Messages[0],
                  "Die Daten sind erfolgreich exportiert worden und liegen in dem gewählten Ordner bereit!");
        EXPECT_EQ(ReadFile(target).find(std::string(80, ' ')), std::string::npos);
        ASSERT_EQ(saved.size(), memo.size());
        for (std::size_t i = 0; i < memo.size(); ++i) {
            const TRichParagraph& m = memo[i];
            const TReadParagraph& s = saved[i];
            EXPECT_EQ(s.Text, m.Text) << i;
            EXPECT_EQ(s.Centered, m.Centered) << i;
            // Li is the head indent in twips, and Li + Fi is the first line's indent, because \fi
            // is relative to \li.
            EXPECT_EQ(s.Li, std::lround(m.HeadIndent * 20)) << i;
            EXPECT_EQ(s.Li + s.Fi, std::lround(m.FirstLineIndent * 20)) << i;
            EXPECT_EQ(s.Tabs.size(), m.TabStops.size()) << i;
            // Saved runs are matched in order against the memo's non-empty runs only, since the
            // writer skips empty ones.
            std::size_t runs = 0;
            for (const TRichRun& r : m.Runs)
                if (!r.Text.isEmpty()) {
                    ASSERT_LT(runs, s.Runs.size()) << i;
                    EXPECT_EQ(s.Runs[runs].Bold, r.Font.Bold) << i;
                    EXPECT_EQ(s.Runs[runs].Italic, r.Font.Italic) << i;
                    EXPECT_EQ(s.Runs[runs].Underline, r.Font.Underline) << i;
                    EXPECT_EQ(s.Runs[runs].HalfPoints, std::lround(r.Font.Size * 2)) << i;
                    ++runs;
                }
            const TRtfKeep expected = protectedSave ? keep[i] : TRtfKeep::None;
            // Keep means all three flags and NoWidow means \nowidctlpar alone; the plain save must
            // show neither.
            EXPECT_EQ(s.Keep && s.KeepNext && s.NoWidow, expected == TRtfKeep::Keep) << i << " " << m.Text.toStdString();
            EXPECT_EQ(!s.Keep && !s.KeepNext && s.NoWidow, expected == TRtfKeep::NoWidow) << i;
        }
    }
    // The separator after a surname heading is kept though it is empty; the
    // line between two blocks lets the page break.
    const std::vector<TReadParagraph> saved = ReadRtfParagraphs(ReadFile(target));
    // The file now holds the protected save, the last of the two.
    for (std::size_t i = 0; i + 1 < saved.size(); ++i)
        if (saved[i].Text == QStringLiteral("Meier")) {
            EXPECT_TRUE(saved[i].KeepNext);
            EXPECT_EQ(saved[i + 1].Text, QString());
            EXPECT_TRUE(saved[i + 1].KeepNext);
        }
    const auto between = std::find_if(saved.begin(), saved.end(),
                                      [](const TReadParagraph& p) { return p.Text == QStringLiteral("2\t⚯"); });
    ASSERT_NE(between, saved.end());
    // The paragraph before that line is not kept with it, yet is guarded against widows.
    EXPECT_FALSE((between - 1)->KeepNext);
    EXPECT_TRUE((between - 1)->NoWidow);
    // The register lines of the fixture.
    QStringList texts;
    for (const TReadParagraph& p : saved)
        texts.append(p.Text);
    const qsizetype names = texts.indexOf(QStringLiteral("Familienregister"));
    ASSERT_GT(names, 0);
    // Each surname with its family numbers: Meier in two consecutive families, Zander, who has no
    // family, under 3.
    EXPECT_EQ(texts.mid(names + 1, 4), (QStringList{QStringLiteral("Abel, 2"), QStringLiteral("Meier, 1-2"),
                                                    QStringLiteral("Schulz, 1"), QStringLiteral("Zander, 3")}));
    // The place register ends the book; Berlin is the first family's marriage place.
    EXPECT_EQ(texts.last(), QStringLiteral("Berlin, 1"));
    // The note's braces and backslash read back as plain text.
    EXPECT_TRUE(texts.contains(QStringLiteral("Ottos {Notiz}\\")));
    // The dialog as the save asks it.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().Filter, QStringLiteral("RTF-File (*.rtf)|*.rtf"));
    EXPECT_EQ(requests.back().DefaultSuffix, QStringLiteral("rtf"));
    // The form asks about an existing file itself, as the next test shows.
    EXPECT_FALSE(requests.back().OverwritePrompt);
}

TEST_F(FamBookSaveTest, ABookWithoutFamiliesIsProtectedFromItsTitleToTheRegister)
{
    Use("0 HEAD\n0 TRLR\n");
    form().btnGoClick();
    const std::vector<TReadParagraph> saved = Saved(true);
    QStringList texts;
    for (const TReadParagraph& p : saved)
        texts.append(p.Text);
    const qsizetype title = texts.indexOf(QStringLiteral("Sippenbuch"));
    const qsizetype names = texts.indexOf(QStringLiteral("Familienregister"));
    ASSERT_GT(title, 0);
    ASSERT_GT(names, title);
    // Nothing before the title is protected.
    for (qsizetype i = 0; i < title; ++i)
        EXPECT_FALSE(saved[static_cast<std::size_t>(i)].NoWidow) << i;
    EXPECT_TRUE(saved[static_cast<std::size_t>(title)].Keep && saved[static_cast<std::size_t>(title)].KeepNext);
    // Between the title and the register heading, paragraphs are only guarded against widows.
    for (qsizetype i = title + 1; i < names; ++i)
        EXPECT_TRUE(saved[static_cast<std::size_t>(i)].NoWidow && !saved[static_cast<std::size_t>(i)].KeepNext);
    EXPECT_TRUE(saved[static_cast<std::size_t>(names)].KeepNext);
}

TEST_F(FamBookSaveTest, CancelNoAndWriteFailuresLeaveTheFileAlone)
{
    Use(SmallBook);
    form().btnGoClick();
    // Cancel in the dialog.
    Chosen.clear();
    // An empty answer from the hook is a cancelled dialog: no file and no message.
    form().btnSaveRTF->click();
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(window->Messages.empty());
    // No to the overwrite question.
    Chosen = QString::fromStdString(target);
    WriteFile(target, "alt");
    // No to the form's own overwrite question.
    window->Answer = mrNo;
    form().btnSaveRTF->click();
    ASSERT_EQ(window->Messages.size(), 1u);
    EXPECT_EQ(window->Messages[0], "Die Datei existiert bereits. Überschreiben? ");
    EXPECT_EQ(ReadFile(target), "alt");
    // A failing write keeps the old file, says so, and claims no success.
    window->Messages.clear();
    window->Answer = mrYes;
    // The hook fails every write and is removed right after the click, so later writes succeed.
    SetWriteFaultHook([](const std::string&) { return false; });
    form().btnSaveRTFkeepn->click();
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(ReadFile(target), "alt");
    // First the overwrite question, then the error naming the path.
    ASSERT_EQ(window->Messages.size(), 2u);
    EXPECT_NE(window->Messages[1].find("konnte nicht geschrieben werden"), std::string::npos);
    EXPECT_NE(window->Messages[1].find(target), std::string::npos);
}

TEST_F(FamBookSaveTest, TheProtectedSaveNeedsAStyledSurnameHeading)
{
    Use(SmallBook);
    // With bold and underline off for item 3, only the plain save is offered; italic alone enables
    // the protected save again.
    form().BoldItems[3]->setChecked(false);
    form().UnderlineItems[3]->setChecked(false);
    form().btnGoClick();
    EXPECT_FALSE(form().btnSaveRTFkeepn->isEnabled());
    EXPECT_TRUE(form().btnSaveRTF->isEnabled());
    form().ItalicItems[3]->setChecked(true);
    form().btnGoClick();
    EXPECT_TRUE(form().btnSaveRTFkeepn->isEnabled());
}

// ---- LibreOffice ---------------------------------------------------------------------------

// A length of the office file in twips ("1.3cm", "0.5118in", "-3.5mm", "12pt").
long Twips(const QString& length)
{
    // 1440 twips per inch, 20 per point: "1.3cm" gives 1.3 × 1440 / 2.54 ≈ 737 and "-3.5mm" gives
    // -198. Any other text, including an empty one, gives 0.
    static const std::pair<const char*, double> units[] = {{"cm", 1440 / 2.54}, {"mm", 144 / 2.54}, {"in", 1440},
                                                           {"pt", 20}};
    for (const auto& [unit, factor] : units)
        if (length.endsWith(QLatin1String(unit)))
            return std::lround(length.chopped(2).toDouble() * factor);
    return 0;
}

// Converts the file with LibreOffice into the folder; false when there is
// no LibreOffice (the caller skips).
bool Convert(const QString& file, const QString& format, const QString& folder, QString& result)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        return false;
    QProcess process;
    // A profile under the output folder keeps the conversion away from the user's own profile.
    process.start(office, {QStringLiteral("-env:UserInstallation=file://") + folder + QStringLiteral("/profile"),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                           QStringLiteral("--outdir"), folder, file});
    // Waits at most 180 seconds. The result path is built from the base name and format without
    // checking, so callers check the file.
    process.waitForFinished(180000);
    result = folder + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QLatin1Char('.') + format;
    return true;
}

TEST_F(FamBookSaveTest, LibreOfficeOpensTheProtectedBook)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice absent";
    Use(SmallBook);
    form().btnGoClick();
    Saved(true);
    const QString folder = QString::fromStdString(window->dir.Path()).chopped(1);
    QString pdf;
    ASSERT_TRUE(Convert(QString::fromStdString(target), QStringLiteral("pdf"), folder, pdf));
    const std::string pdfText = ReadFile(pdf.toStdString());
    // The PDF starts with its header and holds at least one page object.
    EXPECT_EQ(pdfText.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdfText.find("/Type/Page"), std::string::npos);

    QString fodt;
    // The flat XML document can be walked with QXmlStreamReader.
    ASSERT_TRUE(Convert(QString::fromStdString(target), QStringLiteral("fodt"), folder, fodt));
    QFile file(fodt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The paragraph styles that keep with the next paragraph, their margins,
    // the text styles that are bold and underlined, and the paragraphs.
    std::map<QString, bool> keepStyles;
    std::map<QString, QString> marginOf;
    std::map<QString, QString> indentOf;
    std::vector<std::pair<long, long>> indentsOfParagraph;
    std::map<QString, bool> boldUnderlined;
    QStringList paragraphs;
    std::vector<bool> keepOfParagraph;
    QStringList headingRuns;
    QXmlStreamReader xml(&file);
    QString style;
    int depth = 0;
    QString text;
    QString paragraphStyle;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto a = xml.attributes();
            // Paragraph and text properties belong to the last style:style seen. The maps are read
            // with operator[], so an unknown style gives false and empty strings, and Twips makes
            // those 0.
            if (xml.qualifiedName() == QStringLiteral("style:style"))
                style = a.value(QStringLiteral("style:name")).toString();
            else if (xml.qualifiedName() == QStringLiteral("style:paragraph-properties")) {
                keepStyles[style] = a.value(QStringLiteral("fo:keep-with-next")) == QStringLiteral("always");
                marginOf[style] = a.value(QStringLiteral("fo:margin-left")).toString();
                indentOf[style] = a.value(QStringLiteral("fo:text-indent")).toString();
            } else if (xml.qualifiedName() == QStringLiteral("style:text-properties")) {
                boldUnderlined[style] = a.value(QStringLiteral("fo:font-weight")) == QStringLiteral("bold") &&
                                        !a.value(QStringLiteral("style:text-underline-style")).isEmpty();
            } else if (xml.qualifiedName() == QStringLiteral("text:p")) {
                depth = 1;
                text.clear();
                paragraphStyle = a.value(QStringLiteral("text:style-name")).toString();
            } else if (depth > 0 && xml.qualifiedName() == QStringLiteral("text:span")) {
                // Bold underlined spans go to headingRuns rather than the paragraph text.
                // readElementText consumes the span to its end, and continue skips the other
                // branches.
                if (boldUnderlined[a.value(QStringLiteral("text:style-name")).toString()])
                    headingRuns.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                else
                    text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                continue;
            } else if (depth > 0 && xml.qualifiedName() == QStringLiteral("text:tab")) {
                text += QLatin1Char('\t');
            } else if (depth > 0 && xml.qualifiedName() == QStringLiteral("text:s")) {
                // text:s stands for text:c blanks, or one blank when the count is missing.
                text += QString(a.value(QStringLiteral("text:c")).toInt() > 0 ? a.value(QStringLiteral("text:c")).toInt() : 1,
                                QLatin1Char(' '));
            }
        } else if (xml.isCharacters() && depth > 0) {
            text += xml.text();
        } else if (xml.isEndElement() && xml.qualifiedName() == QStringLiteral("text:p")) {
            // Each paragraph's text, keep flag and indents are recorded at its end, so the vectors
            // follow paragraph order.
            depth = 0;
            paragraphs.append(text);
            keepOfParagraph.push_back(keepStyles[paragraphStyle]);
            indentsOfParagraph.emplace_back(Twips(marginOf[paragraphStyle]), Twips(indentOf[paragraphStyle]));
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The surname headings and the register headings come bold and underlined.
    EXPECT_TRUE(headingRuns.contains(QStringLiteral("Meier"))) << headingRuns.join(u'|').toStdString();
    EXPECT_TRUE(headingRuns.contains(QStringLiteral("Zander")));
    // Keep-with-next exactly on the kept paragraphs.
    const std::vector<TRichParagraph> memo = Expected();
    const auto keep = ExpectedKeep(form().Memo().Paragraphs());
    ASSERT_EQ(keepOfParagraph.size(), memo.size());
    // Keep-with-next must appear exactly where ExpectedKeep gives Keep; NoWidow paragraphs must
    // not have it.
    for (std::size_t i = 0; i < memo.size(); ++i)
        EXPECT_EQ(keepOfParagraph[i], keep[i] == TRtfKeep::Keep)
            << i << " " << memo[i].Text.toStdString() << " | " << paragraphs[static_cast<qsizetype>(i)].toStdString();
    // The indents as written: \li and \fi of each paragraph (a twip of
    // rounding in the office's units).
    const std::vector<TReadParagraph> saved = ReadRtfParagraphs(ReadFile(target));
    ASSERT_EQ(indentsOfParagraph.size(), saved.size());
    int indented = 0;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        // The office's units allow one twip of rounding.
        EXPECT_NEAR(indentsOfParagraph[i].first, saved[i].Li, 1) << i;
        EXPECT_NEAR(indentsOfParagraph[i].second, saved[i].Fi, 1) << i;
        indented += saved[i].Li == 737 ? 1 : 0;
    }
    // At least one paragraph must carry the 737-twip head indent, so indents arrive at all.
    EXPECT_GT(indented, 0);
    file.close();
}

// A suite of its own for the print test, sharing the save fixture.
class FamBookKennedyPrintTest : public FamBookSaveTest {};

TEST_F(FamBookKennedyPrintTest, TheKennedyBookAsPdfPages)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice absent";
    // Skipped when the sample file cannot be imported.
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "corpus absent";
    form().btnGoClick();
    Saved(true);
    const QString folder = QString::fromStdString(window->dir.Path()).chopped(1);
    QString pdf;
    ASSERT_TRUE(Convert(QString::fromStdString(target), QStringLiteral("pdf"), folder, pdf));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // The copy in the current directory outlives the test's folder.
    const std::string copy = QDir::current().filePath(QStringLiteral("fam_book_kennedy.pdf")).toStdString();
    std::filesystem::copy_file(pdf.toStdString(), copy, std::filesystem::copy_options::overwrite_existing);
    // Pictures of the pages for looking at, where pdftoppm is there.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (!pdftoppm.isEmpty()) {
        QProcess process;
        // Page pictures at 60 dpi beside the copy.
        process.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                 QString::fromStdString(copy), QDir::current().filePath(QStringLiteral("fam_book_kennedy_page"))});
        process.waitForFinished(120000);
        EXPECT_EQ(process.exitCode(), 0);
    }
}

} // namespace
} // namespace tavlo::testing
