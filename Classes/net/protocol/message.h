// Message classes of the game schema, declared once from a field list.
//
// A message is a frame:
//
//   int32 size   the whole frame in bytes, these two header words included
//   int32 id     the message id (client and server ids are separate spaces)
//   body         the message's fields in declared order, as wire.h encodes them
//
// A family of messages is one header with a field list per message, named
// NET_PROTOCOL_FIELDS_<class> (an empty list for an empty body), and two lists
// of (id, name) entries that declare the classes:
//
//     #define NET_PROTOCOL_FIELDS_SendRaid(F)
//         F(1, int, count)
//         F(2, int, stageId)
//     #define NET_PROTOCOL_FIELDS_OnPvpDailyReward(F)
//         F(1, int, rewardId)
//     #define NET_PROTOCOL_GAME_CAMPAIGN_PVP_CLIENT_MESSAGES(X) ... X(60, Raid) ...
//     #define NET_PROTOCOL_GAME_CAMPAIGN_PVP_SERVER_MESSAGES(X) ... X(37, PvpDailyReward) ...
//     NET_PROTOCOL_GAME_CAMPAIGN_PVP_CLIENT_MESSAGES(NET_PROTOCOL_CLIENT_MESSAGE)
//     NET_PROTOCOL_GAME_CAMPAIGN_PVP_SERVER_MESSAGES(NET_PROTOCOL_SERVER_MESSAGE)
//
// X(id, Name) declares the class SendName (client) or OnName (server) with the
// wire name "CMSG_SendName" or "SMSG_OnName"; a client entry may give another
// wire name as a third argument. Each class is a NetEvent with:
//   kId, kName                 its id and wire name (the event name it is posted under)
//   one member per field       integers 0, texts and lists empty, nested records created
//   fields()                   the field list (schema.h)
//   _size(args...)             the frame size for these body values
//   _toBuffer(buf, len, args...)  header and body into buf; the bytes written, or 0
//   size(), toBuffer(), fromBuffer()  the same over the members; fromBuffer reads
//                              and ignores the header words
// The senders and readers of game_protocol_client.h are generated from the
// same lists.
#pragma once

#include <boost/noncopyable.hpp>

#include "net/protocol/net_event.h"
#include "net/protocol/records.h"
#include "net/protocol/schema.h"

namespace net::protocol::game {

template <class M>
int messageSize(const M& m) {
    constexpr auto kFields = M::fields();
    return std::apply([&](const auto&... f) { return valuesSize(0, 0, m.*(f.member)...); },
                      kFields);
}

template <class M>
int messageToBuffer(const M& m, char* buf, int len) {
    constexpr auto kFields = M::fields();
    const int size = messageSize(m);
    return std::apply(
        [&](const auto&... f) { return valuesToBuffer(buf, len, size, M::kId, m.*(f.member)...); },
        kFields);
}

// Reads the header words into scratch (they are not compared with anything:
// the reader was chosen by the id, and the caller checks the size) and then
// the members.
template <class M>
int messageFromBuffer(M& m, const char* data, int len) {
    constexpr auto kFields = M::fields();
    int size = 0;
    int id = 0;
    return std::apply(
        [&](const auto&... f) { return valuesFromBuffer(data, len, size, id, m.*(f.member)...); },
        kFields);
}

}  // namespace net::protocol::game

// ---- parameter lists from a field list ---------------------------------------------

#define NET_PROTOCOL_PARAM_(pos, type, name) , ::net::protocol::SenderArg<type> name
#define NET_PROTOCOL_ARG_(pos, type, name) , name
#define NET_PROTOCOL_DROP_FIRST_(first, ...) __VA_ARGS__
#define NET_PROTOCOL_FIRST_(first, ...) first
#define NET_PROTOCOL_APPLY_(m, ...) m(__VA_ARGS__)

// "SenderArg<T1> a, SenderArg<T2> b, ..." (nothing for an empty list).
#define NET_PROTOCOL_PARAMS(FIELDS) \
    NET_PROTOCOL_APPLY_(NET_PROTOCOL_DROP_FIRST_, ~FIELDS(NET_PROTOCOL_PARAM_))
// ", SenderArg<T1> a, SenderArg<T2> b, ..." to follow other parameters.
#define NET_PROTOCOL_MORE_PARAMS(FIELDS) FIELDS(NET_PROTOCOL_PARAM_)
// "a, b, ..." and ", a, b, ...".
#define NET_PROTOCOL_ARGS(FIELDS) NET_PROTOCOL_APPLY_(NET_PROTOCOL_DROP_FIRST_, ~FIELDS(NET_PROTOCOL_ARG_))
#define NET_PROTOCOL_MORE_ARGS(FIELDS) FIELDS(NET_PROTOCOL_ARG_)

// ---- message classes ---------------------------------------------------------------

#define NET_PROTOCOL_MESSAGE_(Class, Id, WireName)                                              \
    class Class final : public ::net::protocol::game::NetEvent, private ::boost::noncopyable {   \
    public:                                                                                     \
        using Self = Class;                                                                     \
        static constexpr int kId = Id;                                                          \
        static constexpr char kName[] = WireName;                                               \
                                                                                                \
        NET_PROTOCOL_MEMBERS(NET_PROTOCOL_FIELDS_##Class)                                       \
        NET_PROTOCOL_FIELD_LIST(NET_PROTOCOL_FIELDS_##Class)                                    \
                                                                                                \
        Class() = default;                                                                      \
        const char* getEventId() const override { return kName; }                               \
                                                                                                \
        static int _size(NET_PROTOCOL_PARAMS(NET_PROTOCOL_FIELDS_##Class)) {                    \
            return ::net::protocol::valuesSize(0, 0 NET_PROTOCOL_MORE_ARGS(NET_PROTOCOL_FIELDS_##Class)); \
        }                                                                                       \
        static int _toBuffer(char* buf, int len NET_PROTOCOL_MORE_PARAMS(NET_PROTOCOL_FIELDS_##Class)) { \
            return ::net::protocol::valuesToBuffer(                                             \
                buf, len, _size(NET_PROTOCOL_ARGS(NET_PROTOCOL_FIELDS_##Class)),                \
                kId NET_PROTOCOL_MORE_ARGS(NET_PROTOCOL_FIELDS_##Class));                       \
        }                                                                                       \
                                                                                                \
        int size() const { return ::net::protocol::game::messageSize(*this); }                  \
        int toBuffer(char* buf, int len) const {                                                \
            return ::net::protocol::game::messageToBuffer(*this, buf, len);                     \
        }                                                                                       \
        int fromBuffer(const char* data, int len) {                                             \
            return ::net::protocol::game::messageFromBuffer(*this, data, len);                  \
        }                                                                                       \
    };                                                                                          \
    static_assert(::net::protocol::fieldPositionsRunInOrder<Class>(),                           \
                  #Class ": field positions must run 1, 2, 3, ... in order")

// X(id, Name [, wire name]) entries of a family list.
#define NET_PROTOCOL_CLIENT_MESSAGE(Id, Name, ...) \
    NET_PROTOCOL_MESSAGE_(Send##Name, Id,          \
                          NET_PROTOCOL_APPLY_(NET_PROTOCOL_FIRST_, __VA_ARGS__ __VA_OPT__(, ) "CMSG_Send" #Name));
#define NET_PROTOCOL_SERVER_MESSAGE(Id, Name, ...) NET_PROTOCOL_MESSAGE_(On##Name, Id, "SMSG_On" #Name);
