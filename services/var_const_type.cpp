/*
 * Defines the program-wide folder, start-up and settings values declared in the header, each
 * starting at its default, and reads the DEFAULTS.INI part of them at start-up.
 * ReadStartupSettings walks two tables that pair a [Common] key with the address of its global, so
 * a setting is read by adding one row. Every read passes the variable's current value as its
 * default, so a missing file, section or key leaves the initial value in place. The start-up's own
 * values (DefaultDB and [Language]) go into the returned TStartupSettings instead of into globals.
 */
#include "services/var_const_type.h"

#include "core/common_settings.h"
#include "core/ini_values.h"
#include "services/nls_support.h"

#include <utility>

namespace tavlo {

std::string ProgramDir;
std::string DatabaseDir;
std::string ProgramDatabaseDir;
std::string UserName;
std::string UserAddress;
std::string ProgramMultiMediaDir;
std::string MultiMediaDir;
std::string NLSDir;
std::string LinksDir;
std::string HTMLDir;
std::string PicDir;
std::string OrnamentalDir;
std::string HourGlassDir;
std::string BordersDir;

// Starts false, so nothing counts as locked before a data space has been selected.
bool SpaceIsReadOnly = false;

bool StartUpDone = false;
bool PortableMode = false;
// Null until the start-up takes the lock, and it stays null after a start with a GEDCOM file, so
// code that releases it has to expect null.
platform::TSingleInstanceLock* SingleInstanceMutex = nullptr;
bool GedComFileOnCommandLine = false;
uint32_t ProgramDriveSerial = 0;
std::string SearchWindowCaption;
int32_t CurrentKindOfNamesToView = 0;
int32_t CurrentKindOfPlacesToView = 0;
bool VersionCheckSucceeded = false;
std::string DeleteAtExitBlockRefFile;
std::string DeleteAtExitFieldRefFile;

// Also the default handed to the [BasicFontSize] read, so 10 remains when the key is missing.
int32_t BasicFontSize = 10;
bool MessageBoxOpen = false;

bool HTMLExportFilterData = false;
bool ShortNames = false;
bool AddPersIDToName = false;
// Of the five switches in the header's [Common] group, this is the only one that starts on. It is
// also the first row of CommonBoolKeys.
bool AncestorCalculated = true;
bool SwitchParents = false;
// These stay at zero until a chart has been drawn and stores its start box here.
int32_t StartBoxLeft = 0;
int32_t StartBoxTop = 0;
int32_t FlippedStartBoxLeft = 0;
int32_t FlippedStartBoxBottom = 0;

const std::string FilteredSurnameText = "Filtrated";
const std::string FilteredGivenNamesText = "Person";
// Starts off, so the first HTML export of a run offers the filter switched off.
bool ExportFilterWasOn = false;

// ---- Program settings of DEFAULTS.INI ----------------------------------------
bool ViewBirthDeathInTreeView = true;
bool ViewOnlyAnchestorsInTreeView = false;
bool ViewShapedAnchestorsInTreeView = true;
bool ShowMarriedDateInTree = false;
bool ViewAhnenListeShowRoman = false;
bool ViewAhnenListeShowChildGen = false;
bool AskForKekNum = false;
bool AskForMaxGen = false;
bool AskForMinGen = false;
bool ShowMarriedInAncestorList = true;
bool StammBaumCenterLeft = false;
bool StammBaumAddSourceToMM = true;
bool StammBaumShowAge = false;
bool ViewParentsAtTheEnd = true;
bool EditPersonViewGedCom = false;
int32_t GedComFileFormat = 1;
bool AltNameList = false;
int32_t PrintSmoothing = 0;
bool PlayStartSound = true;
bool ForcedDatabaseSelection = true;
bool EditPersonViewUpDownButton = false;
bool AllowSubSources = false;
bool ExpandedMarrPersList = false;
bool ExpandedDiffPersList = false;
bool ShowBiggerMarksInPageCTRL = false;
bool ViewGodParentsWithDate = false;
bool ViewSecretDescription = false;
bool UseLocalSettingsForHTML = false;
bool SavePostitionOfMainForm = false;
bool Married2Assigned = false;
bool AlwaysMarried2Assigned = false;
bool MainSecondMarried2Married = false;
bool UseColorCoding = true;
int32_t KindOfColorCode = 0;
// Read as a plain string after both tables; this value remains when the key is missing.
std::string PathToColorCodingImage = ".\\FarbkodierungHell.bmp";
int32_t StammBaumGridOrientation = 1;
int32_t AhnenListeGridOrientation = 1;
int32_t SippeGridOrientation = 1;

namespace {

// The [Common] switches in the order the start-up reads them.
const std::pair<const char*, bool*> CommonBoolKeys[] = {
    {"AncestorCalculated", &AncestorCalculated},
    {"ViewBirthDeathInTreeView", &ViewBirthDeathInTreeView},
    {"ViewOnlyAnchestorsInTreeView", &ViewOnlyAnchestorsInTreeView},
    {"ViewShapedAnchestorsInTreeView", &ViewShapedAnchestorsInTreeView},
    {"ViewAhnenListeShowRoman", &ViewAhnenListeShowRoman},
    {"ViewAhnenListeShowChildGen", &ViewAhnenListeShowChildGen},
    {"StammBaumCenterLeft", &StammBaumCenterLeft},
    {"StammBaumAddSourceToMM", &StammBaumAddSourceToMM},
    {"StammBaumShowAge", &StammBaumShowAge},
    {"ViewParentsAtTheEnd", &ViewParentsAtTheEnd},
    {"ViewGodParentsWithDate", &ViewGodParentsWithDate},
    {"ViewSecretDescription", &ViewSecretDescription},
    {"UseLocalSettingsForHTML", &UseLocalSettingsForHTML},
    {"SavePostitionOfMainForm", &SavePostitionOfMainForm},
    {"SwitchParents", &SwitchParents},
    {"UseColorCoding", &UseColorCoding},
    {"EditPersonViewGedCom", &EditPersonViewGedCom},
    {"HTMLExportFilterData", &HTMLExportFilterData},
    {"AskForKekNum", &AskForKekNum},
    {"AskForMaxGen", &AskForMaxGen},
    {"AskForMinGen", &AskForMinGen},
    {"ShowMarriedInAncestorList", &ShowMarriedInAncestorList},
    {"ShortNames", &ShortNames},
    {"AltNameList", &AltNameList},
    {"PlayStartSound", &PlayStartSound},
    {"ForcedDatabaseSelection", &ForcedDatabaseSelection},
    {"AddPersIDToName", &AddPersIDToName},
    {"ShowBiggerMarksInPageCTRL", &ShowBiggerMarksInPageCTRL},
    {"EditPersonViewUpDownButton", &EditPersonViewUpDownButton},
    {"AllowSubSources", &AllowSubSources},
    {"ExpandedMarrPersList", &ExpandedMarrPersList},
    {"ExpandedDiffPersList", &ExpandedDiffPersList},
    {"Married2Assigned", &Married2Assigned},
    {"AlwaysMarried2Assigned", &AlwaysMarried2Assigned},
    {"MainSecondMarried2Married", &MainSecondMarried2Married},
    {"ShowMarriedDateInTree", &ShowMarriedDateInTree},
};

// Read before the switches. Each row writes through its own pointer and no two rows share a
// variable, so the order of the rows changes nothing.
const std::pair<const char*, int32_t*> CommonIntegerKeys[] = {
    {"StammBaumGridOrientation", &StammBaumGridOrientation},
    {"AhnenListeGridOrientation", &AhnenListeGridOrientation},
    {"SippeGridOrientation", &SippeGridOrientation},
    {"KindOfColorCode", &KindOfColorCode},
    {"GedComFileFormat", &GedComFileFormat},
};

} // namespace

TStartupSettings ReadStartupSettings(const TIniFile& ini)
{
    TStartupSettings out;
    // [BasicFontSize] is a section of its own that holds a key of the same name.
    BasicFontSize = ReadIniInteger(ini, "BasicFontSize", "BasicFontSize", BasicFontSize);
    out.DefaultDB = ReadIniString(ini, "Common", "DefaultDB", out.DefaultDB);
    for (const auto& [key, value] : CommonIntegerKeys)
        *value = ReadIniInteger(ini, "Common", key, *value);
    for (const auto& [key, value] : CommonBoolKeys)
        *value = ReadIniBool(ini, "Common", key, *value);
    PathToColorCodingImage = ReadIniString(ini, "Common", "PathToColorCodingImage", PathToColorCodingImage);
    // The [Common] values that the core keeps for itself are read here from the same file.
    ReadCommonSettings(ini);
    // The defaults come from TStartupSettings' member initializers, so LanguageMain stays empty
    // and LanguageID stays -1 when [Language] is missing.
    out.LanguageMain = ReadIniString(ini, "Language", "Main", out.LanguageMain);
    out.LanguageID = ReadIniInteger(ini, "Language", "ID", out.LanguageID);
    return out;
}

// Built with their structs' member defaults; nothing in this file reads these from DEFAULTS.INI.
TTreeViewColors TreeViewColors;
TStammBaumColors StammBaumColors;
TAhnenListeColors AhnenListeColors;
TNamensListenColors NamensListenColors;
TMarkedColors MarkedColors;
std::string AnchestorsInTreeViewV = "\xE2\x9C\x94";
std::string AnchestorsInTreeViewNV = "\xE2\x9C\x95";
TStammBaumFonts StammBaumFonts;
TAhnenListeFonts AhnenListeFonts;
TNamensListeFonts NamensListeFonts;

void ReadSearchWindowCaption()
{
    // NLSText returns a QString, which is stored as UTF-8 through toStdString.
    SearchWindowCaption = NLSText(QStringLiteral("CommonTXT"), QStringLiteral("SingleNamesListAsSearchWindowCapt"),
                                  QStringLiteral("Personen und Familien, in deren Daten das gesuchte vorkommt."))
                              .toStdString();
}

} // namespace tavlo
