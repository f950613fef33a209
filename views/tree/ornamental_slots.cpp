/*
 * Reads a motif's "common" section, scales it by the preview divisor, lists the motif files of a
 * folder through a language lookup, and places and fits the text lines of each slot.
 * TOrnamentalSlots starts at the root key "P" and walks up through the parents, adding "V" to the
 * key for the first parent and "M" for the second. Each slot reads its position, angle and font
 * factor from the "coordinates" section under its key. It then computes its line starts with
 * SlotLineStarts and passes each line to the DrawLine seam. TextsFitSlots repeats the same walk
 * using font metrics, and AutoFontSize raises the point size until that walk first fails.
 */
#include "views/tree/ornamental_slots.h"

#include "core/person_caption.h"
#include "core/person_records.h"
#include "core/rounding.h"
#include "core/text_trim.h"
#include "core/ui/window_helpers.h"
#include "core/utf8.h"
#include "services/link_to_tavlo_dll.h"

#include <QFontMetrics>
#include <QPainter>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>

namespace tavlo {

namespace {

// Degrees to radians, pi / 180.
constexpr double DegToRad = 0.017453292519943295;

// Motif files of other makers that this program does not show.
bool SkippedMotifName(const std::string& name)
{
    // Both sides are upper-cased, so the match ignores letter case; the name is trimmed before
    // comparing.
    static const char* const skipped[] = {"AColdTree4.dcr", "AColdTreeT4.dcr", "ASunrise34.dcr",
                                          "ASunRise114.dcr", "ASunRise14.dcr", "AFeder4.dcr"};
    const std::string upper = UpperCase(Trim(name));
    for (const char* s : skipped)
        if (upper == UpperCase(s))
            return true;
    return false;
}

// Index of the measuring text among the lines.
std::size_t MeasuringLine(const std::vector<std::string>& lines, const QFontMetrics& fm)
{
    auto width = [&](std::size_t i) { return fm.horizontalAdvance(QString::fromStdString(lines[i])); };
    if (lines.size() == 2)
        return width(1) > width(0) ? 1 : 0;
    if (lines.size() == 3) {
        std::size_t m = width(0) > width(1) ? 0 : 1;
        return width(2) > width(m) ? 2 : m;
    }
    return 0;
}

} // namespace

bool MotifSwitchOn(const std::string& value)
{
    // "true" and "True" switch on; "1", "yes" or an empty value stay off.
    return UpperCase(value) == "TRUE";
}

TMotifCommon ReadMotifCommon(const TIniFile& motif)
{
    TMotifCommon c;
    // Missing keys give 0 or an empty name; the "false" default of AngelFactored reads the same as
    // an empty value.
    c.PictureFile = motif.ReadString("common", "PictureFile", "");
    c.TileLeftDX = motif.ReadInteger("common", "TileLeftDX", 0);
    c.TileTopDX = motif.ReadInteger("common", "TileTopDX", 0);
    c.TileHeight = motif.ReadInteger("common", "TileHeight", 0);
    c.TileWidth = motif.ReadInteger("common", "TileWidth", 0);
    c.LineCount = motif.ReadInteger("common", "LineCount", 0);
    c.GenCount = motif.ReadInteger("common", "GenCount", 0);
    c.CenterTextToCoord = MotifSwitchOn(motif.ReadString("common", "CenterTextToCoord", ""));
    c.TileToTextCenter = MotifSwitchOn(motif.ReadString("common", "TileToTextCenter", ""));
    c.AngelFactored = MotifSwitchOn(motif.ReadString("common", "AngelFactored", "false"));
    return c;
}

std::string MotifPicturePath(const std::string& folder, const std::string& prefix, const std::string& pictureFile)
{
    // The folder is joined without a separator, so it must end in one: "Ornamental/" + "_" +
    // "Oak.bmp" gives "Ornamental/_Oak.bmp".
    const std::string name = Trim(pictureFile);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find(':') != std::string::npos)
        return {};
    return folder + prefix + name;
}

std::vector<std::string> LoadMotifList(const std::string& folder, const TMotifTextLookup& text,
                                       const std::function<void()>& step)
{
    std::vector<std::string> list;
    std::error_code ec;
    // The error_code overload turns a missing or unreadable folder into an empty list instead of
    // an exception.
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        return list;
    std::set<std::string> seen;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        if (UpperCase(ext) != ".DCR")
            continue;
        // step runs for every .DCR entry before the directory, hidden-name and skip filters, so it
        // also counts entries that are then dropped.
        if (step)
            step();
        std::error_code dirEc;
        if (entry.is_directory(dirEc) || name.empty() || name[0] == '.' || SkippedMotifName(name))
            continue;
        const std::string display = text ? text("EnCodeOrnamentalSchema", name, name) : name;
        // Names are deduplicated after translation, so two files with one display name appear
        // once, as the first one found.
        if (seen.insert(display).second)
            list.push_back(display);
    }
    return list;
}

std::string MotifFileOfEntry(const std::string& entry, const TMotifTextLookup& text)
{
    if (entry.empty())
        return {};
    // Reverses the EnCode lookup of LoadMotifList; without a lookup, the display name is taken as
    // the file name.
    return text ? text("DeCodeOrnamentalSchema", entry, entry) : entry;
}

TMotifValues ScaleMotif(const TMotifCommon& common, int32_t divisor)
{
    TMotifValues m;
    // A divisor below 1 counts as 1. Integer division truncates, so TileWidth 1001 with divisor 4
    // gives 250. Line and generation counts are not scaled.
    m.PreviewDivisor = divisor < 1 ? 1 : divisor;
    m.LeftOffset = common.TileLeftDX / m.PreviewDivisor;
    m.TopOffset = common.TileTopDX / m.PreviewDivisor;
    m.TileWidth = common.TileWidth / m.PreviewDivisor;
    m.TileHeight = common.TileHeight / m.PreviewDivisor;
    m.LineCount = common.LineCount;
    m.GenCount = common.GenCount;
    m.CenterText = common.CenterTextToCoord;
    m.RaiseFirstLine = common.TileToTextCenter;
    m.AngleInTenths = common.AngelFactored;
    return m;
}

std::vector<QPoint> SlotLineStarts(const TMotifValues& motif, const TSlotGeometry& g)
{
    std::vector<QPoint> starts;
    // The count of lines actually built decides the layout, not the motif's LineCount.
    const int32_t n = g.LineCount;
    if (n < 1 || n > 3)
        return starts;
    // Unrotated layout: every line starts at the same x, and the angle is ignored.
    if (!motif.CenterText) {
        const int32_t left = g.X0 + motif.LeftOffset;
        double d = g.TopOffset;
        // With RaiseHeight 16 and two lines, d = -(16 + 4) = -20, so the lines start at Y0-20 and
        // Y0. With three lines and BoxHeight 40, they start at Y0-16, Y0-6 and Y0+4.
        if (motif.RaiseFirstLine)
            d = n == 3 ? -static_cast<double>(g.RaiseHeight)
                       : -static_cast<double>(g.RaiseHeight + RoundHalfEven(g.RaiseHeight * 0.25));
        if (n == 3) {
            for (int32_t k = 0; k < 3; ++k)
                starts.emplace_back(left, g.Y0 + RoundHalfEven(d + k * g.BoxHeight * 0.25));
        } else {
            starts.emplace_back(left, g.Y0 + RoundHalfEven(d));
            if (n == 2)
                starts.emplace_back(left, g.Y0);
        }
        return starts;
    }
    // Centered layout: the vector from the slot point to the block's top-left corner, (-WidthM/2,
    // -half height), is rotated by the angle in y-down screen coordinates.
    const double s = std::sin(g.Angle * DegToRad);
    const double c = std::cos(g.Angle * DegToRad);
    const int32_t w2 = g.WidthM / 2;
    const int32_t q = g.BoxHeight / 4;
    double x = 0;
    double y = 0;
    if (n == 1) {
        const int32_t t2 = g.HeightM / 2;
        x = -s * t2 - c * w2;
        y = -c * t2 + s * w2;
    } else {
        // With two or three lines, the half height grows by a quarter box: angle 0, HeightM 16,
        // WidthM 100 and BoxHeight 40 give a first start of (-50, -18).
        const double t = g.HeightM;
        x = -c * w2 - s * (t * 0.5 + q);
        y = s * w2 - c * (t * 0.5 + q);
    }
    auto add = [&] {
        starts.emplace_back(g.X0 + RoundHalfEven(motif.LeftOffset + x), g.Y0 + RoundHalfEven(g.TopOffset + y));
    };
    add();
    // Each following line steps along the rotated vertical axis, by half a box for two lines and a
    // quarter box for three. The example above continues at y -8 and 2.
    if (n == 2) {
        x += s * (g.BoxHeight / 2);
        y += c * (g.BoxHeight / 2);
        add();
    } else if (n == 3) {
        for (int32_t k = 1; k < 3; ++k) {
            x += s * q;
            y += c * q;
            add();
        }
    }
    return starts;
}

std::string GetLifeDatesLine(const TPersRec& p, bool withPlaces)
{
    return Trim(withPlaces ? LifeDatesWithPlacesText(p.BirthDate, p.BirthPlace, p.DeathDate, p.DeathPlace)
                           : LifeDatesText(p.BirthDate, p.DeathDate));
}

std::vector<std::string> SlotTexts(const TPersRec& p, int32_t lineCount, const TSlotTextOptions& o)
{
    switch (lineCount) {
    case 1:
        return {BuildPersonCaption(p, true, false, o.ShortNames, false, o.Occupation, o.AddPersID,
                                   o.AncestorCalculated)};
    case 2:
        return {BuildPersonCaption(p, false, false, o.ShortNames, false, o.Occupation, o.AddPersID,
                                   o.AncestorCalculated),
                GetLifeDatesLine(p, o.Places)};
    case 3:
        // The identifier and the relationship text stand once, with the
        // given names; the surname line carries the occupation.
        return {BuildPersonCaptionAlt(p, false, false, o.ShortNames, true, false, false, o.AddPersID,
                                      o.AncestorCalculated),
                BuildPersonCaptionAlt(p, false, false, o.ShortNames, false, true, o.Occupation, false, false),
                GetLifeDatesLine(p, o.Places)};
    // Any other count yields no lines, so the slot draws nothing.
    default:
        return {};
    }
}

TOrnamentalSlots::TOrnamentalSlots(const TMotifValues& motif, const TSlotTextOptions& options)
    : motif_(motif), options_(options)
{
    // The default drawing; a test can replace DrawLine to record each line instead.
    DrawLine = [](QPainter& canvas, const TSlotLineDrawn& line) {
        TextOutRotated(canvas, line.Point, line.Angle, line.Text);
    };
}

TPersRec TOrnamentalSlots::ReadPerson(int32_t persId)
{
    TPersRec rec;
    // Without an import, or for an unknown id, the texts are built from an empty record.
    if (!TavloImport || !TavloImport->GetPersByID(persId, rec))
        rec = TPersRec{};
    return rec;
}

std::vector<int32_t> TOrnamentalSlots::ParentsOf(int32_t persId) const
{
    std::vector<int32_t> ids;
    if (!TavloImport)
        return ids;
    TStringObjectList list;
    TavloImport->GetParentIdsByPersId(persId, list, options_.SwitchParents);
    // Only the first two entries count, drawn under "V" and "M". An entry that is not a whole
    // decimal number, such as "12a", becomes 0, which the walks treat as no person.
    for (int32_t i = 0; i < list.Count() && i < 2; ++i) {
        const std::string& s = list.Strings(i);
        int32_t id = 0;
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
        ids.push_back(ec == std::errc{} && ptr == s.data() + s.size() ? id : 0);
    }
    return ids;
}

void TOrnamentalSlots::DrawAncestorSlot(QPainter& canvas, const TIniFile& motif, const std::string& key,
                                        int32_t persId, int32_t baseFontSize, int32_t topOffset)
{
    // The key length counts generations above the root. "V" and "M" have length 1, and "VM" has
    // length 2. "P" also has length 1, so GenCount 0 draws nothing, not even the root.
    if (motif_.GenCount < static_cast<int32_t>(key.size()) || persId == 0)
        return;
    const bool root = key == "P";
    if (!root)
        DrawOneSlot(canvas, motif, key, persId, baseFontSize, topOffset);
    const std::vector<int32_t> parents = ParentsOf(persId);
    const std::string base = root ? std::string() : key;
    if (!parents.empty())
        DrawAncestorSlot(canvas, motif, base + "V", parents[0], baseFontSize, topOffset);
    if (parents.size() >= 2)
        DrawAncestorSlot(canvas, motif, base + "M", parents[1], baseFontSize, topOffset);
    // The root is painted after all its ancestors, so its lines lie over any ancestor lines they
    // overlap; every other slot is painted before its parents.
    if (root)
        DrawOneSlot(canvas, motif, key, persId, baseFontSize, topOffset);
}

void TOrnamentalSlots::DrawOneSlot(QPainter& canvas, const TIniFile& motif, const std::string& key, int32_t persId,
                                   int32_t baseFontSize, int32_t topOffset)
{
    // Coordinates are divided like the common values; the angle is not.
    const int32_t div = motif_.PreviewDivisor < 1 ? 1 : motif_.PreviewDivisor;
    TSlotGeometry g;
    g.X0 = motif.ReadInteger("coordinates", key + "_x", 0) / div;
    g.Y0 = motif.ReadInteger("coordinates", key + "_y", 0) / div;
    g.Angle = motif.ReadInteger("coordinates", key + "_Angle", 0);
    // A stored 450 becomes 45.0 degrees.
    if (motif_.AngleInTenths)
        g.Angle /= 10.0;
    const int32_t f = motif.ReadInteger("coordinates", key + "_FontFact", 100);
    // The factor is a percentage, 100 by default. TileHeight 60 at 75 gives BoxHeight 45, and base
    // size 10 gives 7.5, which rounds to 8.
    g.BoxHeight = RoundHalfEven(static_cast<double>(motif_.TileHeight) * f / 100.0);
    const int32_t fontSize = RoundHalfEven(static_cast<double>(baseFontSize) * f / 100.0);
    QFont font = canvas.font();
    font.setPointSize(fontSize < 1 ? 1 : fontSize);
    // The font stays set on the canvas; each slot sets its own size before measuring.
    canvas.setFont(font);

    const std::vector<std::string> lines = SlotTexts(ReadPerson(persId), motif_.LineCount, options_);
    if (lines.empty())
        return;
    // The metrics are taken on the canvas device, so widths match the drawing resolution.
    const QFontMetrics fm(font, canvas.device());
    const QString m = QString::fromStdString(lines[MeasuringLine(lines, fm)]);
    g.LineCount = static_cast<int32_t>(lines.size());
    g.WidthM = fm.horizontalAdvance(m);
    g.HeightM = fm.height();
    g.RaiseHeight = fm.height();
    g.TopOffset = topOffset;
    const std::vector<QPoint> starts = SlotLineStarts(motif_, g);
    for (std::size_t i = 0; i < starts.size() && i < lines.size(); ++i)
        DrawLine(canvas, TSlotLineDrawn{key, QString::fromStdString(lines[i]), starts[i], g.Angle, fontSize});
}

bool TOrnamentalSlots::TextsFitSlots(const QFont& font, QPaintDevice* device, const std::string& key,
                                     int32_t persId) const
{
    // Slots beyond GenCount and missing persons count as fitting, with the same bounds as the
    // drawing walk.
    if (motif_.GenCount < static_cast<int32_t>(key.size()) || persId == 0)
        return true;
    const bool root = key == "P";
    auto parentsFit = [&] {
        const std::vector<int32_t> parents = ParentsOf(persId);
        const std::string base = root ? std::string() : key;
        if (!parents.empty() && !TextsFitSlots(font, device, base + "V", parents[0]))
            return false;
        if (parents.size() >= 2 && !TextsFitSlots(font, device, base + "M", parents[1]))
            return false;
        return true;
    };
    // The check follows the drawing order, and the first failure ends the walk.
    if (root && !parentsFit())
        return false;
    const std::vector<std::string> lines = SlotTexts(ReadPerson(persId), motif_.LineCount, options_);
    if (!lines.empty()) {
        const QFontMetrics fm = device ? QFontMetrics(font, device) : QFontMetrics(font);
        const QString m = QString::fromStdString(lines[MeasuringLine(lines, fm)]);
        // The test uses the scaled tile size and the font as given, without the slot's font
        // factor. It fails when the widest line is wider than the tile or all lines together are
        // taller.
        if (fm.horizontalAdvance(m) > motif_.TileWidth ||
            motif_.TileHeight < static_cast<int32_t>(lines.size()) * fm.height())
            return false;
    }
    return root || parentsFit();
}

int32_t TOrnamentalSlots::AutoFontSize(QFont font, QPaintDevice* device, int32_t rootId, int32_t current) const
{
    // Returns the size just below the first failing one: if everything fits at 2 to 11 and fails
    // at 12, the result is 11. If 2 already fails, the result is 1.
    for (int32_t size = 2; size <= MaxAutoFontSize; ++size) {
        font.setPointSize(size);
        if (!TextsFitSlots(font, device, "P", rootId))
            return size - 1;
    }
    return current;
}

} // namespace tavlo
