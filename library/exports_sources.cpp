// Sources, repositories and multimedia objects: reading, creating, changing,
// linking and deleting.
#include "library/export_frame.h"
#include "library/tavlo_exports.h"

#include "core/gedcom_dates.h"
#include "core/reply_escapes.h"
#include "core/utf8.h"
#include "store/block_index.h"
#include "store/complete_replies.h"
#include "store/media_objects.h"
#include "store/object_links.h"
#include "store/repositories.h"
#include "store/source_citations.h"
#include "store/source_records.h"

#include <algorithm>

using namespace tavlo;

namespace {

// Wraps every export that changes a data space: it runs the work, then brings the space's shared
// state up to date in a fixed order. The markers follow only a change in the number of records.
// The change notice follows any result of zero or more, so a failed edit (negative) announces
// nothing.
template <typename Work>
int32_t EditExport(const char* name, Work&& work)
{
    return RunSpaceExport(name, ELock::Ignores, [&](TDBDefaults& db) -> int32_t {
        // The count is taken before the work so that a record created or deleted inside it shows
        // as a different size afterwards.
        const std::size_t records = db.BlockIndex.size();
        const int32_t result = work(db);
        // An edit that only changes lines keeps the record count, so the markers are rebuilt only
        // when a record was added or removed.
        if (db.BlockIndex.size() != records)
            db.UpdateMarkers();
        // DataChanged is called even when the record count stayed the same, since a changed line
        // is a change too.
        if (result >= 0)
            DataChanged(false);
        return result;
    });
}

// Read-only counterpart of EditExport: same lock mode, but no marker update and no change notice,
// whatever the work returns.
template <typename Work>
int32_t ReadExport(const char* name, Work&& work)
{
    return RunSpaceExport(name, ELock::Ignores, std::forward<Work>(work));
}

// Stored texts go into the replies with their separators escaped, so that
// a TAB in a title or a note neither splits it nor shifts what follows.
TStringList Escaped(const TStringList& texts)
{
    TStringList out;
    out.reserve(texts.size());
    for (const std::string& text : texts)
        out.push_back(EscapeReplyText(text));
    return out;
}

// Picture entries "file VT title VT note": each part escaped on its own.
TStringList EscapedMediaEntries(const TStringList& entries)
{
    TStringList out;
    out.reserve(entries.size());
    for (const std::string& entry : entries) {
        std::string escaped;
        std::size_t start = 0;
        // At most three parts are cut. The third takes the rest of the entry, so a separator
        // inside the note stays in it and is escaped with it.
        for (int part = 0; part < 3; ++part) {
            // Only the first two parts look for a separator; for the third, end is npos and the
            // part runs to the end.
            const std::size_t end = part < 2 ? entry.find(MediaEntrySeparator, start) : std::string::npos;
            // With npos as the length, substr takes everything from start. Example: "a.jpg" VT
            // "Title" VT "Note" gives three parts, each escaped; "a.jpg" alone gives one part and
            // breaks at once.
            const std::size_t length = end == std::string::npos ? end : end - start;
            escaped += EscapeReplyText(std::string_view(entry).substr(start, length));
            if (end == std::string::npos)
                break;
            // The separator itself is put back unescaped between the escaped parts, so the reader
            // can still split the entry.
            escaped += MediaEntrySeparator;
            start = end + 1;
        }
        out.push_back(std::move(escaped));
    }
    return out;
}

// The names of sources, repositories or objects: entries separated by TAB,
// the result one less than their number (-1 for none).
int32_t ReplyNameList(const TStringList& names, char* buffer, int32_t size)
{
    return ReplyCounted(Escaped(names), '\t', buffer, size) - 1;
}

// The new record's cross-reference into the buffer; the result its number.
int32_t ReplyNewRecord(int32_t number, const char* prefix, char* buffer, int32_t size)
{
    // A negative number from the store's create call means no record was made; the buffer is then
    // left untouched.
    if (number < 0)
        return -1;
    // Example: number 12 with prefix "@S" writes "@S12@" and returns 12.
    CopyReply(prefix + std::to_string(number) + "@", buffer, size);
    return number;
}

} // namespace

extern "C" {

// --- Sources ---

int32_t GGetSourceByName(const char* name, const char* reference, char* buffer, int32_t size)
{
    // The reply has four parts, each ended by 0x04: the source's items, its picture entries, the
    // sources it cites, and then the change date and time.
    return ReadExport(name, [&](TDBDefaults& db) -> int32_t {
        TStringList items, objects, cited;
        std::string changeDate, changeTime;
        // A negative result from the look-up ends the call with -1 before anything is written to
        // the buffer.
        if (GetSourceByName(Text(reference), items, objects, cited, db.BlockIndex, db.FieldIndex, changeDate,
                            changeTime, db.BlockIDX) < 0)
            return -1;
        // Objects and cited sources pass through SortedOnce before joining, while the items keep
        // the order the store gave.
        std::string reply = Join(Escaped(items), '\t') + '\x04' +
                            Join(EscapedMediaEntries(SortedOnce(objects)), '\t') + '\x04' +
                            Join(Escaped(SortedOnce(cited)), '\t') + '\x04';
        // An empty change date adds nothing, so the date converter is never given an empty text.
        reply += changeDate.empty() ? std::string() : GedcomDateToInternal(changeDate);
        // Only the digits of the change time are kept. Example: "12:34:56" adds "123456" right
        // after the date.
        for (char c : changeTime)
            if (c >= '0' && c <= '9')
                reply += c;
        CopyReply(reply, buffer, size); // the reply ends without its final TAB
        // The result is the number of items plus two, for the caller to know how many entries to
        // expect.
        return static_cast<int32_t>(items.size()) + 2;
    });
}

int32_t GGetSourceNames(const char* name, char* buffer, int32_t size)
{
    return ReadExport(name, [&](TDBDefaults& db) -> int32_t {
        TStringList names;
        if (GetSourceNames(names, "", db.BlockIndex, db.FieldIndex, false) < 0)
            return -1;
        // Returns -1 both when the store fails and when there are no names, since both reach this
        // as -1.
        return ReplyNameList(names, buffer, size);
    });
}

int32_t GCreateSource(const char* name, const char* sourceName, char* buffer, int32_t size)
{
    // The new source's cross-reference goes to the buffer with the prefix "@S"; the record count
    // grows, so EditExport rebuilds the markers.
    return EditExport(name, [&](TDBDefaults& db) {
        return ReplyNewRecord(CreateSource(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(sourceName)), "@S", buffer,
                              size);
    });
}

int32_t GChangeSourceText(const char* name, const char* reference, const char* text)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return ChangeSourceText(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(reference), Text(text));
    });
}

int32_t GChangeSourceAbbrTitelAutorPubl(const char* name, const char* reference, const char* shortName,
                                        const char* title, const char* author, const char* publication)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return ChangeSourceAbbrTitelAutorPubl(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(reference),
                                              Text(shortName), Text(title), Text(author), Text(publication));
    });
}

int32_t GAddSourceToSource(const char* name, const char* citing, const char* cited)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return AddSourceToSource(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(citing), Text(cited));
    });
}

int32_t GAddSourceToPerson(const char* name, int32_t persId, const char* source)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return AddSourceToPerson(db.BlockIndex, db.FieldIndex, db.BlockIDX, persId, Text(source));
    });
}

int32_t GAddSourceToFamilie(const char* name, int32_t famId, const char* source)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return AddSourceToFamilie(db.BlockIndex, db.FieldIndex, db.BlockIDX, famId, Text(source));
    });
}

int32_t GRemoveSourceFromSource(const char* name, const char* citing, const char* cited)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return RemoveSourceFromSource(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(citing), Text(cited));
    });
}

int32_t GRemoveSourceFromPerson(const char* name, int32_t persId, const char* source)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return RemoveSourceFromPerson(db.BlockIndex, db.FieldIndex, db.BlockIDX, persId, Text(source));
    });
}

int32_t GRemoveSourceFromFamilie(const char* name, int32_t famId, const char* source)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return RemoveSourceFromFamilie(db.BlockIndex, db.FieldIndex, db.BlockIDX, famId, Text(source));
    });
}

int32_t GMapSourceName(const char* name, const char* sourceName, char* buffer)
{
    return ReadExport(name, [&](TDBDefaults& db) -> int32_t {
        // An unknown name gives whatever FindSourceByName returns; an empty text then writes an
        // empty reply and the result 0.
        const std::string xref = FindSourceByName(Text(sourceName), db.BlockIndex, db.FieldIndex);
        // The caller gives no size; an identifier has at most 64 bytes.
        CopyReply(xref, buffer, 65);
        // The result is capped at 64 to match the 65 bytes written, one of which ends the reply.
        return static_cast<int32_t>(std::min<std::size_t>(xref.size(), 64));
    });
}

int32_t GDeleteSource(const char* name, const char* reference)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return DeleteSource(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(reference));
    });
}

// --- Repositories ---

int32_t GGetRepoByName(const char* name, const char* repoName, char* buffer, int32_t size)
{
    // The reply is the repository's items, joined by TAB, then 0x04, then its objects, joined by
    // TAB.
    return ReadExport(name, [&](TDBDefaults& db) -> int32_t {
        TStringList items, objects;
        if (GetRepoByName(Text(repoName), items, objects, db.BlockIndex, db.FieldIndex, db.BlockIDX) < 0)
            return -1;
        std::string reply = Join(Escaped(items), '\t') + '\x04' + Join(Escaped(objects), '\t');
        // The reply always holds at least the 0x04, so pop_back never meets an empty string.
        reply.pop_back(); // the last character is not sent
        CopyReply(reply, buffer, size);
        // As with sources, the number of items plus two.
        return static_cast<int32_t>(items.size()) + 2;
    });
}

int32_t GGetRepoNames(const char* name, char* buffer, int32_t size)
{
    return ReadExport(name, [&](TDBDefaults& db) -> int32_t {
        TStringList names;
        if (GetRepoNames(names, db.BlockIndex, db.FieldIndex) < 0)
            return -1;
        return ReplyNameList(names, buffer, size);
    });
}

int32_t GCreateRepo(const char* name, const char* repoName, char* buffer, int32_t size)
{
    return EditExport(name, [&](TDBDefaults& db) {
        // Same pattern as GCreateSource, with the prefix "@R".
        return ReplyNewRecord(CreateRepo(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(repoName)), "@R", buffer,
                              size);
    });
}

int32_t GChangeRepoName(const char* name, const char* oldName, const char* newName)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return ChangeRepoName(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(oldName), Text(newName));
    });
}

int32_t GChangeRepoAdress(const char* name, const char* reference, const char* address)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return ChangeRepoAdress(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(reference), Text(address));
    });
}

int32_t GChangeRepoNote(const char* name, const char* reference, const char* note)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return ChangeRepoNote(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(reference), Text(note));
    });
}

int32_t GAddRepoToSource(const char* name, const char* repo, const char* source)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return AddRepoToSource(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(repo), Text(source));
    });
}

int32_t GRemoveRepoFromSource(const char* name, const char* repo, const char* source)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return RemoveRepoFromSource(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(repo), Text(source));
    });
}

int32_t GDeleteRepo(const char* name, const char* reference)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return DeleteRepo(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(reference));
    });
}

// --- Multimedia objects ---

int32_t GGetObjectByName(const char* name, const char* reference, char* buffer, int32_t size)
{
    return ReadExport(name, [&](TDBDefaults& db) -> int32_t {
        std::string title, note, file;
        if (GetObjectByName(Text(reference), title, note, file, db.BlockIndex, db.FieldIndex, db.BlockIDX) < 0)
            return -1;
        // Title, note and file each end with a TAB, so even empty parts keep their place: an empty
        // note gives two TABs in a row.
        const std::string reply =
            EscapeReplyText(title) + '\t' + EscapeReplyText(note) + '\t' + EscapeReplyText(file) + '\t';
        // The final TAB is cut from what is sent. Example: title "A", empty note, file "x.jpg"
        // makes "A\t\tx.jpg\t" (9 bytes), and 8 of them are sent.
        CopyReply(std::string_view(reply).substr(0, reply.size() - 1), buffer, size);
        // The result counts the full reply with its final TAB (9 in the example above), not the
        // bytes sent.
        return static_cast<int32_t>(reply.size());
    });
}

int32_t GChangeObjectTitelNoteFile(const char* name, const char* title, const char* newTitle, const char* note,
                                   const char* fileName)
{
    return EditExport(name, [&](TDBDefaults& db) -> int32_t {
        // Title and file change first; a failure there returns -1 and leaves the note unchanged.
        if (ChangeObjectTitelFile(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(title), Text(newTitle),
                                  Text(fileName)) < 0)
            return -1;
        // The note is looked up by the new title, so this step must follow the renaming. An empty
        // note text skips this step, so this call cannot clear a note.
        if (!Text(note).empty())
            ChangeObjectNote(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(newTitle), Text(note));
        // The result of the note change is not passed on; once the title and file change succeed,
        // the call returns 0.
        return 0;
    });
}

int32_t GGetObjectNames(const char* name, char* buffer, int32_t size)
{
    return ReadExport(name, [&](TDBDefaults& db) -> int32_t {
        TStringList names;
        if (GetObjectNames(names, "", db.BlockIndex, db.FieldIndex) < 0)
            return -1;
        return ReplyNameList(names, buffer, size);
    });
}

int32_t GCreateObject(const char* name, const char* title, char* buffer, int32_t size)
{
    return EditExport(name, [&](TDBDefaults& db) {
        // Same pattern as GCreateSource, with the prefix "@O".
        return ReplyNewRecord(CreateObject(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(title)), "@O", buffer,
                              size);
    });
}

int32_t GAddObjectToSource(const char* name, const char* source, const char* object)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return AddObjectToSource(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(source), Text(object));
    });
}

int32_t GAddObjectToRepo(const char* name, const char* repo, const char* object)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return AddObjectToRepo(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(repo), Text(object));
    });
}

int32_t GAddObjectToPers(const char* name, int32_t persId, const char* object)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return AddObjectToPers(db.BlockIndex, db.FieldIndex, db.BlockIDX, persId, Text(object));
    });
}

int32_t GAddObjectToFam(const char* name, int32_t famId, const char* object)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return AddObjectToFam(db.BlockIndex, db.FieldIndex, db.BlockIDX, famId, Text(object));
    });
}

int32_t GRemoveObjectFromSource(const char* name, const char* source, const char* object)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return RemoveObjectFromSource(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(source), Text(object));
    });
}

int32_t GRemoveObjectFromRepo(const char* name, const char* repo, const char* object)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return RemoveObjectFromRepo(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(repo), Text(object));
    });
}

int32_t GRemoveObjectFromPers(const char* name, int32_t persId, const char* object)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return RemoveObjectFromPers(db.BlockIndex, db.FieldIndex, db.BlockIDX, persId, Text(object));
    });
}

int32_t GRemoveObjectFromFam(const char* name, int32_t famId, const char* object)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return RemoveObjectFromFam(db.BlockIndex, db.FieldIndex, db.BlockIDX, famId, Text(object));
    });
}

int32_t GDeleteObject(const char* name, const char* reference)
{
    return EditExport(name, [&](TDBDefaults& db) {
        return DeleteObject(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(reference));
    });
}

int32_t GConvertInlineObjects(const char* name, int32_t id, const char* xref)
{
    // Uses RunSpaceExport directly rather than EditExport, so the change notice goes out only when
    // the record count changed, not for every result of zero or more.
    return RunSpaceExport(name, ELock::Ignores, [&](TDBDefaults& db) -> int32_t {
        const std::string ref = Text(xref);
        // A given xref takes precedence over id; an empty xref makes id the record number.
        const int32_t rec = ref.empty() ? id : FindBlockByXref(db.BlockIDX, ref);
        // The record must lie inside the block index. When found by xref, its stored address must
        // also equal the xref exactly, or the call returns -1 without converting anything.
        if (rec < 0 || static_cast<std::size_t>(rec) >= db.BlockIndex.size() ||
            (!ref.empty() && db.BlockIndex[static_cast<std::size_t>(rec)].Adress != ref))
            return -1;
        // Turning inline objects into object records adds records, which shows as a changed count
        // below.
        const std::size_t records = db.BlockIndex.size();
        const int32_t converted = ConvertInlineObjects(db.BlockIndex, db.FieldIndex, db.BlockIDX, rec);
        // Markers and the change notice both depend on new records: a conversion that added none
        // leaves the space unmarked as changed.
        if (db.BlockIndex.size() != records) {
            db.UpdateMarkers();
            DataChanged(false);
        }
        // The converter's own result is passed through unchanged, including a negative one.
        return converted;
    });
}

} // extern "C"
