/*
 * Expands the schema's message lists into one sender per client message, one reader per server
 * message and a compile-time table from id to reader. Outgoing fields pass through sendMessage,
 * which calls back into this object's transport; an incoming frame's id selects the member pointer
 * that decodes it.
 */
#include "net/protocol/game_protocol_client.h"

#include <array>

namespace net::protocol::game {

namespace {

constexpr std::array<GameProtocolClient::EventHandler, kServerMessageMax> kHandlers = [] {
    // The braces null every slot, so an id without a list entry yields null, not garbage.
    std::array<GameProtocolClient::EventHandler, kServerMessageMax> table{};
#define NET_PROTOCOL_HANDLER_ENTRY_(Id, Name, ...) table[Id] = &GameProtocolClient::_on##Name;
    NET_PROTOCOL_GAME_SERVER_MESSAGES(NET_PROTOCOL_HANDLER_ENTRY_)
#undef NET_PROTOCOL_HANDLER_ENTRY_
    return table;
}();

}  // namespace

#define NET_PROTOCOL_SENDER_DEFINITION_(Id, Name, ...)                                        \
    int GameProtocolClient::send##Name(NET_PROTOCOL_PARAMS(NET_PROTOCOL_FIELDS_Send##Name)) { \
        return ::net::protocol::sendMessage<Send##Name>(                                      \
            *this NET_PROTOCOL_MORE_ARGS(NET_PROTOCOL_FIELDS_Send##Name));                    \
    }
NET_PROTOCOL_GAME_CLIENT_MESSAGES(NET_PROTOCOL_SENDER_DEFINITION_)
#undef NET_PROTOCOL_SENDER_DEFINITION_

#define NET_PROTOCOL_READER_DEFINITION_(Id, Name, ...)                          \
    NetEvent* GameProtocolClient::_on##Name(const char* frame, unsigned size) { \
        return ::net::protocol::readMessage<On##Name>(frame, size);             \
    }
NET_PROTOCOL_GAME_SERVER_MESSAGES(NET_PROTOCOL_READER_DEFINITION_)
#undef NET_PROTOCOL_READER_DEFINITION_

GameProtocolClient::EventHandler GameProtocolClient::getEventHandler(unsigned id) {
    // A negative id converted to unsigned becomes huge and fails this bound too.
    return id < kHandlers.size() ? kHandlers[id] : nullptr;
}

NetEvent* GameProtocolClient::NullActionHandler(const char*, unsigned) { return nullptr; }

}  // namespace net::protocol::game
