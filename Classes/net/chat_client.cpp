/*
 * Turns a decoded chat message into the engine object its listeners get and posts it under the
 * message's event name. postReceived is the way in; postedObject chooses the object by the
 * message's runtime type, not by its id.
 */
#include "net/chat_client.h"

#include "engine/base/values.h"

namespace net {

namespace chat = protocol::chat;

namespace {

// The engine object a chat message is posted as.
engine::EngineObject* postedObject(const chat::NetEvent& message) {
    if (const auto* m = dynamic_cast<const chat::OnRegister*>(&message))
        return engine::Integer::create(m->result);
    if (const auto* m = dynamic_cast<const chat::OnText*>(&message))
        return ChatClient::Text::create(m->username.c_str(), m->text.c_str());
    if (const auto* m = dynamic_cast<const chat::OnNotice*>(&message))
        return engine::String::create(m->text);
    return nullptr;
}

}  // namespace

// The null tests are needed because building a std::string from a null pointer is undefined
// behaviour.
ChatClient::Text::Text(const char* username, const char* text)
    : username_(username ? username : ""), text_(text ? text : "") {}

ChatClient::Text* ChatClient::Text::create(const char* username, const char* text) {
    return engine::autoreleased(new Text(username, text));
}

ChatClient::~ChatClient() = default;

void ChatClient::postReceived(const chat::NetEvent& message) {
    post(message.getEventId(), postedObject(message));
}

}  // namespace net
