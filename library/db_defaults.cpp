#include "library/db_defaults.h"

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
    bool ok = false;
    try {
        ok = LoadBlockIndex(BlockIndex, FirstPersBlock, FirstFamBlock, LastPersBlock, BlockIDX, RootPath,
                            spaceName) == 0 &&
             LoadFieldIndex(FieldIndex, RootPath, spaceName, SavedFieldCount) == 0;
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
    return SaveIndexFiles(FieldFilePath(RootPath, SpaceName), BlockFilePath(RootPath, SpaceName), BlockIndex,
                          FieldIndex, SavedFieldCount);
}

} // namespace tavlo
