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

void ReportError(const std::string& text)
{
    ShowMessage(text);
}

namespace {

void AfterLoad()
{
    Library().PersonNameCache.Clear();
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
    if (inPlace)
        Library().ChangedInPlace = true;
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

TStringList OncePerText(const TStringList& texts)
{
    TStringList sorted, out;
    for (const auto& t : texts) {
        const std::string key = UpperCase(t);
        auto pos = std::lower_bound(sorted.begin(), sorted.end(), key);
        if (pos != sorted.end() && *pos == key)
            continue;
        sorted.insert(pos, key);
        out.push_back(t);
    }
    return out;
}

TStringList SortedOnce(const TStringList& texts)
{
    TStringList out = OncePerText(texts);
    std::stable_sort(out.begin(), out.end(),
                     [](const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); });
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
