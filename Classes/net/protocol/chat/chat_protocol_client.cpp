/*
 * Expands the two chat catalogues into the id-to-name functions, one sender per client message,
 * one reader per server message and the switch from id to reader. An outgoing call goes from a
 * sender to sendMessage; for an incoming frame, getEventHandler turns the id into a member
 * pointer, which is then called on a client object with the frame and its size.
 */
#include "net/protocol/chat/chat_protocol_client.h"

namespace net::protocol::chat {

namespace detail {

// The name of each id of a catalogue, and "MAX" after the last.
#define NET_PROTOCOL_CHAT_NAME_CASE_(id, Name) \
    case id:                                   \
        return NET_PROTOCOL_CHAT_PREFIX_ #Name;
// A catalogue id that repeats another or equals kMessageMax gives a duplicate case label and does
// not compile.
#define NET_PROTOCOL_CHAT_NAME_TABLE_(function, MESSAGES, max) \
    const char* function(int id) {                             \
        switch (id) {                                          \
            MESSAGES(NET_PROTOCOL_CHAT_NAME_CASE_)             \
            case kMessageMax: return max;                      \
            default: return nullptr;                           \
        }                                                      \
    }

// The prefix is looked up when the case macro expands, not when it is defined, so the same macro
// gives "CMSG_SendPing" here and "SMSG_OnPong" after the prefix is redefined.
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
        case 0: return "NO_ERROR";
        case 1: return "ERROR";
        // Codes other than 0 and 1 have no name, so callers must be ready for null.
        default: return nullptr;
    }
}

}  // namespace detail

// The entry X(2, Register) becomes sendRegister, which passes this client and both strings to
// sendMessage<SendRegister>; the id parameter goes unused.
#define NET_PROTOCOL_CHAT_SENDER_(id, Name)                                                        \
    int ChatProtocolClient::send##Name(NET_PROTOCOL_PARAMS(NET_PROTOCOL_CHAT_FIELDS_Send##Name)) { \
        return ::net::protocol::sendMessage<Send##Name>(                                           \
            *this NET_PROTOCOL_MORE_ARGS(NET_PROTOCOL_CHAT_FIELDS_Send##Name));                    \
    }
NET_PROTOCOL_CHAT_CLIENT_MESSAGES(NET_PROTOCOL_CHAT_SENDER_)
#undef NET_PROTOCOL_CHAT_SENDER_

#define NET_PROTOCOL_CHAT_READER_(id, Name)                                         \
    NetEvent* ChatProtocolClient::_on##Name(const char* frame, unsigned int size) { \
        return ::net::protocol::readMessage<On##Name>(frame, size);                 \
    }
NET_PROTOCOL_CHAT_SERVER_MESSAGES(NET_PROTOCOL_CHAT_READER_)
#undef NET_PROTOCOL_CHAT_READER_

NetEvent* ChatProtocolClient::NullActionHandler(const char*, unsigned int) { return nullptr; }

// Id 3 gives _onText, while 0 or 5 gives null, so test the result before calling through it.
ChatProtocolClient::EventHandler ChatProtocolClient::getEventHandler(unsigned int id) const {
    switch (id) {
#define NET_PROTOCOL_CHAT_HANDLER_(id, Name) \
    case id: return &ChatProtocolClient::_on##Name;
        NET_PROTOCOL_CHAT_SERVER_MESSAGES(NET_PROTOCOL_CHAT_HANDLER_)
#undef NET_PROTOCOL_CHAT_HANDLER_
        default: return nullptr;
    }
}

}  // namespace net::protocol::chat
