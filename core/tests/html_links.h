// The local links of an exported HTML book: every href and src of every
// page in the folder that leads to a file of the book. A test of an export
// asserts that none of them leads nowhere.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tavlo::testing {

// Undoes the escapes a link attribute holds: entities first, then "%XX".
inline std::string LinkTarget(const std::string& attribute)
{
    std::string text;
    for (std::size_t i = 0; i < attribute.size(); ++i) {
        if (attribute.compare(i, 5, "&amp;") == 0) {
            text += '&';
            i += 4;
        } else {
            text += attribute[i];
        }
    }
    std::string target;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            target += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            target += text[i];
        }
    }
    const std::size_t fragment = target.find('#');
    return fragment == std::string::npos ? target : target.substr(0, fragment);
}

// "page -> target" for every local link of the folder's pages whose target
// is no file of the folder. Links within a page ("#oben"), empty links and
// links to the web do not count; a target outside the folder does.
inline std::vector<std::string> BrokenLocalLinks(const std::string& folder, int* checked = nullptr)
{
    namespace fs = std::filesystem;
    std::vector<std::string> broken;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".html"))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string page = buffer.str();
        for (const std::string attribute : {"href=\"", "src=\""}) {
            for (std::size_t at = page.find(attribute); at != std::string::npos; at = page.find(attribute, at + 1)) {
                const std::size_t start = at + attribute.size();
                const std::size_t end = page.find('"', start);
                if (end == std::string::npos)
                    break;
                const std::string raw = page.substr(start, end - start);
                if (raw.empty() || raw.starts_with('#') || raw.starts_with("http://") ||
                    raw.starts_with("https://") || raw.starts_with("mailto:"))
                    continue;
                ++count;
                const std::string target = LinkTarget(raw);
                const bool inside = !target.empty() && target.find('/') == std::string::npos &&
                                    target.find('\\') == std::string::npos && target != "." && target != "..";
                if (!inside || !fs::is_regular_file(fs::path(folder) / target))
                    broken.push_back(name + " -> " + raw);
            }
        }
    }
    if (checked)
        *checked = count;
    return broken;
}

} // namespace tavlo::testing
