// The pieces of the HTML template sets that every HTML export is assembled
// from, optionally recoloured with the user's own chart colours, and the
// tile pictures of the decorated family-tree chart.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavlo {

// A template piece that is missing or empty: the export stops and reports
// the message ("Process terminated, please check file!").
class ETemplateFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "#RRGGBB" of a colour value (red in the lowest byte).
std::string HtmlColor(int32_t color);

// The piece HTMLDir + set + "_" + piece + ".html", every line followed by
// CR LF; with UseLocalSettingsForHTML on, the template's standard
// background and person colours replaced (in any letter case) by the
// chart's BackGround and PersonFont of [StammBaumColors]. A file that
// cannot be read is reported in the information box; a missing or empty
// piece raises ETemplateFileError.
std::string LoadHtmlTemplate(const std::string& setName, const std::string& pieceName);

// The two-digit suffix of the tile names of a generation ("00" to "14"),
// empty for -1 and for generations outside -1 to 63.
std::string ChartTileSuffix(int32_t generation);

// Loads the tile PicDir + schema + "_" (inverted: "_I_") + tile name +
// suffix + ".tvp", or without the suffix when that file is missing, into
// picture; the format is recognised by the content. Without either file
// the picture stays as it was; a file that cannot be read is reported in the
// information box and leaves the picture as it was too.
void LoadChartTile(const std::string& schema, const std::string& tileName, QImage& picture, int32_t generation,
                   bool inverted);

// True when PicDir + schema + "_" + name + ".tvp" exists for every name (and
// for an empty list); stops at the first missing file. fileExists is the
// file test (tests count the calls).
bool ChartTemplatesExist(const std::string& schema, const std::vector<std::string>& names,
                         const std::function<bool(const std::string&)>& fileExists = {});

} // namespace tavlo
