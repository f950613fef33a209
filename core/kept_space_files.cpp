/*
 * Builds the names of the two files kept beside a data space by appending a fixed ending to
 * rootPath plus fileName, and removes both together.
 */
#include "core/kept_space_files.h"

#include "core/file_io.h"

namespace tavlo {

std::string CheckedMarkPath(const std::string& rootPath, const std::string& fileName)
{
    return rootPath + fileName + "_Checked.txt";
}

std::string NameKeysPath(const std::string& rootPath, const std::string& fileName)
{
    return rootPath + fileName + "_NameKeys.txt";
}

void RemoveKeptFiles(const std::string& rootPath, const std::string& fileName)
{
    RemoveFile(CheckedMarkPath(rootPath, fileName));
    RemoveFile(NameKeysPath(rootPath, fileName));
}

} // namespace tavlo
