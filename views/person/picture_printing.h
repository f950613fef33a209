// Printing a window's drawing as one picture: the printer is chosen through
// the print dialog in the orientation the window asks for, the drawing is
// rendered whole on white and printed on one page.
#pragma once

#include "kernel/printer_choice.h"

#include <QSize>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace tavlo {

// The content widget as a picture of size, white where it draws nothing;
// the widget keeps its own size.
QImage RenderWholeWidget(QWidget& content, QSize size);

// Renders content at size and prints it on one page; a failure opens the
// error report with the printing's diagnostic lines. True on success.
bool PrintWidgetPicture(QWidget& content, QSize size, TPrinter& printer, const std::string& title);

} // namespace tavlo
