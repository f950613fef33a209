#include "views/person/color_code_legends.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace tavlo {

namespace {

// The table the pictures lie over, in its design pixels.
constexpr double TableWidth = 1906, TableHeight = 886;

// The generation row of a table point: 0 great-grandparents ... 7
// great-grandchildren; the row borders lie between the panel rows.
int RowAt(double y)
{
    static const double borders[] = {170, 300, 420, 540, 660, 780};
    int row = 0;
    for (const double border : borders)
        if (y >= border)
            ++row;
    return row; // 0..6: great-grandparents, grandparents, parents, proband, children, grandchildren, great-grandchildren
}

// The degree of the relatives around a table point: the direct line counts
// its generations from the proband, a side line of level f in generation row
// r counts 2f + r (r < 0 above the proband), so equal degrees lie on
// diagonal bands.
int DegreeAt(double x, double y)
{
    const int row = RowAt(y) - 3;
    const int column = std::clamp(static_cast<int>(x / 382.0), 0, 4);
    if (column == 0 || (row < 0 && column <= 1))
        return std::abs(row);
    return std::clamp(2 * column + row, 0, 11);
}

QColor Mix(const QColor& a, const QColor& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QColor ColourAt(int32_t kind, double x, double y)
{
    const double tx = x / TableWidth, ty = y / TableHeight;
    switch (kind) {
    case 0: return Mix(QColor(170, 200, 240), QColor(250, 250, 255), ty);
    case 1: return Mix(QColor(190, 230, 180), QColor(255, 250, 200), (tx + ty) / 2);
    case 2: return Mix(QColor(250, 200, 160), QColor(255, 245, 230), std::hypot(tx, ty - 0.5) / 1.2);
    case 3: {
        static const int greys[] = {170, 185, 200, 245, 215, 225, 235};
        const int g = greys[RowAt(y)];
        return QColor(g, g, g);
    }
    case 4: {
        static const QColor rows[] = {QColor(235, 200, 200), QColor(245, 220, 185), QColor(245, 240, 190),
                                      QColor(255, 255, 255), QColor(205, 235, 205), QColor(195, 225, 245),
                                      QColor(220, 205, 240)};
        return rows[RowAt(y)];
    }
    case 5: {
        const int degree = DegreeAt(x, y);
        return Mix(QColor(240, 150, 150), QColor(255, 245, 235), degree / 11.0);
    }
    case 6: {
        const int degree = DegreeAt(x, y);
        return degree % 2 == 0 ? Mix(QColor(160, 190, 245), QColor(235, 240, 255), degree / 11.0)
                               : Mix(QColor(245, 215, 150), QColor(255, 248, 230), degree / 11.0);
    }
    case 7: {
        QColor c;
        c.setHsvF(static_cast<float>(std::fmod((tx * 0.7 + ty * 0.3), 1.0) * 0.83), 0.28f, 1.0f);
        return c;
    }
    default: return QColor::fromRgb(ColorCodeGrey);
    }
}

} // namespace

QSize ColorCodeLegendSize(int32_t kind)
{
    switch (kind) {
    case 0:
    case 6: return QSize(480, 234);
    case 1: return QSize(480, 366);
    case 2:
    case 3:
    case 4:
    case 5: return QSize(580, 387);
    case 7: return QSize(600, 422);
    default: return QSize(160, 87);
    }
}

QImage ColorCodeLegend(int32_t kind)
{
    const QSize size = ColorCodeLegendSize(kind);
    QImage image(size, QImage::Format_RGB32);
    if (kind < 0 || kind >= ColorCodeOwn) {
        image.fill(QColor::fromRgb(ColorCodeGrey));
        return image;
    }
    for (int py = 0; py < size.height(); ++py) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
        const double y = (py + 0.5) * TableHeight / size.height();
        for (int px = 0; px < size.width(); ++px)
            line[px] = ColourAt(kind, (px + 0.5) * TableWidth / size.width(), y).rgb();
    }
    return image;
}

} // namespace tavlo
