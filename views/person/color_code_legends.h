// The colour-coding pictures of the relatives view: colour maps laid over the
// table of relatives (rows are generations, columns side lines), from which
// every panel takes the colour under its centre.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>

namespace tavlo {

constexpr int32_t ColorCodeKindCount = 10;
// Kinds 0 to 7 as the setting KindOfColorCode names them, 8 the built-in
// stand-in of the own picture, 9 the uniform picture without coding.
constexpr int32_t ColorCodeOwn = 8, ColorCodeNone = 9;
// The light grey of the uniform pictures ($E6E6E6).
constexpr uint32_t ColorCodeGrey = 0xE6E6E6;

// The picture's size for the kind.
QSize ColorCodeLegendSize(int32_t kind);
// The picture of the kind, drawn at its size.
QImage ColorCodeLegend(int32_t kind);

} // namespace tavlo
