// Loading the colours, marks and fonts the views draw with, and the font and
// colours the user gave a single person.
#pragma once

#include <cstdint>
#include <string>

namespace tavlo {

class TIniFile;

// Fills the colour settings of VarConstType ([TreeViewColors],
// [StammBaumColors], [AhnenListeColors], [NamensListenColors],
// [MarkedColors], [AnchestorsInTreeView]) and the call-name marks of
// CaptionSettings() ([CallNameChar]) from DEFAULTS.INI in SysdataDir. A key
// that is missing or holds no valid value keeps the current value. Runs at
// start-up and each time the options dialog opens.
void LoadTreeColors();
// The font names of [StammBaumFonts], [AhnenListeFonts] and [NamensListeFonts]
// likewise.
void LoadTreeFonts();

// The font name, font colour and background colour stored for a person in
// <SysdataDir><data space>_FONTS.INI of the current data space; an empty name
// and -1 for a colour the person has none of.
void LoadPersonFont(std::string& fontName, int32_t persID, int32_t& fontColor, int32_t& backColor);
// The same from a font file read before: a view that shows many persons
// reads the file once (it may be large) and asks it for each of them.
void LoadPersonFont(const TIniFile& fonts, std::string& fontName, int32_t persID, int32_t& fontColor,
                    int32_t& backColor);

// The full path of the current data space's font file.
std::string PersonFontFileName();
// Writes the person's three keys (FONTNAME, FONTCOLOR, COLOR; colours as the
// signed decimal of 0x00BBGGRR) in one rewrite of the file; false when the
// file could not be written (the old file then stays whole).
bool SavePersonFont(int32_t persID, const std::string& fontName, int32_t fontColor, int32_t backColor);
// Removes the person's three keys in one rewrite; a person without keys
// leaves the file as it is. False when the file could not be written.
bool DeletePersonFont(int32_t persID);

} // namespace tavlo
