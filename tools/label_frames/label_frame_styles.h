// The frame styles of the label window, one drawing function per style,
// each drawing into the whole of a picture of any size.
#pragma once

#include <QImage>

#include <string>
#include <vector>

// The style names, in the window's order.
const std::vector<std::string>& LabelFrameStyleNames();

// The frame of the style on a white picture of the given size; a null
// picture for an unknown style.
QImage DrawLabelFrame(const std::string& style, int width, int height);
