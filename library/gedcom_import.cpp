// GEDCOM import: a file is read line by line and written record by record into
// the data space "_import_"; replacing then puts those files in place of a
// data space.
#include "library/export_frame.h"
#include "library/gedcom_bare_events.h"
#include "library/gedcom_reader.h"
#include "library/space_files.h"
#include "library/tavlo_exports.h"

#include "core/charsets.h"
#include "core/file_io.h"
#include "core/gedcom_date_value.h"
#include "core/messages.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/utf8.h"
#include "core/version_numbers.h"
#include "store/record_files.h"
#include "store/record_types.h"
#include "store/space_header.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <unistd.h>

using namespace tavlo;

namespace tavlo {

std::string& DeleteAtExitBlockRefFile()
{
    static std::string path;
    return path;
}

std::string& DeleteAtExitFieldRefFile()
{
    static std::string path;
    return path;
}

namespace {

constexpr int32_t kLinesPerPump = 4096;

// What the last import found, for the question before its data is taken.
struct TImportSummary {
    bool Ran = false;
    bool Complete = false;  // the file ended with its trailer line
    int32_t Persons = 0;
    int32_t Families = 0;
    int32_t DataRecords = 0;   // records of the kinds the windows show
    int32_t RepairedLines = 0; // lines without a level number taken up
    std::map<std::string, int32_t> LeftOut; // records of other kinds, by tag
};

TImportSummary& Summary()
{
    static TImportSummary summary;
    return summary;
}

void CountRecord(TImportSummary& summary, const std::string& tag)
{
    static const char* const shown[] = {"INDI", "FAM", "OBJE", "REPO", "SOUR", "NOTE"};
    if (tag == "INDI")
        ++summary.Persons;
    else if (tag == "FAM")
        ++summary.Families;
    if (std::any_of(std::begin(shown), std::end(shown), [&](const char* t) { return tag == t; }))
        ++summary.DataRecords;
    else if (tag != "HEAD" && tag != "SUBM")
        ++summary.LeftOut[tag.substr(0, 12)];
}

// Character sets named by the header's CHAR line.
enum class ECharSet { None, Ansi, Utf8, Unicode, Ansel, IbmPc };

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

bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) < 33;
}

struct TImportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes records and lines to the two files. A record stays in memory until
// its first line is known; a line until the next line of its record is, so
// each is written once, in file order. The files are written in large blocks
// whose write-back starts while the parsing goes on, so the flush at the end
// does not wait for hundreds of megabytes at once.
class TImportWriter {
public:
    bool Open(const std::string& blockPath, const std::string& fieldPath)
    {
        const bool blocks = blocks_.Open(blockPath);
        const bool fields = fields_.Open(fieldPath);
        return blocks && fields;
    }

    // Writes what is held, flushes both files to the disk (they are renamed
    // into place later, and a rename must never carry an unwritten file) and
    // closes them.
    bool Close()
    {
        bool ok = FlushRecord();
        for (TBlockFileWriter* f : {&blocks_, &fields_}) {
            if (f->IsOpen())
                ok = f->Finish() && ok;
        }
        return ok;
    }

    void StartRecord(const std::string& tag, const std::string& xref)
    {
        if (!FlushRecord())
            throw TImportError("write error");
        block_ = EmptyBlockRef();
        block_.BlockName.assign(tag);
        block_.Adress.assign(xref);
        block_.FieldID = -1;
        haveBlock_ = true;
        ++blockCount_;
    }

    // Writes one line of the current record; values over 192 bytes are
    // continued in CONC lines one level deeper. A CONT or CONC line is a
    // continuation already: its CONC lines stay on its level, as GEDCOM
    // continues a text.
    void AddLine(const std::string& tag, int32_t level, std::string_view value)
    {
        if (!haveBlock_)
            throw TImportError("line without record");
        if (value.size() <= 192) {
            PutLine(tag, level, value);
            return;
        }
        const int32_t concLevel = tag == "CONT" || tag == "CONC" ? level : std::min<int32_t>(level + 1, 99);
        // Pieces of 177 bytes; a piece that would end with a blank leaves
        // it to the next one, and no piece splits a character.
        bool first = true;
        while (!value.empty()) {
            std::size_t n = Utf8CutPoint(value, 177);
            if (n == 0)
                n = std::min<std::size_t>(value.size(), 177);
            if (n > 1 && n < value.size() && value[n - 1] == ' ')
                --n;
            PutLine(first ? tag : std::string("CONC"), first ? level : concLevel, value.substr(0, n));
            value.remove_prefix(n);
            first = false;
        }
    }

private:
    // The held line is an event with nothing under it when the next line of
    // its record is no deeper (or the record ends).
    void MarkBareEvent(int32_t nextLevel)
    {
        if (haveLine_ && line_.Level >= 1 && nextLevel <= line_.Level && line_.DataStr.empty() &&
            IsEventTag(line_.FieldName.view()))
            line_.DataStr.assign(kBareEventMark);
    }

    void PutLine(const std::string& tag, int32_t level, std::string_view value)
    {
        const auto index = static_cast<int32_t>(lineCount_);
        MarkBareEvent(level);
        if (haveLine_) {
            line_.NextID = index;
            WriteLine();
        } else {
            block_.FieldID = index;
        }
        line_ = EmptyFieldRef();
        line_.BlockID = static_cast<int32_t>(blockCount_);
        line_.FieldName.assign(tag);
        line_.Level = level;
        line_.DataStr.assign(value);
        line_.NextID = 0;
        haveLine_ = true;
        ++lineCount_;
    }

    void WriteLine()
    {
        if (!fields_.Write(&line_, sizeof line_))
            throw TImportError("write error");
        haveLine_ = false;
    }

    bool FlushRecord()
    {
        MarkBareEvent(0);
        if (haveLine_) {
            if (!fields_.Write(&line_, sizeof line_))
                return false;
            haveLine_ = false;
        }
        if (haveBlock_) {
            if (!blocks_.Write(&block_, sizeof block_))
                return false;
            haveBlock_ = false;
        }
        return true;
    }

    TBlockFileWriter blocks_;
    TBlockFileWriter fields_;
    TBlockRef block_{};
    TFieldRef line_{};
    bool haveBlock_ = false;
    bool haveLine_ = false;
    std::size_t blockCount_ = 0;
    std::size_t lineCount_ = 0;
};

// Resolves a FILE value beside the GEDCOM file; "\" counts as a separator.
std::string ResolveFilePath(const std::string& gedcomFolder, const std::string& value)
{
    std::string v = value;
    for (auto& c : v)
        if (c == '\\')
            c = '/';
    std::string candidate = v.size() > 0 && v[0] == '/' ? v : gedcomFolder + v;
    for (std::size_t p; (p = candidate.find("/./")) != std::string::npos;)
        candidate.erase(p, 2);
    if (candidate.compare(0, 2, "./") == 0)
        candidate.erase(0, 2);
    if (!v.empty() && FileExists(candidate))
        return candidate;
    return value;
}

struct TParsedLine {
    int32_t Level = -1;
    std::string Tag;
    std::string Value;
};

// "<level> <tag> <value>": the level is the leading digits, the value what
// follows the tag after one separating blank.
TParsedLine ParseLine(const std::string& line)
{
    TParsedLine p;
    std::size_t i = 0;
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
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

// A GEDCOM line holds no NUL byte; one inside a value is dropped, and a tag
// ends at one (a lone NUL leaves no tag, so the line reads as empty).
void DropNulBytes(std::string& text)
{
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
}

void CutAtNul(std::string& tag)
{
    const auto nul = tag.find('\0');
    if (nul != std::string::npos)
        tag.erase(nul);
}

bool IsEmptyLine(const std::string& line)
{
    return std::all_of(line.begin(), line.end(), IsBlankOrControl);
}

// A header line is short in every GEDCOM file; a longer one is a file
// without line ends (or no GEDCOM file at all).
constexpr std::size_t kMaxHeaderLine = 255;
// The character set is looked for this far into the header.
constexpr std::size_t kMaxHeaderLookAhead = 10000;

// The lines of the file with their numbers. The header is read ahead to its
// CHAR line, so that every line, the first included, is converted by the
// file's character set.
class TImportLines {
public:
    explicit TImportLines(TGedcomLineReader& reader) : reader_(reader) {}

    // The first line that is not empty; false when there is none.
    bool First(std::string& line, int32_t& number)
    {
        while (Raw(line))
            if (!IsEmptyLine(line)) {
                number = read_;
                return true;
            }
        number = std::max<int32_t>(read_, 1);
        return false;
    }

    // Reads the header ahead until its CHAR line or its end and converts
    // the held first line by the set found.
    ECharSet ReadHeaderAhead(std::string& first)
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

    bool Next(std::string& line, int32_t& number)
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

    // Gives a line read ahead back; the next Next returns it again.
    void Unread(std::string line, int32_t number) { ahead_.emplace_front(std::move(line), number); }

private:
    bool Raw(std::string& line)
    {
        if (!reader_.ReadLine(line))
            return false;
        ++read_;
        return true;
    }

    void Convert(std::string& line) const
    {
        if (!reader_.Decoded())
            ToUtf8(line, set_);
    }

    TGedcomLineReader& reader_;
    std::deque<std::pair<std::string, int32_t>> ahead_;
    ECharSet set_ = ECharSet::None;
    int32_t read_ = 0;
};

// A line that does not begin with a level number is the rest of the line
// before it, broken by a raw line break that the writing program left in a
// value or a cross-reference.
bool IsBrokenOffLine(const std::string& line)
{
    std::size_t front = 0;
    while (front < line.size() && IsBlankOrControl(line[front]))
        ++front;
    return front < line.size() && !(line[front] >= '0' && line[front] <= '9');
}

std::string WithoutLeadingBlanks(const std::string& line)
{
    std::size_t front = 0;
    while (front < line.size() && IsBlankOrControl(line[front]))
        ++front;
    return line.substr(front);
}

// A cross-reference that opens with "@" and is not closed on its line: the
// record's own (level 0, "0 @I1") or a pointer value ("1 FAMC @F1").
bool HasOpenCrossReference(const std::string& work, const TParsedLine& p)
{
    if (p.Level == 0) {
        const std::string rest = Trim(work.substr(1));
        return !rest.empty() && rest[0] == '@' && rest.find('@', 1) == std::string::npos;
    }
    return p.Value.size() > 1 && p.Value[0] == '@' && p.Value.find('@', 1) == std::string::npos &&
           p.Value.find(' ') == std::string::npos;
}

// Joins a cross-reference broken by line breaks: the lines that follow
// without a level number are appended without the break (and without their
// leading blanks), as long as they hold no blank before the closing "@".
// Only a join that closes the reference is made, so that the record line
// and every pointer to it give the same text; otherwise the lines are given
// back. The number of lines taken up, 0 when none.
int32_t JoinBrokenCrossReference(std::string& work, int32_t& lineNo, TImportLines& lines)
{
    constexpr int kMaxPieces = 8;
    std::vector<std::pair<std::string, int32_t>> taken;
    std::string joined;
    bool closed = false;
    std::string next;
    int32_t number = 0;
    while (!closed && static_cast<int>(taken.size()) < kMaxPieces && lines.Next(next, number)) {
        const bool broken = IsBrokenOffLine(next);
        taken.emplace_back(next, number);
        if (!broken)
            break;
        const std::string piece = WithoutLeadingBlanks(next);
        const auto at = piece.find('@');
        if (piece.substr(0, at).find(' ') != std::string::npos)
            break;
        joined += piece;
        closed = at != std::string::npos;
    }
    if (!closed) {
        for (auto it = taken.rbegin(); it != taken.rend(); ++it)
            lines.Unread(std::move(it->first), it->second);
        return 0;
    }
    work += joined;
    lineNo = taken.back().second;
    return static_cast<int32_t>(taken.size());
}

int32_t ImportFile(TDBDefaults& db, const std::string& path)
{
    std::error_code ec;
    if (!db.RootPath.empty())
        std::filesystem::create_directories(db.RootPath, ec);
    if (!db.RootPath.empty() && !std::filesystem::is_directory(db.RootPath, ec))
        return -1;
    const std::string blockPath = BlockFilePath(db.RootPath, kImportSpace);
    const std::string fieldPath = FieldFilePath(db.RootPath, kImportSpace);
    ::unlink(blockPath.c_str());
    ::unlink(fieldPath.c_str());

    // A file that is refused leaves no import behind: what it wrote up to the
    // refusal is no data space, and replacing a data space by it would put a
    // part of the file, or nothing, in the place of the user's data.
    auto dropImport = [&] {
        ::unlink(blockPath.c_str());
        ::unlink(fieldPath.c_str());
    };
    TImportSummary& summary = Summary();
    summary = TImportSummary{};
    summary.Ran = true;
    TImportWriter writer;
    if (!writer.Open(blockPath, fieldPath)) {
        writer.Close();
        dropImport();
        return -1;
    }

    TGedcomLineReader reader;
    TImportLines lines(reader);
    std::string line;
    int32_t lineNo = 1;
    const bool opened = reader.Open(path);
    const bool haveLine = opened && lines.First(line, lineNo);
    if (!opened || (!haveLine && (reader.Failed() || !FileExists(path)))) {
        ReportError("Die Datei " + path + " kann nicht geöffnet werden.");
        db.ImportErrorLine = 0;
        writer.Close();
        dropImport();
        return 0;
    }
    const std::string gedcomFolder = [&] {
        const auto slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }();
    const std::string programVersion = ProgramVersionInfo().FileVersion;

    bool inHeader = true, inSourceGroup = false, inGedcGroup = false;
    // A note record whose text does not begin on its record line: a CONT
    // line first means that its text begins with an empty line.
    bool noteWithoutFirstLine = false;
    // The last line written, which a line without a level number continues.
    int32_t lastLevel = 0;
    std::string lastTag;
    try {
        if (!haveLine) {
            ShowMessage("Die Datei " + path + " enthält keine GEDCOM-Daten.");
            throw TImportError("no header");
        }
        const auto head = line.find("0 HEAD");
        if (head == std::string::npos) {
            ShowMessage("Die Datei " + path + " ist keine GEDCOM-Datei: Zeile " + std::to_string(lineNo) +
                        " beginnt nicht mit \"0 HEAD\".");
            throw TImportError("no header");
        }
        if (line.size() - head > kMaxHeaderLine) {
            ShowMessage("Die Datei " + path + " ist keine GEDCOM-Datei: Zeile " + std::to_string(lineNo) + " ist " +
                        std::to_string(line.size()) + " Bytes lang (fehlen die Zeilenenden?).");
            throw TImportError("header line too long");
        }
        line.erase(0, head);
        lines.ReadHeaderAhead(line);
        bool more = true;
        while (more) {
            std::string work = line;
            std::size_t front = 0;
            while (front < work.size() && IsBlankOrControl(work[front]))
                ++front;
            work.erase(0, front);
            if (Trim(work) == "0 TRLR") {
                summary.Complete = true;
                break;
            }
            if (!work.empty() && IsBrokenOffLine(work)) {
                // The rest of a value after a raw line break: a further line
                // of that text, as a CONT line would give it.
                ++summary.RepairedLines;
                std::string text = line;
                DropNulBytes(text);
                if (noteWithoutFirstLine)
                    writer.AddLine("CONT", 1, "");
                noteWithoutFirstLine = false;
                const int32_t level = lastLevel == 0 ? 1
                                      : lastTag == "CONT" || lastTag == "CONC"
                                          ? lastLevel
                                          : std::min<int32_t>(lastLevel + 1, 99);
                writer.AddLine("CONT", level, text);
                lastLevel = level;
                lastTag = "CONT";
            } else if (!work.empty()) {
                if (inHeader && work[0] == '0' && work.compare(0, 6, "0 HEAD") != 0)
                    inHeader = inSourceGroup = inGedcGroup = false;
                TParsedLine p = ParseLine(work);
                if (HasOpenCrossReference(work, p)) {
                    const int32_t joined = JoinBrokenCrossReference(work, lineNo, lines);
                    if (joined > 0) {
                        summary.RepairedLines += joined;
                        p = ParseLine(work);
                    }
                }
                // Levels go up to 99; deeper lines are kept at 99 (a data
                // space holds no level outside a GEDCOM level's range).
                p.Level = std::min<int32_t>(p.Level, 99);
                CutAtNul(p.Tag);
                DropNulBytes(p.Value);
                if (inHeader && p.Level == 1) {
                    // Only this program's own source group carries the
                    // version the data-space selection compares; another
                    // program's version stays as the file says, so the
                    // information panel names the version that wrote it.
                    inSourceGroup = p.Tag == "SOUR" && Trim(p.Value) == HeadProductName;
                    inGedcGroup = p.Tag == "GEDC";
                }
                if (inHeader && p.Level == 2 && p.Tag == "VERS") {
                    if (inSourceGroup) {
                        p.Value = programVersion;
                        inSourceGroup = false;
                    } else if (inGedcGroup) {
                        inGedcGroup = false;
                        const std::string v = Trim(p.Value);
                        if (!v.empty() && v[0] != '5') {
                            ShowMessage("Invalid Gedcom-File! The expected version is 5.x, found was " +
                                        v.substr(0, static_cast<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(v[0])))) + ".x");
                            throw TImportError("Versionerror");
                        }
                    }
                }
                if (p.Level == 0) {
                    std::string rest = Trim(work.substr(1));
                    std::string xref;
                    if (!rest.empty() && rest[0] == '@') {
                        const auto sp = rest.find(' ');
                        xref = rest.substr(0, sp);
                        rest = sp == std::string::npos ? std::string() : Trim(rest.substr(sp));
                    }
                    const auto sp = rest.find(' ');
                    std::string tag = rest.substr(0, sp);
                    std::string text = sp == std::string::npos ? std::string() : Trim(rest.substr(sp));
                    DropNulBytes(xref);
                    CutAtNul(tag);
                    DropNulBytes(text);
                    writer.StartRecord(tag, xref);
                    CountRecord(summary, tag);
                    lastLevel = 0;
                    lastTag.clear();
                    // The text of the record line is kept as the record's
                    // first line, CONT on level 1.
                    if (!text.empty())
                        writer.AddLine("CONT", 1, text);
                    noteWithoutFirstLine = tag == "NOTE" && text.empty();
                } else {
                    if (noteWithoutFirstLine && p.Level == 1 && p.Tag == "CONT")
                        writer.AddLine("CONT", 1, "");
                    noteWithoutFirstLine = false;
                    if (p.Tag == "FILE")
                        p.Value = ResolveFilePath(gedcomFolder, p.Value);
                    // A date phrase is stored as its text; the export puts
                    // the parentheses back.
                    if (p.Tag == "DATE")
                        p.Value = DateTextFromGedcom(p.Value);
                    writer.AddLine(p.Tag, p.Level, p.Value);
                    lastLevel = p.Level;
                    lastTag = p.Tag;
                }
            }
            more = lines.Next(line, lineNo);
            // The windows stay responsive through a long file; not every
            // line, which would cost more than the import.
            if (lineNo % kLinesPerPump == 0)
                ApplicationHook().Pump();
        }
        if (reader.Failed())
            throw TImportError("read error");
        if (summary.DataRecords == 0) {
            // A header with nothing after it, or only submitters or lines of
            // no GEDCOM: taken, it would empty the data space it replaces.
            ShowMessage(FillTextTemplate(GetText("Errors", "EGImpNoRecords",
                                                 "Die Datei \"%s\" enthält keine GEDCOM-Daten: auf den Kopf folgt "
                                                 "kein Datensatz. Es wird nichts übernommen."),
                                         {path}));
            throw TImportError("no record");
        }
        if (!writer.Close())
            throw TImportError("write error");
    } catch (const std::exception&) {
        writer.Close();
        dropImport();
        db.ImportErrorLine = lineNo;
        return -lineNo;
    }
    db.ImportErrorLine = -lineNo;
    return lineNo;
}

} // namespace

} // namespace tavlo

extern "C" {

int32_t GImpLoadFile(const char* path, int32_t)
{
    const int32_t result = RunExport(-1, [&](TDBDefaults& db) { return ImportFile(db, Text(path)); });
    Library().ImportRefused = result <= 0;
    return result;
}

int32_t GImpErrLineNo(void)
{
    TDBDefaults* db = DB();
    return db ? db->ImportErrorLine : 0;
}

int32_t GImpGetSummary(int32_t* counts, int32_t countSize, char* kinds, int32_t kindsSize)
{
    const TImportSummary& summary = Summary();
    const int32_t values[] = {summary.Complete ? 1 : 0, summary.Persons, summary.Families, summary.DataRecords,
                              summary.RepairedLines};
    for (int32_t i = 0; counts != nullptr && i < countSize && i < static_cast<int32_t>(std::size(values)); ++i)
        counts[i] = values[i];
    std::string text;
    for (const auto& [tag, count] : summary.LeftOut)
        text += tag + "=" + std::to_string(count) + "\n";
    CopyReply(text, kinds, kindsSize);
    if (!summary.Ran)
        return -1;
    return static_cast<int32_t>(text.size());
}

int32_t GSynImport(void*, void*)
{
    return -1;
}

int32_t GImpReplace(const char* name, int32_t rememberForDeletion)
{
    return RunExport(-1, [&](TDBDefaults& db) -> int32_t {
        if (Library().SpaceIsReadOnly)
            return -1;
        const std::string space = Text(name);
        if (!IsUsableSpaceName(space))
            return -1;
        if (Library().ImportRefused) {
            ReportError("Die GEDCOM-Datei wurde nicht eingelesen; die Datenbank " + space + " bleibt unverändert.");
            return -1;
        }
        const std::string importBlock = BlockFilePath(db.RootPath, kImportSpace);
        const std::string importField = FieldFilePath(db.RootPath, kImportSpace);
        if (!FileExists(importBlock) || !FileExists(importField)) {
            ReportError("Die importierten Daten wurden nicht gefunden.");
            return -1;
        }
        // The data space is never left without its files.
        const std::string onDisk = SpaceFileName(db.RootPath, space);
        if (ReplaceSpacePair(db.RootPath, onDisk, importBlock, importField, false) != 1) {
            ReportError("Die Datenbank " + space + " kann nicht ersetzt werden.");
            return -1;
        }
        const std::string block = BlockFilePath(db.RootPath, onDisk);
        const std::string field = FieldFilePath(db.RootPath, onDisk);
        if (rememberForDeletion == 1) {
            DeleteAtExitBlockRefFile() = block;
            DeleteAtExitFieldRefFile() = field;
        }
        if (!LoadAlways(db, name))
            ReportError("Die Datenbank " + space + " konnte nicht geladen werden.");
        return 0;
    });
}

int32_t GGetDeleteAtExitFiles(char* blockBuffer, int32_t blockSize, char* fieldBuffer, int32_t fieldSize)
{
    CopyReply(DeleteAtExitBlockRefFile(), blockBuffer, blockSize);
    CopyReply(DeleteAtExitFieldRefFile(), fieldBuffer, fieldSize);
    return DeleteAtExitBlockRefFile().empty() ? -1 : 0;
}

} // extern "C"
