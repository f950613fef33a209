#include "store/person_family_records.h"

#include "core/text_trim.h"
#include "store/block_index.h"
#include "store/line_chain.h"
#include "store/line_editing.h"
#include "store/name_value.h"
#include "store/record_append.h"

#include <string>
#include <vector>

namespace tavlo {

namespace {

bool ValidBlock(const TBlockIndex& blocks, int64_t n)
{
    return n >= 0 && static_cast<uint64_t>(n) < blocks.size();
}

// The lines of a record's chain that belong to it, in order; a line of
// another record ends them.
std::vector<int32_t> OwnLines(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t blockNo)
{
    std::vector<int32_t> lines;
    for (int32_t i : RecordLines(blocks, fields, blockNo)) {
        if (fields[static_cast<std::size_t>(i)].BlockID != blockNo + 1)
            break;
        lines.push_back(i);
    }
    return lines;
}

} // namespace

int32_t CreateFamily(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX)
{
    try {
        const int32_t n = NextRecordNumber(blocks, TRecordKind::Family);
        if (n < 0)
            return -1;
        const TLineText lines[] = {{1, "NOTE", std::string()}};
        const int32_t blockNo =
            AppendRecord(blocks, fields, blockIDX, "FAM", RecordXref(TRecordKind::Family, n), lines);
        if (blockNo < 0)
            return -1;
        TFieldRef work = EmptyFieldRef();
        StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(blockNo)], work);
        return n;
    } catch (...) {
        return -1;
    }
}

int32_t CreatePerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view givenNames,
                     std::string_view surname, std::string_view sex)
{
    try {
        const int32_t n = NextRecordNumber(blocks, TRecordKind::Person);
        if (n < 0)
            return -1;
        // The value the person editor writes ("Hildegard /von Bingen/"):
        // other programs read a blank just inside the slashes as part of
        // the surname, and "Hildegard/von Bingen/" as one word.
        TNameParts parts;
        parts.GivenNames = givenNames;
        parts.Surname = surname;
        const std::string name = BuildNameValue(parts);
        // A long name goes on in CONC lines instead of being cut at the end
        // of a line. A part the person does not have gets no line, as in the
        // editor (a given name alone is a name).
        std::vector<TLineText> lines;
        AppendValueLines(lines, 1, "NAME", name);
        if (!IsBlank(surname))
            AppendValueLines(lines, 2, "SURN", surname);
        if (!IsBlank(givenNames))
            AppendValueLines(lines, 2, "GIVN", givenNames);
        AppendValueLines(lines, 1, "SEX", sex);
        const std::string xref = RecordXref(TRecordKind::Person, n);
        const int32_t blockNo = AppendRecord(blocks, fields, blockIDX, "INDI", xref, lines);
        if (blockNo < 0)
            return -1;
        TFieldRef work = EmptyFieldRef();
        StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(blockNo)], work);
        return FindBlockByXref(blockIDX, xref);
    } catch (...) {
        return -1;
    }
}

void UnlinkPersonFromFamily(TBlockIndex& blocks, TFieldIndex& fields, int32_t famBlock, std::string_view personXref)
{
    // An empty identifier would match every line without a value (MARR ...).
    if (!ValidBlock(blocks, famBlock) || personXref.empty())
        return;
    // A link goes with its sub-lines (PEDI ...), so none is left under the
    // line before it.
    for (int32_t i : OwnLines(blocks, fields, famBlock))
        if (fields[static_cast<std::size_t>(i)].DataStr == personXref)
            BlankFieldGroup(fields, i);
}

int32_t DeletePerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId)
{
    try {
        if (!ValidBlock(blocks, persId) || blocks[static_cast<std::size_t>(persId)].BlockName != "INDI")
            return -1;
        const std::vector<int32_t> lines = OwnLines(blocks, fields, persId);

        // Every family link must lead somewhere before anything changes, so a
        // person is never left half deleted. A link to a family the data
        // space never held (kept as the file gave it) has no family to leave.
        std::vector<int32_t> families;
        for (int32_t i : lines) {
            const TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (f.FieldName == "FAMS" || f.FieldName == "FAMC") {
                const int32_t fam = FindBlockByXref(blockIDX, f.DataStr.view());
                if (fam == -1)
                    continue;
                if (!ValidBlock(blocks, fam))
                    return -1;
                families.push_back(fam);
            }
        }

        // The empty line makes the deletion count as an unsaved change.
        AppendEmptyLine(fields);
        const std::string xref = blocks[static_cast<std::size_t>(persId)].Adress.str();
        for (int32_t fam : families)
            UnlinkPersonFromFamily(blocks, fields, fam, xref);
        for (int32_t i : lines) {
            TFieldRef& f = fields[static_cast<std::size_t>(i)];
            BlankField(f);
            f.NextID = 0;
        }
        blocks[static_cast<std::size_t>(persId)].BlockName.assign("INDI-");
        return 1;
    } catch (...) {
        return -1;
    }
}

} // namespace tavlo
