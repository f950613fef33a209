// Program-wide folders and settings that the windows, the binding and the
// helpers share. The start-up fills them (folders first, then DEFAULTS.INI);
// the options dialog changes the settings. Values that the core itself reads
// (SysdataDir, SortSchema, date switches) live in TCoreSettings
// (core/core_settings.h) and are reached through CoreSettings().
//
// Every folder text ends with "/".
#pragma once

#include "core/core_settings.h"
#include "core/grid_building.h" // WorkStepCounter, counted by the long grid and tree work
#include "core/shared_records.h"

#include <cstdint>
#include <string>

namespace tavlo {
class TIniFile;
namespace platform {
class TSingleInstanceLock;
}
}

namespace tavlo {

// ---- Folders --------------------------------------------------------------
extern std::string ProgramDir;    // the program's folder
extern std::string DatabaseDir;   // data spaces
extern std::string MultiMediaDir; // pictures and prepared chart pages
extern std::string ProgramDatabaseDir;   // "Tavlo/Database/" beside the program
extern std::string ProgramMultiMediaDir; // "Tavlo/MultiMedia/" beside the program
extern std::string NLSDir;        // language files, beside the program
extern std::string LinksDir;      // LINKS.INI, beside the program
extern std::string HTMLDir;       // HTML template sets, beside the program
extern std::string PicDir;        // chart tiles, beside the program
extern std::string OrnamentalDir; // ornamental motifs, beside the program
extern std::string HourGlassDir;  // hourglass pictures, beside the program
extern std::string BordersDir;    // label frames, beside the program
// SysdataDir and ProgramSysdataDir: CoreSettings().

// ---- The program's user ------------------------------------------------------
// Written as the submitter's name and address whenever the header of a data
// space is rewritten.
extern std::string UserName;
extern std::string UserAddress;

// ---- Data space and library ------------------------------------------------
// The library's lock mark, handed to DsSelect: set while the selected data
// space was written by a newer program version.
extern bool SpaceIsReadOnly;
// The pair of files that the command-line import leaves in place of the
// temporary data space; removed when the program ends.
extern std::string DeleteAtExitBlockRefFile;
extern std::string DeleteAtExitFieldRefFile;

// ---- Start-up -----------------------------------------------------------------
// Set by the main window's first-paint start-up.
extern bool StartUpDone;               // the one-time start-up has run (or runs)
extern bool PortableMode;              // the program runs from a removable drive
extern uint32_t ProgramDriveSerial;    // identity of the program's drive at start
// The lock that keeps a second copy from running; none until the start-up
// takes it, none at all after a start with a GEDCOM file.
extern platform::TSingleInstanceLock* SingleInstanceMutex;
extern bool GedComFileOnCommandLine;   // started with a GEDCOM file to show
extern std::string SearchWindowCaption; // caption of list windows showing search results
// Reads SearchWindowCaption in the current language ([CommonTXT]
// "SingleNamesListAsSearchWindowCapt").
void ReadSearchWindowCaption();
// The filters with which the surname index and the place index open (0 all).
extern int32_t CurrentKindOfNamesToView;
extern int32_t CurrentKindOfPlacesToView;
// Set by the version check when it reached the server and compared.
extern bool VersionCheckSucceeded;

// ---- Windows ---------------------------------------------------------------
extern int32_t BasicFontSize; // [BasicFontSize] BasicFontSize, default 10
extern bool MessageBoxOpen;   // set while the program's message box is shown

// ---- Day spans -----------------------------------------------------------------
// Date values count days. The plausibility checks of the person editor take a
// month at its longest and a year without leap day.
constexpr int32_t OneDay = 1;
constexpr int32_t OneMonth = 31;
constexpr int32_t OneYear = 365;

// ---- [Common] settings that the services read -------------------------------
extern bool HTMLExportFilterData; // default off
extern bool ShortNames;           // default off
extern bool AddPersIDToName;      // default off
extern bool AncestorCalculated;   // default on
extern bool SwitchParents;        // default off
// Where the drawn chart put the start person's box: the upright chart's top
// left corner, the upside-down ancestor picture's lower left corner (pixels).
// The hourglass picture resets them to 2147483647 and joins its halves there.
extern int32_t StartBoxLeft;
extern int32_t StartBoxTop;
extern int32_t FlippedStartBoxLeft;
extern int32_t FlippedStartBoxBottom;

// The names a person gets that fails the export filter.
extern const std::string FilteredSurnameText;    // "Filtrated"
extern const std::string FilteredGivenNamesText; // "Person"
// The export filter's on/off choice at the end of the last HTML export of
// any window; the next export offers it again. Never stored.
extern bool ExportFilterWasOn;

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
// The smoothing the index windows print with (0 none, 1 soft, 2 strong).
extern int32_t PrintSmoothing;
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

// ---- Colours, marks and fonts of the views ---------------------------------
// One value per key of the DEFAULTS.INI sections of the same names, filled by
// LoadTreeColors and LoadTreeFonts (kernel/view_settings.h) and written back by
// the options dialog. Colours are 0x00BBGGRR (red in the low byte); the
// initial values are the defaults. The call-name marks of [CallNameChar] live
// in TCaptionSettings (core/person_caption.h), where the caption reads them.

// The family-tree window's tree view. Signed 32-bit.
struct TTreeViewColors {
    int32_t ParentBack = 40960;    // 0x00A000, green
    int32_t PersonBack = 49152;    // 0x00C000, green
    int32_t ChildBack = 61440;     // 0x00F000, light green
    int32_t MarkedBack = 8454143;  // 0x80FFFF, light yellow
    int32_t AllBack = 12058623;    // 0xB7FFFF, pale yellow
    int32_t ParentFont = 0;
    int32_t PersonFont = 0;
    int32_t ChildFont = 0;
    int32_t MarkedFont = 0;
    int32_t AllFont = 16711680;    // 0xFF0000, blue
};
extern TTreeViewColors TreeViewColors;

// The person sheet, the quick family view and the person editor. Signed 32-bit.
struct TStammBaumColors {
    int32_t BackGround = 12058623;
    int32_t CaptionBack = 12058623;
    int32_t FamilieBack = 12058623;
    int32_t PersonBack = 12058623;
    int32_t PersonDataBack = 12058623;
    int32_t PersonFreeBack = 12058623;
    int32_t SourceBack = 12058623;
    int32_t CaptionFont = 0;
    int32_t FamilieFont = 0;
    int32_t PersonFont = 16711680;
    int32_t PersonDataFont = 0;
    int32_t PersonFreeFont = 128;  // 0x000080, dark red
    int32_t SourceFont = 16711680;
};
extern TStammBaumColors StammBaumColors;

// The ancestor list. 0 to 2147483647.
struct TAhnenListeColors {
    int32_t Background = 12058623;
    int32_t Caption = 12058623;
    int32_t Familie = 12058623;
    int32_t Marker = 12058623;
    int32_t Person = 12058623;
    int32_t PersonData = 12058623;
    int32_t Generation = 8454143;
    int32_t Kekule = 12058623;
    int32_t CaptionFont = 128;
    int32_t FamilieFont = 0;
    int32_t MarkerFont = 0;
    int32_t PersonFont = 16711680;
    int32_t PersonDataFont = 0;
    int32_t GenerationFont = 0;
    int32_t KekuleFont = 0;
};
extern TAhnenListeColors AhnenListeColors;

// The name lists. 0 to 2147483647.
struct TNamensListenColors {
    int32_t BackGroundC = 12058623;
    int32_t KapitaleC = 12058623;
    int32_t PersonenC = 12058623;
    int32_t PersonenDatenC = 12058623;
    int32_t KapitaleFontC = 128;
    int32_t PersonenFontC = 16711680;
    int32_t PersonenDatenFontC = 0;
};
extern TNamensListenColors NamensListenColors;

// Marked entries. 0 to 2147483647.
struct TMarkedColors {
    int32_t BackGroundC = 255;     // 0x0000FF, red
    int32_t FontC = 12058623;
};
extern TMarkedColors MarkedColors;

// [AnchestorsInTreeView]: the marks of relatives and of other persons in the
// tree views, one character of at most four bytes each.
extern std::string AnchestorsInTreeViewV;  // U+2714 heavy check mark
extern std::string AnchestorsInTreeViewNV; // U+2715 multiplication X

// Font names, at most 128 bytes each; empty: the view's own font.
struct TStammBaumFonts {
    std::string CaptionFont;
    std::string FamilieFont;
    std::string PersonFont;
    std::string PersonDataFont;
    std::string PersonFreeFont;
    std::string SourceFont;
};
extern TStammBaumFonts StammBaumFonts;

struct TAhnenListeFonts {
    std::string CaptionFont;
    std::string FamilieFont;
    std::string GenerationFont;
    std::string KekuleFont;
    std::string MarkerFont;
    std::string PersonDataFont;
    std::string PersonFont;
};
extern TAhnenListeFonts AhnenListeFonts;

struct TNamensListeFonts {
    std::string KapitaleFont;
    std::string PersonenDatenFont;
    std::string PersonenFont;
};
extern TNamensListeFonts NamensListeFonts;

} // namespace tavlo
