// Our own ornamental motif "Einfach": a tree whose crown carries 31
// medallions, the root person at the foot of the trunk and four generations
// of ancestors above, drawn by code so that the program ships a motif of its
// own. Written as the full picture, its one-sixth preview copy and the motif
// file.
#pragma once

#include <string>

namespace tavlo {

// Writes "Einfach.bmp", "_Einfach.bmp" and "Einfach.DCR" into the folder
// (with a trailing separator); false with the failing file in error.
bool WriteOrnamentalMotif(const std::string& folder, std::string* error = nullptr);

} // namespace tavlo
