// What the message classes of both schemas (game and chat) share. A message
// is a frame:
//
//   int32 size   the whole frame in bytes, these two header words included
//   int32 id     the message id (client and server ids are separate spaces)
//   body         the message's fields in declared order, as wire.h encodes them
//
// A message class has kId and a field list (schema.h); the functions below
// size, write and read it, and the endpoints' senders and readers are built
// on sendMessage and readMessage. NET_PROTOCOL_MESSAGE_BODY declares what
// every message class holds; the other macros turn a field list into the
// parameter and argument lists of the generated statics and senders.
#pragma once

#include <climits>
#include <memory>

#include "net/protocol/schema.h"
#include "net/xproto.h"

namespace net::protocol {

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

// Encodes one message of class M into a block of exactly its size from the
// endpoint's alloc(), hands it to send() and releases it. The frame size, or
// -1 with nothing queued when the frame cannot be built (a null record, a list
// too long to encode, a frame above kMaxFrameSize), alloc() gives no block or
// send() did not take the bytes.
template <class M, class Endpoint, class... A>
int sendMessage(Endpoint& endpoint, const A&... body) {
    const int n = M::_size(body...);
    if (n < kFrameHeaderSize || n > kMaxFrameSize) return -1;
    const unsigned size = static_cast<unsigned>(n);
    char* block = endpoint.alloc(size);
    if (!block) return -1;
    const bool written = M::_toBuffer(block, n, body...) == n;
    const int queued = written ? endpoint.send(block, size) : 0;
    endpoint.dealloc(block, size);
    return queued == n ? n : -1;
}

// A new message of class M read from a whole frame, or null (the message
// destroyed) unless decoding consumed exactly `size` bytes. A message with
// record lists is read as one decode, its records sharing arenas
// (record_pool.h); one without would only pay for opening them.
template <class M>
M* readMessage(const char* frame, unsigned size) {
    if (frame == nullptr || size < static_cast<unsigned>(kFrameHeaderSize) || size > INT_MAX)
        return nullptr;
    std::unique_ptr<M> message(new M);  // every member has its initial value declared
    int consumed;
    if constexpr (holdsRecordList<M>()) {
        DecodeScope decode;
        consumed = message->fromBuffer(frame, static_cast<int>(size));
    } else {
        consumed = message->fromBuffer(frame, static_cast<int>(size));
    }
    return consumed == static_cast<int>(size) ? message.release() : nullptr;
}

}  // namespace net::protocol

// ---- parameter lists from a field list ---------------------------------------------

#define NET_PROTOCOL_PARAM_(pos, type, name) , ::net::protocol::SenderArg<type> name
#define NET_PROTOCOL_REF_PARAM_(pos, type, name) , type& name
#define NET_PROTOCOL_ARG_(pos, type, name) , name
#define NET_PROTOCOL_DROP_FIRST_(first, ...) __VA_ARGS__
#define NET_PROTOCOL_APPLY_(m, ...) m(__VA_ARGS__)

// "SenderArg<T1> a, SenderArg<T2> b, ..." (nothing for an empty list).
#define NET_PROTOCOL_PARAMS(FIELDS) \
    NET_PROTOCOL_APPLY_(NET_PROTOCOL_DROP_FIRST_, ~FIELDS(NET_PROTOCOL_PARAM_))
// ", SenderArg<T1> a, SenderArg<T2> b, ..." to follow other parameters.
#define NET_PROTOCOL_MORE_PARAMS(FIELDS) FIELDS(NET_PROTOCOL_PARAM_)
// ", T1& a, T2& b, ..." to follow other parameters.
#define NET_PROTOCOL_MORE_REF_PARAMS(FIELDS) FIELDS(NET_PROTOCOL_REF_PARAM_)
// "a, b, ..." and ", a, b, ...".
#define NET_PROTOCOL_ARGS(FIELDS) \
    NET_PROTOCOL_APPLY_(NET_PROTOCOL_DROP_FIRST_, ~FIELDS(NET_PROTOCOL_ARG_))
#define NET_PROTOCOL_MORE_ARGS(FIELDS) FIELDS(NET_PROTOCOL_ARG_)

// The part of a message class that both schemas share, inside a class that
// adds its base, its name and its reading side:
//   Self, kId, one member per field, fields()
//   _size(args...)                the frame size for these body values
//   _toBuffer(buf, len, args...)  header and body into buf; the bytes written, or 0
//   size(), toBuffer()            the same over the members
#define NET_PROTOCOL_MESSAGE_BODY(Class, Id, FIELDS)                                       \
    using Self = Class;                                                                    \
    static constexpr int kId = Id;                                                         \
                                                                                           \
    NET_PROTOCOL_MEMBERS(FIELDS)                                                           \
    NET_PROTOCOL_FIELD_LIST(FIELDS)                                                        \
                                                                                           \
    Class() = default;                                                                     \
                                                                                           \
    static int _size(NET_PROTOCOL_PARAMS(FIELDS)) {                                        \
        return ::net::protocol::valuesSize(0, 0 NET_PROTOCOL_MORE_ARGS(FIELDS));           \
    }                                                                                      \
    static int _toBuffer(char* buf, int len NET_PROTOCOL_MORE_PARAMS(FIELDS)) {            \
        return ::net::protocol::valuesToBuffer(buf, len, _size(NET_PROTOCOL_ARGS(FIELDS)), \
                                               kId NET_PROTOCOL_MORE_ARGS(FIELDS));        \
    }                                                                                      \
                                                                                           \
    int size() const { return ::net::protocol::messageSize(*this); }                       \
    int toBuffer(char* buf, int len) const {                                               \
        return ::net::protocol::messageToBuffer(*this, buf, len);                          \
    }
