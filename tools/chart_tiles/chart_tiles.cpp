/*
 * Draws the chart's tile pictures with QPainter and writes them as PNG files. A schema picks a
 * TSchemaLook of colours. DrawChartTile either matches the name against the Connectors table and
 * paints lines on an opaque white tile, or paints a rounded box on a transparent tile, in one
 * colour or split in two, lightened by generation. WriteChartTiles walks every schema, connector
 * and box name and draws each tile once. It then stores each tile upright and mirrored top to
 * bottom through PngBytes and WriteFileAtomically, and stops at the first failure.
 */
#include "tools/chart_tiles/chart_tiles.h"

#include "core/file_io.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tavlo {

namespace {

// Which edge middles a connector's lines reach.
struct TConnector {
    // Name is both the string DrawChartTile matches and the tile part of the file name.
    const char* Name;
    bool Up, Left, Right, Down;
};

// The table order is the order of ChartConnectorTileNames and of writing; each entry is drawn once
// per schema, whatever the generation.
constexpr TConnector Connectors[] = {
    {"StartN", true, false, false, false},        {"Cross4N", true, true, true, true},
    {"Cross3UpN", true, true, true, false},       {"Cross3LeN", true, true, false, true},
    {"Cross3RiN", true, false, true, true},       {"Cross3DownN", false, true, true, true},
    {"AngleLeftUpN", true, false, true, false},   {"AngleRightUpN", true, true, false, false},
    {"AngleLeftDoN", false, false, true, true},   {"AngleRightDoN", false, true, false, true},
    {"DistHorizN", false, true, true, false},     {"DistVertN", true, false, false, true},
    {"LastLeftN", false, false, true, false},     {"LastRightN", false, true, false, false},
    {"LastUpperN", false, false, false, true},
};

// An odd width gives a line one centre row or column with half = 1 pixel on each side.
constexpr int LineWidth = 3;
constexpr int BoxInset = 6;
constexpr int BoxRadius = 16;
// The highest generation written, and the point where Lightened stops getting lighter.
constexpr int LastStep = 14;

struct TSchemaLook {
    QColor Line;
    QColor Border;
    QColor Neutral; // "TextN"
    QColor Male;    // "TextNMas", upper half of "TextNFam"
    QColor Female;  // "TextNFem", lower half of "TextNFam"
};

// Every schema but "BR0GE", "Einfach" included, gets the grey look, whose three box colours are
// equal, so its boxes are never split.
TSchemaLook LookOf(const std::string& schema)
{
    if (schema == "BR0GE")
        return {QColor(92, 64, 40), QColor(120, 86, 56), QColor(226, 208, 170), QColor(164, 196, 232),
                QColor(238, 184, 196)};
    return {QColor(40, 40, 40), QColor(60, 60, 70), QColor(176, 196, 222), QColor(176, 196, 222),
            QColor(176, 196, 222)};
}

// Later generations are drawn lighter: step 14 lies most of the way to white.
QColor Lightened(const QColor& c, int generation)
{
    // The unnumbered picture (-1) and generation 0 keep the schema colour.
    if (generation <= 0)
        return c;
    // t grows linearly to 0.8 at generation 14 and stays there. Generation 7 gives t = 0.4, so a
    // channel of 100 becomes 100 + 155 × 0.4 + 0.5 = 162.5, truncated to 162.
    const double t = 0.8 * std::min(generation, LastStep) / LastStep;
    const auto mix = [t](int v) { return static_cast<int>(v + (255 - v) * t + 0.5); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

QImage Connector(const TConnector& c, const QColor& line)
{
    // Connector tiles are opaque on white, unlike the transparent box tiles.
    QImage image(ChartTileWidth, ChartTileHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const int cx = ChartTileWidth / 2;
    const int cy = ChartTileHeight / 2;
    // cx = 110, cy = 135 and half = 1, so Up covers rows 0..136, Down rows 134..269, Left columns
    // 0..111 and Right columns 109..219. Every line covers the 3 × 3 centre square, so any two
    // meet without a gap.
    const int half = LineWidth / 2;
    // Each line runs from the centre to the edge, LineWidth pixels thick.
    if (c.Up)
        p.fillRect(cx - half, 0, LineWidth, cy + half + 1, line);
    if (c.Down)
        p.fillRect(cx - half, cy - half, LineWidth, ChartTileHeight - (cy - half), line);
    if (c.Left)
        p.fillRect(0, cy - half, cx + half + 1, LineWidth, line);
    if (c.Right)
        p.fillRect(cx - half, cy - half, ChartTileWidth - (cx - half), LineWidth, line);
    return image;
}

QImage Box(const QColor& upper, const QColor& lower, const QColor& border)
{
    QImage image(ChartTileWidth, ChartTileHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The box spans 6.5 to 213.5 across and 6.5 to 263.5 down, 207 × 257.
    const QRectF box(BoxInset + 0.5, BoxInset + 0.5, ChartTileWidth - 2 * BoxInset - 1,
                     ChartTileHeight - 2 * BoxInset - 1);
    QPainterPath outline;
    outline.addRoundedRect(box, BoxRadius, BoxRadius);
    p.fillPath(outline, upper);
    // Equal colours, as for "TextN", "TextNMas" and "TextNFem", need only the single fill above.
    if (lower != upper) {
        // The family box: husband above, wife below, split at the middle.
        p.save();
        // Only the lower half, from y = 135, takes the second fill; restore drops the clip before
        // the borders are drawn.
        p.setClipRect(QRectF(0, ChartTileHeight / 2.0, ChartTileWidth, ChartTileHeight / 2.0));
        p.fillPath(outline, lower);
        p.restore();
        p.setPen(QPen(border, 1));
        p.drawLine(QPointF(box.left(), ChartTileHeight / 2.0), QPointF(box.right(), ChartTileHeight / 2.0));
    }
    // The outline is stroked last so it covers the fill's edge and the ends of the divider.
    p.setPen(QPen(border, 2));
    p.drawPath(outline);
    return image;
}

QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // An empty array stands for failure; WriteChartTiles checks for exactly that.
    if (!writer.write(image))
        return {};
    return bytes;
}

std::string Suffix(int generation)
{
    // -1 gives no suffix; 7 gives "07" and 14 gives "14".
    if (generation < 0)
        return {};
    return {static_cast<char>('0' + generation / 10), static_cast<char>('0' + generation % 10)};
}

} // namespace

const std::vector<std::string>& ChartConnectorTileNames()
{
    // Built once, on the first call, in table order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const TConnector& c : Connectors)
            v.emplace_back(c.Name);
        return v;
    }();
    return names;
}

std::vector<std::string> ChartBoxTileNames(const std::string& schema)
{
    if (schema == "BR0GE")
        return {"TextN", "TextNFam", "TextNMas", "TextNFem"};
    return {"TextN"};
}

const std::vector<std::string>& ChartTileSchemas()
{
    static const std::vector<std::string> schemas = {"Einfach", "BR0GE"};
    return schemas;
}

QImage DrawChartTile(const std::string& schema, const std::string& tileName, int generation, TChartTileSet set)
{
    const TSchemaLook look = LookOf(schema);
    // c is a copy, so the hourglass change below affects only this tile.
    for (TConnector c : Connectors)
        if (tileName == c.Name) {
            if (set == TChartTileSet::Hourglass && tileName == "StartN")
                c.Down = true;
            return Connector(c, look.Line);
        }
    // The border lightens at half the rate: generation 14 uses step 7, and -1 / 2 truncates to 0,
    // so the unnumbered tile keeps the full border colour.
    const QColor border = Lightened(look.Border, generation / 2);
    if (tileName == "TextN")
        return Box(Lightened(look.Neutral, generation), Lightened(look.Neutral, generation), border);
    if (tileName == "TextNMas")
        return Box(Lightened(look.Male, generation), Lightened(look.Male, generation), border);
    if (tileName == "TextNFem")
        return Box(Lightened(look.Female, generation), Lightened(look.Female, generation), border);
    if (tileName == "TextNFam")
        return Box(Lightened(look.Male, generation), Lightened(look.Female, generation), border);
    // A name matching neither a connector nor a box gives a null picture.
    return {};
}

bool WriteChartTiles(const std::string& folder, std::string* error, TChartTileSet set)
{
    const auto write = [&](const std::string& schema, const std::string& name, int generation) {
        const QImage tile = DrawChartTile(schema, name, generation, set);
        for (const bool inverted : {false, true}) {
            // For example, folder + "BR0GE_I_TextNFam07.tvp".
            const std::string path = folder + schema + (inverted ? "_I_" : "_") + name + Suffix(generation) + ".tvp";
            // mirrored(false, true) flips top to bottom only.
            const QByteArray bytes = PngBytes(inverted ? tile.mirrored(false, true) : tile);
            // The first failing path goes to error; files written before it stay on disk.
            if (bytes.isEmpty() || !WriteFileAtomically(path, std::string_view(bytes.constData(), bytes.size()))) {
                if (error)
                    *error = path;
                return false;
            }
        }
        return true;
    };
    // Each schema writes 15 connectors × 2 = 30 files, plus 16 generations × 2 for each box name:
    // 220 files in all.
    for (const std::string& schema : ChartTileSchemas()) {
        for (const std::string& name : ChartConnectorTileNames())
            if (!write(schema, name, -1))
                return false;
        for (const std::string& name : ChartBoxTileNames(schema))
            for (int generation = -1; generation <= LastStep; ++generation)
                if (!write(schema, name, generation))
                    return false;
    }
    return true;
}

} // namespace tavlo
