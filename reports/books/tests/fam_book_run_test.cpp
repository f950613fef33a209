// The family book's run over fixture data spaces, through the binding on the
// library as the program links it; formats read back through the memo.
#include "reports/books/tests/fam_book_test_support.h"

#include "core/core_settings.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavlo::testing {
namespace {

// Karl Meier and Anna Schulz married 1850 in Berlin, children Otto and Emma;
// Otto with Berta Abel, no marriage date; Hans Zander alone.
const char* const SmallBook =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Otto /Meier/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n1 NOTE Ottos Notiz\n"
    "0 @I4@ INDI\n1 NAME Emma /Meier/\n1 SEX F\n1 FAMC @F1@\n"
    "0 @I5@ INDI\n1 NAME Berta /Abel/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I6@ INDI\n1 NAME Hans /Zander/\n1 SEX M\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n1 MARR\n2 DATE 12 MAY 1850\n2 PLAC Berlin\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I5@\n"
    "0 TRLR\n";

// Eighty spaces, the same as the form's BlankLine; the tests expect this line right after each
// surname heading unless cbxWithoutEmptyLine is checked.
const QString kBlank80(80, QLatin1Char(' '));

// Each test gets a fresh book window over a fixture data space and leaves the global sort schema
// as it found it.
class FamBookRunTest : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        // The base fixture's data space comes first, and the Qt application must exist before any
        // widget is built.
        TBindingSpaceTest::SetUp();
        EnsureQtApp();
        window = std::make_unique<FamBookWindowState>();
        // Saved because TheIntroductionFollowsTheSettings sets the global
        // CoreSettings().SortSchema to 1, and later tests would otherwise inherit it.
        oldSortSchema = CoreSettings().SortSchema;
        // Starts every test with style 0, the Standard field order; the name-order and
        // expected-line tests rely on that list.
        form().PrepareExecute(true, false, 0);
    }
    void TearDown() override
    {
        // The window is destroyed first, while the base fixture's data space is still up; the
        // settings and the base are restored after it.
        window.reset();
        CoreSettings().SortSchema = oldSortSchema;
        TBindingSpaceTest::TearDown();
    }
    TfrmCreateFamBookForm& form() { return *window->form; }
    TRichMemo& memo() { return form().Memo(); }

    // Splits on the memo's newlines, so every empty paragraph shows up as an empty string.
    QStringList Lines() { return memo().Text().split(QLatin1Char('\n')); }
    // The lines from the first surname heading to the line before the
    // register's empty lines.
    QStringList Book()
    {
        const QStringList all = Lines();
        // If the title is missing, indexOf gives -1 and from becomes 0, which the check below
        // reports.
        const qsizetype from = all.indexOf(QStringLiteral("Sippenbuch")) + 1;
        const qsizetype to = all.indexOf(QStringLiteral("Familienregister"));
        EXPECT_GT(from, 0);
        EXPECT_GT(to, from);
        // The minus two drops the two empty lines before the register title. In an empty space the
        // title is followed by "", "" and "Familienregister", so from = title+1 and to = title+3,
        // which gives an empty book.
        return all.mid(from, to - from - 2);
    }
    // The first paragraph that holds the text.
    std::optional<TRichParagraph> Paragraph(const QString& text)
    {
        // Searches in memo order and returns the first exact match, so a text that occurs twice
        // yields its earlier paragraph.
        for (const TRichParagraph& p : memo().Paragraphs())
            if (p.Text == text)
                return p;
        // Non-fatal, so each caller follows with ASSERT_TRUE before it touches the result.
        ADD_FAILURE() << "no paragraph " << text.toStdString();
        return std::nullopt;
    }
    void Check(const std::vector<std::string>& fields)
    {
        // Each item whose text is not in fields is unchecked, so the list ends up with exactly the
        // named fields shown. Item texts are compared as UTF-8 std::string.
        for (int i = 0; i < form().lbxReihenfolge->count(); ++i) {
            QListWidgetItem* item = form().lbxReihenfolge->item(i);
            const bool on = std::find(fields.begin(), fields.end(), item->text().toStdString()) != fields.end();
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }

    std::unique_ptr<FamBookWindowState> window;
    int32_t oldSortSchema = 0;
};

// Karl and Anna's family becomes block 1 and Otto's family block 2, both under Meier. Hans, who
// has no family, becomes block 3 under his own surname Zander.
TEST_F(FamBookRunTest, AWholeSmallBookWithTheStandardSettings)
{
    Use(SmallBook);
    form().btnGoClick();
    EXPECT_TRUE(window->Messages.empty());
    // The child line carries «2», the number of Otto's own block. In that block, his spouse line
    // carries ‹1›, his parents' block. A family with no marriage date shows ⚯ instead of ⚭ and a
    // date.
    EXPECT_EQ(Book(), (QStringList{QStringLiteral("Meier"), kBlank80, QStringLiteral("1\t⚭ 12.05.1850, Berlin"),
                                   QStringLiteral("Meier, Karl"), QStringLiteral("Schulz, Anna"),
                                   QStringLiteral("1) Otto, «2»"), QStringLiteral("Ottos Notiz"),
                                   QStringLiteral("2) Emma"), QString(), QStringLiteral("2\t⚯"),
                                   QStringLiteral("Meier, Otto, ‹1›"), QStringLiteral("Abel, Berta"), QString(),
                                   QStringLiteral("Zander"), kBlank80, QStringLiteral("3"),
                                   QStringLiteral("Zander, Hans")}));
    EXPECT_EQ(form().RunState().BlockOrder.size(), 3u);
    // The third block stands for a person without a family, so the block order holds the
    // single-person mark rather than a family.
    EXPECT_EQ(form().RunState().BlockOrder[2], kFamBookSinglePerson);
    EXPECT_EQ(form().BlankLine, std::string(80, ' '));
    EXPECT_TRUE(form().pnlClientClient->isVisibleTo(&form()));
    // The client memo shows the same document that the test reads, so what these checks see is
    // what the window displays.
    EXPECT_EQ(form().rmeClientClient->document(), memo().Document());

    // Formats: the heading in element 3, two points larger, at the name indent.
    const std::optional<TRichParagraph> heading = Paragraph(QStringLiteral("Meier"));
    ASSERT_TRUE(heading);
    EXPECT_TRUE(heading->Runs[0].Font.Bold && heading->Runs[0].Font.Underline);
    EXPECT_DOUBLE_EQ(heading->Runs[0].Font.Size, 12);
    // Millimetre settings are turned into points by dividing by 0.3257 throughout these checks; 12
    // mm gives about 36.84 pt.
    EXPECT_NEAR(heading->FirstLineIndent, 12 / 0.3257, 1e-9);
    // The block head: the number bold, its tab stop at the marriage indent
    // (12 mm = 36.84 pt), the family-number indent with the B wrap.
    const std::optional<TRichParagraph> head = Paragraph(QStringLiteral("1\t⚭ 12.05.1850, Berlin"));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->Runs[0].Text, QStringLiteral("1"));
    EXPECT_TRUE(head->Runs[0].Font.Bold);
    EXPECT_FALSE(head->Runs[1].Font.Bold);
    ASSERT_EQ(head->TabStops.size(), 1u);
    // Checked to half a hundredth of a point, not exactly, against the rounded value in the
    // comment above.
    EXPECT_NEAR(head->TabStops[0], 36.84, 0.005);
    EXPECT_DOUBLE_EQ(head->FirstLineIndent, 0);
    // The hanging indent is the sum of 3 and 12 mm, that is 15 mm or about 46.05 pt; the first
    // line starts at 0.
    EXPECT_NEAR(head->HeadIndent, (3 + 12) / 0.3257, 1e-9);
    // The tab stop is the same for every block head, including the marriage-free head "2\t⚯" and
    // the bare "3" of the single person.
    for (const QString& other : {QStringLiteral("2\t⚯"), QStringLiteral("3")}) {
        const std::optional<TRichParagraph> p = Paragraph(other);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->TabStops, head->TabStops) << other.toStdString();
    }
    // A spouse: the surname in element 2, wrapped lines A.
    const std::optional<TRichParagraph> karl = Paragraph(QStringLiteral("Meier, Karl"));
    ASSERT_TRUE(karl);
    EXPECT_EQ(karl->Runs[0].Text, QStringLiteral("Meier"));
    EXPECT_TRUE(karl->Runs[0].Font.Bold);
    EXPECT_FALSE(karl->Runs[1].Font.Bold);
    EXPECT_NEAR(karl->FirstLineIndent, 12 / 0.3257, 1e-9);
    // The first line starts at 12 mm and wrapped lines hang at 15 mm, about 36.84 and 46.05 pt.
    EXPECT_NEAR(karl->HeadIndent, 15 / 0.3257, 1e-9);
    // A child: the reference in element 1, the child indent; its note italic.
    const std::optional<TRichParagraph> otto = Paragraph(QStringLiteral("1) Otto, «2»"));
    ASSERT_TRUE(otto);
    // The own-family reference is the last run, and only it is bold; the numbering and first name
    // before it are not.
    EXPECT_EQ(otto->Runs.back().Text, QStringLiteral("«2»"));
    EXPECT_TRUE(otto->Runs.back().Font.Bold);
    EXPECT_NEAR(otto->FirstLineIndent, 18 / 0.3257, 1e-9);
    const std::optional<TRichParagraph> note = Paragraph(QStringLiteral("Ottos Notiz"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->Runs[0].Font.Italic);
    // 24 mm, about 73.69 pt, further in than the child line at 18 mm (about 55.27 pt).
    EXPECT_NEAR(note->FirstLineIndent, 24 / 0.3257, 1e-9);
    // The legend's two samples are bold over the sample only.
    const std::optional<TRichParagraph> sample = Paragraph(QStringLiteral("Kennzeichnungen eigene Familie: «1234»"));
    ASSERT_TRUE(sample);
    // Exactly two runs: the plain label and the bold sample.
    ASSERT_EQ(sample->Runs.size(), 2u);
    EXPECT_FALSE(sample->Runs[0].Font.Bold);
    EXPECT_EQ(sample->Runs[1].Text, QStringLiteral("«1234»"));
    EXPECT_TRUE(sample->Runs[1].Font.Bold);
}

// The option removes only the blank-80 line after each heading. The empty line that separates
// blocks is kept.
TEST_F(FamBookRunTest, WithoutEmptyLineNothingFollowsAHeading)
{
    Use(SmallBook);
    form().cbxWithoutEmptyLine->setChecked(true);
    form().btnGoClick();
    const QStringList book = Book();
    EXPECT_EQ(book.mid(0, 2), (QStringList{QStringLiteral("Meier"), QStringLiteral("1\t⚭ 12.05.1850, Berlin")}));
    EXPECT_EQ(book.indexOf(kBlank80), -1);
    // Between blocks the empty line stays.
    const qsizetype second = book.indexOf(QStringLiteral("2\t⚯"));
    // The line before block 2's head is the separator between blocks 1 and 2.
    EXPECT_EQ(book[second - 1], QString());
    // Zander's heading is now directly followed by the head of block 3.
    EXPECT_EQ(book.mid(book.size() - 3), (QStringList{QStringLiteral("Zander"), QStringLiteral("3"),
                                                      QStringLiteral("Zander, Hans")}));
}

// One row of the table below; name becomes the test's name suffix.
struct FirstLineCase {
    const char* name;
    const char* family; // the family's event lines
    const char* line;   // the block head's first line
};

// Each row's family lines are placed right after the WIFE line of an otherwise fixed family. Every
// row that has a marriage with a place but no date drops that place. In SecondDateAndPlace, Köln
// goes and only "1851, Bonn" shows. With no date at all, the head is just ⚯.
const FirstLineCase kFirstLines[] = {
    {"AllFour", "1 MARR\n2 DATE 1850\n2 PLAC Köln\n1 MARR\n2 DATE 1851\n2 PLAC Bonn\n", "1\t⚭ 1850, Köln, 1851, Bonn"},
    {"BothDatesFirstPlace", "1 MARR\n2 DATE 1850\n2 PLAC Köln\n1 MARR\n2 DATE 1851\n", "1\t⚭ 1850, Köln, 1851"},
    {"BothDatesSecondPlace", "1 MARR\n2 DATE 1850\n1 MARR\n2 DATE 1851\n2 PLAC Bonn\n", "1\t⚭ 1850, 1851, Bonn"},
    {"BothDatesNoPlace", "1 MARR\n2 DATE 1850\n1 MARR\n2 DATE 1851\n", "1\t⚭ 1850, 1851"},
    {"FirstDateAndPlace", "1 MARR\n2 DATE 1850\n2 PLAC Köln\n", "1\t⚭ 1850, Köln"},
    {"FirstDateOnly", "1 MARR\n2 DATE 1850\n", "1\t⚭ 1850"},
    {"SecondDateAndPlace", "1 MARR\n2 PLAC Köln\n1 MARR\n2 DATE 1851\n2 PLAC Bonn\n", "1\t⚭ 1851, Bonn"},
    {"SecondDateOnly", "1 MARR\n2 PLAC Köln\n1 MARR\n2 DATE 1851\n", "1\t⚭ 1851"},
    {"NoDateButAPlace", "1 MARR\n2 PLAC Köln\n", "1\t⚯"},
};

// Inherits SetUp and TearDown, so each row runs on a fresh window with Standard settings.
class FamBookFirstLineTest : public FamBookRunTest, public ::testing::WithParamInterface<FirstLineCase> {};

TEST_P(FamBookFirstLineTest, TheBlockHeadFollowsTheDatesAndPlaces)
{
    // The std::string on the left turns the chain of + into string concatenation rather than
    // pointer arithmetic.
    Use(std::string("0 HEAD\n0 @I1@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMS @F1@\n"
                    "0 @I2@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 FAMS @F1@\n"
                    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n") +
        GetParam().family + "0 TRLR\n");
    form().btnGoClick();
    const QStringList book = Book();
    // Index 2 is the block head, after the Meier heading and the blank line.
    ASSERT_GE(book.size(), 3);
    EXPECT_EQ(book[2], QString::fromUtf8(GetParam().line));
}

// The name generator returns each row's name, so the names must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Rows, FamBookFirstLineTest, ::testing::ValuesIn(kFirstLines),
                         [](const ::testing::TestParamInfo<FirstLineCase>& info) { return std::string(info.param.name); });

// Alt sorts before Meier, so Fritz's and Gerda's families take blocks 1 and 2, both under one Alt
// heading. Gerda is only a wife, yet her surname heads a block because her family has no husband.
// A divorce with a date or place adds a line with ⚮ below the block head.
TEST_F(FamBookRunTest, DivorceLinesAndPlacesOrIbid)
{
    Use("0 HEAD\n"
        "0 @I1@ INDI\n1 NAME Karl /Meier/\n1 FAMS @F1@\n1 BIRT\n2 PLAC Berlin\n"
        "0 @I2@ INDI\n1 NAME Anna /Schulz/\n1 FAMS @F1@\n1 BIRT\n2 PLAC Berlin\n1 DEAT\n2 PLAC Potsdam\n"
        "0 @I3@ INDI\n1 NAME Fritz /Alt/\n1 FAMS @F2@\n"
        "0 @I4@ INDI\n1 NAME Gerda /Alt/\n1 FAMS @F3@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1850\n2 PLAC Berlin\n1 DIV\n2 DATE 1860\n2 PLAC Berlin\n"
        "0 @F2@ FAM\n1 HUSB @I3@\n1 DIV\n2 PLAC Hamm\n"
        "0 @F3@ FAM\n1 WIFE @I4@\n1 DIV\n2 DATE 1870\n"
        "0 TRLR\n");
    form().btnGoClick();
    const QStringList book = Book();
    // In block 3, Berlin repeats after the marriage place. The divorce and both births print
    // "ebd." instead, while Anna's death place Potsdam differs and is printed.
    EXPECT_EQ(book, (QStringList{QStringLiteral("Alt"), kBlank80, QStringLiteral("1\t⚯"), QStringLiteral("\t⚮ Hamm"),
                                 QStringLiteral("Alt, Fritz"), QString(), QStringLiteral("2\t⚯"),
                                 QStringLiteral("\t⚮ 1870"), QStringLiteral("Alt, Gerda"), QString(),
                                 QStringLiteral("Meier"), kBlank80, QStringLiteral("3\t⚭ 1850, Berlin"),
                                 QStringLiteral("\t⚮ 1860, ebd."), QStringLiteral("Meier, Karl, ebd."),
                                 QStringLiteral("Schulz, Anna, ebd., Potsdam")}));
    // The divorce line is part of the block head.
    const std::optional<TRichParagraph> divorce = Paragraph(QStringLiteral("\t⚮ 1860, ebd."));
    ASSERT_TRUE(divorce);
    // One tab stop, the same kind as the block head has.
    EXPECT_EQ(divorce->TabStops.size(), 1u);

    form().cbxFullPlaces->setChecked(true);
    form().btnGoClick();
    // Index 13 is block 3's divorce line. With full places, every "ebd." becomes Berlin again.
    EXPECT_EQ(Book().mid(13), (QStringList{QStringLiteral("\t⚮ 1860, Berlin"), QStringLiteral("Meier, Karl, Berlin"),
                                          QStringLiteral("Schulz, Anna, Berlin, Potsdam")}));
}

// Otto has a prefix, surname particle, suffix and title, and the Alternative order has every field
// checked. His child line still shows only the numbering, his first name and the sex sign. The
// family has no wife, and her line is "? ".
TEST_F(FamBookRunTest, ChildrenShowNoSurnamePartsAndMissingSpousesNothingButTheirSex)
{
    Use("0 HEAD\n"
        "0 @I1@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Otto /Meier/\n2 NPFX Dr.\n2 SPFX von\n2 NSFX jr.\n1 TITL Graf\n1 SEX M\n"
        "1 FAMC @F1@\n1 NOTE Zeile eins\n2 CONT Zeile zwei\n2 CONT Zeile drei\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
        "0 TRLR\n");
    // Every field shown (the Alternativ order with the last two checked too).
    form().PrepareExecute(false, true, kFamBookStyleAlternative);
    for (int i = 0; i < form().lbxReihenfolge->count(); ++i)
        form().lbxReihenfolge->item(i)->setCheckState(Qt::Checked);
    form().btnGoClick();
    // No name-order question is raised for this order with all fields checked.
    EXPECT_TRUE(window->Messages.empty());
    const QStringList book = Book();
    // Under the Alternative order, Karl's first name comes before his surname. Each line that ends
    // with a sex sign expects a trailing space after it.
    EXPECT_EQ(book, (QStringList{QStringLiteral("Meier"), kBlank80, QStringLiteral("1\t⚯"),
                                 QStringLiteral("Karl, Meier, ♂ "), QStringLiteral("? "),
                                 QStringLiteral("1) Otto, ♂ "), QStringLiteral("Zeile eins"),
                                 QStringLiteral("Zeile zwei"), QStringLiteral("Zeile drei")}));
    // The note's three paragraphs: italic, at the note indent (16 + 6 + 6 mm).
    for (const char* line : {"Zeile eins", "Zeile zwei", "Zeile drei"}) {
        // Each CONT line of the note becomes a paragraph of its own with the same format. The
        // expected indents are 28 mm (about 85.97 pt) for the first line and 31 mm (about 95.18
        // pt) for wrapped lines.
        const std::optional<TRichParagraph> p = Paragraph(QString::fromUtf8(line));
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->Runs[0].Font.Italic) << line;
        EXPECT_NEAR(p->FirstLineIndent, 28 / 0.3257, 1e-9) << line;
        EXPECT_NEAR(p->HeadIndent, 31 / 0.3257, 1e-9) << line;
    }
    // Without "Geschlecht" the missing wife writes nothing.
    for (int i = 0; i < form().lbxReihenfolge->count(); ++i)
        if (form().lbxReihenfolge->item(i)->text() == QStringLiteral("Geschlecht"))
            form().lbxReihenfolge->item(i)->setCheckState(Qt::Unchecked);
    // The second run uses the same space. With the sex field hidden, the wife's line disappears
    // and the sex signs drop from Karl and Otto.
    form().btnGoClick();
    EXPECT_EQ(Book().mid(2, 3), (QStringList{QStringLiteral("1\t⚯"), QStringLiteral("Karl, Meier"),
                                             QStringLiteral("1) Otto")}));
}

TEST_F(FamBookRunTest, AReferenceToAFamilyWithoutABlockPrintsMinusOne)
{
    // Otto's own family names no spouse, so no surname's pass numbers it.
    Use("0 HEAD\n"
        "0 @I1@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Otto /Meier/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
        "0 @F2@ FAM\n1 MARR\n2 DATE 1900\n"
        "0 TRLR\n");
    form().btnGoClick();
    // On failure the whole book is printed, joined with '|', to show where the child line went.
    EXPECT_TRUE(Book().contains(QStringLiteral("1) Otto, «-1»"))) << Book().join(u'|').toStdString();
}

TEST_F(FamBookRunTest, FamilyNumbersComeFromTheFirstBlockOfTheFamily)
{
    Use(SmallBook);
    form().btnGoClick();
    const auto& order = form().RunState().BlockOrder;
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(form().FamBookFamilyNumberOf(order[0]), 1);
    EXPECT_EQ(form().FamBookFamilyNumberOf(order[1]), 2);
    // A family without a block, and the single person's mark, have no number
    // of a family.
    EXPECT_EQ(form().FamBookFamilyNumberOf(4711), -1);
    // The single-person mark 0 also gives -1, although it has a block in the order.
    EXPECT_EQ(form().FamBookFamilyNumberOf(0), -1);
}

TEST_F(FamBookRunTest, NameOrderQuestions)
{
    Use(SmallBook);
    struct Case {
        std::vector<std::string> checked; // in list order of Standard
        int questions;
    };
    // "Nachnamensnachsatz" first with "Nachname" hidden: -1 + 1 = 0, no question.
    form().lbxReihenfolge->setCurrentRow(15);
    for (int i = 0; i < 15; ++i)
        form().ArrowUpClick();
    // Only the suffix and the first name are shown, with Nachname hidden. As the comment above
    // puts it, -1 + 1 = 0, so no question is asked.
    Check({"Nachnamensnachsatz", "Vorname"});
    ASSERT_EQ(form().lbxReihenfolge->item(0)->text(), QStringLiteral("Nachnamensnachsatz"));
    form().btnGoClick();
    EXPECT_TRUE(window->Messages.empty());
    EXPECT_TRUE(memo().Text().contains(QStringLiteral("Sippenbuch")));

    // Shown after Vorname: asked; No ends the run before the memo is touched.
    memo().Clear();
    // A line placed beforehand proves that the No answer returns before the memo is cleared.
    memo().AppendLine(QStringLiteral("vorher"));
    Check({"Nachnamensnachsatz", "Nachname", "Vorname", "Titel"});
    window->Answer = mrNo;
    form().btnGoClick();
    ASSERT_EQ(window->Messages.size(), 1u);
    // The message lines are joined with "\r\n".
    EXPECT_EQ(window->Messages[0], "Der Nachnamensnachsatz gehört normalerweise direkt hinter dem Nachnamen.\r\n"
                                   "Fortsetzen?");
    EXPECT_EQ(memo().Text(), QStringLiteral("vorher"));
    // Yes to each goes on to the next question, in the order of the table.
    window->Messages.clear();
    window->Answer = mrYes;
    form().btnGoClick();
    ASSERT_EQ(window->Messages.size(), 2u);
    EXPECT_EQ(window->Messages[1], "Der Titel gehört normalerweise vor dem Vornamen.\r\nFortsetzen?");
    EXPECT_TRUE(memo().Text().contains(QStringLiteral("Sippenbuch")));
}

TEST_F(FamBookRunTest, IndentsTooCloseAreCorrectedWithAMessage)
{
    Use(SmallBook);
    // The two indents are 4 mm apart, under the minimum of ten.
    form().edtEZFamNumber->setValue(12);
    form().edtEZMarried->setValue(16);
    form().btnGoClick();
    ASSERT_EQ(window->Messages.size(), 1u);
    EXPECT_NE(window->Messages[0].find("mindestens zehn Millimeter"), std::string::npos);
    // The married indent is raised to 12 + 10 = 22 mm, and the corrected value is written back
    // into the spin box.
    EXPECT_EQ(form().edtEZMarried->value(), 22);
    const std::optional<TRichParagraph> head = Paragraph(QStringLiteral("1\t⚭ 12.05.1850, Berlin"));
    ASSERT_TRUE(head);
    // The block head's tab stop follows the corrected value: 22 mm is about 67.55 pt.
    EXPECT_NEAR(head->TabStops.at(0), 22 / 0.3257, 1e-9);
}

TEST_F(FamBookRunTest, CancelInPassOneLeavesTheIntroductionOnly)
{
    Use(SmallBook);
    TfrmStammbaumProgressForm progress;
    // The run uses the program-wide progress form pointer, so a local form is put in its place and
    // restored afterwards.
    TfrmStammbaumProgressForm* saved = frmStammbaumProgressForm;
    frmStammbaumProgressForm = &progress;
    int pauses = 0;
    // The book run calls PauseHook at its pauses. Closing the progress window inside the first
    // pause acts as the user's Cancel.
    form().PauseHook = [&] {
        ++pauses;
        progress.close(); // the user's Cancel during the first pause
    };
    form().btnGoClick();
    frmStammbaumProgressForm = saved;
    EXPECT_EQ(pauses, 1);
    const QStringList lines = Lines();
    // The introduction ends with the title line. Nothing after it is written once pass one is
    // cancelled.
    EXPECT_EQ(lines.last(), QStringLiteral("Sippenbuch"));
    EXPECT_FALSE(lines.contains(QStringLiteral("Familienregister")));
    // After a cancelled run, the result panel is shown all the same.
    EXPECT_TRUE(form().pnlClientClient->isVisibleTo(&form()));
    EXPECT_FALSE(progress.isVisible());
}

// "Go!" in the book window, which the program shows modally: the progress
// window shows above it and takes a user's click on Abbruch.
TEST_F(FamBookRunTest, AbbruchOverTheModalBookWindowStopsTheRun)
{
    Use(SmallBook);
    TfrmStammbaumProgressForm progress;
    // The program's progress window is this one until the test ends, on
    // every way out.
    const struct TRestore {
        // The destructor restores the saved pointer on every return from the test body, including
        // a failed fatal assertion.
        TfrmStammbaumProgressForm* Saved = frmStammbaumProgressForm;
        ~TRestore() { frmStammbaumProgressForm = Saved; }
    } restore;
    frmStammbaumProgressForm = &progress;
    // Made application-modal and shown, so the progress window must be raised above a modal
    // window.
    form().setWindowModality(Qt::ApplicationModal);
    form().show();
    QWidget* owner = nullptr;
    int pauses = 0;
    form().PauseHook = [&] {
        // The first pause, in pass one, passes untouched.
        if (++pauses < 2)
            return;
        // Pass 2 has begun and lasted long enough for the window to show.
        owner = progress.parentWidget();
        // The progress window waits on a delay timer before showing. The test fires the timer's
        // handler directly instead of waiting for it.
        ASSERT_TRUE(progress.timShowDelayed->isActive());
        progress.timShowDelayedTimer();
        // Clicks Cancel the way the user would, on the shown progress window.
        ClickAsTheUser(progress.btnCancel);
    };
    // Goes through the button's click, not btnGoClick as the other tests do.
    form().btnGo->click();
    EXPECT_EQ(pauses, 2);
    // While the run lasts, the progress window is parented to the book window.
    EXPECT_EQ(owner, &form());
    EXPECT_FALSE(Lines().contains(QStringLiteral("Familienregister")));
    EXPECT_FALSE(progress.isVisible());
    // After the cancel, both of the progress window's timers are stopped.
    EXPECT_FALSE(progress.timShowDelayed->isActive());
    EXPECT_FALSE(progress.timTimer->isActive());
    form().hide();
    // Once the book window hides, the progress window no longer has it as parent.
    EXPECT_EQ(progress.parentWidget(), nullptr);
}

TEST_F(FamBookRunTest, EmptySpacesAndSurnamesWithoutBlocks)
{
    Use("0 HEAD\n0 TRLR\n");
    form().btnGoClick();
    QStringList lines = Lines();
    qsizetype title = lines.indexOf(QStringLiteral("Sippenbuch"));
    // With no people, the book part is empty. The register titles follow, each after two empty
    // lines.
    EXPECT_EQ(lines.mid(title + 1), (QStringList{QString(), QString(), QStringLiteral("Familienregister"), QString(),
                                                 QString(), QStringLiteral("Ortsregister")}));
    // Schulz has a person but no block.
    Use(SmallBook);
    form().btnGoClick();
    // Schulz and Abel are only wives of Meier men, so neither surname gets a heading line.
    EXPECT_FALSE(Lines().contains(QStringLiteral("Schulz")));
    EXPECT_FALSE(Lines().contains(QStringLiteral("Abel")));
}

TEST_F(FamBookRunTest, TheIntroductionFollowsTheSettings)
{
    Use("0 HEAD\n0 TRLR\n");
    // The Minimal style, whose legend has exactly the seven lines checked below.
    form().PrepareExecute(false, true, kFamBookStyleMinimal);
    form().btnGoClick();
    QStringList lines = Lines();
    const qsizetype legend = lines.indexOf(QStringLiteral("Legende der verwendeten Zeichen und Symbole"));
    ASSERT_GT(legend, 0);
    EXPECT_EQ(lines.mid(legend + 1, 7),
              (QStringList{QStringLiteral("Geboren: *"), QStringLiteral("Verheiratet: ⚭"),
                           QStringLiteral("Verbunden (ohne Heirat): ⚯"), QStringLiteral("Scheidung: ⚮"), QString(),
                           QStringLiteral("Kennzeichnungen elterliche Familie: ‹1234›"),
                           QStringLiteral("Kennzeichnungen eigene Familie: «1234»")}));
    EXPECT_EQ(lines.mid(0, 2), (QStringList{QString(), QStringLiteral("Vorwort")}));
    // The foreword is one paragraph, checked here only by its length.
    EXPECT_EQ(lines[2].size(), 591);
    EXPECT_TRUE(lines.contains(QStringLiteral("Wiederholungen von gleichen Orten sind mit 'ebd.' aufgeführt.")));
    const std::optional<TRichParagraph> caption = Paragraph(QStringLiteral("Legende der verwendeten Zeichen und Symbole"));
    ASSERT_TRUE(caption);
    EXPECT_TRUE(caption->Runs[0].Font.Bold);
    const std::optional<TRichParagraph> title = Paragraph(QStringLiteral("Sippenbuch"));
    ASSERT_TRUE(title);
    // The title is centered at 14 pt.
    EXPECT_TRUE(title->Centered);
    EXPECT_DOUBLE_EQ(title->Runs[0].Font.Size, 14);

    // Full places drop the "ebd." note, SortSchema 1 its sentence, a changed
    // sign shows in the next legend; Standard adds the sex, death and call-name lines.
    form().PrepareExecute(true, false, 0);
    form().cbxFullPlaces->setChecked(true);
    // A changed born sign shows in the legend of the next run.
    form().rmeBorn->setText(QStringLiteral("geb."));
    // Restored to the saved value in TearDown.
    CoreSettings().SortSchema = 1;
    form().btnGoClick();
    lines = Lines();
    EXPECT_FALSE(lines.contains(QStringLiteral("Wiederholungen von gleichen Orten sind mit 'ebd.' aufgeführt.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Es wurde nach DIN 5007 Variante II sortiert, bei dem ä und ae, ö und "
                                              "oe, ü und ue sowie ß und ss gleichgestellt sind.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Geboren: geb.")));
    EXPECT_FALSE(lines.contains(QStringLiteral("Männlich: ♂")));
    // Under the Standard settings, the death sign and the call-name and nickname marks are
    // explained in the legend.
    EXPECT_TRUE(lines.contains(QStringLiteral("Gestorben: †")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Zeichen des Rufnamenbeginns: '")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Zeichen des Spitznamenendes: )")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Dieses Familienbuch sowie die Namens- und Ortsregister wurden mit "
                                              "Tavlo erstellt. Die folgenden Hinweise dienen zum besseren "
                                              "Verständnis des Aufbaus.")));
}

} // namespace
} // namespace tavlo::testing
