// Colours as the settings files store them: 32-bit numbers 0x00BBGGRR (red
// in the low byte). A number with the top bit set names a system colour by
// its index (0x8000000D: the highlight colour); 0x20000000 stands for the
// widget's own default colour.
#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace tavlo {

inline constexpr int32_t kDefaultStoredColor = 0x20000000;

// The colour of a stored value. System colours come from the palette given;
// the default colour is defaultColor (an invalid QColor when not given, which
// leaves a widget's own colour in place when the caller skips it).
QColor StoredColorToQColor(int32_t value, const QPalette& palette, const QColor& defaultColor = QColor());
// The same with the application's palette.
QColor StoredColorToQColor(int32_t value, const QColor& defaultColor = QColor());

// The stored form of a colour (0x00BBGGRR).
int32_t QColorToStored(const QColor& color);

} // namespace tavlo
