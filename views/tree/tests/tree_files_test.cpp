// Tree-list files, printing and copying, labels and the pick-descendants mode
// of the family-tree window.
#include "views/tree/tests/tree_test_support.h"

#include "core/date_time.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/ui/bit_btn.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/tree_view.h"
#include "kernel/printer.h"
#include "kernel/printer_choice.h"
#include "kernel/tests/family_tree_test_trees.h"
#include "kernel/tree_list_files.h"
#include "services/error_form.h"
#include "services/tests/dialog_test_support.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/stamm_baum_form.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace tavlo::testing {
namespace {

using tavlo::test::BuildTree;

// Hans and Anna (family 5) with Karl and Maria; Karl and Eva (family 6)
// with Paul.
const char* const FileSpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Anna /Adler/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Eva /Berg/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Paul /Meier/\n1 SEX M\n1 FAMC @F2@\n"
    "0 @I6@ INDI\n1 NAME Maria /Meier/\n1 SEX F\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I6@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I5@\n"
    "0 TRLR\n";
// HEAD takes number 0 and the six persons 1 to 6, so F1, the family of Hans and Anna, is 7. Open
// builds from it, with Hans (1) as the person.
constexpr int32_t MeierAdler = 7;

// Returns every byte of the file, or an empty string when it cannot be opened.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads four bytes as a little-endian int32. The loop starts at the highest byte, so the bytes 0A
// 00 00 00 give 10.
int32_t Int32At(const std::string& data, std::size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
    return static_cast<int32_t>(v);
}

// Each node becomes "level:text|second,first,family", so both the texts and the ids of two trees
// can be compared.
std::vector<std::string> Items(const TTreeNodes& tree)
{
    std::vector<std::string> out;
    for (const TTreeListItem& i : TreeListItems(tree))
        out.push_back(std::to_string(i.Level) + ":" + i.Text + "|" + std::to_string(i.SecondPartnerID) + "," +
                      std::to_string(i.FirstPartnerID) + "," + std::to_string(i.FamID));
    return out;
}

class TreeFilesTest : public TTreeModelTest {
protected:
    void SetUp() override
    {
        TTreeModelTest::SetUp();
        Use(FileSpace);
        // Questions are answered from answers (Yes when empty); every text is
        // recorded; a box with a check box is switched off when switchOff.
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            shown.push_back(r.Text);
            if (r.WithCheckBox) {
                onceShown.push_back(r.Text);
                r.CheckBoxState = !switchOff;
            }
            // A box whose buttons value has bit 0 clear returns 1 without taking an answer from
            // the queue.
            if ((r.Buttons & 1u) == 0)
                return 1;
            // An empty queue answers 6, which is Yes. The tests queue 7 for No.
            if (answers.empty())
                return 6;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        // Every request is kept, so the tests can check filters and flags. The returned name is
        // whatever pick holds, and an empty pick stands for a cancelled dialog.
        SetFileDialogHook([this](const TFileDialogRequest& r) {
            dialogs.push_back(r);
            return pick;
        });
        // The requested orientation is logged even when no printer is given. A null printer is
        // what a cancelled printer choice looks like.
        PrinterChoiceHook() = [this](QWidget*, bool landscape) -> std::unique_ptr<TPrinter> {
            landscapes.push_back(landscape);
            if (!givePrinter)
                return nullptr;
            auto p = std::make_unique<TRecordingPrinter>(100);
            p->FailBeginDoc = failPrinting;
            printer = p.get();
            return p;
        };
    }
    void TearDown() override
    {
        // The QPointer is null for a window that is already gone, and deleting null does nothing.
        for (QPointer<TfrmStammBaumForm>& w : windows)
            delete w.data();
        TreeLabelsHook() = nullptr;
        TreeChartHook() = nullptr;
        PrinterChoiceHook() = nullptr;
        SetFileDialogHook(nullptr);
        SetWriteFaultHook(nullptr);
        SetClock(nullptr);
        // Queued events, such as deferred deletes of the windows, run here before the base
        // teardown.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        TTreeModelTest::TearDown();
    }
    TfrmStammBaumForm* Open(int32_t orientation = 1)
    {
        auto* form = new TfrmNachkommenBaumForm;
        form->FormCreate(form);
        form->Model().Progress = &progress;
        windows.push_back(form);
        // The descendant tree of MeierAdler is built for Hans with the given grid orientation.
        form->BuildTreeList({MeierAdler}, 1, true, false, false, "", 0, 0, orientation);
        return form;
    }
    static TTreeNodes& Tree(TfrmStammBaumForm* form) { return form->Model().ActiveTabPtr()->Tree; }
    // Returns the first node in tree order that holds the person in either slot, or null when
    // there is none.
    static TTreeNode* NodeOf(TfrmStammBaumForm* form, int32_t persId)
    {
        for (TTreeNode* n = Tree(form).GetFirstNode(); n; n = n->GetNext())
            if (n->Data() && (n->Data()->FirstPartnerID == persId || n->Data()->SecondPartnerID == persId))
                return n;
        return nullptr;
    }
    std::string Path(const std::string& name) const { return sysdata.Path() + name; }

    std::vector<QPointer<TfrmStammBaumForm>> windows;
    std::deque<int> answers;
    std::vector<std::string> onceShown;
    bool switchOff = false;
    std::vector<TFileDialogRequest> dialogs;
    QString pick;
    std::vector<bool> landscapes;
    bool givePrinter = true;
    bool failPrinting = false;
    TRecordingPrinter* printer = nullptr; // owned by the command while it runs
};

TEST_F(TreeFilesTest, ThreeNodesGiveThreeRecordsOfKnownBytes)
{
    TTreeNodes tree;
    BuildTree(tree, {"Hans / Anna | 2 1 10", "  Karl | 0 3 0", "    ohne Satz"});
    const std::string data = EncodeTreeList(TreeListItems(tree));
    // 456 bytes for three records gives 152 bytes per record, with no header. The field at 148 is
    // the last four bytes of each record.
    ASSERT_EQ(data.size(), 456U);
    struct Expect {
        std::string text;
        int32_t level, second, first, family;
    };
    const Expect expected[] = {{"Hans / Anna", 0, 2, 1, 10}, {"Karl", 1, 0, 3, 0}, {"ohne Satz", 2, 0, 0, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::size_t at = i * TreeListRecordSize;
        // The first byte is the text length, the text follows, and zero bytes fill the rest up to
        // the level field.
        EXPECT_EQ(static_cast<unsigned char>(data[at]), expected[i].text.size());
        EXPECT_EQ(data.substr(at + 1, expected[i].text.size()), expected[i].text);
        for (std::size_t b = at + 1 + expected[i].text.size(); b < at + TreeListLevelOffset; ++b)
            ASSERT_EQ(data[b], '\0') << b - at;
        EXPECT_EQ(Int32At(data, at + TreeListLevelOffset), expected[i].level);
        EXPECT_EQ(Int32At(data, at + TreeListWomanOffset), expected[i].second);
        EXPECT_EQ(Int32At(data, at + TreeListManOffset), expected[i].first);
        EXPECT_EQ(Int32At(data, at + TreeListFamilyOffset), expected[i].family);
        EXPECT_EQ(Int32At(data, at + 148), 0);
    }
    // A text of 200 bytes with "ü" across byte 128 is cut before it.
    TTreeNodes longTree;
    // The 127 'a' fill bytes 1 to 127 of the record, so the two-byte ü would have to start at byte
    // 128. The encoder stops before it and does not split the character: the length is 127 and
    // byte 128 is zero.
    const std::string text = std::string(127, 'a') + "\xC3\xBC" + std::string(71, 'b');
    longTree.AddChildObject(nullptr, text, {0, 1, 0, -1});
    const std::string cut = EncodeTreeList(TreeListItems(longTree));
    EXPECT_EQ(static_cast<unsigned char>(cut[0]), 127);
    EXPECT_EQ(cut.substr(1, 127), std::string(127, 'a'));
    EXPECT_EQ(cut[128], '\0');
}

TEST_F(TreeFilesTest, SaveAndOpenKeepTheTreeButNotTheMarks)
{
    TfrmStammBaumForm* form = Open();
    const std::vector<std::string> before = Items(Tree(form));
    ASSERT_EQ(before.size(), 4U);
    // Every node is marked before the save, so that the reopened tree can show the marks were not
    // written.
    form->mnuSelAllClick(nullptr);
    pick = QString::fromStdString(Path("Baum.txt"));
    form->btnSaveTreeViewClick(form->btnSaveTreeView);
    ASSERT_EQ(dialogs.size(), 1U);
    EXPECT_EQ(dialogs[0].Filter, "Tavlo - Baumansicht|*.tvs");
    EXPECT_FALSE(dialogs[0].OverwritePrompt);
    EXPECT_TRUE(dialogs[0].DefaultSuffix.isEmpty());
    // "Baum.txt" does not end in ".tvs", so the extension is appended to the whole chosen name.
    const std::string file = Path("Baum.txt.tvs");
    EXPECT_EQ(ReadAll(file).size(), 4 * TreeListRecordSize);
    EXPECT_EQ(form->Model().FileName, file);
    EXPECT_EQ(form->pctClient->tabText(0).toStdString(), file);

    // An existing file is replaced without a question.
    Tree(form).Delete(NodeOf(form, 5));
    const std::vector<std::string> saved = Items(Tree(form));
    form->btnSaveTreeViewClick(form->btnSaveTreeView);
    EXPECT_EQ(ReadAll(file).size(), 3 * TreeListRecordSize);
    EXPECT_TRUE(shown.empty());

    // Opened into a fresh window: the same nodes, unmarked, laid out and
    // turned once, orientation 1 stored for descendants.
    StammBaumGridOrientation = 3;
    TfrmStammBaumForm* other = Open(0);
    pick = QString::fromStdString(file);
    other->btnOpenTreeViewClick(other->btnOpenTreeView);
    EXPECT_EQ(dialogs.back().Filter, "Tavlo - Baumansicht|*.tvs;*.tva;*.tvi");
    EXPECT_EQ(Items(Tree(other)), saved);
    for (TTreeNode* n = Tree(other).GetFirstNode(); n; n = n->GetNext()) {
        EXPECT_EQ(n->ImageIndex(), -1);
        EXPECT_EQ(n->Data()->NodeMark, -1);
    }
    EXPECT_EQ(other->Model().ActiveTabPtr()->Orientation, 1);
    EXPECT_EQ(StammBaumGridOrientation, 1);
    EXPECT_EQ(TIniFile(sysdata.Path() + "DEFAULTS.INI").ReadInteger("Common", "StammBaumGridOrientation", 0), 1);
    EXPECT_TRUE(other->Model().Descendants);
    EXPECT_EQ(other->pctClient->tabText(0).toStdString(), file);

    // An empty tree gives an empty file, and back.
    Tree(other).Clear();
    pick = QString::fromStdString(Path("Leer.tvs"));
    other->btnSaveTreeViewClick(other->btnSaveTreeView);
    EXPECT_EQ(ReadAll(Path("Leer.tvs")).size(), 0U);
    // A null sender still opens the file, using the pick left over from the save, here the empty
    // file.
    other->btnOpenTreeViewClick(nullptr);
    EXPECT_EQ(Tree(other).Count(), 0);
}

TEST_F(TreeFilesTest, FileNamesAndKinds)
{
    TTreeWindowModel m;
    struct Case {
        TTreeViewKind kind;
        const char* chosen;
        const char* saved;
    };
    const Case cases[] = {
        {TTreeViewKind::Descendants, "/x/Name.txt", "/x/Name.txt.tvs"},
        {TTreeViewKind::Descendants, "/x/Name.TVS", "/x/Name.TVS.tvs"},
        {TTreeViewKind::Descendants, "/x/Name.tvs", "/x/Name.tvs"},
        {TTreeViewKind::Ancestors, "/x/Name", "/x/Name.tva"},
        {TTreeViewKind::Clan, "/x.y/Name", "/x.y/Name.tvi"},
    };
    for (const Case& c : cases) {
        m.Descendants = c.kind == TTreeViewKind::Descendants;
        m.Ancestors = c.kind == TTreeViewKind::Ancestors;
        m.Clan = c.kind == TTreeViewKind::Clan;
        EXPECT_EQ(m.TreeListFileName(c.chosen), c.saved);
    }
    // With no view kind the model has no save filter.
    m.Descendants = m.Ancestors = m.Clan = false;
    EXPECT_EQ(m.SaveFilter(), "");

    // "Baum.TVS" opens, but with no view kind.
    TfrmStammBaumForm* form = Open();
    const std::string file = Path("Baum.TVS");
    ASSERT_TRUE(SaveTreeListFile(Tree(form), file));
    // A cancelled save dialog of the descendant view first.
    form->btnSaveTreeViewClick(nullptr);
    pick = QString::fromStdString(file);
    form->btnOpenTreeViewClick(nullptr);
    EXPECT_EQ(Tree(form).Count(), 4);
    // The uppercase ".TVS" file loads all four nodes, but opening it sets none of the three view
    // kinds.
    EXPECT_FALSE(form->Model().Descendants || form->Model().Ancestors || form->Model().Clan);
    // Without a kind the save dialog keeps the filter it had.
    pick.clear();
    dialogs.clear();
    form->btnSaveTreeViewClick(nullptr);
    EXPECT_EQ(dialogs.back().Filter, "Tavlo - Baumansicht|*.tvs");
}

TEST_F(TreeFilesTest, AFailedSaveKeepsTheOldFileTheNameAndTheCaption)
{
    TfrmStammBaumForm* form = Open();
    const std::string file = Path("Alt.tvs");
    {
        std::ofstream out(file, std::ios::binary);
        out << "old";
    }
    const QString caption = form->pctClient->tabText(0);
    // The hook makes every write fail, so the old bytes, the empty FileName and the old tab
    // caption all have to survive.
    SetWriteFaultHook([](const std::string&) { return false; });
    pick = QString::fromStdString(file);
    form->btnSaveTreeViewClick(nullptr);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_EQ(form->Model().FileName, "");
    EXPECT_EQ(form->pctClient->tabText(0), caption);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].rfind("Die Baumansicht-Datei " + file + " konnte nicht gespeichert werden: ", 0), 0U)
        << shown[0];
}

TEST_F(TreeFilesTest, PrintingTheGrid)
{
    // A fixed clock keeps any date and time drawn on the printed page the same from run to run.
    SetClock([] {
        TDateTime date = 0, time = 0;
        TryEncodeDate(2024, 3, 5, date);
        TryEncodeTime(14, 7, 9, 0, time);
        return date + time;
    });
    TfrmStammBaumForm* form = Open();
    const TStringGrid& grid = *form->Model().ActiveTabPtr()->Grid;
    std::vector<int32_t> widths;
    for (int32_t c = 0; c < grid.ColCount(); ++c)
        widths.push_back(grid.ColWidths(c));
    // No prints nothing; the question holds the page count.
    answers = {7};
    form->btnPrintGridClick(nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(),
              "Soll die Ansicht nun in der gewählten Schriftgröße gedruckt werden?\r\nEs werden 1 Seiten gedruckt.");
    ASSERT_EQ(landscapes.size(), 1U);
    EXPECT_FALSE(landscapes[0]);
    // Yes prints; the shown grid keeps its widths.
    answers = {6};
    std::vector<QImage> pages;
    // The pages are copied out in the destructor, because the print command owns the printer and
    // destroys it when it finishes.
    PrinterChoiceHook() = [&](QWidget*, bool) -> std::unique_ptr<TPrinter> {
        struct TKeep : TRecordingPrinter {
            std::vector<QImage>* out;
            explicit TKeep(std::vector<QImage>* o) : TRecordingPrinter(100), out(o) {}
            ~TKeep() override { *out = Pages; }
        };
        return std::make_unique<TKeep>(&pages);
    };
    form->btnPrintGridClick(nullptr);
    ASSERT_EQ(pages.size(), 1U);
    for (int32_t c = 0; c < grid.ColCount(); ++c)
        EXPECT_EQ(grid.ColWidths(c), widths[static_cast<std::size_t>(c)]);
    // Printing may lay the cells out differently, but the cell on screen must still hold its
    // two-line text.
    EXPECT_NE(grid.Cells(grid.Col, grid.Row).find("\r\n"), std::string::npos); // still two lines on screen
    EXPECT_TRUE(pages[0].save(QCoreApplication::applicationDirPath() + "/tree_grid_print_page.png"));
    // Cancel in the print dialog: nothing.
    givePrinter = false;
    // With no printer the command stops before its question, so nothing is shown.
    PrinterChoiceHook() = [](QWidget*, bool) -> std::unique_ptr<TPrinter> { return nullptr; };
    shown.clear();
    form->btnPrintGridClick(nullptr);
    EXPECT_TRUE(shown.empty());
}

TEST_F(TreeFilesTest, SliceHeights)
{
    // A table of font sizes to slice heights. Sizes 12 and 16 share 1056, and the heights do not
    // fall steadily as the size grows.
    const std::pair<int32_t, int32_t> cases[] = {{7, 1071}, {8, 1072}, {9, 1062}, {10, 1060}, {11, 1056},
                                                 {12, 1056}, {13, 1040}, {14, 1064}, {16, 1056}, {6, 1074}};
    for (const auto& [size, height] : cases)
        EXPECT_EQ(TreePrintSliceHeight(size), height) << size;
}

TEST_F(TreeFilesTest, PrintingTheTreeListPrintsEveryNodeOfACollapsedTree)
{
    TfrmStammBaumForm* form = Open();
    TTreeTab& tab = *form->Model().ActiveTabPtr();
    // A tree of 300 nodes, collapsed in the view.
    tab.Tree.Clear();
    TTreeNode* root = tab.Tree.AddChildObject(nullptr, "Wurzel", {0, 1, 0, -1});
    // Even i attach to the root and odd i to the node added just before, so the root gets 150
    // children and 149 of them one child each: 300 nodes in all.
    for (int32_t i = 0; i < 299; ++i)
        tab.Tree.AddChildObject(i % 2 == 0 ? root : root->GetLastChild(), "Person " + std::to_string(i),
                                {0, 100 + i, 0, -1});
    form->resize(1000, 700);
    form->show();
    QCoreApplication::processEvents();
    TTreeView* view = form->ActiveTreeView();
    view->SyncNow();
    // With everything collapsed only the root is visible, so a page count for all 300 rows shows
    // that hidden rows are printed too.
    view->collapseAll();
    QWidget* panel = view->parentWidget();
    std::vector<QImage> pages;
    PrinterChoiceHook() = [&](QWidget*, bool landscape) -> std::unique_ptr<TPrinter> {
        landscapes.push_back(landscape);
        struct TKeep : TRecordingPrinter {
            std::vector<QImage>* out;
            explicit TKeep(std::vector<QImage>* o) : TRecordingPrinter(100), out(o) {}
            ~TKeep() override { *out = Pages; }
        };
        return std::make_unique<TKeep>(&pages);
    };
    form->btnPrintTreeViewClick(nullptr);
    ASSERT_EQ(landscapes.back(), true);
    const int32_t rowHeight = std::max(QFontMetrics(view->font()).height() + 3, view->sizeHintForRow(0));
    const int32_t slice = TreePrintSliceHeight(view->font().pointSize());
    // The page count is a rounded-up division. With rows of 20 and slices of 1056, (6000 + 28 +
    // 1055) / 1056 gives 6 pages.
    const std::size_t expectedPages = static_cast<std::size_t>((rowHeight * 300 + 28 + slice - 1) / slice);
    ASSERT_EQ(pages.size(), expectedPages);
    EXPECT_TRUE(pages.front().save(QCoreApplication::applicationDirPath() + "/tree_list_print_slice.png"));
    // The last slice holds the last rows: something is drawn on it.
    const QImage last = pages.back().convertToFormat(QImage::Format_RGB32);
    bool ink = false;
    // Any pixel that is not pure white counts as ink, which shows that the last rows reached the
    // last page.
    for (int y = 0; y < last.height() && !ink; ++y)
        for (int x = 0; x < last.width() && !ink; ++x)
            ink = last.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(ink);
    // The view is back in its panel, collapsed as it was.
    EXPECT_EQ(view->parentWidget(), panel);
    EXPECT_FALSE(view->isExpanded(view->IndexOf(root)));

    // A failing slice: the error report, and the view back in its panel.
    PrinterChoiceHook() = [](QWidget*, bool) -> std::unique_ptr<TPrinter> {
        auto p = std::make_unique<TRecordingPrinter>(100);
        p->FailBeginDoc = true;
        return p;
    };
    QString report;
    // The error dialog is read and rejected as soon as it opens modal, so the test does not block.
    // Its memo text is the report.
    WhenModalShown([&](QDialog* d) {
        if (auto* memo = d->findChild<QPlainTextEdit*>())
            report = memo->toPlainText();
        d->reject();
    });
    form->btnPrintTreeViewClick(nullptr);
    EXPECT_TRUE(report.contains(QStringLiteral("PrintBitMap"))) << report.toStdString();
    EXPECT_EQ(view->parentWidget(), panel);
}

TEST_F(TreeFilesTest, CopyingTheGrid)
{
    TStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(1);
    grid.SetCell(0, 0, "Hans\r\nAnna");
    grid.SetCell(2, 0, "Karl");
    // A "\r\n" inside a cell becomes " / ". Cells are joined by tabs, so an empty cell leaves two
    // tabs in a row.
    EXPECT_EQ(GridClipboardText(grid), "Hans / Anna\t\tKarl");
    grid.SetRowCount(2);
    grid.SetCell(1, 1, "Paul");
    // Rows are joined by "\r\n" with none after the last row, and an empty cell at the end of a
    // row still leaves a trailing tab.
    EXPECT_EQ(GridClipboardText(grid), "Hans / Anna\t\tKarl\r\n\tPaul\t");

    TfrmStammBaumForm* form = Open(0);
    form->btnCopyGridClick(nullptr);
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied, GridClipboardText(*form->Model().ActiveTabPtr()->Grid));
    EXPECT_NE(copied.find("Hans Meier / Anna Adler"), std::string::npos);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Die Daten wurden in die Zwischenablage kopiert und sollten bevorzugt in eine "
                            "Tabellenkalkulation eingefügt werden!");
}

TEST_F(TreeFilesTest, LabelsThroughTheirEntry)
{
    std::vector<int32_t> orientations;
    int labelResult = 1;
    int charts = 0;
    TreeLabelsHook() = [&](TStringGrid& grid) {
        // The row count of the grid handed to the labels is recorded: three generations give three
        // rows.
        orientations.push_back(static_cast<int32_t>(grid.RowCount()));
        return labelResult;
    };
    TreeChartHook() = [&](TfrmStammBaumForm&) { ++charts; };
    TfrmStammBaumForm* form = Open(3);
    auto* button = form->pctClient->widget(0)->findChild<TBitBtn*>(QStringLiteral("btnPrintLabel"));
    ASSERT_TRUE(button && button->isEnabled());
    button->click();
    ASSERT_EQ(orientations.size(), 1U);
    EXPECT_EQ(orientations[0], 3); // turned to 0: one row per generation
    // The labels turn a grid of their own, so the tab keeps orientation 3.
    EXPECT_EQ(form->Model().ActiveTabPtr()->Orientation, 3);
    EXPECT_EQ(charts, 0);
    // A result of 1 leads to no chart, and a result of 4 leads to exactly one.
    labelResult = 4;
    form->btnPrintLabelClick(nullptr);
    EXPECT_EQ(charts, 1);
    EXPECT_EQ(form->Model().ActiveTabPtr()->Orientation, 3);
}

TEST_F(TreeFilesTest, PickModeKeepsTheLinesToThePickedDescendants)
{
    int charts = 0;
    int labels = 0;
    bool chartAsks = false;
    // The chart after the pick asks like the button's (settings, start
    // question, finished message).
    TreeChartHook() = [&](TfrmStammBaumForm& f) {
        ++charts;
        chartAsks = f.ChartAsks();
    };
    int32_t nodesAtLabels = 0;
    TreeLabelsHook() = [&](TStringGrid&) {
        ++labels;
        nodesAtLabels = Tree(windows.back()).Count();
        return 1;
    };
    TfrmStammBaumForm* form = Open();
    // A text longer than a file record holds, to be given back whole.
    const std::string longText = std::string(150, 'x') + " Maria";
    NodeOf(form, 6)->SetText(longText);
    const std::vector<std::string> full = Items(Tree(form));

    // One pick, No to a further one, No to the old view.
    form->btnNiceViewListClick(form->btnNiceViewList);
    EXPECT_TRUE(form->InPickMode());
    ASSERT_EQ(onceShown.size(), 1U);
    EXPECT_EQ(onceShown[0], "Wählen Sie nun den gewünschten Nachkommen für die Ahnenliste mit einem Doppelklick aus.");
    Tree(form).SetSelected(NodeOf(form, 5));
    // The first No declines a further pick and the second declines the old view, so only the path
    // to Paul stays and the chart runs once.
    answers = {7, 7};
    form->TreeViewDBLClick();
    EXPECT_FALSE(form->InPickMode());
    EXPECT_EQ(Tree(form).Count(), 3); // the root, Karl's family, Paul
    EXPECT_EQ(charts, 1);
    EXPECT_TRUE(chartAsks);
    // The chart asked its questions only while it ran from the pick, and the form does not keep
    // asking afterwards.
    EXPECT_FALSE(form->ChartAsks());
    EXPECT_EQ(labels, 0);

    // Two picks, through the hidden label twin; Yes restores the full tree.
    TfrmStammBaumForm* second = Open();
    NodeOf(second, 6)->SetText(longText);
    // The box is still shown this time. Its check box comes back off, and that stops later boxes
    // that are not forced.
    switchOff = true; // the user switches the instruction off: still shown this first time
    second->btnNiceViewListClick(second->btnNiceViewListInvisibleLabel);
    EXPECT_EQ(onceShown.size(), 2U);
    Tree(second).SetSelected(NodeOf(second, 5));
    answers = {6}; // one more
    second->TreeViewDBLClick();
    // Yes to one more pick keeps pick mode, and the further pick shows no instruction now that it
    // is switched off.
    EXPECT_TRUE(second->InPickMode());
    EXPECT_EQ(onceShown.size(), 2U) << "Sender nil, switched off: no instruction";
    Tree(second).SetSelected(NodeOf(second, 6));
    // No to a further pick, then Yes to the old view. Coming through the label twin, the labels
    // run instead of the chart, before the full tree returns.
    answers = {7, 6};
    second->TreeViewDBLClick();
    EXPECT_EQ(labels, 1);
    // The labels see the picked tree: the paths to Paul and to Maria, four nodes in all.
    EXPECT_EQ(nodesAtLabels, 4); // the root, Karl's family, Paul, Maria
    EXPECT_EQ(charts, 1);
    EXPECT_EQ(Items(Tree(second)), full);
    for (TTreeNode* n = Tree(second).GetFirstNode(); n; n = n->GetNext())
        EXPECT_EQ(n->Data()->NodeMark, -1);
    EXPECT_EQ(NodeOf(second, 6)->Text(), longText);
    // The button forces the instruction even when switched off.
    second->btnNiceViewListClick(second->btnNiceViewList);
    EXPECT_EQ(onceShown.size(), 3U);
}

TEST_F(TreeFilesTest, KennedyGridPageAndTreeListSlice)
{
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "KennedyPrint"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    int32_t patrick = 0;
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        // Every person named Patrick KENNEDY is checked, so the last one listed wins.
        if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == "Patrick" && rec.Surname == "KENNEDY")
            patrick = person.Object;
    }
    ASSERT_GT(patrick, 0);
    TStringObjectList fams;
    binding.GetFamIdsByPersId(patrick, fams, true, false, false);
    ASSERT_EQ(fams.Count(), 1);
    auto* form = new TfrmNachkommenBaumForm;
    form->FormCreate(form);
    form->Model().Progress = &progress;
    windows.push_back(form);
    form->resize(1280, 800);
    form->show();
    // The tree is built in a shown window of fixed size, so the saved images of the pages and the
    // window all come from one layout.
    form->BuildTreeList({MemberId(fams, 0)}, patrick, true, false, false, "", 0, 0, 1);
    std::vector<QImage> pages;
    PrinterChoiceHook() = [&](QWidget*, bool) -> std::unique_ptr<TPrinter> {
        struct TKeep : TRecordingPrinter {
            std::vector<QImage>* out;
            explicit TKeep(std::vector<QImage>* o) : TRecordingPrinter(100), out(o) {}
            ~TKeep() override { *out = Pages; }
        };
        return std::make_unique<TKeep>(&pages);
    };
    const QString folder = QCoreApplication::applicationDirPath();
    form->btnPrintGridClick(nullptr);
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(pages[0].save(folder + "/tree_grid_print_kennedy.png"));
    // The same pages vector is refilled by the tree-list print. The grid page was already saved
    // just before.
    form->btnPrintTreeViewClick(nullptr);
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(pages[0].save(folder + "/tree_list_print_kennedy.png"));
    EXPECT_TRUE(form->grab().save(folder + "/tree_window_files_kennedy.png"));
}

} // namespace
} // namespace tavlo::testing
