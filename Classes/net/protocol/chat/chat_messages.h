// The chat schema: four messages each way over the framing of the game
// connection (int32 size with the header, int32 id, then the body fields;
// strings as int32 length + 1, the bytes, one NUL).
//
//   to the chat server                      to the client
//   1 "CMSG_SendPing"      now               1 "SMSG_OnPong"      time (never posted)
//   2 "CMSG_SendRegister"  name, second      2 "SMSG_OnRegister"  int32 result
//   3 "CMSG_SendText"      body              3 "SMSG_OnText"      username, extra2, text
//   4 "CMSG_SendNotice"    text              4 "SMSG_OnNotice"    text
//
// Every field but the int32 result is a string. Id 5 is "MAX" both ways and no
// message bears it: the transport takes a frame of id 5 for a compressed
// container. "CMSG_SendRegister"'s second string is sent empty and the second
// string of "SMSG_OnText" is not read. The bodies of "CMSG_SendText" and
// "SMSG_OnText" are ChatTextBody texts (chat_text_body.h).
//
// The names share their spelling with messages of the game schema but not
// their ids or layouts: everything here stays in net::protocol::chat, and its
// macros carry CHAT in their names.
//
// Each message is declared once as its field list (position, type, name); the
// class around it is generated from the list, with the shape of the game
// schema's messages (frame_message.h), and a static _fromBuffer over loose
// values (the header words included) that fromBuffer reads the members with.
// Client messages are only ever encoded through the static forms and server
// messages only decoded.
#pragma once

#include <boost/noncopyable.hpp>
#include <string>
#include <tuple>

#include "net/protocol/enumeration.h"
#include "net/protocol/frame_message.h"

namespace net::protocol::chat {

// clang-format off

// The catalogue: id and message name per direction. Client classes are
// Send<name>, server classes On<name>.
#define NET_PROTOCOL_CHAT_CLIENT_MESSAGES(X) X(1, Ping) X(2, Register) X(3, Text) X(4, Notice)
#define NET_PROTOCOL_CHAT_SERVER_MESSAGES(X) X(1, Pong) X(2, Register) X(3, Text) X(4, Notice)

#define NET_PROTOCOL_CHAT_FIELDS_SendPing(F)     F(1, std::string, now)
#define NET_PROTOCOL_CHAT_FIELDS_SendRegister(F) F(1, std::string, name) F(2, std::string, second)
#define NET_PROTOCOL_CHAT_FIELDS_SendText(F)     F(1, std::string, body)
#define NET_PROTOCOL_CHAT_FIELDS_SendNotice(F)   F(1, std::string, text)

#define NET_PROTOCOL_CHAT_FIELDS_OnPong(F)       F(1, std::string, time)
#define NET_PROTOCOL_CHAT_FIELDS_OnRegister(F)   F(1, int, result)
#define NET_PROTOCOL_CHAT_FIELDS_OnText(F)       F(1, std::string, username) F(2, std::string, extra2) F(3, std::string, text)
#define NET_PROTOCOL_CHAT_FIELDS_OnNotice(F)     F(1, std::string, text)

// clang-format on

inline constexpr int kMessageMax = 5;  // "MAX" in both directions

namespace detail {
const char* clientMessageName(int id);
const char* serverMessageName(int id);
const char* registerErrorName(int code);
}  // namespace detail

// Client-to-server ids: 1 "CMSG_SendPing" .. 4 "CMSG_SendNotice", 5 "CMSG_MAX".
using _EMSG_ServerInterface = Enumeration<&detail::clientMessageName>;
// Server-to-client ids: 1 "SMSG_OnPong" .. 4 "SMSG_OnNotice", 5 "SMSG_MAX"; the
// names of the posted events.
using _EMSG_ServerEvent = Enumeration<&detail::serverMessageName>;
// Registration results: 0 "NO_ERROR", 1 "ERROR".
using _REGISTER_ERROR_CODE = Enumeration<&detail::registerErrorName>;

// Base of the eight chat messages; not an engine object.
class NetEvent {
public:
    virtual ~NetEvent() = default;
    virtual const char* getEventId() const = 0;
};

}  // namespace net::protocol::chat

// ---- generating a message class from its field list -------------------------------

#define NET_PROTOCOL_CHAT_MESSAGE_(Class, Id, Names)                                          \
    struct Class final : NetEvent, private boost::noncopyable {                               \
        NET_PROTOCOL_MESSAGE_BODY(Class, Id, NET_PROTOCOL_CHAT_FIELDS_##Class)                \
                                                                                              \
        /* the header words are read and not compared: the caller chose the reader by id */   \
        static int _fromBuffer(const char* data, int len NET_PROTOCOL_MORE_REF_PARAMS(        \
                                                     NET_PROTOCOL_CHAT_FIELDS_##Class)) {     \
            int scratch = 0;                                                                  \
            return ::net::protocol::valuesFromBuffer(                                         \
                data, len, scratch,                                                           \
                scratch NET_PROTOCOL_MORE_ARGS(NET_PROTOCOL_CHAT_FIELDS_##Class));            \
        }                                                                                     \
        int fromBuffer(const char* data, int len) {                                           \
            return std::apply(                                                                \
                [&](const auto&... f) { return _fromBuffer(data, len, this->*f.member...); }, \
                fields());                                                                    \
        }                                                                                     \
        const char* getEventId() const override { return Names::getName(kId); }               \
    };                                                                                        \
    static_assert(::net::protocol::fieldPositionsRunInOrder<Class>(),                         \
                  #Class ": field positions must run 1, 2, 3, ... in order")

namespace net::protocol::chat {

#define NET_PROTOCOL_CHAT_CLIENT_CLASS_(id, Name) \
    NET_PROTOCOL_CHAT_MESSAGE_(Send##Name, id, _EMSG_ServerInterface);
#define NET_PROTOCOL_CHAT_SERVER_CLASS_(id, Name) \
    NET_PROTOCOL_CHAT_MESSAGE_(On##Name, id, _EMSG_ServerEvent);
NET_PROTOCOL_CHAT_CLIENT_MESSAGES(NET_PROTOCOL_CHAT_CLIENT_CLASS_)
NET_PROTOCOL_CHAT_SERVER_MESSAGES(NET_PROTOCOL_CHAT_SERVER_CLASS_)
#undef NET_PROTOCOL_CHAT_CLIENT_CLASS_
#undef NET_PROTOCOL_CHAT_SERVER_CLASS_

}  // namespace net::protocol::chat
