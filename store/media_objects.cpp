#include "store/media_objects.h"

#include "core/date_format.h"
#include "core/date_time.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/utf8.h"
#include "store/block_index.h"
#include "store/link_values.h"
#include "store/line_editing.h"
#include "store/link_lines.h"
#include "store/record_append.h"
#include "store/record_reading.h"

#include <exception>

namespace tavlo {

namespace {

bool IsTitleLine(const TFieldRef& f)
{
    return f.FieldName == "TITL" && (f.Level == 1 || f.Level == 2);
}

// The record of an object identifier when it is that object, -1 otherwise.
int32_t ObjectRecord(const TBlockIndex& blocks, const TBlockIDX& blockIDX, std::string_view xref)
{
    const int32_t rec = FindBlockByXref(blockIDX, xref);
    if (rec < 0 || static_cast<std::size_t>(rec) >= blocks.size())
        return -1;
    const TBlockRef& b = blocks[static_cast<std::size_t>(rec)];
    if (b.BlockName != "OBJE" || b.Adress != xref)
        return -1;
    return rec;
}

// Blanks the CONC and CONT lines that continue the line's value (the lines
// one level below it, up to the next line of its level or higher), so that a
// value written into the line stands alone.
void BlankContinuations(TFieldIndex& fields, int32_t line)
{
    const TFieldRef head = fields[static_cast<std::size_t>(line)];
    if (head.NextID == 0)
        return;
    for (int32_t i : LineChain(fields, head.NextID)) {
        TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.BlockID != head.BlockID || f.Level <= head.Level)
            break;
        if (f.Level == head.Level + 1 && (f.FieldName == "CONC" || f.FieldName == "CONT"))
            BlankField(f);
    }
}

// Checks shared by the title changes: the new title must not belong to
// another object (a change of letter case only is allowed), and xref must
// name that object. The object's record, or -1.
int32_t TitleChangeTarget(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                          std::string_view xref, std::string_view oldTitle, std::string_view newTitle)
{
    if (!FindObjectByTitle(newTitle, blocks, fields).empty() && !SameTextUpper(newTitle, oldTitle))
        return -1;
    return ObjectRecord(blocks, blockIDX, xref);
}

// Gives the object's first title line the new title and stamps the change.
int32_t RetitleObject(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view xref,
                      std::string_view oldTitle, std::string_view newTitle)
{
    const int32_t rec = TitleChangeTarget(blocks, fields, blockIDX, xref, oldTitle, newTitle);
    if (rec < 0)
        return -1;
    for (int32_t i : RecordLines(blocks, fields, rec)) {
        TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.BlockID != rec + 1)
            break;
        if (IsTitleLine(f)) {
            f.DataStr.assign(newTitle);
            BlankContinuations(fields, i);
            break;
        }
    }
    TFieldRef work = EmptyFieldRef();
    StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(rec)], work);
    return 0;
}

// Adds the CONT/CONC lines of a FILE or NOTE record to the list; false when
// the pointer names no record. A record of another kind adds nothing.
bool AddPointedLines(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                     std::string_view pointer, std::string_view recordTag, std::vector<std::string>& lines)
{
    const int32_t rec = FindBlockByXref(blockIDX, pointer);
    if (rec < 0 || static_cast<std::size_t>(rec) >= blocks.size())
        return false;
    if (blocks[static_cast<std::size_t>(rec)].BlockName != recordTag)
        return true;
    WalkRecordLines(blocks, fields, rec, [&](const TFieldRef& f, int32_t) {
        if (f.FieldName == "CONT")
            lines.push_back(f.DataStr.str());
        else if (f.FieldName == "CONC") {
            if (lines.empty())
                lines.push_back(f.DataStr.str());
            else
                lines.back() += f.DataStr.view();
        }
        return true;
    });
    return true;
}


// The file name without its folder: the text after the last "\", "/" or ":".
std::string FileNameWithoutFolder(std::string_view path)
{
    const std::size_t cut = path.find_last_of("\\/:");
    return Trim(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// Title, note and file name of an object from its lines: a record's chain
// (its own lines on level 1), or the sub-lines of an inline object, whose own
// lines stand on level 2. false, with the three texts emptied, when a FILE or
// NOTE pointer names no record.
bool ReadObjectLines(const std::vector<int32_t>& lines, int32_t ownLevel, std::string& title, std::string& note,
                     std::string& fileName, const TBlockIndex& blocks, const TFieldIndex& fields,
                     const TBlockIDX& blockIDX)
{
    title.clear();
    note.clear();
    fileName.clear();
    std::vector<std::string> noteLines, fileLines;
    int32_t groupLevel = 1;
    bool inNote = false, inFile = false;
    for (int32_t i : lines) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        // Levels as in a record, whatever the lines' own depth.
        const int32_t level = f.Level - ownLevel + 1;
        if (f.FieldName == "TITL" && (level == 1 || level == 2))
            title = f.DataStr.str();
        // CONT and CONC lines continue the FILE or NOTE line they stand
        // under; the next own line (a title, the change stamp) ends that
        // text, so its own continuation never joins the file name.
        if (level == 1)
            inNote = inFile = false;
        if (level == 1 && (f.FieldName == "FILE" || f.FieldName == "NOTE")) {
            const bool isFile = f.FieldName == "FILE";
            std::vector<std::string>& target = isFile ? fileLines : noteLines;
            if (IsPointerValue(f.DataStr.view())) {
                if (!AddPointedLines(blocks, fields, blockIDX, f.DataStr.view(), isFile ? "FILE" : "NOTE", target)) {
                    title.clear();
                    return false;
                }
            } else {
                groupLevel = 2;
                target.push_back(f.DataStr.str());
                inFile = isFile;
                inNote = !isFile;
            }
        }
        if (inNote && level <= groupLevel)
            AddContinuationLine(noteLines, f);
        if (inFile && level <= groupLevel)
            AddContinuationLine(fileLines, f);
    }
    for (const std::string& line : noteLines) {
        note += TrimView(line);
        note += '\n';
    }
    for (const std::string& line : fileLines)
        fileName += TrimView(line);
    return true;
}

// The lines below a level-1 OBJE line, up to the record's next level-1 line;
// after is the line where the OBJE line's chain goes on then (0 at the end).
std::vector<int32_t> ObjectSubLines(const TFieldIndex& fields, int32_t objeLine, int32_t& after)
{
    std::vector<int32_t> sub;
    after = 0;
    const TFieldRef& obje = fields[static_cast<std::size_t>(objeLine)];
    if (obje.NextID == 0)
        return sub;
    for (int32_t i : LineChain(fields, obje.NextID)) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.Level <= obje.Level || f.BlockID != obje.BlockID) {
            after = i;
            break;
        }
        sub.push_back(i);
    }
    return sub;
}

// The pointer that an OBJE line holds, also when a line break left part of
// it, or all of it, in CONT/CONC lines right below (the line's value and
// theirs joined, without the blanks at their ends); empty when the line holds
// no pointer.
std::string LinkOfObjectLine(const TFieldIndex& fields, int32_t objeLine, const std::vector<int32_t>& sub)
{
    const TFieldRef& obje = fields[static_cast<std::size_t>(objeLine)];
    if (IsPointerValue(obje.DataStr.view()))
        return obje.DataStr.str();
    if (sub.empty())
        return {};
    std::string joined(TrimView(obje.DataStr.view()));
    for (int32_t i : sub) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.Level != obje.Level + 1 || (f.FieldName != "CONT" && f.FieldName != "CONC"))
            return {};
        joined += TrimView(f.DataStr.view());
    }
    return IsPointerValue(joined) ? joined : std::string();
}

// An inline object: an OBJE line without value whose sub-lines hold its data
// (not only the rest of a broken pointer).
bool IsInlineObjectLine(const TFieldIndex& fields, int32_t objeLine, const std::vector<int32_t>& sub)
{
    return !sub.empty() && TrimView(fields[static_cast<std::size_t>(objeLine)].DataStr.view()).empty() &&
           LinkOfObjectLine(fields, objeLine, sub).empty();
}

} // namespace


std::string ObjectReferenceToXref(std::string_view reference, bool removeBrackets, const TBlockIndex& blocks,
                                  const TFieldIndex& fields)
{
    std::string ref(reference);
    if (removeBrackets) {
        ref = ReplaceAll("[", "", ref, true);
        ref = ReplaceAll("]", "", ref, true);
    }
    if (!ref.empty() && ref.back() == '@' && (ref.size() <= 2 || ref.front() == '@'))
        return ref;
    return FindObjectByTitle(ref, blocks, fields);
}

int32_t CreateObject(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view title)
{
    const TLineText lines[] = {{1, "FILE", ""}, {2, "TITL", std::string(title)}};
    return AppendStampedRecord(blocks, fields, blockIDX, TRecordKind::Object, lines);
}

int32_t GetObjectByName(std::string_view reference, std::string& title, std::string& note, std::string& fileName,
                        const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    title.clear();
    note.clear();
    fileName.clear();
    try {
        std::string ref(reference);
        ref = ReplaceAll("[", "", ref, true);
        ref = ReplaceAll("]", "", ref, true);
        if (ref.empty())
            return -1;
        const std::string xref = ObjectReferenceToXref(ref, false, blocks, fields);
        const int32_t rec = FindBlockByXref(blockIDX, xref);
        if (rec < 0 || static_cast<std::size_t>(rec) >= blocks.size())
            return -1;
        const TBlockRef& b = blocks[static_cast<std::size_t>(rec)];
        if (b.BlockName != "OBJE" || b.Adress != xref)
            return 0;
        std::vector<int32_t> lines;
        WalkRecordLines(blocks, fields, rec, [&](const TFieldRef&, int32_t i) {
            lines.push_back(i);
            return true;
        });
        return ReadObjectLines(lines, 1, title, note, fileName, blocks, fields, blockIDX) ? 0 : -1;
    } catch (const std::exception&) {
        title.clear();
        note.clear();
        fileName.clear();
        return -1;
    }
}

int32_t GetObjectNames(std::vector<std::string>& names, std::string_view excludeXref, const TBlockIndex& blocks,
                       const TFieldIndex& fields)
{
    try {
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            if (blocks[b].BlockName != "OBJE" || blocks[b].Adress == excludeXref)
                continue;
            WalkRecordLines(blocks, fields, static_cast<int32_t>(b), [&](const TFieldRef& f, int32_t) {
                if (IsTitleLine(f))
                    names.push_back(f.DataStr.str());
                return true;
            });
        }
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t ChangeObjectTitelFile(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                              std::string_view oldTitle, std::string_view newTitle, std::string_view newFile)
{
    try {
        const std::string xref = FindObjectByTitle(oldTitle, blocks, fields);
        const int32_t rec = TitleChangeTarget(blocks, fields, blockIDX, xref, oldTitle, newTitle);
        if (rec < 0)
            return -1;
        for (int32_t i : RecordLines(blocks, fields, rec)) {
            TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (f.BlockID != rec + 1)
                break;
            if (IsTitleLine(f)) {
                f.DataStr.assign(newTitle);
                BlankContinuations(fields, i);
            } else if (f.Level == 1 && f.FieldName == "FILE") {
                f.DataStr.assign(newFile);
                BlankContinuations(fields, i);
            }
        }
        TFieldRef work = EmptyFieldRef();
        StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(rec)], work);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t RenameObject(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view oldTitle,
                     std::string_view newTitle)
{
    try {
        const std::string xref = FindObjectByTitle(oldTitle, blocks, fields);
        return RetitleObject(blocks, fields, blockIDX, xref, oldTitle, newTitle);
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t ChangeObjectNote(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                         std::string_view reference, std::string_view note)
{
    try {
        if (reference.empty())
            return -1;
        const std::string xref = ObjectReferenceToXref(reference, false, blocks, fields);
        const int32_t rec = ObjectRecord(blocks, blockIDX, xref);
        if (rec < 0)
            return -1;
        TFieldRef work = EmptyFieldRef();
        ReplaceFieldText(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(rec)], work, "NOTE", note);
        StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(rec)], work);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t ReadObjectOfLine(int32_t objeLine, std::string& title, std::string& note, std::string& fileName,
                         const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    title.clear();
    note.clear();
    fileName.clear();
    if (objeLine < 0 || static_cast<std::size_t>(objeLine) >= fields.size())
        return -1;
    try {
        int32_t after = 0;
        const std::vector<int32_t> sub = ObjectSubLines(fields, objeLine, after);
        if (IsInlineObjectLine(fields, objeLine, sub))
            return ReadObjectLines(sub, fields[static_cast<std::size_t>(objeLine)].Level + 1, title, note, fileName,
                                   blocks, fields, blockIDX)
                       ? 0
                       : -1;
        const std::string link = LinkOfObjectLine(fields, objeLine, sub);
        return GetObjectByName(link.empty() ? fields[static_cast<std::size_t>(objeLine)].DataStr.str() : link, title,
                               note, fileName, blocks, fields, blockIDX);
    } catch (const std::exception&) {
        title.clear();
        note.clear();
        fileName.clear();
        return -1;
    }
}

std::string ConvertInlineObject(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t objeLine)
{
    if (objeLine < 0 || static_cast<std::size_t>(objeLine) >= fields.size())
        return {};
    {
        const TFieldRef& obje = fields[static_cast<std::size_t>(objeLine)];
        if (obje.Level != 1 || obje.FieldName != "OBJE")
            return {};
    }
    try {
        int32_t after = 0;
        const std::vector<int32_t> sub = ObjectSubLines(fields, objeLine, after);
        // A link, also one broken by a line break, stays the link it is.
        if (!IsInlineObjectLine(fields, objeLine, sub))
            return {};

        // The object's lines are the sub-lines as they stand, one level up,
        // in their order, values untouched (a CONC piece may end in a blank
        // that belongs to the text).
        std::vector<TLineText> lines;
        lines.reserve(sub.size() + 1);
        std::string fileName;
        int32_t titleLine = -1; // index into lines
        for (int32_t i : sub) {
            const TFieldRef& f = fields[static_cast<std::size_t>(i)];
            const int32_t level = f.Level - 1;
            if (f.FieldName == "FILE" && level == 1)
                fileName = Trim(f.DataStr.view());
            if (f.FieldName == "TITL" && (level == 1 || level == 2) && titleLine < 0)
                titleLine = static_cast<int32_t>(lines.size());
            lines.push_back({level, f.FieldName.str(), f.DataStr.str()});
        }

        // The windows name an object by its title, so it gets one that no
        // other object has: an empty title line takes the file's name
        // (without its folder) or "?", an object without one gets a title
        // line of the time it was made, and a title that another object has
        // gets " (k)".
        std::string title;
        if (titleLine >= 0) {
            title = Trim(lines[static_cast<std::size_t>(titleLine)].Value);
            if (title.empty())
                title = FileNameWithoutFolder(fileName);
            if (title.empty())
                title = "?";
        } else {
            const TDateTime now = Now();
            title = "No Titel! (" + DateToStr(now) + " " + TimeToStr(now) + ")";
        }
        std::string unique = title;
        for (int k = 1; !FindObjectByTitle(unique, blocks, fields).empty(); ++k)
            unique = title + " (" + std::to_string(k) + ")";
        if (titleLine >= 0) {
            std::string& value = lines[static_cast<std::size_t>(titleLine)].Value;
            if (unique != Trim(value))
                value = unique;
        } else {
            lines.push_back({1, "TITL", unique});
        }

        const int32_t n = AppendStampedRecord(blocks, fields, blockIDX, TRecordKind::Object, lines);
        if (n < 0)
            return {};
        const std::string xref = RecordXref(TRecordKind::Object, n);
        // The OBJE line now points to the record; its old sub-lines stay in
        // the array, outside the chain.
        TFieldRef& obje = fields[static_cast<std::size_t>(objeLine)];
        obje.DataStr.assign(xref);
        obje.NextID = after;
        return xref;
    } catch (const std::exception&) {
        return {};
    }
}

int32_t ConvertInlineObjects(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t blockNo)
{
    if (blockNo < 0 || static_cast<std::size_t>(blockNo) >= blocks.size())
        return -1;
    try {
        std::vector<int32_t> objeLines;
        for (int32_t i : RecordLines(blocks, fields, blockNo)) {
            const TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (f.BlockID != blockNo + 1)
                break;
            if (f.Level == 1 && f.FieldName == "OBJE")
                objeLines.push_back(i);
        }
        int32_t converted = 0;
        for (int32_t line : objeLines) {
            int32_t after = 0;
            if (!IsInlineObjectLine(fields, line, ObjectSubLines(fields, line, after)))
                continue;
            if (ConvertInlineObject(blocks, fields, blockIDX, line).empty())
                return -1;
            ++converted;
        }
        return converted;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace tavlo
