/*
 * Holds the library's one shared state and the steps every export takes around it: loading the
 * named data space, dropping the caches that belong to the previous load, and framing replies into
 * the caller's buffer. LoadOnDemand and LoadAlways both end in AfterLoad, so the person-name cache
 * and the holder index never outlive the arrays they were built from. DataChanged does the same
 * after edits, and AssociationHolders rebuilds its index lazily on the next question. The list
 * helpers keep one text per upper-case key and sort on that key. The Reply functions turn lists
 * into the counted, measured and single frames.
 */
#include "library/export_frame.h"

#include "core/messages.h"
#include "core/parallel_slices.h"
#include "core/utf8.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <utility>
#include <unordered_set>

#include <climits>
#include <cstring>

namespace tavlo {

TLibraryState& Library()
{
    // A function-local static: built on the first call and shared by every export for the rest of
    // the process.
    static TLibraryState state;
    return state;
}

// Keeping the outer value lets scopes nest: when an inner scope ends, the flag stays true until
// the outermost one ends.
TProgramCallbackScope::TProgramCallbackScope() : outer_(Library().InProgramCallback)
{
    Library().InProgramCallback = true;
}

TProgramCallbackScope::~TProgramCallbackScope()
{
    Library().InProgramCallback = outer_;
}

void ReportError(const std::string& text)
{
    ShowMessage(text);
}

namespace {

// Both caches were built from the arrays of the previous load, and the fresh arrays match their
// files, so the in-place mark is cleared as well.
void AfterLoad()
{
    Library().PersonNameCache.Clear();
    Library().AssociationHolders.Clear();
    Library().ChangedInPlace = false;
}

} // namespace

bool LoadOnDemand(TDBDefaults& db, const char* spaceName)
{
    const std::string name = Text(spaceName);
    // A name equal to the loaded one answers from SpaceLoaded without loading or clearing caches;
    // a null name becomes "", which matches the empty SpaceName at start and so gives false.
    if (name == db.SpaceName)
        return db.SpaceLoaded;
    const bool ok = db.LoadSpace(name);
    AfterLoad();
    return ok;
}

bool LoadAlways(TDBDefaults& db, const char* spaceName)
{
    // Reloads even the loaded data space, so its changes in memory are dropped.
    const bool ok = db.LoadSpace(Text(spaceName));
    AfterLoad();
    return ok;
}

void DataChanged(bool inPlace)
{
    Library().PersonNameCache.Clear();
    Library().AssociationHolders.Clear();
    // Only ever sets the mark; a load or a save clears it.
    if (inPlace)
        Library().ChangedInPlace = true;
}

const TAssociationHolderIndex& AssociationHolders(const TDBDefaults& db)
{
    TAssociationHolderIndex& index = Library().AssociationHolders;
    // The index is rebuilt only when it no longer fits the current arrays, so repeated questions
    // between changes share one build.
    if (!index.Fits(db.BlockIndex, db.FieldIndex, db.BlockIDX))
        index.Build(db.BlockIndex, db.FieldIndex, db.BlockIDX);
    return index;
}

std::string Join(const TStringList& entries, char separator)
{
    std::size_t total = 0;
    for (const auto& e : entries)
        total += e.size() + 1;
    std::string text;
    text.reserve(total);
    for (const auto& e : entries) {
        text += e;
        text += separator;
    }
    return text;
}

namespace {

// The first text of each upper-case key, in the order met: one look-up per
// text in a table of the keys seen, which keeps a list of hundreds of
// thousands of names with few distinct ones cheap.
struct TFirstOfKeys {
    std::vector<std::size_t> Positions;
    std::vector<std::string> Keys; // the key of each position
};

TFirstOfKeys FirstOfEachKey(const TStringList& texts)
{
    TFirstOfKeys firsts;
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string key = UpperCase(texts[i]);
        // Only the first text of a key enters: {"Anna","ANNA","Bert"} keeps positions 0 and 2.
        if (!seen.insert(key).second)
            continue;
        firsts.Positions.push_back(i);
        firsts.Keys.push_back(std::move(key));
    }
    return firsts;
}

} // namespace

TStringList OncePerText(const TStringList& texts)
{
    TStringList out;
    for (std::size_t i : FirstOfEachKey(texts).Positions)
        out.push_back(texts[i]);
    return out;
}

TStringList SortedOnce(const TStringList& texts)
{
    // A single text (a person's one family) is its own order.
    if (texts.size() < 2)
        return texts;
    const TFirstOfKeys firsts = FirstOfEachKey(texts);
    std::vector<std::size_t> order(firsts.Positions.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    // The keys differ from each other, so any sort gives the one order.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return firsts.Keys[a] < firsts.Keys[b]; });
    TStringList out;
    out.reserve(order.size());
    for (std::size_t k : order)
        out.push_back(texts[firsts.Positions[k]]);
    return out;
}

TStringList SortedDistinct(TStringList texts)
{
    // Each slice builds its keys and sorts itself; the sorted slices are then
    // merged. No two keys are equal, so the merged order is the one order.
    using TKeyed = std::pair<std::string, std::size_t>; // upper-case key, position
    std::vector<std::pair<std::size_t, std::vector<TKeyed>>> slices;
    std::mutex slicesLock;
    // Slices of 4096 texts; each worker sorts its own slice, and the lock guards only the shared
    // list, whose order does not matter because merging compares keys alone.
    ForEachSlice(texts.size(), 4096, [&](std::size_t from, std::size_t to) {
        std::vector<TKeyed> keyed;
        keyed.reserve(to - from);
        for (std::size_t i = from; i < to; ++i)
            keyed.emplace_back(UpperCase(texts[i]), i);
        std::sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) { return a.first < b.first; });
        std::lock_guard<std::mutex> lock(slicesLock);
        slices.emplace_back(from, std::move(keyed));
    });
    const auto byKey = [](const TKeyed& a, const TKeyed& b) { return a.first < b.first; };
    // Pairwise merging keeps the work n log(slices).
    while (slices.size() > 1) {
        std::vector<std::pair<std::size_t, std::vector<TKeyed>>> merged;
        // Neighbours are merged two at a time; an odd last slice waits for the next round, so 5
        // slices become 3, then 2, then 1.
        for (std::size_t k = 0; k + 1 < slices.size(); k += 2) {
            std::vector<TKeyed> both;
            both.reserve(slices[k].second.size() + slices[k + 1].second.size());
            std::merge(std::make_move_iterator(slices[k].second.begin()),
                       std::make_move_iterator(slices[k].second.end()),
                       std::make_move_iterator(slices[k + 1].second.begin()),
                       std::make_move_iterator(slices[k + 1].second.end()), std::back_inserter(both), byKey);
            merged.emplace_back(slices[k].first, std::move(both));
        }
        if (slices.size() % 2 == 1)
            merged.push_back(std::move(slices.back()));
        slices = std::move(merged);
    }
    TStringList out;
    if (slices.empty())
        return out;
    out.reserve(slices.front().second.size());
    for (const TKeyed& k : slices.front().second)
        out.push_back(std::move(texts[k.second]));
    return out;
}

namespace {

void CopyPieces(const std::string_view* pieces, std::size_t count, char* buffer, int32_t size)
{
    if (buffer == nullptr || size < 1)
        return;
    // One byte is kept back for the terminating zero: with size 5 and pieces "ab", "cde", the
    // buffer gets "abcd".
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    std::size_t written = 0;
    for (std::size_t i = 0; i < count && written < room; ++i) {
        const std::size_t n = std::min(pieces[i].size(), room - written);
        std::memcpy(buffer + written, pieces[i].data(), n);
        written += n;
    }
    buffer[written] = '\0';
}

} // namespace

void CopyReply(std::string_view text, char* buffer, int32_t size)
{
    CopyPieces(&text, 1, buffer, size);
}

int32_t SendReplyPieces(const std::vector<std::string_view>& pieces, char* buffer, int32_t size)
{
    std::size_t length = 0;
    for (std::string_view piece : pieces)
        length += piece.size();
    // The length is summed before any copy, and a truncated copy still returns the whole length,
    // so a caller can compare it with size and call again.
    if (length >= static_cast<std::size_t>(INT32_MAX))
        return -1;
    CopyPieces(pieces.data(), pieces.size(), buffer, size);
    return static_cast<int32_t>(length);
}

std::string CountedText(const TStringList& entries, char separator)
{
    std::string text = Join(entries, separator);
    // Join leaves a separator after every entry; the last one is dropped here.
    if (!text.empty())
        text.pop_back();
    return text;
}

int32_t ReplyCounted(const TStringList& entries, char separator, char* buffer, int32_t size)
{
    CopyReply(CountedText(entries, separator), buffer, size);
    // The count is the number of entries even when the buffer cut the text short.
    return static_cast<int32_t>(entries.size());
}

int32_t ReplyMeasured(const TStringList& entries, char separator, char* buffer, int32_t size)
{
    return ReplyJoined(Join(entries, separator), buffer, size);
}

int32_t ReplyJoined(std::string_view joined, char* buffer, int32_t size)
{
    if (joined.empty()) {
        CopyReply("", buffer, size);
        return -1;
    }
    // "a\tb\t" becomes "a\tb" and returns 3.
    joined.remove_suffix(1);
    CopyReply(joined, buffer, size);
    return static_cast<int32_t>(joined.size());
}

int32_t ReplySingle(const std::string& text, char* buffer, int32_t size)
{
    if (text.empty())
        return -1;
    CopyReply(text, buffer, size);
    // The result is the length minus one: "abc" returns 2.
    return static_cast<int32_t>(text.size()) - 1;
}

} // namespace tavlo
