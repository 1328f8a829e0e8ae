/*
 * One server thread polls the listening socket, a wake pipe and every open connection, and does
 * all the accepting, reading and writing. Calls from the test only append pieces to a connection's
 * queue under mutex_ and write to the pipe, which makes the poll return. Received bytes are
 * recorded as chunks, cut into frames and handed to the responder, whose reply joins the same
 * queues. Connections are never removed from the vector, only marked closed, so an index stays
 * valid for the server's life.
 */
#include "game_server/game_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "game_server/frames.h"

namespace test_support {
namespace {

// Binds without listening, which is all ClosedPort needs. With wanted 0 the kernel picks a free
// port, so the real number is read back with getsockname. On failure it returns -1 and leaves port
// untouched.
int openLoopbackSocket(uint16_t& port, uint16_t wanted) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(wanted);
    socklen_t length = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        // Asks once more after the deadline, so a condition that came true during the last sleep
        // still counts.
        if (std::chrono::steady_clock::now() > deadline) return pred();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

GameServer::GameServer(uint16_t port) {
    listenFd_ = openLoopbackSocket(port_, port);
    if (listenFd_ >= 0 && ::listen(listenFd_, 64) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
    // Both pipe ends are nonblocking: the drain loop in run() must end when the pipe is empty, and
    // wake() must not hang when it is full.
    if (listenFd_ < 0 || ::pipe2(wakeFds_, O_NONBLOCK | O_CLOEXEC) != 0) return;
    thread_ = std::thread([this] { run(); });
}

GameServer::~GameServer() {
    // stop_ is set before the wake byte, so the loop sees it when poll returns. The join comes
    // before the closes because the thread uses these descriptors until it ends.
    stop_ = true;
    wake();
    if (thread_.joinable()) thread_.join();
    for (auto& c : connections_) {
        if (c->fd >= 0) ::close(c->fd);
    }
    if (listenFd_ >= 0) ::close(listenFd_);
    for (int fd : wakeFds_) {
        if (fd >= 0) ::close(fd);
    }
}

void GameServer::setGreeting(Greeting greeting) {
    std::lock_guard<std::mutex> lock(mutex_);
    greeting_ = std::move(greeting);
}

void GameServer::setPumpCounter(const std::atomic<int>* counter) { pumpCounter_ = counter; }

void GameServer::setResponder(Responder responder) {
    std::lock_guard<std::mutex> lock(mutex_);
    responder_ = std::move(responder);
}

int GameServer::currentPump() const {
    // Loads the pointer once, so a setPumpCounter(nullptr) from the test cannot slip in between
    // the check and the read.
    const std::atomic<int>* counter = pumpCounter_;
    return counter ? counter->load() : -1;
}

void GameServer::wake() {
    if (wakeFds_[1] >= 0) {
        const char b = 1;
        // A failed write to a full pipe loses nothing: the bytes already in it wake the poll.
        [[maybe_unused]] ssize_t n = ::write(wakeFds_[1], &b, 1);
    }
}

void GameServer::run() {
    std::vector<pollfd> fds;
    while (!stop_) {
        // Rebuilt on every pass: slot 0 is the wake pipe, slot 1 the listener, and slot i + 2
        // connection i.
        fds.clear();
        fds.push_back({wakeFds_[0], POLLIN, 0});
        fds.push_back({listenFd_, POLLIN, 0});
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& c : connections_) {
                short events = 0;
                // End of stream stays readable, so polling a closed peer for input would make the
                // loop spin.
                if (c->fd >= 0 && !c->peerClosed) events |= POLLIN;
                // An idle socket is nearly always writable, so POLLOUT is asked for only while
                // pieces wait.
                if (c->fd >= 0 && !c->out.empty()) events |= POLLOUT;
                // poll skips an entry with fd -1, but the entry keeps its place so that the i - 2
                // mapping holds.
                fds.push_back({events ? c->fd : -1, events, 0});
            }
        }
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(wakeFds_[0], drain, sizeof drain) > 0) {
            }
        }
        // Clients accepted here have no slot in fds yet. The loop below is bounded by fds, so they
        // are first read on the next pass.
        if (fds[1].revents & POLLIN) acceptAll();
        for (size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            // A hangup or error is also sent to readFrom, where recv turns it into peerClosed. The
            // call comes before the lock because readFrom takes the non-recursive mutex_ itself.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) readFrom(i - 2);
            std::lock_guard<std::mutex> lock(mutex_);
            writeTo(*connections_[i - 2]);
        }
        // Pieces queued by the test since the poll started.
        std::lock_guard<std::mutex> lock(mutex_);
        // This also sends greetings to clients just accepted and broadcasts queued on connections
        // that had no event of their own.
        for (auto& c : connections_) writeTo(*c);
    }
}

void GameServer::acceptAll() {
    for (;;) {
        // Takes every waiting client, until accept4 fails because none is left.
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.push_back(std::move(c));
        // The greeting runs with mutex_ held, so a call from it into the server's locking methods
        // would deadlock.
        if (greeting_) deliver(connections_.size() - 1, greeting_(connections_.size() - 1));
    }
}

void GameServer::readFrom(size_t index) {
    char buffer[65536];
    for (;;) {
        int fd;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The lock is dropped during recv. The descriptor stays good meanwhile, since only
            // this thread closes it while the loop runs.
            fd = connections_[index]->fd;
        }
        if (fd < 0) return;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        std::lock_guard<std::mutex> lock(mutex_);
        Connection& c = *connections_[index];
        // Zero is end of stream, and a real error is treated the same way. The would-block and
        // interrupted cases just return below, and poll reports any data still unread.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            c.peerClosed = true;
            return;
        }
        if (n < 0) return;
        // Read once per chunk, so all frames completed by that chunk carry the same pump number.
        const int pump = currentPump();
        c.received += size_t(n);
        c.chunks.push_back({std::string(buffer, size_t(n)), pump});
        if (c.framingBroken) continue;
        c.unparsed.append(buffer, size_t(n));
        size_t offset = 0;
        // Cuts every complete frame and keeps the rest for the next read. With 19 bytes waiting
        // and a first size word of 15, one frame is taken, offset becomes 15, and the 4 bytes left
        // are too few for a header.
        while (c.unparsed.size() - offset >= 8) {
            const int32_t size = readLe32(c.unparsed, offset);
            // A size below 8 does not even cover the header, and 0 would never move offset on. No
            // later frame start can be found after it.
            if (size < 8) {
                c.framingBroken = true;
                break;
            }
            if (c.unparsed.size() - offset < size_t(size)) break;
            Frame f{size, readLe32(c.unparsed, offset + 4), c.unparsed.substr(offset, size_t(size)),
                    pump};
            offset += size_t(size);
            c.frames.push_back(f);
            // The responder also runs under mutex_. Its reply is only queued here; run() writes it
            // after readFrom returns.
            if (responder_) deliver(index, responder_(index, f));
        }
        c.unparsed.erase(0, offset);
    }
}

// Queues the sender's own bytes, then the broadcast, then the close or reset, so a closing client
// still gets both texts first. No wake is needed, because this runs on the server thread ahead of
// its write step.
void GameServer::deliver(size_t index, Reply reply) {
    Connection& c = *connections_[index];
    if (!reply.bytes.empty()) {
        c.pending += reply.bytes.size();
        c.out.push_back({Piece::Bytes, std::move(reply.bytes)});
    }
    if (!reply.broadcast.empty()) {
        for (auto& to : connections_) {
            if (to->fd < 0) continue;
            to->pending += reply.broadcast.size();
            to->out.push_back({Piece::Bytes, reply.broadcast});
        }
    }
    if (reply.close) c.out.push_back({Piece::Close, {}});
    if (reply.reset) c.out.push_back({Piece::Reset, {}});
}

// Needs mutex_ held. Sends from the front of the queue until it is empty or the kernel takes no
// more.
void GameServer::writeTo(Connection& c) {
    while (c.fd >= 0 && !c.out.empty()) {
        Piece& p = c.out.front();
        if (p.kind != Piece::Bytes) {
            // Reached only when every piece queued earlier has been fully written. endConnection
            // empties the queue, so p must not be used afterwards.
            endConnection(c, p.kind == Piece::Reset);
            return;
        }
        // MSG_NOSIGNAL turns a write to a vanished client into an error instead of a SIGPIPE that
        // would kill the test process.
        const ssize_t n =
            ::send(c.fd, p.bytes.data() + p.written, p.bytes.size() - p.written, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            // The client is gone: nothing more can be written.
            c.pending = 0;
            c.out.clear();
            return;
        }
        p.written += size_t(n);
        c.pending -= size_t(n);
        // After a short write the piece stays in front with its written count, and the next
        // writeTo goes on from there.
        if (p.written < p.bytes.size()) return;
        c.out.pop_front();
    }
}

void GameServer::endConnection(Connection& c, bool reset) {
    if (reset) {
        // Lingering for zero seconds makes close() drop the connection with RST instead of FIN.
        const linger hard{1, 0};
        ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    ::close(c.fd);
    // The -1 marks the slot as closed for run(), deliver() and the destructor.
    c.fd = -1;
    c.pending = 0;
    c.out.clear();
}

// An unknown connection is ignored. The wake comes after the lock is released, so the server
// thread does not wake only to wait for it.
void GameServer::queue(size_t connection, Piece piece) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (connection >= connections_.size()) return;
        Connection& c = *connections_[connection];
        c.pending += piece.bytes.size();
        c.out.push_back(std::move(piece));
    }
    wake();
}

void GameServer::send(size_t connection, std::string bytes) {
    queue(connection, {Piece::Bytes, std::move(bytes)});
}

// Seven bytes with pieceSize 3 are queued as 3, 3 and 1. pieceSize must be above 0, or the loop
// would not advance.
void GameServer::sendInPieces(size_t connection, const std::string& bytes, size_t pieceSize) {
    for (size_t at = 0; at < bytes.size(); at += pieceSize)
        send(connection, bytes.substr(at, pieceSize));
}

void GameServer::closeConnection(size_t connection) { queue(connection, {Piece::Close, {}}); }

void GameServer::resetConnection(size_t connection) { queue(connection, {Piece::Reset, {}}); }

// Runs read under the lock and returns its result by value, so getters hand out snapshots while
// the server thread keeps recording. An index not yet accepted gives fallback.
template <typename T>
T GameServer::withConnection(size_t connection, T fallback,
                             const std::function<T(const Connection&)>& read) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (connection >= connections_.size()) return fallback;
    return read(*connections_[connection]);
}

size_t GameServer::connectionCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_.size();
}

bool GameServer::waitForConnections(size_t n, std::chrono::milliseconds limit) const {
    return waitFor([&] { return connectionCount() >= n; }, limit);
}

size_t GameServer::pendingBytes(size_t connection) const {
    return withConnection<size_t>(connection, 0, [](const Connection& c) { return c.pending; });
}

// Looks at the queue and not at pendingBytes, because a close or reset piece holds no bytes. A
// connection that does not exist counts as sent.
bool GameServer::waitUntilSent(size_t connection, std::chrono::milliseconds limit) const {
    return waitFor(
        [&] {
            return withConnection<bool>(connection, true,
                                        [](const Connection& c) { return c.out.empty(); });
        },
        limit);
}

std::vector<GameServer::Frame> GameServer::frames(size_t connection) const {
    return withConnection<std::vector<Frame>>(connection, {},
                                              [](const Connection& c) { return c.frames; });
}

std::vector<GameServer::Chunk> GameServer::chunks(size_t connection) const {
    return withConnection<std::vector<Chunk>>(connection, {},
                                              [](const Connection& c) { return c.chunks; });
}

size_t GameServer::bytesReceived(size_t connection) const {
    return withConnection<size_t>(connection, 0, [](const Connection& c) { return c.received; });
}

size_t GameServer::frameCount(size_t connection) const {
    return withConnection<size_t>(connection, 0,
                                  [](const Connection& c) { return c.frames.size(); });
}

// Counts raw bytes, so it still makes progress after framingBroken, when frameCount no longer
// grows.
bool GameServer::waitForBytes(size_t connection, size_t n, std::chrono::milliseconds limit) const {
    return waitFor([&] { return bytesReceived(connection) >= n; }, limit);
}

bool GameServer::waitForFrames(size_t connection, size_t n, std::chrono::milliseconds limit) const {
    return waitFor([&] { return frameCount(connection) >= n; }, limit);
}

bool GameServer::peerClosed(size_t connection) const {
    return withConnection<bool>(connection, false,
                                [](const Connection& c) { return c.peerClosed; });
}

bool GameServer::waitForPeerClosed(size_t connection, std::chrono::milliseconds limit) const {
    return waitFor([&] { return peerClosed(connection); }, limit);
}

bool GameServer::framingBroken(size_t connection) const {
    return withConnection<bool>(connection, false,
                                [](const Connection& c) { return c.framingBroken; });
}

ClosedPort::ClosedPort() { fd_ = openLoopbackSocket(port_, 0); }

ClosedPort::~ClosedPort() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace test_support
