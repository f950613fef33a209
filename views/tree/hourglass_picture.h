// The person sheet's hourglass picture ("Sanduhransicht"): the descendant
// chart of one family above the upside-down ancestor chart of one of its
// members, both drawn by the tree window's chart with the hourglass tiles and
// joined so that the two start boxes lie on one another. The sheet asks for
// the generations and offers the candidates; the rest runs here, with the
// auxiliary list and tree windows opened for the run and closed after it.
#pragma once

#include "core/shared_records.h"
#include "core/string_grid.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

namespace tavlo {

class TfrmSingleNameForm;

// The value a start box keeps when no chart drew one.
constexpr int32_t NoStartBox = 2147483647;

// Where the two charts drew their start person: the descendant chart's box
// left, the upside-down ancestor chart's box left and lower edge.
struct THourglassStartBoxes {
    int32_t DescendantLeft = NoStartBox;
    int32_t AncestorLeft = NoStartBox;
    int32_t AncestorTop = NoStartBox;
    // The values the last two chart runs left behind.
    static THourglassStartBoxes FromCharts();
    bool Complete() const
    {
        return DescendantLeft != NoStartBox && AncestorLeft != NoStartBox && AncestorTop != NoStartBox;
    }
};

// Appends every row of source (texts and objects) below the rows of dest;
// dest takes source's column count when it has fewer columns.
void AppendGridRows(TStringGrid& dest, const TStringGrid& source);

// The joined picture: white, descendants on top at x = max(0, d), ancestors
// at the bottom at x = max(0, -d) with d the difference of the start lefts,
// overlapping in a strip as high as the ancestor top. ancestorsOver: the
// ancestor half is copied last and covers the strip. A null picture when a
// start box is missing, either half is null or the sizes make no picture.
QImage ComposeHourglassPicture(const QImage& ancestors, const QImage& descendants,
                               const THourglassStartBoxes& boxes, bool ancestorsOver);

enum class THourglassJoin { Saved, NoStartBox, NotSaved };

// Joins the halves and writes the picture under output, as a BMP or a PDF by
// its extension in any case. On failure shows the message of the failure
// and writes nothing (an older file of that name stays whole); error gets
// the text shown.
THourglassJoin SaveHourglassPicture(const QImage& ancestors, const QImage& descendants,
                                    const THourglassStartBoxes& boxes, bool ancestorsOver,
                                    const std::string& output, std::string* error = nullptr);

// The join of the two rendered files with the start boxes of the last runs
// and the program's setting of which half covers the strip; once saved, the
// ready question and, on Yes, the file opened by the desktop.
THourglassJoin JoinHourglassPictures(const std::string& ancestorFile, const std::string& descendantFile,
                                     const std::string& output);

// The person pick of the sheet's candidates (TfrmSelPersonForm's): the
// modal result, persId set on OK.
using THourglassPersonPick = std::function<int(int32_t& persId, const TStringObjectList& candidates)>;

// The command from the pick on: generationsAsc and generationsDes are the
// generations before and after the person, each plus one, as chosen on the
// sheet. Ends at any Cancel; the folder of the chart tiles, the output name
// of the chart settings and the auxiliary windows are put back in every
// case.
void BuildHourglassPicture(TfrmSingleNameForm& sheet, int32_t generationsAsc, int32_t generationsDes,
                           const TStringObjectList& candidates, const THourglassPersonPick& pick);

} // namespace tavlo
