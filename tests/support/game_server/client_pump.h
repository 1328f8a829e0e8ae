// Waiting on the game client over loopback: pumping its queue until a
// condition holds, and decoding what the scripted server received.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "game_server/game_server.h"
#include "net/game_client.h"

namespace test_support {

// Pumps the game client alone (no manager ticks) until done() holds; false
// after 5 s.
inline bool pumpClientUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        net::GameClient::getInstance()->run_once();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The frames of client message M the server received on its last connection.
template <class M>
std::vector<std::unique_ptr<M>> receivedFrames(const GameServer& server) {
    std::vector<std::unique_ptr<M>> out;
    if (server.connectionCount() == 0) return out;
    for (const auto& frame : server.frames(server.connectionCount() - 1)) {
        if (frame.id != M::kId) continue;
        auto m = std::make_unique<M>();
        EXPECT_EQ(m->fromBuffer(frame.bytes.data(), frame.size), frame.size);
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace test_support
