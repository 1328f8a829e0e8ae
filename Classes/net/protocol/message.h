// Message classes of the game schema, declared once from a field list.
//
// A message is a frame (frame_message.h).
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
// wire name as a third argument. Each class is a NetEvent with what
// NET_PROTOCOL_MESSAGE_BODY declares (integers 0, texts and lists empty,
// nested records created), and:
//   kName                      its wire name (the event name it is posted under)
//   fromBuffer()               reads the members; reads and ignores the header words
// The senders and readers of game_protocol_client.h are generated from the
// same lists.
#pragma once

#include <boost/noncopyable.hpp>

#include "net/protocol/frame_message.h"
#include "net/protocol/net_event.h"
#include "net/protocol/records.h"

#define NET_PROTOCOL_FIRST_(first, ...) first

// ---- message classes ---------------------------------------------------------------

#define NET_PROTOCOL_MESSAGE_(Class, Id, WireName)                                             \
    class Class final : public ::net::protocol::game::NetEvent, private ::boost::noncopyable { \
    public:                                                                                    \
        NET_PROTOCOL_MESSAGE_BODY(Class, Id, NET_PROTOCOL_FIELDS_##Class)                      \
        static constexpr char kName[] = WireName;                                              \
                                                                                               \
        const char* getEventId() const override { return kName; }                              \
        /* a message is made and deleted for every frame received */                           \
        static void* operator new(std::size_t size) {                                          \
            return ::net::protocol::detail::takeBlock(size);                                   \
        }                                                                                      \
        static void operator delete(void* block, std::size_t size) noexcept {                  \
            ::net::protocol::detail::giveBlock(block, size);                                   \
        }                                                                                      \
        int fromBuffer(const char* data, int len) {                                            \
            return ::net::protocol::messageFromBuffer(*this, data, len);                       \
        }                                                                                      \
    };                                                                                         \
    static_assert(::net::protocol::fieldPositionsRunInOrder<Class>(),                          \
                  #Class ": field positions must run 1, 2, 3, ... in order")

// X(id, Name [, wire name]) entries of a family list.
#define NET_PROTOCOL_CLIENT_MESSAGE(Id, Name, ...) \
    NET_PROTOCOL_MESSAGE_(                         \
        Send##Name, Id,                            \
        NET_PROTOCOL_APPLY_(NET_PROTOCOL_FIRST_, __VA_ARGS__ __VA_OPT__(, ) "CMSG_Send" #Name));
#define NET_PROTOCOL_SERVER_MESSAGE(Id, Name, ...) \
    NET_PROTOCOL_MESSAGE_(On##Name, Id, "SMSG_On" #Name);
