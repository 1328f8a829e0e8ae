// net::UVClient: the TCP client under the game and the chat connections.
//
// A subclass implements three hooks and pumps run_once() once per tick on the
// engine thread; the client owns no thread. One pump, in this order:
//   1. a ping (virtual sendPing) when more than 60 s have passed since the
//      connect or the last ping;
//   2. at most 512 bytes of the send queue handed to libuv in one write;
//   3. every complete frame of the receive queue cut and dispatched, in stream
//      order; containers (id 5) are inflated and their frames dispatched in
//      their place, nested containers opened again;
//   4. one non-blocking pass of the shared event loop, which runs the libuv
//      callbacks of every client on it: bytes read in one pump are cut in the
//      next. When the peer ends the connection in the pass, the complete
//      frames received before its end are cut and dispatched first, in order,
//      before the close; a frame cut short by the end is dropped.
//
// Hooks:
//   onConnect()        a connection attempt completed, also a failed one;
//   onClose()          a close has completed, whoever started it. Every
//                      attempt that reported onConnect reports onClose after it;
//   onDispatchEvent()  one frame that is not a container; the pointer covers
//                      the whole frame (header and body) and is valid only
//                      during the call.
// A hook may send, close, and (inside onClose) connect again. A client must
// not be destroyed from inside its own hooks.
//
// Never: a frame size word below 8 or above kMaxFrameSize is not waited for;
// it closes the connection. A container under 12 bytes, one whose stream does
// not inflate, one nested deeper than kMaxContainerDepth, or one whose inflated
// bytes (nested containers included) pass kMaxInflatedSize is dropped whole;
// the connection stays open. Bytes queued while closed never reach a new
// connection: connect() empties both queues. Destroying a client waits for
// libuv to release its handle, without calling hooks.
//
// Every client shares libuv's default loop. It is never deleted inside a pass;
// closeEventLoop() closes it once at shut-down.
#pragma once

#include <uv.h>

#include <cstdint>

#include "net/buffer.h"
#include "net/xproto.h"

namespace net {

inline constexpr int64_t kPingInterval = 60;        // seconds; a ping goes out after more than this
inline constexpr unsigned int kWriteChunk = 512;    // bytes written per pump
inline constexpr unsigned int kReadReserve = 4096;  // bytes offered to each read
// A drained receive queue keeps a block up to this size and frees a larger one.
inline constexpr unsigned int kIdleReceiveBlock = 64 * 1024;

class UVClient {
public:
    UVClient();
    virtual ~UVClient();
    UVClient(const UVClient&) = delete;
    UVClient& operator=(const UVClient&) = delete;

    // One pump step (see above). Does nothing while closed; while a close is
    // completing it only runs the event-loop pass, so the close completes.
    virtual void run_once();
    // Appends an encoded frame to the send queue; returns the bytes queued, 0
    // when none could be. Later pumps write them.
    virtual int send(const char* data, unsigned int len);
    // Stores now as the ping clock. Overrides call this, then send their
    // schema's ping message.
    virtual void sendPing(int64_t now);

    // host: an IPv4 address in dotted-decimal text (no name is resolved).
    // Starts a connection and returns at once; the outcome arrives through
    // onConnect (and onClose after it when the attempt failed). True and no
    // change while already open; false, with no hook called, for a bad host or
    // port, while a close is still completing, or when libuv refuses.
    bool connect(const char* host, unsigned int port);
    // Ends the connection; onClose follows when libuv has completed the close.
    void close();
    bool isOpen() const { return open_; }
    // A close was started and libuv has not completed it yet.
    bool isClosing() const { return !open_ && socket_ != nullptr; }

    // The moment of the connect or of the last ping; 0 after a close completed.
    int64_t pingClock() const { return pingClock_; }
    const Buffer& sendQueue() const { return sendQueue_; }
    const Buffer& receiveQueue() const { return receiveQueue_; }

protected:
    virtual void onConnect() = 0;
    virtual void onClose() = 0;
    virtual void onDispatchEvent(const XPROTO_PACKET_HEADER* frame) = 0;

    // Handles one complete frame (a container is opened, any other frame goes
    // to onDispatchEvent) and returns its size field. The frame must hold the
    // bytes its size field gives, at least 8.
    int dispatchEvent(const char* frame);

    // Transport-free seam: bytes appended to the receive queue as if a read had
    // delivered them (returns the count, 0 when the queue cannot grow), and the
    // frame cutting of one pump. cutFrames returns false when a size word is out
    // of range; the pump then closes the connection.
    int receiveBytes(const char* data, unsigned int len);
    bool cutFrames();

private:
    struct Socket;

    static void connect_cb(uv_connect_t* req, int status);
    static void alloc_cb(uv_handle_t* handle, size_t suggested, uv_buf_t* buf);
    static void read_cb(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf);
    static void write_cb(uv_write_t* req, int status);
    static void close_cb(uv_handle_t* handle);

    void writeChunk();
    void dispatchFrame(const char* frame, uint32_t size, int depth, uint32_t& budget);

    bool open_ = false;
    Socket* socket_ = nullptr;  // the TCP handle of the current attempt, until its close completes
    int64_t pingClock_ = 0;
    Buffer sendQueue_;
    Buffer receiveQueue_;
};

// The event loop shared by every client (libuv's default loop).
uv_loop_t* eventLoop();
// Closes the shared loop at shut-down, after every client is destroyed; runs
// the passes that release handles still closing. False (loop kept) while a
// handle is still open or when called inside a pump.
bool closeEventLoop();

}  // namespace net
