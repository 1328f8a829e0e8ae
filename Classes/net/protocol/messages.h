// The 176 messages of the game schema: 103 client messages (ids 1 to 103) and
// 73 server messages (ids 1 to 3 and 5 to 74; 4 is reserved), declared by
// family. The lists below visit every message as X(id, Name [, wire name]).
#pragma once

#include <array>
#include <tuple>

#include "net/protocol/messages_army.h"
#include "net/protocol/messages_campaign_pvp.h"
#include "net/protocol/messages_login.h"
#include "net/protocol/messages_modes.h"
#include "net/protocol/messages_services.h"

namespace net::protocol::game {

#define NET_PROTOCOL_GAME_CLIENT_MESSAGES(X)          \
    NET_PROTOCOL_GAME_LOGIN_CLIENT_MESSAGES(X)        \
    NET_PROTOCOL_GAME_ARMY_CLIENT_MESSAGES(X)         \
    NET_PROTOCOL_GAME_CAMPAIGN_PVP_CLIENT_MESSAGES(X) \
    NET_PROTOCOL_GAME_MODES_CLIENT_MESSAGES(X)        \
    NET_PROTOCOL_GAME_SERVICES_CLIENT_MESSAGES(X)

#define NET_PROTOCOL_GAME_SERVER_MESSAGES(X)          \
    NET_PROTOCOL_GAME_LOGIN_SERVER_MESSAGES(X)        \
    NET_PROTOCOL_GAME_ARMY_SERVER_MESSAGES(X)         \
    NET_PROTOCOL_GAME_CAMPAIGN_PVP_SERVER_MESSAGES(X) \
    NET_PROTOCOL_GAME_MODES_SERVER_MESSAGES(X)        \
    NET_PROTOCOL_GAME_SERVICES_SERVER_MESSAGES(X)

// The first id past each space ("CMSG_MAX", "SMSG_MAX").
inline constexpr int kClientMessageMax = 104;
inline constexpr int kServerMessageMax = 75;
// The server id that no message bears.
inline constexpr int kReservedServerId = 4;

namespace detail {
template <class Ignored, class... M>
struct MessageTypeList {
    using type = std::tuple<M...>;
};

// True when the ids are exactly `first` to `last`, each once, but `hole`.
template <std::size_t N>
constexpr bool idsCover(const int (&ids)[N], int first, int last, int hole) {
    std::array<int, 128> seen{};
    for (int id : ids) {
        if (id < first || id > last || id == hole || id >= 128 || seen[id]++ != 0) return false;
    }
    for (int id = first; id <= last; ++id)
        if (id != hole && seen[id] != 1) return false;
    return true;
}
}  // namespace detail

#define NET_PROTOCOL_CLIENT_TYPE_(Id, Name, ...) , Send##Name
#define NET_PROTOCOL_SERVER_TYPE_(Id, Name, ...) , On##Name
#define NET_PROTOCOL_ID_(Id, Name, ...) Id,
// Every message class as a type list, family by family.
using AllClientMessages = detail::MessageTypeList<void NET_PROTOCOL_GAME_CLIENT_MESSAGES(
    NET_PROTOCOL_CLIENT_TYPE_)>::type;
using AllServerMessages = detail::MessageTypeList<void NET_PROTOCOL_GAME_SERVER_MESSAGES(
    NET_PROTOCOL_SERVER_TYPE_)>::type;

namespace detail {
inline constexpr int kClientIds[] = {NET_PROTOCOL_GAME_CLIENT_MESSAGES(NET_PROTOCOL_ID_)};
inline constexpr int kServerIds[] = {NET_PROTOCOL_GAME_SERVER_MESSAGES(NET_PROTOCOL_ID_)};
}  // namespace detail
#undef NET_PROTOCOL_CLIENT_TYPE_
#undef NET_PROTOCOL_SERVER_TYPE_
#undef NET_PROTOCOL_ID_

static_assert(std::tuple_size_v<AllClientMessages> == 103);
static_assert(std::tuple_size_v<AllServerMessages> == 73);
static_assert(detail::idsCover(detail::kClientIds, 1, kClientMessageMax - 1, 0),
              "client ids must run 1 to 103, each once");
static_assert(detail::idsCover(detail::kServerIds, 1, kServerMessageMax - 1, kReservedServerId),
              "server ids must run 1 to 74 without 4, each once");

}  // namespace net::protocol::game
