#include "library/space_files.h"

#include "core/file_io.h"
#include "core/utf8.h"
#include "store/record_files.h"

#include <cstdio>
#include <dirent.h>
#include <unistd.h>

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

std::string SpaceFileName(const std::string& rootPath, const std::string& name)
{
    const std::string onDisk = FindSpaceOnDisk(rootPath, name);
    return onDisk.empty() ? name : onDisk;
}

namespace {

// Files set aside never end in ".Dat", so listings and pruning never see them.
std::string AsidePath(const std::string& path)
{
    return path + ".aside~";
}

bool MoveFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to)
{
    std::string data;
    return ReadWholeFile(from, data) && WriteFileAtomically(to, data);
}

} // namespace

int32_t ReplaceSpacePair(const std::string& rootPath, const std::string& target, const std::string& blockFrom,
                         const std::string& fieldFrom, bool copy)
{
    const std::string block = BlockFilePath(rootPath, target);
    const std::string field = FieldFilePath(rootPath, target);
    const bool hadBlock = FileExists(block) && MoveFile(block, AsidePath(block));
    const bool hadField = FileExists(field) && MoveFile(field, AsidePath(field));
    auto restore = [&] {
        if (hadBlock)
            MoveFile(AsidePath(block), block);
        if (hadField)
            MoveFile(AsidePath(field), field);
    };
    if (FileExists(block) || FileExists(field)) {
        restore();
        return -1;
    }
    const auto step = copy ? CopyFile : MoveFile;
    if (!step(blockFrom, block)) {
        restore();
        return 0;
    }
    if (!step(fieldFrom, field)) {
        if (copy)
            ::unlink(block.c_str());
        else
            MoveFile(block, blockFrom);
        restore();
        return 0;
    }
    if (hadBlock)
        ::unlink(AsidePath(block).c_str());
    if (hadField)
        ::unlink(AsidePath(field).c_str());
    return 1;
}

} // namespace tavlo
