// net::ChatClient: the connection to the chat server, and its own event source.
//
// The chat window connects it, registers the player once the connect event
// arrives, pumps it every 1.0 s and reconnects from inside the disconnect
// event. Messages decoded in one pump are posted at the next, oldest first,
// each converted into an autoreleased engine object (a listener that keeps one
// retains it):
//
//   "SMSG_OnRegister"  engine::Integer  the registration result (0 registered)
//   "SMSG_OnText"      ChatClient::Text the sender's name and the line (a ChatTextBody text)
//   "SMSG_OnNotice"    engine::String   the notice text
//
// and the connection's own events, with no object:
//
//   "ChatClient::CONNECTED_EVENT"     a connection attempt completed, also a
//                                     failed one, which the disconnect event follows
//   "ChatClient::DISCONNECTED_EVENT"  a close completed; messages decoded and
//                                     not yet posted are posted before it
//
// Pongs are never posted; frames without a reader, or whose body does not
// decode to exactly the frame, are dropped and the connection stays open.
// Destroying an open client closes it without posting anything.
#pragma once

#include <memory>
#include <string>

#include "net/protocol/chat/chat_protocol_client.h"
#include "net/server_connection.h"

namespace net {

class ChatClient : public detail::ServerConnection<ChatClient, protocol::chat::ChatProtocolClient,
                                                   std::unique_ptr<protocol::chat::NetEvent>,
                                                   protocol::chat::OnPong> {
    friend class utils::Singleton::Of<ChatClient>;
    friend ServerConnection;

public:
    static constexpr const char* CONNECTED_EVENT = "ChatClient::CONNECTED_EVENT";
    static constexpr const char* DISCONNECTED_EVENT = "ChatClient::DISCONNECTED_EVENT";

    // The posted form of one received chat line.
    class Text : public engine::EngineObject {
    public:
        // Null texts read as empty.
        static Text* create(const char* username, const char* text);
        const char* username() const { return username_.c_str(); }
        const char* text() const { return text_.c_str(); }

    private:
        Text(const char* username, const char* text);
        std::string username_;
        std::string text_;
    };

    using utils::Singleton::Of<ChatClient>::create;
    ~ChatClient() override;

private:
    ChatClient() = default;

    // Posts the engine object the message converts to.
    void postReceived(const protocol::chat::NetEvent& message);
};

}  // namespace net
