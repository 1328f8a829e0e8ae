// A transport client for tests: records its hooks with the pump they ran in,
// lets a test act inside them, and opens the transport-free seam.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game_server/frames.h"
#include "net/uv_client.h"

namespace nettest {

// Midnight 2015-01-24 UTC: where the manual clock of these tests starts.
inline constexpr int64_t kStartTime = 1422057600;

// The manual clock the transport reads in these tests.
void setTime(int64_t seconds);
void useManualClock();
void useDefaultClock();

class TestClient : public net::UVClient {
public:
    struct Event {
        enum Kind { Connect, Close, Frame } kind;
        int32_t id = 0;
        std::string bytes;  // a frame's bytes, header included
        int pump = 0;
    };

    explicit TestClient(std::atomic<int>& pumps) : pumps_(pumps) {}

    // One pump, counted.
    void pump();
    // Pumps until pred holds (false when the limit passes first).
    bool pumpUntil(const std::function<bool()>& pred, int limitMs = 10000);

    size_t count(Event::Kind kind) const;
    size_t frameCount() const { return frameCount_; }
    std::vector<Event> frames() const;
    std::vector<int32_t> frameIds() const;

    // Called from inside the hooks after they are recorded.
    std::function<void()> whenConnected;
    std::function<void()> whenClosed;
    std::function<void(const Event&)> whenFrame;

    std::vector<Event> events;
    std::vector<int64_t> pings;  // the times sendPing was called with

    // Queues a ping frame (id 3, the decimal time), as the connections do.
    void sendPing(int64_t now) override;
    int sendBytes(const std::string& bytes) { return send(bytes.data(), unsigned(bytes.size())); }

    using net::UVClient::cutFrames;
    using net::UVClient::receiveBytes;
    int receive(const std::string& bytes) {
        return receiveBytes(bytes.data(), unsigned(bytes.size()));
    }

protected:
    void onConnect() override;
    void onClose() override;
    void onDispatchEvent(const net::XPROTO_PACKET_HEADER* frame) override;

private:
    std::atomic<int>& pumps_;
    size_t frameCount_ = 0;
};

}  // namespace nettest
