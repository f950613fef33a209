/*
 * Reads family and person records into lists of display strings. GetFamData walks a FAM record
 * once, collecting marriage and divorce dates and places, the family order, note text, cited
 * sources and the change stamp, then pushes them as ten strings in a fixed order. GetPersText
 * gathers only a person's note text. In both note walks, a level-1 NOTE line that names a NOTE
 * record brings in that record's lines; any other NOTE line starts a note line of the record's
 * own. With withSources 1, an "[ABBR]" or "[TITL]" mark is appended for each cited source the note
 * does not already show. GetFamGedCom and GetPersGedCom copy the raw "level;value" lines, and
 * running out of memory gives -1.
 */
#include "store/family_views.h"


#include "core/gedcom_dates.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/utf8.h"
#include "store/block_index.h"
#include "store/line_editing.h"
#include "store/link_lines.h"
#include "store/link_values.h"
#include "store/record_reading.h"

#include <algorithm>
#include <new>

namespace tavlo {

namespace {

bool ValidRecord(const TBlockIndex& blocks, int32_t blockNo)
{
    // A negative number fails the first test before the cast, so the cast never turns it into a
    // large index.
    return blockNo >= 0 && static_cast<std::size_t>(blockNo) < blocks.size();
}


// Identifiers of cited sources, sorted and free of duplicates, both without
// regard to letter case.
class TCitedSources {
public:
    // keys_ holds the upper-cased identifiers in sorted order, and xrefs_ holds the first spelling
    // seen at the same position, so the two vectors stay parallel. Adding "@s1@" after "@S1@"
    // finds the key "@S1@" and keeps "@S1@".
    void Add(std::string_view xref)
    {
        std::string key = UpperCase(xref);
        const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
        if (it != keys_.end() && *it == key)
            return;
        // The position is taken before the insert, because inserting into keys_ invalidates it.
        const auto pos = it - keys_.begin();
        keys_.insert(it, std::move(key));
        xrefs_.insert(xrefs_.begin() + pos, std::string(xref));
    }
    const std::vector<std::string>& Xrefs() const { return xrefs_; }

private:
    std::vector<std::string> keys_;
    std::vector<std::string> xrefs_;
};


// "[ABBR]" LF (or "[TITL]" LF) for each cited source whose mark the note does
// not hold yet; sources that name no SOUR record, or have neither, add nothing.
std::string SourceMarks(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                        const TCitedSources& cited, const std::string& noteText)
{
    std::string marks;
    for (const std::string& xref : cited.Xrefs()) {
        // A cited value that resolves to no record, or to a record that is not a SOUR, gives no
        // mark.
        const int32_t src = FindBlockByXref(blockIDX, xref);
        if (!ValidRecord(blocks, src) || blocks[static_cast<std::size_t>(src)].BlockName != "SOUR")
            continue;
        std::string abbr, titl;
        // Only level-1 ABBR and TITL lines count, and a later one overwrites an earlier one, so
        // the last of each wins.
        WalkRecordLines(blocks, fields, src, [&](const TFieldRef& f, int32_t) {
            if (f.Level == 1 && f.FieldName == "ABBR")
                abbr = f.DataStr.str();
            else if (f.Level == 1 && f.FieldName == "TITL")
                titl = f.DataStr.str();
            return true;
        });
        // The abbreviation is preferred; the title is used only when the ABBR is missing or empty.
        const std::string& name = abbr.empty() ? titl : abbr;
        if (name.empty())
            continue;
        const std::string mark = "[" + name + "]";
        // The check is against the note text passed in, not against marks added in this loop.
        if (noteText.find(mark) == std::string::npos)
            marks += mark + "\n";
    }
    return marks;
}

// The end text follows every line, the last one too: {"a","b"} with "\n" gives "a\nb\n", and an
// empty list gives an empty string.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view end)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += end;
    }
    return text;
}

std::string WithoutTabs(std::string_view text)
{
    return ReplaceAll("\t", "", text, true);
}

// Appends "level;value" for each line of the record when its tag is the one
// asked for.
int32_t RawLines(std::vector<std::string>& list, int32_t blockNo, const TBlockIndex& blocks,
                 const TFieldIndex& fields, std::string_view tag)
{
    // -1 for a number outside the records; a record of another kind gives 0 and appends nothing.
    if (!ValidRecord(blocks, blockNo))
        return -1;
    if (blocks[static_cast<std::size_t>(blockNo)].BlockName != tag)
        return 0;
    WalkRecordLines(blocks, fields, blockNo, [&](const TFieldRef& f, int32_t) {
        // Only the level and the value are kept, not the tag.
        list.push_back(std::to_string(f.Level) + ";" + f.DataStr.str());
        return true;
    });
    return 0;
}

} // namespace

// When no group is open, the first call opens one and appends an entry, unless the last entry has
// a blank date and place, in which case that entry is cleared and reused. Inside an open group,
// hasSame means the field is already set, so the entry is cleared if it is still blank and a new
// one starts otherwise. For DATE d1, PLAC p1, DATE d2 in one group the result is {d1,p1},{d2,""}.
TMarriageEntries::TEntry& TMarriageEntries::Current(bool hasSame)
{
    if (entries_.empty() || !groupOpen_) {
        groupOpen_ = true;
        if (entries_.empty() || !IsBlank(entries_.back().Date) || !IsBlank(entries_.back().Place))
            entries_.emplace_back();
        else
            entries_.back() = TEntry{};
        return entries_.back();
    }
    TEntry& current = entries_.back();
    if (!hasSame)
        return current;
    if (IsBlank(current.Date) && IsBlank(current.Place)) {
        current = TEntry{};
        return current;
    }
    return entries_.emplace_back();
}

// Returns the index of the entry that took the date.
std::size_t TMarriageEntries::Date(std::string value)
{
    const bool hasDate = !entries_.empty() && groupOpen_ && entries_.back().HasDate;
    TEntry& e = Current(hasDate);
    e.Date = std::move(value);
    e.HasDate = true;
    return entries_.size() - 1;
}

std::size_t TMarriageEntries::Place(std::string value)
{
    const bool hasPlace = !entries_.empty() && groupOpen_ && entries_.back().HasPlace;
    TEntry& e = Current(hasPlace);
    e.Place = std::move(value);
    e.HasPlace = true;
    return entries_.size() - 1;
}

// false only when xref names no record. A record of another kind returns true and adds nothing, so
// the caller takes the NOTE line as handled.
bool AddNoteRecordLines(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                        std::string_view xref, std::vector<std::string>& noteLines)
{
    const int32_t rec = FindBlockByXref(blockIDX, xref);
    if (!ValidRecord(blocks, rec))
        return false;
    if (blocks[static_cast<std::size_t>(rec)].BlockName != "NOTE")
        return true;
    // The note's first line begins a line of its own, also when it is a CONC
    // line (a file whose note text does not begin on the record line): it
    // must not run on in the text of a note before it.
    bool first = true;
    WalkRecordLines(blocks, fields, rec, [&](const TFieldRef& f, int32_t) {
        if (first && f.FieldName == "CONC") {
            noteLines.push_back(f.DataStr.str());
            first = false;
        } else {
            // first turns false at the first CONT line. Until then, and until one CONC has been
            // pushed, a CONC line gets a line of its own.
            first = first && f.FieldName != "CONT";
            AddContinuationLine(noteLines, f);
        }
        return true;
    });
    return true;
}

namespace {

// A level-1 NOTE line of a person or family: the record it names goes to
// addRecord; where it names none, its text starts a note line of the
// record's own (true).
template <typename AddRecord>
bool StartsOwnNote(const TFieldRef& f, std::vector<std::string>& noteLines, AddRecord& addRecord)
{
    // A pointer value that addRecord handles ends here. A pointer naming no record (addRecord
    // false) falls through and is kept as text.
    if (IsPointerValue(f.DataStr.view()) && addRecord(f.DataStr.view(), noteLines))
        return false;
    noteLines.push_back(f.DataStr.str());
    return true;
}

// The addRecord of GetFamData and GetPersText: a NOTE record's lines join
// the note.
auto NoteRecordLinesAdded(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    // The lambda holds references, so it must not outlive the three indexes.
    return [&blocks, &fields, &blockIDX](std::string_view xref, std::vector<std::string>& lines) {
        return AddNoteRecordLines(blocks, fields, blockIDX, xref, lines);
    };
}

// The walk of GetFamData. Each NOTE record a level-1 NOTE line names is
// handed to addRecord(xref, noteLines) (false: the line is read as inline
// text); the note lines and the cited sources are left in noteLines and
// cited; without list nothing else is handed back.
template <typename AddRecord>
int32_t ReadFamData(int32_t famId, std::vector<std::string>* list, std::vector<std::string>& noteLines,
                    TCitedSources& cited, const TBlockIndex& blocks, const TFieldIndex& fields,
                    const TBlockIDX& blockIDX, int32_t withSources, AddRecord&& addRecord)
{
    try {
        if (!ValidRecord(blocks, famId) || blocks[static_cast<std::size_t>(famId)].BlockName != "FAM")
            return -1;

        std::string marrDate, marrPlace, marrDate2, marrPlace2, divDate, divPlace, famOrder = "0";
        std::string changeDate, changeTime;
        int32_t groupLevel = 0;
        bool inMarriage = false, inDivorce = false, inNote = false, inChange = false;
        TMarriageEntries marriages;

        WalkRecordLines(blocks, fields, famId, [&](const TFieldRef& f, int32_t line) {
            const int32_t level = f.Level;
            // When the level drops below the group level, that level becomes the group level, and
            // reaching level 1 closes every open MARR, DIV, NOTE and CHAN group.
            if (level < groupLevel) {
                groupLevel = level;
                if (groupLevel == 1)
                    inMarriage = inDivorce = inNote = inChange = false;
            }
            if (f.FieldName == "_FAMORD")
                famOrder = f.DataStr.str();
            if (f.FieldName == "MARR") {
                // The sub-lines of the event sit one level deeper and pass the "level <=
                // groupLevel" tests below, while deeper lines do not.
                groupLevel = level + 1;
                inMarriage = true;
                // Each MARR opens a fresh entry group, so dates and places of separate events go
                // to separate entries.
                marriages.StartGroup();
            }
            if (f.FieldName == "DIV") {
                groupLevel = level + 1;
                inDivorce = true;
            }
            if (f.FieldName == "NOTE" && level == 1 && StartsOwnNote(f, noteLines, addRecord)) {
                groupLevel = 2;
                inNote = true;
            }
            if (inNote && level <= groupLevel)
                AddContinuationLine(noteLines, f);
            if (inMarriage && level <= groupLevel) {
                if (f.FieldName == "DATE" && level == 2)
                    marriages.Date(GedcomDateToInternal(f.DataStr.view()));
                else if (f.FieldName == "PLAC")
                    marriages.Place(WithoutTabs(JoinedValue(fields, line))); // a long place goes on in CONC lines
            }
            if (inDivorce && level <= groupLevel) {
                // A later DATE or PLAC in a DIV group overwrites an earlier one.
                if (f.FieldName == "DATE")
                    divDate = GedcomDateToInternal(f.DataStr.view());
                else if (f.FieldName == "PLAC")
                    divPlace = WithoutTabs(JoinedValue(fields, line));
            }
            // Only level-1 citations count; sources cited under MARR, DIV or other events add no
            // mark.
            if (f.FieldName == "SOUR" && level == 1)
                cited.Add(f.DataStr.view());
            if (f.FieldName == "CHAN" && level == 1) {
                groupLevel = 2;
                inChange = true;
            }
            if (inChange && level <= groupLevel) {
                if (f.FieldName == "DATE") {
                    changeDate = GedcomDateToInternal(f.DataStr.view());
                    // Raising the level to DATE+1 lets the TIME line at that level pass the group
                    // test.
                    groupLevel = level + 1; // the TIME line below the DATE belongs to the stamp
                } else if (f.FieldName == "TIME") {
                    changeTime = f.DataStr.str();
                }
            }
            return true;
        });

        // Without a list, as in FamilyNoteParts, only noteLines and cited are filled.
        if (!list)
            return 0;
        const auto& entries = marriages.Entries();
        if (!entries.empty()) {
            // The first and last entries give the two marriages, and middle ones are dropped: with
            // three MARR events, entries 0 and 2 are used. With one entry the second pair stays
            // empty.
            marrDate = entries.front().Date;
            marrPlace = entries.front().Place;
        }
        if (entries.size() > 1) {
            marrDate2 = entries.back().Date;
            marrPlace2 = entries.back().Place;
        }
        std::string note = JoinLines(noteLines, "\n");
        // The marks follow the newline that JoinLines puts after the last note line.
        if (withSources == 1)
            note += SourceMarks(blocks, fields, blockIDX, cited, note);
        // Callers depend on this order of the ten strings.
        list->push_back(std::move(marrDate));
        list->push_back(std::move(marrPlace));
        list->push_back(std::move(marrDate2));
        list->push_back(std::move(marrPlace2));
        list->push_back(std::move(divDate));
        list->push_back(std::move(divPlace));
        list->push_back(std::move(famOrder));
        list->push_back(std::move(note));
        list->push_back(std::move(changeDate));
        list->push_back(std::move(changeTime));
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

} // namespace

int32_t GetFamData(int32_t famId, std::vector<std::string>& list, const TBlockIndex& blocks,
                   const TFieldIndex& fields, const TBlockIDX& blockIDX, int32_t withSources)
{
    std::vector<std::string> noteLines;
    TCitedSources cited;
    return ReadFamData(famId, &list, noteLines, cited, blocks, fields, blockIDX, withSources,
                       NoteRecordLinesAdded(blocks, fields, blockIDX));
}

int32_t FamilyNoteParts(int32_t famId, const TBlockIndex& blocks, const TFieldIndex& fields,
                        const TBlockIDX& blockIDX, std::vector<std::string>& noteLines, std::string& marks,
                        const std::function<bool(std::string_view, std::vector<std::string>&)>& addRecord)
{
    TCitedSources cited;
    // Passes withSources 0 and no list, so only the walk runs. Returns -1 also when famId is not a
    // family.
    if (ReadFamData(famId, nullptr, noteLines, cited, blocks, fields, blockIDX, 0, addRecord) < 0)
        return -1;
    try {
        // The marks are handed back on their own, so the caller decides where they go.
        marks = SourceMarks(blocks, fields, blockIDX, cited, JoinLines(noteLines, "\n"));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

namespace {

// The walk of PersonNoteLines, the cited sources noted on the way.
template <typename AddRecord>
void WalkPersonNote(int32_t persId, const TBlockIndex& blocks, const TFieldIndex& fields,
                    std::vector<std::string>& noteLines, TCitedSources* cited, AddRecord&& addRecord)
{
    // There is no range check here, so callers must check famId first. A record that is not a
    // person adds nothing.
    if (blocks[static_cast<std::size_t>(persId)].BlockName != "INDI")
        return;
    int32_t groupLevel = 0;
    bool inNote = false;
    WalkRecordLines(blocks, fields, persId, [&](const TFieldRef& f, int32_t) {
        const int32_t level = f.Level;
        if (level < groupLevel) {
            groupLevel = level;
            if (groupLevel == 1)
                inNote = false;
        }
        if (f.FieldName == "NOTE" && level == 1 && StartsOwnNote(f, noteLines, addRecord)) {
            groupLevel = 2;
            inNote = true;
        }
        // Unlike the family walk there is no level test, so every line up to the next level-1 line
        // goes to AddContinuationLine, however deep.
        if (inNote)
            AddContinuationLine(noteLines, f);
        if (cited && f.FieldName == "SOUR" && level == 1)
            cited->Add(f.DataStr.view());
        return true;
    });
}

} // namespace

void PersonNoteLines(int32_t persId, const TBlockIndex& blocks, const TFieldIndex& fields,
                     std::vector<std::string>& noteLines,
                     const std::function<bool(std::string_view, std::vector<std::string>&)>& addRecord)
{
    // A number outside the records returns with noteLines unchanged.
    if (!ValidRecord(blocks, persId))
        return;
    WalkPersonNote(persId, blocks, fields, noteLines, nullptr, addRecord);
}

int32_t GetPersText(int32_t persId, std::vector<std::string>& list, const TBlockIndex& blocks,
                    const TFieldIndex& fields, const TBlockIDX& blockIDX, int32_t withSources)
{
    try {
        if (!ValidRecord(blocks, persId))
            return -1;
        std::vector<std::string> noteLines;
        TCitedSources cited;
        WalkPersonNote(persId, blocks, fields, noteLines, &cited, NoteRecordLinesAdded(blocks, fields, blockIDX));
        // Lines end in CR LF here, where the family note uses LF.
        std::string text = JoinLines(noteLines, "\r\n");
        if (withSources == 1)
            text += SourceMarks(blocks, fields, blockIDX, cited, text);
        // A record that is not a person still gives one empty string and 0.
        list.push_back(std::move(text));
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int32_t GetFamGedCom(std::vector<std::string>& list, int32_t famId, const TBlockIndex& blocks,
                     const TFieldIndex& fields)
{
    try {
        // A record that is not a family gives 0 and appends nothing.
        return RawLines(list, famId, blocks, fields, "FAM");
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int32_t GetPersGedCom(std::vector<std::string>& list, int32_t persId, const TBlockIndex& blocks,
                      const TFieldIndex& fields)
{
    try {
        return RawLines(list, persId, blocks, fields, "INDI");
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

} // namespace tavlo
