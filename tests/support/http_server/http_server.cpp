/*
 * Answers HTTP over loopback with one accepting thread and one worker thread per connection, each
 * connection carrying a single request. The constructor binds, listens and starts acceptLoop,
 * which hands each accepted descriptor to serve; serve reads and parses the request, gets a Reply
 * through answerFor and writes it out. Routes, recorded requests, open descriptors and workers are
 * shared under mutex_, while stopping_ is an atomic that the loops poll. The destructor wakes
 * whatever is blocked on a socket or a delay, then joins the accepting thread before the workers.
 */
#include "http_server/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace test_support {
namespace {

// Bounds the read loops for both the head and the body. The size is tested before each recv, so a
// buffer can pass it by up to one chunk less a byte.
constexpr std::size_t kMaxHead = 64 * 1024;

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a write to a departed
// client into an error return instead of a SIGPIPE that would end the test process.
bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Parses the request head (without the blank line); false when malformed.
bool parseHead(const std::string& head, HttpServer::Request& request) {
    std::size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const auto sp1 = first.find(' ');
    // A missing first space is passed on as npos, so the second search fails too and the check
    // below covers both.
    const auto sp2 = first.find(' ', sp1 == std::string::npos ? sp1 : sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
    request.method = first.substr(0, sp1);
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
    // "/a?x=1", the path "/a" and the query "x=1".
    request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    const auto mark = request.target.find('?');
    request.path = request.target.substr(0, mark);
    if (mark != std::string::npos) request.query = request.target.substr(mark + 1);
    while (lineEnd != std::string::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line =
            head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Names are lowered so that lookups such as "content-length" match any spelling; a
        // repeated header keeps its last value.
        request.headers[lower(line.substr(0, colon))] = trim(line.substr(colon + 1));
    }
    return true;
}

}  // namespace

HttpServer::HttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) std::abort();
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back below. Listening
    // starts before the constructor returns, so a client can connect at once.
    address.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 64) != 0) {
        std::perror("test http server");
        std::abort();
    }
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

HttpServer::~HttpServer() {
    // Set before mutex_ is taken: acceptLoop rechecks it under that lock, so a new descriptor is
    // either in openFds_ for the sweep below or closed by acceptLoop itself.
    stopping_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
    }
    stopped_.notify_all();
    ::shutdown(listenFd_, SHUT_RDWR);
    acceptThread_.join();
    ::close(listenFd_);
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        workers.swap(workers_);
    }
    // Joined without holding mutex_, since each worker locks it at the end of serve and would
    // otherwise deadlock.
    for (auto& worker : workers) worker.join();
}

std::string HttpServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

void HttpServer::route(const std::string& path, Reply reply) {
    route(path, Handler([reply](const Request&) { return reply; }));
}

void HttpServer::route(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Registering a path again replaces its earlier handler.
    routes_[path] = std::move(handler);
}

std::vector<HttpServer::Request> HttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::size_t HttpServer::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

std::uint16_t HttpServer::refusedPort() {
    // Bind a free port, then close it without listening.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

void HttpServer::acceptLoop() {
    while (!stopping_) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (stopping_) return;
            continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            ::close(fd);
            return;
        }
        openFds_.push_back(fd);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

HttpServer::Reply HttpServer::answerFor(const Request& request) {
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
        auto it = routes_.find(request.path);
        // The handler is copied so that it runs after the lock is released; it may then call route
        // or requests itself, and a slow one doesn't hold up other connections.
        if (it != routes_.end()) handler = it->second;
    }
    if (!handler) {
        Reply missing;
        missing.status = 404;
        return missing;
    }
    return handler(request);
}

void HttpServer::serve(int fd) {
    std::string received;
    char chunk[4096];
    std::size_t headEnd;
    // The search comes before the size test, so a blank line in the last chunk read is still
    // found. If the client leaves or the limit is reached first, headEnd stays npos and the answer
    // is 400.
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos &&
           received.size() < kMaxHead) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        received.append(chunk, static_cast<std::size_t>(n));
    }

    Request request;
    bool ok = headEnd != std::string::npos && parseHead(received.substr(0, headEnd), request);
    if (ok) {
        // The 4 skips the blank line's "\r\n\r\n"; body bytes that arrived together with the head
        // are kept.
        request.body = received.substr(headEnd + 4);
        const auto it = request.headers.find("content-length");
        const std::size_t want =
            it == request.headers.end() ? 0 : std::strtoul(it->second.c_str(), nullptr, 10);
        while (request.body.size() < want && request.body.size() < kMaxHead) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            request.body.append(chunk, static_cast<std::size_t>(n));
        }
    }

    Reply reply;
    if (ok) {
        reply = answerFor(request);
    } else {
        // A malformed request never reaches answerFor, so it is not recorded.
        reply.status = 400;
    }

    if (!reply.answer) {
        // Hold the connection, unanswered, until the client leaves or we stop.
        while (!stopping_ && ::recv(fd, chunk, sizeof chunk, 0) > 0) {
        }
    } else {
        if (reply.delay.count() > 0) {
            std::unique_lock<std::mutex> lock(mutex_);
            // Waiting releases mutex_, so other connections go on meanwhile, and the destructor's
            // notify cuts the delay short.
            stopped_.wait_for(lock, reply.delay, [this] { return stopping_.load(); });
        }
        std::string out =
            "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n";
        for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
        out += "\r\n";
        out += reply.body;
        if (!stopping_) sendAll(fd, out);
        ::shutdown(fd, SHUT_WR);
        // Let the client read everything before the socket goes away.
        while (::recv(fd, chunk, sizeof chunk, 0) > 0) {
        }
    }

    std::lock_guard<std::mutex> lock(mutex_);
    // The descriptor is removed and closed under one lock; otherwise the destructor could shut
    // down a number the system had already reused.
    openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), fd), openFds_.end());
    ::close(fd);
}

}  // namespace test_support
