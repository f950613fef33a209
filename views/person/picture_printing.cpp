#include "views/person/picture_printing.h"

#include "kernel/print_services.h"
#include "services/error_form.h"

#include <QPainter>
#include <QWidget>

#include <vector>

namespace tavlo {

QImage RenderWholeWidget(QWidget& content, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QSize before = content.size();
    // The paper stays white behind the drawing, whatever the window's colour.
    const bool filled = content.autoFillBackground();
    content.setAutoFillBackground(false);
    // Boxes beyond the visible part are drawn only while the widget is as
    // large as the drawing.
    content.resize(size.expandedTo(before));
    QPainter painter(&picture);
    content.render(&painter, QPoint(), QRegion(QRect(QPoint(), size)),
                   QWidget::DrawChildren | QWidget::IgnoreMask);
    painter.end();
    content.resize(before);
    content.setAutoFillBackground(filled);
    return picture;
}

bool PrintWidgetPicture(QWidget& content, QSize size, TPrinter& printer, const std::string& title)
{
    std::vector<std::string> lines;
    const QImage picture = RenderWholeWidget(content, size);
    if (PrintBitMap(picture, printer, lines, title, true))
        return true;
    ShowErrorReport(lines);
    return false;
}

} // namespace tavlo
