#include "library/space_files.h"

#include "core/file_io.h"
#include "core/utf8.h"
#include "core/version_numbers.h"
#include "store/pair_check.h"
#include "store/record_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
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

std::string SpaceFilesStamp(const std::string& blockPath, const std::string& fieldPath)
{
    return PairFilesStamp(blockPath, fieldPath);
}

// The program version first, as a later version may check more than this
// one did.
std::string CheckedMarkText(const std::string& stamp)
{
    return "Tavlo " + ProgramVersionInfo().FileVersion + " lines+owners+chains\n" + stamp;
}

namespace {

// The data-space name of a file of a pair, also of one that a replacement
// left set aside or half written; empty for other files.
std::string PairStemOf(const std::string& file)
{
    for (const char* suffix : {"_BlockRef.Dat", "_FieldRef.Dat"}) {
        const auto at = file.rfind(suffix);
        if (at == std::string::npos || at == 0)
            continue;
        const std::string tail = file.substr(at + std::strlen(suffix));
        if (tail.empty() || tail == ".aside~" || tail == ".tmp~")
            return file.substr(0, at);
    }
    return {};
}

void RecoverSpace(const std::string& rootPath, const std::string& name)
{
    RecoverPairFiles(FieldFilePath(rootPath, name), BlockFilePath(rootPath, name));
}

} // namespace

std::string FindSpaceOnDisk(const std::string& rootPath, const std::string& name)
{
    if (!IsUsableSpaceName(name))
        return {};
    // A replacement that a crash interrupted is completed or undone first,
    // so the pair is found whole.
    RecoverSpace(rootPath, name);
    if (FileExists(BlockFilePath(rootPath, name)) && FileExists(FieldFilePath(rootPath, name)))
        return name;
    // Data-space names do not depend on letter case; the file system does.
    const std::string wanted = UpperCase(name);
    std::vector<std::string> stems;
    for (const auto& file : ListFolder(rootPath)) {
        const std::string stem = PairStemOf(file);
        if (!stem.empty() && stem != name && UpperCase(stem) == wanted &&
            std::find(stems.begin(), stems.end(), stem) == stems.end())
            stems.push_back(stem);
    }
    std::sort(stems.begin(), stems.end());
    for (const auto& stem : stems) {
        RecoverSpace(rootPath, stem);
        if (FileExists(BlockFilePath(rootPath, stem)) && FileExists(FieldFilePath(rootPath, stem)))
            return stem;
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

int32_t ReplaceSpacePair(const std::string& rootPath, const std::string& target, const std::string& blockFrom,
                         const std::string& fieldFrom, bool copy)
{
    const std::string block = BlockFilePath(rootPath, target);
    const std::string field = FieldFilePath(rootPath, target);
    // The new files take the temporary names of the target's pair: a copy is
    // written and flushed; a move gives the files a second name (the
    // originals stay until the pair is in place, so no crash loses them).
    auto stage = [&](const std::string& from, const std::string& to) {
        if (!copy)
            return LinkOrCopyFile(from, TempPathFor(to));
        std::string data;
        return ReadWholeFile(from, data) && WriteTempFile(TempPathFor(to), data);
    };
    // The files take their check value with them: the one their save wrote
    // (so that damage since then is still found), or, for files that have
    // none (an import's), the one of their bytes. What vouched for their
    // checks does not: their stamp changes. The target's old mark goes with
    // its old pair.
    const std::string markFrom = PairMarkPath(fieldFrom);
    TPairMark mark = ReadPairMark(markFrom);
    if (!mark.Check)
        mark.Check = PairCheckOfFiles(blockFrom, fieldFrom);
    mark.Checks.clear();
    mark.Stamp.clear();
    mark.Consistent = false;
    const std::string markTemp = TempPathFor(PairMarkPath(field));
    if (!stage(fieldFrom, field) || !stage(blockFrom, block) ||
        (mark.Check && !WriteTempFile(markTemp, PairMarkText(mark)))) {
        ::unlink(TempPathFor(field).c_str());
        ::unlink(TempPathFor(block).c_str());
        ::unlink(markTemp.c_str());
        return 0;
    }
    if (CommitPairFiles(field, block) != 0)
        return 0;
    RemoveFile(NameKeysPath(rootPath, target));
    if (!copy) {
        // The record file first: without it the old name is no data space.
        RemoveFile(blockFrom);
        RemoveFile(fieldFrom);
        RemoveFile(markFrom);
        SyncFolderOf(blockFrom);
    }
    return 1;
}

} // namespace tavlo
