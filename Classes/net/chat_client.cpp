#include "net/chat_client.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/values.h"
#include "utils/lexical_cast.h"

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

ChatClient::Text::Text(const char* username, const char* text)
    : username_(username ? username : ""), text_(text ? text : "") {}

ChatClient::Text* ChatClient::Text::create(const char* username, const char* text) {
    return engine::autoreleased(new Text(username, text));
}

ChatClient::~ChatClient() = default;

void ChatClient::run_once() {
    received_.postAll([this](const chat::NetEvent& message) {
        post(message.getEventId(), postedObject(message));
    });
    UVClient::run_once();
}

int ChatClient::send(const char* data, unsigned int len) { return UVClient::send(data, len); }

void ChatClient::sendPing(int64_t now) {
    UVClient::sendPing(now);
    sendPing(utils::lexical_string_cast(long(now)));
}

char* ChatClient::alloc(unsigned int size) { return static_cast<char*>(std::malloc(size)); }

void ChatClient::dealloc(char* data, unsigned int) { std::free(data); }

void ChatClient::onConnect() { post(CONNECTED_EVENT); }

void ChatClient::onClose() {
    post(DISCONNECTED_EVENT);
    received_.dropAll();
}

void ChatClient::onDispatchEvent(const XPROTO_PACKET_HEADER* frame) {
    // Pongs are destroyed at once, never posted.
    received_.decode(*this, frame, [](const chat::NetEvent& message) {
        return std::strcmp(message.getEventId(),
                           chat::_EMSG_ServerEvent::getName(chat::OnPong::kId)) == 0;
    });
}

}  // namespace net
