/*
 * Links and unlinks level-1 SOUR citation lines in persons, families and sources. Each public
 * function first resolves the cited source to an identifier, then hands the citing record index
 * and its required kind to AddCitation or RemoveCitation. Those two check the kind and the
 * identifier before editing the lines through the link-line helpers. Adding requires the cited
 * identifier to belong to an existing source record, while removing takes it as resolved. Any
 * std::exception from a lookup or an edit is turned into -1.
 */
#include "store/source_citations.h"

#include "store/link_lines.h"
#include "store/source_records.h"

#include <exception>
#include <string>

namespace tavlo {

namespace {

// The identifier of the cited source for a new citation: it must name a
// source, or the citation would point nowhere. Empty when it does not.
std::string CitedSourceToAdd(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                             std::string_view source)
{
    std::string xref;
    // ResolveSourceReference succeeds for any non-empty reference, even a name no source has (xref
    // empty) or an identifier of a person or family, so the record kind is checked here too.
    if (!ResolveSourceReference(source, blocks, fields, xref) || RecordOfKind(blocks, blockIDX, xref, "SOUR") < 0)
        return {};
    return xref;
}

// The identifier of the cited source for a removal; empty for an empty
// reference or a name that no source has.
std::string CitedSourceToRemove(const TBlockIndex& blocks, const TFieldIndex& fields, std::string_view source)
{
    std::string xref;
    // The result is ignored: an empty reference and an unknown name both leave xref empty, which
    // RemoveCitation refuses. An identifier is not checked against the records.
    ResolveSourceReference(source, blocks, fields, xref);
    return xref;
}

// The citing source's record, -1 when the reference names no source.
int32_t CitingSource(const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX,
                     std::string_view citingSource)
{
    std::string xref;
    // An empty citing reference gives -1 without any lookup.
    if (!ResolveSourceReference(citingSource, blocks, fields, xref))
        return -1;
    // A name no source has resolves to an empty identifier, which RecordOfKind must reject as a
    // source.
    return RecordOfKind(blocks, blockIDX, xref, "SOUR");
}

int32_t AddCitation(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t citing,
                    std::string_view citingTag, const std::string& cited)
{
    // Both checks run before any line is touched, so a refused call changes nothing. The citing
    // index may be -1 when it comes from CitingSource.
    if (cited.empty() || !IsRecordOfKind(blocks, citing, citingTag))
        return -1;
    AppendLinkLine(blocks, fields, blockIDX, citing, "SOUR", cited);
    return 0;
}

int32_t RemoveCitation(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t citing,
                       std::string_view citingTag, const std::string& cited)
{
    if (cited.empty() || !IsRecordOfKind(blocks, citing, citingTag))
        return -1;
    // The cited value is matched as resolved, so one call takes out all the duplicate citations of
    // that source.
    RemoveLinkLines(blocks, fields, blockIDX, citing, "SOUR", cited);
    return 0;
}

} // namespace

int32_t AddSourceToPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                          std::string_view source)
{
    try {
        const std::string cited = CitedSourceToAdd(blocks, fields, blockIDX, source);
        return AddCitation(blocks, fields, blockIDX, persId, "INDI", cited);
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t AddSourceToFamilie(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                           std::string_view source)
{
    try {
        const std::string cited = CitedSourceToAdd(blocks, fields, blockIDX, source);
        return AddCitation(blocks, fields, blockIDX, famId, "FAM", cited);
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t AddSourceToSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                          std::string_view citingSource, std::string_view source)
{
    try {
        const int32_t citing = CitingSource(blocks, fields, blockIDX, citingSource);
        // The cited source is resolved even when the citing one is unknown, and AddCitation
        // refuses both cases alike.
        const std::string cited = CitedSourceToAdd(blocks, fields, blockIDX, source);
        return AddCitation(blocks, fields, blockIDX, citing, "SOUR", cited);
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t RemoveSourceFromPerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                               std::string_view source)
{
    try {
        const std::string cited = CitedSourceToRemove(blocks, fields, source);
        return RemoveCitation(blocks, fields, blockIDX, persId, "INDI", cited);
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t RemoveSourceFromFamilie(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                                std::string_view source)
{
    try {
        const std::string cited = CitedSourceToRemove(blocks, fields, source);
        return RemoveCitation(blocks, fields, blockIDX, famId, "FAM", cited);
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t RemoveSourceFromSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                               std::string_view citingSource, std::string_view source)
{
    try {
        const int32_t citing = CitingSource(blocks, fields, blockIDX, citingSource);
        // No kind check on the cited identifier: only its emptiness decides whether the removal
        // proceeds.
        const std::string cited = CitedSourceToRemove(blocks, fields, source);
        return RemoveCitation(blocks, fields, blockIDX, citing, "SOUR", cited);
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace tavlo
