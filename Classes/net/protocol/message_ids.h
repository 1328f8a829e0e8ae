// The two id spaces of the game schema and their names.
//
// Client ids 1 to 103 are named "CMSG_" and the message's class name (id 1,
// class SendDoLogin, is "CMSG_DoLogin"); 104 is "CMSG_MAX". Server ids 1 to 3
// and 5 to 74 are named "SMSG_" and the class name, which is also the event
// name a received message is posted under; 4 is reserved and has no name;
// 75 is "SMSG_MAX". Any other value has no name (null).
//
// The name of a server id is the same pointer as its message class's kName and
// getEventId(), so names may be compared by pointer as well as by text.
// Message ids on the wire and in code are plain int; these classes only name them.
#pragma once

#include "net/protocol/enumeration.h"

namespace net::protocol::game {

namespace detail {
const char* clientMessageName(int id);
const char* serverMessageName(int id);
}  // namespace detail

// Client-to-server ids.
using _EMSG_ServerInterface = Enumeration<&detail::clientMessageName>;
// Server-to-client ids.
using _EMSG_ServerEvent = Enumeration<&detail::serverMessageName>;

}  // namespace net::protocol::game
