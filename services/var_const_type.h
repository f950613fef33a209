// Program-wide folders and settings that the windows, the binding and the
// helpers share. The start-up fills them (folders first, then DEFAULTS.INI);
// the options dialog changes the settings. Values that the core itself reads
// (SysdataDir, SortSchema, date switches) live in TCoreSettings
// (core/core_settings.h) and are reached through CoreSettings().
//
// Every folder text ends with "/".
#pragma once

#include "core/core_settings.h"
#include "core/shared_records.h"

#include <cstdint>
#include <string>

namespace tavlo {

// ---- Folders --------------------------------------------------------------
extern std::string ProgramDir;    // the program's folder
extern std::string DatabaseDir;   // data spaces
extern std::string MultiMediaDir; // pictures and prepared chart pages
extern std::string NLSDir;        // language files, beside the program
extern std::string LinksDir;      // LINKS.INI, beside the program
extern std::string HTMLDir;       // HTML template sets, beside the program
extern std::string PicDir;        // chart tiles, beside the program
extern std::string OrnamentalDir; // ornamental motifs, beside the program
extern std::string HourGlassDir;  // hourglass pictures, beside the program
extern std::string BordersDir;    // label frames, beside the program
// SysdataDir and ProgramSysdataDir: CoreSettings().

// ---- Data space and library ------------------------------------------------
// The library's lock mark, handed to DsSelect: set while the selected data
// space was written by a newer program version.
extern bool SpaceIsReadOnly;
// The pair of files that the command-line import leaves in place of the
// temporary data space; removed when the program ends.
extern std::string DeleteAtExitBlockRefFile;
extern std::string DeleteAtExitFieldRefFile;

// ---- Windows ---------------------------------------------------------------
extern int32_t BasicFontSize; // [BasicFontSize] BasicFontSize, default 10
extern bool MessageBoxOpen;   // set while the program's message box is shown

// ---- [Common] settings that the services read -------------------------------
extern bool HTMLExportFilterData; // default off
extern bool ShortNames;           // default off
extern bool AddPersIDToName;      // default off
extern bool AncestorCalculated;   // default on
extern bool SwitchParents;        // default off

// The names a person gets that fails the export filter.
extern const std::string FilteredSurnameText;    // "Filtrated"
extern const std::string FilteredGivenNamesText; // "Person"

} // namespace tavlo
