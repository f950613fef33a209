// The start of the two lists' HTML book commands: the output folder from the
// save dialog, the refusal of the program's folder, the export filter, the
// window's question, the builder, and the message when the book failed.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace tavlo {

class THtmlExportRun;

// build gets the run on the chosen folder and the start page's name in it.
// The ancestor list leaves the filter state alone after a refused folder
// (filterResetOnRefusal false); the descendant list resets it.
void RunListBookExport(QWidget* owner, const std::string& question, bool filterResetOnRefusal,
                       const std::function<bool(THtmlExportRun& run, const std::string& startFile)>& build);

} // namespace tavlo
