#include "library/space_files.h"

#include "core/file_io.h"
#include "core/utf8.h"
#include "store/record_files.h"

#include <dirent.h>

namespace tavlo {

const char* const kImportSpace = "_import_";
const char* const kAddTempSpace = "GTemp";
const char* const kCommandLineSpace = "GGedComTemp";

bool IsUsableSpaceName(const std::string& name)
{
    if (name.empty() || name[0] == '.')
        return false;
    if (name.find("..") != std::string::npos)
        return false;
    for (unsigned char c : name)
        if (c < 32 || c == 127 || c == '/' || c == '\\')
            return false;
    return true;
}

bool IsNewSpaceNameAllowed(const std::string& name)
{
    if (name == kImportSpace || name == kAddTempSpace || name == kCommandLineSpace)
        return true;
    return IsUsableSpaceName(name) && name.find('_') == std::string::npos;
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(n);
    }
    ::closedir(dir);
    return names;
}

std::string FindSpaceOnDisk(const std::string& rootPath, const std::string& name)
{
    if (!IsUsableSpaceName(name))
        return {};
    if (FileExists(BlockFilePath(rootPath, name)) && FileExists(FieldFilePath(rootPath, name)))
        return name;
    // Data-space names do not depend on letter case; the file system does.
    const std::string blockSuffix = "_BlockRef.Dat";
    const std::string wanted = UpperCase(name);
    for (const auto& file : ListFolder(rootPath)) {
        if (file.size() <= blockSuffix.size() ||
            file.compare(file.size() - blockSuffix.size(), blockSuffix.size(), blockSuffix) != 0)
            continue;
        const std::string candidate = file.substr(0, file.size() - blockSuffix.size());
        if (UpperCase(candidate) == wanted && FileExists(FieldFilePath(rootPath, candidate)))
            return candidate;
    }
    return {};
}

bool SpaceFilesExist(const std::string& rootPath, const std::string& name)
{
    return !FindSpaceOnDisk(rootPath, name).empty();
}

} // namespace tavlo
