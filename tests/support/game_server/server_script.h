// ServerScript: what a GameServer answers, as a small text, for tests and for
// the standalone tank_test_server.
//
//     # a comment; blank lines are ignored
//     game                          answer every game ping (id 3) with a pong (id 3, same text)
//     chat                          the built-in chat server (below); "chat 1" refuses
//     registrations on connect send 6 s:"2015-01-24 12:00:00" on 1 send 8 i:0               a frame
//     of id 1 arrives: send a frame of id 8 with an int32 0 on 1 send 10 file:player.bin  ... and
//     one whose body is the bytes of a file on 9 echo 9                   the received body back,
//     under id 9 on 9 raw x:0400000001000000   bytes as they are (a malformed frame) on 2 close end
//     the connection (FIN); "reset" ends it with RST on 3 all send 3 s:"to all"    "all" sends to
//     every open connection
//
// Lines of one trigger run in their order; bytes for the sender go before
// those sent to all. Values of a body, one after another in wire form:
// i:<int32>, u:<uint32>, s:<text> or s:"<text>" (escapes: backslash before a
// quote, a backslash, n, t, r, 0, or xHH), x:<hex bytes>, file:<path> (raw
// bytes; a relative path is taken from the script's folder).
//
// The chat built-in registers the name sent in "CMSG_SendRegister" with the
// connection and answers the registration result (0 unless given), answers a
// ping with a pong, sends every "CMSG_SendText" line to all connections as
// "SMSG_OnText" (the sender's registered name, an empty string, the body) and
// every "CMSG_SendNotice" to all as "SMSG_OnNotice". "on <id>" lines of an id
// replace the built-in answer to it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game_server/game_server.h"

namespace test_support {

struct ServerScript {
    enum class Builtin { None, Game, Chat };
    struct Action {
        enum Kind { Send, Raw, Echo, Close, Reset } kind = Send;
        int32_t id = 0;    // Send and Echo: the id of the frame sent
        std::string body;  // Send: the body; Raw: the bytes
        bool toAll = false;
    };

    Builtin builtin = Builtin::None;
    int32_t registerResult = 0;
    std::vector<Action> onConnect;
    std::map<int32_t, std::vector<Action>> onFrame;

    // Reads a script; false with a message naming the line on a fault.
    static bool parse(std::string_view text, const std::string& folder, ServerScript& out,
                      std::string& error);
    static bool load(const std::string& path, ServerScript& out, std::string& error);
    // A script of a built-in alone.
    static ServerScript builtinOnly(Builtin builtin);
};

// Scripts the server's greeting and responder (replacing both). Every received
// frame is also passed to log, when given, on the server thread.
void installScript(GameServer& server, const ServerScript& script,
                   std::function<void(size_t connection, const GameServer::Frame&)> log = {});

}  // namespace test_support
