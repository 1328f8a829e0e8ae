// tank_account_service: the game's HTTP account service, faked on 127.0.0.1
// with its accounts in memory (tests/support/account_service gives the rules).
//
//   tank_account_service [--account EMAIL:PASSWORD]...
//                        [--game-server HOST:PORT --chat-server HOST:PORT]
//
// With a game and a chat server its server list ("/server_list.php", the
// login window's) names one online server, id 1, "Local", with both and
// this service as its account service; without them the list is empty. The
// session check answers any session id. It listens on a free port and
// writes one line to stdout when it does:
//
//   listening 127.0.0.1:<port> accounts
//
// then serves until SIGINT or SIGTERM. Unknown accounts may register.
#include <pthread.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "account_service/account_service.h"
#include "http_server/http_server.h"

namespace {

constexpr const char* kUsage =
    "usage: tank_account_service [--account EMAIL:PASSWORD]...\n"
    "                            [--game-server HOST:PORT --chat-server HOST:PORT]\n";

// "HOST:PORT" with a port from 1 to 65535.
bool parseEndpoint(const std::string& text, std::string& host, std::uint16_t& port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || value == 0 || value > 65535) return false;
    host = text.substr(0, colon);
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> accounts;
    test_support::AccountService::ListedServer listed;
    bool game = false, chat = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--account" && i + 1 < argc) {
            const std::string account = argv[++i];
            const size_t colon = account.find(':');
            if (colon == std::string::npos || colon == 0) {
                std::fprintf(stderr, "tank_account_service: expected EMAIL:PASSWORD\n");
                return 2;
            }
            accounts.emplace_back(account.substr(0, colon), account.substr(colon + 1));
        } else if ((arg == "--game-server" || arg == "--chat-server") && i + 1 < argc) {
            const bool isGame = arg == "--game-server";
            if (!(isGame ? parseEndpoint(argv[++i], listed.gameHost, listed.gamePort)
                         : parseEndpoint(argv[++i], listed.chatHost, listed.chatPort))) {
                std::fprintf(stderr, "tank_account_service: %s expects HOST:PORT\n", arg.c_str());
                return 2;
            }
            (isGame ? game : chat) = true;
        } else {
            const bool help = arg == "--help" || arg == "-h";
            std::fputs(kUsage, help ? stdout : stderr);
            return help ? 0 : 2;
        }
    }
    if (game != chat) {
        std::fprintf(stderr, "tank_account_service: --game-server and --chat-server go together\n");
        return 2;
    }

    // Blocked before the server threads start, so that only sigwait sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    test_support::HttpServer server;
    test_support::AccountService service(server);
    for (const auto& [email, password] : accounts) service.addAccount(email, password);
    if (game) service.addServer(listed);
    std::printf("listening 127.0.0.1:%u accounts\n", unsigned(server.port()));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stop, &received);
    return 0;
}
