// Helpers of the printing tests: reading back what a recorded page shows.
#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

namespace tavlo {

inline bool IsDark(const QColor& c)
{
    return c.red() < 128 && c.green() < 128 && c.blue() < 128;
}

// The smallest rectangle around the pixels of image inside area that match.
template <class TMatch>
QRect BoundsOf(const QImage& image, const QRect& area, TMatch match)
{
    QRect bounds;
    const QRect within = area.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (match(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

inline QRect DarkBounds(const QImage& image, const QRect& area)
{
    return BoundsOf(image, area, IsDark);
}

// Screenshots go beside the test program.
inline bool SaveScreenshot(const QImage& image, const QString& name)
{
    return image.save(QDir::current().filePath(name));
}

} // namespace tavlo
