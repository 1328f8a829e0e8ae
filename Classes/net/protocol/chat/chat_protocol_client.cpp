#include "net/protocol/chat/chat_protocol_client.h"

#include <climits>
#include <memory>

namespace net::protocol::chat {

namespace detail {

// The name of each id of a catalogue, and "MAX" after the last.
#define NET_PROTOCOL_CHAT_NAME_CASE_(id, Name) \
    case id:                                   \
        return NET_PROTOCOL_CHAT_PREFIX_ #Name;
#define NET_PROTOCOL_CHAT_NAME_TABLE_(function, MESSAGES, max) \
    const char* function(int id) {                             \
        switch (id) {                                          \
            MESSAGES(NET_PROTOCOL_CHAT_NAME_CASE_)             \
            case kMessageMax:                                  \
                return max;                                    \
            default:                                           \
                return nullptr;                                \
        }                                                      \
    }

#define NET_PROTOCOL_CHAT_PREFIX_ "CMSG_Send"
NET_PROTOCOL_CHAT_NAME_TABLE_(clientMessageName, NET_PROTOCOL_CHAT_CLIENT_MESSAGES, "CMSG_MAX")
#undef NET_PROTOCOL_CHAT_PREFIX_
#define NET_PROTOCOL_CHAT_PREFIX_ "SMSG_On"
NET_PROTOCOL_CHAT_NAME_TABLE_(serverMessageName, NET_PROTOCOL_CHAT_SERVER_MESSAGES, "SMSG_MAX")
#undef NET_PROTOCOL_CHAT_PREFIX_
#undef NET_PROTOCOL_CHAT_NAME_TABLE_
#undef NET_PROTOCOL_CHAT_NAME_CASE_

const char* registerErrorName(int code) {
    switch (code) {
        case 0:
            return "NO_ERROR";
        case 1:
            return "ERROR";
        default:
            return nullptr;
    }
}

}  // namespace detail

namespace {

template <class Message>
NetEvent* readMessage(const char* frame, unsigned int size) {
    if (frame == nullptr || size > unsigned(INT_MAX)) return nullptr;
    auto message = std::make_unique<Message>();
    if (XFROM_BUFFER(message.get(), frame, int(size)) != int(size)) return nullptr;
    return message.release();
}

}  // namespace

template <class Message, class... Args>
int ChatProtocolClient::sendMessage(const Args&... args) {
    const int n = Message::_size(args...);
    if (n <= 0) return -1;
    char* block = alloc(unsigned(n));
    if (block == nullptr) return -1;
    const int written = Message::_toBuffer(block, n, args...);
    const int queued = written == n ? send(block, unsigned(n)) : 0;
    dealloc(block, unsigned(n));
    return written == n && queued > 0 ? n : -1;
}

#define NET_PROTOCOL_CHAT_SENDER_(id, Name)                               \
    int ChatProtocolClient::send##Name(                                   \
        NET_PROTOCOL_CHAT_PARAMS(NET_PROTOCOL_CHAT_FIELDS_Send##Name)) {  \
        return sendMessage<Send##Name>(                                   \
            NET_PROTOCOL_CHAT_ARGS(NET_PROTOCOL_CHAT_FIELDS_Send##Name)); \
    }
NET_PROTOCOL_CHAT_CLIENT_MESSAGES(NET_PROTOCOL_CHAT_SENDER_)
#undef NET_PROTOCOL_CHAT_SENDER_

#define NET_PROTOCOL_CHAT_READER_(id, Name)                                         \
    NetEvent* ChatProtocolClient::_on##Name(const char* frame, unsigned int size) { \
        return readMessage<On##Name>(frame, size);                                  \
    }
NET_PROTOCOL_CHAT_SERVER_MESSAGES(NET_PROTOCOL_CHAT_READER_)
#undef NET_PROTOCOL_CHAT_READER_

NetEvent* ChatProtocolClient::NullActionHandler(const char*, unsigned int) { return nullptr; }

ChatProtocolClient::EventHandler ChatProtocolClient::getEventHandler(unsigned int id) const {
    switch (id) {
#define NET_PROTOCOL_CHAT_HANDLER_(id, Name) \
    case id:                                 \
        return &ChatProtocolClient::_on##Name;
        NET_PROTOCOL_CHAT_SERVER_MESSAGES(NET_PROTOCOL_CHAT_HANDLER_)
#undef NET_PROTOCOL_CHAT_HANDLER_
        default:
            return nullptr;
    }
}

}  // namespace net::protocol::chat
