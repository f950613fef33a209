// The sheet's panel layouts on panels built here (numbers that do not depend
// on the font), the sources section of a built sheet, the numbered page
// picture, and pictures of sheets of real GEDCOM files at two widths.
#include "views/person/tests/sheet_test_support.h"

#include "core/core_settings.h"
#include "core/ui/bit_btn.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/label_memo.h"
#include "services/var_const_type.h"
#include "views/person/person_sheet.h"
#include "views/person/person_sheet_page.h"
#include "views/person/person_sheet_panel_layout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Returns the application object from SheetTestApp. Each widget test calls it first because Qt
// needs an application object before any widget is made.
QApplication& App()
{
    return SheetTestApp();
}

// Runs pending events, so that resizes and deferred layouts have taken effect before any geometry
// is read.
void Settle()
{
    SettleEvents();
}

// Adds a label of fixed size: auto size off keeps the given width, and the height is 16. The point
// size decides which advance rule of a layout applies to the label.
TLabel* Label(QWidget* panel, int pointSize, int width = 60, const QString& text = "Text")
{
    auto* label = new TLabel(panel);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    label->SetAutoSize(false);
    label->setText(text);
    label->resize(width, 16);
    return label;
}

// Adds a 24 × 22 button at left 0 and the given top. The layouts move it sideways, and the tests
// check whether its top is kept.
TBitBtn* Button(QWidget* panel, int top)
{
    auto* button = new TBitBtn(panel);
    button->setGeometry(0, top, 24, 22);
    return button;
}

// ---- the vertical advance, one table ------------------------------------------------------

struct TAdvanceCase {
    const char* What;
    // Selects the layout routine whose vertical rule is checked.
    ESheetPanelLayout Layout;
    int Basic;
    int Gap;
    int FirstSize; // the label whose advance counts
    int SecondTop; // top of the next label
};

class PanelAdvance : public ::testing::TestWithParam<TAdvanceCase> {};

TEST_P(PanelAdvance, NextLabelTop)
{
    App();
    const TAdvanceCase& c = GetParam();
    TPanel block;
    block.setFrameStyle(QFrame::NoFrame);
    block.resize(600, 20);
    // The metrics are given as gap first, basic size second.
    const TSheetPanelMetrics metrics{c.Gap, c.Basic};
    QWidget* owner = &block;
    // For Parents the labels go into a left-aligned side panel 300 wide inside the block, like the
    // parent sides in ParentButtonsAndSideHeights.
    if (c.Layout == ESheetPanelLayout::Parents) {
        auto* side = new TPanel(&block);
        side->resize(300, 20);
        side->SetAlign(TPanel::EAlign::Left);
        owner = side;
    }
    TLabel* first = Label(owner, c.FirstSize);
    TLabel* second = Label(owner, c.Basic);
    LayoutSheetPanel(block, c.Layout, metrics);
    // The first label always starts 4 below the top; only the second label's top varies from row
    // to row.
    EXPECT_EQ(first->y(), 4) << c.What;
    EXPECT_EQ(second->y(), c.SecondTop) << c.What;
}

// Worked rows: with basic 10 the next top is 4 + gap, so 24 or 28. With basic 12, Family and
// Children add 2 (4 + 24 + 2 = 30) while Parents adds the gap only (28). A 16-point first label
// gives 34 in Parents and Children. Sizes 13 and 11, neither basic nor 16, give no advance, so the
// second label stays at 4.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelAdvance,
    ::testing::Values(
        TAdvanceCase{"family, basic 10, gap 20", ESheetPanelLayout::Family, 10, 20, 10, 24},
        TAdvanceCase{"family, basic 10, gap 24", ESheetPanelLayout::Family, 10, 24, 10, 28},
        TAdvanceCase{"parents, basic 12: the gap only", ESheetPanelLayout::Parents, 12, 24, 12, 28},
        TAdvanceCase{"family, basic 12: gap + 2", ESheetPanelLayout::Family, 12, 24, 12, 30},
        TAdvanceCase{"children, basic 12: gap + 2", ESheetPanelLayout::Children, 12, 24, 12, 30},
        TAdvanceCase{"parents, large 16: 28 + 2", ESheetPanelLayout::Parents, 12, 24, 16, 34},
        TAdvanceCase{"children, large 16: 28 + 2", ESheetPanelLayout::Children, 12, 24, 16, 34},
        TAdvanceCase{"family, third size: no advance", ESheetPanelLayout::Family, 12, 24, 13, 4},
        TAdvanceCase{"parents, third size: no advance", ESheetPanelLayout::Parents, 12, 24, 11, 4}));

TEST(PanelLayout, FamilyBlockHeightFollowsTheGap)
{
    App();
    // Two labels of the basic size: both heights fit 4 + 2 × gap + 16, which gives 60 for gap 20
    // and 68 for gap 24.
    for (const auto& [gap, height] : {std::pair{20, 60}, std::pair{24, 68}}) {
        TPanel block;
        block.resize(600, 20);
        Label(&block, 10);
        Label(&block, 10);
        FamPanelLayout(block, {gap, 10});
        EXPECT_EQ(block.height(), height) << gap;
    }
}

TEST(PanelLayout, MemoLinesAndHeight)
{
    App();
    // Same sum as the next line: -13 × 96 / 72 = -17.33, plus 0.5 gives -16.83, answered as 17.
    EXPECT_EQ(MemoLineHeight(-13, 96), 17);
    EXPECT_EQ(MemoLineHeight(-16, 96), 21); // -21.33 + 0.5 = -20.83
    TPanel block;
    block.resize(800, 20);
    auto* memo = new TMemo(&block);
    QFont font = memo->font();
    font.setPointSize(10);
    memo->setFont(font);
    memo->setPlainText("eins\nzwei\ndrei");
    FamPanelLayout(block, {24, 10});
    // The memo sits at a quarter of the 800-wide block and takes half its width. Its height is
    // three line heights plus 8.
    EXPECT_EQ(memo->geometry(), QRect(200, 4, 400, 3 * MemoLineHeight(*memo) + 8));
    // The height in pixels is only known at 96 dpi with a line spacing of at most 17: 3 × 17 + 8 =
    // 59.
    if (memo->logicalDpiY() == 96 && QFontMetrics(font).lineSpacing() <= 17) {
        EXPECT_EQ(memo->height(), 59);
    }
    // Block height: the top margin of 4, then the memo, then 16 below it.
    EXPECT_EQ(block.height(), 4 + memo->height() + 16);
    // A narrower block wraps the text to more lines.
    memo->setPlainText(QString("Wort ").repeated(40));
    block.resize(200, 20);
    FamPanelLayout(block, {24, 10});
    // The memo grows past three lines, so its height follows the wrapped text and not the count of
    // newlines.
    EXPECT_GT(memo->height(), 3 * MemoLineHeight(*memo) + 8);
}

TEST(PanelLayout, ChildButtonsFollowTheirLabel)
{
    App();
    TPanel block;
    block.resize(600, 20);
    TLabel* first = Label(&block, 14, 100);
    TBitBtn* a = Button(&block, 7);
    TBitBtn* b = Button(&block, 7);
    TLabel* second = Label(&block, 10, 80);
    TBitBtn* c = Button(&block, 40);
    ChildPanelLayout(block, {24, 10});
    // A 14-point label starts at 250 and a 10-point one at 260. Each label's buttons follow at its
    // right edge + 8, 26 apart.
    EXPECT_EQ(first->x(), 250);
    EXPECT_EQ(a->pos(), QPoint(250 + 100 + 8, 7)); // top left as it was
    EXPECT_EQ(b->x(), 250 + 100 + 8 + 26);
    EXPECT_EQ(second->x(), 260);
    EXPECT_EQ(c->pos(), QPoint(260 + 80 + 8 + 52, 40)); // two buttons before it
    EXPECT_EQ(block.height(), 4 + 28 + 24 + 8);
}

TEST(PanelLayout, ParentButtonsAndSideHeights)
{
    App();
    TPanel block;
    block.setFrameStyle(QFrame::NoFrame);
    block.resize(600, 100);
    auto* header = new TPanel(&block);
    header->resize(600, 20);
    header->SetAlign(TPanel::EAlign::Top);
    auto* left = new TPanel(&block);
    left->resize(300, 20);
    left->SetAlign(TPanel::EAlign::Left);
    auto* right = new TPanel(&block);
    right->resize(300, 20);
    right->SetAlign(TPanel::EAlign::Client);
    TLabel* name = Label(left, 14, 100);
    TBitBtn* edit = Button(left, 0);
    TBitBtn* stat = Button(left, 0);
    Label(right, 10);
    Label(right, 10);
    Label(right, 10);
    ParentPanelLayout(block, {20, 10});
    EXPECT_EQ(left->width(), 300);
    // The name sits at x 100 of the left side. The buttons follow at 100 + 100 + 8 = 208 and 208 +
    // 26 = 234, and all three are moved to top 4.
    EXPECT_EQ(name->pos(), QPoint(100, 4));
    EXPECT_EQ(edit->pos(), QPoint(208, 4));
    EXPECT_EQ(stat->pos(), QPoint(234, 4));
    // The right side is the taller: 4 + 3 x 20; the header keeps its 20.
    EXPECT_EQ(block.height(), 64 + 24);
    EXPECT_EQ(header->height(), 20);
}

TEST(PanelLayout, SourceRowsWrap)
{
    App();
    // Too wide for one centred row: the rows start at 12.
    TPanel wide;
    wide.resize(300, 20);
    std::vector<TLabel*> labels{Label(&wide, 10, 200), Label(&wide, 10, 200), Label(&wide, 10, 200)};
    QuellPanelLayout(wide, {24, 10});
    // Each 200-wide label gets its own row at x 12. Rows start at top 8 and lie a gap of 24 apart,
    // and the height 80 is 56 + 24.
    EXPECT_EQ(labels[0]->pos(), QPoint(12, 8));
    EXPECT_EQ(labels[1]->pos(), QPoint(12, 32));
    EXPECT_EQ(labels[2]->pos(), QPoint(12, 56));
    EXPECT_EQ(wide.height(), 80);
    // Short ones: one centred row, wrapping once they pass width - width/6 - 6.
    TPanel row;
    row.resize(600, 20);
    std::vector<TLabel*> shortLabels{Label(&row, 10, 50), Label(&row, 10, 50), Label(&row, 10, 50)};
    QuellPanelLayout(row, {24, 12});
    // Three 50-wide labels step 56 apart, making a row 168 wide. The row starts at half the width
    // + 6 - 84, here 222, so the last label is at 222 + 112. The height is 8 + 24 + 2 = 34 with
    // basic 12.
    EXPECT_EQ(shortLabels[0]->pos(), QPoint(300 + 6 - 84, 8));
    EXPECT_EQ(shortLabels[2]->pos(), QPoint(222 + 112, 8));
    EXPECT_EQ(row.height(), 8 + 24 + 2);
    row.resize(400, 20); // start 122, limit 328: still one row
    QuellPanelLayout(row, {24, 10});
    EXPECT_EQ(shortLabels[0]->pos(), QPoint(200 + 6 - 84, 8));
    EXPECT_EQ(shortLabels[2]->pos(), QPoint(122 + 112, 8));
    row.resize(280, 20); // start 62, limit 228: 174 + 56 passes it
    QuellPanelLayout(row, {24, 10});
    // At width 280 the third label would start at 174 and end past the limit of 228. It opens a
    // second row at the row start 62, 24 lower, which makes the height 32 + 24 = 56.
    EXPECT_EQ(shortLabels[1]->pos(), QPoint(118, 8));
    EXPECT_EQ(shortLabels[2]->pos(), QPoint(62, 32));
    EXPECT_EQ(row.height(), 56);
}

TEST(PanelLayout, BuilderFlowOfSources)
{
    App();
    TPanel panel;
    std::vector<TLabel*> three{Label(&panel, 10, 50), Label(&panel, 10, 50), Label(&panel, 10, 50)};
    // Three 50-wide labels in 600: one row from x 4 at top 4, stepping 56, and a height of 46
    // answered.
    EXPECT_EQ(FlowSourceLabels(600, three), 46);
    EXPECT_EQ(three[2]->pos(), QPoint(4 + 56 + 56, 4));
    std::vector<TLabel*> wide{Label(&panel, 10, 700)};
    // A label wider than the 600 given is put at (4, 28), on a second row, and the height answered
    // is 70.
    EXPECT_EQ(FlowSourceLabels(600, wide), 70);
    EXPECT_EQ(wide[0]->pos(), QPoint(4, 28));
}

// ---- the sources of a built sheet ---------------------------------------------------------

const char* const SourcesSpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMS @F1@\n"
    "1 NOTE Siehe [Zeller] und [Taufbuch], [Müller] [../x] [a/b] [Unbekannt]\n"
    "0 @I2@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 FAMS @F1@\n1 NOTE Auch [taufbuch] [ärger] [Abel]\n"
    "0 @I3@ INDI\n1 NAME Paul /Meier/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
    "0 @S1@ SOUR\n1 TITL Taufbuch\n"
    "0 @S2@ SOUR\n1 TITL Zeller\n"
    "0 @S3@ SOUR\n1 TITL ärger\n"
    "0 @S4@ SOUR\n1 TITL Abel\n"
    "0 @S5@ SOUR\n1 TITL Müller\n"
    "0 @S6@ SOUR\n1 TITL ../x\n"
    "0 @S7@ SOUR\n1 TITL a/b\n"
    "0 TRLR\n";

class SheetSources : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        // The application must exist before the fixture's SetUp, so that the tests can build the
        // sheet window.
        App();
        TBindingSpaceTest::SetUp();
        // SortSchema is set to 0 for the source order expected below and restored in TearDown.
        savedSchema = CoreSettings().SortSchema;
        CoreSettings().SortSchema = 0;
    }
    void TearDown() override
    {
        // sheet is a QPointer and turns null if the window is already gone; deleting null does
        // nothing.
        delete sheet;
        CoreSettings().SortSchema = savedSchema;
        TBindingSpaceTest::TearDown();
    }
    TPanel* SourcesPanel() const
    {
        // The sources panel is the direct child panel of the content whose first label found
        // starts with '['. The result is null when the sheet has no such panel.
        for (QObject* child : sheet->sbxContent->children())
            if (auto* panel = qobject_cast<TPanel*>(child); panel && panel->findChild<TLabel*>() &&
                                                            panel->findChild<TLabel*>()->text().startsWith('['))
                return panel;
        return nullptr;
    }
    QStringList SourceCaptions() const
    {
        QStringList captions;
        // Captions of the labels directly inside that panel, in child order. The list is empty
        // when there is no sources panel.
        if (TPanel* panel = SourcesPanel())
            for (TLabel* label : panel->findChildren<TLabel*>(Qt::FindDirectChildrenOnly))
                captions << label->text();
        return captions;
    }
    QPointer<TfrmSingleNameForm> sheet;
    int32_t savedSchema = 0;
};

TEST_F(SheetSources, ShownInGermanOrderOncePerSource)
{
    Use(SourcesSpace);
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    Settle();
    const TSheetModel& model = sheet->Model();
    // Case ignored in order and repeats; "[taufbuch]" is the same source.
    EXPECT_EQ(model.CitedSources, (std::vector<std::string>{"[../x]", "[a/b]", "[Abel]", "[ärger]", "[Müller]",
                                                            "[Taufbuch]", "[Unbekannt]", "[Zeller]"}));
    // "[Unbekannt]" has no source record with that title, so it is cited but neither shown nor
    // collected. The panel captions and GetShownSources give the same list.
    const QStringList shown{"[../x]", "[a/b]", "[Abel]", "[ärger]", "[Müller]", "[Taufbuch]", "[Zeller]"};
    EXPECT_EQ(SourceCaptions(), shown);
    QStringList collected;
    sheet->GetShownSources(collected);
    EXPECT_EQ(collected, shown);
    // The unknown mark stays in the free text where it was written.
    bool inText = false;
    for (TMemo* memo : sheet->sbxContent->findChildren<TMemo*>())
        inText = inText || memo->toPlainText().contains("[Unbekannt]");
    EXPECT_TRUE(inText);
}

TEST_F(SheetSources, PageItemsAndSafePageNames)
{
    Use(SourcesSpace);
    // The model is built directly, without a window, on the families of person 1, using a lookup
    // that returns the default text.
    const TSheetModel model = BuildSheetModel(binding, PersonFamilies(1), 1, false,
                                              [](const std::string&, const std::string&, const std::string& d) { return d; });
    TSheetPageOptions options;
    options.Scheme = "Test";
    // Every section except the three named ones answers "x", so the page from "<H>" onwards holds
    // only the source items and the end.
    options.Load = [](const std::string&, const std::string& section) -> std::string {
        if (section == "PGR_SourceHEAD")
            return "<H>";
        if (section == "PGR_Source")
            return "<a href=\"[#Source.html]\">[#Source]</a>";
        if (section == "PGR_End")
            return "<E>";
        return "x";
    };
    const std::string page = BuildSheetPage(model, options);
    const std::string sources = page.substr(page.find("<H>"));
    // Per the expected text, "../x" becomes "__x" and "a/b" becomes "ab", while ä and ü become
    // "_ae_" and "_ue_". The shown text starts with the escaped "&#91;".
    EXPECT_EQ(sources, "<H>"
                       "<a href=\"__x.html\">&#91;../x]</a>"
                       "<a href=\"ab.html\">&#91;a/b]</a>"
                       "<a href=\"Abel.html\">&#91;Abel]</a>"
                       "<a href=\"_ae_rger.html\">&#91;ärger]</a>"
                       "<a href=\"M_ue_ller.html\">&#91;Müller]</a>"
                       "<a href=\"Taufbuch.html\">&#91;Taufbuch]</a>"
                       "<a href=\"Zeller.html\">&#91;Zeller]</a>"
                       "<E>");
}

TEST_F(SheetSources, HiddenBarsMakeNoClickableSource)
{
    Use(SourcesSpace);
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    // Rebuilt with the third argument true and with an empty scheme and title. The seven captions
    // stay, but none is collected, underlined or shown with a pointing hand.
    sheet->BuildSheet(sheet->FamIDs(), 1, true, "", "");
    Settle();
    EXPECT_EQ(SourceCaptions().size(), 7);
    QStringList collected;
    sheet->GetShownSources(collected);
    EXPECT_TRUE(collected.isEmpty());
    for (TLabel* label : SourcesPanel()->findChildren<TLabel*>()) {
        EXPECT_FALSE(label->font().underline());
        EXPECT_NE(label->cursor().shape(), Qt::PointingHandCursor);
    }
}

TEST_F(SheetSources, HeadersKeepTheirHeightAndTheScrollRangeEndsAtTheLastPanel)
{
    Use(SheetSpace);
    ASSERT_TRUE(ShowPersonSheet(5, sheet)); // three families
    // The widths alternate up and down. At each width the three ".Familie" headers stay 20 high
    // and the content ends at the lowest direct child panel. The scroll maximum is that bottom
    // minus the viewport height, never below 0.
    for (const int width : {800, 1400, 560, 1000}) {
        sheet->resize(width, 500);
        Settle();
        int headers = 0;
        for (TPanel* panel : sheet->sbxContent->findChildren<TPanel*>())
            if (panel->Caption().endsWith(".Familie")) {
                ++headers;
                EXPECT_EQ(panel->height(), 20) << width;
            }
        EXPECT_EQ(headers, 3);
        int bottom = 0;
        for (TPanel* panel : sheet->sbxContent->findChildren<TPanel*>(Qt::FindDirectChildrenOnly))
            bottom = std::max(bottom, panel->geometry().bottom() + 1);
        EXPECT_EQ(sheet->sbxContent->height(), bottom) << width;
        EXPECT_EQ(sheet->sbxClient->verticalScrollBar()->maximum(),
                  std::max(0, bottom - sheet->sbxClient->viewport()->height()))
            << width;
    }
}

// ---- the numbered page picture ------------------------------------------------------------

TEST_F(SheetSources, NumberedPagePicture)
{
    std::string caption;
    // The leading number plus 1 gives the sheet number: 000003 gives 4, and 000099 gives 100.
    // Underscores become blanks, and the folder part is dropped.
    ASSERT_TRUE(NumberedSheetCaption("/tmp/MultiMedia/000003 Anna_Meier.tvf", caption));
    EXPECT_EQ(caption, "Tafel Nummer: 4;  Anna Meier");
    ASSERT_TRUE(NumberedSheetCaption("000099 x_y_z", caption));
    EXPECT_EQ(caption, "Tafel Nummer: 100;  x y z");

    Use(SheetSpace);
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    sheet->resize(800, 600);
    Settle();
    // True when the content has buttons and none of them is hidden. It is checked after each
    // picture, whether the picture was written or not.
    const auto allShown = [&] {
        const QList<TBitBtn*> buttons = sheet->sbxContent->findChildren<TBitBtn*>();
        return !buttons.isEmpty() &&
               std::all_of(buttons.begin(), buttons.end(), [](TBitBtn* b) { return !b->isHidden(); });
    };
    ASSERT_TRUE(allShown());
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tavlo_numbered_sheet_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "000003 Anna_Meier.tvf").string();
    std::vector<std::string> log;
    EXPECT_TRUE(sheet->PrintNumberedSheet(log, file));
    // The .tvf file is read back as raw bytes, and only its first two bytes are checked.
    std::ifstream picture(file, std::ios::binary);
    char magic[2] = {};
    picture.read(magic, 2);
    EXPECT_EQ(static_cast<unsigned char>(magic[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(magic[1]), 0xD8); // a JPEG
    EXPECT_TRUE(allShown());

    // A folder that is not there: the picture fails, the buttons come back.
    log.clear();
    EXPECT_FALSE(sheet->PrintNumberedSheet(log, (folder / "fehlt" / "000004 Paul.tvf").string()));
    EXPECT_TRUE(allShown());

    log.clear();
    // A name without a leading number fails with exactly one log line, and that line names the
    // file.
    EXPECT_FALSE(sheet->PrintNumberedSheet(log, (folder / "abc123 x.tvf").string()));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("abc123 x.tvf"), std::string::npos);
    EXPECT_TRUE(allShown());
    std::filesystem::remove_all(folder);
}

// ---- pictures of real files ---------------------------------------------------------------

// Every label lies whole inside its panel, and every memo shows all its lines.
void ExpectWhole(QWidget* content)
{
    for (TLabel* label : content->findChildren<TLabel*>()) {
        // Hidden labels are skipped. Memos are checked whether hidden or not, and buttons only
        // when shown.
        if (label->isHidden())
            continue;
        const QWidget* panel = label->parentWidget();
        EXPECT_GE(label->x(), 0) << label->text().toStdString();
        EXPECT_LE(label->geometry().bottom(), panel->height() - 1) << label->text().toStdString();
        EXPECT_LE(label->geometry().right(), panel->width() - 1) << label->text().toStdString();
    }
    for (TMemo* memo : content->findChildren<TMemo*>())
        EXPECT_LE(memo->geometry().bottom(), memo->parentWidget()->height() - 1);
    for (TBitBtn* button : content->findChildren<TBitBtn*>()) {
        if (!button->isHidden()) {
            EXPECT_LE(button->geometry().right(), button->parentWidget()->width() - 1);
        }
    }
}

// Matches given names and surname exactly. The first match in the list wins, and 0 is returned
// when nothing matches.
int32_t FindPerson(TTavloImport& binding, const std::string& given, const std::string& surname)
{
    TStringObjectList persons;
    binding.GetAllPersonsName(persons, 0, 0, 0, false);
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == given && rec.Surname == surname)
            return person.Object;
    }
    return 0;
}

TEST_F(SheetSources, SourcesOfARealFileAt800)
{
    if (!std::filesystem::exists(TAVLO_TESTDATA_DIR "/gedcom/frizbog-gedcom4j/TGC55C.ged"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    ASSERT_TRUE(ImportCorpusFile(binding, "frizbog-gedcom4j/TGC55C.ged", "TGC55C"));
    // The person of the file whose sheet cites the most sources.
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    // On a tie the earlier person is kept, since only a larger count replaces the current best.
    int32_t best = 0;
    std::size_t most = 0;
    for (const TStringObjectItem& person : persons) {
        const TSheetModel model = BuildSheetModel(binding, PersonFamilies(person.Object), person.Object, false,
                                                  [](const std::string&, const std::string&, const std::string& d) { return d; });
        if (model.ShownSources.size() > most) {
            most = model.ShownSources.size();
            best = person.Object;
        }
    }
    ASSERT_GT(most, 0u);
    ASSERT_TRUE(ShowPersonSheet(best, sheet));
    sheet->resize(800, 900);
    Settle();
    ASSERT_NE(SourcesPanel(), nullptr);
    // The window shows as many captions as the model listed as shown sources.
    EXPECT_EQ(SourceCaptions().size(), static_cast<int>(most));
    ExpectWhole(sheet->sbxContent);
    // The pictures are saved beside the test program for viewing; nothing compares them.
    const QString folder = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(sheet->grab().save(folder + "/person_sheet_sources_tgc55c_800.png"));
    ASSERT_TRUE(sheet->sbxContent->grab().save(folder + "/person_sheet_sources_tgc55c_800_content.png"));
}

// The Kennedy file cites none of its sources, and its source records carry
// only a NAME line, which names no source here. Three of them are made as
// sources of the data space under those names and cited in Jacqueline's free
// text, so that the sheet shows its sources section.
TEST_F(SheetSources, KennedySheetAtTwoWidths)
{
    if (!std::filesystem::exists(TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    ASSERT_TRUE(ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"));
    const int32_t jacqueline = FindPerson(binding, "Jacqueline", "BOUVIER");
    ASSERT_GT(jacqueline, 0);
    std::string note = "Quellen:";
    for (const char* name :
         {"Rose, by Gail Cameron.", "New York Times, Nov. 22, 1963.", "Harrisburg Patriot News, 23 May 1994."}) {
        ASSERT_FALSE(binding.CreateSource(name).empty()) << name;
        note += std::string(" [") + name + "]";
    }
    ASSERT_TRUE(binding.ChangePersNote(jacqueline, note));
    ASSERT_TRUE(ShowPersonSheet(jacqueline, sheet));
    const QString folder = QCoreApplication::applicationDirPath();
    int rowsAt800 = 0;
    for (const int width : {800, 1400}) {
        sheet->resize(width, 1000);
        Settle();
        ASSERT_EQ(SourceCaptions().size(), 3);
        ExpectWhole(sheet->sbxContent);
        // The distinct tops of the source labels give the number of rows.
        QList<int> rows;
        for (TLabel* label : SourcesPanel()->findChildren<TLabel*>())
            if (!rows.contains(label->y()))
                rows << label->y();
        // 800 comes first in the loop, so its row count is already known when 1400 is checked.
        if (width == 800)
            rowsAt800 = static_cast<int>(rows.size());
        else
            EXPECT_LT(rows.size(), rowsAt800); // wrapped at 800, fewer rows when wide
        const QString name = QString("/person_sheet_kennedy_sources_%1").arg(width);
        ASSERT_TRUE(sheet->grab().save(folder + name + ".png"));
        ASSERT_TRUE(sheet->sbxContent->grab().save(folder + name + "_content.png"));
    }
    // A narrow sheet: the partner's long name keeps its buttons inside.
    sheet->resize(640, 1000);
    Settle();
    ExpectWhole(sheet->sbxContent);
    sheet->resize(1400, 1000);
    Settle();
    // The numbered page picture of the wide sheet, kept beside the others.
    const std::string page = (folder + "/000003 Jacqueline_Bouvier.tvf").toStdString();
    std::filesystem::remove(page);
    std::vector<std::string> log;
    ASSERT_TRUE(sheet->PrintNumberedSheet(log, page));
    const std::string viewable = (folder + "/person_sheet_kennedy_numbered_page.jpg").toStdString();
    std::filesystem::copy_file(page, viewable, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(page);
}

} // namespace
