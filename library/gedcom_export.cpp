// GEDCOM export of a whole data space or of chosen persons with what they
// refer to. Stored lines are written as they stand; nothing is converted or
// split again.
#include "library/export_frame.h"
#include "library/gedcom_bare_events.h"
#include "library/long_tags.h"
#include "library/tavlo_exports.h"

#include "core/file_io.h"
#include "core/gedcom_date_value.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "core/version_numbers.h"
#include "store/block_index.h"
#include "store/consistency_check.h"
#include "store/family_views.h"
#include "store/line_chain.h"
#include "store/line_editing.h"
#include "store/space_header.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <set>
#include <stdexcept>
#include <vector>

using namespace tavlo;

namespace tavlo {

namespace {

using TWrite = std::function<bool(const void*, std::size_t)>;

// Writes lines ended by CR LF through a buffer of its own, so the file is
// written in large pieces.
class TGedcomWriter {
public:
    TGedcomWriter(const TWrite& write, bool bom) : write_(write), bom_(bom) { buffer_.reserve(kBufferSize + 512); }
    ~TGedcomWriter() = default;

    void Line(std::string_view text)
    {
        if (bom_) {
            buffer_ += "\xEF\xBB\xBF";
            bom_ = false;
        }
        buffer_ += text;
        buffer_ += "\r\n";
        if (buffer_.size() >= kBufferSize)
            Flush();
    }

    void Flush()
    {
        if (!buffer_.empty() && !write_(buffer_.data(), buffer_.size()))
            throw std::runtime_error("Die Datei kann nicht geschrieben werden.");
        buffer_.clear();
    }

private:
    static constexpr std::size_t kBufferSize = 1 << 20;
    const TWrite& write_;
    bool bom_;
    std::string buffer_;
};

// Writes a GEDCOM file through a temporary file: the body's records, then the
// trailer. False when the file could not be written (the old one then stays).
bool WriteGedcomFile(const std::string& path, bool bom, const std::function<void(TGedcomWriter&)>& body)
{
    const std::string temp = TempPathFor(path);
    const bool ok = WriteTempFile(temp, [&](const TWrite& write) {
        try {
            TGedcomWriter out(write, bom);
            body(out);
            out.Line("0 TRLR");
            out.Flush();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    });
    return ok && CommitTempFile(temp, path);
}

std::string HeadLine(const TBlockRef& block)
{
    // Blanks inside an ID belong to it ("@I  1@"): every pointer to the
    // record carries them, so only the blanks around the parts go.
    std::string line = "0";
    for (const std::string_view part : {TrimView(block.Adress.view()), TrimView(block.BlockName.view())})
        if (!part.empty())
            line += " " + std::string(part);
    return line;
}

// One line as it goes out. An event line without a value, and a line
// without one below an event, go out in the form that what follows decides
// (TEventLines); the text is then the level and the tag alone.
struct TOutLine {
    std::string Text;
    int32_t Level = 0;
    bool WithoutValue = false;
};

// Makes the text of a stored line.
class TLineForm {
public:
    explicit TLineForm(const TLongTags& tags) : tags_(tags) {}

    // belowEvent: the line stands below an event line (TEventGroup).
    void Make(const TFieldRef& f, bool belowEvent, TOutLine& out) const
    {
        const std::string_view tag = f.FieldName.view();
        const std::string_view value = f.DataStr.view();
        out.Level = f.Level;
        out.WithoutValue = false;
        std::string& text = out.Text;
        text.clear();
        AppendNumber(text, f.Level);
        text += ' ';
        text += tags_.Written(tag);
        // The value decides first: most lines hold one, and then the tag
        // needs no look-up.
        if (f.Level >= 1 && IsBlank(value) && KeptWithoutValue(tag, belowEvent)) {
            out.WithoutValue = true;
            return;
        }
        // The store keeps a date as the user typed it; another program reads
        // only GEDCOM dates, so the file gets the date in its GEDCOM spelling
        // or, for a text that is no date, as a date phrase.
        if (tag == "DATE") {
            text += ' ';
            text += GedcomDateForExport(value);
            return;
        }
        // An empty line of a text goes out as GEDCOM writes it, with nothing
        // after its tag.
        if (value.empty() && IsContinuationTag(tag))
            return;
        text += ' ';
        text += value;
    }

    TOutLine Make(const TFieldRef& f) const
    {
        TOutLine out;
        Make(f, false, out);
        return out;
    }

private:
    static void AppendNumber(std::string& text, int32_t n)
    {
        char digits[16];
        const auto [end, ec] = std::to_chars(std::begin(digits), std::end(digits), n);
        text.append(digits, end);
    }

    const TLongTags& tags_;
};

// An event read with nothing under it ("1 DEAT"): the import marks it, and
// the export writes it back as it came in.
bool IsBareEvent(const TFieldRef& f)
{
    return f.Level >= 1 && f.DataStr.view() == kBareEventMark && IsEventTag(f.FieldName.view());
}

// A line whose value is blank and that is not a bare event: alone in its
// record, it makes no record.
bool IsBlankLine(const TFieldRef& f)
{
    return IsBlank(f.DataStr.view()) && !IsBareEvent(f);
}

// Writes the lines of one record and decides the form of an event line
// without a value by what is written below it: with nothing below it goes
// out bare ("1 DEAT"), the form the import marks as a bare event; with a
// line below it gets the blank behind its tag ("1 BIRT ", then "2 DATE ...").
// So a value of blanks is never read back as a bare event, and an event
// whose lines below were not written is read back as what was written. An
// empty line below an event ("2 PLAC") is written the same way.
class TEventLines {
public:
    explicit TEventLines(TGedcomWriter& out) : out_(out) {}

    void Line(const TOutLine& line)
    {
        if (held_) {
            if (line.Level > heldLevel_)
                heldHead_ += ' ';
            out_.Line(heldHead_);
            held_ = false;
        }
        if (line.WithoutValue) {
            heldHead_ = line.Text;
            heldLevel_ = line.Level;
            held_ = true;
            return;
        }
        out_.Line(line.Text);
    }

    // The end of the record.
    void Finish()
    {
        if (held_)
            out_.Line(heldHead_);
        held_ = false;
    }

private:
    TGedcomWriter& out_;
    bool held_ = false;
    int32_t heldLevel_ = 0;
    std::string heldHead_;
};

bool IsPointerTag(std::string_view tag)
{
    static const char* const tags[] = {"FAMS", "FAMC", "CHIL", "HUSB", "WIFE", "ASSO",
                                       "_ASSO", "SOUR", "OBJE", "REPO", "NOTE"};
    return std::any_of(std::begin(tags), std::end(tags), [&](const char* t) { return tag == t; });
}

bool IsXref(std::string_view value)
{
    return value.size() >= 3 && value.front() == '@' && value.back() == '@';
}

// Marriage reduction: only the first two DATE or PLAC lines of a level-1
// MARR group are written.
class TMarriageFilter {
public:
    explicit TMarriageFilter(bool active) : active_(active) {}
    bool Keep(const TFieldRef& f)
    {
        if (!active_)
            return true;
        if (f.Level == 1) {
            open_ = f.FieldName.view() == "MARR";
            count_ = 0;
            dropping_ = false;
            return true;
        }
        if (!open_)
            return true;
        if (dropping_)
            return false;
        if (f.Level == 2 && (f.FieldName.view() == "DATE" || f.FieldName.view() == "PLAC")) {
            if (++count_ >= 3) {
                dropping_ = true;
                return false;
            }
        }
        return true;
    }

private:
    bool active_;
    bool open_ = false;
    bool dropping_ = false;
    int count_ = 0;
};

// A family's marriages go out as one MARR event each. The store keeps a
// second marriage in the group of the first (DATE, PLAC, DATE, PLAC); GEDCOM
// allows one date per event, so the DATE and PLAC lines of each further
// marriage (counted as the family reply counts them) go out after the group,
// under a MARR line of their own. The group's other lines (citations, notes)
// stay with the first event.
class TMarriageSplit {
public:
    using TSink = std::function<void(const TOutLine&)>;

    TMarriageSplit(bool active, const TLineForm& form) : active_(active), form_(form) {}

    bool Active() const { return active_; }

    // Every line of the record, in chain order, written or not, before it is
    // written: the lines held back for the group that ends here go out first.
    void Track(const TFieldRef& f, const TSink& sink)
    {
        if (!active_)
            return;
        entry_ = kNone;
        if (f.Level <= 1) {
            Finish(sink);
            open_ = f.Level == 1 && f.FieldName.view() == "MARR";
            if (open_) {
                entries_.StartGroup();
                marrLine_ = form_.Make(f);
                first_ = kNone;
                deferring_ = false;
            }
            return;
        }
        if (!open_ || f.Level != 2)
            return;
        deferring_ = false;
        if (f.FieldName.view() == "DATE")
            entry_ = entries_.Date(f.DataStr.str());
        else if (f.FieldName.view() == "PLAC")
            entry_ = entries_.Place(f.DataStr.str());
    }

    // The line just tracked is written: now, or after the group when it
    // belongs to a further marriage (with the lines below it).
    void Write(const TOutLine& line, const TSink& sink)
    {
        if (entry_ != kNone) {
            if (first_ == kNone)
                first_ = entry_;
            deferring_ = entry_ != first_;
            if (deferring_ && entry_ != heldEntry_) {
                held_.push_back(marrLine_);
                heldEntry_ = entry_;
            }
            entry_ = kNone;
        }
        if (deferring_)
            held_.push_back(line);
        else
            sink(line);
    }

    // The end of the record: what is held back goes out.
    void Finish(const TSink& sink)
    {
        for (const TOutLine& line : held_)
            sink(line);
        held_.clear();
        heldEntry_ = kNone;
        deferring_ = false;
    }

    // The line just tracked is a marriage's DATE or PLAC line.
    bool IsMarriageLine() const { return entry_ != kNone; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    bool active_;
    const TLineForm& form_;
    bool open_ = false;
    TMarriageEntries entries_;
    TOutLine marrLine_;
    std::size_t entry_ = kNone;     // marriage of the line just tracked
    std::size_t first_ = kNone;     // marriage of the group's first written DATE or PLAC
    std::size_t heldEntry_ = kNone; // marriage of the last line held back
    bool deferring_ = false;        // the lines go to held_
    std::vector<TOutLine> held_;
};

bool IsContinuation(const TFieldRef& f)
{
    return f.FieldName.view() == "CONT" || f.FieldName.view() == "CONC";
}

class TExporter {
public:
    TExporter(TDBDefaults& db, bool reduceMarriage)
        : db_(db), reduceMarriage_(reduceMarriage), tags_(db.BlockIndex, db.FieldIndex), form_(tags_)
    {
    }

    const TLineForm& Form() const { return form_; }

    // True when a record is written: a person or family (they are counted,
    // so a placeholder without lines goes out too), or a record of another
    // exported tag whose chain is more than a single empty line.
    bool WouldWrite(int32_t b) const
    {
        const TBlockRef& block = db_.BlockIndex[static_cast<std::size_t>(b)];
        if (AlwaysWritten(block))
            return true;
        int n = 0;
        bool emptyFirst = false;
        for (int32_t i : LineChain(db_.FieldIndex, block.FieldID)) {
            const TFieldRef& f = db_.FieldIndex[static_cast<std::size_t>(i)];
            if (f.BlockID != b + 1)
                break;
            if (n == 0)
                emptyFirst = IsBlankLine(f) && f.NextID == 0;
            ++n;
            if (n > 1)
                return true;
        }
        return n == 1 && !emptyFirst;
    }

    // The records that the file will hold; pointers to others are dropped.
    std::vector<char> Written;

    // A pointer to a record that the data space holds but the file will not
    // (a deleted person, a record without lines, a record of a kind that is
    // not exported, a person not chosen) goes with the lines below it, and
    // so does the stand-in of a spouse still to be filled in. A pointer to a
    // record that the data space never held came so from the file: it goes
    // out as it came in, so that nothing the import kept is lost on the way
    // and a family kept for such a link is kept again when the file is read
    // back.
    bool PointerLeadsNowhere(const TFieldRef& f) const
    {
        // The value first: few lines hold a pointer.
        if (!IsXref(f.DataStr.view()) || !IsPointerTag(f.FieldName.view()))
            return false;
        const int32_t target = FindBlockByXref(db_.BlockIDX, f.DataStr.view());
        if (target < 0)
            return IsSpouseStandIn(f);
        return !Written[static_cast<std::size_t>(target)];
    }

    static bool IsSpouseStandIn(const TFieldRef& f)
    {
        return (f.FieldName.view() == "HUSB" || f.FieldName.view() == "WIFE") && f.DataStr.view() == "@I0@";
    }

    static bool AlwaysWritten(const TBlockRef& block)
    {
        return block.BlockName.view() == "INDI" || block.BlockName.view() == "FAM";
    }

    // Writes one record the common way; false when its chain led into the
    // line of another record. A person or family without a line that shows
    // still gets its record line.
    bool WriteRecord(TGedcomWriter& out, int32_t b, const std::function<void(const TFieldRef&)>& collect = {})
    {
        bool pending = true;
        const bool whole = WriteRecordLines(out, b, pending, collect);
        const TBlockRef& block = db_.BlockIndex[static_cast<std::size_t>(b)];
        if (pending && AlwaysWritten(block))
            out.Line(HeadLine(block));
        return whole;
    }

    // The record line before the first line that shows, then the lines;
    // pending stays true while nothing was written.
    bool WriteRecordLines(TGedcomWriter& out, int32_t b, bool& pending,
                          const std::function<void(const TFieldRef&)>& collect)
    {
        const TBlockRef& block = db_.BlockIndex[static_cast<std::size_t>(b)];
        const bool family = block.BlockName.view() == "FAM";
        TMarriageFilter marriage(reduceMarriage_ && family);
        TMarriageSplit split(!reduceMarriage_ && family, form_);
        TEventLines events(out);
        const TMarriageSplit::TSink sink = [&events](const TOutLine& line) { events.Line(line); };
        TEventGroup eventGroup;
        int32_t skipBelow = -1; // level of a dropped line whose sub-lines go with it
        for (int32_t i : LineChain(db_.FieldIndex, block.FieldID)) {
            const TFieldRef& f = db_.FieldIndex[static_cast<std::size_t>(i)];
            if (f.BlockID != b + 1) {
                split.Finish(sink);
                events.Finish();
                return false;
            }
            const bool belowEvent = eventGroup.Below(f.Level, f.FieldName.view());
            if (collect)
                collect(f);
            split.Track(f, sink);
            if (pending && f.NextID == 0 && IsBlankLine(f))
                return true;
            if (pending) {
                pending = false;
                // A note record's text begins on its record line; the
                // import keeps that text as the record's first CONT line.
                // A text with blanks at its ends would lose them there (a
                // record line is read trimmed): it begins in a CONC line,
                // which the import keeps as the note's first line as it is.
                if (block.BlockName.view() == "NOTE" && f.Level == 1 && f.FieldName.view() == "CONT") {
                    if (f.DataStr.empty())
                        out.Line(HeadLine(block));
                    else if (TrimView(f.DataStr.view()) == f.DataStr.view())
                        out.Line(HeadLine(block) + " " + f.DataStr.str());
                    else {
                        out.Line(HeadLine(block));
                        out.Line("1 CONC " + f.DataStr.str());
                    }
                    continue;
                }
                out.Line(HeadLine(block));
            }
            if (!marriage.Keep(f))
                continue;
            if (skipBelow >= 0) {
                if (f.Level > skipBelow)
                    continue;
                skipBelow = -1;
            }
            if (PointerLeadsNowhere(f)) {
                skipBelow = f.Level;
                continue;
            }
            // A line without a tag is no GEDCOM line (a line the editors
            // blanked, or one a file wrote so): it goes, and the lines below
            // it go with it rather than come to stand below the line before.
            if (f.FieldName.empty()) {
                if (f.Level >= 1)
                    skipBelow = f.Level;
                continue;
            }
            // An empty CONT or CONC line is an empty line of its text and
            // stays; any other empty line goes, with what hangs below it.
            if (IsEmptyField(db_.FieldIndex, i) && !IsContinuation(f)) {
                skipBelow = f.Level;
                continue;
            }
            form_.Make(f, belowEvent, line_);
            if (split.Active())
                split.Write(line_, sink);
            else
                events.Line(line_);
        }
        split.Finish(sink);
        events.Finish();
        return true;
    }

    // Writes the header records. When the first of them gives no line below
    // its record line (a header without lines, or none at all), the file
    // begins with the lines every reader looks for instead: without a header
    // our own import refuses the file, and other programs want to know its
    // character set and GEDCOM form. False when a chain broke.
    bool WriteHeader(TGedcomWriter& out)
    {
        std::string written;
        const TWrite keep = [&written](const void* data, std::size_t size) {
            written.append(static_cast<const char*>(data), size);
            return true;
        };
        bool whole = true;
        TGedcomWriter head(keep, false);
        for (std::size_t b = 0; b < db_.BlockIndex.size(); ++b)
            if (db_.BlockIndex[b].BlockName.view() == "HEAD")
                whole = WriteRecord(head, static_cast<int32_t>(b)) && whole;
        head.Flush();
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = written.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(written.substr(start, end - start));
        const bool headerWithLines = lines.size() >= 2 && lines[0] == "0 HEAD" && lines[1].compare(0, 2, "0 ") != 0;
        if (!headerWithLines) {
            if (!lines.empty() && lines[0] == "0 HEAD")
                lines.erase(lines.begin());
            std::vector<std::string> made = {"0 HEAD", "1 SOUR " + std::string(HeadProductName),
                                             "2 VERS " + ProgramVersionInfo().FileVersion};
            if (const std::string submitter = WrittenSubmitter(); !submitter.empty())
                made.push_back("1 SUBM " + submitter);
            // Written as the export writes these lines when they are read
            // back, so that a second exchange gives the same file.
            made.insert(made.end(), {"1 GEDC ", "2 VERS 5.5.1", "2 FORM LINEAGE-LINKED", "1 CHAR UTF-8"});
            lines.insert(lines.begin(), made.begin(), made.end());
        }
        for (const std::string& line : lines)
            out.Line(line);
        return whole;
    }

    // The identifier of the first submitter record the file holds, empty
    // when it holds none.
    std::string WrittenSubmitter() const
    {
        for (std::size_t b = 0; b < db_.BlockIndex.size(); ++b) {
            const TBlockRef& block = db_.BlockIndex[b];
            if (block.BlockName.view() == "SUBM" && Written[b] && IsXref(block.Adress.view()) &&
                FindBlockByXref(db_.BlockIDX, block.Adress.view()) == static_cast<int32_t>(b))
                return block.Adress.str();
        }
        return {};
    }

    TDBDefaults& db_;
    bool reduceMarriage_;
    TLongTags tags_;
    TLineForm form_;
    TOutLine line_; // the line being written; its text keeps its room from line to line
};

const char* const kRecordOrder[] = {"HEAD", "SUBM", "INDI", "FAM", "OBJE", "REPO", "SOUR", "NOTE"};

bool IsExportedTag(std::string_view tag)
{
    return std::any_of(std::begin(kRecordOrder), std::end(kRecordOrder), [&](const char* t) { return tag == t; });
}

void RunCheck(TDBDefaults& db)
{
    CheckDatabase(db.BlockIndex, db.FieldIndex, db.BlockIDX, db.FirstPersBlock, db.LastPersBlock, db.FirstFamBlock);
}

int32_t WriteWholeSpace(TDBDefaults& db, const std::string& path, bool reduceMarriage, bool bom)
{
    RunCheck(db);
    TExporter ex(db, reduceMarriage);
    const auto n = static_cast<int32_t>(db.BlockIndex.size());
    ex.Written.assign(static_cast<std::size_t>(n), 0);
    for (int32_t b = 0; b < n; ++b)
        ex.Written[static_cast<std::size_t>(b)] =
            IsExportedTag(db.BlockIndex[static_cast<std::size_t>(b)].BlockName.view()) && ex.WouldWrite(b);

    bool chainsWhole = true;
    const bool ok = WriteGedcomFile(path, bom, [&](TGedcomWriter& out) {
        chainsWhole = ex.WriteHeader(out);
        for (const char* tag : kRecordOrder) {
            if (std::string_view(tag) == "HEAD")
                continue;
            for (int32_t b = 0; b < n; ++b)
                if (db.BlockIndex[static_cast<std::size_t>(b)].BlockName.view() == tag)
                    chainsWhole = ex.WriteRecord(out, b) && chainsWhole;
        }
    });
    if (!ok)
        return -1;
    return chainsWhole ? 0 : -1;
}

using TSortedList = std::set<std::string, bool (*)(const std::string&, const std::string&)>;

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return UpperCase(a) < UpperCase(b);
}

bool IsReferenceTag(std::string_view tag)
{
    return tag == "OBJE" || tag == "REPO" || tag == "SOUR" || tag == "NOTE";
}

int32_t WriteChosenPersons(TDBDefaults& db, const std::string& ids, const std::string& path, bool reduceMarriage,
                           bool bom)
{
    RunCheck(db);
    const auto n = static_cast<int32_t>(db.BlockIndex.size());
    auto block = [&](int32_t b) -> const TBlockRef& { return db.BlockIndex[static_cast<std::size_t>(b)]; };
    auto isLive = [&](int32_t b, std::string_view tag) { return b >= 0 && b < n && block(b).BlockName.view() == tag; };

    std::set<std::string> idList;
    for (std::size_t start = 0; start <= ids.size();) {
        std::size_t end = ids.find(';', start);
        if (end == std::string::npos)
            end = ids.size();
        const std::string piece = Trim(ids.substr(start, end - start));
        if (!piece.empty())
            idList.insert(piece);
        start = end + 1;
    }
    std::vector<char> chosen(static_cast<std::size_t>(n), 0);
    for (int32_t b = 0; b < n; ++b)
        chosen[static_cast<std::size_t>(b)] = idList.count(std::to_string(b)) && isLive(b, "INDI");

    TSortedList families(LessIgnoringCase), references(LessIgnoringCase);
    auto collectRef = [&](const TFieldRef& f) {
        if (IsReferenceTag(f.FieldName.view()))
            references.insert(f.FieldName.str() + ";" + f.DataStr.str());
    };
    for (int32_t b = 0; b < n; ++b) {
        if (!chosen[static_cast<std::size_t>(b)])
            continue;
        for (int32_t i : LineChain(db.FieldIndex, block(b).FieldID)) {
            const TFieldRef& f = db.FieldIndex[static_cast<std::size_t>(i)];
            if (f.BlockID != b + 1)
                break;
            if (f.FieldName.view() == "FAMS" || f.FieldName.view() == "FAMC")
                families.insert(f.DataStr.str());
            collectRef(f);
        }
    }
    auto recordOf = [&](const std::string& tag, const std::string& xref) -> int32_t {
        const int32_t b = FindBlockByXref(db.BlockIDX, xref);
        return isLive(b, tag) ? b : -1;
    };
    auto collectFrom = [&](int32_t b) {
        if (b < 0)
            return;
        for (int32_t i : LineChain(db.FieldIndex, block(b).FieldID)) {
            const TFieldRef& f = db.FieldIndex[static_cast<std::size_t>(i)];
            if (f.BlockID != b + 1)
                break;
            collectRef(f);
        }
    };
    // The references of the families, then of the referenced records, until
    // a pass adds nothing new.
    for (const auto& fam : families)
        collectFrom(recordOf("FAM", fam));
    for (std::size_t before = 0; before != references.size();) {
        before = references.size();
        const std::vector<std::string> pass(references.begin(), references.end());
        for (const auto& r : pass)
            collectFrom(recordOf(r.substr(0, r.find(';')), r.substr(r.find(';') + 1)));
    }

    TExporter ex(db, reduceMarriage);
    ex.Written.assign(static_cast<std::size_t>(n), 0);
    for (int32_t b = 0; b < n; ++b) {
        const auto tag = block(b).BlockName.view();
        if (tag == "HEAD" || tag == "SUBM" || (tag == "INDI" && chosen[static_cast<std::size_t>(b)]))
            ex.Written[static_cast<std::size_t>(b)] = ex.WouldWrite(b);
    }
    // A family is written when two of its members are chosen.
    std::vector<int32_t> familyRecords;
    for (const auto& fam : families) {
        const int32_t b = recordOf("FAM", fam);
        if (b < 0)
            continue;
        int members = 0;
        for (int32_t i : LineChain(db.FieldIndex, block(b).FieldID)) {
            const TFieldRef& f = db.FieldIndex[static_cast<std::size_t>(i)];
            if (f.BlockID != b + 1)
                break;
            const auto tag = f.FieldName.view();
            if (f.Level == 1 && (tag == "HUSB" || tag == "WIFE" || tag == "CHIL")) {
                const int32_t p = FindBlockByXref(db.BlockIDX, f.DataStr.view());
                if (p >= 0 && p < n && chosen[static_cast<std::size_t>(p)])
                    ++members;
            }
        }
        if (members >= 2) {
            familyRecords.push_back(b);
            ex.Written[static_cast<std::size_t>(b)] = 1;
        }
    }
    std::vector<int32_t> referenced;
    for (const auto& r : references) {
        const int32_t b = recordOf(r.substr(0, r.find(';')), r.substr(r.find(';') + 1));
        if (b >= 0 && !ex.Written[static_cast<std::size_t>(b)] && ex.WouldWrite(b)) {
            referenced.push_back(b);
            ex.Written[static_cast<std::size_t>(b)] = 1;
        }
    }

    auto rtrim = [](std::string s) {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    };
    const bool ok = WriteGedcomFile(path, bom, [&](TGedcomWriter& out) {
        ex.WriteHeader(out);
        for (int32_t b = 0; b < n; ++b)
            if (block(b).BlockName.view() == "SUBM")
                ex.WriteRecord(out, b);
        for (int32_t b = 0; b < n; ++b)
            if (chosen[static_cast<std::size_t>(b)])
                ex.WriteRecord(out, b);
        for (int32_t b : familyRecords) {
            std::vector<std::string> members, others;
            TMarriageFilter marriage(reduceMarriage);
            TMarriageSplit split(!reduceMarriage, ex.Form());
            const TMarriageSplit::TSink keep = [&](const TOutLine& line) { others.push_back(rtrim(line.Text)); };
            int32_t skipBelow = -1;
            for (int32_t i : LineChain(db.FieldIndex, block(b).FieldID)) {
                const TFieldRef& f = db.FieldIndex[static_cast<std::size_t>(i)];
                if (f.BlockID != b + 1)
                    break;
                split.Track(f, keep);
                const auto tag = f.FieldName.view();
                if (f.Level == 1 && (tag == "HUSB" || tag == "WIFE" || tag == "CHIL")) {
                    skipBelow = -1;
                    const int32_t p = FindBlockByXref(db.BlockIDX, f.DataStr.view());
                    if (p >= 0 && p < n && chosen[static_cast<std::size_t>(p)])
                        members.push_back(rtrim(ex.Form().Make(f).Text));
                    else
                        skipBelow = f.Level;
                    continue;
                }
                if (!marriage.Keep(f))
                    continue;
                if (skipBelow >= 0) {
                    if (f.Level > skipBelow)
                        continue;
                    skipBelow = -1;
                }
                if (tag.empty()) {
                    if (f.Level >= 1)
                        skipBelow = f.Level;
                    continue;
                }
                if (ex.PointerLeadsNowhere(f)) {
                    skipBelow = f.Level;
                    continue;
                }
                // The editor keeps empty DATE and PLAC lines for a marriage
                // not filled in; they would make an empty marriage event.
                if (split.IsMarriageLine() && IsEmptyField(db.FieldIndex, i)) {
                    skipBelow = f.Level;
                    continue;
                }
                split.Write(ex.Form().Make(f), keep);
            }
            split.Finish(keep);
            out.Line(HeadLine(block(b)));
            for (const auto& l : members)
                out.Line(l);
            for (const auto& l : others)
                out.Line(l);
        }
        for (int32_t b : referenced)
            ex.WriteRecord(out, b);
    });
    return ok ? 0 : -1;
}

} // namespace

} // namespace tavlo

extern "C" {

int32_t GSaveDBAsGedCom(const char* name, const char* path, int32_t marriageSwitch, int32_t formatSwitch)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) {
        return WriteWholeSpace(db, Text(path), marriageSwitch == 0, formatSwitch == 1);
    });
}

int32_t GSavePersonsAsGedCom(const char* name, const char* ids, const char* path, int32_t marriageSwitch,
                             int32_t formatSwitch)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) {
        return WriteChosenPersons(db, Text(ids), Text(path), marriageSwitch == 0, formatSwitch == 1);
    });
}

} // extern "C"
