// The grid compression before the drawn chart: small grids with their
// expected results, invariants over random grids, the search with and
// without its memo, cancel and errors, and the neighbour tests it adds.
#include "views/tree/tests/chart_test_support.h"

#include "views/person/tests/sheet_test_support.h"
#include "views/tree/tree_grid_compression.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <random>
#include <stdexcept>

namespace tavlo::testing {
namespace {

// Fixture that turns grids into comparable forms (first words, records by identity, per-row text
// order) and runs the compression with the checks every result must pass; Fill, progress and the
// persons behind the P and F codes come from ChartDrawTest.
class CompressionTest : public ChartDrawTest {
protected:
    // The grid row by row: each cell's first word, "." when empty.
    static std::vector<std::string> Texts(const TStringGrid& grid)
    {
        std::vector<std::string> rows;
        for (int32_t r = 0; r < grid.RowCount(); ++r) {
            std::string row;
            for (int32_t c = 0; c < grid.ColCount(); ++c) {
                const std::string& text = grid.Cells(c, r);
                // A separator goes before every cell but the first. When a text has no space, find
                // returns npos and substr keeps the whole text, so "Anna" stays "Anna" and "Anna
                // Maria" becomes "Anna".
                row += (c ? " " : "") + (text.empty() ? std::string(".") : text.substr(0, text.find(' ')));
            }
            rows.push_back(row);
        }
        return rows;
    }
    // The records of the grid by identity, with the texts of their cells in
    // row order.
    static std::vector<std::pair<const void*, std::string>> Records(const TStringGrid& grid)
    {
        std::vector<std::pair<const void*, std::string>> out;
        for (int32_t r = 0; r < grid.RowCount(); ++r)
            for (const TGridStoredCell& stored : grid.StoredCells(r))
                if (stored.Cell.Object.Rec())
                    out.emplace_back(stored.Cell.Object.Rec(), stored.Cell.Text);
        // Sorting by record pointer, then text, makes the comparison ignore where a record sits,
        // so moving a cell to another column still compares equal.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Each row's non-empty texts in the order StoredCells yields them; blank cells are skipped, so
    // removing or adding empty cells does not change the result.
    static std::vector<std::vector<std::string>> RowOrder(const TStringGrid& grid)
    {
        std::vector<std::vector<std::string>> rows;
        for (int32_t r = 0; r < grid.RowCount(); ++r) {
            rows.emplace_back();
            for (const TGridStoredCell& stored : grid.StoredCells(r))
                if (!stored.Cell.Text.empty())
                    rows.back().push_back(stored.Cell.Text);
        }
        return rows;
    }

    // Checks what every compression must leave behind.
    void ExpectInvariants(const TStringGrid& before, const TStringGrid& after, TTreeViewKind kind)
    {
        // Every record must survive with the same text, and no record may be added or lost.
        EXPECT_EQ(Records(before), Records(after));
        // No text may change row, and each row keeps its texts in the same order; only the gaps
        // between them may change.
        EXPECT_EQ(RowOrder(before), RowOrder(after));
        // Compression only removes columns; the row count must stay as it was.
        EXPECT_EQ(before.RowCount(), after.RowCount());
        int32_t emptyColumns = 0;
        for (int32_t r = 0; r < after.RowCount(); ++r)
            for (const TGridStoredCell& stored : after.StoredCells(r)) {
                EXPECT_NE(stored.Cell.Text, ChildMarker);
                EXPECT_NE(stored.Cell.Text, SiblingMarker);
            }
        // TGridCompressor takes a non-const grid; here the probe is used only for the two queries
        // below.
        TStringGrid& grid = const_cast<TStringGrid&>(after);
        TGridCompressor probe(grid, kind, progress);
        for (int32_t c = 0; c < after.ColCount(); ++c)
            emptyColumns += probe.IsColumnEmpty(c);
        // Only the stem's old column may be left empty.
        EXPECT_LE(emptyColumns, 1);
        if (emptyColumns == 1) {
            // A single empty column is accepted only when FindStem's first value is positive; a
            // stem starting in row 0 leaves no old column behind.
            EXPECT_GT(probe.FindStem().first, 0);
        }
    }

    // A copy of grid sharing its records.
    static void CopyGrid(const TStringGrid& from, TStringGrid& to)
    {
        // Both sizes are set before any row is assigned. Because the records are shared, Records()
        // on the copy and the original compare by identity.
        to.SetRowCount(from.RowCount());
        to.SetColCount(from.ColCount());
        for (int32_t r = 0; r < from.RowCount(); ++r)
            to.AssignRow(r, from, r);
    }

    // Fills a grid, keeps an untouched copy, runs the public entry point and checks the invariants
    // against that copy; result, when given, receives the entry point's return value.
    std::vector<std::string> Compressed(const Rows& rows, TTreeViewKind kind, bool strong, bool superStrong,
                                        bool* result = nullptr)
    {
        TStringGrid grid;
        Fill(grid, rows, kind);
        TStringGrid before;
        CopyGrid(grid, before);
        const bool ok = CompressGridForPrinting(kind, grid, strong, superStrong, &progress);
        if (result)
            *result = ok;
        ExpectInvariants(before, grid, kind);
        return Texts(grid);
    }
};

// One hand-made case; expected uses Texts' format of first words, with "." for empty cells.
struct CompressionCase {
    const char* name;
    TTreeViewKind kind;
    bool strong, superStrong;
    Rows rows;
    std::vector<std::string> expected;
};

TEST_F(CompressionTest, SmallGridsByHand)
{
    const auto D = TTreeViewKind::Descendants;
    const auto A = TTreeViewKind::Ancestors;
    // For example, the ancestors grid "P1 . P2" over ". P3 ." keeps three columns without strong,
    // because the child marker holds column 1, but shrinks to two with strong, leaving P3 in
    // column 1.
    const std::vector<CompressionCase> cases = {
        {"filled rows: nothing moves", D, false, false, {{"P3", "P4", "P5"}, {"P6", "F1", "P7"}},
         {"Anna Berta Carl", "Hans Otto Karl"}},
        {"no empty column below a text cell", D, false, false, {{"", "P3", ""}, {"", "F1", ""}}, {"Anna", "Otto"}},
        {"two parents: the child marker holds the column", A, false, false, {{"P1", "", "P2"}, {"", "P3", ""}},
         {"Otto . Ida", ". Anna ."}},
        {"two parents, strong: the gap closes", A, true, false, {{"P1", "", "P2"}, {"", "P3", ""}},
         {"Otto Ida", ". Anna"}},
        {"ancestors: super-strong is plain", A, true, true, {{"P1", "", "P2"}, {"", "P3", ""}},
         {"Otto Ida", ". Anna"}},
        {"siblings close up under their family", D, true, false, {{"P3", "", "", "P4"}, {"", "", "F1", ""}},
         {"Anna Berta", ". Otto"}},
    };
    for (const CompressionCase& c : cases) {
        // SCOPED_TRACE names the failing case in gtest's output, since all cases share one test.
        SCOPED_TRACE(c.name);
        bool ok = false;
        // Each case also passes through ExpectInvariants inside Compressed, so a correct-looking
        // result that lost a record still fails.
        EXPECT_EQ(Compressed(c.rows, c.kind, c.strong, c.superStrong, &ok), c.expected);
        EXPECT_TRUE(ok);
    }
}

TEST_F(CompressionTest, MarkersArePlacedOnlyWhereTheyKeepRoom)
{
    {
        // One parent directly above: no marker; two parents: one between them.
        TStringGrid grid;
        Fill(grid, {{"P6", "", "P1", "", "P2"}, {"P7", "", "", "P3", ""}}, TTreeViewKind::Ancestors);
        TGridCompressor compressor(grid, TTreeViewKind::Ancestors, progress);
        // Called alone, without compression, so the markers can be seen. P6 sits right above P7
        // and gets none; P1 and P2 above P3 get one in column 3, the cell between them.
        compressor.PlaceChildMarkers();
        EXPECT_EQ(Texts(grid), (std::vector<std::string>{"Hans . Otto _CHILD_ Ida", "Karl . . Anna ."}));
        // Removal clears both the marker text and its object, so the cell counts as empty again.
        compressor.RemoveChildMarkers();
        EXPECT_EQ(Texts(grid), (std::vector<std::string>{"Hans . Otto . Ida", "Karl . . Anna ."}));
        EXPECT_FALSE(grid.Objects(3, 0).IsSet());
    }
    {
        // Siblings with a free cell between them get a marker next to the
        // second; a partner does not.
        TStringGrid grid;
        Fill(grid, {{"P3", "", "", "P4", "", "P6"}}, TTreeViewKind::Descendants);
        TGridCompressor compressor(grid, TTreeViewKind::Descendants, progress);
        // The marker lands in column 2, the free cell next to P4; the free cell next to P6 stays
        // empty.
        compressor.PlaceSiblingMarkers();
        EXPECT_EQ(Texts(grid), (std::vector<std::string>{"Anna . _SIBLING_ Berta . Hans"}));
    }
}

struct StemCase {
    const char* name;
    Rows rows;
    std::vector<std::string> expected;
};

TEST_F(CompressionTest, StemCentring)
{
    const std::vector<StemCase> cases = {
        {"left of the middle: under its relative, not past the middle", {{".", "", "", "P3", "P4"}, {"F1", "", "", "", ""}},
         {". . . Anna Berta", ". . Otto . ."}},
        {"in the middle column: stays", {{"", "", "", "P3", "P4"}, {"", "", "F1", "", ""}},
         {". . . Anna Berta", ". . Otto . ."}},
        {"left, no passing cell: to column 0", {{"", "", "", "P6", "P7"}, {"", "F1", "", "", ""}},
         {". . . Hans Karl", "Otto . . . ."}},
        {"right, no passing cell: to the last column", {{"P6", "P7", "", "", ""}, {"", "", "", "F1", ""}},
         {"Hans Karl . . .", ". . . . Otto"}},
        {"right of the middle, relative on the left", {{"P3", "P4", "", "", ""}, {"", "", "", "", "F1"}},
         {"Anna Berta . . .", ". . Otto . ."}},
        {"starting in row 0: no stem to move", {{"", "", "", "", "P3"}, {"", "", "", "", "F1"}},
         {". . . . Anna", ". . . . Otto"}},
    };
    for (const StemCase& c : cases) {
        SCOPED_TRACE(c.name);
        // "." is written in some table cells; it is cleared here, so "." and "" mean the same
        // empty cell.
        Rows rows = c.rows;
        for (auto& row : rows)
            for (auto& cell : row)
                if (cell == ".")
                    cell.clear();
        TStringGrid grid;
        Fill(grid, rows, TTreeViewKind::Descendants);
        TGridCompressor compressor(grid, TTreeViewKind::Descendants, progress);
        // CentreStem runs alone, so every expected grid keeps its five columns. In the first case
        // F1 moves from column 0 to column 2, the middle of five columns.
        compressor.CentreStem();
        EXPECT_EQ(Texts(grid), c.expected);
    }
}

struct SiblingCase {
    const char* name;
    // An empty optional stands for a missing record and is passed as a null pointer below.
    std::optional<TPersIDFamIDRec> a, b;
    bool siblings;
};

TEST_F(CompressionTest, SiblingsAndParentsTable)
{
    const std::vector<SiblingCase> cases = {
        {"missing record", std::nullopt, TPersIDFamIDRec{3, 0, 0, -1}, false},
        {"equal records", TPersIDFamIDRec{3, 0, 0, -1}, TPersIDFamIDRec{3, 0, 0, -1}, false},
        {"two sisters", TPersIDFamIDRec{3, 0, 0, -1}, TPersIDFamIDRec{4, 0, 0, -1}, true},
        {"sister and brother", TPersIDFamIDRec{3, 0, 0, -1}, TPersIDFamIDRec{0, 5, 0, -1}, true},
        {"no shared parent", TPersIDFamIDRec{3, 0, 0, -1}, TPersIDFamIDRec{0, 6, 0, -1}, false},
        {"parents unknown", TPersIDFamIDRec{0, 1, 0, -1}, TPersIDFamIDRec{2, 0, 0, -1}, false},
        {"filler IDs", TPersIDFamIDRec{1073741823, 1073741823, 0, -1}, TPersIDFamIDRec{3, 0, 0, -1}, false},
    };
    for (const SiblingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // nullopt becomes nullptr, so AreSiblings is also checked with a missing record.
        EXPECT_EQ(AreSiblings(c.a ? &*c.a : nullptr, c.b ? &*c.b : nullptr), c.siblings);
    }
    const TPersIDFamIDRec anna{3, 0, 0, -1};
    const TPersIDFamIDRec otto{0, 1, 0, -1};
    const TPersIDFamIDRec filler{1073741823, 1073741823, 0, -1};
    EXPECT_TRUE(HasParents(&anna));
    EXPECT_FALSE(HasParents(&otto));
    EXPECT_FALSE(HasParents(&filler));
    // A null record counts as having no parents.
    EXPECT_FALSE(HasParents(nullptr));
}

// A random grid of the fixture's persons and families.
Rows RandomRows(std::mt19937& random, bool ancestors)
{
    // Between 2 and 5 rows and between 3 and 11 columns.
    const int rows = 2 + static_cast<int>(random() % 4);
    const int cols = 3 + static_cast<int>(random() % 9);
    Rows out(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols)));
    for (auto& row : out)
        for (auto& cell : row)
            if (random() % 100 < 35) {
                // Ancestor grids draw only persons P1 to P9; descendant grids may also draw F1 to
                // F3. For example pick 10 gives "F" + (10 - 8) = "F2".
                const int pick = static_cast<int>(random() % (ancestors ? 9 : 12));
                cell = pick < 9 ? "P" + std::to_string(pick + 1) : "F" + std::to_string(pick - 8);
            }
    // The last row holds the start.
    auto& last = out.back();
    // The last row is cleared and gets a single start cell: P7 for ancestors, F1 for descendants.
    std::fill(last.begin(), last.end(), std::string());
    last[random() % last.size()] = ancestors ? "P7" : "F1";
    return out;
}

TEST_F(CompressionTest, InvariantsAndTheSearchWithoutMemo)
{
    // A fixed seed makes every round's grid and cancel point the same on each run.
    std::mt19937 random(4711);
    int32_t shrunk = 0;
    for (int round = 0; round < 120; ++round) {
        // Kind alternates with round % 2 and strength cycles with round % 3 (plain, strong,
        // super-strong), so over 120 rounds each of the six pairs appears 20 times.
        const bool ancestors = round % 2 == 1;
        const auto kind = ancestors ? TTreeViewKind::Ancestors : TTreeViewKind::Descendants;
        const Rows rows = RandomRows(random, ancestors);
        const bool strong = round % 3 == 1;
        const bool superStrong = round % 3 == 2;
        SCOPED_TRACE(round);
        TStringGrid ours;
        Fill(ours, rows, kind);
        TStringGrid before;
        CopyGrid(ours, before);
        TStringGrid plain;
        // Second copy for the memo-free run; it shares its records with ours, so the texts can be
        // compared directly.
        CopyGrid(ours, plain);
        TGridCompressor withMemo(ours, kind, progress);
        EXPECT_TRUE(withMemo.Compress(strong, superStrong));
        ExpectInvariants(before, ours, kind);
        shrunk += ours.ColCount() < before.ColCount();
        TGridCompressor withoutMemo(plain, kind, progress);
        withoutMemo.UseMemo = false;
        withoutMemo.Compress(strong, superStrong);
        // Turning the memo off must not change the result, and the memo must never cost more
        // visits.
        EXPECT_EQ(Texts(ours), Texts(plain));
        EXPECT_LE(withMemo.Visits, withoutMemo.Visits);
        // Cancelled somewhere: still whole.
        TStringGrid cancelled;
        CopyGrid(before, cancelled);
        // Cancel is asked for once progress has passed stop positions, with stop between 0 and 39.
        const int32_t stop = static_cast<int32_t>(random() % 40);
        progress.positions = 0;
        progress.cancelNow = [this, stop] { return progress.positions > stop; };
        // The return value is not checked; only that the grid stays whole after a cancel at any
        // point.
        CompressGridForPrinting(kind, cancelled, strong, superStrong, &progress);
        // Reset so that later runs in this round are not cancelled.
        progress.cancelNow = nullptr;
        ExpectInvariants(before, cancelled, kind);
    }
    // The grids are not built so that nothing could move.
    EXPECT_GT(shrunk, 30);
}

TEST_F(CompressionTest, CancelInPassTwoAndAnError)
{
    // Two rows of seven columns; by the comment below pass 2 starts at position 14, so a cancel
    // after position 20 falls inside it.
    const Rows rows = {{"P3", "", "", "P4", "", "", "P5"}, {"", "", "", "F1", "", "", ""}};
    {
        TStringGrid grid;
        Fill(grid, rows, TTreeViewKind::Descendants);
        TStringGrid before;
        CopyGrid(grid, before);
        // Pass 2 begins at position R x C.
        progress.positions = 0;
        progress.cancelNow = [this] { return progress.positions > 20; };
        // A cancel makes the entry point return false, and the grid must still pass the
        // invariants.
        EXPECT_FALSE(CompressGridForPrinting(TTreeViewKind::Descendants, grid, false, false, &progress));
        progress.cancelNow = nullptr;
        ExpectInvariants(before, grid, TTreeViewKind::Descendants);
        // The progress display is closed once, on cancel too.
        EXPECT_EQ(progress.closes, 1);
    }
    {
        TStringGrid grid;
        Fill(grid, rows, TTreeViewKind::Descendants);
        TStringGrid before;
        CopyGrid(grid, before);
        int32_t calls = 0;
        // The fifth position report throws; the entry point must catch it and return false instead
        // of letting it escape.
        progress.onPosition = [&calls] {
            if (++calls == 5)
                throw std::runtime_error("injected");
        };
        const int32_t closes = progress.closes;
        EXPECT_FALSE(CompressGridForPrinting(TTreeViewKind::Descendants, grid, false, false, &progress));
        progress.onPosition = nullptr;
        // Even after the error the progress display is closed exactly once more.
        EXPECT_EQ(progress.closes, closes + 1);
        // After an error the records must all be there and no sibling marker may be left in the
        // grid.
        EXPECT_EQ(Records(before), Records(grid));
        for (int32_t r = 0; r < grid.RowCount(); ++r)
            for (const TGridStoredCell& stored : grid.StoredCells(r))
                EXPECT_NE(stored.Cell.Text, SiblingMarker);
    }
}

TEST_F(CompressionTest, ActiveGridOfTheWindow)
{
    TTreeWindowModel empty;
    // A model with no active grid makes CompressActiveGrid return false.
    EXPECT_FALSE(CompressActiveGrid(empty, false, false));
    model.BuildTreeList({FamilyId(1)}, 1, true, false, false, "", 0, 0, 0);
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    model.GetActiveGrid(tree, grid);
    ASSERT_NE(grid, nullptr);
    const int32_t columns = grid->ColCount();
    EXPECT_TRUE(CompressActiveGrid(model, false, false));
    // Compressing may only keep or reduce the column count of the window's own grid.
    EXPECT_LE(grid->ColCount(), columns);
}

TEST_F(CompressionTest, KennedyChartsInThreeStrengths)
{
    // The sample file is optional; without it the test is skipped, not failed.
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "KennedyCompression"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    int32_t patrick = 0;
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        // If more than one person matches the given name and surname, the last one found is used.
        if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == "Patrick" && rec.Surname == "KENNEDY")
            patrick = person.Object;
    }
    ASSERT_GT(patrick, 0);
    TStringObjectList fams;
    binding.GetFamIdsByPersId(patrick, fams, true, false, false);
    // The chart is built from that person's single family, so exactly one is required.
    ASSERT_EQ(fams.Count(), 1);
    struct Strength {
        const char* name;
        bool compress, strong, superStrong;
    };
    for (const Strength& s : {Strength{"uncompressed", false, false, false}, Strength{"compressed", true, false, false},
                              Strength{"strong", true, true, false}, Strength{"super_strong", true, false, true}}) {
        SCOPED_TRACE(s.name);
        // The tree is rebuilt for each strength, so every run starts from the same uncompressed
        // grid.
        model.BuildTreeList({MemberId(fams, 0)}, patrick, true, false, false, "", 0, 0, 0);
        TTreeNodes* tree = nullptr;
        TStringGrid* grid = nullptr;
        model.GetActiveGrid(tree, grid);
        ASSERT_NE(grid, nullptr);
        TStringGrid before;
        CopyGrid(*grid, before);
        if (s.compress) {
            EXPECT_TRUE(CompressGridForPrinting(TTreeViewKind::Descendants, *grid, s.strong, s.superStrong, &progress));
            ExpectInvariants(before, *grid, TTreeViewKind::Descendants);
            // On this chart each compression strength must remove at least one column.
            EXPECT_LT(grid->ColCount(), before.ColCount());
        }
        TChartRun run;
        run.Schema = "Einfach";
        run.Progress = &progress;
        run.LoadTiles(grid->RowCount());
        // The picture is one tile per grid cell, so its size follows the grid's size after
        // compression.
        QImage picture(grid->ColCount() * run.TileWidth, grid->RowCount() * run.TileHeight, QImage::Format_RGB32);
        picture.fill(Qt::white);
        ASSERT_TRUE(DrawLinesInGridForPrinting(run, *grid, picture));
        // Saved at half height, with the strength's name in the file name, so the four charts can
        // be set side by side.
        Save(picture.scaledToHeight(picture.height() / 2, Qt::SmoothTransformation),
             std::string("chart_kennedy_") + s.name);
    }
}

} // namespace
} // namespace tavlo::testing
