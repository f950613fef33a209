/*
 * Reads and writes the data space's header, record 0 named HEAD, and the submitter record its SUBM
 * pointer names. The readers walk record 0's lines with WalkRecordLines, and HeaderSubmitter finds
 * the submitter record they read. The writers share one work TFieldRef and go through the Write
 * helpers, which replace a group or a tagged line in place. CreateHeader works only on an empty
 * store, so that the header becomes record 0, and then appends the submitter. ChangeHeader
 * rewrites the same lines and finds the submitter record, or creates it when none exists.
 */
#include "store/space_header.h"

#include "core/gedcom_dates.h"
#include "core/text_trim.h"
#include "store/block_index.h"
#include "store/link_values.h"
#include "store/line_editing.h"
#include "store/record_append.h"
#include "store/record_reading.h"

#include <exception>
#include <vector>

namespace tavlo {

namespace {

// Written only by WriteGedcGroup, as the level-3 _ADDENDUM value and the level-4 VERS value below
// it.
constexpr std::string_view AddendumName = "GEDCOM-L Addendum";
constexpr std::string_view AddendumVersion = "R1 (2020-01-01)";

// Every reader takes record 0 for the header, so a first record with any other name counts as no
// header.
bool HasHeader(const TBlockIndex& blocks)
{
    return !blocks.empty() && blocks[0].BlockName == "HEAD";
}


// The submitter record that the header's last SUBM line names, -1 when there
// is none (or it is not a "SUBM" record with lines).
int32_t HeaderSubmitter(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    if (!HasHeader(blocks))
        return -1;
    std::string xref;
    bool found = false;
    // The walk is never stopped and matches SUBM at any level, so each SUBM line overwrites xref
    // and the last one wins.
    WalkRecordLines(blocks, fields, 0, [&](const TFieldRef& f, int32_t) {
        if (f.FieldName == "SUBM") {
            xref = f.DataStr.str();
            found = true;
        }
        return true;
    });
    if (!found)
        return -1;
    const int32_t subm = FindBlockByXref(blockIDX, xref);
    if (subm < 0 || static_cast<std::size_t>(subm) >= blocks.size())
        return -1;
    const TBlockRef& b = blocks[static_cast<std::size_t>(subm)];
    if (b.BlockName != "SUBM" || b.FieldID < 0)
        return -1;
    return subm;
}

// The text of a NOTE record; false when xref names no record.
bool NoteRecordText(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                    std::string_view xref, std::string& text)
{
    text.clear();
    const int32_t rec = FindBlockByXref(blockIDX, xref);
    if (rec < 0 || static_cast<std::size_t>(rec) >= blocks.size())
        return false;
    // A record of another kind still counts as found: the result is true with empty text.
    if (blocks[static_cast<std::size_t>(rec)].BlockName != "NOTE")
        return true;
    WalkRecordLines(blocks, fields, rec, [&](const TFieldRef& f, int32_t) {
        // Only CONT and CONC lines add text, so the record's own value is not read. CR LF goes
        // before a CONT line only once the text is non-empty, so leading empty CONT lines vanish.
        // Example: CONT "a", CONC "b", CONT "c" gives "a" + "b" + CR LF + "c".
        if (f.FieldName == "CONT") {
            if (!text.empty())
                text += "\r\n";
            text += f.DataStr.view();
        } else if (f.FieldName == "CONC") {
            text += f.DataStr.view();
        }
        return true;
    });
    return true;
}

// The header's SOUR, CHAR and DEST lines, its DATE group, FILE, the GEDC
// group, NOTE (title) and LANG, in the order the caller gives.
void WriteSourGroup(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, TFieldRef& work,
                    const THeaderTexts& t)
{
    // The maker and its address are written only where they are set: an
    // empty line would stand for an address nobody gave.
    std::vector<TLineText> lines = {{1, "SOUR", CutWrittenValue(TrimView(t.SourceName))},
                                    {2, "NAME", CutWrittenValue(t.ProductDescription)},
                                    {2, "VERS", CutWrittenValue(t.ProgramVersion)}};
    if (!IsBlank(t.Maker)) {
        lines.push_back({2, "CORP", CutWrittenValue(t.Maker)});
        if (!IsBlank(t.MakerAddress))
            lines.push_back({3, "ADDR", CutWrittenValue(t.MakerAddress)});
    }
    // The whole SOUR group of record 0 is replaced by these lines. Only the source name is
    // trimmed; each value goes through CutWrittenValue. An ADDR line is written only under a CORP
    // line.
    ReplaceFieldGroupLines(blocks, fields, blockIDX, blocks[0], work, lines);
}

// The line of a tag holding the text, or no line when the text is blank.
void WriteTextOrNone(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, TFieldRef& work,
                     int32_t blockNo, std::string_view tag, std::string_view text)
{
    // Blank text removes every group of the tag instead of writing an empty line.
    if (IsBlank(text))
        BlankFieldGroups(blocks, fields, blocks[static_cast<std::size_t>(blockNo)], tag);
    else
        ReplaceFieldText(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(blockNo)], work, tag, text);
}

// The date is converted from its display form with DisplayDateToGedcom; the time is written as
// given, as TIME below DATE.
void WriteDateGroup(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, TFieldRef& work,
                    std::string_view date, std::string_view time)
{
    const TAnything items[] = {{"DATE", DisplayDateToGedcom(date)}, {"TIME", std::string(time)}};
    ReplaceFieldGroup(blocks, fields, blockIDX, blocks[0], work, items);
}

// Writes GEDC with an empty value. Below it come VERS and FORM at level 2, the addendum at level
// 3, and its VERS and WWW lines at level 4.
void WriteGedcGroup(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, TFieldRef& work,
                    const THeaderTexts& t)
{
    ReplaceFieldGroup5(blocks, fields, blockIDX, blocks[0], work, "GEDC", "", "VERS", 2, t.GedcomVersion, "FORM", 2,
                       t.GedcomForm, "_ADDENDUM", 3, AddendumName, "VERS", 4, AddendumVersion, "WWW", 4,
                       HeadAddendumWebAddress);
}

// Unlike WriteTextOrNone, this writes the line even when the text is blank.
void WriteText(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, TFieldRef& work, int32_t blockNo,
               std::string_view tag, std::string_view text)
{
    ReplaceFieldText(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(blockNo)], work, tag, text);
}

} // namespace

// Only the product, maker, destination, GEDCOM and language texts are filled in. Date, time, file
// name, title, character set and the submitter texts keep THeaderTexts' defaults.
THeaderTexts FixedHeaderTexts()
{
    THeaderTexts t;
    t.SourceName = HeadProductName;
    t.ProductDescription = HeadProductDescription;
    t.Maker = HeadMakerName;
    t.MakerAddress = HeadMakerAddress;
    t.Destination = "Other";
    t.GedcomVersion = "5.5.1";
    t.GedcomForm = "LINEAGE-LINKED";
    t.Language = "German";
    return t;
}

// The first level-1 NOTE with a value is the title. The walk stops there (false), so its CONT
// lines and any later notes are never read.
std::string GetHeadTitle(const TBlockIndex& blocks, const TFieldIndex& fields)
{
    std::string title;
    if (!HasHeader(blocks))
        return title;
    WalkRecordLines(blocks, fields, 0, [&](const TFieldRef& f, int32_t) {
        if (f.Level == 1 && f.FieldName == "NOTE" && !f.DataStr.empty()) {
            title = f.DataStr.str();
            return false;
        }
        return true;
    });
    return title;
}

// Gives the SOUR value, then each non-blank level-2 value of its group on its own line. Level-3
// lines such as ADDR are skipped, and a later level-1 SOUR line starts the text over. Example:
// SOUR "Tavlo", NAME "x", VERS "1" gives "Tavlo\nx\n1".
std::string GetHeadSour(const TBlockIndex& blocks, const TFieldIndex& fields)
{
    std::string sour;
    if (!HasHeader(blocks))
        return sour;
    bool inSour = false;
    WalkRecordLines(blocks, fields, 0, [&](const TFieldRef& f, int32_t) {
        if (f.Level == 1) {
            inSour = f.FieldName == "SOUR";
            if (inSour)
                sour = f.DataStr.str();
        } else if (inSour && f.Level == 2 && !IsBlank(f.DataStr.view())) {
            sour += '\n';
            sour += f.DataStr.view();
        }
        return true;
    });
    return sour;
}

// Every line value of the submitter record outside its CHAN group is added after a line feed,
// whatever its tag. A non-empty result therefore begins with "\n".
std::string GetHeadSubm(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    std::string text;
    const int32_t subm = HeaderSubmitter(blocks, fields, blockIDX);
    if (subm < 0)
        return text;
    // The record's change stamp is no part of the author: its date and time
    // belong to the data space's last change, which is shown apart.
    bool inChange = false;
    WalkRecordLines(blocks, fields, subm, [&](const TFieldRef& f, int32_t) {
        // A level-0 or level-1 line ends a CHAN group, so a level-1 CHAN starts skipping and the
        // next line of level 1 or lower stops it.
        if (f.Level <= 1)
            inChange = f.Level == 1 && f.FieldName == "CHAN";
        if (inChange)
            return true;
        text += '\n';
        text += f.DataStr.view();
        return true;
    });
    return text;
}

// Each item ends with a line feed. Example: NOTE "a", CONT "b", CONC "c" gives items "a" and "bc",
// so the result is "a\nbc\n".
std::string GetSubmitterNote(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    const int32_t subm = HeaderSubmitter(blocks, fields, blockIDX);
    if (subm < 0)
        return {};
    std::vector<std::string> items;
    bool inNote = false;
    int32_t noteLevel = 1;
    WalkRecordLines(blocks, fields, subm, [&](const TFieldRef& f, int32_t) {
        // The next level-1 line ends a note, so the CONT lines of an address
        // that follows it are not taken for note lines.
        if (f.Level == 1)
            inNote = false;
        if (f.Level == 1 && f.FieldName == "NOTE") {
            std::string recordText;
            // A pointer that names a record adds that record's text as one item and leaves inNote
            // false, so lines under it are not read. Otherwise the value is taken as inline text.
            if (IsPointerValue(f.DataStr.view()) &&
                NoteRecordText(blocks, fields, blockIDX, f.DataStr.view(), recordText)) {
                items.push_back(std::move(recordText));
            } else {
                noteLevel = f.Level + 1;
                items.push_back(f.DataStr.str());
                inNote = true;
            }
        }
        // The inline note's continuation lines are level 2 (noteLevel). The NOTE line itself is
        // neither CONT nor CONC and adds nothing here.
        if (inNote && f.Level <= noteLevel) {
            if (f.FieldName == "CONT")
                items.push_back(f.DataStr.str());
            else if (f.FieldName == "CONC") {
                if (items.empty())
                    items.push_back(f.DataStr.str());
                else
                    items.back() += f.DataStr.view();
            }
        }
        return true;
    });
    std::string note;
    for (const std::string& item : items) {
        note += item;
        note += '\n';
    }
    return note;
}

// When xref names no record the text "-1" is returned, so callers must tell it apart from a note
// that reads "-1". A record of another kind gives an empty text.
std::string ReadNoteRecordText(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                               std::string_view xref)
{
    std::string text;
    if (!NoteRecordText(blocks, fields, blockIDX, xref, text))
        return "-1";
    return text;
}

// -1 only when there are no records at all. Without a header the result is 0 with both texts
// empty.
int32_t GetHeadTime(const TBlockIndex& blocks, const TFieldIndex& fields, std::string& date, std::string& time)
{
    date.clear();
    time.clear();
    if (blocks.empty())
        return -1;
    if (!HasHeader(blocks))
        return 0;
    // The last level-1 DATE and the last level-2 TIME are kept. TIME is matched under any level-1
    // line, not only under DATE.
    WalkRecordLines(blocks, fields, 0, [&](const TFieldRef& f, int32_t) {
        if (f.Level == 1 && f.FieldName == "DATE")
            date = f.DataStr.str();
        else if (f.Level == 2 && f.FieldName == "TIME")
            time = f.DataStr.str();
        return true;
    });
    return 0;
}

int32_t GetHeadVersion(const TBlockIndex& blocks, const TFieldIndex& fields, std::string& version)
{
    version = "0.0.0.0";
    if (!HasHeader(blocks))
        return -1;
    // Only a VERS line of the SOUR "Tavlo" group is the program's version;
    // the next level-1 line ends that group, so the GEDCOM version of the
    // GEDC group is never read as one.
    bool inProductGroup = false;
    WalkRecordLines(blocks, fields, 0, [&](const TFieldRef& f, int32_t) {
        if (f.Level == 1)
            inProductGroup = f.FieldName == "SOUR" && f.DataStr == HeadProductName;
        else if (inProductGroup && f.Level == 2 && f.FieldName == "VERS") {
            version = f.DataStr.str();
            inProductGroup = false;
        }
        return true;
    });
    return 0;
}

// The record gets an empty identifier and a single level-1 SOUR line. 1 on success, -1 when
// AppendRecord fails or throws.
int32_t CreateHeadBlock(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view sourceName)
{
    try {
        const TLineText line{1, "SOUR", std::string(sourceName)};
        return AppendRecord(blocks, fields, blockIDX, "HEAD", "", {&line, 1}) < 0 ? -1 : 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// The record gets the identifier SubmitterXref, a NAME line and a change stamp. 1 on success.
int32_t CreateSubmBlock(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                        std::string_view submitterName)
{
    try {
        const TLineText line{1, "NAME", std::string(submitterName)};
        const int32_t subm = AppendRecord(blocks, fields, blockIDX, "SUBM", SubmitterXref, {&line, 1});
        if (subm < 0)
            return -1;
        TFieldRef work = EmptyFieldRef();
        StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(subm)], work);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t CreateHeader(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const THeaderTexts& t)
{
    try {
        // The header must become record 0, which every reader takes for it.
        if (!blocks.empty())
            return -1;
        if (CreateHeadBlock(blocks, fields, blockIDX, HeadProductName) < 0)
            return -1;
        TFieldRef work = EmptyFieldRef();
        WriteSourGroup(blocks, fields, blockIDX, work, t);
        WriteText(blocks, fields, blockIDX, work, 0, "CHAR", t.CharacterSet);
        WriteText(blocks, fields, blockIDX, work, 0, "DEST", t.Destination);
        WriteDateGroup(blocks, fields, blockIDX, work, t.Date, t.Time);
        WriteText(blocks, fields, blockIDX, work, 0, "FILE", t.FileName);
        WriteGedcGroup(blocks, fields, blockIDX, work, t);
        WriteText(blocks, fields, blockIDX, work, 0, "NOTE", t.Title);
        WriteText(blocks, fields, blockIDX, work, 0, "LANG", t.Language);
        // The pointer is written before CreateSubmBlock appends the record it names.
        WriteText(blocks, fields, blockIDX, work, 0, "SUBM", SubmitterXref);

        if (CreateSubmBlock(blocks, fields, blockIDX, t.SubmitterName) < 0)
            return -1;
        // CreateSubmBlock appends, so the submitter is the last record.
        const auto subm = static_cast<int32_t>(blocks.size()) - 1;
        const TBlockRef& s = blocks[static_cast<std::size_t>(subm)];
        AddFieldText(blocks, fields, blockIDX, s, work, "NAME", t.SubmitterName);
        if (!IsBlank(t.SubmitterAddress)) {
            const TAnything address[] = {{"ADDR", t.SubmitterAddress}, {"CONT", t.SubmitterNote}};
            ReplaceFieldGroup(blocks, fields, blockIDX, s, work, address);
        }
        AddFieldText(blocks, fields, blockIDX, s, work, "NOTE", t.SubmitterNote);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

// Only an empty store is refused; record 0 is written as the header without checking its name.
int32_t ChangeHeader(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, const THeaderTexts& t)
{
    try {
        if (blocks.empty())
            return -1;
        TFieldRef work = EmptyFieldRef();
        WriteSourGroup(blocks, fields, blockIDX, work, t);
        WriteText(blocks, fields, blockIDX, work, 0, "CHAR", t.CharacterSet);
        WriteText(blocks, fields, blockIDX, work, 0, "DEST", t.Destination);
        // The title is the header note's first line: a note of several
        // lines (CONT and CONC as read) stays whole while the title is kept.
        if (t.Title != GetHeadTitle(blocks, fields))
            WriteTextOrNone(blocks, fields, blockIDX, work, 0, "NOTE", t.Title);
        WriteDateGroup(blocks, fields, blockIDX, work, t.Date, t.Time);
        WriteText(blocks, fields, blockIDX, work, 0, "FILE", t.FileName);
        WriteGedcGroup(blocks, fields, blockIDX, work, t);
        WriteText(blocks, fields, blockIDX, work, 0, "LANG", t.Language);

        // The submitter is looked up first under SubmitterXref, then under "@SUBM@". When neither
        // exists, the SUBM pointer is written and a new record is created.
        int32_t subm = FindBlockByXref(blockIDX, SubmitterXref);
        if (subm < 0)
            subm = FindBlockByXref(blockIDX, "@SUBM@");
        if (subm < 0) {
            WriteText(blocks, fields, blockIDX, work, 0, "SUBM", SubmitterXref);
            CreateSubmBlock(blocks, fields, blockIDX, t.SubmitterName);
            // CreateSubmBlock's result is not checked; this lookup decides whether the record was
            // made.
            subm = FindBlockByXref(blockIDX, SubmitterXref);
            if (subm < 0)
                return -1;
        }
        // A record whose FieldID is -1 has no lines to write into.
        if (static_cast<std::size_t>(subm) >= blocks.size() || blocks[static_cast<std::size_t>(subm)].FieldID == -1)
            return -1;
        // An empty name or address writes no line (no placeholder).
        WriteTextOrNone(blocks, fields, blockIDX, work, subm, "NAME", t.SubmitterName);
        WriteTextOrNone(blocks, fields, blockIDX, work, subm, "ADDR", t.SubmitterAddress);
        // The note goes through WriteText, so a blank note still writes a NOTE line, unlike the
        // name and address.
        WriteText(blocks, fields, blockIDX, work, subm, "NOTE", t.SubmitterNote);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

// Only the DATE group is rewritten; nothing is stamped.
int32_t SetHeadDateTime(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view date,
                        std::string_view time)
{
    try {
        if (blocks.empty())
            return -1;
        TFieldRef work = EmptyFieldRef();
        WriteDateGroup(blocks, fields, blockIDX, work, date, time);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

// Edits line values in place and appends nothing. Each level-1 SOUR value becomes the product
// name. The first level-2 VERS after such a line gets the version.
int32_t SetHeadVersion(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& /*blockIDX*/, std::string_view version)
{
    if (!HasHeader(blocks))
        return -1;
    int32_t result = -1;
    bool inSour = false;
    for (int32_t i : RecordLines(blocks, fields, 0)) {
        TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.BlockID != 1)
            break;
        if (f.Level == 1) {
            inSour = f.FieldName == "SOUR";
            if (inSour)
                f.DataStr.assign(HeadProductName);
        } else if (inSour && f.Level == 2 && f.FieldName == "VERS") {
            f.DataStr.assign(version);
            inSour = false;
            result = 0;
        }
    }
    // -1 when no VERS line was set, even though SOUR values may already have been renamed.
    return result;
}

} // namespace tavlo
