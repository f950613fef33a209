#include "store/line_editing.h"

#include "core/date_format.h"
#include "core/date_time.h"
#include "core/gedcom_dates.h"
#include "core/separator_search.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "store/line_chain.h"

#include <algorithm>
#include <functional>

namespace tavlo {

namespace {

bool ValidLine(const TFieldIndex& fields, int64_t index)
{
    return index >= 0 && static_cast<uint64_t>(index) < fields.size();
}

// Index of the record in the block array when the reference is one of its
// elements, -1 for a copy.
int32_t BlockNoOf(const TBlockIndex& blocks, const TBlockRef& block)
{
    if (blocks.empty())
        return -1;
    const std::less<const TBlockRef*> less;
    const TBlockRef* p = &block;
    if (less(p, blocks.data()) || !less(p, blocks.data() + blocks.size()))
        return -1;
    return static_cast<int32_t>(p - blocks.data());
}

// The BlockID that the record's own lines carry, 0 when it is not known.
int32_t OwnerBlockId(const TBlockIndex& blocks, const TBlockRef& block)
{
    const int32_t n = BlockNoOf(blocks, block);
    return n < 0 ? 0 : n + 1;
}

// First line of the record's chain, -1 when there is none. For a record of
// the array whose first line belongs to another record, there is none: a
// record never edits another one's lines.
int32_t FirstOwnLine(const TFieldIndex& fields, const TBlockRef& block, int32_t owner)
{
    const int32_t first = block.FieldID;
    if (!ValidLine(fields, first))
        return -1;
    if (owner != 0 && fields[static_cast<std::size_t>(first)].BlockID != owner)
        return -1;
    return first;
}

// How a text is cut into pieces of a written line's length.
enum class EPieceRule {
    Hard,         // every piece the next 80 bytes
    BeforeBlanks, // a cut in a run of blanks moves before the run
    Value,        // never inside a character, preferably inside a word
};

bool IsBlankByte(char c)
{
    return c == ' ' || c == '\t';
}

// Where a value's next piece ends. Other programs trim the blanks at both
// ends of a line's value, so a cut inside a word (between two characters that
// are not blanks) is the one that every reader joins back exactly; only where
// the piece holds no such place is the cut put before a run of blanks (the
// blanks then start the next piece, which this program reads as it stands),
// and where all is blank, after the last whole character.
std::size_t NextValuePieceLength(std::string_view rest)
{
    if (rest.size() <= MaxWrittenValue)
        return rest.size();
    std::size_t beforeBlanks = 0, whole = 0;
    for (std::size_t p = Utf8CutPoint(rest, MaxWrittenValue); p > 0; p = Utf8CutPoint(rest, p - 1)) {
        if (whole == 0)
            whole = p;
        if (IsBlankByte(rest[p - 1]))
            continue;
        if (!IsBlankByte(rest[p]))
            return p;
        if (beforeBlanks == 0)
            beforeBlanks = p;
    }
    if (beforeBlanks > 0)
        return beforeBlanks;
    return whole > 0 ? whole : MaxWrittenValue;
}

// Length of the next piece of a part under the rule: 80 bytes, or, before
// blanks, up to the last non-blank before a run of blanks that holds byte 80
// (the blanks then start the next piece), or as a value's piece.
std::size_t NextPieceLength(std::string_view rest, EPieceRule rule)
{
    if (rule == EPieceRule::Value)
        return NextValuePieceLength(rest);
    const std::size_t hard = std::min(rest.size(), MaxWrittenValue);
    if (rule == EPieceRule::Hard)
        return hard;
    int32_t before = 0, after = 0;
    FindSeparatorAround(rest, " ", static_cast<int32_t>(hard), before, after);
    if (before > 0)
        return static_cast<std::size_t>(before);
    return hard;
}

// The lines of a (trimmed, not empty) text: the tag line, CONT per line
// break (an empty line of the text a CONT line without value, as GEDCOM
// writes it), CONC per further piece.
std::vector<TLineText> TextLines(std::string_view tag, std::string_view text, EPieceRule rule)
{
    std::vector<TLineText> lines;
    bool firstPart = true;
    for (const std::string& part : SplitTextLines(text)) {
        std::string_view rest = part;
        bool firstPiece = true;
        while (firstPiece || !rest.empty()) {
            const std::size_t n = rest.empty() ? 0 : NextPieceLength(rest, rule);
            TLineText line;
            if (firstPiece) {
                line.Level = firstPart ? 1 : 2;
                line.Tag = firstPart ? std::string(tag) : "CONT";
            } else {
                line.Level = 2;
                line.Tag = "CONC";
            }
            line.Value = std::string(rest.substr(0, n));
            lines.push_back(std::move(line));
            rest.remove_prefix(n);
            firstPiece = false;
        }
        firstPart = false;
    }
    return lines;
}

void SetLine(TFieldRef& f, int32_t blockId, const TLineText& text)
{
    f.BlockID = blockId;
    f.FieldName.assign(text.Tag);
    f.Level = text.Level;
    f.DataStr.assign(text.Value);
    f.NextID = 0;
}

// The sub-lines that the program's editors write themselves in a group; any
// other sub-line of an old group (a source citation, a note, an object link)
// is kept when the group is rewritten. "_GERN" is read as the call name and
// replaced by "_RUFNAME".
bool EditorWritesSubTag(std::string_view groupTag, std::string_view subTag)
{
    if (subTag == "CONT" || subTag == "CONC")
        return true;
    if (groupTag == "NAME")
        return subTag == "SURN" || subTag == "GIVN" || subTag == "NPFX" || subTag == "NICK" || subTag == "SPFX" ||
               subTag == "NSFX" || subTag == "_RUFNAME" || subTag == "_GERN";
    return subTag == "DATE" || subTag == "PLAC";
}

// What an old group leaves to its replacement: the sub-lines the new group
// does not write, with their whole subtrees, and the deeper lines (MAP under
// PLAC ...) of each written sub-line, by the sub-line's tag and occurrence.
struct TKeptLines {
    std::vector<TLineText> Carried;
    std::vector<std::pair<std::string, std::vector<TLineText>>> Attached;
    // The further lines of the old head's value (CONT lines, each with the
    // CONC lines that continue it): a one-line field shows and edits only
    // the first line, so the others stay right below the new head's value.
    std::vector<TLineText> HeadContinued;
};

// What a group is: one whose value is a text writes only its continuation
// lines; the name and event groups write their parts too.
enum class EGroupKind { Parts, Text };

// The level-1 lines of the record with the tag, in chain order.
std::vector<int32_t> GroupHeads(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockRef& block,
                                std::string_view tag)
{
    std::vector<int32_t> heads;
    const int32_t owner = OwnerBlockId(blocks, block);
    for (int32_t i : LineChain(fields, FirstOwnLine(fields, block, owner))) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (owner != 0 && f.BlockID != owner)
            break;
        if (f.Level == 1 && f.FieldName == tag)
            heads.push_back(i);
    }
    return heads;
}

// Which of the tag's groups (0-based, in chain order) the person reply shows
// and the editor therefore changes; -1 when there is none. The reply reads
// a one-value field (title, occupation ...) from the last group and an
// event's date and place from the last lines that hold them: the last group
// with a DATE or PLAC line is the one shown, the last group where none has
// one.
int32_t ShownGroup(const TFieldIndex& fields, std::span<const int32_t> heads, EGroupKind kind)
{
    if (heads.empty())
        return -1;
    const auto last = static_cast<int32_t>(heads.size()) - 1;
    if (kind == EGroupKind::Text)
        return last;
    for (int32_t g = last; g >= 0; --g) {
        const TFieldRef& head = fields[static_cast<std::size_t>(heads[static_cast<std::size_t>(g)])];
        bool firstLine = true;
        for (int32_t i : LineChain(fields, heads[static_cast<std::size_t>(g)])) {
            if (firstLine) {
                firstLine = false;
                continue;
            }
            const TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (f.BlockID != head.BlockID || f.Level <= 1)
                break;
            if (f.Level == 2 && (f.FieldName == "DATE" || f.FieldName == "PLAC"))
                return g;
        }
    }
    return last;
}

// What every old group of the tag leaves to the new one that replaces them
// all.
TKeptLines KeptLinesOfGroups(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockRef& block,
                             std::string_view tag, std::span<const TLineText> newLines)
{
    TKeptLines kept;
    // A new head value of one line keeps the old head's further lines.
    bool keepHeadLines = true;
    for (const auto& l : newLines)
        keepHeadLines = keepHeadLines && !(l.Level == 2 && l.Tag == "CONT");
    bool inHeadLines = false; // after a kept CONT line of the head
    auto written = [&](std::string_view subTag) {
        if (EditorWritesSubTag(tag, subTag))
            return true;
        for (const auto& l : newLines)
            if (l.Level >= 2 && l.Tag == subTag)
                return true;
        return false;
    };
    const int32_t owner = OwnerBlockId(blocks, block);
    const int32_t first = FirstOwnLine(fields, block, owner);
    bool inGroup = false;
    std::vector<TLineText>* target = nullptr;
    // The level of the CONC lines right below the last line that the new
    // group writes anew: they hold the rest of the old value, which was read
    // joined (JoinedValue) and is written with the new lines; 0 when there is
    // none. A CONT line is no part of that value and stays.
    int32_t restLevel = 0;
    for (int32_t i : LineChain(fields, first)) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (owner != 0 && f.BlockID != owner)
            break;
        if (f.Level <= 1) {
            inGroup = f.Level == 1 && f.FieldName == tag;
            target = nullptr;
            restLevel = 0;
            inHeadLines = false;
            continue;
        }
        if (!inGroup || (f.FieldName.empty() && f.DataStr.empty()))
            continue;
        if (f.Level == restLevel && f.FieldName == "CONC")
            continue;
        restLevel = 0;
        const TLineText line{f.Level, f.FieldName.str(), f.DataStr.str()};
        if (f.Level == 2 && keepHeadLines && (f.FieldName == "CONT" || (inHeadLines && f.FieldName == "CONC"))) {
            // A CONC line before the first CONT held the rest of the old
            // first line, which the new value replaces.
            kept.HeadContinued.push_back(line);
            inHeadLines = true;
            target = &kept.HeadContinued;
            continue;
        }
        if (f.Level == 2)
            inHeadLines = false;
        if (f.Level == 2) {
            if (written(f.FieldName.view())) {
                kept.Attached.emplace_back(f.FieldName.str(), std::vector<TLineText>{});
                target = &kept.Attached.back().second;
                restLevel = 3;
            } else {
                kept.Carried.push_back(line);
                target = &kept.Carried;
            }
            continue;
        }
        // Deeper lines that the new group writes itself are not kept twice.
        bool rewritten = false;
        for (const auto& l : newLines)
            rewritten = rewritten || (l.Level == f.Level && l.Tag == line.Tag);
        if (rewritten)
            restLevel = f.Level + 1;
        else if (target != nullptr)
            target->push_back(line);
    }
    return kept;
}

// The new group's lines with what the old group leaves to it. A new value
// longer than a written line goes on in CONC lines below its line.
std::vector<TLineText> WithKeptLines(std::span<const TLineText> lines, const TKeptLines& kept)
{
    std::vector<TLineText> all;
    all.reserve(lines.size() + kept.Carried.size());
    std::vector<std::size_t> used(kept.Attached.size(), 0);
    bool headDone = false;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const TLineText& l = lines[k];
        if (k > 0 && !headDone && !(l.Level == 2 && l.Tag == "CONC")) {
            all.insert(all.end(), kept.HeadContinued.begin(), kept.HeadContinued.end());
            headDone = true;
        }
        AppendValueLines(all, l.Level, l.Tag, l.Value);
        if (l.Level != 2)
            continue;
        // The n-th new sub-line of a tag takes the deeper lines of the n-th old one.
        for (std::size_t k = 0; k < kept.Attached.size(); ++k) {
            if (used[k] == 0 && kept.Attached[k].first == l.Tag) {
                used[k] = 1;
                all.insert(all.end(), kept.Attached[k].second.begin(), kept.Attached[k].second.end());
                break;
            }
        }
    }
    if (!headDone)
        all.insert(all.end(), kept.HeadContinued.begin(), kept.HeadContinued.end());
    all.insert(all.end(), kept.Carried.begin(), kept.Carried.end());
    return all;
}

// Replaces every group of the tag by the lines, which go to the record's end
// with what the old groups leave to them.
void ReplaceGroupWith(TBlockIndex& blocks, TFieldIndex& fields, const TBlockRef& block, TFieldRef& work,
                      std::string_view tag, std::span<const TLineText> lines)
{
    const std::vector<TLineText> all = WithKeptLines(lines, KeptLinesOfGroups(blocks, fields, block, tag, lines));
    BlankFieldGroups(blocks, fields, block, tag);
    AppendFieldLines(blocks, fields, block, all, work);
}

struct TSubLine {
    std::string_view Tag;
    int32_t Level;
    std::string_view Value;
};

void ReplaceFieldGroupN(TBlockIndex& blocks, TFieldIndex& fields, const TBlockRef& block, TFieldRef& work,
                        std::string_view tag, std::string_view value, std::initializer_list<TSubLine> subs)
{
    std::vector<TLineText> lines;
    lines.push_back({1, std::string(tag), std::string(TrimView(value))});
    for (const TSubLine& s : subs)
        lines.push_back({s.Level, std::string(s.Tag), std::string(s.Value)});
    ReplaceGroupWith(blocks, fields, block, work, tag, lines);
}

} // namespace

std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != '\r')
            plain.push_back(c);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t lf = plain.find('\n', start);
        parts.push_back(plain.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
        if (lf == std::string::npos)
            break;
        start = lf + 1;
    }
    return parts;
}

std::string CutWrittenValue(std::string_view value)
{
    return Utf8Cut(value, MaxWrittenValue);
}

void AppendValueLines(std::vector<TLineText>& lines, int32_t level, std::string_view tag, std::string_view value)
{
    std::size_t n = NextValuePieceLength(value);
    lines.push_back({level, std::string(tag), std::string(value.substr(0, n))});
    value.remove_prefix(n);
    const int32_t concLevel = std::min<int32_t>(level + 1, 99);
    while (!value.empty()) {
        n = NextValuePieceLength(value);
        lines.push_back({concLevel, "CONC", std::string(value.substr(0, n))});
        value.remove_prefix(n);
    }
}

bool JoinConcLines(const TFieldIndex& fields, const TFieldRef& line, std::string& joined, int32_t* last)
{
    auto isBlank = [](const TFieldRef& f) { return f.FieldName.empty() && f.DataStr.empty(); };
    // The first line after the blanked ones decides; most lines are followed
    // by a line of another tag, and that is all they cost.
    int32_t next = line.NextID;
    std::size_t steps = 0;
    while (next != 0 && ValidLine(fields, next) && ++steps <= fields.size()) {
        const TFieldRef& f = fields[static_cast<std::size_t>(next)];
        if (f.BlockID != line.BlockID)
            return false;
        if (!isBlank(f))
            break;
        next = f.NextID;
    }
    if (next == 0 || !ValidLine(fields, next) || fields[static_cast<std::size_t>(next)].FieldName != "CONC")
        return false;
    const bool continuation = line.FieldName == "CONT" || line.FieldName == "CONC";
    const int32_t concLevel = continuation ? line.Level : line.Level + 1;
    if (fields[static_cast<std::size_t>(next)].Level != concLevel)
        return false;
    std::string value = line.DataStr.str();
    steps = 0;
    while (next != 0 && ValidLine(fields, next) && ++steps <= fields.size()) {
        const TFieldRef& f = fields[static_cast<std::size_t>(next)];
        if (f.BlockID != line.BlockID)
            break;
        if (!isBlank(f)) {
            if (f.Level != concLevel || f.FieldName != "CONC")
                break;
            value += f.DataStr.view();
            if (last)
                *last = next;
        }
        next = f.NextID;
    }
    joined = std::move(value);
    return true;
}

std::string JoinedValue(const TFieldIndex& fields, int32_t line)
{
    if (!ValidLine(fields, line))
        return {};
    const TFieldRef& head = fields[static_cast<std::size_t>(line)];
    std::string joined;
    return JoinConcLines(fields, head, joined) ? joined : head.DataStr.str();
}

void BlankField(TFieldRef& line)
{
    line.FieldName.clear();
    line.DataStr.clear();
}

int32_t BlankFieldGroup(TFieldIndex& fields, int32_t line)
{
    if (!ValidLine(fields, line))
        return -1;
    TFieldRef& head = fields[static_cast<std::size_t>(line)];
    BlankField(head);
    const int32_t level = head.Level;
    const int32_t owner = head.BlockID;
    int32_t lastBlanked = -1;
    int32_t next = head.NextID;
    std::size_t steps = 0;
    bool stoppedAtLine = false;
    while (next != 0 && ValidLine(fields, next) && ++steps <= fields.size()) {
        TFieldRef& sub = fields[static_cast<std::size_t>(next)];
        if (sub.Level <= level || sub.BlockID != owner) {
            stoppedAtLine = true;
            break;
        }
        BlankField(sub);
        lastBlanked = next;
        next = sub.NextID;
    }
    if (lastBlanked < 0)
        return head.NextID; // no sub-lines: the chain stays as it is
    // The sub-lines drop out of the chain; when the chain ended among them,
    // the last of them stays linked (blanked) so the chain's end is kept.
    head.NextID = stoppedAtLine ? next : lastBlanked;
    return head.NextID;
}

void BlankFieldGroups(const TBlockIndex& blocks, TFieldIndex& fields, const TBlockRef& block, std::string_view tag)
{
    const int32_t owner = OwnerBlockId(blocks, block);
    int32_t i = FirstOwnLine(fields, block, owner);
    std::size_t steps = 0;
    while (i >= 0 && ++steps <= fields.size()) {
        TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (owner != 0 && f.BlockID != owner)
            break;
        if (f.Level == 1 && f.FieldName == tag)
            BlankFieldGroup(fields, i);
        const int32_t next = f.NextID;
        if (next == 0 || !ValidLine(fields, next))
            break;
        i = next;
    }
}

int32_t ChainLastLine(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockRef& block)
{
    const int32_t owner = OwnerBlockId(blocks, block);
    const int32_t first = FirstOwnLine(fields, block, owner);
    if (first < 0)
        return -1;
    int32_t last = -1;
    for (int32_t i : LineChain(fields, first)) {
        if (owner != 0 && fields[static_cast<std::size_t>(i)].BlockID != owner)
            break;
        last = i;
    }
    return last;
}

int32_t AppendFieldLines(TBlockIndex& blocks, TFieldIndex& fields, const TBlockRef& block,
                         std::span<const TLineText> lines, TFieldRef& work)
{
    if (lines.empty())
        return -1;
    const int32_t blockNo = BlockNoOf(blocks, block);
    const int32_t last = ChainLastLine(blocks, fields, block);
    int32_t blockId;
    if (last >= 0)
        blockId = fields[static_cast<std::size_t>(last)].BlockID;
    else if (blockNo >= 0)
        blockId = blockNo + 1;
    else
        return -1; // a copy of a record without lines: nothing to chain to
    const std::size_t first = fields.size();
    if (first + lines.size() > static_cast<std::size_t>(INT32_MAX))
        return -1;
    // One enlargement for all new lines.
    fields.resize(first + lines.size(), EmptyFieldRef());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        work = EmptyFieldRef();
        SetLine(work, blockId, lines[k]);
        if (k + 1 < lines.size())
            work.NextID = static_cast<int32_t>(first + k + 1);
        fields[first + k] = work;
    }
    const auto firstIndex = static_cast<int32_t>(first);
    if (last >= 0)
        fields[static_cast<std::size_t>(last)].NextID = firstIndex;
    else
        blocks[static_cast<std::size_t>(blockNo)].FieldID = firstIndex;
    return firstIndex;
}

namespace {

// The lines of a replaced text: the tag line with the trimmed text and its
// continuations, or the bare tag line for an empty text.
std::vector<TLineText> ReplacementTextLines(std::string_view tag, std::string_view text, EPieceRule rule)
{
    const std::string_view trimmed = TrimView(text);
    if (trimmed.empty())
        return {{1, std::string(tag), std::string()}};
    return TextLines(tag, trimmed, rule);
}

// The lines of a group from its items: the first is the group's head, the
// others stand under it.
std::vector<TLineText> GroupLinesOf(std::span<const TAnything> items)
{
    std::vector<TLineText> lines;
    lines.reserve(items.size());
    for (std::size_t k = 0; k < items.size(); ++k)
        lines.push_back({k == 0 ? 1 : 2, items[k].Tag, items[k].Value});
    return lines;
}

// ---- Rewriting a group where it stands ---------------------------------------
// A person's edit changes a group without moving it: other programs take the
// first NAME group for the person's name, and whoever compares two copies of
// a file sees only the value typed. Old lines are blanked where they stand as
// everywhere; the new ones are chained in right behind the blanked head.

bool IsBlankedLine(const TFieldRef& f)
{
    return f.FieldName.empty() && f.DataStr.empty();
}

TLineText TextOfLine(const TFieldRef& f)
{
    return {f.Level, f.FieldName.str(), f.DataStr.str()};
}

// One line of a value: the head line or a CONT line, with the CONC lines
// that continue it, and the text they give joined.
struct TValueRun {
    std::vector<TLineText> Lines;
    std::string Text;
};

// A sub-line of a group with everything below it; Lines[1, RestEnd) are the
// CONC lines that continue the sub-line's own value.
struct TSubBlock {
    std::vector<TLineText> Lines;
    std::size_t RestEnd = 1;
    std::string Value;
    int NewIndex = -1; // the editor's line it became, -1 for a line kept as it stands
};

struct TStoredGroup {
    std::vector<TValueRun> Value; // never empty: run 0 is the head line
    std::vector<TSubBlock> Subs;
    std::vector<TLineText> All;   // the group's lines as they stand
};

// The group of the level-1 line head as it stands, blanked lines left out.
// The head's value goes on in the CONT and CONC lines right below it.
TStoredGroup ReadStoredGroup(const TFieldIndex& fields, int32_t head)
{
    TStoredGroup g;
    const TFieldRef& h = fields[static_cast<std::size_t>(head)];
    g.All.push_back(TextOfLine(h));
    g.Value.push_back({{g.All.back()}, h.DataStr.str()});
    bool inValue = true;
    bool first = true;
    for (int32_t i : LineChain(fields, head)) {
        if (first) {
            first = false;
            continue;
        }
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.BlockID != h.BlockID || f.Level <= h.Level)
            break;
        if (IsBlankedLine(f))
            continue;
        const TLineText line = TextOfLine(f);
        g.All.push_back(line);
        const bool cont = line.Tag == "CONT";
        const bool conc = line.Tag == "CONC";
        if (inValue && f.Level == h.Level + 1 && (cont || conc)) {
            if (cont) {
                g.Value.push_back({{line}, line.Value});
            } else {
                g.Value.back().Lines.push_back(line);
                g.Value.back().Text += line.Value;
            }
            continue;
        }
        inValue = false;
        if (f.Level == h.Level + 1 || g.Subs.empty()) {
            g.Subs.push_back({{line}, 1, line.Value});
            continue;
        }
        TSubBlock& sub = g.Subs.back();
        if (sub.RestEnd == sub.Lines.size() && conc && f.Level == sub.Lines[0].Level + 1) {
            sub.Lines.push_back(line);
            ++sub.RestEnd;
            sub.Value += line.Value;
        } else {
            sub.Lines.push_back(line);
        }
    }
    return g;
}

// A value's line in pieces of a written line: the line itself, then CONC
// lines on concLevel.
void AppendValuePieces(std::vector<TLineText>& lines, int32_t level, std::string_view tag, std::string_view value,
                       int32_t concLevel)
{
    std::size_t n = NextValuePieceLength(value);
    lines.push_back({level, std::string(tag), std::string(value.substr(0, n))});
    value.remove_prefix(n);
    while (!value.empty()) {
        n = NextValuePieceLength(value);
        lines.push_back({concLevel, "CONC", std::string(value.substr(0, n))});
        value.remove_prefix(n);
    }
}

// The head's value lines after the edit: every line of the value that stays
// keeps its lines as they stand (its CONC pieces too); only the lines that
// changed are written anew, where they stood.
std::vector<TLineText> EditedValueLines(const TStoredGroup& g, const std::vector<std::string>& value)
{
    const TLineText& head = g.Value[0].Lines[0];
    const std::size_t oldCount = g.Value.size();
    const std::size_t newCount = value.size();
    std::size_t same = 0;
    while (same < oldCount && same < newCount && g.Value[same].Text == value[same])
        ++same;
    // When the first line changed, it is written anew: the head comes first.
    std::size_t tailRoom = std::min(oldCount, newCount) - same;
    if (same == 0)
        tailRoom = std::min(oldCount, newCount) - 1;
    std::size_t tail = 0;
    while (tail < tailRoom && g.Value[oldCount - 1 - tail].Text == value[newCount - 1 - tail])
        ++tail;
    std::vector<TLineText> lines;
    for (std::size_t k = 0; k < same; ++k)
        lines.insert(lines.end(), g.Value[k].Lines.begin(), g.Value[k].Lines.end());
    for (std::size_t k = same; k < newCount - tail; ++k) {
        if (k == 0)
            AppendValuePieces(lines, head.Level, head.Tag, value[k], head.Level + 1);
        else
            AppendValuePieces(lines, head.Level + 1, "CONT", value[k], head.Level + 1);
    }
    for (std::size_t k = oldCount - tail; k < oldCount; ++k)
        lines.insert(lines.end(), g.Value[k].Lines.begin(), g.Value[k].Lines.end());
    return lines;
}

// The tag under which a sub-line counts: another program's "_GERN" is the
// call name the editor writes as "_RUFNAME".
std::string_view SubLineKey(std::string_view tag)
{
    return tag == "_GERN" ? std::string_view("_RUFNAME") : tag;
}

// Lines that usually close a group: a new sub-line of the editor's goes
// before them when no line of the editor's stands in the group.
bool ClosesGroup(std::string_view tag)
{
    return tag == "SOUR" || tag == "NOTE" || tag == "OBJE" || tag == "ASSO" || tag == "RESN";
}

// The group's lines after the edit. value: the head's new value (a line feed
// starts a CONT line); subs: the level-2 lines the editor writes, in the
// program's order. A stored sub-line of a tag the editor writes takes the
// value of the editor's line of that tag and count (the second SURN the
// second one) where it stands, keeping what hangs below it; one the editor
// no longer writes goes, with what hung below it. Every other sub-line stays
// as it stands. An editor's line without a stored one goes where the
// program's order puts it: behind the last line placed that comes before it
// in that order, else before the first that comes after it, else before the
// group's citations and notes.
std::vector<TLineText> EditedGroupLines(const TStoredGroup& stored, std::string_view groupTag,
                                        const std::vector<std::string>& value, std::span<const TLineText> subs,
                                        EGroupKind kind)
{
    TStoredGroup g = stored;
    std::vector<bool> placed(subs.size(), false);
    auto written = [&](std::string_view tag) {
        // A text writes only its value; the name and the events their parts.
        if (kind == EGroupKind::Text || tag == "CONT" || tag == "CONC")
            return false;
        if (EditorWritesSubTag(groupTag, tag))
            return true;
        return std::any_of(subs.begin(), subs.end(), [&](const TLineText& l) { return SubLineKey(l.Tag) == SubLineKey(tag); });
    };
    std::vector<TSubBlock> out;
    for (TSubBlock& sub : g.Subs) {
        const std::string_view key = SubLineKey(sub.Lines[0].Tag);
        if (sub.Lines[0].Level != 2 || !written(key)) {
            out.push_back(std::move(sub));
            continue;
        }
        int match = -1;
        for (std::size_t k = 0; k < subs.size(); ++k)
            if (!placed[k] && SubLineKey(subs[k].Tag) == key) {
                match = static_cast<int>(k);
                break;
            }
        if (match < 0)
            continue; // the editor no longer writes it
        placed[static_cast<std::size_t>(match)] = true;
        const TLineText& now = subs[static_cast<std::size_t>(match)];
        sub.NewIndex = match;
        if (sub.Value != now.Value || sub.Lines[0].Tag != now.Tag) {
            std::vector<TLineText> lines;
            AppendValuePieces(lines, now.Level, now.Tag, now.Value, now.Level + 1);
            lines.insert(lines.end(), sub.Lines.begin() + static_cast<std::ptrdiff_t>(sub.RestEnd), sub.Lines.end());
            sub.Lines = std::move(lines);
        }
        out.push_back(std::move(sub));
    }
    for (std::size_t k = 0; k < subs.size(); ++k) {
        if (placed[k])
            continue;
        TSubBlock block;
        AppendValuePieces(block.Lines, subs[k].Level, subs[k].Tag, subs[k].Value, subs[k].Level + 1);
        block.NewIndex = static_cast<int>(k);
        std::size_t at = out.size();
        bool found = false;
        for (std::size_t j = out.size(); j-- > 0;)
            if (out[j].NewIndex >= 0 && out[j].NewIndex < static_cast<int>(k)) {
                at = j + 1;
                found = true;
                break;
            }
        for (std::size_t j = 0; !found && j < out.size(); ++j)
            if (out[j].NewIndex > static_cast<int>(k)) {
                at = j;
                found = true;
            }
        for (std::size_t j = 0; !found && j < out.size(); ++j)
            if (ClosesGroup(out[j].Lines[0].Tag)) {
                at = j;
                found = true;
            }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), std::move(block));
        placed[k] = true;
    }
    std::vector<TLineText> lines = EditedValueLines(g, value);
    for (const TSubBlock& sub : out)
        lines.insert(lines.end(), sub.Lines.begin(), sub.Lines.end());
    return lines;
}

// The first level-1 CHAN line of the record when its group is the record's
// last, else -1: a new group goes before it, as it did when the stamp was
// written behind every edit.
int32_t ClosingStampHead(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockRef& block,
                         int32_t& before)
{
    const int32_t owner = OwnerBlockId(blocks, block);
    int32_t previous = -1;
    int32_t stamp = -1;
    before = -1;
    for (int32_t i : LineChain(fields, FirstOwnLine(fields, block, owner))) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (owner != 0 && f.BlockID != owner)
            break;
        if (f.Level <= 1 && !IsBlankedLine(f)) {
            if (f.FieldName == "CHAN" && stamp < 0) {
                stamp = i;
                before = previous;
            } else if (stamp >= 0 && f.FieldName != "CHAN") {
                stamp = -1;
            }
        }
        previous = i;
    }
    return before < 0 ? -1 : stamp;
}

// Writes the group's new lines in place of the group of head, or, without a
// head (-1), as a new group at the record's end before a closing stamp.
// Nothing is written when the lines are those that stand.
void WriteGroupWhereItStands(TBlockIndex& blocks, TFieldIndex& fields, const TBlockRef& block, TFieldRef& work,
                             int32_t head, const std::vector<TLineText>& lines, const std::vector<TLineText>& stored)
{
    if (head >= 0) {
        if (lines == stored)
            return;
        BlankFieldGroup(fields, head);
        InsertFieldLines(fields, head, lines, work);
        return;
    }
    int32_t before = -1;
    if (ClosingStampHead(blocks, fields, block, before) >= 0)
        InsertFieldLines(fields, before, lines, work);
    else
        AppendFieldLines(blocks, fields, block, lines, work);
}

// Rewrites one group of the tag where it stands (group: 0-based among the
// tag's groups, -1 for a new group): its head gets the value, the editor's
// sub-lines their values (EditedGroupLines). With keepHead an empty value
// leaves the head's value as it stands (an event's "Y").
void RewriteGroup(TBlockIndex& blocks, TFieldIndex& fields, const TBlockRef& block, TFieldRef& work,
                  std::string_view tag, int32_t group, std::string_view value, std::span<const TLineText> subs,
                  EGroupKind kind, bool keepHead = false)
{
    const std::vector<int32_t> heads = GroupHeads(blocks, fields, block, tag);
    const int32_t head = group >= 0 && static_cast<std::size_t>(group) < heads.size()
                             ? heads[static_cast<std::size_t>(group)]
                             : -1;
    std::vector<std::string> valueLines = SplitTextLines(value);
    if (head < 0) {
        std::vector<TLineText> lines;
        for (std::size_t k = 0; k < valueLines.size(); ++k)
            AppendValuePieces(lines, k == 0 ? 1 : 2, k == 0 ? tag : std::string_view("CONT"), valueLines[k], 2);
        for (const TLineText& sub : subs)
            AppendValuePieces(lines, sub.Level, sub.Tag, sub.Value, sub.Level + 1);
        WriteGroupWhereItStands(blocks, fields, block, work, -1, lines, {});
        return;
    }
    const TStoredGroup stored = ReadStoredGroup(fields, head);
    if (keepHead && value.empty()) {
        valueLines.clear();
        for (const TValueRun& run : stored.Value)
            valueLines.push_back(run.Text);
    }
    // A one-line field shows and edits only the value's first line: its
    // further lines stay below the new one.
    if (kind == EGroupKind::Text && valueLines.size() == 1)
        for (std::size_t k = 1; k < stored.Value.size(); ++k)
            valueLines.push_back(stored.Value[k].Text);
    WriteGroupWhereItStands(blocks, fields, block, work, head, EditedGroupLines(stored, tag, valueLines, subs, kind),
                            stored.All);
}

} // namespace

int32_t InsertFieldLines(TFieldIndex& fields, int32_t after, std::span<const TLineText> lines, TFieldRef& work)
{
    if (lines.empty() || !ValidLine(fields, after))
        return -1;
    const std::size_t first = fields.size();
    if (first + lines.size() > static_cast<std::size_t>(INT32_MAX))
        return -1;
    const int32_t blockId = fields[static_cast<std::size_t>(after)].BlockID;
    const int32_t next = fields[static_cast<std::size_t>(after)].NextID;
    fields.resize(first + lines.size(), EmptyFieldRef());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        work = EmptyFieldRef();
        SetLine(work, blockId, lines[k]);
        work.NextID = k + 1 < lines.size() ? static_cast<int32_t>(first + k + 1) : next;
        fields[first + k] = work;
    }
    fields[static_cast<std::size_t>(after)].NextID = static_cast<int32_t>(first);
    return static_cast<int32_t>(first);
}

void ReplaceFieldText(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& /*blockIDX*/, const TBlockRef& block,
                      TFieldRef& work, std::string_view tag, std::string_view text)
{
    // A text replaces its whole old group, continuation lines included.
    BlankFieldGroups(blocks, fields, block, tag);
    AppendFieldLines(blocks, fields, block, ReplacementTextLines(tag, text, EPieceRule::BeforeBlanks), work);
}

void ReplaceFieldTextGroup(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& /*blockIDX*/,
                           const TBlockRef& block, TFieldRef& work, std::string_view tag, std::string_view text)
{
    // A person's title, sex, religion or occupation is one value: its pieces
    // are cut as a value's are, so that they join back in every reader.
    const std::vector<int32_t> heads = GroupHeads(blocks, fields, block, tag);
    RewriteGroup(blocks, fields, block, work, tag, ShownGroup(fields, heads, EGroupKind::Text),
                 TrimView(text), {}, EGroupKind::Text);
}

void AddFieldText(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& /*blockIDX*/, const TBlockRef& block,
                  TFieldRef& work, std::string_view tag, std::string_view text)
{
    const std::string_view trimmed = TrimView(text);
    const int32_t owner = OwnerBlockId(blocks, block);
    const int32_t first = FirstOwnLine(fields, block, owner);
    if (first >= 0) {
        for (int32_t i : LineChain(fields, first)) {
            const TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (owner != 0 && f.BlockID != owner)
                break;
            if (f.DataStr == trimmed && f.FieldName == tag)
                return;
        }
    }
    if (trimmed.empty())
        return;
    const std::vector<TLineText> lines = TextLines(tag, trimmed, EPieceRule::Hard);
    AppendFieldLines(blocks, fields, block, lines, work);
}

void ReplaceFieldGroup(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& /*blockIDX*/, const TBlockRef& block,
                       TFieldRef& work, std::span<const TAnything> items)
{
    if (items.empty())
        return;
    const std::vector<TLineText> lines = GroupLinesOf(items);
    ReplaceGroupWith(blocks, fields, block, work, items[0].Tag, lines);
}

void ReplaceFirstFieldGroup(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& /*blockIDX*/,
                            const TBlockRef& block, TFieldRef& work, std::span<const TAnything> items)
{
    if (items.empty())
        return;
    std::vector<TLineText> subs;
    for (std::size_t k = 1; k < items.size(); ++k)
        subs.push_back({2, items[k].Tag, items[k].Value});
    RewriteGroup(blocks, fields, block, work, items[0].Tag, 0, items[0].Value, subs, EGroupKind::Parts);
}

void ReplaceFieldGroupLines(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& /*blockIDX*/, const TBlockRef& block,
                            TFieldRef& work, std::span<const TLineText> lines)
{
    if (!lines.empty())
        ReplaceGroupWith(blocks, fields, block, work, lines[0].Tag, lines);
}

void ReplaceFieldGroup2(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& /*blockIDX*/, const TBlockRef& block,
                        TFieldRef& work, std::string_view tag, std::string_view value, std::string_view subTag1,
                        std::string_view subValue1, std::string_view subTag2, std::string_view subValue2)
{
    std::vector<TLineText> subs;
    const std::string_view v1 = TrimView(subValue1);
    const std::string_view v2 = TrimView(subValue2);
    if (!v1.empty())
        subs.push_back({2, std::string(subTag1), std::string(v1)});
    if (!v2.empty())
        subs.push_back({2, std::string(subTag2), std::string(v2)});
    const std::vector<int32_t> heads = GroupHeads(blocks, fields, block, tag);
    RewriteGroup(blocks, fields, block, work, tag, ShownGroup(fields, heads, EGroupKind::Parts), TrimView(value), subs,
                 EGroupKind::Parts, true);
}

void ReplaceFieldGroup4(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& /*blockIDX*/, const TBlockRef& block,
                        TFieldRef& work, std::string_view tag, std::string_view value, std::string_view subTag1,
                        int32_t subLevel1, std::string_view subValue1, std::string_view subTag2, int32_t subLevel2,
                        std::string_view subValue2, std::string_view subTag3, int32_t subLevel3,
                        std::string_view subValue3, std::string_view subTag4, int32_t subLevel4,
                        std::string_view subValue4)
{
    ReplaceFieldGroupN(blocks, fields, block, work, tag, value,
                       {{subTag1, subLevel1, subValue1},
                        {subTag2, subLevel2, subValue2},
                        {subTag3, subLevel3, subValue3},
                        {subTag4, subLevel4, subValue4}});
}

void ReplaceFieldGroup5(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& /*blockIDX*/, const TBlockRef& block,
                        TFieldRef& work, std::string_view tag, std::string_view value, std::string_view subTag1,
                        int32_t subLevel1, std::string_view subValue1, std::string_view subTag2, int32_t subLevel2,
                        std::string_view subValue2, std::string_view subTag3, int32_t subLevel3,
                        std::string_view subValue3, std::string_view subTag4, int32_t subLevel4,
                        std::string_view subValue4, std::string_view subTag5, int32_t subLevel5,
                        std::string_view subValue5)
{
    ReplaceFieldGroupN(blocks, fields, block, work, tag, value,
                       {{subTag1, subLevel1, subValue1},
                        {subTag2, subLevel2, subValue2},
                        {subTag3, subLevel3, subValue3},
                        {subTag4, subLevel4, subValue4},
                        {subTag5, subLevel5, subValue5}});
}

namespace {

// CHAN (level 1), DATE (level 2, today as a GEDCOM date), TIME (level 3).
std::vector<TLineText> TodaysStamp()
{
    // One reading of the clock for both lines, so a stamp taken at midnight
    // cannot pair one day's date with the next day's time.
    const TDateTime now = Now();
    return {
        {1, "CHAN", std::string()},
        {2, "DATE", CutWrittenValue(TrimView(DisplayDateToGedcom(DateToStr(now))))},
        {3, "TIME", TimeToStr(now)},
    };
}

} // namespace

void StampChange(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& /*blockIDX*/, const TBlockRef& block,
                 TFieldRef& work)
{
    BlankFieldGroups(blocks, fields, block, "CHAN");
    AppendFieldLines(blocks, fields, block, TodaysStamp(), work);
}

void StampChangeWhereItStands(TBlockIndex& blocks, TFieldIndex& fields, const TBlockRef& block, TFieldRef& work,
                              std::span<const TLineText> lines)
{
    const std::vector<TLineText> today = lines.empty() ? TodaysStamp() : std::vector<TLineText>();
    const std::span<const TLineText> stamp = lines.empty() ? std::span<const TLineText>(today) : lines;
    const std::vector<int32_t> heads = GroupHeads(blocks, fields, block, "CHAN");
    BlankFieldGroups(blocks, fields, block, "CHAN");
    if (heads.empty())
        AppendFieldLines(blocks, fields, block, stamp, work);
    else
        InsertFieldLines(fields, heads[0], stamp, work);
}

std::string ReadContinuation(const TFieldRef& line, const TFieldIndex& fields)
{
    std::string result = line.DataStr.str();
    const int32_t level = line.Level;
    int32_t next = line.NextID;
    std::size_t steps = 0;
    while (next != 0 && ValidLine(fields, next) && ++steps <= fields.size()) {
        const TFieldRef& f = fields[static_cast<std::size_t>(next)];
        if (f.Level == level)
            break;
        if (f.FieldName == "CONT") {
            result += '\n';
            result += f.DataStr.view();
        } else if (f.FieldName == "CONC") {
            result += f.DataStr.view();
        }
        if (f.Level < level)
            break;
        next = f.NextID;
    }
    return result;
}

bool IsEmptyField(const TFieldIndex& fields, int32_t line)
{
    if (!ValidLine(fields, line))
        return true;
    const TFieldRef& f = fields[static_cast<std::size_t>(line)];
    if (!f.DataStr.empty())
        return false;
    if (f.FieldName.empty())
        return true;
    bool first = true;
    for (int32_t i : LineChain(fields, line)) {
        if (first) {
            first = false;
            continue;
        }
        const TFieldRef& sub = fields[static_cast<std::size_t>(i)];
        if (sub.Level <= f.Level)
            break;
        if (!sub.DataStr.empty())
            return false;
    }
    return true;
}

void TakeRemainder(std::string& target, std::string& rest)
{
    target = std::move(rest);
    rest.clear();
}

} // namespace tavlo
