// The settings the options dialog shows and writes, each with its section,
// key, program-wide value and control: one table per kind, in the order the
// dialog writes them to DEFAULTS.INI.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

// A colour key, its sample panel (background or font colour) and its value
// under each of the four colour-scheme buttons.
struct TColorSetting {
    const char* Section;
    const char* Key;
    int32_t* Value;
    int32_t Reset;
    int32_t Schema;
    int32_t BlackWhite;
    int32_t WhiteBlack;
    const char* Panel;
    bool Font; // the panel's font colour, else its background
};
enum TColorScheme { csReset, csSchema, csBlackWhite, csWhiteBlack };
int32_t SchemeValue(const TColorSetting& setting, TColorScheme scheme);
const std::vector<TColorSetting>& ColorSettings();

// A font-name key with its drop-down list and sample panel.
struct TFontSetting {
    const char* Section;
    const char* Key;
    std::string* Value;
    const char* List;
    const char* Panel;
};
const std::vector<TFontSetting>& FontSettings();

// A [Common] switch and its check box.
struct TBoolSetting {
    const char* Key;
    bool* Value;
    const char* Box;
    const char* Caption;
};
const std::vector<TBoolSetting>& BoolSettings();
const TBoolSetting& BoolSetting(const char* key);

// The panels that show a whole area: their font colour is the inverse of
// their background.
bool IsAreaPanel(const char* panel);

// The sorting sample as it stands before the first sort.
std::vector<std::string> SortSampleLines();

} // namespace tavlo
