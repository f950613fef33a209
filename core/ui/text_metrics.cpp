#include "core/ui/text_metrics.h"

#include <QFontDatabase>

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

QString UntaggedFamily(QString family)
{
    const qsizetype foundry = family.lastIndexOf(QStringLiteral(" ["));
    if (foundry > 0 && family.endsWith(QLatin1Char(']')))
        family.truncate(foundry);
    return family;
}

QStringList FontFamilies()
{
    QStringList families;
    for (const QString& tagged : QFontDatabase::families()) {
        const QString family = UntaggedFamily(tagged);
        if (!families.contains(family))
            families << family;
    }
    families.sort(Qt::CaseInsensitive);
    return families;
}

} // namespace tavlo
