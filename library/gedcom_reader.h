// Reads a GEDCOM file line by line, whatever its encoding and line ends.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tavlo {

class TGedcomLineReader {
public:
    enum class EEncoding {
        Bytes,   // 8-bit or UTF-8: lines come as they stand in the file
        Utf16LE, // decoded to UTF-8 while reading
        Utf16BE,
    };

    TGedcomLineReader() = default;
    ~TGedcomLineReader();
    TGedcomLineReader(const TGedcomLineReader&) = delete;
    TGedcomLineReader& operator=(const TGedcomLineReader&) = delete;

    // Opens the file and looks at its first bytes: a UTF-8 byte-order mark is
    // skipped, a UTF-16 one (or the zero bytes of UTF-16 text without one)
    // decides the encoding.
    bool Open(const std::string& path);
    void Close();

    // The next line without its line end (CR LF, a lone CR or a lone LF).
    // False at the end of the file.
    bool ReadLine(std::string& line);

    // True when the file could not be read to its end.
    bool Failed() const { return failed_; }
    EEncoding Encoding() const { return encoding_; }
    // True when the lines were decoded from UTF-16 and are UTF-8 already.
    bool Decoded() const { return encoding_ != EEncoding::Bytes; }

private:
    bool Fill();
    // Where the line that begins at start ends in text_ (its CR or LF, or
    // the end of text_). Each line end is searched for once, a block of
    // bytes at a time; a file without one kind of line end is searched for
    // it once per fill.
    std::size_t LineEndFrom(std::size_t start);

    std::FILE* file_ = nullptr;
    EEncoding encoding_ = EEncoding::Bytes;
    std::vector<char> raw_;
    std::string text_;      // bytes (or decoded UTF-8) not yet handed out
    std::size_t pos_ = 0;   // read position in text_
    static constexpr std::size_t kNotSearched = static_cast<std::size_t>(-1);
    std::size_t nextLf_ = kNotSearched; // the next LF in text_ (its size: none)
    std::size_t nextCr_ = kNotSearched; // the next CR in text_ (its size: none)
    bool eof_ = false;
    bool failed_ = false;
    bool pendingCR_ = false;
    char16_t highSurrogate_ = 0;
    bool haveOddByte_ = false;
    unsigned char oddByte_ = 0;
};

} // namespace tavlo
