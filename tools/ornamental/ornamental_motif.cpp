/*
 * Draws a tree picture with 31 medallion places and writes it with a text description of those
 * places. Slots computes each place's key, position, text angle and font factor and links each to
 * its child. DrawPicture paints the background, foliage, trunk, branches along those links and
 * medallions at the places. MotifFileText lists the same places as key_x, key_y, key_Angle and
 * key_FontFact lines. WriteOrnamentalMotif writes the full bitmap, a one-sixth preview and the
 * description, in that order, and stops at the first failure.
 */
#include "tools/ornamental/ornamental_motif.h"

#include "core/file_io.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

namespace {

constexpr int Width = 3600;
constexpr int Height = 2400;
// rx and ry in Slots hold one entry per generation plus index 0.
constexpr int Generations = 4;
// The crown's centre: the generations lie on ellipses around it.
constexpr double CentreX = 1800;
constexpr double CentreY = 2150;
constexpr double Pi = 3.14159265358979323846;

struct TSlot {
    std::string Key;
    int Generation = 0;
    double X = 0;
    double Y = 0;
    int Angle = 0;     // degrees, counter-clockwise, along the crown
    int FontFact = 100;
    // Points into the same vector; a copy of the vector keeps pointing at the original's elements.
    const TSlot* Child = nullptr;
};

// The 31 places: "P" at the foot, then each generation from left (the first
// parent's line) to right along its ellipse.
std::vector<TSlot> Slots()
{
    // Index 0 is unused because "P" is placed directly.
    static const double rx[] = {0, 430, 820, 1230, 1650};
    static const double ry[] = {0, 520, 960, 1390, 1850};
    std::vector<TSlot> places;
    // 1 + 2 + 4 + 8 + 16 = 31 places.
    places.reserve(31);
    // "P" sits 80 below the centre, with the larger font factor 120.
    places.push_back(TSlot{"P", 0, CentreX, 2230, 0, 120, nullptr});
    for (int g = 1; g <= Generations; ++g) {
        const int n = 1 << g;
        for (int i = 0; i < n; ++i) {
            std::string key;
            // The bits of i, highest first, become 'V' for 0 and 'M' for 1: g = 3, i = 5 (101)
            // gives "MVM". Keys therefore run left to right in order of i.
            for (int bit = g - 1; bit >= 0; --bit)
                key += (i >> bit) & 1 ? 'M' : 'V';
            // The n slots share 168° down to 12° evenly, each at the middle of its share:
            // generation 1 gets 129° and 51°.
            const double theta = 168.0 - 156.0 * (i + 0.5) / n;
            TSlot s;
            s.Key = key;
            s.Generation = g;
            // For g = 1, i = 0: X = 1800 + 430 cos 129° ≈ 1529, Y = 2150 − 520 sin 129° ≈ 1746,
            // and Angle = 39.
            s.X = CentreX + rx[g] * std::cos(theta * Pi / 180.0);
            s.Y = CentreY - ry[g] * std::sin(theta * Pi / 180.0);
            // The angle is 0 at the crown's top, positive on the left and negative on the right.
            s.Angle = static_cast<int>(std::lround(theta - 90.0));
            s.FontFact = g == Generations ? 90 : 100;
            places.push_back(s);
        }
    }
    // Each slot's child: the key without its last letter ("P" for V and M).
    for (TSlot& s : places) {
        if (s.Key == "P")
            continue;
        const std::string childKey = s.Key.size() == 1 ? std::string("P") : s.Key.substr(0, s.Key.size() - 1);
        // Linear search over all places. The pointers are taken only after every push, so they
        // point at the final elements.
        for (const TSlot& c : places)
            if (c.Key == childKey)
                s.Child = &c;
    }
    return places;
}

QImage DrawPicture(const std::vector<TSlot>& places)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0, QColor(250, 246, 232));
    sky.setColorAt(1, QColor(238, 230, 205));
    p.fillRect(image.rect(), sky);
    // A frame of two lines around the page.
    p.setPen(QPen(QColor(120, 86, 50), 18));
    p.drawRect(QRectF(30, 30, Width - 60, Height - 60));
    p.setPen(QPen(QColor(190, 150, 80), 6));
    p.drawRect(QRectF(62, 62, Width - 124, Height - 124));
    // Ground.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 180, 110));
    // The ellipse reaches y = 2620, past the 2400-pixel height, so only its top shows.
    p.drawEllipse(QPointF(CentreX, 2420), 1500, 200);

    // Foliage: soft green blobs along the crown, in a fixed pseudo-random order.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Returns 16 bits, taken from bits 8 to 23 of the state.
        return (seed >> 8) & 0xFFFF;
    };
    // Each blob uses five numbers, drawn in separate statements so their order is fixed. Angles
    // run 8° to 171°, distances 0.35 to 1.049 of the crown ellipse, and alpha 70 lets blobs
    // overlap softly.
    for (int k = 0; k < 420; ++k) {
        const double theta = (8 + (next() % 164)) * Pi / 180.0;
        const double r = 0.35 + (next() % 700) / 1000.0;
        const double x = CentreX + 1700 * r * std::cos(theta);
        const double y = CentreY - 1900 * r * std::sin(theta);
        const int green = 120 + static_cast<int>(next() % 80);
        p.setBrush(QColor(70 + static_cast<int>(next() % 40), green, 60, 70));
        const double radius = 60 + next() % 90;
        p.drawEllipse(QPointF(x, y), radius, radius * 0.8);
    }

    // Trunk and branches from each slot down to its child.
    p.setBrush(QColor(112, 76, 44));
    QPainterPath trunk;
    // The trunk is 300 wide at y = 2310 and narrows to 80 wide at y = 1700.
    trunk.moveTo(CentreX - 150, Height - 90);
    trunk.cubicTo(CentreX - 60, 2000, CentreX - 80, 1900, CentreX - 40, 1700);
    trunk.lineTo(CentreX + 40, 1700);
    trunk.cubicTo(CentreX + 80, 1900, CentreX + 60, 2000, CentreX + 150, Height - 90);
    trunk.closeSubpath();
    p.drawPath(trunk);
    // Indexed by generation; index 0 is unused because "P" has no child.
    static const double branchWidth[] = {0, 64, 42, 28, 18};
    for (const TSlot& s : places) {
        if (!s.Child)
            continue;
        // Branches of "V" and "M" start at the trunk's top, y = 1720, not at P's place low down at
        // 2230.
        const double fromY = s.Child->Key == "P" ? 1720 : s.Child->Y;
        p.setPen(QPen(QColor(112, 76, 44), branchWidth[s.Generation], Qt::SolidLine, Qt::RoundCap));
        QPainterPath branch;
        branch.moveTo(s.Child->X, fromY);
        // The control point above the child makes the branch leave upright and then bend towards
        // the slot.
        branch.quadTo(s.Child->X, (fromY + s.Y) / 2, s.X, s.Y);
        // The trunk brush would otherwise fill the curve.
        p.setBrush(Qt::NoBrush);
        p.drawPath(branch);
    }

    // The medallions, turned like their texts.
    for (const TSlot& s : places) {
        // 300 × 150 at factor 100; "P" gets 360 × 180 and generation 4 gets 270 × 135. The
        // medallions are drawn last, so they cover the branch ends.
        const double w = 300.0 * s.FontFact / 100.0;
        const double h = 150.0 * s.FontFact / 100.0;
        p.save();
        p.translate(s.X, s.Y);
        // Angle is counter-clockwise, while Qt's positive rotation turns clockwise on the y-down
        // page, hence the minus.
        p.rotate(-s.Angle);
        p.setPen(QPen(QColor(96, 62, 32), 10));
        p.setBrush(QColor(253, 250, 240));
        p.drawEllipse(QPointF(0, 0), w / 2, h / 2);
        p.setPen(QPen(QColor(200, 160, 70), 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 0), w / 2 - 14, h / 2 - 12);
        p.restore();
    }
    p.end();
    return image;
}

bool WriteBmp(const QImage& image, const std::string& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // RGB32 without alpha is written as a 24-bit Windows bitmap.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
        return false;
    // The file is touched only after encoding succeeded.
    return WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::string MotifFileText(const std::vector<TSlot>& places)
{
    std::string text = "; Our own motif: a tree with the root person at its foot and four\n"
                       "; generations of ancestors in the crown. Pixels of Einfach.bmp.\n"
                       "[common]\n"
                       "PictureFile=Einfach.bmp\n"
                       "TileLeftDX=0\n"
                       "TileTopDX=0\n"
                       "TileHeight=110\n"
                       "TileWidth=250\n"
                       "LineCount=2\n"
                       "GenCount=4\n"
                       "CenterTextToCoord=TRUE\n"
                       "TileToTextCenter=FALSE\n"
                       "AngelFactored=FALSE\n"
                       "\n[coordinates]\n";
    for (const TSlot& s : places) {
        // Positions are rounded to whole pixels; Angle and FontFact are already integers.
        text += s.Key + "_x=" + std::to_string(std::lround(s.X)) + "\n";
        text += s.Key + "_y=" + std::to_string(std::lround(s.Y)) + "\n";
        text += s.Key + "_Angle=" + std::to_string(s.Angle) + "\n";
        text += s.Key + "_FontFact=" + std::to_string(s.FontFact) + "\n";
    }
    return text;
}

} // namespace

bool WriteOrnamentalMotif(const std::string& folder, std::string* error)
{
    const std::vector<TSlot> places = Slots();
    const QImage picture = DrawPicture(places);
    // The full path of the failing file goes to error.
    auto fail = [error](const std::string& name) {
        if (error)
            *error = name;
        return false;
    };
    if (!WriteBmp(picture, folder + "Einfach.bmp"))
        return fail(folder + "Einfach.bmp");
    // A 600 × 400 preview with the same 3:2 aspect.
    const QImage preview = picture.scaled(Width / 6, Height / 6, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!WriteBmp(preview, folder + "_Einfach.bmp"))
        return fail(folder + "_Einfach.bmp");
    if (!WriteFileAtomically(folder + "Einfach.DCR", MotifFileText(places)))
        return fail(folder + "Einfach.DCR");
    return true;
}

} // namespace tavlo
