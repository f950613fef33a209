#include "library/gedcom_line_repair.h"

#include "core/charsets.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "store/record_types.h"

#include <algorithm>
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
    std::size_t n = 0;
    while (line.compare(n * kByteOrderMark.size(), kByteOrderMark.size(), kByteOrderMark) == 0)
        ++n;
    line.erase(0, n * kByteOrderMark.size());
    return static_cast<int32_t>(n);
}

// Every stored line is UTF-8: a line that is valid UTF-8 already stays as it
// is; any other goes through the converter of the file's character set, and
// through Windows-1252 where the set is unknown or not yet named.
void ToUtf8(std::string& line, ECharSet set)
{
    if (IsValidUtf8(line))
        return;
    switch (set) {
    case ECharSet::Ansel:
        ConvertAnselLine(line);
        break;
    case ECharSet::IbmPc:
        ConvertIbmPcLine(line);
        break;
    case ECharSet::Unicode:
        ConvertUnicodeLine(line);
        break;
    default:
        ConvertAnsiLine(line);
        break;
    }
}

bool StartsWithDigit(std::string_view text)
{
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

std::string WithoutLeadingBlanks(const std::string& line)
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

TParsedLine ParseLine(const std::string& line)
{
    TParsedLine p;
    std::size_t i = 0;
    if (StartsWithDigit(line)) {
        int32_t level = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && level < 100000)
            level = level * 10 + (line[i++] - '0');
        p.Level = level;
    } else {
        i = 1;
    }
    while (i < line.size() && IsBlankOrControl(line[i]))
        ++i;
    const std::size_t tagEnd = line.find(' ', i);
    if (tagEnd == std::string::npos) {
        p.Tag = line.substr(std::min(i, line.size()));
        return p;
    }
    p.Tag = line.substr(i, tagEnd - i);
    p.Value = line.substr(tagEnd + 1);
    return p;
}

std::size_t LongestFoundId()
{
    return decltype(TBlockID::Xref)::Capacity;
}

// ---------------------------------------------------------------------------

bool TImportLines::First(std::string& line, int32_t& number)
{
    while (Raw(line))
        if (!IsBlank(line)) {
            number = read_;
            return true;
        }
    number = std::max<int32_t>(read_, 1);
    return false;
}

ECharSet TImportLines::ReadHeaderAhead(std::string& first)
{
    ECharSet set = ECharSet::None;
    std::string line;
    while (ahead_.size() < kMaxHeaderLookAhead && Raw(line)) {
        ahead_.emplace_back(line, read_);
        std::size_t front = 0;
        while (front < line.size() && IsBlankOrControl(line[front]))
            ++front;
        if (front < line.size() && line[front] == '0')
            break;
        const TParsedLine p = ParseLine(line.substr(front));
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
    if (!Raw(line))
        return false;
    Convert(line);
    number = read_;
    return true;
}

bool TImportLines::Raw(std::string& line)
{
    if (!reader_.ReadLine(line))
        return false;
    ++read_;
    byteOrderMarks_ += DropByteOrderMarks(line);
    return true;
}

void TImportLines::Convert(std::string& line) const
{
    if (!reader_.Decoded())
        ToUtf8(line, set_);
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
        if (Trim(line.Text) == "0 TRLR")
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
    {ELineRepair::NoLevelNumber, &TGedcomLineRepair::RestWithoutLevel, true},
    {ELineRepair::LevelTooDeep, &TGedcomLineRepair::RestTooDeep, true},
    {ELineRepair::BrokenId, &TGedcomLineRepair::JoinBrokenId, false},
    {ELineRepair::LongId, &TGedcomLineRepair::RenameLongId, false},
};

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

bool TGedcomLineRepair::Next(TRepairedLine& line)
{
    std::string raw;
    int32_t number = 0;
    for (;;) {
        if (!ReadRaw(raw, number))
            return false;
        std::size_t front = 0;
        while (front < raw.size() && IsBlankOrControl(raw[front]))
            ++front;
        // A line of blanks alone holds nothing to keep.
        if (front == raw.size())
            continue;
        // The census reads only record lines.
        if (census_ == nullptr &&
            !(raw[front] == '0' && (front + 1 == raw.size() || !StartsWithDigit(std::string_view(raw).substr(front + 1)))))
            continue;
        line = TRepairedLine{};
        line.Number = number;
        line.Text = raw.substr(front);
        break;
    }
    Parse(line);
    for (const TRow& row : kRepairs)
        if ((this->*row.Apply)(line, raw) && row.Final)
            break;
    if (line.Rest) {
        before_ = {line.Level, line.Level, "CONT", true};
    } else if (line.Level == 0) {
        before_ = {0, 0, "", !IsBlank(line.Value)};
    } else {
        const std::string_view value = TrimView(line.Value);
        before_ = {line.Level, std::min<int32_t>(line.Level, 99), line.Tag, !value.empty() && !IsPointer(value)};
    }
    return true;
}

void TGedcomLineRepair::Parse(TRepairedLine& line) const
{
    if (!StartsWithDigit(line.Text)) {
        line.Level = -1;
        return;
    }
    if (line.Text[0] == '0' && (line.Text.size() == 1 || !StartsWithDigit(std::string_view(line.Text).substr(1)))) {
        // "0 [@ID@] TAG [text]": the ID runs from its "@" to the next one,
        // blanks included. One that never closes ends at its first blank,
        // as a reader of the old files did.
        line.Level = 0;
        line.Xref.clear();
        line.KindUnknown = false;
        std::string rest = Trim(std::string_view(line.Text).substr(1));
        bool open = false;
        if (!rest.empty() && rest[0] == '@') {
            const auto close = rest.find('@', 1);
            const auto end = close != std::string::npos ? close + 1 : rest.find(' ');
            open = close == std::string::npos;
            line.Xref = rest.substr(0, end);
            rest = end == std::string::npos ? std::string() : Trim(std::string_view(rest).substr(end));
        }
        const auto sp = rest.find(' ');
        line.Tag = rest.substr(0, sp);
        line.Value = sp == std::string::npos ? std::string() : Trim(std::string_view(rest).substr(sp));
        line.KindUnknown = open && !LooksLikeTag(line.Tag);
        return;
    }
    TParsedLine p = ParseLine(line.Text);
    line.Level = p.Level;
    line.Tag = std::move(p.Tag);
    line.Value = std::move(p.Value);
}

// The rest of the text before: a CONT line one level below the line it
// continues, on the level of a CONT or CONC line it continues, and on level 1
// below a record line. The whole line is kept, leading blanks and all.
void TGedcomLineRepair::MakeRest(TRepairedLine& line, const std::string& raw) const
{
    line.Rest = true;
    line.Level = before_.StoredLevel == 0                             ? 1
                 : before_.Tag == "CONT" || before_.Tag == "CONC" ? before_.StoredLevel
                                                                      : std::min<int32_t>(before_.StoredLevel + 1, 99);
    line.Xref.clear();
    line.KindUnknown = false;
    line.Tag = "CONT";
    line.Value = raw;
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
// event, "1 BIRT" / "4 DATE …") it stays a line.
bool TGedcomLineRepair::RestTooDeep(TRepairedLine& line, const std::string& raw)
{
    if (line.Level <= before_.Level + 1 || !before_.HoldsText)
        return false;
    MakeRest(line, raw);
    ++counts_[static_cast<std::size_t>(ELineRepair::LevelTooDeep)];
    return true;
}

// Whether a raw line, read after a line of that level, is a piece broken off
// it: no level number, or one that cannot follow.
bool TGedcomLineRepair::IsRestOf(const std::string& raw, int32_t level) const
{
    const std::string text = WithoutLeadingBlanks(raw);
    if (text.empty())
        return false;
    if (!StartsWithDigit(text))
        return true;
    return ParseLine(text).Level > level + 1;
}

bool TGedcomLineRepair::TakeIdPieces(int32_t level, std::string& joined, std::string& after, TTakenLines& taken)
{
    bool closed = false;
    std::string next;
    int32_t number = 0;
    joined.clear();
    after.clear();
    taken.clear();
    while (!closed && static_cast<int>(taken.size()) < kMaxIdPieces && ReadRaw(next, number)) {
        taken.emplace_back(next, number);
        if (!IsRestOf(next, level))
            break;
        const std::string piece = WithoutLeadingBlanks(next);
        const auto at = piece.find('@');
        closed = at != std::string::npos;
        joined += piece.substr(0, closed ? at + 1 : std::string::npos);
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
// pieces' leading blanks, when a piece closes it within a few lines. A pointer
// is made only where the file holds a record of that ID and nothing follows
// it; otherwise the pieces are the rest of a text ("1 NOTE @anna_probe" /
// "@home in Berlin").
bool TGedcomLineRepair::JoinBrokenId(TRepairedLine& line, const std::string&)
{
    const bool record = line.Level == 0 && IsOpenId(line.Xref);
    const bool pointer = line.Level > 0 && census_ != nullptr && IsOpenId(line.Value);
    if (!record && !pointer)
        return false;
    std::string joined, after;
    TTakenLines taken;
    if (!TakeIdPieces(line.Level, joined, after, taken))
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
    const std::string_view value = TrimView(line.Value);
    if (value.size() <= LongestFoundId() || !IsPointer(value))
        return false;
    if (const std::string* fresh = census_->Renamed(std::string(value))) {
        line.Value = *fresh;
        return true;
    }
    return false;
}

} // namespace tavlo
