/*
 * Runs the person comparison behind two menu commands. CombineDataSpaces and SearchDuplicates
 * first check that no merge is waiting and ask to save, then hand a target and an other data space
 * to MergeDataSpace. MergeDataSpace backs up the target and closes the child windows in the
 * cross-space case, reads every person of each side through TavloImport under the progress window,
 * compares them and opens a pair list through the host. Data spaces are switched with Select,
 * which always runs the host's version check, and endWithoutList reselects the entry data space
 * and restores the layout once windows were closed.
 */
#include "commands/merge_data_space.h"

#include "commands/data_space_commands.h"
#include "core/synonyms.h"
#include "core/text_utils.h"
#include "core/utf8.h"
#include "services/data_space_names.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/sel_string_list_item_form.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>
#include <vector>

namespace tavlo {

namespace {

// A function-local static, so the pause has one process-wide value that SetMergeBackupPauseMs
// overwrites; it is 1125 ms until then.
int& BackupPauseMs()
{
    static int ms = 1125;
    return ms;
}

// Looks the text up in the language file under section and key, falling back to the German default
// given here.
std::string Text(const char* section, const char* key, const std::string& defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

std::string Information(const char* key, const std::string& defaultText)
{
    return Text("Information", key, defaultText);
}

void ShowReadError()
{
    ShowInfoMessage(Text("Common", "ErrorWhileReadingDataBase", "Die Datenbank konnte nicht gelesen werden!"));
}

// Compared in upper case, so "gData" and "GDATA" both count as the default data space.
bool IsDefaultSpace(const std::string& name)
{
    return UpperCase(name) == "GDATA";
}

std::string CurrentSpace()
{
    return TavloImport->GetDataSpace();
}

// Selects the data space and checks its version; false (after the message)
// when it could not be read.
bool Select(TMergeCommandHost& host, const std::string& name)
{
    // The version check runs whether or not the select worked, and before the read error is shown.
    const bool selected = TavloImport->DsSelect(name, SpaceIsReadOnly);
    host.CheckDataBaseVersion();
    if (!selected)
        ShowReadError();
    return selected;
}

// The progress window, when there is one (there is none in some tests).
struct TProgress {
    void Start(const std::string& action, int32_t maximum, bool withCancel)
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressStart(action, maximum, withCancel);
    }
    // Sets the position; false when the user cancelled.
    bool Position(int32_t position)
    {
        // Without a progress window nothing can cancel, so the run goes on.
        if (!frmStammbaumProgressForm)
            return true;
        frmStammbaumProgressForm->ProgressSetPosition(position);
        return frmStammbaumProgressForm->ProgressMayGoOn();
    }
    void Close()
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->close();
    }
    // The destructor closes the window on every return, including the early ones in
    // MergeDataSpace.
    ~TProgress() { Close(); }
};

enum class TRead { Done, Cancelled, Failed };

// Every person of the data space in the order of the person list; with
// withTexts also each person's note.
TRead ReadPersons(TMergeCommandHost& host, TProgress& progress, const std::string& space, const std::string& action,
                  bool withTexts, std::vector<TComparedPerson>& persons)
{
    // Selecting the data space reloads it. Positions 2 and 3 finish the three-step preparation
    // that MergeDataSpace started, before the window restarts with the person count as its
    // maximum.
    if (!Select(host, space))
        return TRead::Failed;
    progress.Position(2);
    TStringObjectList list;
    // The object of each entry is the person ID read in the loop below.
    TavloImport->GetAllPersonsName(list, 0, -10000, 10000, AddPersIDToName);
    progress.Position(3);
    progress.Start(action, list.Count(), true);
    persons.reserve(static_cast<std::size_t>(list.Count()));
    for (int32_t k = 0; k < list.Count(); ++k) {
        // Checked before each person; on a cancel the caller ends without a list, so the partly
        // filled vector is never compared.
        if (!progress.Position(k))
            return TRead::Cancelled;
        TComparedPerson person;
        const int32_t id = list.Objects(k);
        TavloImport->GetPersByID(id, person.Rec);
        // Notes and the full line set are needed only by the cross-space comparison. The duplicate
        // search passes false, because it compares names alone.
        if (withTexts) {
            TavloImport->GetPersText(id, person.Text, false);
            // What a take-over would bring besides the compared texts.
            TStringObjectList lines;
            if (TavloImport->GetPersComplete(id, lines))
                for (const auto& line : lines)
                    person.Lines.push_back(line.Text);
        }
        persons.push_back(std::move(person));
    }
    return TRead::Done;
}

std::vector<std::string> ReadSynonyms()
{
    std::vector<std::string> pairs;
    try {
        LoadSynonyms(pairs);
    } catch (const ESynonymsReadError&) {
        // An unreadable synonym file only leaves the name variants out.
        pairs.clear();
    }
    return pairs;
}

// The save question of both commands: true to go on. A failed save ends
// the command: the comparison selects data spaces, which reloads them and
// would drop the changes the user asked to keep.
bool SaveFirst(TMergeCommandHost& host)
{
    bool saved = false;
    // The callback keeps the modified flag set when saving failed. A false return ends the command
    // before the window layout is saved.
    if (!SaveChangesFirst(host.DataModified(), [&host](bool failed) { host.SetDataModified(failed); }, saved,
                          false))
        return false;
    host.SaveWindowLayout();
    return true;
}

// Maps the three duplicate-search items to levels 1 to 3. Every other sender gives 0, which
// SearchDuplicates treats as nothing to do.
int LevelOf(TMergeSender sender)
{
    switch (sender) {
    case TMergeSender::SearchDoubleOne: return 1;
    case TMergeSender::SearchDoubleTwo: return 2;
    case TMergeSender::SearchDoubleThree: return 3;
    default: return 0;
    }
}

} // namespace

void SetMergeBackupPauseMs(int ms)
{
    BackupPauseMs() = ms;
}

void CombineDataSpaces(TMergeCommandHost& host, TMergeSender sender)
{
    // These checks run in order (no binding, a merge already waiting, then the save question), and
    // each one ends the command silently.
    if (!TavloImport || !host.CheckMergeInProgress() || !SaveFirst(host))
        return;
    TStringObjectList list;
    TavloImport->DsGet(list);
    const std::string startSpace = CurrentSpace();
    // With exactly two data spaces there is no choice to make. Position 0 becomes the target only
    // when it is GDATA. Example: ["A", "B"] gives target "B" and other "A"; ["GDATA", "B"] gives
    // target "GDATA".
    if (list.Count() == 2) {
        const bool firstIsDefault = IsDefaultSpace(list.Strings(0));
        const std::string target = firstIsDefault ? list.Strings(0) : list.Strings(1);
        const std::string other = firstIsDefault ? list.Strings(1) : list.Strings(0);
        MergeDataSpace(host, target, other, startSpace, sender, false, 3);
        // The target is selected again afterwards, whatever data space MergeDataSpace left
        // current.
        Select(host, target);
        return;
    }
    // With no data space or only one, there is nothing to merge.
    if (list.Count() < 3)
        return;
    const std::string current = CurrentSpace();
    std::vector<std::string> names, displayNames;
    // The list offers every data space except the current one, which is the target, and the
    // default one.
    for (const auto& item : list)
        if (UpperCase(item.Text) != UpperCase(current) && !IsDefaultSpace(item.Text)) {
            names.push_back(item.Text);
            displayNames.push_back(DataSpaceDisplayName(item.Text));
        }
    // An empty choice (the user cancelled) skips the loop below, so nothing is merged.
    const std::string chosen =
        SelectStringListItem(displayNames, Text("Common", "SelectDataSpaces", "Eine der vorhandenen Datenbanken wählen..."),
                             Text("Common", "lbxClientClient_Caption_DataSpaces", "Namen der vorhandenen Datenbanken"));
    // The chosen entry names one of the offered data spaces, whatever the
    // language file makes of the names.
    for (std::size_t k = 0; !chosen.empty() && k < displayNames.size(); ++k)
        if (displayNames[k] == chosen) {
            MergeDataSpace(host, current, names[k], startSpace, sender, false, 3);
            break;
        }
    // Brings back the data space that was current before the choice, if the merge left another one
    // selected.
    if (CurrentSpace() != current)
        Select(host, current);
}

void SearchDuplicates(TMergeCommandHost& host, TMergeSender sender)
{
    const int level = LevelOf(sender);
    if (!TavloImport || level == 0)
        return;
    // A pair list of a merge waits for the user's choices; the search
    // reloads the open data space and would set the mode of the pair lists.
    if (!host.CheckMergeInProgress() || !SaveFirst(host))
        return;
    const std::string current = CurrentSpace();
    // Within one data space, the target, the other and the start space are all the current one.
    MergeDataSpace(host, current, current, current, sender, true, level);
}

void MergeDataSpace(TMergeCommandHost& host, const std::string& targetSpace, const std::string& otherSpace,
                    const std::string& startSpace, TMergeSender sender, bool sameDB, int level)
{
    if (!TavloImport)
        return;
    const std::string entrySpace = CurrentSpace();
    // Set before any other work, so the pair list opened at the end knows its mode.
    host.SetMergeIsDuplicateSearch(sameDB);
    TProgress progress;
    progress.Start(Information("IComparePersonalDataStart",
                               "Bereite den Vergleich der Daten aus den Datenbanken vor..."),
                   3, false);
    progress.Position(1);

    bool windowsClosed = false;
    // Every way out without a list: the entry data space current again and,
    // once the windows were closed, the user's windows back.
    const auto endWithoutList = [&] {
        progress.Close();
        if (CurrentSpace() != entrySpace)
            Select(host, entrySpace);
        if (windowsClosed)
            host.RestoreWindowLayout();
    };

    if (!sameDB) {
        // A target that cannot be read ends the run before any backup is made.
        if (!Select(host, targetSpace))
            return endWithoutList();
        // The merge saves the target after every person: without this copy
        // nothing brings its old state back.
        host.ShowBackupDelayed();
        const bool backedUp = TavloImport->BackUpDB(DatabaseDir, true);
        host.HideBackup();
        if (!backedUp) {
            ShowInfoMessage(Text("Errors", "EGSaveBackupDB", "Fehler beim Sichern der Backupdaten!"));
            return endWithoutList();
        }
        // Blocks the calling thread for the configured pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(BackupPauseMs()));
    }
    // Selecting the target switched the current data space; the entry data space is made current
    // again before the display names are read.
    if (CurrentSpace() != entrySpace && !Select(host, entrySpace))
        return endWithoutList();
    const std::string targetDisplayName = DataSpaceDisplayName(targetSpace);
    const std::string otherDisplayName = DataSpaceDisplayName(otherSpace);
    // The Other sender stops here, after the backup, without reading or comparing. The progress
    // window closes in TProgress's destructor.
    if (sender == TMergeSender::Other)
        return;
    if (!sameDB) {
        // Only the cross-space run closes the child windows. processEvents lets the closing be
        // handled before the long reads begin.
        host.CloseChildWindows();
        windowsClosed = true;
        QCoreApplication::processEvents();
    }

    std::vector<TComparedPerson> first, second;
    TRead read = ReadPersons(host, progress, targetSpace,
                             Information("IGetPersonalDataOne", "Übernehme Personendaten - Teil 1..."), !sameDB, first);
    // Within one data space both sides are the same persons: read once.
    if (read == TRead::Done && !sameDB)
        read = ReadPersons(host, progress, otherSpace,
                           Information("IGetPersonalDataTwo", "Übernehme Personendaten - Teil 2..."), true, second);
    if (read != TRead::Done) {
        // A cancel restores the layout as the windows were left.
        if (read == TRead::Cancelled)
            windowsClosed = true;
        return endWithoutList();
    }

    TComparisonLists lists;
    // The comparison reports its position through this callback and stops as soon as the callback
    // returns false.
    const TComparisonProgress position = [&progress](int32_t at) { return progress.Position(at); };
    TPersonMergeListRequest request;
    request.TargetSpace = targetSpace;
    request.OtherSpace = otherSpace;
    request.TargetDisplayName = targetDisplayName;
    request.OtherDisplayName = otherDisplayName;
    request.StartSpace = startSpace;
    request.SameDB = sameDB;

    if (sameDB) {
        // One progress step for each person of the data space.
        progress.Start(Information("IComparePersonalDataDub", "Vergleiche die Personen der Datenbank..."),
                       static_cast<int32_t>(first.size()), true);
        // A false result is the user's cancel, and the layout is restored as it is on a cancelled
        // read.
        if (!FindDuplicatePersons(first, level, ReadSynonyms(), position, lists)) {
            windowsClosed = true;
            return endWithoutList();
        }
        progress.Close();
        // The duplicate search stops adding pairs at the limit, so reaching it means some pairs
        // are missing. The user is told, but the capped list is still shown.
        if (lists.Known.size() >= kPairListLimit)
            ShowInfoMessage(Text("Errors", "PSLToMuchPersonsInListII",
                                 "Es sind zu viele Personen in der Auswahl, als dass eine Selektion per Hand sinnvoll "
                                 "wäre!\r\n\r\nEs werden nur die ersten 1000 ähnlichen Personen angezeigt."));
        request.Lists = std::move(lists);
        request.Hint = Text("frmPersonSelectListForm", "frmPersonSelectListFormSameDB",
                            "Liste der Personen, die möglicherweise gleich sind.");
        host.ShowPersonMergeList(request);
        return;
    }

    // A large other data space asks first, because its new persons alone could fill the list past
    // the limit. Only Yes goes on.
    if (second.size() > kPairListLimit) {
        progress.Close();
        const std::string question = FillTextTemplate(
            Text("Confirmation", "CManyPersonsInDBForMergeAction",
                 "In der Datenbank \"%s\" sind mehr als eintausend Personen vorhanden. Wenn diese Personen in der "
                 "Datenbank \"%s\" nicht bereits vorhanden sind, kann das Programm die manuelle Auswahl nicht "
                 "unterstützen.\r\nWollen Sie dennoch Fortfahren?"),
            {otherDisplayName, targetDisplayName});
        if (ShowMessageDialog(question, mtConfirmation, mbYesNo) != mrYes)
            return endWithoutList();
    }
    progress.Start(Information("IComparePersonalData", "Vergleiche Daten aus den Datenbanken..."),
                   static_cast<int32_t>(2 * first.size()), true);
    // A false result is a cancel, so the run ends without a list.
    if (!ComparePersonsForMerge(first, second, level, ReadSynonyms(), position, lists))
        return endWithoutList();
    progress.Close();
    // Reading the other side left it selected; the entry data space must be current again before a
    // pair list opens.
    if (CurrentSpace() != entrySpace && !Select(host, entrySpace))
        return endWithoutList();
    if (lists.Empty()) {
        ShowInfoMessage(Information("INoPersonsInCompareList",
                                    "Es sind keine Personen in der Auswahl, die übernommen würden. Das heisst, die "
                                    "Personen in den beiden Datenbanken sind allesamt gleich und sind auch von den "
                                    "direkten Daten her unverändert."));
        return endWithoutList();
    }
    // Every list must stay below the limit. A single full list is enough to refuse the pair list
    // and ask for smaller exports instead.
    if (lists.Known.size() < kPairListLimit && lists.Similar.size() < kPairListLimit &&
        lists.New.size() < kPairListLimit) {
        request.Lists = std::move(lists);
        request.Hint = Text("frmPersonSelectListForm", "frmPersonSelectListForm",
                            "Liste der Personen, die zusammengelegt werden sollen.");
        host.ShowPersonMergeList(request);
        return;
    }
    ShowInfoMessage(FillTextTemplate(
        Text("Errors", "PSLToMuchPersonsInList",
             "Es sind zu viele Personen in der Auswahl, als dass eine Selektion per Hand sinnvoll wäre! Bitte "
             "exportieren Sie aus der Datenbank \"%s\" Teilmengen, die Sie danach schrittweise in den Datenbestand "
             "\"%s\" einpflegen."),
        {otherDisplayName, targetDisplayName}));
    // The too-many case also ends through the common cleanup, which reselects the entry data space
    // and restores the closed windows.
    endWithoutList();
}

} // namespace tavlo
