/*
 * Draws one box of a tree chart: the tile picture, scaled by the generation's shrink factor and
 * moved by a random drift, then either the cell's own text or the person or couple it stands for.
 * BuildTreeChartBoxTexts is the entry point. It reads persons and families through TBoxSource,
 * which uses the stored reads of TChartBoxReads when one is passed and TavloImport otherwise.
 * TChartBoxReads::ReadFor makes the same reads in the same order, so a cell read beforehand holds
 * everything its drawing asks for. The canvas font is changed for the box and restored at the end.
 */
#include "kernel/chart_box_texts.h"

#include "core/gedcom_dates.h"
#include "core/person_caption.h"
#include "core/person_records.h"
#include "core/random.h"
#include "core/rounding.h"
#include "core/text_trim.h"
#include "kernel/text_fitting.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <QGuiApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tavlo {

// Generations 0–11 keep their number as step, 12 also maps to 11, 13–15 to 12, 16–19 to 13 and
// 20–63 to 14; anything outside 0–63 gives -1.
int32_t GenerationStep(int32_t generation)
{
    if (generation < 0 || generation > 63)
        return -1;
    if (generation <= 11)
        return generation;
    if (generation == 12)
        return 11;
    if (generation <= 15)
        return 12;
    if (generation <= 19)
        return 13;
    return 14;
}

double GenerationScale(int32_t generation, double shrink)
{
    const int32_t step = GenerationStep(generation);
    // Steps 0 and -1 give scale 1; otherwise shrink is raised to the step, e.g. shrink 0.9 at
    // generation 14 (step 12) gives about 0.28.
    return step >= 1 ? std::pow(shrink, step) : 1.0;
}

namespace {

// Moves a coordinate by a random part of the room the picture leaves in its
// cell: up to percent of half that room either way.
int32_t Drift(int32_t cellSize, int32_t pictureSize, double m, int32_t percent)
{
    // In integer steps, cell 200, picture 120, m 1 and percent 50 give round(80)/2 = 40, then
    // 40*50/100 = 20, and the result is RandomInt(21)*2 - 20.
    const int32_t bound = (RoundHalfEven(std::abs(cellSize) - m * pictureSize) / 2) * percent / 100;
    return RandomInt(bound + 1) * 2 - bound;
}

// The canvas's font size in points, as the platform derives it from the
// font height.
int32_t FontSizeOf(const TCanvas& canvas)
{
    const int32_t height = canvas.Font().Height;
    if (height == 0)
        return QGuiApplication::font().pointSize();
    // A zero height falls back to the application font; otherwise, e.g., height -16 at 96 pixels
    // per inch gives 16*72/96 = 12 points.
    return RoundHalfEven(std::abs(height) * 72.0 / canvas.PixelsPerInch());
}

// Character position (from 0) of the first occurrence of what in text, or
// -1.
int64_t CharPos(const std::string& text, const std::string& what)
{
    const std::size_t at = text.find(what);
    if (what.empty() || at == std::string::npos)
        return -1;
    // The byte offset from find is turned into a character count by converting the prefix, so each
    // character before the match counts once however many bytes it takes.
    return static_cast<int64_t>(ToChars(std::string_view(text).substr(0, at)).size());
}

bool StartsWithMark(const std::string& text, const std::string& mark)
{
    // An empty mark never matches, so an unset mark adds nothing.
    return !mark.empty() && text.compare(0, mark.size(), mark) == 0;
}

// The person's caption as the chart box shows it.
std::string BoxCaption(const TPersRec& person, bool withLifeDates)
{
    return BuildPersonCaption(person, withLifeDates, false, ShortNames, false, false, AddPersIDToName,
                              AncestorCalculated);
}

// "Religion / occupation", either alone, or empty.
std::string ReligionLine(const TPersRec& person)
{
    const std::string religion = Trim(person.Religion);
    const std::string occupation = Trim(person.Occupation);
    if (!religion.empty() && !occupation.empty())
        return religion + " / " + occupation;
    // Example: religion "rk" and occupation "Bauer" give "rk / Bauer".
    return religion.empty() ? occupation : religion;
}

struct TBoxFrame {
    double M = 1;        // scale of the generation
    double P = 0;        // line pitch
    int32_t T = 0;       // top of the picture
    int32_t A = 0;       // left of the text area
    int32_t Right = 0;   // right of the text area
    int32_t Bottom = 0;  // bottom of the text area
};

// The four lines of one person, or of one spouse of a couple: name line 1
// and 2, life line, religion line, each at its height below the picture's
// top.
struct TLineHeights {
    int32_t Name1, Name2, Life, Religion;
};

void DrawLine(TCanvas& canvas, const TBoxFrame& f, int32_t offset, const std::string& text)
{
    if (text.empty())
        return;
    const int32_t top = f.T + offset;
    canvas.TextRect(TRect{f.A, top, f.Right, f.Bottom}, f.A, top, text);
}

// The name, life and religion lines of a person; marks in front of name
// line 1 as the caller decides them.
void DrawPersonLines(TCanvas& canvas, const TBoxFrame& f, const TLineHeights& h, const std::string& name1,
                     const std::string& name2, const TPersRec& person)
{
    DrawLine(canvas, f, h.Name1, name1);
    DrawLine(canvas, f, h.Name2, name2);
    DrawLine(canvas, f, h.Life,
             Trim(LifeDatesWithPlacesText(person.BirthDate, person.BirthPlace, person.DeathDate, person.DeathPlace)));
    DrawLine(canvas, f, h.Religion, ReligionLine(person));
}

// Where a box's persons and families come from: the binding, or the reads
// taken beforehand.
struct TBoxSource {
    const TChartBoxReads* Reads = nullptr;

    // With stored reads their flag answers; without them the data space counts as present exactly
    // when TavloImport exists. DrawFamilyBox tests this before Family and Members are used.
    bool HasDataSpace() const { return Reads ? Reads->HasDataSpace() : TavloImport != nullptr; }
    // The person with the captions a box shows (the one with life dates
    // only where withDates is set).
    bool Person(int32_t persId, bool withDates, TChartBoxReads::TPerson& person) const
    {
        // A stored person is copied whole; a person not read beforehand gives false, and nothing
        // is drawn for it.
        if (Reads) {
            const TChartBoxReads::TPerson* read = Reads->Person(persId);
            if (read)
                person = *read;
            return read != nullptr;
        }
        if (!TavloImport || !TavloImport->GetPersByID(persId, person.Rec))
            return false;
        // The live path builds the dated caption only on request, and whether it holds dates
        // follows ViewBirthDeathInTreeView.
        person.Caption = BoxCaption(person.Rec, false);
        if (withDates)
            person.CaptionWithDates = BoxCaption(person.Rec, ViewBirthDeathInTreeView);
        return true;
    }
    bool Family(int32_t famId, TFamDataRec& family) const
    {
        return Reads ? Reads->Family(famId, family) : TavloImport->GetFamData(famId, family, false);
    }
    void Members(int32_t famId, TStringObjectList& members) const
    {
        // A family not among the stored reads leaves members as they came in, which is empty for
        // the only caller.
        if (Reads)
            Reads->Members(famId, members);
        else
            TavloImport->GetPersIdsByFamId(famId, members, SwitchParents);
    }
};

// The person of a family member entry; false for "0" and for an entry that
// names no number.
bool MemberId(const std::string& entry, int32_t& persId)
{
    const std::string id = Trim(entry);
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), persId);
    // The whole trimmed entry must be one number: " 12 " gives 12, while "12a" and "" give false.
    return ec == std::errc() && end == id.data() + id.size();
}

void DrawPersonBox(const TBoxSource& source, TCanvas& canvas, const TBoxFrame& f, const std::string& cellText,
                   int32_t tileWidth, int32_t persId)
{
    TChartBoxReads::TPerson read;
    if (!source.Person(persId, false, read))
        return;
    const TPersRec& person = read.Rec;
    std::string name1;
    std::string name2;
    // Names are split at 95% of the scaled tile width, e.g. tile 200 at scale 0.81 gives 154
    // pixels.
    SplitTextToWidth(read.Caption, name1, name2, canvas, RoundHalfEven(tileWidth * f.M * 0.95), false);
    const TCaptionSettings& marks = CaptionSettings();
    // Both tests look at the start of the cell text and act independently; when both match, the
    // end mark lands in front.
    if (StartsWithMark(cellText, marks.CallNameStart))
        name1 = marks.CallNameStart + name1;
    if (StartsWithMark(cellText, marks.CallNameEnd))
        name1 = marks.CallNameEnd + name1;
    const auto n = [](double v) { return RoundHalfEven(v); };
    // Offsets mix the pitch with scaled nudges; with pitch 20 and scale 1 they are 6, 18, 46 and
    // 58 pixels below the picture's top.
    const TLineHeights h{n(f.P * 0) + n(f.M * 6), n(f.P * 1) - n(f.M * 2), n(f.P * 2) + n(f.M * 6),
                         n(f.P * 3) - n(f.M * 2)};
    DrawPersonLines(canvas, f, h, name1, name2, person);
}

// One spouse of a family box: "NN" for a member entry "0"; nothing when the
// entry names no person that can be read.
void DrawSpouse(const TBoxSource& source, TCanvas& canvas, const TBoxFrame& f, const TLineHeights& h,
                const std::string& cellText, int32_t tileWidth, const std::string& entry)
{
    // A member entry "0" stands for an unknown spouse and is drawn as "NN" on both name lines.
    if (Trim(entry) == "0") {
        DrawLine(canvas, f, h.Name1, "NN");
        DrawLine(canvas, f, h.Name2, "NN");
        return;
    }
    int32_t persId = 0;
    TChartBoxReads::TPerson read;
    if (!MemberId(entry, persId) || !source.Person(persId, true, read))
        return;
    const TPersRec& person = read.Rec;
    std::string name1;
    std::string name2;
    SplitTextToWidth(read.Caption, name1, name2, canvas, RoundHalfEven(tileWidth * f.M * 0.95), false);
    // The chart marks a spouse by writing the mark two characters in front
    // of the caption in the cell text.
    const std::string& withDates = read.CaptionWithDates;
    const int64_t captionAt = CharPos(cellText, withDates);
    for (const std::string& mark : {CaptionSettings().CallNameStart, CaptionSettings().CallNameEnd}) {
        const int64_t markAt = CharPos(cellText, mark);
        if (markAt >= 0 && captionAt == markAt + 2)
            name1 = mark + name1;
    }
    DrawPersonLines(canvas, f, h, name1, name2, person);
}

// The family's marriage line across the middle of the box, right-aligned to
// the text area.
void DrawMarriageLine(const TBoxSource& source, TCanvas& canvas, const TBoxFrame& f, int32_t y, int32_t L,
                      int32_t cellWidth, int32_t cellHeight, int32_t tileWidth, int32_t famId)
{
    TFamDataRec fam;
    if (!source.Family(famId, fam))
        return;
    // Date and place are joined and trimmed, so one missing part leaves no stray blank; with
    // neither, no line is drawn.
    const std::string marriage = Trim(InternalDateToDisplay(fam.MarrDate, true) + " " + fam.MarrPlace);
    if (marriage.empty())
        return;
    // The line fits between the picture's edges, each inset by half the cell's excess width, and
    // is centred vertically on the cell's middle from y, not from the picture's top.
    const int32_t inset = (cellWidth - tileWidth) / 2;
    int32_t X = 0;
    const std::string text = FitMarriageLine(canvas, Trim("oo " + marriage), L + inset,
                                             L + RoundHalfEven(f.M * tileWidth) - inset, X);
    const TTextSize size = TextExtent(canvas, text);
    const int32_t top = y + cellHeight / 2 - size.Height / 2;
    canvas.TextRect(TRect{X, top, X + size.Width, top + size.Height}, X, top, text);
}

void DrawFamilyBox(const TBoxSource& source, TCanvas& canvas, const TBoxFrame& f, const std::string& cellText,
                   int32_t y, int32_t L, int32_t cellWidth, int32_t cellHeight, int32_t tileWidth, int32_t famId)
{
    if (!source.HasDataSpace())
        return;
    TStringObjectList members;
    source.Members(famId, members);
    const auto n = [](double v) { return RoundHalfEven(v); };
    // The first member fills the upper half and the second the lower; further members are not
    // drawn.
    if (members.Count() > 0) {
        const TLineHeights upper{n(f.P * 0) + n(f.M * 4), n(f.P * 1) - n(f.M * 4), n(f.P * 2) - n(f.M * 2),
                                 n(f.P * 3) - n(f.M * 10)};
        DrawSpouse(source, canvas, f, upper, cellText, tileWidth, members.Strings(0));
    }
    if (members.Count() > 1) {
        // cellHeight/2 is integer division before scaling: cellHeight 181 at scale 0.9 gives
        // round(0.9*90) = 81.
        const int32_t half = n(f.M * (cellHeight / 2));
        const TLineHeights lower{half + n(f.P * 0) - n(f.M * 0), half + n(f.P * 1) - n(f.M * 8),
                                 half + n(f.P * 2) - n(f.M * 6), half + n(f.P * 3) - n(f.M * 14)};
        DrawSpouse(source, canvas, f, lower, cellText, tileWidth, members.Strings(1));
    }
    // The marriage line is drawn even for a family without members.
    DrawMarriageLine(source, canvas, f, y, L, cellWidth, cellHeight, tileWidth, famId);
}

// The cell's own text, one or two lines centred across the tile.
void DrawCellText(TCanvas& canvas, const std::string& cellText, int32_t x, int32_t y, int32_t cellWidth,
                  int32_t cellHeight, int32_t tileWidth, int32_t tileHeight, double m)
{
    const int32_t left = x + (cellWidth - tileWidth) / 2;
    const int32_t right = left + tileWidth - 2;
    const int32_t areaWidth = right - left;
    const int32_t quarter = RoundHalfEven(m * tileHeight) / 4;
    const std::size_t br = cellText.find("\r\n");
    if (br != std::string::npos) {
        const std::string line1 = cellText.substr(0, br);
        std::string line2 = cellText.substr(br + 2);
        // The height of one line: the platform measures a text with a line
        // break as one line.
        const int32_t th = canvas.TextHeight(line1);
        // The lines sit a quarter of the scaled tile height above and below the cell's middle,
        // nudged 2 pixels towards each other: tile height 100, cell 160 and text height 14 give
        // tops y+50 and y+96.
        const int32_t top = y + cellHeight / 2 - quarter - th / 2 + 2;
        const TRect area{left, top, right, top + tileHeight - 2};
        canvas.TextRect(area, left + areaWidth / 2 - canvas.TextWidth(line1) / 2, top, line1);
        const int32_t top2 = y + cellHeight / 2 + quarter - th / 2 - 2;
        canvas.TextRect(area, left + areaWidth / 2 - canvas.TextWidth(line2) / 2, top2, line2);
        return;
    }
    const int32_t th = canvas.TextHeight(cellText);
    const int32_t top = y + cellHeight / 2 - th / 2;
    const TRect area{left, top, right, top + tileHeight - 2};
    canvas.TextRect(area, left + areaWidth / 2 - canvas.TextWidth(cellText) / 2, top, cellText);
}

} // namespace

std::string FitMarriageLine(const TCanvas& canvas, const std::string& text, int32_t areaLeft, int32_t areaRight,
                            int32_t& x)
{
    std::u32string chars = ToChars(text);
    const auto startOf = [&](const std::u32string& c) { return areaRight - canvas.TextWidth(FromChars(c)); };
    x = startOf(chars);
    bool shortened = false;
    // Characters come off the end while the right-aligned start would touch or pass areaLeft.
    while (x <= areaLeft && !chars.empty()) {
        chars.pop_back();
        shortened = true;
        x = startOf(chars);
    }
    // When any were dropped, one more goes and "..." is added; if nothing is left, the result is
    // empty and x is areaRight minus the width of an empty text.
    if (shortened && !chars.empty()) {
        chars.pop_back();
        chars += U"...";
        // Right-aligned also with the dots.
        x = startOf(chars);
    }
    return FromChars(chars);
}

void TreeChartBoxDrift(const QImage& tile, int32_t cellWidth, int32_t cellHeight, int32_t generation, double shrink,
                       int32_t driftPercent, int32_t driftDirection, int32_t& dx, int32_t& dy)
{
    dx = 0;
    dy = 0;
    if (driftPercent <= 0)
        return;
    const double m = GenerationScale(generation, shrink);
    dx = Drift(cellWidth, tile.width(), m, driftPercent);
    // A direction only forces the sign on its own axis; DriftUpOnlyToo acts like DriftUpOnly, and
    // every other value keeps the random sign.
    if (driftDirection == DriftRightOnly)
        dx = std::abs(dx);
    else if (driftDirection == DriftLeftOnly)
        dx = -std::abs(dx);
    dy = Drift(cellHeight, tile.height(), m, driftPercent);
    if (driftDirection == DriftDownOnly)
        dy = std::abs(dy);
    else if (driftDirection == DriftUpOnly || driftDirection == DriftUpOnlyToo)
        dy = -std::abs(dy);
}

void BuildTreeChartBoxTexts(TCanvas& canvas, const std::string& cellText, int32_t x, int32_t y, const QImage& tile,
                            int32_t cellWidth, int32_t cellHeight, int32_t generation, double shrink,
                            int32_t driftPercent, int32_t driftDirection, const TPersIDFamIDRec* cell,
                            const std::string& styleCode, const TChartBoxReads* reads)
{
    const TBoxSource source{reads};
    const int32_t W = tile.width();
    const int32_t H = tile.height();
    const double m = GenerationScale(generation, shrink);

    int32_t dx = 0;
    int32_t dy = 0;
    TreeChartBoxDrift(tile, cellWidth, cellHeight, generation, shrink, driftPercent, driftDirection, dx, dy);
    x += dx;
    y += dy;

    const int32_t scaledW = RoundHalfEven(m * W);
    const int32_t scaledH = RoundHalfEven(m * H);
    // The scaled picture is centred in the cell: cell 200 wide and tile 150 at scale 0.8 give 120
    // wide and L = x + 40.
    const int32_t L = x + (cellWidth - scaledW) / 2;
    const int32_t T = y + (cellHeight - scaledH) / 2;
    canvas.StretchDraw(TRect{L, T, L + scaledW, T + scaledH}, tile);

    const TGridFont savedFont = canvas.Font();
    // The font shrinks with the picture and is truncated: 12 points at scale 0.81 become 9.
    if (m != 1.0)
        canvas.SetFontSize(static_cast<int32_t>(std::trunc(FontSizeOf(canvas) * m)));
    canvas.BrushClear = true;

    // A non-border style shows only the cell's text; otherwise the box needs cell data, and
    // without it only the picture is drawn.
    if (IsNonBorderStyle(styleCode)) {
        DrawCellText(canvas, cellText, x, y, cellWidth, cellHeight, W, H, m);
    } else if (cell) {
        TBoxFrame f;
        f.M = m;
        // Nine pitches span the scaled cell height, while the text area's edges use the unscaled
        // tile size W and H.
        f.P = cellHeight * m / 9;
        f.T = T;
        f.A = L + (cellWidth - W) / 2;
        f.Right = f.A + scaledW - (cellWidth - W) / 2;
        f.Bottom = T + H - 4;
        if (cell->FamID == 0) {
            // A person box shows the first partner, or the second when the first is 0; with both 0
            // it stays empty.
            const int32_t persId = cell->FirstPartnerID != 0 ? cell->FirstPartnerID : cell->SecondPartnerID;
            if (persId != 0)
                DrawPersonBox(source, canvas, f, cellText, W, persId);
        } else {
            DrawFamilyBox(source, canvas, f, cellText, y, L, cellWidth, cellHeight, W, cell->FamID);
        }
    }
    canvas.SetFont(savedFont);
}

void TChartBoxReads::ReadPerson(int32_t persId)
{
    // Each person is read once; a failed read stores nothing, so a later call tries again.
    if (persons_.count(persId) != 0)
        return;
    TPerson person;
    if (!TavloImport->GetPersByID(persId, person.Rec))
        return;
    person.Caption = BoxCaption(person.Rec, false);
    person.CaptionWithDates = BoxCaption(person.Rec, ViewBirthDeathInTreeView);
    persons_.emplace(persId, std::move(person));
}

void TChartBoxReads::ReadFor(const TPersIDFamIDRec& cell)
{
    // Set on every call, so the last call decides whether drawing from these reads treats the data
    // space as present.
    hasDataSpace_ = TavloImport != nullptr;
    if (!hasDataSpace_)
        return;
    // The reads of BuildTreeChartBoxTexts, in its order.
    if (cell.FamID == 0) {
        const int32_t persId = cell.FirstPartnerID != 0 ? cell.FirstPartnerID : cell.SecondPartnerID;
        if (persId != 0)
            ReadPerson(persId);
        return;
    }
    if (members_.count(cell.FamID) == 0) {
        TStringObjectList members;
        TavloImport->GetPersIdsByFamId(cell.FamID, members, SwitchParents);
        members_.emplace(cell.FamID, std::move(members));
    }
    const TStringObjectList& members = members_.at(cell.FamID);
    for (int32_t i = 0; i < std::min(2, members.Count()); ++i) {
        int32_t persId = 0;
        // As in DrawSpouse, only the first two entries are read, and "0" is skipped.
        if (Trim(members.Strings(i)) != "0" && MemberId(members.Strings(i), persId))
            ReadPerson(persId);
    }
    if (families_.count(cell.FamID) == 0) {
        TFamDataRec family;
        // Only a successful read is stored; a missing family later gives no marriage line.
        if (TavloImport->GetFamData(cell.FamID, family, false))
            families_.emplace(cell.FamID, std::move(family));
    }
}

const TChartBoxReads::TPerson* TChartBoxReads::Person(int32_t persId) const
{
    const auto found = persons_.find(persId);
    return found == persons_.end() ? nullptr : &found->second;
}

bool TChartBoxReads::Family(int32_t famId, TFamDataRec& family) const
{
    const auto found = families_.find(famId);
    if (found == families_.end())
        return false;
    family = found->second;
    return true;
}

void TChartBoxReads::Members(int32_t famId, TStringObjectList& members) const
{
    const auto found = members_.find(famId);
    if (found != members_.end())
        members = found->second;
}

} // namespace tavlo
