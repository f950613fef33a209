// What every exported function of the library shares: the state, loading the
// named data space on demand, the refusal while the data space is locked, the
// three reply frames, and catching every error at the interface.
#pragma once

#include "library/db_defaults.h"
#include "store/associations.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

using TStringList = std::vector<std::string>;

// The key of the person-name cache: the seven arguments of the call that
// built it.
struct TPersonNameCacheKey {
    std::string SpaceName;
    std::string BufferText;
    int32_t BufferSize = 0;
    std::string SexText;
    int32_t YearFrom = 0;
    int32_t YearTo = 0;
    int32_t Flag = -1;
    bool operator==(const TPersonNameCacheKey&) const = default;
};

// The reply of the last call, kept whole: a list of hundreds of thousands of
// captions is joined once, not at every call.
struct TPersonNameCache {
    std::string Reply; // the entries as Join gives them
    TPersonNameCacheKey Key;
    bool Valid = false;
    void Clear()
    {
        std::string().swap(Reply);
        Key = TPersonNameCacheKey{};
        Valid = false;
    }
};

struct TLibraryState {
    std::unique_ptr<TDBDefaults> DBDefaults;
    bool SpaceIsReadOnly = false;
    TPersonNameCache PersonNameCache;
    // Who holds a godparent or witness link to whom; built on the first
    // question after a load or a change and dropped with the name cache.
    TAssociationHolderIndex AssociationHolders;
    // Set by every change made in place without appending a line; a load, a
    // save and the creation of a data space clear it.
    bool ChangedInPlace = false;
    // Set while a long export (merge, backup) hands control to the program
    // (its message processing, the merge callback). A call that arrives then
    // would select another data space or change the one the long export is
    // working on under its feet; every export refuses it with its failure
    // result until control comes back.
    bool InProgramCallback = false;
    // Set for good by GReleaseState at the program's end.
    bool Released = false;
    // Set while the last GEDCOM import was refused: a replacement then has
    // nothing to put in the data space's place.
    bool ImportRefused = false;
};

// Marks the time the library hands control to the program during long work.
class TProgramCallbackScope {
public:
    TProgramCallbackScope();
    ~TProgramCallbackScope();
    TProgramCallbackScope(const TProgramCallbackScope&) = delete;
    TProgramCallbackScope& operator=(const TProgramCallbackScope&) = delete;

private:
    bool outer_;
};

TLibraryState& Library();

// The state object; null before GInit.
inline TDBDefaults* DB()
{
    return Library().DBDefaults.get();
}

// The program's hook for processing pending window messages during long work.
struct TApplicationHook {
    void (*ProcessMessages)(void* context) = nullptr;
    void* Context = nullptr;
    // Lets the program process its messages, with the library's exports
    // refusing while it does.
    void Pump() const
    {
        if (ProcessMessages != nullptr) {
            TProgramCallbackScope scope;
            ProcessMessages(Context);
        }
    }
};

// The hook the program installed with GSetApplication (empty before).
TApplicationHook& ApplicationHook();

// Backups: the pruning of one bucket and of all (the stamp of a moment is
// core's BackupStamp).
void DeleteFilesUpToPrefix(const std::string& folder, const std::string& prefix, const std::string& spaceName,
                           const std::string& limit, const TApplicationHook* app);
void PruneBackups(const std::string& folder, const std::string& spaceName, double now, const TApplicationHook* app);

// Reports a caught error through the message callback of the program.
void ReportError(const std::string& text);

// Loads the named data space unless it is loaded; a new load invalidates the
// person-name cache and the in-place change mark.
bool LoadOnDemand(TDBDefaults& db, const char* spaceName);
bool LoadAlways(TDBDefaults& db, const char* spaceName);

// Called by every export that changed data.
void DataChanged(bool inPlace);

// The holder index of the loaded data space, built when it is missing or
// does not fit the arrays.
const TAssociationHolderIndex& AssociationHolders(const TDBDefaults& db);

inline std::string Text(const char* p)
{
    return p ? std::string(p) : std::string();
}

// True when id is the index of a record of the loaded data space.
inline bool IsRecordIndex(const TDBDefaults& db, int32_t id)
{
    return id >= 0 && static_cast<std::size_t>(id) < db.BlockIndex.size();
}

// Every entry followed by the separator.
std::string Join(const TStringList& entries, char separator);
// Keeps the first of texts that differ only in case, in the order met.
TStringList OncePerText(const TStringList& texts);
// Sorted without regard to case, each text once (the first one met).
TStringList SortedOnce(const TStringList& texts);
// Sorted without regard to case, for texts known to differ from each other in
// upper case (each carries its own record number): the same order as
// SortedOnce, with the upper-case keys built and the texts sorted on threads.
TStringList SortedDistinct(TStringList texts);

// Copies a reply into the caller's buffer: at most size - 1 bytes and a
// terminating zero. A null buffer or a size below 1 gets nothing.
void CopyReply(std::string_view text, char* buffer, int32_t size);
// A long reply made in pieces (on several threads): copied one piece after
// the other as CopyReply copies one text, each byte once; returns the whole
// length. A reply longer than the result can count is refused with -1 rather
// than answered with a wrong length, and nothing is copied.
int32_t SendReplyPieces(const std::vector<std::string_view>& pieces, char* buffer, int32_t size);

// The text of a counted reply: the entries with the separator between them.
std::string CountedText(const TStringList& entries, char separator);
// Entry list, counted: result = number of entries; empty -> "" and 0.
int32_t ReplyCounted(const TStringList& entries, char separator, char* buffer, int32_t size);
// Entry list, measured: result = length of the text without its final
// separator; empty -> "" and -1.
int32_t ReplyMeasured(const TStringList& entries, char separator, char* buffer, int32_t size);
// ReplyMeasured for entries joined beforehand by Join (a list kept joined
// need not be joined again at every call).
int32_t ReplyJoined(std::string_view joined, char* buffer, int32_t size);
// Single text: result = length - 1; empty -> -1 and the buffer untouched.
int32_t ReplySingle(const std::string& text, char* buffer, int32_t size);

enum class ELock {
    Refuses, // refuses while the data space is locked
    Ignores  // works as usual while it is locked
};

// Runs a body; an error inside is reported through the message callback and
// gives the failure result, so no exception leaves an export.
template <typename Body>
int32_t Guarded(int32_t failure, Body&& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        ReportError(e.what());
    } catch (...) {
        ReportError("Unbekannter Fehler");
    }
    return failure;
}

// Runs the body of an export that works on a named data space:
//   no state -> failure; locked and refusing -> refusedResult;
//   load failed -> failure; an error inside -> reported, failure.
template <typename Body>
int32_t RunSpaceExport(const char* spaceName, ELock lock, int32_t failure, int32_t refusedResult, Body&& body)
{
    return Guarded(failure, [&]() -> int32_t {
        TDBDefaults* db = DB();
        if (db == nullptr || Library().InProgramCallback)
            return failure;
        if (lock == ELock::Refuses && Library().SpaceIsReadOnly)
            return refusedResult;
        if (!LoadOnDemand(*db, spaceName))
            return failure;
        return body(*db);
    });
}

template <typename Body>
int32_t RunSpaceExport(const char* spaceName, ELock lock, Body&& body)
{
    return RunSpaceExport(spaceName, lock, -1, -1, std::forward<Body>(body));
}

// Runs an export that needs the state but no loaded data space.
template <typename Body>
int32_t RunExport(int32_t failure, Body&& body)
{
    return Guarded(failure, [&]() -> int32_t {
        TDBDefaults* db = DB();
        return db == nullptr || Library().InProgramCallback ? failure : body(*db);
    });
}

} // namespace tavlo
