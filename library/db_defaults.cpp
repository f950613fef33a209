#include "library/db_defaults.h"

#include "library/space_files.h"
#include "store/pair_check.h"
#include "store/record_files.h"

namespace tavlo {

bool TDBDefaults::LoadSpaceIfNeeded(const std::string& spaceName)
{
    if (spaceName == SpaceName)
        return SpaceLoaded;
    return LoadSpace(spaceName);
}

bool TDBDefaults::ReadArrays(bool everyLineChecked, const TPairMark& mark)
{
    BlockIndex.clear();
    FieldIndex.clear();
    BlockIDX.clear();
    try {
        // The chain walk counts on the line check's pass over the whole line
        // file instead of reading it a second time.
        TLineTally tally;
        return LoadBlockIndex(BlockIndex, FirstPersBlock, FirstFamBlock, LastPersBlock, BlockIDX, RootPath,
                              FileName) == 0 &&
               LoadFieldIndex(FieldIndex, RootPath, FileName, SavedFieldCount,
                              everyLineChecked ? ELineCheck::Every : ELineCheck::KnownSound, &tally) == 0 &&
               (!everyLineChecked || (ChainsFitTheirRecords(BlockIndex, FieldIndex, &tally) &&
                                      FitsItsCheckValue(mark, BlockIndex, FieldIndex)));
    } catch (const EInOutError&) {
        return false;
    }
}

bool TDBDefaults::LoadSpace(const std::string& spaceName)
{
    Unload();
    SpaceName = spaceName;
    FileName = FindSpaceOnDisk(RootPath, spaceName);
    if (FileName.empty()) {
        Unload();
        return false;
    }
    // Files that passed the line check before and have not changed since
    // need not pass it again; the stamp taken after the load shows that the
    // files read were those. Files without such a mark are checked whole,
    // and where their save left a check value, their bytes must give it.
    const std::string before = SpaceFilesStamp(BlockFile(), FieldFile());
    const TPairMark mark = ReadPairMark(CheckedMarkPath(RootPath, FileName));
    bool known = mark.KnownSound(before);
    bool ok = ReadArrays(!known, mark);
    std::string after = ok ? SpaceFilesStamp(BlockFile(), FieldFile()) : std::string();
    if (ok && known && after != before) {
        known = false;
        ok = ReadArrays(true, mark);
        after.clear();
    }
    if (!ok) {
        Unload();
        return false;
    }
    SpaceLoaded = true;
    LoadedStamp = after == before ? after : std::string();
    LoadedCheck = mark.Check;
    LoadedFilesChecked = known && mark.Consistent && !LoadedStamp.empty();
    loadedIdxSize_ = BlockIDX.size();
    loadedMarkers_[0] = FirstPersBlock;
    loadedMarkers_[1] = FirstFamBlock;
    loadedMarkers_[2] = LastPersBlock;
    return true;
}

bool TDBDefaults::UnchangedSinceLoad() const
{
    return SpaceLoaded && !LoadedStamp.empty() && BlockIDX.size() == loadedIdxSize_ &&
           FirstPersBlock == loadedMarkers_[0] && FirstFamBlock == loadedMarkers_[1] &&
           LastPersBlock == loadedMarkers_[2] && BlockIndex.UnwrittenSinceLoad() && FieldIndex.UnwrittenSinceLoad();
}

void TDBDefaults::NoteFilesChecked()
{
    if (LoadedStamp.empty() || LoadedFilesChecked)
        return;
    LoadedFilesChecked = true;
    TPairMark mark;
    mark.Check = LoadedCheck;
    mark.Checks = kFullChecks;
    mark.Consistent = true;
    mark.Stamp = LoadedStamp;
    WritePairMark(CheckedMarkPath(RootPath, FileName), mark);
}

void TDBDefaults::Unload()
{
    SpaceName.clear();
    FileName.clear();
    BlockIndex.clear();
    FieldIndex.clear();
    BlockIDX.clear();
    FirstPersBlock = 0;
    FirstFamBlock = 0;
    LastPersBlock = 0;
    SavedFieldCount = 0;
    SpaceLoaded = false;
    LoadedStamp.clear();
    LoadedCheck.reset();
    LoadedFilesChecked = false;
    loadedIdxSize_ = 0;
    loadedMarkers_[0] = loadedMarkers_[1] = loadedMarkers_[2] = 0;
}

int32_t TDBDefaults::SaveSpace()
{
    if (!SpaceLoaded)
        return -1;
    const int32_t result = SaveIndexFiles(FieldFile(), BlockFile(), BlockIndex, FieldIndex, SavedFieldCount);
    if (result == 0)
        NoteSaved();
    return result;
}

void TDBDefaults::NoteSaved()
{
    // What was known of the files as loaded is not known of the new ones:
    // their save wrote their own mark, which the next load reads.
    LoadedStamp.clear();
    LoadedCheck.reset();
    LoadedFilesChecked = false;
}

void TDBDefaults::UpdateMarkers()
{
    FirstPersBlock = FirstFamBlock = LastPersBlock = 0;
    for (std::size_t i = 0; i < BlockIndex.size(); ++i) {
        const auto name = BlockIndex[i].BlockName.view();
        if (FirstPersBlock == 0 && name == "INDI")
            FirstPersBlock = static_cast<int32_t>(i);
        if (FirstPersBlock != 0 && name == "INDI")
            LastPersBlock = static_cast<int32_t>(i);
        if (FirstFamBlock == 0 && name == "FAM")
            FirstFamBlock = static_cast<int32_t>(i);
    }
}

std::string TDBDefaults::BlockFile() const
{
    return BlockFilePath(RootPath, FileName);
}

std::string TDBDefaults::FieldFile() const
{
    return FieldFilePath(RootPath, FileName);
}

} // namespace tavlo
