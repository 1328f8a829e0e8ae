// tank_account_service: the game's HTTP account service, faked on 127.0.0.1
// with its accounts in memory (tests/support/account_service gives the rules).
//
//   tank_account_service [--account EMAIL:PASSWORD]...
//
// It listens on a free port and writes one line to stdout when it does:
//
//   listening 127.0.0.1:<port> accounts
//
// then serves until SIGINT or SIGTERM. Unknown accounts may register.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "account_service/account_service.h"
#include "http_server/http_server.h"

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> accounts;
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
        } else {
            std::fprintf(stderr, "usage: tank_account_service [--account EMAIL:PASSWORD]...\n");
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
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
    std::printf("listening 127.0.0.1:%u accounts\n", unsigned(server.port()));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stop, &received);
    return 0;
}
