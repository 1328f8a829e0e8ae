// A small HTTP/1.1 server on 127.0.0.1 for tests, on its own threads.
//
// It listens on a free port from construction to destruction and answers
// every request from a route chosen by the request's path (the query is not
// part of the match): a fixed Reply or a handler that builds one. A path
// without a route gets 404 with an empty body. Every request is recorded
// (method, target, path, query, headers, body) before it is answered, so a
// request that is never answered is recorded too.
//
// A reply may wait before answering (`delay`) or never answer at all
// (`answer = false`: the connection stays open, unanswered, until the client
// gives up or the server is destroyed). Replies carry Content-Length and
// close the connection.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

class HttpServer {
public:
    struct Request {
        std::string method;
        std::string target;  // path and query as sent
        std::string path;
        std::string query;  // after "?", without it; empty when there is none
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        std::chrono::milliseconds delay{0};
        bool answer = true;
    };

    using Handler = std::function<Reply(const Request&)>;

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `target` ("/path?query").
    std::string url(const std::string& target) const;

    void route(const std::string& path, Reply reply);
    void route(const std::string& path, Handler handler);

    std::vector<Request> requests() const;
    std::size_t requestCount() const;

    // A loopback port on which nothing listens (connections are refused).
    static std::uint16_t refusedPort();

private:
    void acceptLoop();
    void serve(int fd);
    Reply answerFor(const Request& request);

    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::map<std::string, Handler> routes_;
    std::vector<Request> requests_;
    std::vector<int> openFds_;
    std::vector<std::thread> workers_;
};

}  // namespace test_support
