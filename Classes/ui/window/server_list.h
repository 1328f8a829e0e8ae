// The server list of the login window: the front server's XML body read
// into at most ten GameServer records.
//
//   <servers><server><id>3</id><label>North</label><state>1</state>...
//
// The walk starts at the root's first "server" element and takes every
// following sibling element, whatever its name, in document order. Each
// field is the text of the child element of its name: a missing or empty
// child reads "" or 0. The body comes from the network, so an entry whose
// proxy or chat host is not a dotted IPv4 address, whose account host is
// not a host name, or whose ports are not 1 to 65535 is skipped: it never
// reaches a URL or a connect.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui::window {

struct GameServer {
    int id = 0;
    std::string label;
    int state = 0;  // 0 maintenance, 1 online, any other: choosable, shown as not online
    int recommend = 0;
    std::string http_host;
    unsigned int http_port = 0;
    std::string proxy_host;
    unsigned int proxy_port = 0;
    std::string chat_host;
    unsigned int chat_port = 0;
};

using GameServers = std::vector<std::unique_ptr<GameServer>>;

inline constexpr std::size_t kMaxGameServers = 10;
// The body buffer of the list request, its terminating zero included.
inline constexpr unsigned int kServerListBufferSize = 4096;

// The usable entries of `body` (at most kMaxGameServers); empty when the
// body is no XML document.
GameServers readServerList(std::string_view body);

// Four decimal octets 0-255 separated by dots, nothing else.
bool isDottedIPv4(std::string_view host);
// Letters, digits, "-" and "." only, 1 to 253 of them.
bool isHostName(std::string_view host);

}  // namespace ui::window
