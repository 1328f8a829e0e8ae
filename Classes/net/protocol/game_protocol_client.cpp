#include "net/protocol/game_protocol_client.h"

#include <array>
#include <climits>

#include "net/xproto.h"

namespace net::protocol::game {

namespace {

// Reads a message's fields. A message with record lists is read as one decode,
// its records sharing arenas (record_pool.h); one without, such as a single
// player record, would only pay for opening them.
template <class M>
int readBody(M& message, const char* frame, int size) {
    if constexpr (holdsRecordList<M>()) {
        DecodeScope decode;
        return message.fromBuffer(frame, size);
    } else {
        return message.fromBuffer(frame, size);
    }
}

// A message of the reader's class from a whole frame, or null (the message
// destroyed) unless decoding consumed exactly `size` bytes.
template <class M>
NetEvent* readMessage(const char* frame, unsigned size) {
    if (size < static_cast<unsigned>(kFrameHeaderSize) || size > INT_MAX) return nullptr;
    M* message = new M();
    if (readBody(*message, frame, static_cast<int>(size)) == static_cast<int>(size)) return message;
    delete message;
    return nullptr;
}

constexpr std::array<GameProtocolClient::EventHandler, kServerMessageMax> kHandlers = [] {
    std::array<GameProtocolClient::EventHandler, kServerMessageMax> table{};
#define NET_PROTOCOL_HANDLER_ENTRY_(Id, Name, ...) table[Id] = &GameProtocolClient::_on##Name;
    NET_PROTOCOL_GAME_SERVER_MESSAGES(NET_PROTOCOL_HANDLER_ENTRY_)
#undef NET_PROTOCOL_HANDLER_ENTRY_
    return table;
}();

}  // namespace

template <class M, class... A>
int GameProtocolClient::sendMessage(const A&... body) {
    const int n = M::_size(body...);
    if (n < kFrameHeaderSize || n > kMaxFrameSize) return -1;
    const unsigned size = static_cast<unsigned>(n);
    char* block = alloc(size);
    if (!block) return -1;
    const bool written = M::_toBuffer(block, n, body...) == n;
    const int queued = written ? send(block, size) : 0;
    dealloc(block, size);
    return queued == n ? n : -1;
}

#define NET_PROTOCOL_SENDER_DEFINITION_(Id, Name, ...)                                      \
    int GameProtocolClient::send##Name(NET_PROTOCOL_PARAMS(NET_PROTOCOL_FIELDS_Send##Name)) { \
        return sendMessage<Send##Name>(NET_PROTOCOL_ARGS(NET_PROTOCOL_FIELDS_Send##Name));    \
    }
NET_PROTOCOL_GAME_CLIENT_MESSAGES(NET_PROTOCOL_SENDER_DEFINITION_)
#undef NET_PROTOCOL_SENDER_DEFINITION_

#define NET_PROTOCOL_READER_DEFINITION_(Id, Name, ...)                            \
    NetEvent* GameProtocolClient::_on##Name(const char* frame, unsigned size) { \
        return readMessage<On##Name>(frame, size);                              \
    }
NET_PROTOCOL_GAME_SERVER_MESSAGES(NET_PROTOCOL_READER_DEFINITION_)
#undef NET_PROTOCOL_READER_DEFINITION_

GameProtocolClient::EventHandler GameProtocolClient::getEventHandler(unsigned id) {
    return id < kHandlers.size() ? kHandlers[id] : nullptr;
}

NetEvent* GameProtocolClient::NullActionHandler(const char*, unsigned) { return nullptr; }

}  // namespace net::protocol::game
