// NetEvent: the base of every message of the game schema.
//
// A received message is an engine object so that the game connection can post
// it on its notification centre: a listener gets it as the posted object and
// casts it to the message class. The connection deletes it right after the
// post, so a listener copies whatever it keeps (shared record pointers
// included) and never keeps the message itself.
#pragma once

#include "engine/base/object.h"

namespace net::protocol::game {

class NetEvent : public engine::EngineObject {
public:
    // The event name the message is posted under: for a server message the
    // same pointer that _EMSG_ServerEvent::getName gives for its id.
    virtual const char* getEventId() const = 0;
};

}  // namespace net::protocol::game
