/*
 * Turns a file into lines of text. Open looks at the first bytes to choose plain bytes or UTF-16
 * in either byte order and skips any byte-order mark. Fill reads the file in chunks into text_,
 * changing UTF-16 units to UTF-8 and holding an odd byte or a high surrogate over to the next
 * chunk. ReadLine cuts text_ at each CR, LF or CRLF, with LineEndFrom remembering where it last
 * found each of them; Open must come first.
 */
#include "library/gedcom_reader.h"

#include "core/utf8.h"

#include <algorithm>
#include <cstring>

namespace tavlo {

namespace {

// 262144 bytes read per Fill.
const std::size_t kChunk = 1 << 18;

} // namespace

TGedcomLineReader::~TGedcomLineReader()
{
    Close();
}

void TGedcomLineReader::Close()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

bool TGedcomLineReader::Open(const std::string& path)
{
    Close();
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr)
        return false;
    unsigned char head[4] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, file_);
    std::size_t skip = 0;
    encoding_ = EEncoding::Bytes;
    // A UTF-8 mark is skipped, but the text stays plain bytes.
    if (n >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
        skip = 3;
    } else if (n >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
        encoding_ = EEncoding::Utf16LE;
        skip = 2;
    } else if (n >= 2 && head[0] == 0xFE && head[1] == 0xFF) {
        encoding_ = EEncoding::Utf16BE;
        skip = 2;
    } else if (n >= 2 && head[0] != 0 && head[1] == 0) {
        encoding_ = EEncoding::Utf16LE;
    } else if (n >= 2 && head[0] == 0 && head[1] != 0) {
        encoding_ = EEncoding::Utf16BE;
    }
    // Goes back over the four bytes peeked at, to just behind the mark (byte 0 when there is
    // none).
    if (std::fseek(file_, static_cast<long>(skip), SEEK_SET) != 0) {
        Close();
        return false;
    }
    raw_.resize(kChunk);
    text_.clear();
    pos_ = 0;
    nextLf_ = nextCr_ = kNotSearched;
    eof_ = false;
    failed_ = false;
    pendingCR_ = false;
    highSurrogate_ = 0;
    haveOddByte_ = false;
    return true;
}

bool TGedcomLineReader::Fill()
{
    if (eof_ || file_ == nullptr)
        return false;
    const std::size_t n = std::fread(raw_.data(), 1, raw_.size(), file_);
    // A short read ends the file; only a stream error marks the read as failed.
    if (n < raw_.size()) {
        if (std::ferror(file_))
            failed_ = true;
        eof_ = true;
    }
    // Keep the unread rest and append the new bytes.
    text_.erase(0, pos_);
    pos_ = 0;
    nextLf_ = nextCr_ = kNotSearched;
    if (encoding_ == EEncoding::Bytes) {
        text_.append(raw_.data(), n);
        return n > 0;
    }
    std::size_t i = 0;
    const auto* b = reinterpret_cast<const unsigned char*>(raw_.data());
    auto unit = [&](unsigned char x, unsigned char y) -> char16_t {
        return encoding_ == EEncoding::Utf16LE ? static_cast<char16_t>(x | (y << 8))
                                               : static_cast<char16_t>((x << 8) | y);
    };
    auto put = [&](char16_t u) {
        if (highSurrogate_ != 0) {
            if (u >= 0xDC00 && u <= 0xDFFF) {
                // High 0xD83D with low 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(text_, 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (u - 0xDC00));
                highSurrogate_ = 0;
                return;
            }
            // A high surrogate without its low half becomes U+FFFD, and the current unit is then
            // taken on its own.
            AppendUtf8(text_, 0xFFFD);
            highSurrogate_ = 0;
        }
        if (u >= 0xD800 && u <= 0xDBFF)
            highSurrogate_ = u;
        else if (u >= 0xDC00 && u <= 0xDFFF)
            AppendUtf8(text_, 0xFFFD);
        else
            AppendUtf8(text_, u);
    };
    // The byte left over from the chunk before pairs with this chunk's first byte.
    if (haveOddByte_ && n > 0) {
        put(unit(oddByte_, b[0]));
        haveOddByte_ = false;
        i = 1;
    }
    for (; i + 1 < n; i += 2)
        put(unit(b[i], b[i + 1]));
    if (i < n) {
        haveOddByte_ = true;
        oddByte_ = b[i];
    }
    if (eof_ && highSurrogate_ != 0) {
        AppendUtf8(text_, 0xFFFD);
        highSurrogate_ = 0;
    }
    return n > 0;
}

std::size_t TGedcomLineReader::LineEndFrom(std::size_t start)
{
    const char* data = text_.data();
    const std::size_t size = text_.size();
    const auto next = [&](std::size_t& cached, char end) {
        // A remembered end at or after start still holds; size there means none in the text so
        // far.
        if (cached == kNotSearched || cached < start) {
            const void* at = start < size ? std::memchr(data + start, end, size - start) : nullptr;
            cached = at != nullptr ? static_cast<std::size_t>(static_cast<const char*>(at) - data) : size;
        }
        return std::min(cached, size);
    };
    return std::min(next(nextLf_, '\n'), next(nextCr_, '\r'));
}

bool TGedcomLineReader::ReadLine(std::string& line)
{
    line.clear();
    for (;;) {
        // When nothing more can be read, a last line without a line break is still returned.
        if (pos_ >= text_.size() && !Fill()) {
            if (pos_ >= text_.size())
                return !line.empty();
        }
        // A CR that ended the text before swallows a LF that starts this text, so a CRLF split
        // over two chunks is one break.
        if (pendingCR_ && pos_ < text_.size()) {
            pendingCR_ = false;
            if (text_[pos_] == '\n')
                ++pos_;
        }
        const std::size_t start = pos_;
        const char* data = text_.data();
        const std::size_t end = LineEndFrom(start);
        const std::size_t size = text_.size();
        line.append(data + start, end - start);
        if (end < size) {
            pos_ = end + 1;
            if (data[end] == '\r') {
                if (pos_ < size) {
                    if (data[pos_] == '\n')
                        ++pos_;
                } else {
                    pendingCR_ = true;
                }
            }
            return true;
        }
        // No break in the text yet: the piece is kept in line, and the next round reads more and
        // appends the rest.
        pos_ = end;
        if (eof_ && !Fill()) {
            return !line.empty();
        }
    }
}

} // namespace tavlo
