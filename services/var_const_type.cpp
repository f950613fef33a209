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

} // namespace tavlo
