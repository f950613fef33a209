// The drawn chart's tile choice and drawing, compared as tile maps.
#include "views/tree/tests/chart_test_support.h"

#include "core/file_io.h"
#include "services/var_const_type.h"
#include "tools/chart_tiles/chart_tiles.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/tree_chart_drawing.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <filesystem>
#include <map>

namespace tavlo::testing {
namespace {


// Three persons above one family cell are drawn as a descendant chart. The test checks the tile
// map per row, where the start box lands, the box picture of each drawn tile in drawing order, and
// how the progress was opened and closed.
TEST_F(ChartDrawTest, GoldenDescendantFamily)
{
    TChartRun run;
    // Both start-box coordinates are preset to the largest int, so the equalities below pass only
    // if drawing wrote them.
    StartBoxLeft = StartBoxTop = 2147483647;
    const TRunResult r = Draw(run, {{"P3", "P4", "P5"}, {"", "F1", ""}}, TTreeViewKind::Descendants);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.map, (std::vector<std::string>{"LastLeftN:4 Cross3DownN:0 LastRightN:3", "- StartN:5 -"}));
    // The start tile sits in grid column 1 and row 1, so its left edge is 1 × TileWidth and its
    // top is 1 × TileHeight.
    EXPECT_EQ(StartBoxLeft, run.TileWidth);
    EXPECT_EQ(StartBoxTop, run.TileHeight);
    EXPECT_EQ(run.TileWidth, ChartTileWidth);
    // Box pictures by the record: the woman's field, the man's field, the family.
    std::vector<std::string> boxes;
    for (const auto& t : run.Drawn)
        boxes.push_back(t.Box);
    EXPECT_EQ(boxes, (std::vector<std::string>{"TextNFem", "TextNFem", "TextNMas", "TextNFam"}));
    // The first maximum given to the progress is 6, as many as the 2 × 3 cells, and the progress
    // is closed exactly once.
    EXPECT_EQ(progress.maxima.front(), 6);
    EXPECT_EQ(progress.closes, 1);
}

// Three rows of four columns: four persons in the top row, then P6 and P3, then P7 alone in column
// 0. The ancestor, pixel and upside-down tests all share it.
const Rows Pedigree = {{"P8", "P9", "P1", "P2"}, {"P6", "", "P3", ""}, {"P7", "", "", ""}};

// Two ancestor grids, the four-column pedigree and a two-column one, are each compared tile for
// tile with their expected map.
TEST_F(ChartDrawTest, GoldenAncestorMaps)
{
    {
        TChartRun run;
        const TRunResult r = Draw(run, Pedigree, TTreeViewKind::Ancestors);
        EXPECT_EQ(r.map, (std::vector<std::string>{"AngleLeftDoN:0 LastRightN:3 AngleLeftDoN:0 LastRightN:3",
                                                   "Cross3RiN:0 DistHorizN AngleRightUpN:0 -",
                                                   "StartN:5 - - -"}));
    }
    {
        // The family of Otto and Ida as an ancestor chart of Anna.
        TChartRun run;
        const TRunResult r = Draw(run, {{"P1", "P2"}, {"P3", ""}}, TTreeViewKind::Ancestors);
        EXPECT_EQ(r.map, (std::vector<std::string>{"AngleLeftDoN:0 LastRightN:3", "StartN:5 -"}));
    }
}

// The chart picture lies in memory of its own; drawing on it must give the
// very pixels of an ordinary picture, a large one included.
TEST_F(ChartDrawTest, ChartPictureDrawsTheSamePixelsAsAnOrdinaryPicture)
{
    // Two rows of 60 columns. Every third column of row 0 gets a person, alternating by c % 2:
    // column 0 gives P3, 3 gives P4 and 6 gives P3 again, twenty persons in all. The family F1
    // sits at column 30 of row 1.
    Rows wide(2, std::vector<std::string>(60, ""));
    for (int c = 0; c < 60; c += 3)
        wide[0][static_cast<std::size_t>(c)] = "P" + std::to_string(3 + c % 2);
    wide[1][30] = "F1";
    const struct {
        const char* name;
        Rows rows;
        TTreeViewKind kind;
    } cases[] = {{"pedigree", Pedigree, TTreeViewKind::Ancestors},
                 {"family", {{"P3", "P4", "P5"}, {"", "F1", ""}}, TTreeViewKind::Descendants},
                 {"wide", wide, TTreeViewKind::Descendants}};
    // For each case the reference picture comes from Draw. A second picture is made by
    // NewChartPicture and drawn by DrawLinesInGridForPrinting, and the two must match pixel for
    // pixel.
    for (const auto& c : cases) {
        TChartRun plain;
        const TRunResult expected = Draw(plain, c.rows, c.kind);
        TStringGrid grid;
        Fill(grid, c.rows, c.kind);
        TChartRun run;
        run.Schema = "Einfach";
        run.ViewKind = c.kind;
        run.Progress = &progress;
        // Tiles are loaded for the grid's row count before the picture is sized from the run's
        // tile width and height. std::abs keeps the height positive where a run has a negative
        // tile height, as the upside-down test shows.
        run.LoadTiles(grid.RowCount());
        QImage picture = NewChartPicture(int64_t{grid.ColCount()} * run.TileWidth,
                                         int64_t{grid.RowCount()} * std::abs(run.TileHeight));
        ASSERT_FALSE(picture.isNull()) << c.name;
        EXPECT_EQ(picture.format(), QImage::Format_RGB32) << c.name;
        // Before any drawing the new picture is already white at its last pixel.
        EXPECT_EQ(picture.pixel(picture.width() - 1, picture.height() - 1), qRgb(255, 255, 255)) << c.name;
        ASSERT_TRUE(DrawLinesInGridForPrinting(run, grid, picture)) << c.name;
        EXPECT_TRUE(picture == expected.picture) << c.name;
    }
}

// Zero or negative sides, a side of 2^31, and 2^30 × 4 = 2^32 pixels in all each give a null
// picture.
TEST(ChartPicture, SizesThatCannotBeAddressedGiveNoPicture)
{
    for (const auto& [width, height] : std::vector<std::pair<int64_t, int64_t>>{
             {0, 10}, {10, 0}, {-5, 10}, {int64_t{1} << 31, 1}, {1, int64_t{1} << 31}, {int64_t{1} << 30, 4}})
        EXPECT_TRUE(NewChartPicture(width, height).isNull()) << width << " x " << height;
}

// One row of the edge-case table: a label for the trace, the view kind, the grid rows, and the
// expected tile map with one string per row.
struct EdgeCase {
    const char* name;
    TTreeViewKind kind;
    Rows rows;
    std::vector<std::string> map;
};

TEST_F(ChartDrawTest, EdgeCases)
{
    const auto D = TTreeViewKind::Descendants;
    const auto A = TTreeViewKind::Ancestors;
    const std::vector<EdgeCase> cases = {
        {"one row: a lone box", D, {{"P7"}}, {"StartN:5"}},
        {"one row: siblings", D, {{"P3", "P4", "P5"}}, {"LastLeftN:4 DistHorizN:0 LastRightN:3"}},
        {"one row: partners", A, {{"P6", "", "P3"}}, {"LastLeftN:4 DistHorizN LastRightN:3"}},
        {"parent in column 0 left of the child", A, {{"P6", "", ""}, {"", "", "P7"}},
         {"LastUpperN:1 - -", "- - StartN:5"}},
        {"child below the second empty cell", A, {{"P6", "", "", "P3"}, {"", "", "P7", ""}},
         {"LastLeftN:4 DistHorizN Cross3DownN LastRightN:3", "- - StartN:5 -"}},
        {"child below the left partner", A, {{"P6", "", "", "P3"}, {"P7", "", "", ""}},
         {"AngleLeftDoN:0 DistHorizN DistHorizN LastRightN:3", "StartN:5 - - -"}},
        {"a filler cell stops the scan", D, {{"P3", "N", "P4"}}, {"StartN:5 - StartN:5"}},
        {"a family cell without IDs", D, {{"Z"}}, {"StartN:5"}},
        {"a text cell without record", D, {{"P3", "T", "P4"}}, {"StartN:5 - StartN:5"}},
    };
    // SCOPED_TRACE adds the case's label to any failure inside this loop.
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TChartRun run;
        const TRunResult r = Draw(run, c.rows, c.kind);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.map, c.map);
        // Only the case whose first cell is "Z" checks that its start tile carries an empty box
        // name.
        for (const auto& t : run.Drawn)
            if (t.Tile == "StartN" && c.rows[0][0] == "Z") {
                EXPECT_EQ(t.Box, "");
            }
    }
}

// A descendant grid of 64 rows holds a single person in the last one; the test checks which tile
// file the first slot of each row loaded.
TEST_F(ChartDrawTest, SixtyFourRowsLoadTheGenerationSuffixes)
{
    Rows rows(64, std::vector<std::string>{""});
    rows.back() = {"P7"};
    TChartRun run;
    const TRunResult r = Draw(run, rows, TTreeViewKind::Descendants);
    EXPECT_TRUE(r.ok);
    const std::size_t perRow = ChartTileNames().size();
    // TileFiles holds one slot per tile name for every row, so 64 rows give 64 × perRow entries
    // and row r starts at r × perRow.
    ASSERT_EQ(run.TileFiles.size(), 64 * perRow);
    for (const auto& [row, file] : std::vector<std::pair<int, std::string>>{
             {0, "Einfach_TextN14.tvp"}, {43, "Einfach_TextN14.tvp"}, {44, "Einfach_TextN13.tvp"},
             {63, "Einfach_TextN00.tvp"}})
        EXPECT_EQ(run.TileFiles[static_cast<std::size_t>(row) * perRow], file) << row;
    // Connectors have no numbered files: the unnumbered ones in every row.
    EXPECT_EQ(run.TileFiles[4], "Einfach_StartN.tvp");
    EXPECT_EQ(r.map.back(), "StartN:5");
}

// The pedigree is drawn upside down. The tile height is negative, the top offset is two tile
// heights for three rows, the start tile lies at column 0 with its bottom one tile height down,
// and the first file comes from the "_I_" set.
TEST_F(ChartDrawTest, UpsideDownAncestorPicture)
{
    TChartRun run;
    // Preset to the largest int so the checks below show that drawing wrote them.
    FlippedStartBoxLeft = FlippedStartBoxBottom = 2147483647;
    const TRunResult r = Draw(run, Pedigree, TTreeViewKind::Ancestors, "Einfach", true);
    EXPECT_TRUE(r.ok);
    EXPECT_LT(run.TileHeight, 0);
    EXPECT_EQ(run.TopOffset, 2 * ChartTileHeight);
    EXPECT_EQ(FlippedStartBoxLeft, 0);
    EXPECT_EQ(FlippedStartBoxBottom, ChartTileHeight);
    EXPECT_EQ(run.TileFiles.front(), "Einfach_I_TextN02.tvp");
    // Every drawn tile with a BoxEndKind of 0 or more must use the box "TextN".
    for (const auto& t : run.Drawn)
        if (t.BoxEndKind >= 0) {
            EXPECT_EQ(t.Box, "TextN");
        }
    // A pedigree whose top persons have no parents drawn: upper line ends.
    TChartRun top;
    const TRunResult single = Draw(top, {{"P8", "", ""}, {"", "", "P7"}}, TTreeViewKind::Ancestors, "Einfach", true);
    EXPECT_EQ(single.map.front(), "LastUpperN:2 - -");
}

// One row of the IsChildCell table; an absent record is passed on as a null pointer.
struct ChildCase {
    const char* name;
    TTreeViewKind kind;
    std::optional<TPersIDFamIDRec> a, b;
    bool expected;
};

// IsChildCell is checked for both view kinds against small records. The cases include null
// arguments, a family of 0, both partner fields 0, and filler IDs.
TEST_F(ChartDrawTest, IsChildCellTable)
{
    const auto D = TTreeViewKind::Descendants;
    const auto A = TTreeViewKind::Ancestors;
    const TPersIDFamIDRec anna{3, 0, 0, -1};
    const TPersIDFamIDRec karl{0, 7, 0, -1};
    const TPersIDFamIDRec otto{0, 1, 0, -1};
    const TPersIDFamIDRec ida{2, 0, 0, -1};
    const TPersIDFamIDRec fam1{2, 1, FamilyId(1), -1};
    const std::vector<ChildCase> cases = {
        {"descendants: child of the family", D, anna, fam1, true},
        {"descendants: not a child of that family", D, karl, fam1, false},
        {"descendants: missing record", D, std::nullopt, fam1, false},
        {"descendants: missing family", D, anna, std::nullopt, false},
        {"descendants: family 0 with the father's field", D, anna, TPersIDFamIDRec{2, 1, 0, -1}, true},
        {"descendants: both partner fields 0 match any pair", D, anna, TPersIDFamIDRec{0, 0, FamilyId(1), -1}, true},
        {"descendants: both fields 0 but not a member", D, karl, TPersIDFamIDRec{0, 0, FamilyId(1), -1}, false},
        {"descendants: no parents recorded", D, otto, fam1, false},
        {"ancestors: father above", A, anna, otto, true},
        {"ancestors: mother above and a member", A, anna, ida, true},
        {"ancestors: a partner is no parent", A, TPersIDFamIDRec{0, 6, 0, -1}, ida, false},
        {"ancestors: a '0' parent is dropped", A, otto, TPersIDFamIDRec{0, 0, 0, -1}, false},
        {"ancestors: filler IDs are not looked up", A, TPersIDFamIDRec{1073741823, 1073741823, 0, -1}, otto,
         false},
    };
    for (const ChildCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An engaged optional is passed by address and an empty one as nullptr.
        EXPECT_EQ(IsChildCell(c.kind, c.a ? &*c.a : nullptr, c.b ? &*c.b : nullptr), c.expected);
    }
}

// Cancelling starts once more than three positions are reported, which lies past the first row of
// three cells. Then ok is false, only row-0 tiles are drawn, the last row stays blank, and the
// progress is still closed once.
TEST_F(ChartDrawTest, CancelAfterTheFirstRowLeavesTheRestBlank)
{
    progress.cancelNow = [this] { return progress.positions > 3; };
    TChartRun run;
    const TRunResult r = Draw(run, {{"P3", "P4", "P5"}, {"", "F1", ""}}, TTreeViewKind::Descendants);
    EXPECT_FALSE(r.ok);
    for (const auto& t : run.Drawn)
        EXPECT_EQ(t.Row, 0);
    EXPECT_EQ(r.map.back(), "- - -");
    EXPECT_EQ(progress.closes, 1);
}

// The schema "Flach" is made only from those "Einfach" files that exist for each tile name. With
// no numbered or inverted files present, this checks that loading falls back.
TEST_F(ChartDrawTest, TileFallBacks)
{
    TempFolder plain;
    // A schema of unnumbered tiles only, without the inverted set.
    for (const std::string& name : ChartTileNames()) {
        const std::string from = PicDir + "Einfach_" + name + ".tvp";
        if (FileExists(from)) {
            ASSERT_TRUE(LinkOrCopyFile(from, plain.Path() + "Flach_" + name + ".tvp"));
        }
    }
    // Later draws in this test load their tiles from the temporary folder.
    PicDir = plain.Path();
    TChartRun run;
    Draw(run, {{"P3", "P4", "P5"}, {"", "F1", ""}}, TTreeViewKind::Descendants, "Flach");
    // No loaded file name may contain the digits 0 or 1, so no numbered file was picked.
    for (const std::string& file : run.TileFiles)
        EXPECT_TRUE(file.find("0") == std::string::npos && file.find("1") == std::string::npos) << file;
    TChartRun flipped;
    const TRunResult r = Draw(flipped, Pedigree, TTreeViewKind::Ancestors, "Flach", true);
    // No "_I_" file: every slot keeps the ordinary picture of the first loading.
    for (const std::string& file : flipped.TileFiles)
        EXPECT_EQ(file[0], '-');
    // The picture is drawn all the same.
    int32_t dark = 0;
    // Every third pixel in each direction is sampled; more than 100 with a lightness under 128
    // shows that lines were drawn.
    for (int y = 0; y < r.picture.height(); y += 3)
        for (int x = 0; x < r.picture.width(); x += 3)
            dark += r.picture.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 100);
}

// Three pictures per schema (descendants, ancestors and upside-down ancestors) are saved for
// inspection by eye; nothing is asserted.
TEST_F(ChartDrawTest, Screenshots)
{
    for (const char* schema : {"Einfach", "BR0GE"}) {
        {
            TChartRun run;
            Save(Draw(run, {{"", "P7", "", ""}, {"P3", "P4", "P5", ""}, {"", "F1", "", ""}},
                      TTreeViewKind::Descendants, schema)
                     .picture,
                 std::string("chart_descendants_") + schema);
        }
        {
            TChartRun run;
            Save(Draw(run, Pedigree, TTreeViewKind::Ancestors, schema).picture,
                 std::string("chart_ancestors_") + schema);
        }
        {
            TChartRun run;
            Save(Draw(run, Pedigree, TTreeViewKind::Ancestors, schema, true).picture,
                 std::string("chart_ancestors_upside_down_") + schema);
        }
    }
}

// A descendant chart of an imported corpus; the test is skipped when the corpus file is absent.
TEST_F(ChartDrawTest, KennedyDescendantChart)
{
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "KennedyChart"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    int32_t patrick = 0;
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        // If several persons match, the last one listed is kept.
        if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == "Patrick" && rec.Surname == "KENNEDY")
            patrick = person.Object;
    }
    ASSERT_GT(patrick, 0);
    TStringObjectList fams;
    binding.GetFamIdsByPersId(patrick, fams, true, false, false);
    // The chart is built from the matched person's one family, so exactly one must be found.
    ASSERT_EQ(fams.Count(), 1);
    model.BuildTreeList({MemberId(fams, 0)}, patrick, true, false, false, "", 0, 0, 0);
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    model.GetActiveGrid(tree, grid);
    ASSERT_NE(grid, nullptr);
    TChartRun run;
    run.Schema = "Einfach";
    run.ViewKind = TTreeViewKind::Descendants;
    run.Progress = &progress;
    run.LoadTiles(grid->RowCount());
    // The picture is sized directly from the grid and tile size and filled white, rather than made
    // through NewChartPicture.
    QImage picture(grid->ColCount() * run.TileWidth, grid->RowCount() * run.TileHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(DrawLinesInGridForPrinting(run, *grid, picture));
    // One start box is written for the whole chart.
    EXPECT_EQ(run.StartBoxWrites.size(), 1u);
    Save(picture, "chart_kennedy_descendants");
}

} // namespace
} // namespace tavlo::testing
