// The saved inputs of a libFuzzer program (<folder>/fuzz/<name>_corpus/),
// which the folder's tests replay so that CI runs them without clang.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace tavlo {

// (file name, contents) of every file in the corpus folder, sorted by name;
// empty when the folder is missing.
inline std::vector<std::pair<std::string, std::string>> FuzzCorpus(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().filename().string(),
                           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace tavlo
