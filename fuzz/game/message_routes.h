// Fuzz inputs as game-server messages: the first byte picks a message of a
// route table, the rest is its body, read by the game client's reader and
// handed to the game root's handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/object.h"
#include "game/root/game.h"
#include "net/protocol/game_protocol_client.h"
#include "net/protocol/messages.h"

namespace fuzz_game {

class Endpoint : public net::protocol::game::GameProtocolClient {
public:
    int send(const char*, unsigned int) override { return 0; }
    char* alloc(unsigned int) override { return nullptr; }
    void dealloc(char*, unsigned int) override {}
};

// Reads the body as message M with the game client's reader (a header is put
// in front); null when the reader refuses it.
template <class M>
net::protocol::game::NetEvent* read(const std::uint8_t* body, std::size_t size) {
    const auto total = static_cast<std::uint32_t>(size + 8);
    const std::uint32_t id = M::kId;
    std::vector<char> frame(total);
    std::memcpy(frame.data(), &total, 4);
    std::memcpy(frame.data() + 4, &id, 4);
    if (size > 0) std::memcpy(frame.data() + 8, body, size);
    Endpoint endpoint;
    const auto reader = net::protocol::game::GameProtocolClient::getEventHandler(M::kId);
    return (endpoint.*reader)(frame.data(), total);
}

using Handler = void (game::Game::*)(engine::EngineObject*);

struct Route {
    net::protocol::game::NetEvent* (*read)(const std::uint8_t*, std::size_t);
    Handler handler;
};

template <class M>
constexpr Route route(Handler handler) {
    return {&read<M>, handler};
}

// The message the input names, read (null when refused), and its handler.
template <std::size_t N>
const Route& pick(const Route (&routes)[N], const std::uint8_t* data, std::size_t size,
                  net::protocol::game::NetEvent*& event) {
    const Route& r = routes[data[0] % N];
    event = r.read(data + 1, size - 1);
    return r;
}

}  // namespace fuzz_game
