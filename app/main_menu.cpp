/*
 * Describes the whole main menu as one flat table of levelled entries and turns that table into Qt
 * menus. MainMenuEntries holds the table as a function-local static, built on the first call and
 * handed out by reference after that. BuildMainMenu walks the table once, top to bottom, and uses
 * the level of the next entry to decide whether the current one opens a menu. It keeps the last
 * menu opened at each level, so deeper entries know their parent. Every menu, item and separator
 * gets the table's name as its object name, so other code finds them by name rather than by
 * position.
 */
#include "app/main_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <cstring>

namespace tavlo {

// Order matters here: an entry at level L lands in the menu opened most recently at level L-1. So
// every level-1 or level-2 entry must follow its parent, and the first entry must be at level 0.
// "Fenster" holds exactly three fixed entries, two items and a separator. The window entries added
// at run time are appended after them and are counted from index three, so adding an entry there
// shifts that count.
const std::vector<TMainMenuEntry>& MainMenuEntries()
{
    // Menus the program gives no name elsewhere carry names of their own
    // (mnuMainSearch, mnuMainReports, mnuMainHelp, mnuSynonyms, mnuDoubles,
    // mnuDescriptions, mnuGrafiks, mnuRelationshipCalculator) and separators
    // are N<number>.
    static const std::vector<TMainMenuEntry> entries = {
        {0, "mnuMainFile", "Datei"},
        {1, "mnuNewDataSpace", "Völlig neue Datenbank anlegen"},
        {1, "mnuSelectDataSpace", "Aktive Datenbank wechseln"},
        {1, "mnuRenameDataSpace", "Datenbank umbenennen"},
        {1, "mnuDublicateDataSpace", "Datenbank duplizieren"},
        {1, "mnuDelDataSpace", "Datenbank komplett löschen"},
        {2, "mnuDelDataSpaceSel", "Eine Datenbank zum Löschen wählen"},
        {2, "mnuDelDataSpaceCur", "Aktuelle Datenbank löschen"},
        {1, "N1", "-"},
        {1, "mnuSave", "Speichern", "Ctrl+S"},
        {1, "mnuChangeTitelAndComment", "Titel und Kommentar der Datenbank ändern"},
        {1, "mnuDatenbankInfo", "Informationen zur Datenbank"},
        {1, "N2", "-"},
        {1, "mnuImport", "Import"},
        {2, "mnuImportGedComFile", "GedCom Datei als neuen Datenbestand"},
        {2, "mnuImportGedComFileAdd", "GedCom Datei zwecks Überprüfung einlesen"},
        {2, "N3", "-"},
        {2, "mnuBackUpRestore", "Automatisch gesicherte Datenbank wiederherstellen (Aktueller Bestand)"},
        {2, "mnuBackUpRestoreAll", "Automatisch gesicherte Datenbank wiederherstellen (Alle Bestände)"},
        {2, "mnuSelectCompressedFileT", "-"},
        {2, "mnuSelectCompressedFile", "Komprimierten Datenbestand einlesen"},
        {1, "mnuExport", "Export"},
        {2, "mnuExportAsGedCom", "Im GedCom - Format exportieren"},
        {2, "mnuExportAsGedComOnlyShownPers", "Nur die angezeigten Personen im GedCom - Format exportieren"},
        {2, "mnuExportAsGedComWithMM", "Im GedCom - Format mitsamt allen Multimediadateien exportieren"},
        {2, "N5", "-"},
        {2, "mnuSaveAsHTML", "Als HTML-Dateien zum Hochladen ins Internet sichern"},
        {2, "mnuSaveAsShareable", "Mitsamt Betrachter (Vexil) und Multimediadateien sichern", nullptr, true},
        {2, "mnuCompressAndSend", "Aktuellen Datenbestand kodieren und via E-Mail versenden"},
        {2, "mnuTransferToPortableT", "-"},
        {2, "mnuTransferToPortable", "Neue oder geänderte Installation auf portables Laufwerk übertragen"},
        {1, "mnuGetDataFromUserT", "-"},
        {1, "mnuGetDataFromUser", "Datenbestand von Festplatte übernehmen"},
        {1, "mnuGetDataToUserT", "-"},
        {1, "mnuGetDataToUser", "Datenbestand auf Festplatte überspielen"},
        {1, "N6", "-"},
        {1, "mnuAddPersonsFromOtherDB", "Personen aus anderer Datenbank übernehmen"},
        {1, "mnuCombineDataSpaces", "Datenbanken zusammenführen"},
        {1, "N7", "-"},
        {1, "mnuEnd", "Beenden", "Alt+F4"},

        {0, "mnuWorkWith", "Bearbeiten"},
        {1, "mnuNewPerson", "Neue Person anlegen"},
        {1, "mnuDelPerson", "Einer der angezeigten Personen vollständig löschen", "Shift+Del"},
        {1, "mnuDelPersonAndFamilie", "Personen mitsamt Partner und allen untergeordneten Familien vollständig löschen"},
        {1, "N8", "-"},
        {1, "mnuSources", "Quellen"},
        {1, "mnuRepo", "Standorte"},
        {1, "mnuMM", "Medien (MM-Objekte)"},
        {1, "N9", "-"},
        {1, "mnuChangePlaces", "Ortsbezeichnungen datenbankweit ändern"},
        {1, "mnuSynonyms", "Synonyme"},
        {2, "mnuEditSynonyme", "Synonyme bearbeiten"},
        {2, "mnuSaveSynonyme", "Synonymliste exportieren"},
        {2, "mnuLoadSynonyme", "Synonymliste importieren"},

        {0, "mnuMainSearch", "Suche"},
        {1, "mnuEditSearch", "Volltextsuche"},
        {1, "mnuEditDetailSearch", "Detailsuche"},
        {1, "mnuDescriptions", "Personen mit Beschreibungen suchen"},
        {2, "mnuSearchDescriptionReg", "Personen mit regulären Beschreibungen"},
        {2, "mnuSearchDescriptionSec", "Personen mit vertraulichen Beschreibungen "},
        {1, "N10", "-"},
        {1, "mnuSearchAcendorOfTwoPersons", "Gemeinsamer Vorfahr zweier Personen suchen"},
        {1, "mnuEditSearchZeniths", "Ahnenspitzensuche"},
        {1, "mnuEditSearchIsland", "Personeninsel- / Ahnenspitzensuche"},
        {1, "mnuEditSearchIslandAndDelete", "Personeninsel-/Ahnenspitzensuche und Löschen einzelner Personen"},
        {1, "mnuDoubles", "Dublettensuche"},
        {2, "mnuEditSearchDoubleOne", "Genau"},
        {2, "mnuEditSearchDoubleTwo", "Sehr ähnlich"},
        {2, "mnuEditSearchDoubleThree", "Ähnlich"},

        {0, "mnuMainReports", "Reporte"},
        {1, "mnuAssistanceStart", "Listen- und Reportassistent starten"},
        {1, "mnuAssistanceContinue", "Listen- und Reportassistent fortführen", nullptr, true},
        {1, "N11", "-"},
        {1, "mnuListComplete", "Kompletter Inhalt der Datenbank"},
        {1, "mnuDatenbankinhaltalsAbrissPlaceName", "Inhalt der Datenbank (Nach Orten/Namen gruppiert)"},
        {1, "mnuDatenbankinhaltalsAbrissNamePlace", "Inhalt der Datenbank (Nach Namen/Orten gruppiert)"},
        {1, "mnuDatenbankinhaltalsAbrissOnlyPlace", "Inhalt der Datenbank (Nach Orten gruppiert, mit Namen)"},
        {1, "mnuDatenbankinhaltalsAbrissOnlyName", "Inhalt der Datenbank (Nach Namen gruppiert, mit Orten)"},
        {1, "mnuDatenbankinhaltalsAbrissPlace", "Inhalt der Datenbank (Nach Orten gruppiert)"},
        {1, "mnuDatenbankinhaltalsAbrissName", "Inhalt der Datenbank (Nach Namen gruppiert)"},
        {1, "N12", "-"},
        {1, "mnuGeburtstagsliste", "Geburtstagsliste"},
        {1, "mnuGeburtstagslisteRemAdd", "Geburtstage erstellen und anzeigen"},
        {1, "mnuGeburtstagslisteRemDel", "Geburtstage nicht anzeigen"},
        {1, "N13", "-"},
        {1, "mnuZusammenfassungDetail", "Ausführliche schriftliche Zusammenfassung"},
        {1, "mnuZusammenfassungKurz", "Komprimierte schriftliche Zusammenfassung"},
        {1, "mnuFamilyBook", "Umfangreiches Familienbuch in Textform erzeugen"},
        {1, "N14", "-"},
        {1, "mnuDecision", "Wahlfreie Pivot-Ansicht"},
        {1, "mnuShowBirthPlaceList", "Pivot-Ansicht der Geburtsorte"},
        {1, "mnuShowChristianPlaceList", "Pivot-Ansicht der Tauforte"},
        {1, "mnuShowDyingPlaceList", "Pivot-Ansicht der Sterbeorte"},
        {1, "mnuShowBurriedPlaceList", "Pivot-Ansicht der Beerdigungsorte"},
        {1, "mnuShowMarrigePlaceList", "Pivot-Ansicht der Heiratsorte"},
        {1, "mnuShowDivPlaceList", "Pivot-Ansicht der Scheidungsorte"},
        {1, "mnuGrafiks", "Grafiken"},
        {2, "mnuGrafiksNames", "Namen"},
        {2, "mnuGrafiksPlaces", "Orte"},

        {0, "mnuMainSetUp", "Extras"},
        {1, "mnuMainSetUpColor", "Optionen / Details der Darstellung"},
        {1, "mnuMainSetUpLanguage", "Sprachwahl"},
        {1, "mnuMainSetUpPers", "Erscheinungsbild bei Neustart"},
        {1, "N15", "-"},
        {1, "mnuRelationshipCalculator", "Verwandtschaftsrechner"},
        {2, "mnuVerwandtschaftsrechnerAktiv", "Person wählen, Verwandschaften berechnen und Rechner dauerhaft aktivieren"},
        {2, "mnuVerwandtschaftsrechnerTempActivInactiv", "Verwandschaftsrechner temporär aktivieren/deaktivieren"},
        {2, "mnuVerwandtschaftsrechnerContActivInactiv", "Verwandschaftsrechner dauerhaft aktivieren/deaktivieren"},
        {1, "N16", "-"},
        {1, "mnuMainCheckVersion", "Version prüfen"},
        {1, "mnuLastMessage", "Letzte Nachricht von Quornlab"},
        {1, "mnuResetAgainMessages", "Alle inaktiven Nachrichten bei Bedarf erneut anzeigen"},
        {1, "N17", "-"},
        {1, "mnuProfil", "Profiler"},
        {1, "mnuDump", "Dump"},
        {1, "mnuSearch", "Tue etwas, was keiner wissen soll"},

        {0, "mnuMainWindows", "Fenster"},
        {1, "mnuNamensListe", "Namensliste"},
        {1, "mnuPlacesListe", "Ortsliste"},
        {1, "N4", "-"},

        {0, "mnuAnordnen", "Anordnen"},
        {1, "mnuCascade", "Kaskadieren"},
        {1, "mnuTileSibling", "Nebeneinander"},
        {1, "mnuTileOver", "Übereinander"},
        {1, "mnuPattern", "Kacheln"},
        {1, "mnuMinimize", "Minimieren"},
        {1, "mnuReset", "Wiederherstellen"},
        {1, "N18", "-"},
        {1, "mnuDelAllChildWindows", "Alle schließen"},

        {0, "mnuLinks", "Nützliche Internetlinks"},
        {1, "mnuPayedDatabases", "Datenbanken mit kostenpflichtigen Funktionen"},
        {2, "mnuInformCommercial", "[Informationen für kommerzielle Anbieter]"},
        {1, "mnuDatabases", "Kostenfreie Datenbanken"},
        {2, "mnuInformNonCommercial", "[Informationen für nichtkommerzielle Anbieter]"},
        {1, "mnuOtherLinks", "Andere nützliche Seiten"},
        {2, "mnuInformOtherUsefullLinks", "[Informationen für Anbieter nützlicher Informationen]"},

        {0, "mnuMainHelp", "Hilfe"},
        {1, "mnuContextHelp", "Soforthilfe", "F1"},
        {1, "mnuViewVideos", "Videos über Tavlo bei YouTube"},
        {1, "N19", "-"},
        {1, "mnuAbout", "Über Tavlo"},
    };
    // The same object on every call, so callers may keep the reference.
    return entries;
}

void BuildMainMenu(QMenuBar* bar)
{
    // A reference to the static table; nothing is copied.
    const auto& entries = MainMenuEntries();
    // The open menu of each level; level 0 hangs on the bar.
    QMenu* open[3] = {nullptr, nullptr, nullptr};
    // A single pass. open[] keeps the parent of each level, and a new menu at a level replaces the
    // old one there, so the table's order alone decides the nesting.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TMainMenuEntry& e = entries[i];
        // An entry is a menu when the next one is deeper. For example, "mnuDelDataSpace" (level 1)
        // is followed by "mnuDelDataSpaceSel" (level 2), so it becomes a sub-menu of Datei.
        // "mnuSave" (level 1) is followed by another level-1 entry and stays an item. The bound
        // check keeps the last entry from reading past the end.
        const bool isMenu = i + 1 < entries.size() && entries[i + 1].Level > e.Level;
        // Captions hold umlauts, so they are read as UTF-8; the ASCII names read the same either
        // way.
        const QString name = QString::fromUtf8(e.Name);
        const QString caption = QString::fromUtf8(e.Caption);
        QAction* action = nullptr;
        // Level 0 always becomes a bar menu, even with nothing beneath it.
        if (isMenu || e.Level == 0) {
            // A deeper menu hangs in its parent taken from open[], which an earlier entry must
            // already have set.
            QMenu* menu = e.Level == 0 ? bar->addMenu(caption) : open[e.Level - 1]->addMenu(caption);
            menu->setObjectName(name);
            // Stored so the following deeper entries find it. No level-2 entry in this table opens
            // a menu, but open[] has room for one.
            open[e.Level] = menu;
            // The menu action stands for the menu inside its parent. It gets the name and the
            // Hidden flag below, like any item.
            action = menu->menuAction();
        } else if (std::strcmp(e.Caption, "-") == 0) {
            action = open[e.Level - 1]->addSeparator();
        } else {
            action = open[e.Level - 1]->addAction(caption);
            // Items start disabled, while menus and separators stay enabled; enabling an item is
            // left to the code that connects its command.
            action->setEnabled(false);
            // Shortcut is null for most entries. The text is in QKeySequence's portable form, for
            // example "Ctrl+S".
            if (e.Shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(e.Shortcut)));
        }
        // For a menu this names its action. The QMenu itself got the same name above, so a lookup
        // by name finds either one, depending on the type asked for.
        action->setObjectName(name);
        // Hidden entries still exist, named, and can be shown later. In this table that applies to
        // mnuSaveAsShareable and mnuAssistanceContinue.
        if (e.Hidden)
            action->setVisible(false);
    }
}

} // namespace tavlo
