#include "core/html_book_files.h"

#include "core/digits.h"
#include "core/file_io.h"
#include "core/html_placeholders.h"
#include "core/sort_keys.h"
#include "core/file_name_parts.h"

#include <filesystem>
#include <system_error>

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace tavlo {

namespace {

// Names are compared without regard to ASCII case: a book is often copied
// to a stick or a web server that does not tell "a.JPG" from "a.jpg".
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}


// The names the exports write under fixed names: person pages, the index
// pages of names and places, and the list itself. No source or picture
// takes one of them.
bool FixedName(const std::string& lower)
{
    if (lower.starts_with("pgr") && lower.ends_with(".html") && AllDigits(lower.substr(3, lower.size() - 8)))
        return true;
    return lower.starts_with("names_list_") || lower.starts_with("places_list_") || lower == "list_of_names.html" ||
           lower == "list_of_places.html" || lower == Lower(THtmlBookFiles::ListFileName);
}

// A name of the list that stays inside the folder and fits on its line.
bool PlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// The hidden folders of staged exports start so.
constexpr const char* StagePrefix = ".TavloHTMLExport-";

} // namespace

THtmlBookFiles::THtmlBookFiles(std::string folder) : folder_(std::move(folder))
{
    if (!folder_.empty() && folder_.back() != '/')
        folder_ += '/';
    std::string list;
    if (ReadWholeFile(PathOf(ListFileName), list)) {
        std::size_t start = 0;
        while (start < list.size()) {
            std::size_t end = list.find('\n', start);
            if (end == std::string::npos)
                end = list.size();
            std::string name = list.substr(start, end - start);
            if (!name.empty() && name.back() == '\r')
                name.pop_back();
            // "/book/file": the book (its start file, maybe empty) that
            // wrote the file. Lists of older versions have only the files.
            if (name.starts_with('/')) {
                const std::size_t slash = name.find('/', 1);
                const std::string book = slash == std::string::npos ? std::string() : name.substr(1, slash - 1);
                const std::string file = slash == std::string::npos ? std::string() : name.substr(slash + 1);
                if ((book.empty() || PlainName(book)) && PlainName(file)) {
                    books_[book].insert(file);
                    earlier_.insert(file);
                }
            } else if (PlainName(name)) {
                earlier_.insert(std::move(name));
            }
            start = end + 1;
        }
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.empty() ? "." : folder_, error)) {
        const std::string name = entry.path().filename().string();
        // The hidden folder of an export whose program ended before it
        // could clean up (a crash, a power cut) goes; one of a program that
        // still runs stays.
        if (name.starts_with(StagePrefix) && entry.is_directory(error)) {
            const std::size_t from = std::string(StagePrefix).size();
            const std::size_t dash = name.find('-', from);
            const std::string pid = dash == std::string::npos ? std::string() : name.substr(from, dash - from);
            if (!pid.empty() && AllDigits(pid) && pid.size() < 10 && ::kill(std::stoi(pid), 0) != 0 && errno == ESRCH) {
                std::filesystem::remove_all(entry.path(), error);
                continue;
            }
        }
        present_.emplace(Lower(name), name);
    }
}

void THtmlBookFiles::Allow(const std::string& fileName)
{
    allowed_.insert(Lower(fileName));
}

bool THtmlBookFiles::Ours(const std::string& fileName) const
{
    return earlier_.count(fileName) > 0 || written_.count(fileName) > 0;
}

bool THtmlBookFiles::MayReplace(const std::string& fileName)
{
    if (Ours(fileName) || allowed_.count(Lower(fileName)) > 0 || !FileExists(PathOf(fileName)))
        return true;
    if (!asked_) {
        asked_ = true;
        replaceOthers_ = !AskOverwrite || AskOverwrite(fileName);
        refused_ = !replaceOthers_;
    }
    return replaceOthers_;
}

bool THtmlBookFiles::MayReplaceAll(const std::vector<std::string>& fileNames)
{
    for (const std::string& name : fileNames)
        if (!MayReplace(name))
            return false;
    return true;
}

void THtmlBookFiles::Wrote(const std::string& fileName)
{
    written_.insert(fileName);
    taken_.insert(Lower(fileName));
}

bool THtmlBookFiles::WroteFile(const std::string& fileName) const
{
    return written_.count(fileName) > 0;
}

bool THtmlBookFiles::Free(const std::string& lowerName) const
{
    if (taken_.count(lowerName) > 0 || allowed_.count(lowerName) > 0 || FixedName(lowerName))
        return false;
    const auto [first, last] = present_.equal_range(lowerName);
    for (auto it = first; it != last; ++it)
        if (!Ours(it->second))
            return false;
    return true;
}

std::string THtmlBookFiles::UniqueFile(const std::string& key, const std::string& wanted)
{
    if (const auto it = given_.find(key); it != given_.end())
        return it->second;
    // A name the export writes under a fixed name gets a "_" before it, so
    // that neither it nor its numbered forms can stand for such a page.
    const std::string base = FixedName(Lower(wanted)) ? "_" + wanted : wanted;
    std::string name = base;
    if (!Free(Lower(name))) {
        const std::size_t dot = base.rfind('.');
        const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
        const std::string ending = dot == std::string::npos || dot == 0 ? std::string() : base.substr(dot);
        for (int32_t n = 2;; ++n) {
            name = stem + "_" + std::to_string(n) + ending;
            if (Free(Lower(name)))
                break;
        }
    }
    taken_.insert(Lower(name));
    given_.emplace(key, name);
    return name;
}

std::string THtmlBookFiles::SourcePageFile(const std::string& sourceName)
{
    // A source is named with its brackets ("[Taufbuch]") or without; both
    // are the same source.
    std::string name;
    for (const char c : sourceName)
        if (c != '[' && c != ']')
            name += c;
    std::string escaped = EscapeUmlautsForFileName(name);
    // A name of other scripts escapes to nothing; ".html" alone would be a
    // hidden file.
    if (escaped.empty())
        escaped = "Quelle";
    return UniqueFile("S" + name, escaped + ".html");
}

std::string THtmlBookFiles::MediaCopyFile(const std::string& storedFileName)
{
    std::string element = LastPathElement(storedFileName);
    // A line break or tab in a file name would break the list's lines.
    for (char& c : element)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '_';
    if (!PlainName(element) || (MediaCopyable && !MediaCopyable(storedFileName)))
        return {};
    return UniqueFile("M" + storedFileName, element);
}

std::string THtmlBookFiles::MediaLink(const std::string& storedFileName)
{
    if (storedFileName.starts_with("http://") || storedFileName.starts_with("https://"))
        return HtmlText(storedFileName);
    if (storedFileName.starts_with("www."))
        return HtmlText("http://" + storedFileName);
    return HtmlLink(MediaCopyFile(storedFileName));
}

bool THtmlBookFiles::SaveList() const
{
    // An export that wrote nothing leaves the folder as it was.
    if (written_.empty() && !listChanged_)
        return true;
    std::set<std::string> names = written_;
    for (const std::string& name : earlier_)
        if (FileExists(PathOf(name)))
            names.insert(name);
    std::string text;
    for (const std::string& name : names)
        text += name + "\n";
    std::map<std::string, std::set<std::string>> books = books_;
    books[book_].insert(written_.begin(), written_.end());
    for (const auto& [book, files] : books)
        for (const std::string& name : files)
            if (names.count(name) > 0)
                text += "/" + book + "/" + name + "\n";
    return WriteFileAtomically(PathOf(ListFileName), text);
}

std::string THtmlBookFiles::WritePathOf(const std::string& fileName)
{
    if (!staging_)
        return PathOf(fileName);
    if (stage_.empty()) {
        // A folder of this export's own, never one another export uses.
        for (int32_t n = 1; n < 1000 && stage_.empty(); ++n) {
            const std::string candidate =
                folder_ + StagePrefix + std::to_string(::getpid()) + "-" + std::to_string(n) + "/";
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error) && !error)
                stage_ = candidate;
            else if (!std::filesystem::exists(candidate, error))
                return {};
        }
        if (stage_.empty())
            return {};
    }
    return stage_ + fileName;
}

bool THtmlBookFiles::Commit(bool complete)
{
    bool ok = true;
    if (staging_) {
        std::set<std::string> moved;
        for (const std::string& name : written_) {
            if (!RenameFile(stage_ + name, PathOf(name))) {
                ok = false;
                break;
            }
            moved.insert(name);
        }
        SyncFolderOf(PathOf(ListFileName));
        written_ = std::move(moved);
        Discard();
        staging_ = false;
    }
    if (ok && complete) {
        // The files this book wrote last time and not now; a file another
        // book also wrote stays for that book.
        for (const std::string& name : books_[book_]) {
            if (written_.count(name) > 0)
                continue;
            bool otherBook = false;
            for (const auto& [book, files] : books_)
                otherBook = otherBook || (book != book_ && files.count(name) > 0);
            if (!otherBook && FileExists(PathOf(name)))
                RemoveFile(PathOf(name));
            if (!otherBook)
                earlier_.erase(name);
        }
        books_[book_].clear();
        listChanged_ = true;
    }
    // A list that cannot be written only makes the next export ask again.
    SaveList();
    return ok;
}

void THtmlBookFiles::Discard()
{
    if (stage_.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(stage_, error);
    stage_.clear();
}

} // namespace tavlo
