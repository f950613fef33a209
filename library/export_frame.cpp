#include "library/export_frame.h"

#include "core/messages.h"
#include "core/utf8.h"

#include <algorithm>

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

// The positions of the texts in the order of their upper-case keys, equal
// keys in the order met, and for each position whether it is the first of
// its key. One sort instead of an insertion per text.
struct TKeyOrder {
    std::vector<std::string> Keys;
    std::vector<std::size_t> Order;
    std::vector<char> First;
};

TKeyOrder OrderByKey(const TStringList& texts)
{
    TKeyOrder o;
    o.Keys.reserve(texts.size());
    for (const auto& t : texts)
        o.Keys.push_back(UpperCase(t));
    o.Order.resize(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        o.Order[i] = i;
    std::stable_sort(o.Order.begin(), o.Order.end(),
                     [&](std::size_t a, std::size_t b) { return o.Keys[a] < o.Keys[b]; });
    o.First.assign(texts.size(), 0);
    for (std::size_t k = 0; k < o.Order.size(); ++k)
        o.First[o.Order[k]] = k == 0 || o.Keys[o.Order[k]] != o.Keys[o.Order[k - 1]];
    return o;
}

} // namespace

TStringList OncePerText(const TStringList& texts)
{
    const TKeyOrder o = OrderByKey(texts);
    TStringList out;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (o.First[i])
            out.push_back(texts[i]);
    return out;
}

TStringList SortedOnce(const TStringList& texts)
{
    const TKeyOrder o = OrderByKey(texts);
    TStringList out;
    for (std::size_t i : o.Order)
        if (o.First[i])
            out.push_back(texts[i]);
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
    std::string text = Join(entries, separator);
    if (text.empty()) {
        CopyReply("", buffer, size);
        return -1;
    }
    text.pop_back();
    CopyReply(text, buffer, size);
    return static_cast<int32_t>(text.size());
}

int32_t ReplySingle(const std::string& text, char* buffer, int32_t size)
{
    if (text.empty())
        return -1;
    CopyReply(text, buffer, size);
    return static_cast<int32_t>(text.size()) - 1;
}

} // namespace tavlo
