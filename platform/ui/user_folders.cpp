/*
 * Returns the per-user data folder, or a test override stored with its trailing separators
 * removed.
 */
#include "platform/ui/user_folders.h"

#include <QStandardPaths>

namespace tavlo::platform {

namespace {

std::string& Override()
{
    static std::string folder;
    return folder;
}

} // namespace

std::string PerUserBaseFolder()
{
    if (!Override().empty())
        return Override();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() + "/Tavlo";
}

void SetPerUserBaseFolderOverride(std::string folder)
{
    // A lone "/" is kept, while "/tmp/elsewhere/" becomes "/tmp/elsewhere".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    Override() = std::move(folder);
}

} // namespace tavlo::platform
