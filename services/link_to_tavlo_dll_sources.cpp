// The binding's wrappers of sources, repositories and multimedia objects.
#include "core/text_utils.h"
#include "services/link_to_tavlo_dll.h"
#include "services/reply_rules.h"
#include "services/source_replies.h"

namespace tavlo {

// Shared by GetSourceNames, GetRepoNames and GetObjectNames. The export fills a buffer of
// ListBufferSize bytes for the current DataSpace, and AddNames adds the reply's names to list. The
// bool returned is ReadWrapper's.
bool TTavloImport::ReadNames(decltype(&::GGetSourceNames) getter, TStringObjectList& list)
{
    return ReadWrapper(
        ListBufferSize, EReplyLength::Unknown,
        [&](char* data, int32_t size) { return getter(DataSpace.c_str(), data, size); },
        [&](std::string_view reply) { AddNames(reply, list); });
}

// Shared by CreateSource, CreateRepo and CreateObject. The export creates the named record in
// DataSpace, and its reply is taken as the new xref. xref starts empty and is set only inside the
// reply callback, so an empty result means no reply was taken.
std::string TTavloImport::CreateNamed(decltype(&::GCreateSource) create, const std::string& name)
{
    std::string xref;
    ReadWrapper(
        RecordBufferSize, EReplyLength::NoRepeat,
        [&](char* data, int32_t size) { return create(DataSpace.c_str(), name.c_str(), data, size); },
        [&](std::string_view reply) { xref = reply; });
    return xref;
}

// ---- Sources --------------------------------------------------------------------

bool TTavloImport::GetSourceByName(const std::string& name, TSourceRec& rec, TStringObjectList& notes,
                                   TStringObjectList& files, TStringObjectList& titles, TStringObjectList& cited)
{
    // ReadSourceReply splits the one reply to this lookup into rec and the four lists, so all of
    // them come from the same answer.
    return ReadWrapper(
        RecordBufferSize, EReplyLength::Unknown,
        [&](char* data, int32_t size) { return exports_.GGetSourceByName(DataSpace.c_str(), name.c_str(), data, size); },
        [&](std::string_view reply) { ReadSourceReply(reply, rec, notes, files, titles, cited); });
}

bool TTavloImport::GetSourceNames(TStringObjectList& list)
{
    return ReadNames(exports_.GGetSourceNames, list);
}

std::string TTavloImport::CreateSource(const std::string& shortName)
{
    return CreateNamed(exports_.GCreateSource, shortName);
}

bool TTavloImport::ChangeSourceText(const std::string& source, const std::string& text)
{
    // Only the free text goes through TabsToBlanks; the source key reaches the export unchanged.
    return EditCall(exports_.GChangeSourceText, source, TabsToBlanks(text));
}

bool TTavloImport::ChangeSourceAbbrTitelAutorPubl(const std::string& source, const std::string& shortName,
                                                  const std::string& title, const std::string& author,
                                                  const std::string& publication)
{
    // Unlike the text in ChangeSourceText, these four fields reach the export without
    // TabsToBlanks.
    return EditCall(exports_.GChangeSourceAbbrTitelAutorPubl, source, shortName, title, author, publication);
}

bool TTavloImport::AddSourceToSource(const std::string& citing, const std::string& cited)
{
    // The citing source comes first, as in RemoveSourceFromSource, so an add and its undo take the
    // same pair in the same order.
    return EditCall(exports_.GAddSourceToSource, citing, cited);
}

bool TTavloImport::AddSourceToPerson(int32_t persId, const std::string& source)
{
    // Persons and families are given by their numeric id and sources by name; the Remove calls
    // below keep the same argument order.
    return EditCall(exports_.GAddSourceToPerson, persId, source);
}

bool TTavloImport::AddSourceToFamilie(int32_t famId, const std::string& source)
{
    return EditCall(exports_.GAddSourceToFamilie, famId, source);
}

bool TTavloImport::RemoveSourceFromSource(const std::string& citing, const std::string& cited)
{
    return EditCall(exports_.GRemoveSourceFromSource, citing, cited);
}

bool TTavloImport::RemoveSourceFromPerson(int32_t persId, const std::string& source)
{
    return EditCall(exports_.GRemoveSourceFromPerson, persId, source);
}

bool TTavloImport::RemoveSourceFromFamilie(int32_t famId, const std::string& source)
{
    return EditCall(exports_.GRemoveSourceFromFamilie, famId, source);
}

std::string TTavloImport::MapSourceName(const std::string& name)
{
    // The windows hand over list entries "[name]"; the library looks up the
    // bare name only.
    const std::string bare = ReplaceAll("]", "", ReplaceAll("[", "", name, true), true);
    // For example, "[Kirchenbuch]" becomes "Kirchenbuch" before the lookup. The lambda ignores its
    // size argument because GMapSourceName receives no size. xref stays empty unless a reply is
    // read.
    std::string xref;
    ReadWrapper(
        MappingBufferSize, EReplyLength::NoRepeat,
        [&](char* data, int32_t) { return exports_.GMapSourceName(DataSpace.c_str(), bare.c_str(), data); },
        [&](std::string_view reply) { xref = reply; });
    return xref;
}

// ---- Repositories -------------------------------------------------------------------

bool TTavloImport::ChangeRepoAdress(const std::string& repo, const std::string& address)
{
    // Address and note (next method) pass through TabsToBlanks; the repository key, and both names
    // in ChangeRepoName, do not.
    return EditCall(exports_.GChangeRepoAdress, repo, TabsToBlanks(address));
}

bool TTavloImport::ChangeRepoNote(const std::string& repo, const std::string& note)
{
    return EditCall(exports_.GChangeRepoNote, repo, TabsToBlanks(note));
}

bool TTavloImport::ChangeRepoName(const std::string& oldName, const std::string& newName)
{
    // The repository is looked up by oldName, so once this returns true, later calls for it must
    // use newName.
    return EditCall(exports_.GChangeRepoName, oldName, newName);
}

bool TTavloImport::GetRepoByName(const std::string& name, TRepoRec& rec, TStringObjectList& titles)
{
    // ReadRepoReply splits the one reply into the record and the list of titles.
    return ReadWrapper(
        RecordBufferSize, EReplyLength::Unknown,
        [&](char* data, int32_t size) { return exports_.GGetRepoByName(DataSpace.c_str(), name.c_str(), data, size); },
        [&](std::string_view reply) { ReadRepoReply(reply, rec, titles); });
}

bool TTavloImport::GetRepoNames(TStringObjectList& list)
{
    return ReadNames(exports_.GGetRepoNames, list);
}

bool TTavloImport::AddRepoToSource(const std::string& repo, const std::string& source)
{
    // Repository first, then source: RemoveRepoFromSource takes the same order.
    return EditCall(exports_.GAddRepoToSource, repo, source);
}

std::string TTavloImport::CreateRepo(const std::string& name)
{
    return CreateNamed(exports_.GCreateRepo, name);
}

bool TTavloImport::RemoveRepoFromSource(const std::string& repo, const std::string& source)
{
    return EditCall(exports_.GRemoveRepoFromSource, repo, source);
}

// ---- Multimedia objects -------------------------------------------------------------

bool TTavloImport::GetObjectByName(const std::string& title, TObjectRec& rec)
{
    // The answer counts the reply's final TAB, which is not copied.
    return ReadWrapper(
        RecordBufferSize, EReplyLength::Measured,
        [&](char* data, int32_t size) {
            return exports_.GGetObjectByName(DataSpace.c_str(), title.c_str(), data, size);
        },
        [&](std::string_view reply) { ReadObjectReply(reply, rec); });
}

bool TTavloImport::ChangeObjectTitelNoteFile(const std::string& title, const std::string& newTitle,
                                             const std::string& note, const std::string& fileName)
{
    // Only the note goes through TabsToBlanks. The title that finds the object, the new title and
    // the file name pass unchanged.
    return EditCall(exports_.GChangeObjectTitelNoteFile, title, newTitle, TabsToBlanks(note), fileName);
}

bool TTavloImport::GetObjectNames(TStringObjectList& list)
{
    return ReadNames(exports_.GGetObjectNames, list);
}

bool TTavloImport::AddObjectToSource(const std::string& source, const std::string& title)
{
    // Source or repository first, then the object's title; persons and families are given by
    // numeric id. The Remove methods below keep the same order.
    return EditCall(exports_.GAddObjectToSource, source, title);
}

bool TTavloImport::AddObjectToRepo(const std::string& repo, const std::string& title)
{
    return EditCall(exports_.GAddObjectToRepo, repo, title);
}

bool TTavloImport::AddObjectToPers(int32_t persId, const std::string& title)
{
    return EditCall(exports_.GAddObjectToPers, persId, title);
}

bool TTavloImport::AddObjectToFam(int32_t famId, const std::string& title)
{
    return EditCall(exports_.GAddObjectToFam, famId, title);
}

std::string TTavloImport::CreateObject(const std::string& title)
{
    return CreateNamed(exports_.GCreateObject, title);
}

bool TTavloImport::RemoveObjectFromSource(const std::string& source, const std::string& title)
{
    return EditCall(exports_.GRemoveObjectFromSource, source, title);
}

bool TTavloImport::RemoveObjectFromRepo(const std::string& repo, const std::string& title)
{
    return EditCall(exports_.GRemoveObjectFromRepo, repo, title);
}

bool TTavloImport::RemoveObjectFromPers(int32_t persId, const std::string& title)
{
    return EditCall(exports_.GRemoveObjectFromPers, persId, title);
}

bool TTavloImport::RemoveObjectFromFam(int32_t famId, const std::string& title)
{
    return EditCall(exports_.GRemoveObjectFromFam, famId, title);
}

int32_t TTavloImport::ConvertInlineObjects(int32_t id)
{
    // The object is given by its id alongside an empty xref; the library's integer result is
    // returned as CallWrapper hands it back.
    return CallWrapper([&] { return exports_.GConvertInlineObjects(DataSpace.c_str(), id, ""); });
}

int32_t TTavloImport::ConvertInlineObjects(const std::string& xref)
{
    // An empty xref returns -1 without calling the library. Otherwise the call passes -1 as id
    // alongside the xref, the mirror of the id overload's empty xref.
    if (xref.empty())
        return -1;
    return CallWrapper([&] { return exports_.GConvertInlineObjects(DataSpace.c_str(), -1, xref.c_str()); });
}

} // namespace tavlo
