/*
 * Builds the tables the options dialog works through: one static vector each of colour, font-name
 * and on/off settings, whose entries pair a section and key with a pointer to the program-wide
 * variable they edit and the control or sample panel that shows it. Each getter fills its vector
 * on the first call and returns that same vector afterwards, so the pointers are bound once and
 * the entry order never changes. Colour entries carry four alternative values, and SchemeValue
 * picks one of them for a scheme button. BoolSetting finds a switch by its key, IsAreaPanel
 * recognises the three area-background panels and SortSampleLines supplies the unsorted sorting
 * sample.
 */
#include "app/options_settings.h"

#include "core/core_settings.h"
#include "services/var_const_type.h"

#include <cstring>
#include <stdexcept>

namespace tavlo {

namespace {

// Plain colours all fit in the low 24 bits, while DefaultColor and every SystemColor value have a
// higher bit set, so a plain colour can never equal one of the special values.
constexpr int32_t Black = 0x000000;
constexpr int32_t White = 0xFFFFFF;
constexpr int32_t PaleYellow = 0xB7FFFF;
constexpr int32_t LightYellow = 0x80FFFF;
constexpr int32_t Blue = 0xFF0000;
constexpr int32_t DarkRed = 0x000080;
// This is the Schema value of every entry made by Back or Font and of both MarkedColors entries;
// only the eight hand-written tree-view rows use system colours instead.
constexpr int32_t DefaultColor = 0x20000000;

// Sets the top bit over the index and keeps the index unchanged in the low bits, so
// SystemColor(13) is 0x8000000D.
constexpr int32_t SystemColor(uint32_t index)
{
    return static_cast<int32_t>(0x80000000u | index);
}
// These are used only by the tree view's rows: the caption pair for the parent, person and child
// rows, and the highlight pair for the marked row.
constexpr int32_t CaptionColor = SystemColor(2);
constexpr int32_t CaptionTextColor = SystemColor(9);
constexpr int32_t HighlightColor = SystemColor(13);
constexpr int32_t HighlightTextColor = SystemColor(14);

// Ordinary backgrounds turn white on black-on-white, texts black; the
// scheme leaves both to the platform.
TColorSetting Back(const char* section, const char* key, int32_t* value, int32_t reset, const char* panel)
{
    return {section, key, value, reset, DefaultColor, White, Black, panel, false};
}
// Mirrors Back, with the two contrast values swapped and Font set to true. A Back entry and a Font
// entry for the same panel therefore always contrast under either contrast scheme:
// pnlStammBaumCaption gets a White background and Black text under csBlackWhite.
TColorSetting Font(const char* section, const char* key, int32_t* value, int32_t reset, const char* panel)
{
    return {section, key, value, reset, DefaultColor, Black, White, panel, true};
}

} // namespace

// Returns the field that belongs to the scheme; csReset and any value outside the four enumerators
// both give Reset. For example, the MarkedBack entry yields LightYellow for csReset,
// HighlightColor for csSchema and Black for csBlackWhite.
int32_t SchemeValue(const TColorSetting& setting, TColorScheme scheme)
{
    switch (scheme) {
    case csReset:
        return setting.Reset;
    case csSchema:
        return setting.Schema;
    case csBlackWhite:
        return setting.BlackWhite;
    case csWhiteBlack:
        return setting.WhiteBlack;
    }
    return setting.Reset;
}

// The references t, s, a and n are taken on every call but are only read while the static vector
// is built on the first one. Later calls return that same vector, whose Value pointers keep
// pointing at the global colour structures. A panel that has both colours appears twice, once with
// Font false and once with Font true. The three area backgrounds have only a background entry.
const std::vector<TColorSetting>& ColorSettings()
{
    TTreeViewColors& t = TreeViewColors;
    TStammBaumColors& s = StammBaumColors;
    TAhnenListeColors& a = AhnenListeColors;
    TNamensListenColors& n = NamensListenColors;
    // One pointer per group keeps every entry of a section on the same spelling of the section
    // name.
    static const char* const tv = "TreeViewColors";
    static const char* const sb = "StammBaumColors";
    static const char* const al = "AhnenListeColors";
    static const char* const nl = "NamensListenColors";
    // This is a function-local static, so the list is built exactly once, on the first call, and
    // later calls skip this initialiser.
    static const std::vector<TColorSetting> settings = {
        // The tree view's own rows take the caption colours of the system, its
        // marked rows the highlight; marked rows stay the opposite pair in the
        // contrast schemes so that they remain visible.
        {tv, "ParentBack", &t.ParentBack, 0x00A000, CaptionColor, White, Black, "pnlTreeViewColorParent", false},
        {tv, "PersonBack", &t.PersonBack, 0x00C000, CaptionColor, White, Black, "pnlTreeViewColorHimself", false},
        {tv, "ChildBack", &t.ChildBack, 0x00F000, CaptionColor, White, Black, "pnlTreeViewColorChilds", false},
        {tv, "MarkedBack", &t.MarkedBack, LightYellow, HighlightColor, Black, White, "pnlTreeViewColorMarked", false},
        Back(tv, "AllBack", &t.AllBack, PaleYellow, "pnlTreeViewColorAll"),
        {tv, "ParentFont", &t.ParentFont, Black, CaptionTextColor, Black, White, "pnlTreeViewColorParent", true},
        {tv, "PersonFont", &t.PersonFont, Black, CaptionTextColor, Black, White, "pnlTreeViewColorHimself", true},
        {tv, "ChildFont", &t.ChildFont, Black, CaptionTextColor, Black, White, "pnlTreeViewColorChilds", true},
        {tv, "MarkedFont", &t.MarkedFont, Black, HighlightTextColor, White, Black, "pnlTreeViewColorMarked", true},
        Font(tv, "AllFont", &t.AllFont, Blue, "pnlTreeViewColorAll"),

        Back(sb, "BackGround", &s.BackGround, PaleYellow, "pnlStammBaumBackGround"),
        Back(sb, "CaptionBack", &s.CaptionBack, PaleYellow, "pnlStammBaumCaption"),
        Back(sb, "FamilieBack", &s.FamilieBack, PaleYellow, "pnlStammBaumFamilie"),
        Back(sb, "PersonBack", &s.PersonBack, PaleYellow, "pnlStammBaumPerson"),
        Back(sb, "PersonDataBack", &s.PersonDataBack, PaleYellow, "pnlStammBaumPersonData"),
        Back(sb, "PersonFreeBack", &s.PersonFreeBack, PaleYellow, "pnlStammBaumPersonFree"),
        Back(sb, "SourceBack", &s.SourceBack, PaleYellow, "pnlStammBaumSource"),
        Font(sb, "CaptionFont", &s.CaptionFont, Black, "pnlStammBaumCaption"),
        Font(sb, "FamilieFont", &s.FamilieFont, Black, "pnlStammBaumFamilie"),
        Font(sb, "PersonFont", &s.PersonFont, Blue, "pnlStammBaumPerson"),
        Font(sb, "PersonDataFont", &s.PersonDataFont, Black, "pnlStammBaumPersonData"),
        Font(sb, "PersonFreeFont", &s.PersonFreeFont, DarkRed, "pnlStammBaumPersonFree"),
        Font(sb, "SourceFont", &s.SourceFont, Blue, "pnlStammBaumSource"),

        Back(al, "Background", &a.Background, PaleYellow, "pnlAhnenListeBackground"),
        Back(al, "Caption", &a.Caption, PaleYellow, "pnlAhnenListeCaption"),
        Back(al, "Familie", &a.Familie, PaleYellow, "pnlAhnenListeFamilie"),
        Back(al, "Marker", &a.Marker, PaleYellow, "pnlAhnenListeMarker"),
        Back(al, "Person", &a.Person, PaleYellow, "pnlAhnenListePerson"),
        Back(al, "PersonData", &a.PersonData, PaleYellow, "pnlAhnenListePersonData"),
        Back(al, "Generation", &a.Generation, LightYellow, "pnlAhnenListeGeneration"),
        Back(al, "Kekule", &a.Kekule, PaleYellow, "pnlAhnenListeKekule"),
        Font(al, "CaptionFont", &a.CaptionFont, DarkRed, "pnlAhnenListeCaption"),
        Font(al, "FamilieFont", &a.FamilieFont, Black, "pnlAhnenListeFamilie"),
        Font(al, "MarkerFont", &a.MarkerFont, Black, "pnlAhnenListeMarker"),
        Font(al, "PersonFont", &a.PersonFont, Blue, "pnlAhnenListePerson"),
        Font(al, "PersonDataFont", &a.PersonDataFont, Black, "pnlAhnenListePersonData"),
        Font(al, "GenerationFont", &a.GenerationFont, Black, "pnlAhnenListeGeneration"),
        Font(al, "KekuleFont", &a.KekuleFont, Black, "pnlAhnenListeKekule"),

        Back(nl, "BackGroundC", &n.BackGroundC, PaleYellow, "pnlNamensListenBackGround"),
        Back(nl, "KapitaleC", &n.KapitaleC, PaleYellow, "pnlNamensListenKapitale"),
        Back(nl, "PersonenC", &n.PersonenC, PaleYellow, "pnlNamensListenPersonen"),
        Back(nl, "PersonenDatenC", &n.PersonenDatenC, PaleYellow, "pnlNamensListenPersonenDaten"),
        Font(nl, "KapitaleFontC", &n.KapitaleFontC, DarkRed, "pnlNamensListenKapitale"),
        Font(nl, "PersonenFontC", &n.PersonenFontC, Blue, "pnlNamensListenPersonen"),
        Font(nl, "PersonenDatenFontC", &n.PersonenDatenFontC, Black, "pnlNamensListenPersonenDaten"),

        {"MarkedColors", "BackGroundC", &MarkedColors.BackGroundC, 0x0000FF, DefaultColor, Black, White, "pnlMarked",
         false},
        {"MarkedColors", "FontC", &MarkedColors.FontC, PaleYellow, DefaultColor, White, Black, "pnlMarked", true},
    };
    return settings;
}

// Built once, the same way as ColorSettings. Every panel named here also appears in ColorSettings,
// so one sample panel shows both a colour pair and a font name. No tree-view, pnlMarked or
// area-background panel has a font entry.
const std::vector<TFontSetting>& FontSettings()
{
    TStammBaumFonts& s = StammBaumFonts;
    TAhnenListeFonts& a = AhnenListeFonts;
    TNamensListeFonts& n = NamensListeFonts;
    static const std::vector<TFontSetting> settings = {
        {"StammBaumFonts", "CaptionFont", &s.CaptionFont, "cbxStammBaumCaptionFontName", "pnlStammBaumCaption"},
        {"StammBaumFonts", "FamilieFont", &s.FamilieFont, "cbxStammBaumFamilieFontName", "pnlStammBaumFamilie"},
        {"StammBaumFonts", "PersonFont", &s.PersonFont, "cbxStammBaumPersonFontName", "pnlStammBaumPerson"},
        {"StammBaumFonts", "PersonDataFont", &s.PersonDataFont, "cbxStammBaumPersonDataFontName",
         "pnlStammBaumPersonData"},
        {"StammBaumFonts", "PersonFreeFont", &s.PersonFreeFont, "cbxStammBaumPersonFreeFontName",
         "pnlStammBaumPersonFree"},
        {"StammBaumFonts", "SourceFont", &s.SourceFont, "cbxStammBaumSourceFontName", "pnlStammBaumSource"},
        {"AhnenListeFonts", "CaptionFont", &a.CaptionFont, "cbxAhnenListeCaptionFontName", "pnlAhnenListeCaption"},
        {"AhnenListeFonts", "FamilieFont", &a.FamilieFont, "cbxAhnenListeFamilieFontName", "pnlAhnenListeFamilie"},
        {"AhnenListeFonts", "GenerationFont", &a.GenerationFont, "cbxAhnenListeGenerationFontName",
         "pnlAhnenListeGeneration"},
        {"AhnenListeFonts", "KekuleFont", &a.KekuleFont, "cbxAhnenListeKekuleFontName", "pnlAhnenListeKekule"},
        {"AhnenListeFonts", "MarkerFont", &a.MarkerFont, "cbxAhnenListeMarkerFontName", "pnlAhnenListeMarker"},
        {"AhnenListeFonts", "PersonDataFont", &a.PersonDataFont, "cbxAhnenListePersonDataFontName",
         "pnlAhnenListePersonData"},
        {"AhnenListeFonts", "PersonFont", &a.PersonFont, "cbxAhnenListePersonFontName", "pnlAhnenListePerson"},
        {"NamensListeFonts", "KapitaleFont", &n.KapitaleFont, "cbxNamensListenKapitaleFontName",
         "pnlNamensListenKapitale"},
        {"NamensListeFonts", "PersonenDatenFont", &n.PersonenDatenFont, "cbxNamensListenPersonenDatenFontName",
         "pnlNamensListenPersonenDaten"},
        {"NamensListeFonts", "PersonenFont", &n.PersonenFont, "cbxNamensListenPersonenFontName",
         "pnlNamensListenPersonen"},
    };
    return settings;
}

// Built once on the first call. core is the object CoreSettings() returns at that moment; three
// entries (AllowExtendedInput, CutLeadingZeroInDate and MakeAlwasyLongDate) point into it, and the
// other 35 point at global switches. Box names mostly read cbx plus the key, but not for
// ViewBirthDeathInTreeView or the last three entries, so look a box up through this table rather
// than building its name. Keys must stay unique, because BoolSetting returns the first match.
const std::vector<TBoolSetting>& BoolSettings()
{
    TCoreSettings& core = CoreSettings();
    static const std::vector<TBoolSetting> settings = {
        {"ViewBirthDeathInTreeView", &ViewBirthDeathInTreeView, "cbxTreeViewShowDateBirthDeath",
         "Geburts- und Sterbejahr mit in der Liste anzeigen?"},
        {"ViewOnlyAnchestorsInTreeView", &ViewOnlyAnchestorsInTreeView, "cbxViewOnlyAnchestorsInTreeView",
         "Nur direkte Verwandte anzeigen?"},
        {"ViewShapedAnchestorsInTreeView", &ViewShapedAnchestorsInTreeView, "cbxViewShapedAnchestorsInTreeView",
         "Verwandte markieren?"},
        {"ViewAhnenListeShowRoman", &ViewAhnenListeShowRoman, "cbxAhnenListeShowRoman",
         "Generationen mit römischen Ziffern anzeigen"},
        {"ViewAhnenListeShowChildGen", &ViewAhnenListeShowChildGen, "cbxAhnenListeShowChildGen",
         "Kinder als erste Generation bezeichnen"},
        {"AskForKekNum", &AskForKekNum, "cbxAskForKekNum", "Die erste Nummer in der Kekuléliste erfragen"},
        {"AskForMaxGen", &AskForMaxGen, "cbxAskForMaxGen", "Anzahl der Generationen in der Kekuléliste erfragen"},
        {"AskForMinGen", &AskForMinGen, "cbxAskForMinGen",
         "Erfragen, ab welcher Generation die Namen ausgeschrieben werden"},
        {"ShowMarriedInAncestorList", &ShowMarriedInAncestorList, "cbxShowMarriedInAncestorList",
         "Heiratsdaten mit anzeigen"},
        {"StammBaumCenterLeft", &StammBaumCenterLeft, "cbxStammBaumCenterLeft",
         "Freie Texte linkbündig statt zentriert ausrichten?"},
        {"StammBaumAddSourceToMM", &StammBaumAddSourceToMM, "cbxStammBaumAddSourceToMM",
         "Fotos in Quellen zur Fotoansicht hinzufügen"},
        {"StammBaumShowAge", &StammBaumShowAge, "cbxStammBaumShowAge", "Alter der Personen anzeigen"},
        {"ViewParentsAtTheEnd", &ViewParentsAtTheEnd, "cbxViewParentsAtTheEnd",
         "Eltern am Ende der Personendaten anzeigen"},
        {"EditPersonViewGedCom", &EditPersonViewGedCom, "cbxEditPersonViewGedCom",
         "Detailinformationen zu Personen zugänglich"},
        {"HTMLExportFilterData", &HTMLExportFilterData, "cbxHTMLExportFilterData", "HTML-Export filterbar"},
        {"ShortNames", &ShortNames, "cbxShortNames", "Verkürzte Namen (Rufnamen bzw. Abkürzungen)"},
        {"AltNameList", &AltNameList, "cbxAltNameList", "Alternative Namensliste"},
        {"PlayStartSound", &PlayStartSound, "cbxPlayStartSound", "Begrüßungston spielen"},
        {"ForcedDatabaseSelection", &ForcedDatabaseSelection, "cbxForcedDatabaseSelection",
         "Datenbank bei Programmstart erfragen"},
        {"EditPersonViewUpDownButton", &EditPersonViewUpDownButton, "cbxEditPersonViewUpDownButton",
         "Eingabemaske scrollbar (für Netbooks)"},
        {"AllowSubSources", &AllowSubSources, "cbxAllowSubSources", "Unterquellen erlauben"},
        {"AllowExtendedInput", &core.AllowExtendedInput, "cbxAllowExtendedInput", "Eingabehilfe aktivieren"},
        {"ExpandedMarrPersList", &ExpandedMarrPersList, "cbxExpandedMarrPersList",
         "Um Heiratsdaten erweiterte Personenlisten"},
        {"ExpandedDiffPersList", &ExpandedDiffPersList, "cbxExpandedDiffPersList",
         "Um Scheidungsdaten erweiterte Personenlisten"},
        {"ShowMarriedDateInTree", &ShowMarriedDateInTree, "cbxShowMarriedDateInTree", "Heiratsdatum anzeigen?"},
        {"AddPersIDToName", &AddPersIDToName, "cbxAddPersIDToName", "Allen Namen die interne Nummer voranstellen"},
        {"ShowBiggerMarksInPageCTRL", &ShowBiggerMarksInPageCTRL, "cbxShowBiggerMarksInPageCTRL",
         "Dickere Markierungen in der Personeneingabe"},
        {"ViewGodParentsWithDate", &ViewGodParentsWithDate, "cbxViewGodParentsWithDate",
         "Paten mit Geburts- und Sterbejahr anzeigen"},
        {"CutLeadingZeroInDate", &core.CutLeadingZeroInDate, "cbxCutLeadingZeroInDate",
         "Führende Nullen im Datum abschneiden (z: B.: 0819 = 819)"},
        {"ViewSecretDescription", &ViewSecretDescription, "cbxViewSecretDescription",
         "Vertrauliche Bemerkungen ermöglichen"},
        {"MakeAlwasyLongDate", &core.MakeAlwasyLongDate, "cbxMakeAlwasyLongDate",
         "Stets vollständiges Datum anzeigen"},
        {"UseLocalSettingsForHTML", &UseLocalSettingsForHTML, "cbxUseLocalSettingsForHTML",
         "Beim HTML-Export die Farben der Stammtafel (Hintergrund und Schriftfarbe der Personen) übernehmen"},
        {"SavePostitionOfMainForm", &SavePostitionOfMainForm, "cbxSavePostitionOfMainForm",
         "Die Größe und Position des Hauptfensters wiederherstellen"},
        {"SwitchParents", &SwitchParents, "cbxSwitchParents",
         "Position der Anzeige von Frauen und Männern tauschen"},
        {"UseColorCoding", &UseColorCoding, "cbxUseColorCoding",
         "Farbkodierung in Ansichten verwenden (derzeit nur Familienansicht)."},
        {"Married2Assigned", &Married2Assigned, "cbxCaptionsAndExportsMarried2Assigned",
         "Bei fehlendem Heiratsdatum statt \"Heirat\" das Wort \"Verbunden\" anzeigen"},
        {"AlwaysMarried2Assigned", &AlwaysMarried2Assigned, "cbxCaptionsAndExportsAlwaysMarried2Assigned",
         "Immer statt \"Heirat\" das Wort \"Verbunden\" anzeigen"},
        {"MainSecondMarried2Married", &MainSecondMarried2Married, "cbxCaptionsAndExportsMainSecondMarried2Married",
         "Statt \"Haupt- und Nebenheirat\" neutral \"Heirat\" anzeigen (Nur Eingabemaske)"},
    };
    return settings;
}

// Walks BoolSettings in order with strcmp, so the match is case-sensitive and the first entry with
// an equal key wins. An unknown key throws std::logic_error with the key in its message instead of
// returning anything. key must point to a valid string, because both strcmp and the message read
// it.
const TBoolSetting& BoolSetting(const char* key)
{
    for (const TBoolSetting& setting : BoolSettings())
        if (std::strcmp(setting.Key, key) == 0)
            return setting;
    throw std::logic_error(std::string("unknown switch ") + key);
}

// Makes an exact, case-sensitive comparison with the three area-background panels of
// ColorSettings; every other panel, including the tree view's panels and pnlMarked, gives false.
// The spellings differ between groups (BackGround and Background), so these literals must match
// the table entries character for character. panel must not be null.
bool IsAreaPanel(const char* panel)
{
    return std::strcmp(panel, "pnlStammBaumBackGround") == 0 || std::strcmp(panel, "pnlAhnenListeBackground") == 0 ||
           std::strcmp(panel, "pnlNamensListenBackGround") == 0;
}

// Returns a new vector on each call, so callers can sort or change it freely. The first line is a
// caption that starts with a minus sign. The others place umlaut spellings beside ae and plain
// spellings, as in Bäcker, Baecker and Badke, so their order after a sort depends on how umlauts
// are collated.
std::vector<std::string> SortSampleLines()
{
    return {"-Beispiel für die Sortierung", "Bäcker", "Bädke", "Badke", "Baecker", "Göbel",
            "Goethe", "Goldmann", "Göthe", "Götz"};
}

} // namespace tavlo
