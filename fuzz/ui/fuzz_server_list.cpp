// Any bytes as the front server's server list: reading it must never fault,
// and every entry it keeps is one a URL and a connect may take.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/window/server_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const ui::window::GameServers servers = ui::window::readServerList(body);
    if (servers.size() > ui::window::kMaxGameServers) __builtin_trap();
    for (const auto& s : servers)
        if (!ui::window::isHostName(s->http_host) || !ui::window::isDottedIPv4(s->proxy_host) ||
            !ui::window::isDottedIPv4(s->chat_host) || s->http_port == 0 || s->proxy_port > 65535 ||
            s->chat_port == 0)
            __builtin_trap();
    return 0;
}
