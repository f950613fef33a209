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
class TIniFile;
}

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

// ---- Program settings of DEFAULTS.INI ----------------------------------------
// The keys the options dialog shows, with their defaults as initial values.
// The start-up reads them once (ReadStartupSettings), every read passing the
// current value as default, so a missing file, section or key keeps these.
// The four [Common] keys that the core reads (SortSchema,
// MakeAlwasyLongDate, CutLeadingZeroInDate, AllowExtendedInput) live in
// TCoreSettings; HTMLExportFilterData, ShortNames, AddPersIDToName,
// AncestorCalculated, SwitchParents and BasicFontSize stand above.
extern bool ViewBirthDeathInTreeView;        // on
extern bool ViewOnlyAnchestorsInTreeView;    // off
extern bool ViewShapedAnchestorsInTreeView;  // on
extern bool ShowMarriedDateInTree;           // off
extern bool ViewAhnenListeShowRoman;         // off
extern bool ViewAhnenListeShowChildGen;      // off
extern bool AskForKekNum;                    // off
extern bool AskForMaxGen;                    // off
extern bool AskForMinGen;                    // off
extern bool ShowMarriedInAncestorList;       // on
extern bool StammBaumCenterLeft;             // off
extern bool StammBaumAddSourceToMM;          // on
extern bool StammBaumShowAge;                // off
extern bool ViewParentsAtTheEnd;             // on
extern bool EditPersonViewGedCom;            // off
extern int32_t GedComFileFormat;             // 1: UTF-8 (0: ANSI)
extern bool AltNameList;                     // off
extern bool PlayStartSound;                  // on
extern bool ForcedDatabaseSelection;         // on
extern bool EditPersonViewUpDownButton;      // off
extern bool AllowSubSources;                 // off
extern bool ExpandedMarrPersList;            // off
extern bool ExpandedDiffPersList;            // off
extern bool ShowBiggerMarksInPageCTRL;       // off
extern bool ViewGodParentsWithDate;          // off
extern bool ViewSecretDescription;           // off
extern bool UseLocalSettingsForHTML;         // off
extern bool SavePostitionOfMainForm;         // off
extern bool Married2Assigned;                // off
extern bool AlwaysMarried2Assigned;          // off
extern bool MainSecondMarried2Married;       // off
extern bool UseColorCoding;                  // on
extern int32_t KindOfColorCode;              // 0
extern std::string PathToColorCodingImage;   // ".\FarbkodierungHell.bmp"
// [Common] keys the start-up reads beside them: the grid layout of the three
// kinds of family-tree window (written by those windows).
extern int32_t StammBaumGridOrientation;     // 1
extern int32_t AhnenListeGridOrientation;    // 1
extern int32_t SippeGridOrientation;         // 1

// What the start-up keeps for itself of the same reading.
struct TStartupSettings {
    std::string DefaultDB;    // [Common] DefaultDB: the data space chosen last
    std::string LanguageMain; // [Language] Main: empty until a language was chosen
    int32_t LanguageID = -1;  // [Language] ID
};

// Reads [BasicFontSize], [Common] and [Language] of DEFAULTS.INI into the
// program-wide values (and the core's) and returns the start-up's own values.
TStartupSettings ReadStartupSettings(const TIniFile& ini);

} // namespace tavlo
