// ServerConnection: what the game and the chat connections share. A
// connection is the transport, a singleton, one schema's endpoint and its own
// event source in one object; only its schema, its event names and the object
// a message is posted as differ.
//
// Self (the connection class) supplies its two event names as the static
// members CONNECTED_EVENT and DISCONNECTED_EVENT, and postReceived(message),
// which posts one decoded message. Pong is the schema's pong class.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <cstdlib>
#include <typeinfo>

#include "engine/base/notification.h"
#include "net/received_messages.h"
#include "net/uv_client.h"
#include "utils/lexical_cast.h"
#include "utils/singleton.h"

namespace net::detail {

// Message: an owning pointer to the schema's messages (see ReceivedMessages).
template <class Self, class Protocol, class Message, class Pong>
class ServerConnection : public UVClient,
                         public utils::Singleton::Of<Self>,
                         private boost::noncopyable,
                         public Protocol,
                         public engine::NotificationCenter {
public:
    // Posts what the last pump decoded, then pumps the transport once.
    void run_once() override {
        received_.postAll(
            [this](auto& message) { static_cast<Self*>(this)->postReceived(message); });
        UVClient::run_once();
    }

    int send(const char* data, unsigned int len) override { return UVClient::send(data, len); }

    // Sets the ping clock, then sends "CMSG_SendPing" with the decimal time.
    void sendPing(int64_t now) override {
        UVClient::sendPing(now);
        Protocol::sendPing(utils::lexical_string_cast(long(now)));
    }
    using Protocol::sendPing;

    char* alloc(unsigned int size) override { return static_cast<char*>(std::malloc(size)); }
    void dealloc(char* data, unsigned int) override { std::free(data); }

protected:
    ServerConnection() = default;

    void onConnect() override { post(Self::CONNECTED_EVENT); }

    // Messages decoded before the close are posted before the disconnect
    // event, so that a kick-out followed by the server's close is heard.
    void onClose() override {
        received_.postAll(
            [this](auto& message) { static_cast<Self*>(this)->postReceived(message); });
        post(Self::DISCONNECTED_EVENT);
    }

    void onDispatchEvent(const XPROTO_PACKET_HEADER* frame) override {
        // Pongs are destroyed at once, never posted.
        received_.decode(static_cast<Protocol&>(*this), frame,
                         [](const auto& message) { return typeid(message) == typeid(Pong); });
    }

private:
    ReceivedMessages<Message> received_;
};

}  // namespace net::detail
