/*
 * Reads and edits repository records: it lists their names, gathers one repository's name,
 * address, note and object titles, renames a repository, replaces its address or note, links it to
 * a source or unlinks it, and creates and deletes it. The editing calls resolve a reference with
 * ResolveRepoReference, which takes a cross-reference as it stands and looks anything else up as a
 * repository name. They then require a REPO record through RecordOfKind before they touch any
 * line. A change ends with StampChange on the changed record, which is handed the zero-filled work
 * line the edit step used. Most public calls turn any std::exception into -1.
 */
#include "store/repositories.h"

#include "store/block_index.h"
#include "store/complete_replies.h"
#include "store/line_chain.h"
#include "store/line_editing.h"
#include "store/link_lines.h"
#include "store/link_values.h"
#include "store/media_objects.h"
#include "store/record_append.h"
#include "store/record_reading.h"
#include "store/source_records.h"

#include <array>
#include <exception>

namespace tavlo {

namespace {

// The titles of the repository's objects, one per level-1 OBJE line; an
// inline object is read where it stands.
std::vector<std::string> ObjectTitles(const TBlockIndex& blocks, const TFieldIndex& fields,
                                      const TBlockIDX& blockIDX, int32_t rec)
{
    std::vector<std::string> titles;
    GetBlockMultiMedia(rec, titles, blocks, fields, blockIDX, "REPO", true);
    return titles;
}

// The first level-1 NAME line of the repository, -1 when it has none.
int32_t FirstNameLine(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t rec)
{
    int32_t line = -1;
    WalkRecordLines(blocks, fields, rec, [&](const TFieldRef& f, int32_t i) {
        // A NAME line with an empty value still counts here, unlike in GetRepoNames.
        if (f.Level == 1 && f.FieldName == "NAME") {
            line = i;
            // Returning false stops the walk at the first hit.
            return false;
        }
        return true;
    });
    return line;
}

} // namespace

bool ResolveRepoReference(std::string_view reference, bool removeBrackets, const TBlockIndex& blocks,
                          const TFieldIndex& fields, std::string& xref)
{
    const std::string ref = removeBrackets ? WithoutBrackets(reference) : std::string(reference);
    // An empty reference clears xref and fails, so the callers return -1.
    if (ref.empty()) {
        xref.clear();
        return false;
    }
    // True also when a name matches no repository: the result goes to the callers' RecordOfKind
    // check as it is.
    xref = IsXrefReference(ref) ? ref : FindRepoByName(ref, blocks, fields);
    return true;
}

int32_t CreateRepo(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view name)
{
    // The new repository starts with one level-1 NAME line; AppendStampedRecord's result is
    // returned as it stands.
    const TLineText line{1, "NAME", std::string(name)};
    return AppendStampedRecord(blocks, fields, blockIDX, TRecordKind::Repository, {&line, 1});
}

int32_t GetRepoNames(std::vector<std::string>& names, const TBlockIndex& blocks, const TFieldIndex& fields)
{
    try {
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            if (blocks[b].BlockName != "REPO")
                continue;
            WalkRecordLines(blocks, fields, static_cast<int32_t>(b), [&](const TFieldRef& f, int32_t) {
                // One name per repository, from its first level-1 NAME line with a non-empty
                // value; a repository whose NAME lines are all empty adds nothing.
                if (f.Level == 1 && f.FieldName == "NAME" && !f.DataStr.empty()) {
                    names.push_back(f.DataStr.str());
                    return false;
                }
                return true;
            });
        }
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t GetRepoByName(std::string_view name, std::vector<std::string>& result, std::vector<std::string>& objects,
                      const TBlockIndex& blocks, const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    try {
        int32_t rec = -1, nameLine = -1;
        // Stops at the first REPO whose first level-1 NAME equals the name exactly; later
        // repositories with the same name are not read.
        for (std::size_t b = 0; b < blocks.size() && rec < 0; ++b) {
            if (blocks[b].BlockName != "REPO")
                continue;
            const int32_t line = FirstNameLine(blocks, fields, static_cast<int32_t>(b));
            if (line >= 0 && fields[static_cast<std::size_t>(line)].DataStr == name) {
                rec = static_cast<int32_t>(b);
                nameLine = line;
            }
        }

        // Fixed slots indexed by riName, riAddress and riNote. All RepoItemCount of them are
        // appended at the end, left empty when no repository matched, and the call still returns
        // 0.
        std::array<std::string, RepoItemCount> items;
        std::vector<std::string> titles;
        if (rec >= 0) {
            std::vector<std::string> text;
            int32_t group = 0;
            bool inText = false, objectsRead = false;
            // Reading starts at the NAME line, so lines that come before it in the chain are not
            // read.
            for (int32_t i : LineChain(fields, nameLine)) {
                const TFieldRef& f = fields[static_cast<std::size_t>(i)];
                if (f.BlockID != rec + 1)
                    break;
                const std::string_view tag = f.FieldName.view();
                // Returning to a lower level narrows the open group, and a level-1 line closes an
                // inline note.
                if (f.Level < group) {
                    group = f.Level;
                    if (group == 1)
                        inText = false;
                }
                // A second name (another repository's data run together
                // with this one) ends the reading.
                if (tag == "NAME" && (f.Level != 1 || (i != nameLine && f.DataStr != name)))
                    break;
                // Titles are read once, for the whole record, at the first OBJE line of any level;
                // later OBJE lines add nothing.
                if (tag == "OBJE" && !objectsRead) {
                    titles = ObjectTitles(blocks, fields, blockIDX, rec);
                    objectsRead = true;
                } else if (tag == "NAME") {
                    // A repeated level-1 NAME with the same value is read again and replaces the
                    // slot.
                    items[riName] = ReadContinuation(f, fields);
                } else if (tag == "ADDR") {
                    items[riAddress] = ReadContinuation(f, fields);
                } else if (tag == "NOTE" && f.Level == 1) {
                    if (IsPointerValue(f.DataStr.view())) {
                        // A failing note read ends the call with -1 before anything is appended to
                        // result or objects.
                        if (ReadNoteRecord(f.DataStr.view(), text, blocks, fields, blockIDX) < 0)
                            return -1;
                    } else {
                        // An inline note opens a group one level below the NOTE line, so its
                        // level-2 lines are read as its text.
                        group = f.Level + 1;
                        text.push_back(f.DataStr.str());
                        inText = true;
                    }
                }
                // While the note is open, every line at a level of at most the group's, the NOTE
                // line itself included, is handed to AddContinuationLine.
                if (inText && f.Level <= group)
                    AddContinuationLine(text, f);
            }
            items[riNote] = JoinTextLines(text);
        }
        result.insert(result.end(), items.begin(), items.end());
        objects.insert(objects.end(), titles.begin(), titles.end());
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t ChangeRepoName(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view oldName,
                       std::string_view newName)
{
    try {
        // A new name already in use fails. So does renaming a repository to its own name, since
        // FindRepoByName then finds that repository.
        if (!FindRepoByName(newName, blocks, fields).empty())
            return -1;
        const int32_t rec = RecordOfKind(blocks, blockIDX, FindRepoByName(oldName, blocks, fields), "REPO");
        if (rec < 0)
            return -1;
        // A repository without a NAME line gets no name but is still stamped, and the call returns
        // 0.
        const int32_t line = FirstNameLine(blocks, fields, rec);
        if (line >= 0)
            SetLineValue(fields, line, newName);
        TFieldRef work = EmptyFieldRef();
        StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(rec)], work);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

namespace {

int32_t ReplaceRepoText(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view reference,
                        std::string_view tag, std::string_view text)
{
    try {
        std::string xref;
        // removeBrackets is false here, unlike in AddRepoToSource, RemoveRepoFromSource and
        // DeleteRepo.
        if (!ResolveRepoReference(reference, false, blocks, fields, xref))
            return -1;
        const int32_t rec = RecordOfKind(blocks, blockIDX, xref, "REPO");
        if (rec < 0)
            return -1;
        TFieldRef work = EmptyFieldRef();
        // The same work line passes from ReplaceFieldText to StampChange.
        ReplaceFieldText(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(rec)], work, tag, text);
        StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(rec)], work);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

int32_t ChangeRepoAdress(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view reference,
                         std::string_view address)
{
    // Address and note share one path and differ only in the tag whose text is replaced.
    return ReplaceRepoText(blocks, fields, blockIDX, reference, "ADDR", address);
}

int32_t ChangeRepoNote(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view reference,
                       std::string_view note)
{
    return ReplaceRepoText(blocks, fields, blockIDX, reference, "NOTE", note);
}

int32_t AddRepoToSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view repo,
                        std::string_view source)
{
    try {
        std::string sourceXref, repoXref;
        // Both references must resolve; the repository reference has its brackets removed.
        if (!ResolveSourceReference(source, blocks, fields, sourceXref) ||
            !ResolveRepoReference(repo, true, blocks, fields, repoXref))
            return -1;
        const int32_t src = RecordOfKind(blocks, blockIDX, sourceXref, "SOUR");
        // A link to a repository that does not exist would point nowhere and
        // replace the source's present link.
        if (src < 0 || RecordOfKind(blocks, blockIDX, repoXref, "REPO") < 0)
            return -1;
        bool linked = false;
        // Every level-1 REPO line of the source is pointed at the new repository, so a source with
        // two such links ends with both naming it.
        for (int32_t i : OwnLines(blocks, fields, src)) {
            const TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (f.Level == 1 && f.FieldName == "REPO") {
                SetLineValue(fields, i, repoXref);
                linked = true;
            }
        }
        TFieldRef work = EmptyFieldRef();
        // A source without a REPO link gets one appended level-1 REPO line.
        if (!linked) {
            const TLineText line{1, "REPO", repoXref};
            AppendFieldLines(blocks, fields, blocks[static_cast<std::size_t>(src)], {&line, 1}, work);
        }
        // The source is stamped whether a link was rewritten or appended.
        StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(src)], work);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t RemoveRepoFromSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view repo,
                             std::string_view source)
{
    try {
        std::string sourceXref, repoXref;
        if (!ResolveSourceReference(source, blocks, fields, sourceXref) ||
            !ResolveRepoReference(repo, true, blocks, fields, repoXref))
            return -1;
        const int32_t src = RecordOfKind(blocks, blockIDX, sourceXref, "SOUR");
        // Only a non-empty identifier is required here, not an existing repository, so a link to a
        // missing record can still be removed.
        if (src < 0 || repoXref.empty())
            return -1;
        RemoveLinkLines(blocks, fields, blockIDX, src, "REPO", repoXref);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t DeleteRepo(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view reference)
{
    try {
        std::string xref;
        if (!ResolveRepoReference(reference, true, blocks, fields, xref))
            return -1;
        const int32_t rec = RecordOfKind(blocks, blockIDX, xref, "REPO");
        if (rec < 0)
            return -1;
        // Success is reported as 1, where the other editing calls report 0.
        DeleteRecordAndLinks(blocks, fields, rec);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace tavlo
