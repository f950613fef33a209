/*
 * Adds and removes level-1 OBJE link lines on source, repository, person and family records, and
 * deletes object records. Each public entry resolves the owner first: sources and repositories by
 * reference, persons and families by block number. It then resolves the object's identifier and
 * passes both to AddLink or RemoveLink, which test the owner's kind before writing anything.
 * Adding requires an existing OBJE record, while removing takes the identifier as resolved. Every
 * entry turns an exception into -1.
 */
#include "store/object_links.h"

#include "store/link_lines.h"
#include "store/line_editing.h"
#include "store/media_objects.h"
#include "store/record_append.h"
#include "store/repositories.h"
#include "store/source_records.h"

#include <exception>
#include <string>

namespace tavlo {

namespace {

// The object's identifier for a removal: empty for an empty reference or a
// title that no object has.
std::string ObjectToRemove(const TBlockIndex& blocks, const TFieldIndex& fields, std::string_view object)
{
    const std::string ref = WithoutBrackets(object);
    if (ref.empty())
        return {};
    return ObjectReferenceToXref(ref, false, blocks, fields);
}

// The object's identifier for a new link: it must name an object, or the
// link would later read as an inline object without data. Empty when not.
std::string ObjectToAdd(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                        std::string_view object)
{
    // Runs the removal lookup, then also requires an OBJE record. An identifier of a person or
    // family, or the empty identifier of an unknown title, gives a negative RecordOfKind and so an
    // empty result, which AddLink refuses.
    std::string xref = ObjectToRemove(blocks, fields, object);
    if (RecordOfKind(blocks, blockIDX, xref, "OBJE") < 0)
        return {};
    return xref;
}

// Gives the source's block number, or a negative value when the reference does not resolve or
// names a record that is not a source.
int32_t SourceRecord(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                     std::string_view source)
{
    std::string xref;
    if (!ResolveSourceReference(source, blocks, fields, xref))
        return -1;
    return RecordOfKind(blocks, blockIDX, xref, "SOUR");
}

int32_t RepoRecord(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                   std::string_view repo)
{
    std::string xref;
    if (!ResolveRepoReference(repo, true, blocks, fields, xref))
        return -1;
    return RecordOfKind(blocks, blockIDX, xref, "REPO");
}

// Both tests come before the line is appended, so a refused call changes nothing.
int32_t AddLink(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t owner,
                std::string_view ownerTag, const std::string& xref)
{
    if (xref.empty() || !IsRecordOfKind(blocks, owner, ownerTag))
        return -1;
    AppendLinkLine(blocks, fields, blockIDX, owner, "OBJE", xref);
    return 0;
}

// No object record is needed here: the identifier is matched against the owner's OBJE lines as it
// stands.
int32_t RemoveLink(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t owner,
                   std::string_view ownerTag, const std::string& xref)
{
    if (xref.empty() || !IsRecordOfKind(blocks, owner, ownerTag))
        return -1;
    RemoveLinkLines(blocks, fields, blockIDX, owner, "OBJE", xref);
    return 0;
}

} // namespace

int32_t AddObjectToSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view source,
                          std::string_view object)
{
    try {
        // Owner and object are resolved by reading only, so the first write happens inside AddLink
        // after its tests.
        const int32_t owner = SourceRecord(blocks, fields, blockIDX, source);
        return AddLink(blocks, fields, blockIDX, owner, "SOUR", ObjectToAdd(blocks, fields, blockIDX, object));
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t AddObjectToRepo(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view repo,
                        std::string_view object)
{
    try {
        const int32_t owner = RepoRecord(blocks, fields, blockIDX, repo);
        return AddLink(blocks, fields, blockIDX, owner, "REPO", ObjectToAdd(blocks, fields, blockIDX, object));
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t AddObjectToPers(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                        std::string_view object)
{
    try {
        // The person's block number comes from the caller unchecked, and AddLink's INDI test
        // decides whether it names a person.
        return AddLink(blocks, fields, blockIDX, persId, "INDI", ObjectToAdd(blocks, fields, blockIDX, object));
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t AddObjectToFam(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                       std::string_view object)
{
    try {
        return AddLink(blocks, fields, blockIDX, famId, "FAM", ObjectToAdd(blocks, fields, blockIDX, object));
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t RemoveObjectFromSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                               std::string_view source, std::string_view object)
{
    try {
        const int32_t owner = SourceRecord(blocks, fields, blockIDX, source);
        // Uses ObjectToRemove rather than ObjectToAdd, so a link to an object that is already
        // deleted still resolves and can be taken out.
        return RemoveLink(blocks, fields, blockIDX, owner, "SOUR", ObjectToRemove(blocks, fields, object));
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t RemoveObjectFromRepo(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view repo,
                             std::string_view object)
{
    try {
        const int32_t owner = RepoRecord(blocks, fields, blockIDX, repo);
        return RemoveLink(blocks, fields, blockIDX, owner, "REPO", ObjectToRemove(blocks, fields, object));
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t RemoveObjectFromPers(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                             std::string_view object)
{
    try {
        return RemoveLink(blocks, fields, blockIDX, persId, "INDI", ObjectToRemove(blocks, fields, object));
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t RemoveObjectFromFam(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                            std::string_view object)
{
    try {
        return RemoveLink(blocks, fields, blockIDX, famId, "FAM", ObjectToRemove(blocks, fields, object));
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t DeleteObject(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view object)
{
    try {
        // Only an object is deleted: a title that no object has resolves to
        // the empty identifier, which names the header, and an identifier of
        // another kind would name a person or family.
        const std::string xref = ObjectToRemove(blocks, fields, object);
        // This test comes before any change, so an unknown reference leaves the arrays as they
        // were.
        const int32_t rec = RecordOfKind(blocks, blockIDX, xref, "OBJE");
        if (rec < 0)
            return -1;

        // Persons, families, sources and repositories lose their links, so no
        // link names the deleted object; each remover acts only on a record of
        // its own kind. The stamps it appends are not looked at.
        const std::size_t lineCount = fields.size();
        for (std::size_t i = 1; i < lineCount; ++i) {
            const TFieldRef& f = fields[i];
            if (f.Level != 1 || f.FieldName != "OBJE" || f.DataStr != xref)
                continue;
            // A line's BlockID is its record's block number plus one, the same relation the person
            // edits compare.
            const int32_t owner = f.BlockID - 1;
            // A matching OBJE line under any other kind of record, such as another object, is left
            // in place.
            if (IsRecordOfKind(blocks, owner, "FAM") || IsRecordOfKind(blocks, owner, "INDI") ||
                IsRecordOfKind(blocks, owner, "SOUR") || IsRecordOfKind(blocks, owner, "REPO"))
                RemoveLinkLines(blocks, fields, blockIDX, owner, "OBJE", xref);
        }

        // The object's record and lines go.
        AppendEmptyLine(fields);
        for (int32_t i : OwnLines(blocks, fields, rec)) {
            TFieldRef& f = fields[static_cast<std::size_t>(i)];
            BlankField(f);
            // NextID 0 unchains each line, so no walk starting from one of them reaches another.
            f.NextID = 0;
        }
        TBlockRef& block = blocks[static_cast<std::size_t>(rec)];
        block.BlockName.clear();
        block.Adress.clear();
        // The block keeps its slot, so the block numbers of other records do not shift. Returning
        // 1 tells a deletion apart from the 0 of a link change.
        block.FieldID = -1;
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace tavlo
