/*
 * Tests the text downloads of core/web_text against a local HTTP server whose answer is chosen by
 * the request path, and against openssl's test server for TLS. Most cases check two things: only a
 * complete status-200 body counts as a download, and the caller's text keeps its old value on any
 * failure. Other cases cover the request headers sent, redirects, time-outs, the stop flag, size
 * caps, version templates and two threads at once. The fixture clears the proxy variables and
 * calls InitWebAccess once before its tests; most stand-alone tests call InitWebAccess themselves.
 */
#include "core/web_text.h"

#include "core/version_numbers.h"

#include "core/tests/local_http_server.h"
#include "core/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>

using namespace tavlo;

namespace {

std::string RequestLine(const std::string& request)
{
    // With no CRLF, find gives npos and substr returns the whole request.
    return request.substr(0, request.find("\r\n"));
}

std::string RequestPath(const std::string& request)
{
    const std::string line = RequestLine(request);
    const auto first = line.find(' ');
    const auto last = line.rfind(' ');
    // The path lies between the first and the last blank, e.g. "GET /version.txt HTTP/1.1" gives
    // "/version.txt"; a line with fewer than two blanks gives an empty path, which Answer maps to
    // 404.
    return first == std::string::npos || last <= first ? std::string() : line.substr(first + 1, last - first - 1);
}

std::string VersionDigits()
{
    // Dropping every dot gives the digits that address templates receive; the tests below expect
    // "7300".
    std::string digits = TAVLO_VERSION_TEXT;
    std::erase(digits, '.');
    return digits;
}

// The answers of the test server by path.
std::string Answer(const std::string& request)
{
    // Every /news_ path gets the same body, so a filled template is checked through the logged
    // request path rather than through the answer.
    const std::string path = RequestPath(request);
    if (path == "/version.txt" || path.starts_with("/news_"))
        return LocalHttpServer::Response("200 OK", "7.3.0.1\n");
    if (path == "/empty.txt")
        return LocalHttpServer::Response("200 OK", "");
    if (path == "/moved.txt")
        return LocalHttpServer::Response("301 Moved Permanently", "moved", "Location: /version.txt\r\n");
    if (path == "/error.txt")
        return LocalHttpServer::Response("500 Internal Server Error", "kaputt");
    if (path == "/partial.txt")
        return "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nnur zehn B";
    if (path == "/umlaute.txt")
        return LocalHttpServer::Response("200 OK", "Grüße aus Köln");
    return LocalHttpServer::Response("404 Not Found", "nicht da");
}

class WebTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The test servers are local; no proxy may stand in between.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        // Runs once before the first test of the suite, ahead of any download.
        InitWebAccess();
    }
    // The server is a member, so each test gets a fresh one and Requests() holds only that test's
    // requests.
    void SetUp() override { ASSERT_TRUE(server.Running()); }

    LocalHttpServer server{Answer};
};

} // namespace

TEST_F(WebTextTest, Status200DeliversTheBodyAndOurRequestHeaders)
{
    // Pre-filled so that an overwrite, or the lack of one, is visible.
    std::string text = "vorher";
    EXPECT_TRUE(FetchHttpText(server.Url("/version.txt"), text));
    EXPECT_EQ(text, "7.3.0.1\n");
    EXPECT_TRUE(FetchHttpText(server.Url("/umlaute.txt"), text));
    EXPECT_EQ(text, "Grüße aus Köln");

    const auto requests = server.Requests();
    // Exactly one request per fetch: no retries or extra requests.
    ASSERT_EQ(requests.size(), 2u);
    const std::string& request = requests[0];
    EXPECT_EQ(RequestLine(request), "GET /version.txt HTTP/1.1");
    EXPECT_NE(request.find("\r\nUser-Agent: Tavlo-Service\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nAccept: */*\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nPragma: no-cache\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nCache-Control: no-cache\r\n"), std::string::npos) << request;
}

TEST_F(WebTextTest, EveryOtherAnswerFailsAndLeavesTheText)
{
    // A 404, a redirect, a 500 and a truncated body.
    for (const char* path : {"/missing.txt", "/moved.txt", "/error.txt", "/partial.txt"}) {
        std::string text = "vorher";
        EXPECT_FALSE(FetchHttpText(server.Url(path), text)) << path;
        EXPECT_EQ(text, "vorher") << path;
        // FetchWebText reports failure as an empty string.
        EXPECT_EQ(FetchWebText(server.Url(path), NewsTextMaxBytes), "") << path;
    }
    // The redirection was not followed: nothing asked for its target.
    for (const auto& request : server.Requests())
        EXPECT_NE(RequestPath(request), "/version.txt");
}

TEST_F(WebTextTest, AServerThatStallsRunsIntoTheTimeOut)
{
    // The answer comes only once the download is over (or after a minute):
    // with a one-second time-out the download gives up before it, and one
    // that waited would get the late answer.
    std::atomic<bool> release{false};
    LocalHttpServer slow([&](const std::string&) {
        // Up to 6000 steps of 10 ms, about a minute, ended early once release is set.
        for (int i = 0; i < 6000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return LocalHttpServer::Response("200 OK", "zu spät");
    });
    ASSERT_TRUE(slow.Running());
    // One second; it is set back to 0 straight after the fetch, before the checks.
    SetWebTextTimeout(1);
    std::string text = "vorher";
    const bool fetched = FetchHttpText(slow.Url("/slow.txt"), text);
    // Lets the handler return at once instead of holding the slow server for up to a minute.
    release = true;
    SetWebTextTimeout(0);
    EXPECT_FALSE(fetched);
    EXPECT_EQ(text, "vorher");
}

TEST_F(WebTextTest, AnEmptyBodyIsStillASuccess)
{
    std::string text = "vorher";
    EXPECT_TRUE(FetchHttpText(server.Url("/empty.txt"), text));
    EXPECT_EQ(text, "");
    // FetchWebText gives "" here too, so only FetchHttpText's result tells an empty success from a
    // failure.
    EXPECT_EQ(FetchWebText(server.Url("/empty.txt"), NewsTextMaxBytes), "");
}

TEST_F(WebTextTest, TemplateGetsTheVersionDigitsAndKeepsPortAndQuery)
{
    // "%s" becomes the version digits and "%%" a single "%", so the escape "%25" in the query
    // arrives unchanged.
    EXPECT_EQ(FetchWebText(server.Url("/news_%s.txt?lang=de&rate=50%%25"), NewsTextMaxBytes), "7.3.0.1\n");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(RequestPath(requests[0]), "/news_" + VersionDigits() + ".txt?lang=de&rate=50%25");
    EXPECT_EQ(VersionDigits(), "7300");
}

TEST_F(WebTextTest, AddressWithoutSchemeIsAskedOverHttps)
{
    // The plain server gets a TLS greeting, never a request it could answer.
    std::string text = "vorher";
    // No scheme, so the fetch is expected to speak TLS to a plain HTTP port and fail.
    EXPECT_FALSE(FetchHttpText("127.0.0.1:" + std::to_string(server.Port()) + "/version.txt", text));
    EXPECT_EQ(text, "vorher");
    for (const auto& request : server.Requests())
        EXPECT_FALSE(request.starts_with("GET ")) << RequestLine(request);
}

// A published text is short; whatever arrives is shown and stored, so a
// body beyond the cap fails the download, announced or not.
TEST(FetchWebText, ABodyBeyondTheCapIsAFailedDownload)
{
    InitWebAccess();
    LocalHttpServer server([](const std::string& request) {
        const std::string path = RequestPath(request);
        // The size is the number from the first digit on, e.g. "/streamed4097" gives 4097.
        const std::size_t size = std::stoul(path.substr(path.find_first_of("0123456789")));
        const std::string body(size, 'x');
        if (path.starts_with("/announced"))
            return LocalHttpServer::Response("200 OK", body);
        // Without Content-Length the body ends only when the connection closes, so the cap must be
        // enforced while reading.
        return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
    }, 32);
    ASSERT_TRUE(server.Running());
    const struct {
        std::size_t cap;
        std::size_t size;
        bool fetched;
    } cases[] = {
        {NewsTextMaxBytes, NewsTextMaxBytes, true},   {NewsTextMaxBytes, NewsTextMaxBytes + 1, false},
        {NewsTextMaxBytes, 2 * 1024 * 1024, false},   {VersionTextMaxBytes, VersionTextMaxBytes, true},
        {VersionTextMaxBytes, VersionTextMaxBytes + 1, false},
    };
    for (const auto& c : cases)
        for (const char* kind : {"/announced", "/streamed"}) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(c.size) + " cap " + std::to_string(c.cap));
            const std::string text = FetchWebText(server.Url(std::string(kind) + std::to_string(c.size)), c.cap);
            EXPECT_EQ(text.size(), c.fetched ? c.size : 0u);
            std::string kept = "vorher";
            // The empty string and nullptr take the place of the trusted-certificate file and the
            // stop flag; the fifth argument is the cap.
            EXPECT_EQ(FetchHttpText(server.Url(std::string(kind) + std::to_string(c.size)), kept, std::string(),
                                    nullptr, c.cap),
                      c.fetched);
            if (!c.fetched) {
                EXPECT_EQ(kept, "vorher");
            }
        }
}

TEST_F(WebTextTest, AddressesThatNameNoFileOrNoServerFail)
{
    // A free port: bound but not listening, so a connection is refused.
    const int blocker = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Binding to port 0 lets the system pick a free port; without listen, a connection to it is
    // refused.
    ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::getsockname(blocker, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::string closedPort = std::to_string(ntohs(addr.sin_port));

    const std::string port = std::to_string(server.Port());
    // No path, a query without a path, an ftp scheme, a refused port and an empty address.
    for (const std::string& address : {"http://127.0.0.1:" + port, "http://127.0.0.1:" + port + "?x=/y",
                                       "ftp://127.0.0.1:" + port + "/version.txt",
                                       "http://127.0.0.1:" + closedPort + "/version.txt", std::string()}) {
        std::string text = "vorher";
        EXPECT_FALSE(FetchHttpText(address, text)) << address;
        EXPECT_EQ(text, "vorher");
    }
    ::close(blocker);
    // None of these reached the server, although three of them name its port.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(FetchHttpText, AStopFlagBreaksASlowDownloadOff)
{
    std::atomic<bool> release{false};
    LocalHttpServer server([&](const std::string&) {
        for (int i = 0; i < 6000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return LocalHttpServer::Response("200 OK", "spät");
    });
    ASSERT_TRUE(server.Running());
    std::atomic<bool> stop{false};
    // Waits until the server has logged the request, so the stop comes in the middle of the
    // download.
    std::thread stopper([&] {
        while (server.Requests().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop = true;
    });
    std::string text = "vorher";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FetchHttpText(server.Url("/slow.txt"), text, std::string(), &stop));
    // Well before the download's own time-out: the flag broke it off (the
    // margin is for a busy machine).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(text, "vorher");
    stopper.join();
    release = true;
    // Set before the start: nothing is asked at all.
    EXPECT_TRUE(FetchWebText(server.Url("/version.txt"), NewsTextMaxBytes, &stop).empty());
    // The second fetch added no request to the log, because the flag was already set.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(FetchWebText, TheVersionSetForTestsGivesTheDigits)
{
    LocalHttpServer server([](const std::string& request) {
        return LocalHttpServer::Response("200 OK", RequestPath(request));
    });
    ASSERT_TRUE(server.Running());
    SetProgramFileVersion("7.2.1.1");
    EXPECT_EQ(ProgramVersionInfo().FileVersion, "7.2.1.1");
    EXPECT_EQ(FetchWebText(server.Url("/v%s.txt"), VersionTextMaxBytes), "/v7211.txt");
    SetProgramFileVersion(std::string());
    EXPECT_EQ(ProgramVersionInfo().FileVersion, TAVLO_VERSION_TEXT);
}

TEST(FillAddressTemplate, OnlyPercentSAndDoublePercentAreFilled)
{
    struct Case {
        const char* templ;
        const char* address;
    };
    // Other percent sequences and a lone trailing "%" pass through unchanged.
    const Case cases[] = {
        {"https://example.org/version%s.txt", "https://example.org/version7300.txt"},
        {"https://example.org/version.txt", "https://example.org/version.txt"},
        {"a%%s", "a%s"},
        {"%s/%s", "7300/7300"},
        {"%d%x%n%", "%d%x%n%"},
        {"%%%s", "%7300"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillAddressTemplate(c.templ, "7300"), c.address) << c.templ;
}

TEST(FetchWebText, TwoThreadsDownloadAtTheSameTime)
{
    InitWebAccess();
    LocalHttpServer server(Answer, 20);
    ASSERT_TRUE(server.Running());
    // Each thread writes only its own five slots, so the vector needs no lock.
    std::vector<std::string> results(10);
    auto worker = [&](int first) {
        for (int i = first; i < first + 5; ++i)
            results[static_cast<std::size_t>(i)] = FetchWebText(server.Url("/news_%s.txt"), NewsTextMaxBytes);
    };
    std::thread a(worker, 0);
    std::thread b(worker, 5);
    a.join();
    b.join();
    for (const auto& r : results)
        EXPECT_EQ(r, "7.3.0.1\n");
}

namespace {

bool HaveOpenSsl()
{
    // command -v exits 0 only when openssl is found on the PATH.
    return std::system("command -v openssl >/dev/null 2>&1") == 0;
}

// A self-signed certificate and its key; subjectAltName as openssl writes it.
bool MakeCertificate(const TempFolder& dir, const std::string& name, const std::string& altName)
{
    // An unencrypted P-256 key (-nodes) valid for two days; both paths are single-quoted for the
    // shell.
    const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                            " -subj /CN=tavlo-test -addext subjectAltName=" + altName
                            + " -keyout '" + dir.File(name + ".key") + "' -out '" + dir.File(name + ".pem")
                            + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

int FreeLocalPort()
{
    // Binds to port 0 and reads back the port the system chose, then closes the socket; 0 means
    // failure. The port can be taken by someone else before s_server binds it.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// openssl's test server on 127.0.0.1, answering every GET with status 200
// and a page of its own. It serves a few connections and ends; the
// destructor ends it earlier, and it dies with the test process.
class LocalTlsServer {
public:
    LocalTlsServer(const std::string& cert, const std::string& key)
    {
        port_ = FreeLocalPort();
        int out[2];
        // On failure pid_ stays -1 and ready_ false, so Ready() reports it and the destructor does
        // nothing.
        if (port_ == 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        const std::string accept = "127.0.0.1:" + std::to_string(port_);
        // The child dies with the parent (PR_SET_PDEATHSIG), writes stdout to the pipe and
        // discards stderr; -www answers each GET with a status page and -naccept 4 ends the server
        // after four connections. Exit code 127 means exec failed.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(out[1], STDOUT_FILENO);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, STDERR_FILENO);
            ::execlp("openssl", "openssl", "s_server", "-accept", accept.c_str(), "-cert", cert.c_str(), "-key",
                     key.c_str(), "-www", "-naccept", "4", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // Ready once it says so.
        std::string said;
        char buf[256];
        pollfd p{out[0], POLLIN, 0};
        // Reads until "ACCEPT" appears, ten seconds pass without output, or the pipe reaches EOF
        // or fails; closing the parent's write end first is what makes EOF possible once the child
        // exits.
        while (pid_ > 0 && said.find("ACCEPT") == std::string::npos && ::poll(&p, 1, 10000) > 0) {
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            said.append(buf, static_cast<std::size_t>(n));
        }
        ready_ = said.find("ACCEPT") != std::string::npos;
        ::close(out[0]);
    }
    ~LocalTlsServer()
    {
        // SIGTERM, then waitpid so the child is reaped before the test's temporary files go.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Ready() const { return ready_; }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int port_ = 0;
    pid_t pid_ = -1;
    bool ready_ = false;
};

} // namespace

TEST(FetchHttpTextTls, SelfSignedCertificateIsRefusedUnlessTrusted)
{
    if (!HaveOpenSsl())
        GTEST_SKIP() << "openssl is not installed";
    InitWebAccess();
    TempFolder dir;
    ASSERT_TRUE(MakeCertificate(dir, "local", "IP:127.0.0.1"));
    LocalTlsServer server(dir.File("local.pem"), dir.File("local.key"));
    ASSERT_TRUE(server.Ready());

    std::string text = "vorher";
    // Not trusted by default, so the self-signed certificate is refused.
    EXPECT_FALSE(FetchHttpText(server.Url("/version.txt"), text));
    EXPECT_EQ(text, "vorher");
    // With its own certificate file trusted, the fetch succeeds and returns s_server's HTML status
    // page.
    EXPECT_TRUE(FetchHttpText(server.Url("/version.txt"), text, dir.File("local.pem")));
    EXPECT_NE(text.find("<HTML>"), std::string::npos);
}

TEST(FetchHttpTextTls, TrustedCertificateForAnotherHostIsRefused)
{
    if (!HaveOpenSsl())
        GTEST_SKIP() << "openssl is not installed";
    InitWebAccess();
    TempFolder dir;
    // The certificate names only DNS:tavlo.invalid, so even when trusted it does not match
    // 127.0.0.1.
    ASSERT_TRUE(MakeCertificate(dir, "other", "DNS:tavlo.invalid"));
    LocalTlsServer server(dir.File("other.pem"), dir.File("other.key"));
    ASSERT_TRUE(server.Ready());

    std::string text = "vorher";
    EXPECT_FALSE(FetchHttpText(server.Url("/version.txt"), text, dir.File("other.pem")));
    EXPECT_EQ(text, "vorher");
}
