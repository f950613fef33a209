#include "core/ui/text_metrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>

namespace tavlo {

int GetTextHeight(const QFont& font)
{
    // Measured on a small image rather than the screen, so the result does not
    // depend on which screen a window is on.
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetrics metrics(font, &image);
    return metrics.size(Qt::TextSingleLine, QStringLiteral("TextHeight")).height();
}

int GetTextHeight(const QWidget& control)
{
    return GetTextHeight(control.font());
}

} // namespace tavlo
