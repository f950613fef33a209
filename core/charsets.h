// Character sets of GEDCOM files. The import reads a file line by line as raw
// bytes and passes every line after the header's "1 CHAR" line through the
// converter that the character set names. The record store holds UTF-8 and the
// export writes stored bytes unchanged, so every converter leaves valid UTF-8
// in the line, whatever bytes came in.
#pragma once

#include <string>

namespace tavlo {

// Each converter takes one line without its line break and returns whether
// the line changed.

// "ANSI": a line that already is valid UTF-8 stays; any other line is read as
// Windows-1252 (its five undefined bytes give U+FFFD).
bool ConvertAnsiLine(std::string& line);

// "UNICODE": real UTF-16 files are decoded by the import's file reader before
// they are split into lines, so what arrives here are 8-bit lines of files
// that name UNICODE wrongly. Valid UTF-8 stays, anything else is Windows-1252.
bool ConvertUnicodeLine(std::string& line);

// "ANSEL" (ANSI/NISO Z39.47 with the GEDCOM extensions): special characters
// become their Unicode characters; diacritics, which ANSEL writes before
// their letter, are put after it as combining marks and composed into one
// character wherever Unicode has one. A diacritic that stands before no letter
// and every byte without a meaning give U+FFFD; no letter is ever lost.
bool ConvertAnselLine(std::string& line);

// "IBM PC" and "ASCII": a zero byte ends the line; valid UTF-8 stays, other
// lines are read as code page 850, the DOS page of German systems.
bool ConvertIbmPcLine(std::string& line);

// Encodes count UTF-16 code units as UTF-8 into dest, which has room for
// capacity bytes, and ends the text with a zero byte. A character whose bytes
// would not leave room for the zero byte is not written, nor is anything after
// it; an unpaired surrogate gives nothing. Returns the number of bytes written
// including the zero byte (0 when capacity is 0). With dest null nothing is
// written and the result is the room the whole text needs.
int Utf16ToUtf8(char* dest, int capacity, const char16_t* source, int count);

} // namespace tavlo
