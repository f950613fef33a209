// The tile pictures of the drawn family-tree chart: two schemas of our own,
// "Einfach" (the plain style, its boxes show the grid cell's text) and
// "BR0GE" (tinted person and family boxes), each with an upright set and the
// "_I_" set mirrored top to bottom for the upside-down ancestor picture.
// Every tile is 220 x 270 pixels; connectors are 3-pixel lines from the
// centre to the middles of the edges their names stand for, box tiles are
// transparent outside their rounded box. Files are PNG pictures named
// "<schema>_<tile><suffix>.tvp".
//
// The hourglass set (the "HourGlass" folder beside the program) is the same
// but for "StartN", whose line runs up and down: the hourglass picture lays
// the start cell of the descendant half over that of the upside-down
// ancestor half, and whichever half covers it must carry the line on to the
// other.
#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace tavlo {

constexpr int ChartTileWidth = 220;
constexpr int ChartTileHeight = 270;

// The connector tiles, drawn once per schema without generation suffix.
const std::vector<std::string>& ChartConnectorTileNames();
// The box tiles of a schema (with the generation suffixes "00" to "14" and
// without): "TextN", and for "BR0GE" also "TextNFam", "TextNMas", "TextNFem".
std::vector<std::string> ChartBoxTileNames(const std::string& schema);
// The schemas drawn.
const std::vector<std::string>& ChartTileSchemas();

enum class TChartTileSet { Chart, Hourglass };

// One tile; generation -1 is the unnumbered picture, 0 to 14 lighten step
// by step. An unknown name gives a null picture.
QImage DrawChartTile(const std::string& schema, const std::string& tileName, int generation,
                     TChartTileSet set = TChartTileSet::Chart);

// Writes every tile of every schema into folder (with its trailing
// separator), each through a temporary file and a rename. False, with the
// file that failed in error, when one could not be written.
bool WriteChartTiles(const std::string& folder, std::string* error = nullptr,
                     TChartTileSet set = TChartTileSet::Chart);

} // namespace tavlo
