// GameServer: a scripted TCP server on 127.0.0.1 for tests over loopback.
//
// It runs on its own thread with its own sockets (poll), never on the client's
// event loop. It accepts any number of clients (numbered 0, 1, ... in accept
// order), records every chunk of bytes it reads and every frame of the common
// 8-byte header (int32 size including the header, int32 id, little-endian)
// cut from them, each with the client pump during which it arrived (read from
// a counter the test owns), and sends what the test or a responder scripts.
//
// Sending is ordered per connection and never blocks the test: send() queues
// one write, sendInPieces() several; closeConnection() sends FIN and
// resetConnection() RST once everything queued before them has been written.
// Bytes are written with TCP_NODELAY, one send() call per piece.
//
// A greeting, when set, is sent to each client as it is accepted. A reply's
// broadcast bytes go to every connection still open, the sender's included
// (a chat line reaches every client), after the bytes for the sender alone.
// server_script.h scripts both.
//
// Frames whose size word is below 8 stop the frame recording of that
// connection (framingBroken); its chunks are still recorded.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

using namespace std::chrono_literals;
inline constexpr std::chrono::milliseconds kWaitLimit = 10s;

// Polls pred every millisecond until it holds or the limit passes.
bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit = kWaitLimit);

class GameServer {
public:
    struct Frame {
        int32_t size;
        int32_t id;
        std::string bytes;  // the whole frame, header included
        int pump;           // counter value when its last byte arrived (-1 without a counter)
    };
    struct Chunk {
        std::string bytes;  // what one read returned
        int pump;
    };
    // What a responder sends back for a received frame, and what it does after.
    struct Reply {
        std::string bytes;
        bool close = false;
        bool reset = false;
        std::string broadcast;  // to every open connection, after bytes
    };
    using Responder = std::function<Reply(size_t connection, const Frame& frame)>;
    using Greeting = std::function<Reply(size_t connection)>;

    // Listening on 127.0.0.1 at port (0: a free port) when listening() is true.
    explicit GameServer(uint16_t port = 0);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    bool listening() const { return listenFd_ >= 0; }
    uint16_t port() const { return port_; }

    // The counter read when bytes arrive (the test's pump count); may be null.
    void setPumpCounter(const std::atomic<int>* counter);
    // Called on the server thread for every frame received; its reply is queued
    // at once. It must not call the server's own methods.
    void setResponder(Responder responder);
    // Called on the server thread for every accepted client; same rules.
    void setGreeting(Greeting greeting);

    size_t connectionCount() const;
    bool waitForConnections(size_t n, std::chrono::milliseconds limit = kWaitLimit) const;

    void send(size_t connection, std::string bytes);
    void sendInPieces(size_t connection, const std::string& bytes, size_t pieceSize);
    void closeConnection(size_t connection);
    void resetConnection(size_t connection);
    // Bytes queued and not yet handed to the kernel.
    size_t pendingBytes(size_t connection) const;
    bool waitUntilSent(size_t connection, std::chrono::milliseconds limit = kWaitLimit) const;

    std::vector<Frame> frames(size_t connection) const;
    std::vector<Chunk> chunks(size_t connection) const;
    size_t bytesReceived(size_t connection) const;
    size_t frameCount(size_t connection) const;
    bool waitForBytes(size_t connection, size_t n,
                      std::chrono::milliseconds limit = kWaitLimit) const;
    bool waitForFrames(size_t connection, size_t n,
                       std::chrono::milliseconds limit = kWaitLimit) const;
    // The client closed its end (end of stream or an error on read).
    bool peerClosed(size_t connection) const;
    bool waitForPeerClosed(size_t connection, std::chrono::milliseconds limit = kWaitLimit) const;
    bool framingBroken(size_t connection) const;

private:
    struct Piece {
        enum Kind { Bytes, Close, Reset } kind = Bytes;
        std::string bytes;
        size_t written = 0;
    };
    struct Connection {
        int fd = -1;
        bool peerClosed = false;
        bool framingBroken = false;
        std::string unparsed;
        std::deque<Piece> out;
        size_t pending = 0;
        size_t received = 0;
        std::vector<Chunk> chunks;
        std::vector<Frame> frames;
    };

    void run();
    void wake();
    void queue(size_t connection, Piece piece);
    void acceptAll();
    void readFrom(size_t index);
    void writeTo(Connection& c);
    void endConnection(Connection& c, bool reset);
    void deliver(size_t index, Reply reply);  // mutex held
    int currentPump() const;
    template <typename T>
    T withConnection(size_t connection, T fallback,
                     const std::function<T(const Connection&)>& read) const;

    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<const std::atomic<int>*> pumpCounter_{nullptr};

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> connections_;
    Responder responder_;
    Greeting greeting_;
    std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections: bound, never listening, held
// for the object's life so no one else takes it.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace test_support
