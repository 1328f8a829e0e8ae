#include "net/game_client.h"

#include <cstdlib>
#include <cstring>

#include "utils/lexical_cast.h"

namespace net {

namespace game = protocol::game;

void GameClient::Release::operator()(game::NetEvent* message) const { message->release(); }

GameClient::~GameClient() = default;

void GameClient::run_once() {
    received_.postAll([this](game::NetEvent& message) { post(message.getEventId(), &message); });
    UVClient::run_once();
}

int GameClient::send(const char* data, unsigned int len) { return UVClient::send(data, len); }

void GameClient::sendPing(int64_t now) {
    UVClient::sendPing(now);
    sendPing(utils::lexical_string_cast(long(now)));
}

char* GameClient::alloc(unsigned int size) { return static_cast<char*>(std::malloc(size)); }

void GameClient::dealloc(char* data, unsigned int) { std::free(data); }

void GameClient::onConnect() { post(CONNECTED_EVENT); }

void GameClient::onClose() {
    post(DISCONNECTED_EVENT);
    received_.dropAll();
}

void GameClient::onDispatchEvent(const XPROTO_PACKET_HEADER* frame) {
    // Pongs are destroyed at once, never posted.
    received_.decode(*this, frame, [](const game::NetEvent& message) {
        return std::strcmp(message.getEventId(), game::OnPong::kName) == 0;
    });
}

}  // namespace net
