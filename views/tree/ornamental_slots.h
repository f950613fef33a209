// The ornamental picture: the motif files of the Ornamental folder, the walk
// that puts the root person and the ancestors into the motif's slots, the
// rotated and fitted slot texts, and the fit test of the automatic font size.
// Plain enough to be driven without the dialog; the dialog only prepares the
// picture and calls in.
#pragma once

#include "core/ini_file.h"
#include "core/shared_records.h"

#include <QFont>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class QPaintDevice;

namespace tavlo {

// "TRUE" in any letter case; everything else is off.
bool MotifSwitchOn(const std::string& value);

// The section "common" of a motif file as read, with its defaults.
struct TMotifCommon {
    std::string PictureFile;
    int32_t TileLeftDX = 0;
    int32_t TileTopDX = 0;
    int32_t TileHeight = 0;
    int32_t TileWidth = 0;
    int32_t LineCount = 0;
    int32_t GenCount = 0;
    bool CenterTextToCoord = false;
    bool TileToTextCenter = false;
    bool AngelFactored = false;
};
TMotifCommon ReadMotifCommon(const TIniFile& motif);

// The path of a motif's picture (prefix "_" for its preview copy), or empty
// when the motif names no plain file of its folder: motif files are data,
// and a name from them must not lead out of the folder.
std::string MotifPicturePath(const std::string& folder, const std::string& prefix, const std::string& pictureFile);

// The language lookup (section, key, default) the motif list goes through.
using TMotifTextLookup = std::function<std::string(const std::string&, const std::string&, const std::string&)>;

// The display names of the motif files of the folder, each once, in the
// order found (the list box sorts them). step is called once per hit.
std::vector<std::string> LoadMotifList(const std::string& folder, const TMotifTextLookup& text,
                                       const std::function<void()>& step = {});
// The motif file of a display name; empty for an empty entry.
std::string MotifFileOfEntry(const std::string& entry, const TMotifTextLookup& text);

// The motif values of one drawing: the common values divided by the divisor.
struct TMotifValues {
    int32_t PreviewDivisor = 4;
    int32_t LeftOffset = 0;
    int32_t TopOffset = 0;
    int32_t TileWidth = 0;
    int32_t TileHeight = 0;
    int32_t LineCount = 0;
    int32_t GenCount = 0;
    bool CenterText = false;
    bool RaiseFirstLine = false;
    bool AngleInTenths = false;
};
TMotifValues ScaleMotif(const TMotifCommon& common, int32_t divisor);

// The measures a slot's start points are computed from.
struct TSlotGeometry {
    int32_t X0 = 0;
    int32_t Y0 = 0;
    double Angle = 0;       // degrees, counter-clockwise
    int32_t BoxHeight = 0;  // h_box
    int32_t LineCount = 0;
    int32_t WidthM = 0;     // width of the measuring text
    int32_t HeightM = 0;    // height of the measuring text
    int32_t RaiseHeight = 0; // height of "TileToTextCenter" in the slot's font
    int32_t TopOffset = 0;
};
// The start (unrotated top-left corner) of each line; empty for a line count
// other than 1, 2 and 3.
std::vector<QPoint> SlotLineStarts(const TMotifValues& motif, const TSlotGeometry& slot);

// The switches the slot texts follow.
struct TSlotTextOptions {
    bool ShortNames = false;
    bool Occupation = false;
    bool Places = false;
    bool AddPersID = false;
    bool AncestorCalculated = true;
    bool SwitchParents = false;
};

// The life dates line: with places when asked for, blanks trimmed.
std::string GetLifeDatesLine(const TPersRec& person, bool withPlaces);
// The lines of a slot for the line count (empty for another count).
std::vector<std::string> SlotTexts(const TPersRec& person, int32_t lineCount, const TSlotTextOptions& options);

// One drawn line, as the recording seam sees it.
struct TSlotLineDrawn {
    std::string Key;
    QString Text;
    QPoint Point;
    double Angle = 0;
    int32_t FontSize = 0;
};

class TOrnamentalSlots {
public:
    TOrnamentalSlots(const TMotifValues& motif, const TSlotTextOptions& options);

    // Draws the slot of key for the person and, recursively, the person's
    // ancestors. The canvas holds the picture and the working font.
    void DrawAncestorSlot(QPainter& canvas, const TIniFile& motif, const std::string& key, int32_t persId,
                          int32_t baseFontSize, int32_t topOffset);

    // True when every slot text from key upwards fits its box with the font.
    bool TextsFitSlots(const QFont& font, QPaintDevice* device, const std::string& key, int32_t persId) const;

    // The largest size at which every text fits, counting up from 2 to 256;
    // when every text still fits at 256 (nothing can fail), current stays.
    int32_t AutoFontSize(QFont font, QPaintDevice* device, int32_t rootId, int32_t current) const;

    // Draws one line; TextOutRotated unless a test records.
    std::function<void(QPainter&, const TSlotLineDrawn&)> DrawLine;

    static constexpr int32_t MaxAutoFontSize = 256;

private:
    void DrawOneSlot(QPainter& canvas, const TIniFile& motif, const std::string& key, int32_t persId,
                     int32_t baseFontSize, int32_t topOffset);
    std::vector<int32_t> ParentsOf(int32_t persId) const;
    static TPersRec ReadPerson(int32_t persId);

    TMotifValues motif_;
    TSlotTextOptions options_;
};

} // namespace tavlo
