/*
 * Builds two id-to-name tables at compile time from the message type lists, so a lookup at run
 * time is only a range check and an array read. The tables hold the kName pointers themselves,
 * which keeps names comparable by pointer.
 */
#include "net/protocol/message_ids.h"

#include <array>
#include <tuple>

#include "net/protocol/messages.h"

namespace net::protocol::game {

namespace {

constexpr char kClientMaxName[] = "CMSG_MAX";
constexpr char kServerMaxName[] = "SMSG_MAX";

// Names by id: every message's kName at its id, the MAX name past the last.
template <class List, int Max>
constexpr std::array<const char*, Max + 1> namesById(const char* maxName) {
    // Starts all null, so ids without a message (0, and server id 4) stay nameless.
    std::array<const char*, Max + 1> table{};
    // List order is irrelevant: each name lands at its own kId.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((table[std::tuple_element_t<I, List>::kId] = std::tuple_element_t<I, List>::kName), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<List>>{});
    table[Max] = maxName;
    return table;
}

constexpr auto kClientNames = namesById<AllClientMessages, kClientMessageMax>(kClientMaxName);
constexpr auto kServerNames = namesById<AllServerMessages, kServerMessageMax>(kServerMaxName);

template <std::size_t N>
const char* nameIn(const std::array<const char*, N>& table, int id) {
    // N is Max + 1, so server id 75 passes and 76 gives null.
    return id >= 0 && static_cast<std::size_t>(id) < N ? table[static_cast<std::size_t>(id)]
                                                       : nullptr;
}

}  // namespace

const char* detail::clientMessageName(int id) { return nameIn(kClientNames, id); }

const char* detail::serverMessageName(int id) { return nameIn(kServerNames, id); }

}  // namespace net::protocol::game
