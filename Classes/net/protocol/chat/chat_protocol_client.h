// ChatProtocolClient: the client end of the chat schema (chat_messages.h).
//
// A sender encodes one message into a block of exactly its size obtained from
// alloc, hands the block to send and releases it; it returns the frame size,
// or -1 when nothing was queued (sendMessage in frame_message.h).
//
// getEventHandler gives the reader of a server message id (1 _onPong,
// 2 _onRegister, 3 _onText, 4 _onNotice; null for any other id). A reader
// takes the whole frame and its size word and returns a new message, owned by
// the caller, only when decoding consumed exactly that size; anything else is
// null, and the frame is dropped.
//
// No state; the connection (net::ChatClient) supplies the three transport
// operations.
#pragma once

#include <string>

#include "net/protocol/chat/chat_messages.h"

namespace net::protocol::chat {

class ChatProtocolClient {
public:
    using EventHandler = NetEvent* (ChatProtocolClient::*)(const char* frame, unsigned int size);

    virtual ~ChatProtocolClient() = default;
    virtual int send(const char* data, unsigned int size) = 0;
    virtual char* alloc(unsigned int size) = 0;
    virtual void dealloc(char* data, unsigned int size) = 0;

#define NET_PROTOCOL_CHAT_SENDER_(id, Name) \
    int send##Name(NET_PROTOCOL_PARAMS(NET_PROTOCOL_CHAT_FIELDS_Send##Name));
    NET_PROTOCOL_CHAT_CLIENT_MESSAGES(NET_PROTOCOL_CHAT_SENDER_)
#undef NET_PROTOCOL_CHAT_SENDER_

    EventHandler getEventHandler(unsigned int id) const;
    // Returns null for any frame; in no table.
    NetEvent* NullActionHandler(const char* frame, unsigned int size);

#define NET_PROTOCOL_CHAT_READER_(id, Name) \
    NetEvent* _on##Name(const char* frame, unsigned int size);
    NET_PROTOCOL_CHAT_SERVER_MESSAGES(NET_PROTOCOL_CHAT_READER_)
#undef NET_PROTOCOL_CHAT_READER_
};

}  // namespace net::protocol::chat
