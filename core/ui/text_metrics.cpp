#include "core/ui/text_metrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

namespace tavlo {

namespace {

int SampleHeight(const QFontMetrics& metrics)
{
    return metrics.size(Qt::TextSingleLine, QStringLiteral("TextHeight")).height();
}

} // namespace

int GetTextHeight(const QFont& font)
{
    // Measured as the screen draws it, so that a window sized with it fits
    // the text it then shows.
    return SampleHeight(QFontMetrics(font));
}

int GetTextHeight(const QWidget& control)
{
    return SampleHeight(control.fontMetrics());
}

} // namespace tavlo
