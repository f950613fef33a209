// "Personen aus anderer Datenbank übernehmen" and the duplicate search: the
// save question, the choice of the data spaces, the persons read through the
// binding, the comparison (commands/person_comparison.h) under the progress
// window, and the hand-over of the lines to the person-pair list. The main
// window hands in what of itself the commands use.
#pragma once

#include "commands/person_comparison.h"

#include <string>

namespace tavlo {

// Everything the person-pair list is filled with.
struct TPersonMergeListRequest {
    TComparisonLists Lists;
    std::string TargetSpace;
    std::string OtherSpace;
    std::string TargetDisplayName;
    std::string OtherDisplayName;
    std::string StartSpace;
    bool SameDB = false;
    // The window-bar hint of the new window.
    std::string Hint;
};

class TMergeCommandHost {
public:
    virtual ~TMergeCommandHost() = default;
    virtual bool CheckMergeInProgress() = 0;
    // After every select: ends the program when the data space is too new.
    virtual void CheckDataBaseVersion() = 0;
    virtual bool DataModified() const = 0;
    virtual void SetDataModified(bool value) = 0;
    virtual void SaveWindowLayout() = 0;
    virtual void RestoreWindowLayout() = 0;
    virtual void CloseChildWindows() = 0;
    // The mode of the pair list opened by this run.
    virtual void SetMergeIsDuplicateSearch(bool value) = 0;
    // The backup window around the target's backup.
    virtual void ShowBackupDelayed() = 0;
    virtual void HideBackup() = 0;
    // Opens a new person-pair list and fills it.
    virtual void ShowPersonMergeList(const TPersonMergeListRequest& request) = 0;
};

// The menu item that started the comparison.
enum class TMergeSender { AddPersonsFromOtherDB, SearchDoubleOne, SearchDoubleTwo, SearchDoubleThree, Other };

// The pause after the target's backup, so that the next backup of the data
// space gets another time stamp; tests shorten it.
void SetMergeBackupPauseMs(int ms);

// mnuCombineDataSpacesClick: the target and the other data space chosen,
// then the merge comparison.
void CombineDataSpaces(TMergeCommandHost& host, TMergeSender sender = TMergeSender::AddPersonsFromOtherDB);
// mnuEditSearchDoubleClick: the duplicate search in the open data space at
// level 1 (One), 2 (Two) or 3 (Three); any other sender does nothing.
void SearchDuplicates(TMergeCommandHost& host, TMergeSender sender);
// The comparison itself; sameDB selects the duplicate search.
void MergeDataSpace(TMergeCommandHost& host, const std::string& targetSpace, const std::string& otherSpace,
                    const std::string& startSpace, TMergeSender sender, bool sameDB, int level);

} // namespace tavlo
