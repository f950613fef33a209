/*
 * Shared helpers for records that other lines point to by identifier: cleanup of reference text
 * and continuation lines, lookup of a record by identifier and tag, and edits that add, blank or
 * rewrite link lines. AppendLinkLine and RemoveLinkLines end with StampChange on a fresh work
 * line. Each walk over a record's lines stops at the first line whose BlockID is not the record
 * number plus one.
 */
#include "store/link_lines.h"

#include "core/text_trim.h"
#include "store/block_index.h"
#include "store/consistency_check.h"
#include "store/line_chain.h"
#include "store/line_editing.h"
#include "store/record_append.h"

namespace tavlo {

std::string WithoutBrackets(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '[' && c != ']')
            out.push_back(c);
    return out;
}

bool IsXrefReference(std::string_view reference)
{
    // Examples: "@S1@" and "X@" pass; "S1@" fails, having three characters without a leading "@".
    return !reference.empty() && reference.back() == '@' && (reference.size() <= 2 || reference.front() == '@');
}

void AddContinuationLine(std::vector<std::string>& lines, const TFieldRef& f)
{
    if (f.FieldName == "CONT")
        lines.push_back(f.DataStr.str());
    else if (f.FieldName == "CONC") {
        // A CONC before any CONT starts the first line instead of calling back() on an empty
        // vector.
        if (lines.empty())
            lines.push_back(f.DataStr.str());
        else
            lines.back() += f.DataStr.view();
    }
}

std::string JoinTextLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += TrimView(line);
        text += '\n';
    }
    // The final Trim drops the last line feed: {" a ", "b"} gives "a\nb".
    return Trim(text);
}

bool IsRecordOfKind(const TBlockIndex& blocks, int32_t blockNo, std::string_view tag)
{
    return blockNo >= 0 && static_cast<std::size_t>(blockNo) < blocks.size() &&
           blocks[static_cast<std::size_t>(blockNo)].BlockName == tag;
}

int32_t RecordOfKind(const TBlockIndex& blocks, const TBlockIDX& blockIDX, std::string_view xref,
                     std::string_view tag)
{
    if (xref.empty())
        return -1;
    const int32_t rec = FindBlockByXref(blockIDX, xref);
    // Both the tag and the exact identifier must match; a hit whose Adress differs from xref gives
    // -1.
    if (!IsRecordOfKind(blocks, rec, tag) || blocks[static_cast<std::size_t>(rec)].Adress != xref)
        return -1;
    return rec;
}

std::vector<int32_t> OwnLines(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t blockNo)
{
    std::vector<int32_t> lines;
    for (int32_t i : RecordLines(blocks, fields, blockNo)) {
        // BlockID is one-based, so record blockNo owns lines with BlockID blockNo + 1.
        if (fields[static_cast<std::size_t>(i)].BlockID != blockNo + 1)
            break;
        lines.push_back(i);
    }
    return lines;
}

void AppendLinkLine(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t blockNo,
                    std::string_view tag, std::string_view value)
{
    const TLineText line{1, std::string(tag), std::string(value)};
    TFieldRef work = EmptyFieldRef();
    AppendFieldLines(blocks, fields, blocks[static_cast<std::size_t>(blockNo)], {&line, 1}, work);
    StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(blockNo)], work);
}

int32_t RemoveLinkLines(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t blockNo,
                        std::string_view tag, std::string_view value)
{
    int32_t count = 0;
    // Blanking a line makes its NextID skip its sub-lines; the walk reads
    // NextID after the body, so it goes on behind them.
    for (int32_t i : RecordLines(blocks, fields, blockNo)) {
        TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.BlockID != blockNo + 1)
            break;
        if (f.Level == 1 && f.FieldName == tag && f.DataStr == value) {
            BlankFieldGroup(fields, i);
            ++count;
        }
    }
    TFieldRef work = EmptyFieldRef();
    StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(blockNo)], work);
    return count;
}

void SetLineValue(TFieldIndex& fields, int32_t line, std::string_view value)
{
    TFieldRef& f = fields[static_cast<std::size_t>(line)];
    if (ReadContinuation(f, fields) == value)
        return;
    // The tag is saved and written back after BlankFieldGroup, so the line keeps its tag while its
    // value and sub-lines go.
    const std::string tag = f.FieldName.str();
    BlankFieldGroup(fields, line);
    f.FieldName.assign(tag);
    f.DataStr.assign(value);
}

void DeleteRecordAndLinks(TBlockIndex& blocks, TFieldIndex& fields, int32_t blockNo)
{
    // The lines are collected before any is blanked, because zeroing NextID would cut the chain a
    // walk follows.
    const std::vector<int32_t> lines = OwnLines(blocks, fields, blockNo);
    AppendEmptyLine(fields);
    for (int32_t i : lines) {
        TFieldRef& f = fields[static_cast<std::size_t>(i)];
        BlankField(f);
        f.NextID = 0;
    }
    TBlockRef& block = blocks[static_cast<std::size_t>(blockNo)];
    // Copied before Adress is cleared, since BlankLinesNaming needs the old identifier.
    const std::string xref = block.Adress.str();
    block.BlockName.clear();
    block.Adress.clear();
    block.FieldID = -1;
    BlankLinesNaming(fields, xref);
}

} // namespace tavlo
