// The report assistant's samples taken from the program's own windows: each
// window is opened over the sample data space with the option set that the
// sample stands for, grabbed, and framed under the option's caption at the
// sample size.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>
#include <string>

namespace tavlo::samples {

constexpr int kWidth = 360;
constexpr int kHeight = 240;

QFont SampleFont(int size, bool bold = false);

// The picture under the caption, scaled to fit the rest of the sample.
QImage Framed(const QString& caption, const QImage& picture);

// Folders the windows read: the chart tiles, the ornamental motif, the HTML
// templates, and a folder for the pictures the windows write.
struct TSampleFolders {
    std::string Pic;
    std::string Ornamental;
    std::string Html;
    std::string Output;
};
// Points the program's folders at them and fills the hooks that app/ fills
// in the running program with the windows themselves; false when a folder
// could not be filled.
bool PrepareSampleViews(const TSampleFolders& folders);

// The grouped abstract (kind 0 to 5 as the group buttons), the complete
// list, the birthday list: the result table window.
QImage AbstractSample(const QString& caption, int kind);
QImage CompleteListSample(const QString& caption);
QImage BirthdayListSample(const QString& caption);
// The written summary, detailed or compressed, as the text it is.
QImage SummarySample(const QString& caption, bool compact);
// The cross-tab report window with a preset (rows R1-R3, columns C1-C3).
QImage PivotSample(const QString& caption, int32_t r1, int32_t r2, int32_t r3, int32_t c1, int32_t c2, int32_t c3);
// The HTML export's start page in the default or the colour-dialog scheme.
QImage HtmlStartPageSample(const QString& caption, bool dialogColours);
// The ancestor list by Kekulé numbers with the two display switches.
QImage KekuleSample(const QString& caption, bool roman, bool childGeneration);
// The ancestor tree: 0 the window, 1 its drawn chart, 2 its label window.
QImage AncestorTreeSample(const QString& caption, int option);
// The descendant tree: 0 the window, 1 the descendant list, 2 the drawn
// chart, 3 the label window, 4 and 5 the male and female line lists.
QImage DescendantTreeSample(const QString& caption, int option);
// The descendant tree reduced to the line of one descendant: 0 the window,
// 1 its drawn chart.
QImage DescendantLineSample(const QString& caption, int option);
// The clan tree: 0 the window, 1 its drawn chart, 2 its label window.
QImage ClanTreeSample(const QString& caption, int option);
QImage QuickViewSample(const QString& caption);
QImage RelativesSample(const QString& caption);
QImage OrnamentalSample(const QString& caption);
// The person sheet's hourglass picture of a family, joined from its two
// halves as the sheet's command saves it.
QImage HourglassSample(const QString& caption);
// The first page of the ancestor list's family book, the picture the book
// writes into the multimedia folder.
QImage FamilyBookPageSample(const QString& caption);

} // namespace tavlo::samples
