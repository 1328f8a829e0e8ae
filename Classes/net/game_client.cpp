/*
 * Posts each game message as its own event object, and gives messages up by release, not delete.
 */
#include "net/game_client.h"

namespace net {

void detail::ReleaseMessage::operator()(protocol::game::NetEvent* message) const {
    message->release();
}

GameClient::~GameClient() = default;

void GameClient::postReceived(protocol::game::NetEvent& message) {
    post(message.getEventId(), &message);
}

}  // namespace net
