#include "library/db_defaults.h"

#include "library/space_files.h"
#include "store/record_files.h"

namespace tavlo {

bool TDBDefaults::LoadSpaceIfNeeded(const std::string& spaceName)
{
    if (spaceName == SpaceName)
        return SpaceLoaded;
    return LoadSpace(spaceName);
}

bool TDBDefaults::LoadSpace(const std::string& spaceName)
{
    Unload();
    SpaceName = spaceName;
    FileName = FindSpaceOnDisk(RootPath, spaceName);
    bool ok = false;
    try {
        ok = !FileName.empty() &&
             LoadBlockIndex(BlockIndex, FirstPersBlock, FirstFamBlock, LastPersBlock, BlockIDX, RootPath,
                            FileName) == 0 &&
             LoadFieldIndex(FieldIndex, RootPath, FileName, SavedFieldCount) == 0;
    } catch (const EInOutError&) {
        ok = false;
    }
    if (!ok) {
        Unload();
        return false;
    }
    SpaceLoaded = true;
    return true;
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
}

int32_t TDBDefaults::SaveSpace()
{
    if (!SpaceLoaded)
        return -1;
    return SaveIndexFiles(FieldFile(), BlockFile(), BlockIndex, FieldIndex, SavedFieldCount);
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
