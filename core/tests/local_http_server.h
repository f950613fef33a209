// A small HTTP server for tests, on 127.0.0.1 only, in a thread of the test
// process. It answers each request with the raw response that its handler
// builds from the request line and headers, serves a bounded number of
// connections, and stops by itself after its lifetime or when destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavlo {

// One connection carries one request: the server reads up to the end of the headers, records the
// text, sends the handler's reply and closes.
class LocalHttpServer {
public:
    using Handler = std::function<std::string(const std::string& request)>;

    // Binding port 0 lets the system pick a free port, which getsockname reads back. On any
    // failure the listener is closed and port_ stays 0, so Running() is false and no thread
    // starts.
    explicit LocalHttpServer(Handler handler, int maxConnections = 16,
                             std::chrono::seconds lifetime = std::chrono::seconds(30))
        : handler_(std::move(handler)), maxConnections_(maxConnections),
          deadline_(std::chrono::steady_clock::now() + lifetime)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0)
            return;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        // The backlog of 8 bounds the connections waiting to be accepted, not the total served.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 8) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ::close(listener_);
            listener_ = -1;
            return;
        }
        port_ = ntohs(addr.sin_port);
        // The thread starts last, after listener_ and port_ are set, so Serve never sees them half
        // made.
        thread_ = std::thread([this] { Serve(); });
    }

    // Serve notices stop_ only between its waits, so joining can take up to one 2-second read wait
    // plus the handler's time. The listener is closed after the join so the thread never polls a
    // closed descriptor.
    ~LocalHttpServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Running() const { return port_ != 0; }
    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Returns a copy under the lock, because the serving thread appends while the test reads.
    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    // A response with status line, length and body.
    static std::string Response(const std::string& status, const std::string& body,
                                const std::string& extraHeaders = std::string())
    {
        // Content-Length counts the body's bytes. Each header in extraHeaders must end in "\r\n",
        // since the blank line follows right after them.
        return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
               + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }

private:
    bool WaitReadable(int fd, int ms) const
    {
        pollfd p{fd, POLLIN, 0};
        // A timeout and a poll error both read as not ready.
        return ::poll(&p, 1, ms) > 0;
    }

    void Serve()
    {
        int served = 0;
        // The loop ends on stop_, on maxConnections_ accepted connections, or at the deadline. The
        // 50 ms poll keeps each check that frequent while idle.
        while (!stop_ && served < maxConnections_ && std::chrono::steady_clock::now() < deadline_) {
            if (!WaitReadable(listener_, 50))
                continue;
            const int conn = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (conn < 0)
                continue;
            // A connection counts as served even if it brings no request.
            ++served;
            std::string request;
            char buf[4096];
            // Reading stops at the blank line after the headers, at 64 KiB, or after 2 s of
            // silence. A body is kept only as far as it arrived with those reads.
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536
                   && WaitReadable(conn, 2000)) {
                const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // The request is recorded before the handler runs, even when it is empty or cut
                // short.
                requests_.push_back(request);
            }
            const std::string response = handler_(request);
            std::size_t sent = 0;
            while (sent < response.size()) {
                // MSG_NOSIGNAL turns a vanished client into a failed send instead of a SIGPIPE
                // that would end the test process.
                const ssize_t n = ::send(conn, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(conn, SHUT_RDWR);
            ::close(conn);
        }
    }

    Handler handler_;
    int maxConnections_;
    std::chrono::steady_clock::time_point deadline_;
    int listener_ = -1;
    int port_ = 0;
    // Atomic because the destructor writes it on the test's thread while Serve reads it on its
    // own.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Mutable so the const Requests() can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

} // namespace tavlo
