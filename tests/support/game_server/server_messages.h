// Bringing the client's side to a state by the server's own messages: the
// scripted server sends protocol messages on its last connection, and the
// test waits until the client has posted them (so the game root and every
// other listener registered before the wait have handled them).
//
//   test_support::deliver(server, m);                      // one message
//   test_support::deliverAll(server, {frameOf(a), frameOf(b)});
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/object.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"

namespace test_support {

// The bytes of a message as the server sends them.
template <class M>
std::string bytesOf(const M& m) {
    std::string bytes(static_cast<size_t>(m.size()), '\0');
    EXPECT_EQ(m.toBuffer(bytes.data(), static_cast<int>(bytes.size())), m.size());
    return bytes;
}

// One server message as the server sends it.
struct ServerFrame {
    int32_t id;
    std::string bytes;
};
template <class M>
ServerFrame frameOf(const M& m) {
    return {M::kId, bytesOf(m)};
}

// The server sends the frames in one go; true once the client has posted the
// last one's event (and so every one before it), false after 5 s.
inline bool deliverAll(GameServer& server, const std::vector<ServerFrame>& frames) {
    if (frames.empty() || server.connectionCount() == 0) return false;
    // Registered last: it runs after every listener already there.
    struct Heard : engine::EngineObject {
        int count = 0;
        void onHeard(engine::EngineObject*) { ++count; }
    };
    engine::Retained<Heard> heard(engine::autoreleased(new Heard));
    net::GameClient* client = net::GameClient::getInstance();
    const char* name = net::protocol::game::_EMSG_ServerEvent::getName(frames.back().id);
    client->addEventListener(name, heard.get(), engine::handler(&Heard::onHeard));
    const size_t connection = server.connectionCount() - 1;
    for (const ServerFrame& frame : frames) server.send(connection, frame.bytes);
    const bool done = pumpClientUntil([&] { return heard->count > 0; });
    client->removeEventListener(name, heard.get());
    return done;
}

template <class M>
bool deliver(GameServer& server, const M& m) {
    return deliverAll(server, {frameOf(m)});
}

}  // namespace test_support
