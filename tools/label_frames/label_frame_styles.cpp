/*
 * Draws the label window's frame styles. Each style is a function that paints with QPainter on a
 * fixed 700 × 370 design sheet, and DrawLabelFrame scales the painter so that sheet fills a white
 * picture of the requested size. Small helpers supply the ink pen, insets and plain or rounded
 * rectangles. Scroll draws the eight scroll styles from three switches, and WithInnerFrame wraps a
 * style with an extra thin inner frame. Styles maps each name to its function, while
 * LabelFrameStyleNames keeps the window's order; a name draws only if it is a key of that map.
 */
#include "label_frame_styles.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>

namespace {

// Every style is drawn on a design sheet of this size (a label of 70 x 37 mm
// at 10 pixels per millimetre) and scaled to the picture.
constexpr double kWidth = 700;
// Styles use these sheet units; a 140 × 74 picture scales them by 0.2 both ways.
constexpr double kHeight = 370;
// The one colour of every stroke and fill.
const QColor kInk(0x20, 0x20, 0x20);

using TStyle = std::function<void(QPainter&)>;

QPen Pen(double width, Qt::PenStyle style = Qt::SolidLine)
{
    // Square caps and miter joins keep rectangle corners sharp.
    QPen pen(kInk, width, style, Qt::SquareCap, Qt::MiterJoin);
    return pen;
}

QRectF Inset(double by)
{
    // Inset(10), for example, is the rectangle from (10, 10), 680 × 350.
    return QRectF(by, by, kWidth - 2 * by, kHeight - 2 * by);
}

void Frame(QPainter& p, double inset, double width)
{
    p.setPen(Pen(width));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so shifting by width / 2 puts the outer edge at inset:
    // Frame(p, 8, 6) strokes at 11 and covers 8 to 14.
    p.drawRect(Inset(inset + width / 2));
}

void Rounded(QPainter& p, double inset, double width, Qt::PenStyle style, double radius)
{
    QPen pen = Pen(width, style);
    // Round caps give each dash of a dotted pen rounded ends.
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(Inset(inset + width / 2), radius, radius);
}

// ---- The plain frames ---------------------------------------------------------------

void NoFrame(QPainter&) {}

void SingleFrame(QPainter& p)
{
    // One band covering 8 to 14 from each edge.
    Frame(p, 8, 6);
}

void DoubleFrame(QPainter& p)
{
    // Bands at 8..13 and 22..27.
    Frame(p, 8, 5);
    Frame(p, 22, 5);
}

void DoubleFrameSmallThick(QPainter& p)
{
    // A thin band at 8..11, then a thick one at 18..30.
    Frame(p, 8, 3);
    Frame(p, 18, 12);
}

void DoubleFrameThickSmall(QPainter& p)
{
    // A thick band at 8..20, then a thin one at 28..31.
    Frame(p, 8, 12);
    Frame(p, 28, 3);
}

void TripleFrame(QPainter& p)
{
    // Bands at 8..12, 20..24 and 32..36, 8 apart.
    Frame(p, 8, 4);
    Frame(p, 20, 4);
    Frame(p, 32, 4);
}

// A frame with a diamond and two curls at each corner.
void OrnamentalFrame(QPainter& p)
{
    // The stroke centre lies at 28, so the corner points below sit on the frame's corners.
    Frame(p, 26, 4);
    p.setPen(Pen(4));
    const double corners[4][2] = {{28, 28}, {kWidth - 28, 28}, {28, kHeight - 28}, {kWidth - 28, kHeight - 28}};
    for (const auto& c : corners) {
        // -1 on the left or top half and +1 on the right or bottom, so one set of offsets lands on
        // the right side at every corner.
        const double sx = c[0] < kWidth / 2 ? -1 : 1;
        const double sy = c[1] < kHeight / 2 ? -1 : 1;
        QPainterPath diamond;
        diamond.moveTo(c[0], c[1] + 18 * sy);
        diamond.lineTo(c[0] + 18 * sx, c[1]);
        diamond.lineTo(c[0], c[1] - 18 * sy);
        diamond.lineTo(c[0] - 18 * sx, c[1]);
        diamond.closeSubpath();
        // The fill is for the diamond only and is cleared so the open curl paths are not filled.
        p.setBrush(kInk);
        p.drawPath(diamond);
        p.setBrush(Qt::NoBrush);
        // Curls along both edges, pointing inwards.
        QPainterPath curls;
        // Each curl starts 40 units from the corner along one edge towards that edge's middle; at
        // the left corners the first starts at x = 68.
        curls.moveTo(c[0] - 40 * sx, c[1]);
        curls.cubicTo(c[0] - 60 * sx, c[1] + 22 * sy, c[0] - 80 * sx, c[1] - 2 * sy, c[0] - 66 * sx, c[1] - 12 * sy);
        curls.moveTo(c[0], c[1] - 40 * sy);
        curls.cubicTo(c[0] + 22 * sx, c[1] - 60 * sy, c[0] - 2 * sx, c[1] - 80 * sy, c[0] - 12 * sx, c[1] - 66 * sy);
        p.drawPath(curls);
    }
}

// ---- Scrolls ("Role"): a sheet rolled up at two opposite ends ---------------------------

// A scroll whose rolls lie at the left and right (horizontal) or at the top
// and bottom ends; mirrored, the rolls curl to the back instead of the front;
// turned, each roll's spiral turns the other way.
void Scroll(QPainter& p, bool horizontal, bool mirrored, bool turned)
{
    p.save();
    if (!horizontal) {
        // Drawn as a horizontal scroll on the design sheet turned upright.
        p.translate(kWidth, 0);
        p.rotate(90);
    }
    const double w = horizontal ? kWidth : kHeight;
    const double h = horizontal ? kHeight : kWidth;
    // The ellipses are 0.6 times as tall as wide: 2 × 34 × 0.6 = 40.8.
    const double r = 34;
    p.setPen(Pen(5));
    p.setBrush(Qt::NoBrush);
    // The sheet between the rolls.
    p.drawLine(QPointF(2 * r, 14), QPointF(w - 2 * r, 14));
    p.drawLine(QPointF(2 * r, h - 14), QPointF(w - 2 * r, h - 14));
    for (int side = 0; side < 2; ++side) {
        // Roll centres lie 42 units from each end.
        const double x = side == 0 ? r + 8 : w - r - 8;
        // The roll: an upright cylinder.
        p.drawEllipse(QRectF(x - r, 14, 2 * r, 2 * r * 0.6));
        p.drawLine(QPointF(x - r, 14 + r * 0.6), QPointF(x - r, h - 14 - r * 0.6));
        p.drawLine(QPointF(x + r, 14 + r * 0.6), QPointF(x + r, h - 14 - r * 0.6));
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Unmirrored draws 180° to 360°, the lower half of the bottom ellipse; mirrored draws the
        // upper half.
        p.drawArc(QRectF(x - r, h - 14 - 2 * r * 0.6, 2 * r, 2 * r * 0.6), mirrored ? 0 : 180 * 16,
                  180 * 16);
        // The spiral seen on the roll's top.
        QPainterPath spiral;
        // dir is +1 for the left roll and -1 for the right one, so unturned spirals bulge towards
        // the scroll's middle and turned ones bulge outwards.
        const double dir = (side == 0) != turned ? 1 : -1;
        spiral.moveTo(x, 14 + r * 0.6);
        spiral.cubicTo(x + dir * r * 0.8, 14 + r * 0.6, x + dir * r * 0.6, 14 + r * 0.1, x, 14 + r * 0.3);
        p.drawPath(spiral);
    }
    // Undoing the rotation matters because WithInnerFrame draws on the same painter afterwards.
    p.restore();
}

void RoleHorizontal(QPainter& p)
{
    Scroll(p, true, false, false);
}
void RoleVertical(QPainter& p)
{
    Scroll(p, false, false, false);
}
void MirrorRoleHorizontal(QPainter& p)
{
    Scroll(p, true, true, false);
}
void MirrorRoleVertical(QPainter& p)
{
    Scroll(p, false, true, false);
}
void RoleHorizontalMirror(QPainter& p)
{
    Scroll(p, true, false, true);
}
void RoleVerticalMirror(QPainter& p)
{
    Scroll(p, false, false, true);
}
void MirrorRoleHorizontalMirror(QPainter& p)
{
    Scroll(p, true, true, true);
}
void MirrorRoleVerticalMirror(QPainter& p)
{
    Scroll(p, false, true, true);
}

// ---- Waves ---------------------------------------------------------------------------------

// Two wavy lines along every edge.
void DoubleWave(QPainter& p)
{
    p.setPen(Pen(4));
    p.setBrush(Qt::NoBrush);
    for (const double inset : {10.0, 24.0}) {
        const double amp = 5;
        const double period = 40;
        QPainterPath path;
        const double l = inset, t = inset, r = kWidth - inset, b = kHeight - inset;
        path.moveTo(l, t);
        // Points every 2 units, run clockwise from the top-left corner. The phase counts from the
        // left on horizontal edges and from the top on vertical ones, so top and bottom waves are
        // in step, as are left and right. The path ends where it began, at (l + 5 sin 0, t).
        for (double x = l; x <= r; x += 2)
            path.lineTo(x, t + amp * std::sin((x - l) / period * 2 * M_PI));
        for (double y = t; y <= b; y += 2)
            path.lineTo(r + amp * std::sin((y - t) / period * 2 * M_PI), y);
        for (double x = r; x >= l; x -= 2)
            path.lineTo(x, b + amp * std::sin((x - l) / period * 2 * M_PI));
        for (double y = b; y >= t; y -= 2)
            path.lineTo(l + amp * std::sin((y - t) / period * 2 * M_PI), y);
        p.drawPath(path);
    }
}

// ---- Rounded rectangles ------------------------------------------------------------------

void RoundedRectangle(QPainter& p)
{
    // Corners of radius 40.
    Rounded(p, 8, 6, Qt::SolidLine, 40);
}

void RoundedRectangleDotted(QPainter& p)
{
    Rounded(p, 8, 6, Qt::DotLine, 40);
}

void RoundedRectangleTripleDotted(QPainter& p)
{
    // The radius shrinks by 10 as the inset grows by 12.
    Rounded(p, 8, 4, Qt::DotLine, 44);
    Rounded(p, 20, 4, Qt::DotLine, 34);
    Rounded(p, 32, 4, Qt::DotLine, 24);
}

// "...Double": the style with a second, thin frame further inside, rounded
// when the style is.
TStyle WithInnerFrame(void (*style)(QPainter&), bool rounded, Qt::PenStyle line = Qt::SolidLine)
{
    // The inner frame is drawn after the style, so it lies on top of it.
    return [style, rounded, line](QPainter& p) {
        style(p);
        // The rounded inner frame gets Rounded's half-width shift (centre at 57.5); the plain one
        // is stroked centred at 56.
        if (rounded)
            Rounded(p, 56, 3, line, 20);
        else {
            p.setPen(Pen(3, line));
            p.setBrush(Qt::NoBrush);
            p.drawRect(Inset(56));
        }
    };
}

const std::map<std::string, TStyle>& Styles()
{
    // Built once. DrawLabelFrame looks names up here, while the window order comes from
    // LabelFrameStyleNames.
    static const std::map<std::string, TStyle> styles = {
        {"NoFrame", NoFrame},
        {"SingleFrame", SingleFrame},
        {"DoubleFrame", DoubleFrame},
        {"DoubleFrameSmallThick", DoubleFrameSmallThick},
        {"DoubleFrameThickSmall", DoubleFrameThickSmall},
        {"TripleFrame", TripleFrame},
        {"OrnamentalFrame", OrnamentalFrame},
        {"RoleHorizontal", RoleHorizontal},
        {"RoleVertical", RoleVertical},
        {"DoubleWave", DoubleWave},
        {"MirrorRoleVertical", MirrorRoleVertical},
        {"MirrorRoleHorizontal", MirrorRoleHorizontal},
        {"SingleFrameDouble", WithInnerFrame(SingleFrame, false)},
        {"DoubleFrameDouble", WithInnerFrame(DoubleFrame, false)},
        {"DoubleFrameSmallThickDouble", WithInnerFrame(DoubleFrameSmallThick, false)},
        {"DoubleFrameThickSmallDouble", WithInnerFrame(DoubleFrameThickSmall, false)},
        {"TripleFrameDouble", WithInnerFrame(TripleFrame, false)},
        {"DoubleWaveDouble", WithInnerFrame(DoubleWave, false)},
        {"OrnamentalFrameDouble", WithInnerFrame(OrnamentalFrame, false)},
        {"RoleVerticalMirror", RoleVerticalMirror},
        {"RoleHorizontalMirror", RoleHorizontalMirror},
        {"MirrorRoleVerticalMirror", MirrorRoleVerticalMirror},
        {"MirrorRoleHorizontalMirror", MirrorRoleHorizontalMirror},
        {"RoundedRectangle", RoundedRectangle},
        {"RoundedRectangleDouble", WithInnerFrame(RoundedRectangle, true)},
        {"RoundedRectangleDotted", RoundedRectangleDotted},
        {"RoundedRectangleDottedDouble", WithInnerFrame(RoundedRectangleDotted, true, Qt::DotLine)},
        {"RoundedRectangleTripleDotted", RoundedRectangleTripleDotted},
        {"RoundedRectangleTripleDottedDouble", WithInnerFrame(RoundedRectangleTripleDotted, true, Qt::DotLine)},
    };
    return styles;
}

} // namespace

const std::vector<std::string>& LabelFrameStyleNames()
{
    // Each name here has a key in Styles; a name without one would give DrawLabelFrame's null
    // picture.
    static const std::vector<std::string> names = {
        "NoFrame", "SingleFrame", "DoubleFrame", "DoubleFrameSmallThick", "DoubleFrameThickSmall", "TripleFrame",
        "OrnamentalFrame", "RoleHorizontal", "RoleVertical", "DoubleWave", "MirrorRoleVertical",
        "MirrorRoleHorizontal", "SingleFrameDouble", "DoubleFrameDouble", "DoubleFrameSmallThickDouble",
        "DoubleFrameThickSmallDouble", "TripleFrameDouble", "DoubleWaveDouble", "OrnamentalFrameDouble",
        "RoleVerticalMirror", "RoleHorizontalMirror", "MirrorRoleVerticalMirror", "MirrorRoleHorizontalMirror",
        "RoundedRectangle", "RoundedRectangleDouble", "RoundedRectangleDotted", "RoundedRectangleDottedDouble",
        "RoundedRectangleTripleDotted", "RoundedRectangleTripleDottedDouble"};
    return names;
}

QImage DrawLabelFrame(const std::string& style, int width, int height)
{
    const auto found = Styles().find(style);
    // An unknown style or a non-positive size gives a null picture and no painting.
    if (found == Styles().end() || width <= 0 || height <= 0)
        return QImage();
    // 24-bit with no alpha; the white fill is the whole background, so "NoFrame" stays plain
    // white.
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The two axes scale separately: 700 × 370 gives 1, 140 × 74 gives 0.2, and any other aspect
    // stretches the design.
    painter.scale(width / kWidth, height / kHeight);
    found->second(painter);
    // Painting is finished before the picture leaves this function.
    painter.end();
    return picture;
}
