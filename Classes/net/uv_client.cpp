#include "net/uv_client.h"

#include <csignal>
#include <cstdlib>
#include <mutex>

#include "engine/base/log.h"
#include "net/clock.h"
#include "net/inflate.h"

namespace net {

// One TCP handle per connection attempt, on the heap: libuv holds it until
// close_cb, which may run after its client is gone (the client then detaches
// by clearing owner). A fresh handle per attempt also means a handle is never
// initialised again while libuv still holds it.
struct UVClient::Socket {
    uv_tcp_t tcp;
    uv_connect_t connect;
    UVClient* owner = nullptr;
    bool* closed = nullptr;  // set by close_cb when a destructor waits for it
};

namespace {

// Each write owns its chunk until libuv reports it done.
struct WriteRequest {
    uv_write_t req;
    char chunk[kWriteChunk];
};

// Inside a pump or a wait for a close: a destructor must not wait for libuv
// from here, and the loop is not closed.
int pumpDepth = 0;
// libuv's loop is not reentrant: a pump started from inside a callback runs no pass.
bool inPass = false;

struct PumpScope {
    PumpScope() { ++pumpDepth; }
    ~PumpScope() { --pumpDepth; }
};

void runPass() {
    if (inPass) return;
    PumpScope scope;
    inPass = true;
    uv_run(eventLoop(), UV_RUN_NOWAIT);
    inPass = false;
}

// Writing to a connection the peer has reset must fail with EPIPE (noticed by
// the read side) instead of ending the process.
void ignoreSigpipe() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

}  // namespace

uv_loop_t* eventLoop() { return uv_default_loop(); }

bool closeEventLoop() {
    if (pumpDepth > 0) return false;
    uv_loop_t* loop = eventLoop();
    // Handles of destroyed clients may still be closing; a pass or two finishes them.
    for (int pass = 0; pass < 4; ++pass) {
        if (uv_loop_close(loop) == 0) return true;
        runPass();
    }
    return false;
}

UVClient::UVClient() {
    buffer_init(&sendQueue_);
    buffer_init(&receiveQueue_);
}

UVClient::~UVClient() {
    if (socket_ != nullptr) {
        Socket* s = socket_;
        socket_ = nullptr;
        open_ = false;
        s->owner = nullptr;  // no hook runs for a client being destroyed
        auto* handle = reinterpret_cast<uv_handle_t*>(&s->tcp);
        if (!uv_is_closing(handle)) uv_close(handle, close_cb);
        if (pumpDepth == 0) {
            bool closed = false;
            s->closed = &closed;
            while (!closed) runPass();
        }
        // Inside a pump the handle is released by a later pass.
    }
    buffer_free(&sendQueue_);
    buffer_free(&receiveQueue_);
}

bool UVClient::connect(const char* host, unsigned int port) {
    if (open_) return true;
    if (socket_ != nullptr) {
        engine::log("net: connect while the previous close is completing");
        return false;
    }
    sockaddr_in addr{};
    if (host == nullptr || port > 65535 || uv_ip4_addr(host, int(port), &addr) != 0) {
        engine::log("net: connect: not an IPv4 address and port: %s:%u", host ? host : "(null)",
                    port);
        return false;
    }
    ignoreSigpipe();

    auto* s = new Socket;
    int rc = uv_tcp_init(eventLoop(), &s->tcp);
    if (rc != 0) {
        delete s;
        engine::log("net: connect: %s", uv_strerror(rc));
        return false;
    }
    s->tcp.data = s;
    rc = uv_tcp_connect(&s->connect, &s->tcp, reinterpret_cast<const sockaddr*>(&addr), connect_cb);
    if (rc != 0) {
        // The handle is initialised: hand it back to libuv, with no owner to tell.
        uv_close(reinterpret_cast<uv_handle_t*>(&s->tcp), close_cb);
        engine::log("net: connect to %s:%u: %s", host, port, uv_strerror(rc));
        return false;
    }
    s->owner = this;
    socket_ = s;
    // A new connection starts clean: requests queued while closed would reach
    // the server before its login.
    buffer_clear(&sendQueue_);
    buffer_clear(&receiveQueue_);
    pingClock_ = clockNow();
    open_ = true;
    return true;
}

void UVClient::close() {
    if (!open_) return;
    open_ = false;
    uv_close(reinterpret_cast<uv_handle_t*>(&socket_->tcp), close_cb);
}

int UVClient::send(const char* data, unsigned int len) {
    return buffer_put(&sendQueue_, data, len);
}

void UVClient::sendPing(int64_t now) { pingClock_ = now; }

void UVClient::run_once() {
    if (!open_) {
        if (socket_ != nullptr) runPass();
        return;
    }
    PumpScope scope;
    const int64_t now = clockNow();
    if (now - pingClock_ > kPingInterval) sendPing(now);
    if (open_) writeChunk();
    if (open_ && !cutFrames()) {
        engine::log("net: frame size out of range, closing the connection");
        close();
    }
    runPass();
}

void UVClient::writeChunk() {
    if (buffer_available(&sendQueue_) == 0) return;
    auto* w = new WriteRequest;
    const int n = buffer_get(&sendQueue_, w->chunk, kWriteChunk);
    const uv_buf_t buf = uv_buf_init(w->chunk, unsigned(n));
    // A failed write is not retried: a broken connection is noticed by the read side.
    if (uv_write(&w->req, reinterpret_cast<uv_stream_t*>(&socket_->tcp), &buf, 1, write_cb) != 0)
        delete w;
}

int UVClient::receiveBytes(const char* data, unsigned int len) {
    return buffer_put(&receiveQueue_, data, len);
}

bool UVClient::cutFrames() {
    // Exactly 8 unread bytes are left for later, even a whole header-only frame.
    const bool wasOpen = open_;
    while (buffer_available(&receiveQueue_) > kFrameHeaderSize) {
        const int32_t size = readInt32(receiveQueue_.data + receiveQueue_.readPos);
        if (size < kFrameHeaderSize || size > kMaxFrameSize) return false;
        if (buffer_available(&receiveQueue_) < size) break;
        dispatchEvent(buffer_get(&receiveQueue_, unsigned(size)));
        // A hook closed the connection: what is left belongs to it and is dropped.
        if (wasOpen && !open_) break;
    }
    // A large frame's room is given back once everything is read.
    buffer_shrink(&receiveQueue_, kIdleReceiveBlock);
    return true;
}

int UVClient::dispatchEvent(const char* frame) {
    const int32_t size = readInt32(frame);
    if (size < kFrameHeaderSize) return size;
    uint32_t budget = kMaxInflatedSize;
    dispatchFrame(frame, uint32_t(size), 0, budget);
    return size;
}

void UVClient::dispatchFrame(const char* frame, uint32_t size, int depth, uint32_t& budget) {
    if (readInt32(frame + 4) != kContainerId) {
        onDispatchEvent(reinterpret_cast<const XPROTO_PACKET_HEADER*>(frame));
        return;
    }
    if (size < uint32_t(kContainerHeaderSize) || depth >= kMaxContainerDepth) return;

    char* inflated = nullptr;
    unsigned int length = 0;
    if (!zlib_uncompress(frame + kContainerHeaderSize, int(size - kContainerHeaderSize), &inflated,
                         length, budget)) {
        return;
    }
    budget -= length;
    const bool wasOpen = open_;
    for (uint32_t offset = 0; length - offset >= uint32_t(kFrameHeaderSize);) {
        const int32_t inner = readInt32(inflated + offset);
        if (inner < kFrameHeaderSize || uint32_t(inner) > length - offset) break;
        dispatchFrame(inflated + offset, uint32_t(inner), depth + 1, budget);
        offset += uint32_t(inner);
        if (wasOpen && !open_) break;
    }
    std::free(inflated);
}

void UVClient::connect_cb(uv_connect_t* req, int status) {
    auto* s = static_cast<Socket*>(req->handle->data);
    UVClient* client = s->owner;
    if (client == nullptr) return;
    // Reported whatever the status: owners install their disconnect handling
    // here, and a failed attempt is followed by onClose.
    client->onConnect();
    if (!client->open_ || client->socket_ != s) return;
    if (status < 0 ||
        uv_read_start(reinterpret_cast<uv_stream_t*>(&s->tcp), alloc_cb, read_cb) != 0) {
        client->close();
    }
}

void UVClient::alloc_cb(uv_handle_t* handle, size_t, uv_buf_t* buf) {
    UVClient* client = static_cast<Socket*>(handle->data)->owner;
    char* room = client ? buffer_malloc(&client->receiveQueue_, kReadReserve) : nullptr;
    // No room: libuv reports UV_ENOBUFS to read_cb, which closes.
    *buf = uv_buf_init(room, room ? kReadReserve : 0);
}

void UVClient::read_cb(uv_stream_t* stream, ssize_t nread, const uv_buf_t*) {
    UVClient* client = static_cast<Socket*>(stream->data)->owner;
    if (client == nullptr) return;
    if (nread > 0) {
        // The bytes already lie at the write position.
        buffer_commit(&client->receiveQueue_, unsigned(nread));
    } else if (nread < 0) {
        // Frames that arrived whole before the peer's close (a kick-out is
        // sent that way) are still dispatched, in order; a frame cut short
        // by the close is dropped with the queue.
        if (client->open_) client->cutFrames();
        client->close();
    }
}

void UVClient::write_cb(uv_write_t* req, int) { delete reinterpret_cast<WriteRequest*>(req); }

void UVClient::close_cb(uv_handle_t* handle) {
    auto* s = static_cast<Socket*>(handle->data);
    UVClient* client = s->owner;
    if (s->closed != nullptr) *s->closed = true;
    delete s;
    if (client == nullptr) return;

    client->socket_ = nullptr;
    client->onClose();
    // After the hook: an attempt started inside it sends its first ping at its first pump.
    client->pingClock_ = 0;
    // Unsent and unread bytes of the closed connection are dropped; an attempt
    // started inside the hook has emptied them already and keeps what it queued since.
    if (!client->open_) {
        buffer_free(&client->sendQueue_);
        buffer_free(&client->receiveQueue_);
    }
}

}  // namespace net
