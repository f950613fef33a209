/*
 * Reads the colours, call-name marks and font names that the views draw with from DEFAULTS.INI
 * into the global setting structures, and reads, writes and removes the font and colours kept for
 * one person in the data space's _FONTS.INI. Each settings section is described by a static table
 * that pairs an INI key with a pointer to a member of that section's struct. ReadColors and
 * ReadFonts walk such a table, passing each member's current value as the default, so a key the
 * file lacks leaves the member unchanged. A person's values sit under the person number as key in
 * three sections, FONTNAME, FONTCOLOR and COLOR, and saves and deletions change all three between
 * one BeginUpdate and EndUpdate.
 */
#include "kernel/view_settings.h"

#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "core/person_caption.h"
#include "services/var_const_type.h"

namespace tavlo {

namespace {

// The byte limit handed to ReadIniString for every font name in the font sections.
constexpr std::size_t kFontNameBytes = 128;
// The byte limit for the two AnchestorsInTreeView strings.
constexpr std::size_t kTreeMarkBytes = 4;

// One table row: the INI key and the int32 member of Section it fills, so one loop can serve every
// colour section.
template <class Section>
struct TColorKey {
    const char* key;
    // A pointer to member, applied to the section object with .*, so the table holds no object
    // itself.
    int32_t Section::*value;
};

template <class Section>
struct TFontKey {
    const char* key;
    std::string Section::*value;
};

// Reads the keys of one section in the order given.
template <class Section, std::size_t N>
void ReadColors(const TIniFile& ini, const char* section, Section& values, const TColorKey<Section> (&keys)[N],
                TColorRange range)
{
    // Keys are read one by one in table order; the member's value before the read is the default,
    // which is what keeps it when the key is missing or invalid.
    for (const auto& k : keys)
        values.*k.value = ReadIniColor(ini, section, k.key, values.*k.value, range);
}

template <class Section, std::size_t N>
void ReadFonts(const TIniFile& ini, const char* section, Section& values, const TFontKey<Section> (&keys)[N])
{
    // The same for font names, each cut to kFontNameBytes.
    for (const auto& k : keys)
        values.*k.value = ReadIniString(ini, section, k.key, values.*k.value, kFontNameBytes);
}

// One whole character: a mark such as "«" stays whole and never leaves a
// broken byte in a caption.
std::string ReadMark(const TIniFile& ini, const char* key, const std::string& current)
{
    // The current mark is the fallback that ReadIniString returns, and FirstUtf8Char then takes a
    // single character from it.
    return FirstUtf8Char(ReadIniString(ini, "CallNameChar", key, current));
}

std::string DefaultsIniPath()
{
    // SysdataDir is joined without a separator, so it has to end in one for the path to point
    // inside that directory.
    return CoreSettings().SysdataDir + "DEFAULTS.INI";
}

} // namespace

void LoadTreeColors()
{
    const TIniFile ini(DefaultsIniPath());

    using TV = TTreeViewColors;
    // Static, so each table is built once and shared by every later call, such as each opening of
    // the options dialog.
    static const TColorKey<TV> treeView[] = {
        {"ParentBack", &TV::ParentBack}, {"PersonBack", &TV::PersonBack}, {"ChildBack", &TV::ChildBack},
        {"MarkedBack", &TV::MarkedBack}, {"AllBack", &TV::AllBack},       {"ParentFont", &TV::ParentFont},
        {"PersonFont", &TV::PersonFont}, {"ChildFont", &TV::ChildFont},   {"MarkedFont", &TV::MarkedFont},
        {"AllFont", &TV::AllFont},
    };
    // The tree-view and StammBaum colours are read with TColorRange::AnyInt32; the three sections
    // after them pass TColorRange::NonNegative.
    ReadColors(ini, "TreeViewColors", TreeViewColors, treeView, TColorRange::AnyInt32);

    using SB = TStammBaumColors;
    static const TColorKey<SB> stammBaum[] = {
        {"BackGround", &SB::BackGround},         {"CaptionBack", &SB::CaptionBack},
        {"FamilieBack", &SB::FamilieBack},       {"PersonBack", &SB::PersonBack},
        {"PersonDataBack", &SB::PersonDataBack}, {"PersonFreeBack", &SB::PersonFreeBack},
        {"SourceBack", &SB::SourceBack},         {"CaptionFont", &SB::CaptionFont},
        {"FamilieFont", &SB::FamilieFont},       {"PersonFont", &SB::PersonFont},
        {"PersonDataFont", &SB::PersonDataFont}, {"PersonFreeFont", &SB::PersonFreeFont},
        {"SourceFont", &SB::SourceFont},
    };
    ReadColors(ini, "StammBaumColors", StammBaumColors, stammBaum, TColorRange::AnyInt32);

    using AL = TAhnenListeColors;
    static const TColorKey<AL> ahnenListe[] = {
        {"Background", &AL::Background},     {"Caption", &AL::Caption},
        {"Familie", &AL::Familie},           {"Marker", &AL::Marker},
        {"Person", &AL::Person},             {"PersonData", &AL::PersonData},
        {"Generation", &AL::Generation},     {"Kekule", &AL::Kekule},
        {"CaptionFont", &AL::CaptionFont},   {"FamilieFont", &AL::FamilieFont},
        {"MarkerFont", &AL::MarkerFont},     {"PersonFont", &AL::PersonFont},
        {"PersonDataFont", &AL::PersonDataFont}, {"GenerationFont", &AL::GenerationFont},
        {"KekuleFont", &AL::KekuleFont},
    };
    ReadColors(ini, "AhnenListeColors", AhnenListeColors, ahnenListe, TColorRange::NonNegative);

    using NL = TNamensListenColors;
    static const TColorKey<NL> namensListen[] = {
        {"BackGroundC", &NL::BackGroundC},     {"KapitaleC", &NL::KapitaleC},
        {"PersonenC", &NL::PersonenC},         {"PersonenDatenC", &NL::PersonenDatenC},
        {"KapitaleFontC", &NL::KapitaleFontC}, {"PersonenFontC", &NL::PersonenFontC},
        {"PersonenDatenFontC", &NL::PersonenDatenFontC},
    };
    ReadColors(ini, "NamensListenColors", NamensListenColors, namensListen, TColorRange::NonNegative);

    using MC = TMarkedColors;
    static const TColorKey<MC> marked[] = {{"BackGroundC", &MC::BackGroundC}, {"FontC", &MC::FontC}};
    ReadColors(ini, "MarkedColors", MarkedColors, marked, TColorRange::NonNegative);

    // A reference, so the marks read land in the shared caption settings themselves.
    TCaptionSettings& caption = CaptionSettings();
    caption.CallNameStart = ReadMark(ini, "CallNameStart", caption.CallNameStart);
    caption.CallNameEnd = ReadMark(ini, "CallNameEnd", caption.CallNameEnd);

    // Both strings come from the same section, each capped at kTreeMarkBytes, with the current
    // value as the default.
    AnchestorsInTreeViewV =
        ReadIniString(ini, "AnchestorsInTreeView", "AnchestorsInTreeViewV", AnchestorsInTreeViewV, kTreeMarkBytes);
    AnchestorsInTreeViewNV =
        ReadIniString(ini, "AnchestorsInTreeView", "AnchestorsInTreeViewNV", AnchestorsInTreeViewNV, kTreeMarkBytes);
}

void LoadTreeFonts()
{
    const TIniFile ini(DefaultsIniPath());

    using SB = TStammBaumFonts;
    static const TFontKey<SB> stammBaum[] = {
        {"CaptionFont", &SB::CaptionFont},       {"FamilieFont", &SB::FamilieFont},
        {"PersonFont", &SB::PersonFont},         {"PersonDataFont", &SB::PersonDataFont},
        {"PersonFreeFont", &SB::PersonFreeFont}, {"SourceFont", &SB::SourceFont},
    };
    ReadFonts(ini, "StammBaumFonts", StammBaumFonts, stammBaum);

    using AL = TAhnenListeFonts;
    static const TFontKey<AL> ahnenListe[] = {
        {"CaptionFont", &AL::CaptionFont}, {"FamilieFont", &AL::FamilieFont},
        {"GenerationFont", &AL::GenerationFont}, {"KekuleFont", &AL::KekuleFont},
        {"MarkerFont", &AL::MarkerFont},   {"PersonDataFont", &AL::PersonDataFont},
        {"PersonFont", &AL::PersonFont},
    };
    ReadFonts(ini, "AhnenListeFonts", AhnenListeFonts, ahnenListe);

    using NL = TNamensListeFonts;
    static const TFontKey<NL> namensListe[] = {
        {"KapitaleFont", &NL::KapitaleFont},
        {"PersonenDatenFont", &NL::PersonenDatenFont},
        {"PersonenFont", &NL::PersonenFont},
    };
    ReadFonts(ini, "NamensListeFonts", NamensListeFonts, namensListe);
}

std::string PersonFontFileName()
{
    return CoreSettings().SysdataDir + CaptionSettings().DataSpace + "_FONTS.INI";
}

void LoadPersonFont(std::string& fontName, int32_t persID, int32_t& fontColor, int32_t& backColor)
{
    const TIniFile ini(PersonFontFileName());
    LoadPersonFont(ini, fontName, persID, fontColor, backColor);
}

// Example: persID 42 gives the key "42", looked up in FONTNAME, FONTCOLOR and COLOR; a person with
// no entries gets an empty name and -1 for both colours.
void LoadPersonFont(const TIniFile& ini, std::string& fontName, int32_t persID, int32_t& fontColor,
                    int32_t& backColor)
{
    const std::string key = std::to_string(persID);
    fontName = ReadIniString(ini, "FONTNAME", key, std::string());
    fontColor = ReadIniColor(ini, "FONTCOLOR", key, -1);
    backColor = ReadIniColor(ini, "COLOR", key, -1);
}

bool SavePersonFont(int32_t persID, const std::string& fontName, int32_t fontColor, int32_t backColor)
{
    // The three keys of a person are written together: a reader never finds
    // a font name without its colours.
    TIniFile ini(PersonFontFileName());
    const std::string key = std::to_string(persID);
    // Between BeginUpdate and EndUpdate the three writes are gathered into the single rewrite the
    // header describes.
    ini.BeginUpdate();
    ini.WriteString("FONTNAME", key, fontName);
    ini.WriteInteger("FONTCOLOR", key, fontColor);
    ini.WriteInteger("COLOR", key, backColor);
    // The caller's true or false comes from EndUpdate alone, that is, from whether the rewritten
    // file was stored.
    return ini.EndUpdate();
}

// The same decimal key as SavePersonFont, so exactly the three entries a save wrote are the ones
// removed.
bool DeletePersonFont(int32_t persID)
{
    TIniFile ini(PersonFontFileName());
    const std::string key = std::to_string(persID);
    ini.BeginUpdate();
    ini.DeleteKey("FONTNAME", key);
    ini.DeleteKey("FONTCOLOR", key);
    ini.DeleteKey("COLOR", key);
    return ini.EndUpdate();
}

} // namespace tavlo
