// tank_test_server: scripted game and chat servers on 127.0.0.1.
//
//   tank_test_server [--log] PORT:SCRIPT...
//
// Each PORT:SCRIPT starts one server: PORT 0 takes a free port; SCRIPT is a
// script file (tests/support/game_server/server_script.h gives the format),
// or "game" / "chat" for a built-in alone. When every server listens, one line
// per server goes to stdout, in the order given:
//
//   listening 127.0.0.1:<port> <script>
//
// and the servers run until SIGINT or SIGTERM. --log writes one line per
// received frame to stderr: "<port> #<connection> frame <id> size <size>".
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game_server/game_server.h"
#include "game_server/server_script.h"

namespace {

using test_support::GameServer;
using test_support::ServerScript;

int usage() {
    std::fprintf(
        stderr, "usage: tank_test_server [--log] PORT:SCRIPT...  (SCRIPT: a file, game or chat)\n");
    return 2;
}

bool parseServer(const std::string& arg, unsigned& port, ServerScript& script, std::string& error) {
    const size_t colon = arg.find(':');
    if (colon == std::string::npos || colon == 0) {
        error = "expected PORT:SCRIPT: " + arg;
        return false;
    }
    char* end = nullptr;
    const unsigned long p = std::strtoul(arg.c_str(), &end, 10);
    if (end != arg.c_str() + colon || p > 65535) {
        error = "not a port: " + arg.substr(0, colon);
        return false;
    }
    port = unsigned(p);
    const std::string name = arg.substr(colon + 1);
    if (name == "game" || name == "chat") {
        script = ServerScript::builtinOnly(name == "game" ? ServerScript::Builtin::Game
                                                          : ServerScript::Builtin::Chat);
        return true;
    }
    return ServerScript::load(name, script, error);
}

}  // namespace

int main(int argc, char** argv) {
    bool log = false;
    std::vector<std::string> serverArgs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--log") {
            log = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            serverArgs.push_back(arg);
        }
    }
    if (serverArgs.empty()) return usage();

    // Blocked before the server threads start, so that they inherit the mask
    // and only sigwait below sees the signals.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    std::vector<std::unique_ptr<GameServer>> servers;
    for (const std::string& serverArg : serverArgs) {
        unsigned port = 0;
        ServerScript script;
        std::string error;
        if (!parseServer(serverArg, port, script, error)) {
            std::fprintf(stderr, "tank_test_server: %s\n", error.c_str());
            return 1;
        }
        auto server = std::make_unique<GameServer>(uint16_t(port));
        if (!server->listening()) {
            std::fprintf(stderr, "tank_test_server: cannot listen on 127.0.0.1:%u\n", port);
            return 1;
        }
        const unsigned bound = server->port();
        std::function<void(size_t, const GameServer::Frame&)> logger;
        if (log) {
            logger = [bound](size_t connection, const GameServer::Frame& f) {
                std::fprintf(stderr, "%u #%zu frame %d size %d\n", bound, connection, f.id, f.size);
            };
        }
        test_support::installScript(*server, script, logger);
        servers.push_back(std::move(server));
    }
    for (size_t i = 0; i < servers.size(); ++i) {
        const std::string& serverArg = serverArgs[i];
        std::printf("listening 127.0.0.1:%u %s\n", unsigned(servers[i]->port()),
                    serverArg.substr(serverArg.find(':') + 1).c_str());
    }
    std::fflush(stdout);

    int received = 0;
    sigwait(&stop, &received);
    return 0;
}
