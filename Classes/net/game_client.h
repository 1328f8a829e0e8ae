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
//                                     dropped unposted
//
// Pongs are destroyed on receipt, never posted. A frame without a reader (id 4,
// ids past the last) or whose body does not decode to exactly the frame is
// dropped and the connection stays open. The ping sends the decimal time.
// Destroying an open client closes it without posting anything.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <memory>

#include "engine/base/notification.h"
#include "net/protocol/game_protocol_client.h"
#include "net/received_messages.h"
#include "net/uv_client.h"
#include "utils/singleton.h"

namespace net {

class GameClient : public UVClient,
                   public utils::Singleton::Of<GameClient>,
                   private boost::noncopyable,
                   public protocol::game::GameProtocolClient,
                   public engine::NotificationCenter {
    friend class utils::Singleton::Of<GameClient>;

public:
    static constexpr const char* CONNECTED_EVENT = "GameClient::CONNECTED_EVENT";
    static constexpr const char* DISCONNECTED_EVENT = "GameClient::DISCONNECTED_EVENT";

    using utils::Singleton::Of<GameClient>::create;
    ~GameClient() override;

    // Posts what the last pump decoded, then pumps the transport once.
    void run_once() override;
    int send(const char* data, unsigned int len) override;
    // Sets the ping clock, then sends "CMSG_SendPing" with the decimal time.
    void sendPing(int64_t now) override;
    using protocol::game::GameProtocolClient::sendPing;

    char* alloc(unsigned int size) override;
    void dealloc(char* data, unsigned int size) override;

protected:
    void onConnect() override;
    void onClose() override;
    void onDispatchEvent(const XPROTO_PACKET_HEADER* frame) override;

private:
    GameClient() = default;

    // A message is an engine object: destroyed by releasing the reference its
    // reader gave, so a listener that retained one (against the rules) keeps a
    // live object rather than a dangling one.
    struct Release {
        void operator()(protocol::game::NetEvent* message) const;
    };
    detail::ReceivedMessages<std::unique_ptr<protocol::game::NetEvent, Release>> received_;
};

}  // namespace net
