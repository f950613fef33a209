#include "library/export_frame.h"

#include "core/messages.h"
#include "core/utf8.h"

#include <algorithm>
#include <unordered_set>

#include <cstring>

namespace tavlo {

TLibraryState& Library()
{
    static TLibraryState state;
    return state;
}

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
    if (name == db.SpaceName)
        return db.SpaceLoaded;
    const bool ok = db.LoadSpace(name);
    AfterLoad();
    return ok;
}

bool LoadAlways(TDBDefaults& db, const char* spaceName)
{
    const bool ok = db.LoadSpace(Text(spaceName));
    AfterLoad();
    return ok;
}

void DataChanged(bool inPlace)
{
    Library().PersonNameCache.Clear();
    Library().AssociationHolders.Clear();
    if (inPlace)
        Library().ChangedInPlace = true;
}

const TAssociationHolderIndex& AssociationHolders(const TDBDefaults& db)
{
    TAssociationHolderIndex& index = Library().AssociationHolders;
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

void CopyReply(std::string_view text, char* buffer, int32_t size)
{
    if (buffer == nullptr || size < 1)
        return;
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
    if (n > 0)
        std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

int32_t ReplyCounted(const TStringList& entries, char separator, char* buffer, int32_t size)
{
    std::string text = Join(entries, separator);
    if (!text.empty())
        text.pop_back();
    CopyReply(text, buffer, size);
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
    joined.remove_suffix(1);
    CopyReply(joined, buffer, size);
    return static_cast<int32_t>(joined.size());
}

int32_t ReplySingle(const std::string& text, char* buffer, int32_t size)
{
    if (text.empty())
        return -1;
    CopyReply(text, buffer, size);
    return static_cast<int32_t>(text.size()) - 1;
}

} // namespace tavlo
