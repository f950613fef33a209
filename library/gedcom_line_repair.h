// The lines of a GEDCOM file as the import stores them. Files of other
// programs carry raw line breaks inside values and cross-references, level
// numbers that cannot be, byte-order marks in the middle of the file (two
// files joined into one) and IDs longer than a data space can look up. This
// reader mends each such line by one row of its repair table and counts what
// it mended, so that the import only stores lines and the question before the
// import can say what was done.
#pragma once

#include "library/gedcom_reader.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavlo {

// Character sets named by the header's CHAR line.
enum class ECharSet { None, Ansi, Utf8, Unicode, Ansel, IbmPc };

ECharSet CharSetOf(const std::string& value);

inline bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) < 33;
}

// "<level> <tag> <value>": the level is the leading digits, the value what
// follows the tag after one separating blank.
struct TParsedLine {
    int32_t Level = -1;
    std::string Tag;
    std::string Value;
};
TParsedLine ParseLine(const std::string& line);
// The same into strings that keep their room from line to line.
void ParseLineInto(std::string_view line, int32_t& level, std::string& tag, std::string& value);

// What the reader mends; one count each.
enum class ELineRepair {
    ByteOrderMark, // a byte-order mark at the start of a line, dropped
    NoLevelNumber, // a line without a level number: the rest of the text before
    LevelTooDeep,  // a number more than one level below the line before, which holds a text: the rest of that text
    BrokenId,      // a line that closed a cross-reference broken by a line break
    LongId,        // a record ID too long for the look-up, given a new one (its pointers too)
    WordNoTag,     // a line whose second word is no tag ("2 Kinder."): the rest of the line before
    LevelJump,     // a line more than one level below a line without text, set one level below it
    Count
};

// The lines of the file with their numbers, as UTF-8. The header is read ahead
// to its CHAR line, so that every line, the first included, is converted by the
// file's character set. A byte-order mark in front of a line is dropped
// before the conversion, which would turn it into letters.
class TImportLines {
public:
    explicit TImportLines(TGedcomLineReader& reader) : reader_(reader) {}

    // The first line that is not empty; false when there is none.
    bool First(std::string& line, int32_t& number);
    // Reads the header ahead until its CHAR line or its end and converts the
    // held first line by the set found.
    ECharSet ReadHeaderAhead(std::string& first);
    bool Next(std::string& line, int32_t& number);
    // Gives a line read ahead back; the next Next returns it again.
    void Unread(std::string line, int32_t number) { ahead_.emplace_front(std::move(line), number); }
    // Byte-order marks dropped from the lines read so far.
    int32_t ByteOrderMarks() const { return byteOrderMarks_; }
    // Lines some of whose bytes were read in another character set than the
    // file names: bytes that are no UTF-8 in a UTF-8 file (or one that names
    // no set), read as Windows-1252.
    int32_t OtherCharSetLines() const { return otherCharSet_; }

private:
    // The next line as it stands in the file, its byte-order marks dropped
    // and a character that a CONC line cut in two completed from that line.
    bool Raw(std::string& line, int32_t& number);
    bool ReadOne(std::string& line);
    void Convert(std::string& line);

    TGedcomLineReader& reader_;
    std::deque<std::pair<std::string, int32_t>> ahead_;
    ECharSet set_ = ECharSet::None;
    int32_t read_ = 0;
    int32_t byteOrderMarks_ = 0;
    int32_t otherCharSet_ = 0;
    // The line read after one whose last character it completed.
    std::string next_;
    int32_t nextNumber_ = 0;
    bool haveNext_ = false;
};

// One line as the import stores it.
struct TRepairedLine {
    int32_t Number = 0; // its line in the file (the last one, when a repair took up more)
    int32_t Level = 0;  // 0: a record line
    std::string Text;   // the line as read without its leading blanks
    std::string Xref;   // a record line's own cross-reference
    std::string Tag;
    std::string Value;  // a record line's text behind its tag
    bool Rest = false;  // the rest of the text before: a CONT line on Level
    // A record line whose ID never closed and whose tag is no tag but a
    // piece of that ID: nothing tells its kind.
    bool KindUnknown = false;
};

// The record IDs of the whole file, read in a pass of their own the first time
// a repair needs them: whether a broken pointer names a record, and the new
// IDs of records whose IDs are too long.
class TRecordIdCensus {
public:
    explicit TRecordIdCensus(std::string path) : path_(std::move(path)) {}

    bool Has(std::string_view id);
    // The new ID of a record whose ID is too long; nullptr when it keeps its own.
    const std::string* Renamed(const std::string& id);

private:
    void Take();

    std::string path_;
    bool taken_ = false;
    std::vector<uint64_t> ids_; // hashes, sorted
    std::unordered_map<std::string, std::string> renamed_;
};

// The longest record ID the data space finds by its cross-reference index.
std::size_t LongestFoundId();

class TGedcomLineRepair {
public:
    // first: the file's first line (from "0 HEAD" on). census: where broken
    // pointers and long IDs are looked up; without one, only record lines are
    // handed out (the census's own pass).
    TGedcomLineRepair(TImportLines& lines, std::string first, int32_t firstNumber, TRecordIdCensus* census);

    // The next line that is not empty; false at the end of the file.
    bool Next(TRepairedLine& line);
    // The number of the last line read from the file.
    int32_t LastNumber() const { return lastNumber_; }

    int32_t Count(ELineRepair kind) const;
    // Lines taken up into the line before them: rests and closed pieces of IDs.
    int32_t JoinedLines() const;
    // Records whose ID a record before them already has (links find the
    // first of them).
    int32_t SharedIds();

private:
    // One row of the repair table: what it mends (Apply finds its step). A
    // step returns true when it mended the line; Final says the line is then
    // handed out as it stands.
    struct TRow {
        ELineRepair Kind;
        bool Final;
    };
    static const TRow kRepairs[];
    // The step of a row; a switch rather than pointers to the steps, so that
    // the compiler can inline them into the loop over the millions of lines.
    bool Apply(ELineRepair kind, TRepairedLine& line, const std::string& raw);

    bool RestWithoutLevel(TRepairedLine& line, const std::string& raw);
    bool RestTooDeep(TRepairedLine& line, const std::string& raw);
    bool RestWithWordForTag(TRepairedLine& line, const std::string& raw);
    bool JoinBrokenId(TRepairedLine& line, const std::string& raw);
    bool JoinPieces(TRepairedLine& line, bool record);
    bool RenameLongId(TRepairedLine& line, const std::string& raw);
    bool LevelBelowItsParent(TRepairedLine& line, const std::string& raw);

    bool ReadRaw(std::string& raw, int32_t& number);
    void Parse(TRepairedLine& line) const;
    void MakeRest(TRepairedLine& line, const std::string& raw) const;
    using TTakenLines = std::vector<std::pair<std::string, int32_t>>;
    // Reads the pieces that raw line breaks split off the cross-reference of
    // a line of that level: joined, the text up to its closing "@"; after,
    // what follows it on the closing piece; taken, the lines read. With
    // continued, a CONT or CONC line one level deeper is a piece too (the
    // way some programs continue a pointer). False (and every line given
    // back) when no piece closes the reference.
    bool TakeIdPieces(int32_t level, bool continued, std::string& joined, std::string& after, TTakenLines& taken);
    void GiveBack(TTakenLines& taken);
    bool IsRestOf(const std::string& raw, int32_t level) const;

    TImportLines& lines_;
    TRecordIdCensus* census_;
    std::string raw_; // the line as read, where blanks in front of it were cut off its text
    std::string first_;
    int32_t firstNumber_ = 0;
    bool haveFirst_ = true;
    int32_t lastNumber_ = 0;
    std::array<int32_t, static_cast<std::size_t>(ELineRepair::Count)> counts_{};

    // The line handed out before, which a rest continues.
    struct TBefore {
        int32_t Level = 0;       // as the file numbers it (the level of a rest as stored)
        int32_t StoredLevel = 0; // as stored (up to 99)
        bool Continuation = false; // a CONT or CONC line, or one without a tag
        bool HoldsText = false;
    } before_;
    // The lines the line read next may stand below, as the file numbers
    // them and as stored: a line that jumps levels is stored one below the
    // line it follows, and the lines below it keep their places under it.
    struct TOpenLevel {
        int32_t InFile;
        int32_t Stored;
    };
    std::vector<TOpenLevel> open_;
    // Until a line of the record jumps levels, every line keeps its level
    // and the list above is not needed: the level of the line before, as
    // the file numbers it, tells a jump.
    bool shifted_ = false;
    int32_t lastInFile_ = 0;
    bool lastTagLess_ = false; // the line before had no tag
    std::vector<uint64_t> recordIds_; // hashes of the record IDs handed out
};

} // namespace tavlo
