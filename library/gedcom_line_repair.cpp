#include "library/gedcom_line_repair.h"

#include "core/charsets.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "store/record_types.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace tavlo {

namespace {

// A header's CHAR line is looked for this far into the file.
constexpr std::size_t kMaxHeaderLookAhead = 10000;
// A broken cross-reference is joined only when it closes within this many
// lines; a line that opens an ID and never closes it ("0 @I1 INDI") stays as
// it is instead of swallowing the lines after it.
constexpr int kMaxIdPieces = 8;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Drops the byte-order marks at the start of a line (a file that was joined
// from two carries the second file's mark in front of a record line); the
// number dropped.
int32_t DropByteOrderMarks(std::string& line)
{
    if (line.empty() || line[0] != kByteOrderMark[0])
        return 0;
    std::size_t n = 0;
    while (line.compare(n * kByteOrderMark.size(), kByteOrderMark.size(), kByteOrderMark) == 0)
        ++n;
    line.erase(0, n * kByteOrderMark.size());
    return static_cast<int32_t>(n);
}

// Most lines of most files are ASCII: eight bytes at a time tell.
bool IsAscii(std::string_view line)
{
    std::size_t i = 0;
    for (; i + 8 <= line.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, line.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0)
            return false;
    }
    for (; i < line.size(); ++i)
        if (static_cast<unsigned char>(line[i]) >= 0x80)
            return false;
    return true;
}

// Whether the set's lines are read byte by byte as Windows-1252 where they
// are no UTF-8; lines of the other sets go through their converters whole.
bool ReadsAsWindows1252(ECharSet set)
{
    return set != ECharSet::Ansel && set != ECharSet::IbmPc;
}

// Keeps every right UTF-8 character of a line and reads only the bytes that
// are none as Windows-1252, so that one stray byte does not garble the
// letters around it.
void StrayBytesAsWindows1252(std::string& line)
{
    std::string out;
    out.reserve(line.size() * 2);
    std::string stray;
    const auto takeStray = [&] {
        if (stray.empty())
            return;
        // Bytes that each begin no UTF-8 character are no UTF-8 together.
        ConvertAnsiLine(stray);
        out += stray;
        stray.clear();
    };
    for (std::size_t pos = 0; pos < line.size();) {
        if (static_cast<unsigned char>(line[pos]) < 0x80) {
            takeStray();
            out.push_back(line[pos++]);
            continue;
        }
        std::size_t end = pos;
        DecodeUtf8(line, end);
        if (end - pos == 1) {
            stray.push_back(line[pos++]);
            continue;
        }
        takeStray();
        out.append(line, pos, end - pos);
        pos = end;
    }
    takeStray();
    line.swap(out);
}

// Every stored line is UTF-8: a line that is valid UTF-8 already stays as it
// is; any other goes through the converter of the file's character set, and
// where the set is UTF-8, ANSI or unknown only its bytes that are no UTF-8 are
// read as Windows-1252. Whether bytes were read as Windows-1252 in a file
// that names UTF-8 (or no set, or UNICODE for lines of 8 bits). UTF-8 lines
// in a file that names ANSI are not counted: our own export writes UTF-8
// under the header line it imported.
bool ToUtf8(std::string& line, ECharSet set)
{
    if (IsAscii(line) || IsValidUtf8(line))
        return false;
    switch (set) {
    case ECharSet::Ansel:
        ConvertAnselLine(line);
        return false;
    case ECharSet::IbmPc:
        ConvertIbmPcLine(line);
        return false;
    default:
        StrayBytesAsWindows1252(line);
        return set != ECharSet::Ansi;
    }
}

// How many bytes the last character of a line lacks (1 to 3) where the line
// ends inside a UTF-8 character; 0 otherwise.
std::size_t MissingAtEnd(std::string_view line)
{
    for (std::size_t back = 1; back <= 3 && back <= line.size(); ++back) {
        const auto b = static_cast<unsigned char>(line[line.size() - back]);
        if (b < 0x80)
            return 0;
        if ((b & 0xC0) == 0x80)
            continue;
        const auto length = static_cast<std::size_t>(Utf8SequenceLength(b));
        return length > back ? length - back : 0;
    }
    return 0;
}

// Where the value of a CONC line begins; npos when the line is no CONC line.
std::size_t ConcValueAt(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && IsBlankOrControl(line[i]))
        ++i;
    const std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    if (i == digits || i == line.size() || !IsBlankOrControl(line[i]))
        return std::string_view::npos;
    while (i < line.size() && IsBlankOrControl(line[i]))
        ++i;
    if (line.substr(i, 5) != "CONC ")
        return std::string_view::npos;
    return i + 5;
}

// Programs that cut long values by bytes split a character between a line
// and its CONC line ("1 NOTE a\xC3" / "2 CONC \xBC b"): the bytes the line
// lacks are taken from the front of the CONC line's value, so that each line
// holds whole characters.
void CompleteFromConc(std::string& line, std::string& next, std::size_t missing)
{
    const std::size_t at = ConcValueAt(next);
    if (at == std::string_view::npos || next.size() < at + missing)
        return;
    std::size_t lead = line.size() - 1;
    while ((static_cast<unsigned char>(line[lead]) & 0xC0) == 0x80)
        --lead;
    if (!IsValidUtf8(line.substr(lead) + next.substr(at, missing)))
        return;
    line.append(next, at, missing);
    next.erase(at, missing);
}

bool StartsWithDigit(std::string_view text)
{
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

std::string_view WithoutLeadingBlanks(std::string_view line)
{
    std::size_t front = 0;
    while (front < line.size() && IsBlankOrControl(line[front]))
        ++front;
    return line.substr(front);
}

// A pointer value: "@", anything but "@", "@".
bool IsPointer(std::string_view value)
{
    return value.size() >= 3 && value.front() == '@' && value.find('@', 1) == value.size() - 1;
}

// A cross-reference that opens with "@" and does not close.
bool IsOpenId(std::string_view text)
{
    return text.size() > 1 && text[0] == '@' && text.find('@', 1) == std::string_view::npos;
}

// How GEDCOM files write their tags: capitals, digits and "_". A record line
// whose ID does not close and is followed by anything else ("0 @ä<ö# imdu
// noonmaba ilka") has a piece of its ID where the tag would stand.
bool LooksLikeTag(std::string_view tag)
{
    return !tag.empty() && std::all_of(tag.begin(), tag.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// A word in the place of a tag that no GEDCOM file writes as one: no
// capital or "_" in front, or a small letter or sign in it ("Kinder.",
// "Jahr", "1850"). Tags of the standard and custom tags, with "_" or
// without (HIST, FSID, _UID), and the IDs some programs put there are tags.
bool IsWordForTag(std::string_view tag)
{
    if (tag.empty() || tag[0] == '_' || IsPointer(tag))
        return false;
    if (!(tag[0] >= 'A' && tag[0] <= 'Z'))
        return true;
    // As LooksLikeTag, in a loop of its own: this runs on every line.
    for (const char c : tag)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return true;
    return false;
}

// A tag as the import stores it: up to a NUL byte, which no tag holds, and
// cut to the room of a line's tag. A line is judged by it, as the next
// import of our export judges it.
std::string_view StoredTag(std::string_view tag)
{
    constexpr std::size_t room = decltype(TFieldRef::FieldName)::Capacity;
    for (std::size_t i = 0; i < tag.size() && i < room; ++i)
        if (tag[i] == '\0')
            return tag.substr(0, i);
    return tag.size() <= room ? tag : tag.substr(0, Utf8CutPoint(tag, room));
}

// A line that starts a record: "0" not followed by a further digit.
bool IsRecordLineText(std::string_view text)
{
    return !text.empty() && text[0] == '0' && (text.size() == 1 || !StartsWithDigit(text.substr(1)));
}

uint64_t IdHash(std::string_view id)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : id) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// New IDs keep the letter the program gives records of that kind.
std::string IdPrefixOf(std::string_view tag)
{
    static constexpr std::pair<std::string_view, std::string_view> prefixes[] = {
        {"INDI", "@I"}, {"FAM", "@F"}, {"SOUR", "@S"}, {"REPO", "@R"}, {"OBJE", "@O"}, {"NOTE", "@N"}, {"SUBM", "@U"}};
    for (const auto& [t, prefix] : prefixes)
        if (t == tag)
            return std::string(prefix);
    return "@X";
}

} // namespace

ECharSet CharSetOf(const std::string& value)
{
    std::string name;
    for (char c : UpperCase(value))
        if (c != ' ' && c != '\t')
            name += c;
    if (name == "ANSI")
        return ECharSet::Ansi;
    if (name == "UTF-8" || name == "UTF8")
        return ECharSet::Utf8;
    if (name == "UNICODE")
        return ECharSet::Unicode;
    if (name == "ANSEL")
        return ECharSet::Ansel;
    if (name == "IBMPC" || name == "ASCII")
        return ECharSet::IbmPc;
    return ECharSet::None;
}

void ParseLineInto(std::string_view line, int32_t& level, std::string& tag, std::string& value)
{
    std::size_t i = 0;
    level = -1;
    if (StartsWithDigit(line)) {
        level = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && level < 100000)
            level = level * 10 + (line[i++] - '0');
    } else {
        i = 1;
    }
    while (i < line.size() && IsBlankOrControl(line[i]))
        ++i;
    // Tags are short: a loop finds their end sooner than a search call.
    std::size_t tagEnd = std::min(i, line.size());
    while (tagEnd < line.size() && line[tagEnd] != ' ')
        ++tagEnd;
    tag.assign(line.substr(std::min(i, line.size()), tagEnd - std::min(i, line.size())));
    if (tagEnd == line.size())
        value.clear();
    else
        value.assign(line.substr(tagEnd + 1));
}

TParsedLine ParseLine(const std::string& line)
{
    TParsedLine p;
    ParseLineInto(line, p.Level, p.Tag, p.Value);
    return p;
}

std::size_t LongestFoundId()
{
    return decltype(TBlockID::Xref)::Capacity;
}

// ---------------------------------------------------------------------------

bool TImportLines::First(std::string& line, int32_t& number)
{
    while (Raw(line, number))
        if (!IsBlank(line))
            return true;
    number = std::max<int32_t>(read_, 1);
    return false;
}

ECharSet TImportLines::ReadHeaderAhead(std::string& first)
{
    ECharSet set = ECharSet::None;
    std::string line;
    int32_t number = 0;
    while (ahead_.size() < kMaxHeaderLookAhead && Raw(line, number)) {
        ahead_.emplace_back(line, number);
        const std::string_view text = WithoutLeadingBlanks(line);
        if (!text.empty() && text[0] == '0')
            break;
        const TParsedLine p = ParseLine(std::string(text));
        if (p.Level == 1 && p.Tag == "CHAR") {
            set = CharSetOf(p.Value);
            break;
        }
    }
    set_ = set;
    Convert(first);
    for (auto& held : ahead_)
        Convert(held.first);
    return set;
}

bool TImportLines::Next(std::string& line, int32_t& number)
{
    if (!ahead_.empty()) {
        line = std::move(ahead_.front().first);
        number = ahead_.front().second;
        ahead_.pop_front();
        return true;
    }
    if (!Raw(line, number))
        return false;
    Convert(line);
    return true;
}

bool TImportLines::ReadOne(std::string& line)
{
    if (!reader_.ReadLine(line))
        return false;
    ++read_;
    byteOrderMarks_ += DropByteOrderMarks(line);
    return true;
}

bool TImportLines::Raw(std::string& line, int32_t& number)
{
    if (haveNext_) {
        line.swap(next_);
        number = nextNumber_;
        haveNext_ = false;
    } else if (ReadOne(line)) {
        number = read_;
    } else {
        return false;
    }
    const std::size_t missing = reader_.Decoded() || !ReadsAsWindows1252(set_) ? 0 : MissingAtEnd(line);
    if (missing > 0 && ReadOne(next_)) {
        nextNumber_ = read_;
        haveNext_ = true;
        CompleteFromConc(line, next_, missing);
    }
    return true;
}

void TImportLines::Convert(std::string& line)
{
    if (!reader_.Decoded() && ToUtf8(line, set_))
        ++otherCharSet_;
}

// ---------------------------------------------------------------------------

void TRecordIdCensus::Take()
{
    taken_ = true;
    TGedcomLineReader reader;
    if (!reader.Open(path_))
        return;
    TImportLines lines(reader);
    std::string first;
    int32_t number = 0;
    if (!lines.First(first, number))
        return;
    const auto head = first.find("0 HEAD");
    if (head == std::string::npos)
        return;
    first.erase(0, head);
    lines.ReadHeaderAhead(first);
    // The record lines as the import reads them, broken IDs joined.
    TGedcomLineRepair records(lines, first, number, nullptr);
    std::vector<std::pair<std::string, std::string>> longIds;
    TRepairedLine line;
    while (records.Next(line)) {
        if (TrimView(line.Text) == "0 TRLR")
            break;
        if (line.Xref.empty())
            continue;
        ids_.push_back(IdHash(line.Xref));
        if (line.Xref.size() > LongestFoundId())
            longIds.emplace_back(line.Xref, line.Tag);
    }
    std::sort(ids_.begin(), ids_.end());
    // Each long ID gets the first free number of its kind's letter; a number
    // any record of the file holds is never given.
    std::unordered_map<std::string, int64_t> numbers;
    std::unordered_set<std::string> given;
    for (const auto& [id, tag] : longIds) {
        if (renamed_.count(id) != 0)
            continue;
        const std::string prefix = IdPrefixOf(tag);
        int64_t& n = numbers[prefix];
        std::string fresh;
        do
            fresh = prefix + std::to_string(++n) + "@";
        while (Has(fresh) || given.count(fresh) != 0);
        given.insert(fresh);
        renamed_.emplace(id, fresh);
    }
}

bool TRecordIdCensus::Has(std::string_view id)
{
    if (!taken_)
        Take();
    return std::binary_search(ids_.begin(), ids_.end(), IdHash(id));
}

const std::string* TRecordIdCensus::Renamed(const std::string& id)
{
    if (!taken_)
        Take();
    const auto it = renamed_.find(id);
    return it == renamed_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------

// The repairs, tried in this order on every line that is not empty: a rest
// is handed out as it stands; the others mend the line and go on.
const TGedcomLineRepair::TRow TGedcomLineRepair::kRepairs[] = {
    {ELineRepair::NoLevelNumber, true}, {ELineRepair::LevelTooDeep, true}, {ELineRepair::WordNoTag, true},
    {ELineRepair::BrokenId, false},     {ELineRepair::LongId, false},      {ELineRepair::LevelJump, false},
};


bool TGedcomLineRepair::Apply(ELineRepair kind, TRepairedLine& line, const std::string& raw)
{
    switch (kind) {
    case ELineRepair::NoLevelNumber:
        return RestWithoutLevel(line, raw);
    case ELineRepair::LevelTooDeep:
        return RestTooDeep(line, raw);
    case ELineRepair::WordNoTag:
        return RestWithWordForTag(line, raw);
    case ELineRepair::BrokenId:
        return JoinBrokenId(line, raw);
    case ELineRepair::LongId:
        return RenameLongId(line, raw);
    case ELineRepair::LevelJump:
        return LevelBelowItsParent(line, raw);
    default:
        return false;
    }
}

TGedcomLineRepair::TGedcomLineRepair(TImportLines& lines, std::string first, int32_t firstNumber,
                                     TRecordIdCensus* census)
    : lines_(lines), census_(census), first_(std::move(first)), firstNumber_(firstNumber)
{
}

int32_t TGedcomLineRepair::Count(ELineRepair kind) const
{
    if (kind == ELineRepair::ByteOrderMark)
        return lines_.ByteOrderMarks();
    return counts_[static_cast<std::size_t>(kind)];
}

int32_t TGedcomLineRepair::JoinedLines() const
{
    return Count(ELineRepair::NoLevelNumber) + Count(ELineRepair::LevelTooDeep) + Count(ELineRepair::BrokenId);
}

int32_t TGedcomLineRepair::SharedIds()
{
    std::sort(recordIds_.begin(), recordIds_.end());
    int32_t shared = 0;
    for (std::size_t i = 1; i < recordIds_.size(); ++i)
        if (recordIds_[i] == recordIds_[i - 1])
            ++shared;
    return shared;
}

bool TGedcomLineRepair::ReadRaw(std::string& raw, int32_t& number)
{
    if (haveFirst_) {
        haveFirst_ = false;
        raw = std::move(first_);
        number = firstNumber_;
    } else if (!lines_.Next(raw, number)) {
        return false;
    }
    lastNumber_ = std::max(lastNumber_, number);
    return true;
}

// Reads into strings that keep their room from line to line: a file of a
// hundred thousand persons has millions of lines, and a copy of each would
// cost a good part of the import.
bool TGedcomLineRepair::Next(TRepairedLine& line)
{
    int32_t number = 0;
    std::size_t front = 0;
    for (;;) {
        if (!ReadRaw(line.Text, number))
            return false;
        front = 0;
        while (front < line.Text.size() && IsBlankOrControl(line.Text[front]))
            ++front;
        // A line of blanks alone holds nothing to keep.
        if (front == line.Text.size())
            continue;
        // The census reads only record lines.
        if (census_ == nullptr && !IsRecordLineText(std::string_view(line.Text).substr(front)))
            continue;
        break;
    }
    // The line is read straight into its text; only where blanks stand in
    // front of it is the line as read kept apart, for a rest keeps them.
    if (front > 0) {
        raw_.assign(line.Text);
        line.Text.erase(0, front);
    }
    const std::string& raw = front > 0 ? raw_ : line.Text;
    line.Number = number;
    line.Xref.clear();
    line.Rest = false;
    line.KindUnknown = false;
    Parse(line);
    const int32_t inFile = line.Level;
    for (const TRow& row : kRepairs)
        if (Apply(row.Kind, line, raw) && row.Final)
            break;
    if (line.Rest) {
        before_.Level = before_.StoredLevel = line.Level;
        before_.Continuation = true;
        before_.HoldsText = true;
    } else if (line.Level == 0) {
        before_.Level = before_.StoredLevel = 0;
        before_.Continuation = false;
        before_.HoldsText = !IsBlank(line.Value);
        if (census_ != nullptr && !line.Xref.empty())
            recordIds_.push_back(IdHash(line.Xref));
    } else {
        const std::string_view value = TrimView(line.Value);
        before_.Level = inFile;
        before_.StoredLevel = std::min<int32_t>(line.Level, 99);
        // A rest after a line without a tag stands in its place: such a line
        // holds nothing to continue, and an export leaves it out.
        const std::string_view tag = line.Tag;
        before_.Continuation = tag == std::string_view("CONT") || tag == std::string_view("CONC") || tag.empty();
        before_.HoldsText = !value.empty() && !IsPointer(value);
    }
    return true;
}

void TGedcomLineRepair::Parse(TRepairedLine& line) const
{
    const std::string_view text = line.Text;
    if (!StartsWithDigit(text)) {
        line.Level = -1;
        line.Tag.clear();
        line.Value.clear();
        return;
    }
    if (IsRecordLineText(text)) {
        // "0 [@ID@] TAG [text]": the ID runs from its "@" to the next one,
        // blanks included. One that never closes ends at its first blank,
        // as a reader of the old files did.
        line.Level = 0;
        line.Xref.clear();
        line.KindUnknown = false;
        std::string_view rest = TrimView(text.substr(1));
        bool open = false;
        if (!rest.empty() && rest[0] == '@') {
            const auto close = rest.find('@', 1);
            const auto end = close != std::string_view::npos ? close + 1 : rest.find(' ');
            open = close == std::string_view::npos;
            line.Xref.assign(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : TrimView(rest.substr(end));
        }
        const auto sp = rest.find(' ');
        line.Tag.assign(rest.substr(0, sp));
        if (sp == std::string_view::npos)
            line.Value.clear();
        else
            line.Value.assign(TrimView(rest.substr(sp)));
        line.KindUnknown = open && !LooksLikeTag(line.Tag);
        return;
    }
    ParseLineInto(text, line.Level, line.Tag, line.Value);
}

// The rest of the text before: a CONT line one level below the line it
// continues, on the level of a CONT or CONC line it continues (or of a line
// without a tag), and on level 1 below a record line. The whole line is
// kept, leading blanks and all.
void TGedcomLineRepair::MakeRest(TRepairedLine& line, const std::string& raw) const
{
    line.Rest = true;
    line.Level = before_.StoredLevel == 0                             ? 1
                 : before_.Continuation ? before_.StoredLevel
                                        : std::min<int32_t>(before_.StoredLevel + 1, 99);
    line.Xref.clear();
    line.KindUnknown = false;
    line.Tag.assign("CONT");
    line.Value.assign(raw);
}

// A line that does not begin with a level number is the rest of the line
// before it, broken by a raw line break that the writing program left in a
// value or a cross-reference.
bool TGedcomLineRepair::RestWithoutLevel(TRepairedLine& line, const std::string& raw)
{
    if (StartsWithDigit(line.Text))
        return false;
    MakeRest(line, raw);
    ++counts_[static_cast<std::size_t>(ELineRepair::NoLevelNumber)];
    return true;
}

// A line more than one level below the line before cannot be a GEDCOM line;
// below a text it is the rest of that text that begins with digits ("1 NOTE
// Sie zog im Jahr" / "1850 nach Amerika"). Below a line without a text (an
// event, "1 BIRT" / "4 DATE …") it stays a line, stored one level below the
// line it follows.
bool TGedcomLineRepair::RestTooDeep(TRepairedLine& line, const std::string& raw)
{
    if (line.Level <= before_.Level + 1 || !before_.HoldsText)
        return false;
    MakeRest(line, raw);
    ++counts_[static_cast<std::size_t>(ELineRepair::LevelTooDeep)];
    return true;
}

// A text broken where a word follows that reads like a level ("1 NOTE Sie
// hatte" / "2 Kinder.") gives a line whose tag is a word of that text: it is
// the rest of the line it follows. No GEDCOM line has such a tag, so this
// holds after any line, whatever that holds ("1 BIRT" / "1850 in Hamburg");
// it does not depend on the line before, which an export may leave out (a
// line without a tag, an empty one), so a second exchange reads it alike.
bool TGedcomLineRepair::RestWithWordForTag(TRepairedLine& line, const std::string& raw)
{
    if (line.Level < 1 || !IsWordForTag(StoredTag(line.Tag)))
        return false;
    MakeRest(line, raw);
    ++counts_[static_cast<std::size_t>(ELineRepair::WordNoTag)];
    return true;
}

// Whether a raw line, read after a line of that level, is a piece broken off
// it: no level number, digits that no blank follows ("1@ FAM", an ID broken
// before its number), or a level that cannot follow.
bool TGedcomLineRepair::IsRestOf(const std::string& raw, int32_t level) const
{
    const std::string_view text = WithoutLeadingBlanks(raw);
    if (text.empty())
        return false;
    if (!StartsWithDigit(text))
        return true;
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits < text.size() && !IsBlankOrControl(text[digits]))
        return true;
    return ParseLine(std::string(text)).Level > level + 1;
}

namespace {

// The value of a CONT or CONC line one level below a line of that level, as
// a piece of an ID: a CONT line stands for a line break, which a joined ID
// leaves out with the blanks after it, as a raw break's pieces are joined; a
// CONC piece is taken as it stands. False when the line is no such line.
bool ContinuedPiece(const std::string& raw, int32_t level, std::string& piece)
{
    TParsedLine p = ParseLine(std::string(WithoutLeadingBlanks(raw)));
    if (p.Level != level + 1 || (p.Tag != "CONT" && p.Tag != "CONC"))
        return false;
    piece = p.Tag == "CONT" ? std::string(WithoutLeadingBlanks(p.Value)) : std::move(p.Value);
    return true;
}

} // namespace

bool TGedcomLineRepair::TakeIdPieces(int32_t level, bool continued, std::string& joined, std::string& after,
                                     TTakenLines& taken)
{
    bool closed = false;
    std::string next, piece;
    int32_t number = 0;
    joined.clear();
    after.clear();
    taken.clear();
    while (!closed && static_cast<int>(taken.size()) < kMaxIdPieces && ReadRaw(next, number)) {
        taken.emplace_back(next, number);
        if (IsRestOf(next, level))
            piece.assign(WithoutLeadingBlanks(next));
        else if (!continued || !ContinuedPiece(next, level, piece))
            break;
        const auto at = piece.find('@');
        closed = at != std::string::npos;
        joined.append(piece, 0, closed ? at + 1 : std::string::npos);
        if (closed)
            after = piece.substr(at + 1);
    }
    if (!closed)
        GiveBack(taken);
    return closed;
}

void TGedcomLineRepair::GiveBack(TTakenLines& taken)
{
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        lines_.Unread(std::move(it->first), it->second);
    taken.clear();
}

// A record ID or a pointer broken by line breaks ("0 @…ilka" / "NEWLINE@
// INDI", "1 WIFE @…ilka" / "NEWLINE@") is joined without the breaks and the
// pieces' leading blanks, when a piece closes it within a few lines. A
// pointer may also be continued in CONT or CONC lines ("1 WIFE @…saikan" /
// "2 CONT NEWLINE@", "1 FAMS @F" / "2 CONC 1@"), as some programs write a
// value of a line break. A pointer is made only where the file holds a record
// of that ID and nothing follows it; otherwise the pieces are what they were
// (the rest of a text, "1 NOTE @anna_probe" / "@home in Berlin").
bool TGedcomLineRepair::JoinBrokenId(TRepairedLine& line, const std::string&)
{
    const bool record = line.Level == 0 && IsOpenId(line.Xref);
    const bool pointer = line.Level > 0 && census_ != nullptr && IsOpenId(line.Value);
    return (record || pointer) && JoinPieces(line, record);
}

bool TGedcomLineRepair::JoinPieces(TRepairedLine& line, bool record)
{
    const bool pointer = !record;
    std::string joined, after;
    TTakenLines taken;
    if (!TakeIdPieces(line.Level, pointer, joined, after, taken))
        return false;
    if (pointer && (!IsBlank(after) || !census_->Has(line.Value + joined))) {
        // No pointer: the lines are read again as what they are.
        GiveBack(taken);
        return false;
    }
    counts_[static_cast<std::size_t>(ELineRepair::BrokenId)] += static_cast<int32_t>(taken.size());
    line.Number = taken.back().second;
    line.Text += joined + after;
    if (record)
        Parse(line);
    else
        line.Value += joined + after;
    return true;
}

// An ID longer than the cross-reference index holds would be found by no
// pointer: the record and every pointer to it get a new, short one.
bool TGedcomLineRepair::RenameLongId(TRepairedLine& line, const std::string&)
{
    if (census_ == nullptr)
        return false;
    if (line.Level == 0) {
        if (line.Xref.size() <= LongestFoundId() || IsOpenId(line.Xref))
            return false;
        if (const std::string* fresh = census_->Renamed(line.Xref)) {
            line.Xref = *fresh;
            ++counts_[static_cast<std::size_t>(ELineRepair::LongId)];
            return true;
        }
        return false;
    }
    if (line.Value.size() <= LongestFoundId())
        return false;
    const std::string_view value = TrimView(line.Value);
    if (value.size() <= LongestFoundId() || !IsPointer(value))
        return false;
    if (const std::string* fresh = census_->Renamed(std::string(value))) {
        line.Value = *fresh;
        return true;
    }
    return false;
}

// A line more than one level below a line without a text ("1 BIRT" / "4
// DATE 1 JAN 1900") has lost the lines between, or was numbered wrongly: it
// is stored one level below the line it follows, and the lines below it
// keep their places under it, so no line is stored or written below a level
// it cannot stand on. A line without a tag holds nothing and is left out by
// an export: no line stands below it, a line one level deeper is set on its
// level. Lines of sound files keep their levels.
bool TGedcomLineRepair::LevelBelowItsParent(TRepairedLine& line, const std::string&)
{
    if (line.Level <= 0) {
        shifted_ = false;
        lastInFile_ = 0;
        lastTagLess_ = false;
        return false;
    }
    const int32_t inFile = line.Level;
    const bool tagLess = line.Tag.empty() || line.Tag[0] == '\0';
    if (!shifted_) {
        if (inFile <= lastInFile_ + 1 && !(lastTagLess_ && inFile > lastInFile_)) {
            lastInFile_ = inFile;
            lastTagLess_ = tagLess;
            return false;
        }
        // The first jump of the record: the lines open above it are every
        // level down to the line before, each where the file has it.
        shifted_ = true;
        open_.clear();
        for (int32_t level = 0; level <= lastInFile_; ++level)
            if (level < lastInFile_ || !lastTagLess_)
                open_.push_back({level, level});
    }
    while (!open_.empty() && open_.back().InFile >= inFile)
        open_.pop_back();
    bool moved = false;
    if (!open_.empty()) {
        const TOpenLevel parent = open_.back();
        moved = inFile > parent.InFile + 1;
        line.Level = parent.Stored + 1;
    }
    if (!tagLess)
        open_.push_back({inFile, line.Level});
    if (moved)
        ++counts_[static_cast<std::size_t>(ELineRepair::LevelJump)];
    return moved;
}

} // namespace tavlo
