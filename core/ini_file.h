// INI files with the semantics of Windows INI files as the program uses them:
// sections and keys without regard to case, key order kept, UTF-8 values on
// one line. Reads come from the copy read when the object was made (plus its
// own changes). Every change reaches the disk at once: the file is read again,
// the change applied and the whole file replaced through a temporary file, so
// two objects open on one file never undo each other's keys and a later
// reader sees the change. A caller with many changes brackets them in
// BeginUpdate/EndUpdate and the file is replaced once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

    // Each returns false when the file could not be read again or written;
    // the old file then stays whole and the change waits for the next write
    // or UpdateFile.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& key, int value);
    bool WriteBool(const std::string& section, const std::string& key, bool value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // Keys of a section in file order.
    std::vector<std::string> ReadSection(const std::string& section) const;
    // "key=value" lines of a section in file order.
    std::vector<std::string> ReadSectionValues(const std::string& section) const;
    std::vector<std::string> ReadSections() const;

    bool EraseSection(const std::string& section);
    bool DeleteKey(const std::string& section, const std::string& key);

    // Changes between the two reach the file together, at the outermost
    // EndUpdate (its result is that of the write).
    void BeginUpdate();
    bool EndUpdate();

    // Writes the changes that have not reached the file yet; false when the
    // file is there but cannot be read, or the write failed (the old file
    // then stays as it was).
    bool UpdateFile();
    bool Modified() const;

private:
    struct Impl;
    bool Changed();
    std::string path_;
    std::unique_ptr<Impl> impl_;
    int batch_ = 0;
};

// One section of INI text with its keys and values in file order.
struct TIniTextSection {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Values;
};

// The sections of INI text in file order, read by the rules TIniFile reads
// a file by (sections and keys without regard to case, a repeated section
// joined to its first). For text that does not come from a file of ours, such
// as a file the user imports after its bytes were converted.
std::vector<TIniTextSection> ReadIniText(std::string_view text);

} // namespace tavlo
