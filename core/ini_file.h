// INI files with the semantics of Windows INI files as the program uses them:
// sections and keys without regard to case, key order kept, UTF-8 values on
// one line. Changes are kept in memory and written by UpdateFile (and by the
// destructor when something changed), through a temporary file.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tavlo {

class TIniFile {
public:
    explicit TIniFile(std::string path);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return path_; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // Keys of a section in file order.
    std::vector<std::string> ReadSection(const std::string& section) const;
    // "key=value" lines of a section in file order.
    std::vector<std::string> ReadSectionValues(const std::string& section) const;
    std::vector<std::string> ReadSections() const;

    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

    // Writes the file when something changed; false when the write failed
    // (the old file then stays as it was).
    bool UpdateFile();
    bool Modified() const { return modified_; }

private:
    struct Impl;
    std::string path_;
    std::unique_ptr<Impl> impl_;
    bool modified_ = false;
    bool crlf_ = true;
};

} // namespace tavlo
