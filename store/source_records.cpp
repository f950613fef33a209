#include "store/source_records.h"

#include "core/messages.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "store/block_index.h"
#include "store/complete_replies.h"
#include "store/line_editing.h"
#include "store/link_lines.h"
#include "store/line_chain.h"
#include "store/link_values.h"
#include "store/record_append.h"
#include "store/record_reading.h"

#include <algorithm>
#include <array>
#include <exception>

namespace tavlo {

namespace {

// A line of a source's text in written lines: the line itself, then a CONC
// line (on concLevel) per further 80 bytes. The cut does not look for blanks,
// but never falls inside a character.
void AppendTextPieces(std::vector<TLineText>& lines, int32_t level, std::string_view tag, std::string_view text,
                      int32_t concLevel)
{
    bool firstChunk = true;
    while (firstChunk || !text.empty()) {
        std::size_t n = CutWrittenValue(text).size();
        if (n == 0)
            n = std::min(text.size(), MaxWrittenValue);
        lines.push_back({firstChunk ? level : concLevel, firstChunk ? std::string(tag) : "CONC",
                         std::string(text.substr(0, n))});
        text.remove_prefix(n);
        firstChunk = false;
    }
}

// The lines of a source text: a TEXT line, a CONT line per further line of
// the text (an empty one without value, as GEDCOM writes it), each going on
// in CONC lines.
std::vector<TLineText> SourceTextLines(std::string_view text)
{
    std::vector<TLineText> lines;
    bool first = true;
    for (const std::string& line : SplitTextLines(text)) {
        AppendTextPieces(lines, first ? 1 : 2, first ? "TEXT" : "CONT", line, 2);
        first = false;
    }
    return lines;
}

// ---- The text of a source, part by part ---------------------------------------
// The source editor shows one text: the source's TEXT and inline NOTE groups
// and the text of each NOTE record it links, in the order of its lines. A
// change of that text goes back into the part that holds the lines changed:
// a linked note stays linked and its record takes the change (every record
// that shares it then shows it), and every line the user did not change
// keeps its stored lines, blanks at its ends included.

// One line of the text: the stored line and the CONC lines that continue it.
struct TTextLine {
    std::string Text;
    std::vector<int32_t> Fields;
};

// A TEXT or inline NOTE group of the source (Head its line), or a NOTE
// record the source's level-1 NOTE line Head links (NoteRecord, -1 when it
// names no record).
struct TTextPart {
    int32_t Head = -1;
    bool Linked = false;
    int32_t NoteRecord = -1;
    std::vector<TTextLine> Lines;
};

void AddTextLine(TTextPart& part, const TFieldRef& f, int32_t index)
{
    if (f.FieldName == "CONT" || (f.FieldName == "CONC" && part.Lines.empty())) {
        part.Lines.push_back({f.DataStr.str(), {index}});
    } else if (f.FieldName == "CONC") {
        part.Lines.back().Text += f.DataStr.view();
        part.Lines.back().Fields.push_back(index);
    }
}

// The parts of the source's text, read as GetSourceByName reads the text.
std::vector<TTextPart> SourceTextParts(const TBlockIndex& blocks, const TFieldIndex& fields,
                                       const TBlockIDX& blockIDX, int32_t rec)
{
    std::vector<TTextPart> parts;
    int32_t group = 1;
    bool inText = false;
    WalkRecordLines(blocks, fields, rec, [&](const TFieldRef& f, int32_t i) {
        const std::string_view tag = f.FieldName.view();
        const std::string_view value = f.DataStr.view();
        if (f.Level < group) {
            group = f.Level;
            if (group == 1)
                inText = false;
        }
        if (group == 1) {
            if (tag == "NOTE" && f.Level == 1 && IsPointerValue(value)) {
                TTextPart part;
                part.Head = i;
                part.Linked = true;
                const int32_t note = FindBlockByXref(blockIDX, value);
                if (IsRecordOfKind(blocks, note, "NOTE")) {
                    part.NoteRecord = note;
                    WalkRecordLines(blocks, fields, note, [&](const TFieldRef& n, int32_t j) {
                        AddTextLine(part, n, j);
                        return true;
                    });
                }
                parts.push_back(std::move(part));
            } else if (tag == "TEXT" || (tag == "NOTE" && f.Level == 1)) {
                group = f.Level + 1;
                TTextPart part;
                part.Head = i;
                part.Lines.push_back({std::string(value), {i}});
                parts.push_back(std::move(part));
                inText = true;
            }
        }
        if (inText && f.Level <= group && (tag == "CONT" || tag == "CONC"))
            AddTextLine(parts.back(), f, i);
        if (tag == "CHAN")
            inText = false;
        return true;
    });
    return parts;
}

// A line as the editor shows it: trimmed, a tab as the eight blanks the
// binding sends back for it.
std::string ShownLine(std::string_view line)
{
    std::string shown;
    for (char c : TrimView(line)) {
        if (c == '\t')
            shown.append(8, ' ');
        else
            shown.push_back(c);
    }
    return shown;
}

// The typed line in place of the stored one: the blanks the stored line had
// at an end the user did not change stay there.
std::string WithStoredBlanks(std::string_view stored, std::string_view typed)
{
    const std::string_view middle = TrimView(stored);
    if (middle.empty() || typed.empty())
        return std::string(typed);
    const std::string shown = ShownLine(stored);
    const std::size_t lead = static_cast<std::size_t>(middle.data() - stored.data());
    const std::size_t trail = stored.size() - lead - middle.size();
    const bool sameStart = typed.front() == shown.front();
    const bool sameEnd = typed.back() == shown.back();
    std::string line(sameStart ? stored.substr(0, lead) : std::string_view());
    line += typed;
    if (sameEnd)
        line += stored.substr(stored.size() - trail);
    return line;
}

enum class EStep { Keep, Drop, Add };

struct TStep {
    EStep Kind;
    std::size_t Old = 0; // index into the old lines (Keep, Drop)
    std::size_t New = 0; // index into the typed lines (Keep, Add)
};

// The steps from the old lines to the typed ones that keep the most lines
// (a longest common run of lines); a change too large to compare line by
// line drops the old lines between the unchanged first and last ones and
// adds the typed ones.
std::vector<TStep> LineSteps(const std::vector<std::string>& old, const std::vector<std::string>& typed)
{
    std::size_t head = 0;
    while (head < old.size() && head < typed.size() && old[head] == typed[head])
        ++head;
    std::size_t tail = 0;
    while (tail < old.size() - head && tail < typed.size() - head &&
           old[old.size() - 1 - tail] == typed[typed.size() - 1 - tail])
        ++tail;
    std::vector<TStep> steps;
    for (std::size_t k = 0; k < head; ++k)
        steps.push_back({EStep::Keep, k, k});
    const std::size_t n = old.size() - head - tail;
    const std::size_t m = typed.size() - head - tail;
    constexpr std::size_t kMostCompared = 4'000'000;
    if (n > 0 && m > 0 && n * m <= kMostCompared) {
        // kept[i][j]: the lines kept of old[i..] and typed[j..].
        std::vector<uint32_t> kept((n + 1) * (m + 1), 0);
        auto at = [&](std::size_t i, std::size_t j) -> uint32_t& { return kept[i * (m + 1) + j]; };
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                at(i, j) = old[head + i] == typed[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        std::size_t i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && old[head + i] == typed[head + j]) {
                steps.push_back({EStep::Keep, head + i++, head + j++});
            } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
                steps.push_back({EStep::Drop, head + i++, 0});
            } else {
                steps.push_back({EStep::Add, 0, head + j++});
            }
        }
    } else {
        for (std::size_t i = 0; i < n; ++i)
            steps.push_back({EStep::Drop, head + i, 0});
        for (std::size_t j = 0; j < m; ++j)
            steps.push_back({EStep::Add, 0, head + j});
    }
    for (std::size_t k = 0; k < tail; ++k)
        steps.push_back({EStep::Keep, old.size() - tail + k, typed.size() - tail + k});
    return steps;
}

// A part's lines after the change: a kept line with its stored lines, or a
// typed line to be written.
struct TNewLine {
    const TTextLine* Kept = nullptr;
    std::string Typed;
};

// The stored lines of a part's text: the first line in the part's head (a
// TEXT or NOTE line of the source) or, in a note record, a CONT line like
// every other; each line goes on in CONC lines of 80 bytes.
std::vector<TLineText> PartLines(const TFieldIndex& fields, const TTextPart& part, const std::vector<TNewLine>& lines,
                                 int32_t level)
{
    const TFieldRef& head = fields[static_cast<std::size_t>(part.Head)];
    std::vector<TLineText> out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const bool first = k == 0 && !part.Linked;
        const int32_t lineLevel = part.Linked ? level : (first ? head.Level : head.Level + 1);
        const std::string tag = first ? head.FieldName.str() : "CONT";
        if (lines[k].Kept) {
            const std::size_t start = out.size();
            for (int32_t i : lines[k].Kept->Fields) {
                const TFieldRef& f = fields[static_cast<std::size_t>(i)];
                out.push_back({f.Level, f.FieldName.str(), f.DataStr.str()});
            }
            // A line that moved into or out of the head's place changes its tag.
            if (!part.Linked && (first || out[start].Tag != "CONC")) {
                out[start].Tag = tag;
                out[start].Level = lineLevel;
            }
            continue;
        }
        AppendTextPieces(out, lineLevel, tag, lines[k].Typed, part.Linked ? level : head.Level + 1);
    }
    return out;
}

// The lines of the group of the line head that are not blanked: the line
// and its sub-lines.
std::size_t GroupLineCount(const TFieldIndex& fields, int32_t head)
{
    const TFieldRef& h = fields[static_cast<std::size_t>(head)];
    std::size_t count = 0;
    for (int32_t i : LineChain(fields, head)) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (i != head && (f.BlockID != h.BlockID || f.Level <= h.Level))
            break;
        count += f.FieldName.empty() && f.DataStr.empty() ? 0 : 1;
    }
    return count;
}

// Writes a changed part: its old text lines are blanked where they stand and
// the new ones chained in where the first of them stood. A part left without
// lines goes: a group with its lines, a link with its line (the note record
// stays as it is).
void WritePart(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const TTextPart& part,
               const std::vector<TNewLine>& lines, TFieldRef& work)
{
    if (lines.empty() || (part.Linked && part.NoteRecord < 0)) {
        BlankFieldGroup(fields, part.Head);
        return;
    }
    int32_t level = 1;
    if (part.Linked && !part.Lines.empty())
        level = fields[static_cast<std::size_t>(part.Lines[0].Fields[0])].Level;
    const std::vector<TLineText> written = PartLines(fields, part, lines, level);
    int32_t first = -1;
    std::size_t blanked = 0;
    const std::size_t groupLines = part.Linked ? 0 : GroupLineCount(fields, part.Head);
    for (const TTextLine& line : part.Lines)
        for (int32_t i : line.Fields) {
            if (first < 0)
                first = i;
            BlankField(fields[static_cast<std::size_t>(i)]);
            ++blanked;
        }
    if (!part.Linked) {
        // A group of nothing but its text leaves the chain as a replaced
        // group does; one with other lines below (a citation) keeps them.
        if (blanked == groupLines)
            BlankFieldGroup(fields, part.Head);
        InsertFieldLines(fields, part.Head, written, work);
        return;
    }
    const TBlockRef& note = blocks[static_cast<std::size_t>(part.NoteRecord)];
    if (first < 0) {
        AppendFieldLines(blocks, fields, note, written, work);
    } else if (first == note.FieldID) {
        // The record's first line carries its text on the record line of a
        // GEDCOM file: it takes the first new line, the others follow it.
        TFieldRef& line = fields[static_cast<std::size_t>(first)];
        line.FieldName.assign(written[0].Tag);
        line.Level = written[0].Level;
        line.DataStr.assign(written[0].Value);
        if (written.size() > 1)
            InsertFieldLines(fields, first, std::span<const TLineText>(written).subspan(1), work);
    } else {
        InsertFieldLines(fields, first, written, work);
    }
    StampChange(blocks, fields, blockIDX, note, work);
}

// Puts the typed text into the parts. False when nothing changed.
bool ChangeTextParts(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const std::vector<TTextPart>& parts,
                     const std::vector<std::string>& typed, TFieldRef& work)
{
    // Every line in order, with its part. The editor shows the lines from
    // the first to the last that is not blank.
    std::vector<std::pair<std::size_t, const TTextLine*>> all;
    std::vector<std::string> shown;
    for (std::size_t p = 0; p < parts.size(); ++p)
        for (const TTextLine& line : parts[p].Lines) {
            all.emplace_back(p, &line);
            shown.push_back(ShownLine(line.Text));
        }
    std::size_t from = 0;
    while (from < shown.size() && shown[from].empty())
        ++from;
    std::size_t to = shown.size();
    while (to > from && shown[to - 1].empty())
        --to;
    if (from == to)
        return false;
    std::vector<TStep> steps;
    for (std::size_t k = 0; k < from; ++k)
        steps.push_back({EStep::Keep, k, 0});
    const std::vector<std::string> visible(shown.begin() + static_cast<std::ptrdiff_t>(from),
                                           shown.begin() + static_cast<std::ptrdiff_t>(to));
    for (TStep step : LineSteps(visible, typed)) {
        step.Old += from;
        steps.push_back(step);
    }
    for (std::size_t k = to; k < shown.size(); ++k)
        steps.push_back({EStep::Keep, k, 0});

    std::vector<std::vector<TNewLine>> newLines(parts.size());
    std::vector<bool> changed(parts.size(), false);
    // Typed lines that replace old ones go where the first of those stood;
    // typed lines added between old ones go behind the line before them (at
    // the text's start, before the first).
    std::size_t part = all[from].first;
    std::size_t replacedPart = parts.size(); // the part where the old lines being replaced began
    std::vector<const TTextLine*> dropped;   // replaced lines waiting for their new text
    for (const TStep& step : steps) {
        if (step.Kind == EStep::Add) {
            std::string line = typed[step.New];
            if (!dropped.empty()) {
                line = WithStoredBlanks(dropped.front()->Text, line);
                dropped.erase(dropped.begin());
            }
            const std::size_t into = replacedPart < parts.size() ? replacedPart : part;
            newLines[into].push_back({nullptr, std::move(line)});
            changed[into] = true;
            continue;
        }
        part = all[step.Old].first;
        if (step.Kind == EStep::Keep) {
            dropped.clear();
            replacedPart = parts.size();
            newLines[part].push_back({all[step.Old].second, {}});
        } else {
            if (replacedPart == parts.size())
                replacedPart = part;
            dropped.push_back(all[step.Old].second);
            changed[part] = true;
        }
    }
    // A note record the source links twice takes the first change only.
    std::vector<int32_t> written;
    bool any = false;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (!changed[p])
            continue;
        const int32_t note = parts[p].NoteRecord;
        if (parts[p].Linked && note >= 0) {
            if (std::find(written.begin(), written.end(), note) != written.end())
                continue;
            written.push_back(note);
        }
        WritePart(blocks, fields, blockIDX, parts[p], newLines[p], work);
        any = true;
    }
    return any;
}

bool IsTaken(const std::vector<std::string>& names, std::string_view name)
{
    std::string display;
    display.reserve(name.size() + 2);
    display.push_back('[');
    display.append(name);
    display.push_back(']');
    for (const std::string& n : names)
        if (SameTextUpper(n, display))
            return true;
    return false;
}

} // namespace

bool ResolveSourceReference(std::string_view reference, const TBlockIndex& blocks, const TFieldIndex& fields,
                            std::string& xref)
{
    const std::string ref = WithoutBrackets(reference);
    if (ref.empty()) {
        xref.clear();
        return false;
    }
    xref = IsXrefReference(ref) ? ref : FindSourceByName(ref, blocks, fields);
    return true;
}

std::string SourceDisplayName(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t blockNo, bool titleOnly)
{
    std::string abbr, titl;
    WalkRecordLines(blocks, fields, blockNo, [&](const TFieldRef& f, int32_t) {
        if (f.Level == 1 && f.FieldName == "ABBR")
            abbr = f.DataStr.str();
        else if (f.Level == 1 && f.FieldName == "TITL")
            titl = f.DataStr.str();
        return true;
    });
    if (titleOnly)
        return "[" + titl + "]";
    if (!abbr.empty())
        return "[" + abbr + "]";
    if (!titl.empty())
        return "[" + titl + "]";
    return {};
}

int32_t ReadNoteRecord(std::string_view xref, std::vector<std::string>& lines, const TBlockIndex& blocks,
                       const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    const int32_t rec = FindBlockByXref(blockIDX, xref);
    if (rec < 0 || static_cast<std::size_t>(rec) >= blocks.size())
        return -1;
    if (blocks[static_cast<std::size_t>(rec)].BlockName != "NOTE")
        return 0;
    WalkRecordLines(blocks, fields, rec, [&](const TFieldRef& f, int32_t) {
        AddContinuationLine(lines, f);
        return true;
    });
    return 0;
}

int32_t GetSourceByName(std::string_view reference, std::vector<std::string>& result,
                        std::vector<std::string>& objects, std::vector<std::string>& citations,
                        TBlockIndex& blocks, TFieldIndex& fields, std::string& changeDate, std::string& changeTime,
                        TBlockIDX& blockIDX)
{
    changeDate.clear();
    changeTime.clear();
    try {
        std::string xref;
        if (!ResolveSourceReference(reference, blocks, fields, xref))
            return -1;
        const int32_t rec = FindBlockByXref(blockIDX, xref);
        if (rec < 0 || static_cast<std::size_t>(rec) >= blocks.size())
            return -1;

        std::array<std::string, SourceItemCount> items;
        std::vector<std::string> cited;
        std::string date, time;
        const TBlockRef& block = blocks[static_cast<std::size_t>(rec)];
        if (block.BlockName == "SOUR" && block.Adress == xref) {
            GetBlockMultiMedia(rec, objects, blocks, fields, blockIDX, "SOUR", false);

            std::vector<std::string> text;
            int32_t group = 1;
            bool inText = false, inChange = false, failed = false;
            WalkRecordLines(blocks, fields, rec, [&](const TFieldRef& f, int32_t) {
                const std::string_view tag = f.FieldName.view();
                const std::string_view value = f.DataStr.view();
                if (f.Level < group) {
                    group = f.Level;
                    if (group == 1)
                        inText = inChange = false;
                }
                // The change stamp's DATE and TIME are read only up to the
                // next line of the record itself.
                if (f.Level == 1 && tag != "CHAN")
                    inChange = false;
                if (group == 1) {
                    if (tag == "ABBR")
                        items[siShortName] = ReadContinuation(f, fields);
                    else if (tag == "TITL")
                        items[siTitle] = ReadContinuation(f, fields);
                    else if (tag == "AUTH")
                        items[siAuthor] = ReadContinuation(f, fields);
                    else if (tag == "PUBL")
                        items[siPublication] = ReadContinuation(f, fields);
                    else if ((tag == "SOUR" || tag == "REPO") && IsPointerValue(value)) {
                        const int32_t other = FindBlockByXref(blockIDX, value);
                        if (other < 0 || static_cast<std::size_t>(other) >= blocks.size()) {
                            failed = true;
                            return false;
                        }
                        const std::string_view kind = blocks[static_cast<std::size_t>(other)].BlockName.view();
                        if (tag == "SOUR") {
                            cited.push_back(kind == "SOUR" ? SourceDisplayName(blocks, fields, other) : "");
                        } else if (kind == "REPO") {
                            std::string name;
                            WalkRecordLines(blocks, fields, other, [&](const TFieldRef& r, int32_t) {
                                if (r.Level == 1 && r.FieldName == "NAME")
                                    name = r.DataStr.str();
                                return true;
                            });
                            items[siRepository] = name;
                        }
                    } else if (tag == "NOTE" && f.Level == 1 && IsPointerValue(value)) {
                        // A note record's text begins a line of its own, also
                        // where the import kept its first line as a CONC line
                        // (a line with blanks at its ends).
                        std::vector<std::string> note;
                        if (ReadNoteRecord(value, note, blocks, fields, blockIDX) < 0) {
                            failed = true;
                            return false;
                        }
                        text.insert(text.end(), note.begin(), note.end());
                    } else if (tag == "TEXT" || (tag == "NOTE" && f.Level == 1)) {
                        group = f.Level + 1;
                        text.push_back(std::string(value));
                        inText = true;
                        inChange = false;
                    }
                }
                if (inText && f.Level <= group)
                    AddContinuationLine(text, f);
                if (tag == "CHAN") {
                    inChange = true;
                    inText = false;
                }
                if (inChange) {
                    if (f.Level == 2 && tag == "DATE")
                        date = f.DataStr.str();
                    else if (f.Level == 3 && tag == "TIME")
                        time = f.DataStr.str();
                }
                return true;
            });
            if (failed)
                return -1;
            items[siText] = JoinTextLines(text);
            for (const std::string& entry : objects) {
                items[siObjects] += TrimView(entry);
                items[siObjects] += '\t';
            }
        }
        items[siXref] = xref;
        result.insert(result.end(), items.begin(), items.end());
        citations.insert(citations.end(), cited.begin(), cited.end());
        changeDate = date;
        changeTime = time;
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t GetSourceNames(std::vector<std::string>& names, std::string_view excludeXref, const TBlockIndex& blocks,
                       const TFieldIndex& fields, bool titleOnly)
{
    try {
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            if (blocks[b].BlockName != "SOUR" || blocks[b].Adress == excludeXref)
                continue;
            names.push_back(SourceDisplayName(blocks, fields, static_cast<int32_t>(b), titleOnly));
        }
        return 0;
    } catch (const std::exception& e) {
        ShowMessage(e.what());
        return -1;
    }
}

int32_t CreateSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view name)
{
    const TLineText line{1, "ABBR", std::string(name)};
    return AppendStampedRecord(blocks, fields, blockIDX, TRecordKind::Source, {&line, 1});
}

int32_t ChangeSourceText(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view reference,
                         std::string_view text)
{
    try {
        const std::string_view trimmed = TrimView(text);
        std::string xref;
        if (!ResolveSourceReference(reference, blocks, fields, xref))
            return -1;
        const int32_t rec = RecordOfKind(blocks, blockIDX, xref, "SOUR");
        if (rec < 0)
            return -1;
        const std::vector<std::string> typed = trimmed.empty() ? std::vector<std::string>() : SplitTextLines(trimmed);
        TFieldRef work = EmptyFieldRef();
        const std::vector<TTextPart> parts = SourceTextParts(blocks, fields, blockIDX, rec);
        bool changed = ChangeTextParts(blocks, fields, blockIDX, parts, typed, work);
        // A source that shows no text yet gets it as a TEXT group of its own.
        const bool shownNone = std::all_of(parts.begin(), parts.end(), [](const TTextPart& p) {
            return std::all_of(p.Lines.begin(), p.Lines.end(),
                               [](const TTextLine& l) { return TrimView(l.Text).empty(); });
        });
        if (shownNone && !typed.empty()) {
            AppendFieldLines(blocks, fields, blocks[static_cast<std::size_t>(rec)], SourceTextLines(trimmed), work);
            changed = true;
        }
        if (changed)
            StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(rec)], work);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t ChangeSourceAbbrTitelAutorPubl(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                                       std::string_view reference, std::string_view shortName,
                                       std::string_view title, std::string_view author,
                                       std::string_view publication)
{
    try {
        std::string xref;
        if (!ResolveSourceReference(reference, blocks, fields, xref))
            return -1;

        // The display name must stay unique: the short name, or without one
        // the title, may not name another source.
        std::vector<std::string> names;
        if (GetSourceNames(names, xref, blocks, fields, false) < 0)
            return -1;
        if (!shortName.empty()) {
            if (IsTaken(names, shortName))
                return -1;
        } else {
            if (IsTaken(names, title))
                return -1;
            names.clear();
            if (GetSourceNames(names, xref, blocks, fields, true) < 0 || IsTaken(names, title))
                return -1;
        }

        const int32_t rec = RecordOfKind(blocks, blockIDX, xref, "SOUR");
        if (rec < 0)
            return -1;

        const std::array<std::string_view, 4> tags = {"ABBR", "TITL", "AUTH", "PUBL"};
        const std::array<std::string_view, 4> values = {shortName, title, author, publication};
        std::array<bool, 4> present{};
        for (int32_t i : OwnLines(blocks, fields, rec)) {
            const TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (f.Level != 1)
                continue;
            for (std::size_t k = 0; k < tags.size(); ++k) {
                if (f.FieldName == tags[k]) {
                    SetLineValue(fields, i, values[k]);
                    present[k] = true;
                    break;
                }
            }
        }
        std::vector<TLineText> missing;
        for (std::size_t k = 0; k < tags.size(); ++k)
            if (!present[k])
                missing.push_back({1, std::string(tags[k]), std::string(values[k])});
        TFieldRef work = EmptyFieldRef();
        AppendFieldLines(blocks, fields, blocks[static_cast<std::size_t>(rec)], missing, work);
        StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(rec)], work);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t DeleteSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view reference)
{
    try {
        std::string xref;
        if (!ResolveSourceReference(reference, blocks, fields, xref))
            return -1;
        // Only a source is deleted: an unknown name resolves to the empty
        // identifier, which would name the header, and an identifier of
        // another kind would name a person or family.
        const int32_t rec = RecordOfKind(blocks, blockIDX, xref, "SOUR");
        if (rec < 0)
            return -1;
        DeleteRecordAndLinks(blocks, fields, rec);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace tavlo
