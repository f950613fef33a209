// GEDCOM import: a file is read line by line and written record by record into
// the data space "_import_"; replacing then puts those files in place of a
// data space.
#include "library/export_frame.h"
#include "library/gedcom_bare_events.h"
#include "library/gedcom_line_repair.h"
#include "library/gedcom_reader.h"
#include "library/long_tags.h"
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
#include "store/consistency_check.h"
#include "store/record_files.h"
#include "store/record_types.h"
#include "store/space_header.h"

#include <algorithm>
#include <cstdio>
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
    int32_t RepairedLines = 0; // lines taken up into the line before them
    int32_t ByteOrderMarks = 0; // byte-order marks dropped from later lines
    int32_t RenumberedIds = 0;  // records whose IDs were too long, given new ones
    int32_t OtherCharSet = 0;   // lines read (in part) in another character set than the file names
    int32_t SharedIds = 0;      // records whose ID a record before them has
    int32_t WordRests = 0;      // lines whose tag was a word of the text before, taken as its rest
    int32_t LevelJumps = 0;     // lines more than one level below the line before, set one below it
    int32_t RemovedFamilies = 0;    // families the consistency check will take out
    int32_t RemovedFamilyLinks = 0; // FAMS/FAMC lines it will take out
    std::map<std::string, int32_t> LeftOut; // records of other kinds, by tag
};

TImportSummary& Summary()
{
    static TImportSummary summary;
    return summary;
}

// kindUnknown: a record whose ID never closed, so that its "tag" may be a
// piece of that ID (a name, when the ID held one).
void CountRecord(TImportSummary& summary, const std::string& tag, bool kindUnknown)
{
    if (kindUnknown) {
        ++summary.LeftOut[std::string()];
        return;
    }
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
        eventGroup_.Reset();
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
    // The held line is an event, or an empty line below one, with nothing
    // under it when the next line of its record is no deeper (or the record
    // ends).
    void MarkBareEvent(int32_t nextLevel)
    {
        if (haveLine_ && line_.Level >= 1 && nextLevel <= line_.Level && line_.DataStr.empty() &&
            KeptWithoutValue(line_.FieldName.view(), lineBelowEvent_))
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
        lineBelowEvent_ = eventGroup_.Below(level, line_.FieldName.view());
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
    TEventGroup eventGroup_;
    bool lineBelowEvent_ = false; // the held line stands below an event line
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

// A GEDCOM line holds no NUL byte; one inside a value is dropped, and a tag
// ends at one (a lone NUL leaves no tag, so the line reads as empty).
void DropNulBytes(std::string& text)
{
    if (text.find('\0') == std::string::npos)
        return;
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
}

void CutAtNul(std::string& tag)
{
    const auto nul = tag.find('\0');
    if (nul != std::string::npos)
        tag.erase(nul);
}

// A header line is short in every GEDCOM file; a longer one is a file
// without line ends (or no GEDCOM file at all).
constexpr std::size_t kMaxHeaderLine = 255;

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
    TLongTagsOfImport longTags;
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
        TRecordIdCensus census(path);
        TGedcomLineRepair repair(lines, line, lineNo, &census);
        TRepairedLine l;
        int32_t handed = 0;
        bool ended = false;
        while (!ended && repair.Next(l)) {
            lineNo = l.Number;
            if (TrimView(l.Text) == std::string_view("0 TRLR")) {
                summary.Complete = true;
                ended = true;
            } else if (l.Rest) {
                // The rest of a value after a raw line break: a further line
                // of that text, as a CONT line would give it.
                DropNulBytes(l.Value);
                if (noteWithoutFirstLine)
                    writer.AddLine("CONT", 1, "");
                noteWithoutFirstLine = false;
                writer.AddLine("CONT", l.Level, l.Value);
            } else {
                if (inHeader && l.Text[0] == '0' && l.Text.compare(0, 6, "0 HEAD") != 0)
                    inHeader = inSourceGroup = inGedcGroup = false;
                // Levels go up to 99; deeper lines are kept at 99 (a data
                // space holds no level outside a GEDCOM level's range).
                const int32_t level = std::min<int32_t>(l.Level, 99);
                CutAtNul(l.Tag);
                DropNulBytes(l.Value);
                if (inHeader && level == 1) {
                    // Only this program's own source group carries the
                    // version the data-space selection compares; another
                    // program's version stays as the file says, so the
                    // information panel names the version that wrote it.
                    inSourceGroup = l.Tag == "SOUR" && Trim(l.Value) == HeadProductName;
                    inGedcGroup = l.Tag == "GEDC";
                }
                if (inHeader && level == 2 && l.Tag == "VERS") {
                    if (inSourceGroup) {
                        l.Value = programVersion;
                        inSourceGroup = false;
                    } else if (inGedcGroup) {
                        inGedcGroup = false;
                        const std::string v = Trim(l.Value);
                        if (!v.empty() && v[0] != '5') {
                            ShowMessage("Invalid Gedcom-File! The expected version is 5.x, found was " +
                                        v.substr(0, static_cast<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(v[0])))) + ".x");
                            throw TImportError("Versionerror");
                        }
                    }
                }
                if (level == 0) {
                    DropNulBytes(l.Xref);
                    writer.StartRecord(l.Tag, l.Xref);
                    CountRecord(summary, l.Tag, l.KindUnknown);
                    // The text of the record line is kept as the record's
                    // first line, CONT on level 1.
                    if (!l.Value.empty())
                        writer.AddLine("CONT", 1, l.Value);
                    noteWithoutFirstLine = l.Tag == "NOTE" && l.Value.empty();
                } else {
                    if (noteWithoutFirstLine && level == 1 && l.Tag == "CONT")
                        writer.AddLine("CONT", 1, "");
                    noteWithoutFirstLine = false;
                    if (std::string_view(l.Tag) == std::string_view("FILE"))
                        l.Value = ResolveFilePath(gedcomFolder, l.Value);
                    // A date phrase is stored as its text; the export puts
                    // the parentheses back.
                    if (std::string_view(l.Tag) == std::string_view("DATE"))
                        l.Value = DateTextFromGedcom(l.Value);
                    writer.AddLine(longTags.Stored(l.Tag), level, l.Value);
                }
            }
            // The windows stay responsive through a long file; not every
            // line, which would cost more than the import.
            if (++handed % kLinesPerPump == 0)
                ApplicationHook().Pump();
        }
        if (!ended)
            lineNo = std::max(lineNo, repair.LastNumber());
        summary.RepairedLines = repair.JoinedLines();
        summary.ByteOrderMarks = repair.Count(ELineRepair::ByteOrderMark);
        summary.RenumberedIds = repair.Count(ELineRepair::LongId);
        summary.OtherCharSet = lines.OtherCharSetLines();
        summary.SharedIds = repair.SharedIds();
        summary.WordRests = repair.Count(ELineRepair::WordNoTag);
        summary.LevelJumps = repair.Count(ELineRepair::LevelJump);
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
        // The whole tags behind the stand-ins stored, for the export.
        if (!longTags.Entries().empty()) {
            writer.StartRecord(std::string(kLongTagsRecord), "");
            for (const auto& [standIn, tag] : longTags.Entries())
                writer.AddLine(standIn, 1, tag);
        }
        if (!writer.Close())
            throw TImportError("write error");
    } catch (const std::exception&) {
        writer.Close();
        dropImport();
        db.ImportErrorLine = lineNo;
        return -lineNo;
    }
    // What the consistency check will take out of the data when it is
    // loaded: the question before the data is taken names it.
    const TCheckRepairs repairs = CheckRepairsOfPair(db.RootPath, kImportSpace);
    summary.RemovedFamilies = repairs.Families;
    summary.RemovedFamilyLinks = repairs.Links;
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
    const int32_t values[] = {summary.Complete ? 1 : 0, summary.Persons,       summary.Families,
                              summary.DataRecords,        summary.RepairedLines, summary.ByteOrderMarks,
                              summary.RenumberedIds,      summary.OtherCharSet,  summary.SharedIds,
                              summary.WordRests,          summary.LevelJumps,    summary.RemovedFamilies,
                              summary.RemovedFamilyLinks};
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
