// net::GameClient: the connection to the game server, and its own event source.
//
// The game root pumps it every tick. One pump posts every server message
// decoded since the last pump, oldest first, under its event name ("SMSG_" and
// its class name) with the message itself as the object, and destroys each
// right after its own post; then it pumps the transport once. A message read
// in one pump is therefore decoded in the next and posted in the one after.
// Listeners copy what they keep: the message is gone after their callback.
//
// Its own events, with no object:
//
//   "GameClient::CONNECTED_EVENT"     a connection attempt completed, also a
//                                     failed one, which the disconnect event follows
//   "GameClient::DISCONNECTED_EVENT"  a close completed, whoever started it;
//                                     messages decoded and not yet posted are
//                                     posted before it, oldest first
//
// Pongs are destroyed on receipt, never posted. A frame without a reader (id 4,
// ids past the last) or whose body does not decode to exactly the frame is
// dropped and the connection stays open. The ping sends the decimal time.
// Destroying an open client closes it without posting anything.
#pragma once

#include <memory>

#include "net/protocol/game_protocol_client.h"
#include "net/server_connection.h"

namespace net {

namespace detail {
// A message is an engine object: destroyed by releasing the reference its
// reader gave, so a listener that retained one (against the rules) keeps a
// live object rather than a dangling one.
struct ReleaseMessage {
    void operator()(protocol::game::NetEvent* message) const;
};
}  // namespace detail

class GameClient : public detail::ServerConnection<
                       GameClient, protocol::game::GameProtocolClient,
                       std::unique_ptr<protocol::game::NetEvent, detail::ReleaseMessage>,
                       protocol::game::OnPong> {
    friend class utils::Singleton::Of<GameClient>;
    friend ServerConnection;

public:
    static constexpr const char* CONNECTED_EVENT = "GameClient::CONNECTED_EVENT";
    static constexpr const char* DISCONNECTED_EVENT = "GameClient::DISCONNECTED_EVENT";

    using utils::Singleton::Of<GameClient>::create;
    ~GameClient() override;

private:
    GameClient() = default;

    // The message itself is the posted object.
    void postReceived(protocol::game::NetEvent& message);
};

}  // namespace net
