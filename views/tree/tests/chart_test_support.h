// The data space and grids of the drawn-chart and grid-compression tests:
// a three-generation family, grids written as cell specifications, our chart
// tiles drawn once per suite into a temporary PIC folder.
#pragma once

#include "views/tree/tests/tree_test_support.h"

#include "services/var_const_type.h"
#include "tools/chart_tiles/chart_tiles.h"
#include "views/tree/tree_chart_drawing.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <map>

namespace tavlo::testing {

// Otto Adler and Ida Roth (family 1) with Anna, Berta and Carl; Anna married
// Hans Meier (family 2), son Karl; Hans's parents Peter Meier and Maria Kurz
// (family 3).
inline const char* const ChartSpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Otto /Adler/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Ida /Roth/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Anna /Adler/\n1 SEX F\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Berta /Adler/\n1 SEX F\n1 FAMC @F1@\n"
    "0 @I5@ INDI\n1 NAME Carl /Adler/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @I6@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMC @F3@\n1 FAMS @F2@\n"
    "0 @I7@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1872\n1 FAMC @F2@\n"
    "0 @I8@ INDI\n1 NAME Peter /Meier/\n1 SEX M\n1 FAMS @F3@\n"
    "0 @I9@ INDI\n1 NAME Maria /Kurz/\n1 SEX F\n1 FAMS @F3@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n1 CHIL @I5@\n"
    "0 @F2@ FAM\n1 HUSB @I6@\n1 WIFE @I3@\n1 CHIL @I7@\n1 MARR\n2 DATE 1870\n"
    "0 @F3@ FAM\n1 HUSB @I8@\n1 WIFE @I9@\n1 CHIL @I6@\n"
    "0 TRLR\n";

inline const std::map<int32_t, const char*> Names = {{1, "Otto Adler"}, {2, "Ida Roth"},   {3, "Anna Adler"},
                                              {4, "Berta Adler"}, {5, "Carl Adler"}, {6, "Hans Meier"},
                                              {7, "Karl Meier"},  {8, "Peter Meier"}, {9, "Maria Kurz"}};
inline const std::map<int32_t, int32_t> Sexes = {{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 2}};
// The data space numbers families after its persons: "F1" is family 10.
constexpr int32_t FamilyId(int32_t n) { return 9 + n; }
// The partners of each family as the family service lists them.
inline const std::map<int32_t, std::pair<int32_t, int32_t>> Couples = {{1, {1, 2}}, {2, {6, 3}}, {3, {8, 9}}};

class ChartDrawTest : public TTreeModelTest {
protected:
    static void SetUpTestSuite()
    {
        pic = new TempFolder;
        ASSERT_TRUE(WriteChartTiles(pic->Path()));
    }
    static void TearDownTestSuite()
    {
        delete pic;
        pic = nullptr;
    }
    void SetUp() override
    {
        TTreeModelTest::SetUp();
        savedPic = PicDir;
        PicDir = pic->Path();
        Use(ChartSpace);
    }
    void TearDown() override
    {
        PicDir = savedPic;
        TTreeModelTest::TearDown();
    }

    // Cells: "P3" person 3, "F2" family 2, "Z" a family cell with all
    // fields 0, "T" text without record, "N" a clan filler, "" empty.
    void Fill(TStringGrid& grid, const std::vector<std::vector<std::string>>& rows, TTreeViewKind kind)
    {
        grid.SetRowCount(static_cast<int32_t>(rows.size()));
        grid.SetColCount(static_cast<int32_t>(rows.front().size()));
        for (int32_t r = 0; r < grid.RowCount(); ++r)
            for (int32_t c = 0; c < grid.ColCount(); ++c) {
                const std::string& cellCode = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                if (cellCode.empty())
                    continue;
                const int32_t id = cellCode.size() > 1 ? std::stoi(cellCode.substr(1)) : 0;
                TPersIDFamIDRec rec{0, 0, 0, -1};
                std::string text;
                if (cellCode[0] == 'P') {
                    rec = PersonNodeRecord(id, Sexes.at(id), kind == TTreeViewKind::Ancestors);
                    text = Names.at(id);
                } else if (cellCode[0] == 'F') {
                    rec = {Couples.at(id).second, Couples.at(id).first, FamilyId(id), -1};
                    text = std::string(Names.at(Couples.at(id).first)) + "\r\n" + Names.at(Couples.at(id).second);
                } else if (cellCode[0] == 'Z') {
                    text = "Familie";
                } else if (cellCode[0] == 'N') {
                    text = "NN NN #1";
                    rec = {2147483646, 2147483646, 0, -1};
                } else {
                    text = "Ohne Datensatz";
                }
                grid.SetCell(c, r, text);
                if (cellCode[0] != 'T')
                    grid.SetObject(c, r, TGridCellObject::Record(rec));
            }
    }

    // The tile map after a run: per row the cells joined by " ", a cell as
    // "Tile:kind" for its own tile, "Tile" for a tile of a horizontal run,
    // "-" for nothing; the last tile drawn at a cell counts.
    static std::vector<std::string> Map(const TChartRun& run, const TStringGrid& grid)
    {
        std::map<std::pair<int32_t, int32_t>, std::string> at;
        for (const TChartRun::TDrawnTile& t : run.Drawn)
            at[{t.Col, t.Row}] = t.BoxEndKind >= 0 ? t.Tile + ":" + std::to_string(t.BoxEndKind) : t.Tile;
        std::vector<std::string> rows;
        for (int32_t r = 0; r < grid.RowCount(); ++r) {
            std::string row;
            for (int32_t c = 0; c < grid.ColCount(); ++c) {
                const auto it = at.find({c, r});
                row += (c ? " " : "") + (it == at.end() ? std::string("-") : it->second);
            }
            rows.push_back(row);
        }
        return rows;
    }

    struct TRunResult {
        bool ok = false;
        std::vector<std::string> map;
        QImage picture;
    };

    TRunResult Draw(TChartRun& run, const std::vector<std::vector<std::string>>& rows, TTreeViewKind kind,
                    const std::string& schema = "Einfach", bool nilSender = false)
    {
        TStringGrid grid;
        Fill(grid, rows, kind);
        run.Schema = schema;
        run.ViewKind = kind;
        run.NilSender = nilSender;
        run.Progress = &progress;
        run.LoadTiles(grid.RowCount());
        TRunResult result;
        result.picture = QImage(grid.ColCount() * std::max(1, run.TileWidth),
                                grid.RowCount() * std::max(1, std::abs(run.TileHeight)), QImage::Format_RGB32);
        result.picture.fill(Qt::white);
        result.ok = DrawLinesInGridForPrinting(run, grid, result.picture);
        result.map = Map(run, grid);
        return result;
    }

    void Save(const QImage& picture, const std::string& name)
    {
        const QString file = QCoreApplication::applicationDirPath() + "/" + QString::fromStdString(name) + ".png";
        EXPECT_TRUE(picture.save(file));
    }

    static inline TempFolder* pic = nullptr;
    std::string savedPic;
};


using Rows = std::vector<std::vector<std::string>>;

} // namespace tavlo::testing
