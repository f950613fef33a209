#include "core/web_text.h"

#include "core/text_utils.h"
#include "core/utf8.h"
#include "core/version_numbers.h"

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace tavlo {

namespace {

constexpr const char* UserAgent = "Tavlo-Service";
constexpr long TimeoutSeconds = 30;
std::atomic<long> timeoutSeconds{TimeoutSeconds};

// The body as it arrives, up to its cap; a body beyond it breaks the
// transfer off (libcurl takes a short count as a failed write).
struct TBody {
    std::string Text;
    std::size_t MaxBytes = 0;
};

size_t AppendBody(char* data, size_t size, size_t count, void* userdata)
{
    auto* body = static_cast<TBody*>(userdata);
    const std::size_t bytes = size * count;
    if (bytes > body->MaxBytes - body->Text.size())
        return 0;
    body->Text.append(data, bytes);
    return bytes;
}

bool HasScheme(const std::string& address)
{
    const std::string lower = LowerCase(address);
    return lower.find("http://") != std::string::npos || lower.find("https://") != std::string::npos
           || lower.find("ftp://") != std::string::npos;
}

// The published files always have a path: an address that ends with its
// host (nothing, a query or a fragment after it instead of a "/") names no
// file and is not fetched.
bool HasPath(const std::string& address)
{
    const std::size_t scheme = address.find("://");
    if (scheme == std::string::npos)
        return false;
    const std::size_t end = address.find_first_of("/?#", scheme + 3);
    return end != std::string::npos && address[end] == '/';
}

// libcurl calls this often while a transfer runs (also while it waits for
// the server); a non-zero answer aborts the transfer.
int CheckStop(void* clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* stop = static_cast<const std::atomic<bool>*>(clientp);
    return stop && stop->load() ? 1 : 0;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

void InitWebAccess()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string FillAddressTemplate(const std::string& addressTemplate, const std::string& versionDigits)
{
    // Every "%s" of an address stands for the version digits and "%%" for
    // "%". Nothing else: an address holds percent escapes such as "%de",
    // which the language texts' filler would take for a number.
    std::string out;
    out.reserve(addressTemplate.size() + versionDigits.size());
    for (std::size_t i = 0; i < addressTemplate.size(); ++i) {
        if (addressTemplate[i] == '%' && i + 1 < addressTemplate.size() &&
            (addressTemplate[i + 1] == 's' || addressTemplate[i + 1] == '%')) {
            out += addressTemplate[i + 1] == 's' ? versionDigits : std::string("%");
            ++i;
            continue;
        }
        out += addressTemplate[i];
    }
    return out;
}

std::string FetchWebText(const std::string& addressTemplate, std::size_t maxBytes, const std::atomic<bool>* stop)
{
    std::string digits = ProgramVersionInfo().FileVersion;
    std::erase(digits, '.');
    std::string text;
    if (!FetchHttpText(FillAddressTemplate(addressTemplate, digits), text, std::string(), stop, maxBytes))
        return {};
    return text;
}

bool FetchHttpText(const std::string& address, std::string& text, const std::string& caFile,
                   const std::atomic<bool>* stop, std::size_t maxBytes)
{
    InitWebAccess();
    if (stop && stop->load())
        return false;
    const std::string url = HasScheme(address) ? address : "https://" + address;
    if (!HasPath(url))
        return false;

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return false;
    CURL* h = curl.get();
    // "Accept" is the one media type; the no-cache lines ask proxies for a
    // fresh answer (libcurl itself keeps no cache).
    curl_slist* headers = nullptr;
    for (const char* line : {"Accept: */*", "Cache-Control: no-cache", "Pragma: no-cache"}) {
        curl_slist* grown = curl_slist_append(headers, line);
        if (!grown) {
            curl_slist_free_all(headers);
            return false;
        }
        headers = grown;
    }
    std::unique_ptr<curl_slist, SlistDeleter> headerList(headers);

    TBody body;
    body.MaxBytes = maxBytes;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // A server that announces more than the cap is not listened to at all.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(h, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, UserAgent);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(h, CURLOPT_TIMEOUT, timeoutSeconds.load());
    // Downloads run on more than one thread; signals would reach the wrong one.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    if (stop) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, CheckStop);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    if (curl_easy_perform(h) != CURLE_OK)
        return false;
    long status = 0;
    if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
        return false;
    text = std::move(body.Text);
    return true;
}

void SetWebTextTimeout(long seconds)
{
    timeoutSeconds = seconds < 1 ? TimeoutSeconds : seconds;
}

} // namespace tavlo
