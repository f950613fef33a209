#include "services/var_const_type.h"

namespace tavlo {

std::string ProgramDir;
std::string DatabaseDir;
std::string MultiMediaDir;
std::string NLSDir;
std::string LinksDir;
std::string HTMLDir;
std::string PicDir;
std::string OrnamentalDir;
std::string HourGlassDir;
std::string BordersDir;

bool SpaceIsReadOnly = false;
std::string DeleteAtExitBlockRefFile;
std::string DeleteAtExitFieldRefFile;

int32_t BasicFontSize = 10;
bool MessageBoxOpen = false;

bool HTMLExportFilterData = false;
bool ShortNames = false;
bool AddPersIDToName = false;
bool AncestorCalculated = true;
bool SwitchParents = false;

const std::string FilteredSurnameText = "Filtrated";
const std::string FilteredGivenNamesText = "Person";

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

} // namespace tavlo
