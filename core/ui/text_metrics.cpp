/*
 * Measures text as Qt lays it out on screen: a single-line height from a fixed sample string, a
 * count of wrapped lines done with QTextLayout outside any widget, and the installed font families
 * with foundry tags removed and duplicates dropped.
 */
#include "core/ui/text_metrics.h"

#include <QFontDatabase>

#include <QFont>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

#include <algorithm>

namespace tavlo {

namespace {

int SampleHeight(const QFontMetrics& metrics)
{
    // One fixed sample keeps heights comparable between fonts.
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

int WrappedLineCount(const QTextDocument& document, const QFont& font, const QTextOption& option, qreal width)
{
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), font);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Each line gets the full width before the next is created, so createLine breaks the
            // remaining text at that width.
            line.setLineWidth(width);
            ++count;
        }
        layout.endLayout();
        lines += std::max(1, count);
    }
    return lines;
}

QString UntaggedFamily(QString family)
{
    const qsizetype foundry = family.lastIndexOf(QStringLiteral(" ["));
    // The tag must start after position 0 and the name must end in ']', so a name made only of a
    // bracket tag is kept whole.
    if (foundry > 0 && family.endsWith(QLatin1Char(']')))
        family.truncate(foundry);
    return family;
}

QStringList FontFamilies()
{
    QStringList families;
    for (const QString& tagged : QFontDatabase::families()) {
        const QString family = UntaggedFamily(tagged);
        // Duplicates are compared after untagging, so copies of one family from two foundries give
        // a single entry.
        if (!families.contains(family))
            families << family;
    }
    families.sort(Qt::CaseInsensitive);
    return families;
}

} // namespace tavlo
