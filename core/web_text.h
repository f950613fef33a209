// Downloads of short texts (the published version, news) from the web.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace tavlo {

// Sets up the download library. The program calls it once at start-up on the
// main thread, before any download thread runs; further calls do nothing.
void InitWebAccess();

// Fills the address template ("%s" becomes the program's version digits, 7300
// for 7.3.0.0, and "%%" a "%") and downloads the text it names; empty when the
// download failed. Safe to call from several threads at once. A set stop flag
// breaks the download off as a failed one (the program's close uses it). A
// body longer than maxBytes fails the download: a short text is all that is
// ever published there, and whatever arrives is shown and stored.
std::string FetchWebText(const std::string& addressTemplate, std::size_t maxBytes,
                         const std::atomic<bool>* stop = nullptr);

// The caps of the two published texts.
constexpr std::size_t NewsTextMaxBytes = 64 * 1024;
constexpr std::size_t VersionTextMaxBytes = 1024;

// The template filled as FetchWebText fills it; any other "%" stays as it is.
std::string FillAddressTemplate(const std::string& addressTemplate, const std::string& versionDigits);

// Downloads the address (http or https; "https://" is put in front when no
// scheme is given). A body longer than maxBytes fails the download. True when the server answered status 200 and the whole
// body arrived, which then replaces text; otherwise false and text stays.
// Redirections are not followed, certificates and host names are verified,
// and a download that takes more than 30 seconds fails. caFile, when given,
// names the certificates to trust instead of the system's. stop, when given,
// is polled while the transfer runs; once set, the download fails at once.
bool FetchHttpText(const std::string& address, std::string& text, const std::string& caFile = std::string(),
                   const std::atomic<bool>* stop = nullptr, std::size_t maxBytes = NewsTextMaxBytes);

// Test hook: the time-out of a download in seconds; a value below 1 gives
// back the 30 seconds.
void SetWebTextTimeout(long seconds);

} // namespace tavlo
