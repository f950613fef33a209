// The drawn chart's run: from the tree window's button through the settings
// dialog and the optional grid compression to one picture built from tiles,
// written as one BMP or PDF file, or cut into printer-sized page pictures
// kept in the multimedia folder.
#pragma once

#include "kernel/pdf_picture.h"
#include "views/tree/tree_chart_settings_model.h"
#include "views/tree/tree_window_model.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

class TfrmStammBaumForm;

// What one build reads besides the window: the run's own choices.
struct TNiceTreeViewOptions {
    // ".BMP" or ".PDF" by its upper-case extension; empty for page output.
    std::string FileName;
    std::string Schema;
    TChartFont Font;
    // Started by another routine (labels, hourglass): for the ancestor view
    // the picture is drawn upside down.
    bool NilSender = false;
    bool SavePaper = false;
    double DynamicFactor = 1.0;
    int32_t RandomSize = 0;
    // Not owned; null uses the program's progress window.
    TTreeProgress* Progress = nullptr;
};

// The flow of the chart run on the form's active tab; the form has turned
// its grid to orientation 0 and lays it out again afterwards. sender null:
// another routine started the chart.
void PrepareTreeChart(TfrmStammBaumForm& form, QObject* sender);

// Builds the picture of the active tab's grid and writes it. False when the
// tab has no grid or a failure stopped the build (its text was shown); true
// also when the user declined the size question or cancelled the drawing,
// then written is false.
bool BuildNiceTreeView(TTreeWindowModel& window, const TNiceTreeViewOptions& options, bool& written);

// The size question's rule: the estimate in bytes against the free physical
// memory, by the upper-case extension.
bool ChartSizeNeedsQuestion(uint64_t estimate, uint64_t availPhys, const std::string& upperExtension);

// The page size for page output of tiles tileWidth pixels wide.
QSize ChartPageSize(int32_t tileWidth, bool savePaper);

// The tree name of a tab caption: the part after its last "\", "/" or ":",
// else the caption's leading characters before its first "/" or digit.
std::string ChartTreeName(const std::string& caption);
// The page file's name (no folder): the escaped page name with ".TVP".
std::string ChartPageFileName(const std::string& caption, int32_t column, int32_t row);

// Cuts the picture into pages of pageSize (pieces whole tiles without paper
// saving), writes each as a JPEG page file in MultiMediaDir; each page's
// piece is asked of the picture alone. False with the failure's text in
// error when a page could not be written.
bool WriteChartPages(const TPictureParts& picture, const std::string& caption, int32_t tileWidth, int32_t tileHeight,
                     bool savePaper, std::string& error);

// Adds the names of the prepared pages in MultiMediaDir ("*.TVP", any case,
// no folders, no dot names); the list is not cleared.
void ListPreparedChartPages(std::vector<std::string>& pages);

// The page picker's loop: print (5), delete the checked (4) or all (8)
// until the user leaves it; pages holds those left. progress null uses the
// program's progress window.
void PrintPreparedTreePages(std::vector<std::string>& pages, QWidget* owner, TTreeProgress* progress);

// Makes the folder an output file is to go into (with its parents) when it
// is not there yet, as the default output in the documents folder of a new
// user; false with the reason in error when it cannot be made.
bool MakeOutputFolder(const std::string& fileName, std::string& error);

// Writes a 24-bit Windows bitmap through a temporary file and a rename.
// False with its reason in error (too large for the format, write failure).
bool SavePictureAsBmp(const QImage& picture, const std::string& fileName, std::string& error);
// The same, the picture asked for part by part (partSide pixels wide, a
// quarter of that high), each part's rows written to their places in the
// file.
bool SavePictureAsBmp(const TPictureParts& picture, const std::string& fileName, std::string& error,
                      int partSide = kPicturePartSide);

} // namespace tavlo
