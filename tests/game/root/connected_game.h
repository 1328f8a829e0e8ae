// A game root connected over loopback to the scripted game server, for the
// managers the game root ticks and routes to: the test sends server messages
// (receive), reads what the client sent (sent), and drives the game loop's
// tick (ticks) apart from the network, so that timers move only when the test
// says so.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game_fixture.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "game_server/server_messages.h"
#include "login/logged_in_game.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"

namespace game_test {

// The scrolling notice window: the text and the notice type.
using ScrollNotice = test_support::RecordingWindow<ui::WindowId::XiTongTiShi, const char*, int>;

using test_support::bytesOf;

class ConnectedGame : public GameFixture {
protected:
    static net::GameClient* client() { return net::GameClient::getInstance(); }

    // The window manager over the recording windows (the scrolling notice
    // too), the game root initialised and its client connected: the session's
    // handlers are registered. Set the configuration first.
    void connect() {
        ScrollNotice::reset();
        ui::WindowManager::registerWindow<ScrollNotice>();
        useWindows();
        game().initialize();
        ASSERT_NO_FATAL_FAILURE(reconnect());
        takeWindowEvents();
    }

    // The same, logged in through the scripted server with the options.
    void connectLoggedIn(const test_support::LoginOptions& options) {
        ScrollNotice::reset();
        ui::WindowManager::registerWindow<ScrollNotice>();
        useWindows();
        ASSERT_NO_FATAL_FAILURE(test_support::logIn(server, h, options));
        takeWindowEvents();
    }

    // The server closes the connection; the client has seen it.
    void disconnect() {
        server.closeConnection(server.connectionCount() - 1);
        ASSERT_TRUE(pumpUntil([] { return !client()->isOpen() && !client()->isClosing(); }));
    }

    // Connects again after a disconnect.
    void reconnect() {
        const size_t connections = server.connectionCount();
        ASSERT_TRUE(client()->connect("127.0.0.1", server.port()));
        // Open, and the game root has heard it (its handlers are registered).
        ASSERT_TRUE(pumpUntil([this] {
            return client()->isOpen() &&
                   !client()->hasObserver(&game(), net::GameClient::CONNECTED_EVENT);
        }));
        ASSERT_TRUE(server.waitForConnections(connections + 1));
    }

    // Pumps the game client alone (no manager ticks) until done() holds;
    // false after 5 s.
    bool pumpUntil(const std::function<bool()>& done) {
        return test_support::pumpClientUntil(done);
    }

    // The server sends the message; returns once the game root has handled it.
    template <class M>
    void receive(const M& m) {
        ASSERT_TRUE(test_support::deliver(server, m))
            << net::protocol::game::_EMSG_ServerEvent::getName(M::kId);
    }

    // The game loop's tick, n times.
    void ticks(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) game().run_once(dt);
    }

    // Every message of type M the client has sent on the current connection,
    // decoded, once everything sent before this call has reached the server.
    template <class M>
    std::vector<std::unique_ptr<M>> sent() {
        flush();
        std::vector<std::unique_ptr<M>> messages;
        for (const auto& frame : server.frames(server.connectionCount() - 1)) {
            if (frame.id != M::kId) continue;
            auto m = std::make_unique<M>();
            EXPECT_EQ(m->fromBuffer(frame.bytes.data(), frame.size), frame.size);
            messages.push_back(std::move(m));
        }
        return messages;
    }

    test_support::GameServer server;

private:
    // A marker message the managers never send; once the server has it,
    // everything sent before it has arrived too.
    void flush() {
        using Marker = net::protocol::game::SendLoadBagData;
        const size_t connection = server.connectionCount() - 1;
        auto markers = [&] {
            size_t n = 0;
            for (const auto& frame : server.frames(connection)) n += frame.id == Marker::kId;
            return n;
        };
        const size_t before = markers();
        client()->sendLoadBagData();
        ASSERT_TRUE(pumpUntil([&] { return markers() > before; }));
    }
};

}  // namespace game_test
