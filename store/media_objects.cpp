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

struct TSubLine {
    int32_t Level;
    std::string Tag;
    std::string Value;
};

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

        std::vector<std::string> noteLines, fileLines;
        int32_t groupLevel = 1;
        bool inNote = false, inFile = false, failed = false;
        WalkRecordLines(blocks, fields, rec, [&](const TFieldRef& f, int32_t) {
            if (IsTitleLine(f))
                title = f.DataStr.str();
            // CONT and CONC lines continue the FILE or NOTE line they stand
            // under; the next level-1 line (a title, the change stamp) ends
            // that text, so its own continuation never joins the file name.
            if (f.Level == 1)
                inNote = inFile = false;
            if (f.Level == 1 && (f.FieldName == "FILE" || f.FieldName == "NOTE")) {
                const bool isFile = f.FieldName == "FILE";
                std::vector<std::string>& target = isFile ? fileLines : noteLines;
                if (IsPointerValue(f.DataStr.view())) {
                    if (!AddPointedLines(blocks, fields, blockIDX, f.DataStr.view(), isFile ? "FILE" : "NOTE",
                                         target)) {
                        failed = true;
                        return false;
                    }
                } else {
                    groupLevel = f.Level + 1;
                    target.push_back(f.DataStr.str());
                    inFile = isFile;
                    inNote = !isFile;
                }
            }
            if (inNote && f.Level <= groupLevel)
                AddContinuationLine(noteLines, f);
            if (inFile && f.Level <= groupLevel)
                AddContinuationLine(fileLines, f);
            return true;
        });
        if (failed) {
            title.clear();
            return -1;
        }
        for (const std::string& line : noteLines) {
            note += TrimView(line);
            note += '\n';
        }
        for (const std::string& line : fileLines)
            fileName += TrimView(line);
        return 0;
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
        // The sub-lines, copied before the arrays grow; the line after them
        // is where the OBJE line's chain goes on.
        const int32_t owner = fields[static_cast<std::size_t>(objeLine)].BlockID;
        std::vector<TSubLine> subLines;
        int32_t after = 0;
        const int32_t firstSub = fields[static_cast<std::size_t>(objeLine)].NextID;
        if (firstSub != 0) {
            for (int32_t i : LineChain(fields, firstSub)) {
                const TFieldRef& f = fields[static_cast<std::size_t>(i)];
                if (f.Level <= 1 || f.BlockID != owner) {
                    after = i;
                    break;
                }
                subLines.push_back({f.Level, f.FieldName.str(), Trim(f.DataStr.view())});
            }
        }
        std::string fileName;
        for (const TSubLine& s : subLines)
            if (s.Tag == "FILE")
                fileName = s.Value;

        // A title no user writes; the object is then found by its identifier,
        // so two objects made within one second never get mixed up.
        const TDateTime now = Now();
        std::string currentTitle = "No Titel! (" + DateToStr(now) + " " + TimeToStr(now) + ")";
        const int32_t n = CreateObject(blocks, fields, blockIDX, currentTitle);
        if (n < 0)
            return {};
        const std::string xref = RecordXref(TRecordKind::Object, n);
        const auto objNo = static_cast<int32_t>(blocks.size()) - 1;
        if (ObjectRecord(blocks, blockIDX, xref) != objNo)
            return {};
        fields[static_cast<std::size_t>(objeLine)].DataStr.assign(xref);

        TFieldRef work = EmptyFieldRef();
        for (const TSubLine& s : subLines) {
            if (s.Tag == "TITL") {
                std::string title = s.Value;
                if (title.empty())
                    title = FileNameWithoutFolder(fileName);
                if (title.empty())
                    title = "?";
                // Only a title taken by another object makes the rename fail
                // (the object itself was checked above), and each try names a
                // new title, so the loop ends.
                std::string candidate = title;
                for (int k = 1; RetitleObject(blocks, fields, blockIDX, xref, currentTitle, candidate) < 0; ++k)
                    candidate = title + " (" + std::to_string(k) + ")";
                currentTitle = candidate;
                continue;
            }
            if (s.Value.empty())
                continue;
            const TLineText line{s.Level - 1, s.Tag, s.Value};
            AppendFieldLines(blocks, fields, blocks[static_cast<std::size_t>(objNo)], {&line, 1}, work);
        }
        fields[static_cast<std::size_t>(objeLine)].NextID = after;
        return xref;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace tavlo
