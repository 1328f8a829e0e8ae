// A fixture for transport tests over loopback: a scripted server, a manual
// ping clock, captured log lines, and clients that must all be released at the
// end (the shared loop must close cleanly, so no handle is left behind).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "game_server/game_server.h"
#include "net/uv_client.h"
#include "transport_client.h"

namespace nettest {

class TransportTest : public ::testing::Test {
protected:
    struct Peer {
        TestClient& client;
        size_t connection;  // the server's index of its connection
    };

    void SetUp() override {
        engine::setStderrLogging(false);
        sink_ = engine::addLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.push_back(line);
        });
        useManualClock();
        server.setPumpCounter(&pumps);
        ASSERT_TRUE(server.listening());
    }

    void TearDown() override {
        clients.clear();
        EXPECT_TRUE(net::closeEventLoop());
        useDefaultClock();
        engine::removeLogSink(sink_);
        engine::setStderrLogging(true);
    }

    TestClient& newClient() {
        clients.push_back(std::make_unique<TestClient>(pumps));
        return *clients.back();
    }

    // A client whose connection the server has accepted and whose onConnect ran.
    Peer connected() {
        TestClient& c = newClient();
        const size_t index = server.connectionCount();
        EXPECT_TRUE(c.connect("127.0.0.1", server.port()));
        EXPECT_TRUE(c.pumpUntil([&] {
            return c.count(TestClient::Event::Connect) == 1 && server.connectionCount() > index;
        }));
        return {c, index};
    }

    bool logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(logMutex_);
        for (const auto& line : log_) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    static int unread(const TestClient& c) { return net::buffer_available(&c.receiveQueue()); }

    std::atomic<int> pumps{0};
    test_support::GameServer server;
    std::vector<std::unique_ptr<TestClient>> clients;

private:
    int sink_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

}  // namespace nettest
