// The compressed data file (".TCD"): a data space's two record files are
// compressed one by one for mailing and expanded again to be opened.
//
// Layout: the 25 bytes "Tavlo Compressed DataFile", the uncompressed size as a
// 32-bit signed little-endian integer (0 to 2147483647), then an LZHUF bit
// stream (LZSS with a 512-byte ring and 60-byte look-ahead, adaptive Huffman
// codes for literals and match lengths, fixed codes for match positions),
// absent for an empty file. Files written by other LZHUF coders with these
// settings read the same, and the other way round.
//
// The codec streams through small buffers: files of any size are packed and
// unpacked without being held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tavlo {

inline constexpr std::string_view kPackHeaderText = "Tavlo Compressed DataFile";
// Header text and size field.
inline constexpr std::size_t kPackHeaderSize = 29;

enum class PackStatus {
    Ok,
    BadMode,     // the mode text names neither packing nor unpacking
    BadHeader,   // the input does not begin with the header text
    BadSize,     // negative size, or more bytes than the stream can hold
    Truncated,   // the input ends before the stream is complete
    Corrupt,     // the stream does not decode to the stated size
    TooLarge,    // the file to pack is larger than the size field can hold
    ReadError,
    WriteError,
};

// Fills up to size bytes into buffer and returns their number: 0 at the end
// of the input, -1 when it cannot be read.
using PackReader = std::function<long long(unsigned char* buffer, std::size_t size)>;
// Takes the next output bytes; false when they could not be stored.
using PackWriter = std::function<bool(const unsigned char* data, std::size_t size)>;

// Writes the header, the size and the stream of all bytes that read delivers.
// Those must be exactly size bytes (a file that changes while it is packed
// gives ReadError).
PackStatus PackEncode(std::int32_t size, const PackReader& read, const PackWriter& write);

// Reads and checks the header and the size and writes the decoded bytes.
// Never asks read for bytes behind the end of its input. inputSize, when
// known (>= 0), is the whole input's length and lets an impossible size be
// refused before anything is written. On any status but Ok the bytes written
// so far are no valid result.
PackStatus PackDecode(const PackReader& read, const PackWriter& write, long long inputSize = -1);

// The same on whole texts in memory.
std::string PackEncodeData(std::string_view data);
PackStatus PackDecodeData(std::string_view packed, std::string& data);

// Packs ("E"/"e" as the first character of mode) or unpacks ("D"/"d") the
// input file into the output file. The output is written under a temporary
// name and renamed only on success, so any failure (unknown mode, unreadable
// or damaged input, full disk ...) returns false and leaves no new output
// file; an old file of that name stays whole. message, when given, receives
// the reason in the user's words.
bool PackFile(const std::string& inputName, const std::string& outputName, const std::string& mode,
              std::string* message = nullptr);

// The user's words for a status; fileName names the file concerned.
std::string PackStatusText(PackStatus status, const std::string& fileName);

} // namespace tavlo
