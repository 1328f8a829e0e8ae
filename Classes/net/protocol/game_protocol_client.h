// GameProtocolClient: the client end of the game schema (messages.h).
//
// Senders. One per client message, named "send" and the message name
// (sendDoLogin, sendUnlockTank, ...), taking the body fields in wire order:
// integers by value, texts and lists by constant reference, a record by
// constant pointer to the caller's own record (never null). A sender encodes
// the frame into one block of exactly its size from alloc(), hands it to
// send(), releases it and returns the frame size. It returns -1 and queues
// nothing when the frame cannot be built (a null record, a list too long to
// encode, a frame above net::kMaxFrameSize) or alloc() gives no block, and -1
// when send() did not take the bytes.
//
// Readers. One per server message, named "_on" and the message name, chosen by
// id through getEventHandler(). A reader gets the whole frame (header words
// included) and the frame's size word, and returns a new message only when
// decoding consumed exactly that size; otherwise it destroys the message and
// returns null. A returned message belongs to the caller, who deletes it.
// Ids 0, 4 (reserved) and 75 and above have no reader: getEventHandler gives
// the null member pointer.
//
// The endpoint keeps no state. A subclass (the game connection) supplies the
// three transport operations; everything runs on the engine thread.
#pragma once

#include "net/protocol/messages.h"

namespace net::protocol::game {

class GameProtocolClient {
public:
    using EventHandler = NetEvent* (GameProtocolClient::*)(const char* frame, unsigned size);

    virtual ~GameProtocolClient() = default;

    // Queues one finished frame; returns the bytes queued, 0 when none were.
    virtual int send(const char* data, unsigned int size) = 0;
    // A block of exactly size bytes to encode into, or null.
    virtual char* alloc(unsigned int size) = 0;
    // Releases a block obtained from alloc.
    virtual void dealloc(char* data, unsigned int size) = 0;

#define NET_PROTOCOL_SENDER_DECLARATION_(Id, Name, ...) \
    int send##Name(NET_PROTOCOL_PARAMS(NET_PROTOCOL_FIELDS_Send##Name));
    NET_PROTOCOL_GAME_CLIENT_MESSAGES(NET_PROTOCOL_SENDER_DECLARATION_)
#undef NET_PROTOCOL_SENDER_DECLARATION_

#define NET_PROTOCOL_READER_DECLARATION_(Id, Name, ...) \
    NetEvent* _on##Name(const char* frame, unsigned size);
    NET_PROTOCOL_GAME_SERVER_MESSAGES(NET_PROTOCOL_READER_DECLARATION_)
#undef NET_PROTOCOL_READER_DECLARATION_

    // The reader of a server message id, or the null member pointer.
    static EventHandler getEventHandler(unsigned id);

    // A reader that accepts nothing (it is in no table entry).
    NetEvent* NullActionHandler(const char* frame, unsigned size);
};

}  // namespace net::protocol::game
