/*
 * Drives the transport in tests and records what it does. The connect, close and frame hooks
 * append to one event list, which the counting and filtering methods read back. A pump raises the
 * shared counter before its pass, so events carry the number of the pass they ran in, even when
 * another client's pump caused them. The clock functions swap the transport's time source for a
 * settable value, which takes effect once useManualClock has installed it.
 */
#include "transport_client.h"

#include <chrono>
#include <thread>

#include "net/clock.h"

namespace nettest {
namespace {

std::atomic<int64_t> manualTime{kStartTime};

int64_t manualNow() { return manualTime.load(); }

}  // namespace

void setTime(int64_t seconds) { manualTime = seconds; }
void useManualClock() {
    manualTime = kStartTime;
    net::setClock(&manualNow);
}
void useDefaultClock() { net::setClock(nullptr); }

void TestClient::pump() {
    ++pumps_;
    run_once();
}

bool TestClient::pumpUntil(const std::function<bool()>& pred, int limitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pump();
        // Sleeps just when the pass did not satisfy pred, leaving the peer time to answer without
        // a busy loop.
        if (!pred()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

size_t TestClient::count(Event::Kind kind) const {
    size_t n = 0;
    for (const Event& e : events) n += e.kind == kind;
    return n;
}

std::vector<TestClient::Event> TestClient::frames() const {
    std::vector<Event> out;
    for (const Event& e : events) {
        if (e.kind == Event::Frame) out.push_back(e);
    }
    return out;
}

std::vector<int32_t> TestClient::frameIds() const {
    std::vector<int32_t> out;
    for (const Event& e : events) {
        if (e.kind == Event::Frame) out.push_back(e.id);
    }
    return out;
}

void TestClient::sendPing(int64_t now) {
    net::UVClient::sendPing(now);
    pings.push_back(now);
    sendBytes(test_support::frame(3, std::to_string(now)));
}

void TestClient::onConnect() {
    events.push_back({Event::Connect, 0, {}, pumps_.load()});
    if (whenConnected) whenConnected();
}

void TestClient::onClose() {
    events.push_back({Event::Close, 0, {}, pumps_.load()});
    if (whenClosed) whenClosed();
}

void TestClient::onDispatchEvent(const net::XPROTO_PACKET_HEADER* frame) {
    ++frameCount_;
    events.push_back({Event::Frame, frame->id,
                      std::string(reinterpret_cast<const char*>(frame), size_t(frame->size)),
                      pumps_.load()});
    if (whenFrame) {
        // Copied because the callback may add events, and a growing vector would move the element.
        const Event e = events.back();
        whenFrame(e);
    }
}

}  // namespace nettest
