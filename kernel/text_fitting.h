// Fitting texts into boxes and labels: the line measure of the chart boxes,
// splitting a caption into two lines, and the height a word-wrapped label
// needs. Texts are cut by whole characters, never inside a UTF-8 sequence.
#pragma once

#include "core/ui/canvas.h"

#include <cstdint>
#include <string>
#include <string_view>

class QLabel;

namespace tavlo {

struct TTextSize {
    int32_t Width = 0;
    int32_t Height = 0;
};

// Width: the canvas's width of the text. Height: trunc(|font height| x 1.2),
// the line pitch of the charts whatever the text holds.
TTextSize TextExtent(const TCanvas& canvas, const std::string& text);

// With force off and a text no wider than width: first = text, rest empty.
// Otherwise the text is cut at the first blank from its middle on (the
// middle counted in characters); both parts are trimmed, and a text without
// such a blank stays whole in first.
void SplitTextToWidth(const std::string& text, std::string& first, std::string& rest, const TCanvas& canvas,
                      int32_t width, bool force);

// The chart styles that draw the grid cell's own text rather than the
// person and family boxes: every code but the seven border styles (compared
// exactly, letter case included).
bool IsNonBorderStyle(std::string_view styleCode);

// Counts the lines the text wraps to at width pixels in the label's font and
// makes the label that many lines high (at least one).
void FitLabelHeightToText(QLabel& label, int32_t width, const std::string& text);

// The text as whole characters (each a UTF-8 sequence), for cutting by
// character.
std::u32string ToChars(std::string_view text);
std::string FromChars(std::u32string_view chars);

} // namespace tavlo
