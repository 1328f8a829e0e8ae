// tank_host: runs the core without a screen, as the platform glue of a phone
// would: it creates the application delegate, points the writable path at a
// data folder, runs frames until it is told to stop, then takes the root
// scene off the stage (the system's shut-down) and exits.
//
//   tank_host [--data DIR] [--seconds N] [--fast] [--front HOST:PORT]
//             [--login | --account-service HOST:PORT --game-server HOST:PORT
//              --email E [--password P] [--server-id N]]
//             [--until-logged-in]
//             [--campaign-battle [--seed N] [--battle-trace FILE]
//              [--battle-seconds N] [--until-battle-done]]
//             [--play [--seed N] [--play-trace FILE]]
//
//   --data DIR      the writable path: the packages and "version.xml" are read
//                   from there, and the account file is written there; by
//                   default a folder of the build that the host fills with the
//                   sample packages and the sample "version.xml"
//   --seconds N     stop after N seconds of the engine's clock
//   --fast          frames as fast as possible instead of in real time
//   --front H:P     the front server instead of the build's setting
//   --login         log in as a player would once the login window opens:
//                   tap through the announcements and press the login button
//                   (the channel SDK stand-in logs in, the front server checks
//                   the session, the server list names the account service
//                   and the game server)
//   --account-service H:P, --game-server H:P
//                   or log in with an e-mail account through the login
//                   window (registered when the service does not know it) at
//                   the account service, then connect to the game server; the
//                   password comes from --password or the environment variable
//                   TANK_HOST_PASSWORD; --server-id (default 1) goes with the
//                   game login
//   --until-logged-in  stop once the player has logged in
//   --campaign-battle  after the login, fight the frontier campaign stage
//                   with PvE plan 1 (host_campaign.h); --seed N (default 1)
//                   seeds the battle, --battle-trace FILE writes its trace
//                   (the file is created before the login), --battle-seconds
//                   N (default 600) ends the road when the battle is not over
//                   after N seconds of simulated time, --until-battle-done
//                   stops once its result has come
//   --play          with --login: after it, play the main road by touch
//                   (host_play.h): campaign stage 101 won, then one level of
//                   tank 1001 in the tank upgrade screen; the host ends once
//                   the main panel is back ("host: play done: ...") or a step
//                   is not met ("host: play stopped at step N: ...");
//                   --play-trace FILE writes the road's events (created
//                   before the login)
//   --seed N        (default 1) seeds both random generators once start-up
//                   has finished, and the battle again when its HUD opens
//
// SIGINT and SIGTERM stop it the same way. The system's log goes to stdout.
// Exit codes (kExitCodes, also printed by --help):
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "app/app_delegate.h"
#include "engine/assets/animation.h"
#include "engine/assets/files.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/base/random.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/platform/device.h"
#include "engine/platform/headless_runner.h"
#include "game/root/game.h"
#include "host_campaign.h"
#include "host_login.h"
#include "host_monitor.h"
#include "host_play.h"
#include "sample/sample_packages.h"
#include "ui/window_manager.h"

namespace {

namespace fs = std::filesystem;

std::atomic<bool> g_stop{false};

constexpr const char* kExitCodes =
    "exit codes:\n"
    "  0  the run ended (time limit, signal, or what --until-... waited for)\n"
    "  1  the application could not launch\n"
    "  2  bad arguments, a data folder that cannot be prepared, or a battle or\n"
    "     play trace file that cannot be created\n"
    "  3  --until-logged-in and no player logged in, --until-battle-done and no\n"
    "     battle result came, or the campaign battle could not be fought to its\n"
    "     end (its map cannot carry it, or --battle-seconds ran out)\n"
    "  4  start-up stopped (a package or table could not be read)\n"
    "  5  the game connection was lost (or could not be made), or --play stopped\n"
    "     at a step it waited for in vain\n"
    "  6  the battle trace could not be written, or the play trace\n";

extern "C" void onSignal(int) { g_stop.store(true); }

struct Arguments {
    std::string data = TANK_HOST_DATA_DIR;
    bool ownData = true;  // the default folder, filled by the host
    double seconds = 0;
    bool fast = false;
    bool front = false;
    host::Endpoint frontServer;
    bool login = false;  // either road
    bool byEmail = false;
    host::HostLogin::Account account;
    bool untilLoggedIn = false;
    bool campaignBattle = false;
    host::HostCampaignBattle::Options battle;
    bool untilBattleDone = false;
    bool play = false;
    std::string playTrace;
};

void usage(FILE* out) {
    std::fprintf(out,
                 "usage: tank_host [--data DIR] [--seconds N] [--fast] [--front HOST:PORT]\n"
                 "                 [--login | --account-service HOST:PORT --game-server HOST:PORT\n"
                 "                  --email E [--password P] [--server-id N]]\n"
                 "                 [--until-logged-in]\n"
                 "                 [--campaign-battle [--seed N] [--battle-trace FILE]\n"
                 "                  [--battle-seconds N] [--until-battle-done]]\n"
                 "                 [--play [--seed N] [--play-trace FILE]]\n"
                 "  --login taps through the login screen as a player would (the channel\n"
                 "  SDK's login); the e-mail flags log in with an account instead, the\n"
                 "  password from --password or the environment variable TANK_HOST_PASSWORD\n"
                 "  --play (with --login) plays from the main panel by touch: campaign stage\n"
                 "  101 won, then one level of tank 1001; --play-trace FILE writes its events\n"
                 "  as JSON lines; --seed N (default 1) seeds the random generators\n"
                 "%s",
                 kExitCodes);
}

// Decimal digits only (no sign, no space), 0 to 2^32 - 1.
bool parseSeed(const char* text, unsigned& out) {
    if (*text == '\0') return false;
    uint64_t value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        if (value > 0xffffffffu) return false;
    }
    out = static_cast<unsigned>(value);
    return true;
}

bool parse(int argc, char** argv, Arguments& args) {
    bool accountService = false;
    bool gameServer = false;
    bool password = false;
    bool emailFlag = false;  // any flag of the e-mail road
    bool playerLogin = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--data" && hasValue) {
            args.data = argv[++i];
            args.ownData = false;
            if (args.data.empty()) {
                std::fprintf(stderr, "tank_host: --data needs a folder\n");
                return false;
            }
        } else if (arg == "--seconds" && hasValue) {
            char* end = nullptr;
            args.seconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || args.seconds < 0) return false;
        } else if (arg == "--fast") {
            args.fast = true;
        } else if (arg == "--front" && hasValue) {
            if (!host::parseEndpoint(argv[++i], args.frontServer)) return false;
            args.front = true;
        } else if (arg == "--login") {
            playerLogin = true;
        } else if (arg == "--account-service" && hasValue) {
            if (!host::parseEndpoint(argv[++i], args.account.accountService)) return false;
            accountService = emailFlag = true;
        } else if (arg == "--game-server" && hasValue) {
            if (!host::parseEndpoint(argv[++i], args.account.gameServer)) return false;
            gameServer = emailFlag = true;
        } else if (arg == "--email" && hasValue) {
            args.account.email = argv[++i];
            emailFlag = true;
        } else if (arg == "--password" && hasValue) {
            args.account.password = argv[++i];
            password = emailFlag = true;
        } else if (arg == "--server-id" && hasValue) {
            emailFlag = true;
            char* end = nullptr;
            const long id = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || id < 0 || id > 0x7fffffff) return false;
            args.account.serverId = static_cast<int>(id);
        } else if (arg == "--until-logged-in") {
            args.untilLoggedIn = true;
        } else if (arg == "--campaign-battle") {
            args.campaignBattle = true;
        } else if (arg == "--seed" && hasValue) {
            const char* text = argv[++i];
            if (!parseSeed(text, args.battle.seed)) {
                std::fprintf(stderr, "tank_host: --seed \"%s\" is not a number from 0 to %u\n",
                             text, 0xffffffffu);
                return false;
            }
        } else if (arg == "--battle-seconds" && hasValue) {
            char* end = nullptr;
            const char* text = argv[++i];
            args.battle.battleSeconds = std::strtod(text, &end);
            if (*text == '\0' || *end != '\0' || !(args.battle.battleSeconds > 0) ||
                !std::isfinite(args.battle.battleSeconds)) {
                std::fprintf(stderr,
                             "tank_host: --battle-seconds \"%s\" is not a positive number\n", text);
                return false;
            }
        } else if (arg == "--battle-trace" && hasValue) {
            args.battle.tracePath = argv[++i];
            if (args.battle.tracePath.empty()) return false;
        } else if (arg == "--until-battle-done") {
            args.untilBattleDone = true;
        } else if (arg == "--play") {
            args.play = true;
        } else if (arg == "--play-trace" && hasValue) {
            args.playTrace = argv[++i];
            if (args.playTrace.empty()) return false;
        } else {
            return false;
        }
    }
    if (playerLogin && emailFlag) {
        std::fprintf(stderr,
                     "tank_host: --login and the e-mail login's flags exclude each other\n");
        return false;
    }
    if (!password && !playerLogin)
        if (const char* fromEnvironment = std::getenv("TANK_HOST_PASSWORD")) {
            args.account.password = fromEnvironment;
            password = true;
        }
    args.byEmail = accountService || gameServer;
    args.login = args.byEmail || playerLogin;
    if (args.byEmail &&
        !(accountService && gameServer && !args.account.email.empty() && password)) {
        std::fprintf(
            stderr,
            "tank_host: a login needs --account-service, --game-server, --email and a password\n");
        return false;
    }
    if (args.untilLoggedIn && !args.login) return false;
    if (args.campaignBattle && !args.login) return false;
    if (args.untilBattleDone && !args.campaignBattle) return false;
    if (!args.playTrace.empty() && !args.play) {
        std::fprintf(stderr, "tank_host: --play-trace goes with --play\n");
        return false;
    }
    if (args.play &&
        (!playerLogin || args.campaignBattle || args.untilLoggedIn || args.untilBattleDone)) {
        std::fprintf(stderr,
                     "tank_host: --play goes with --login alone: not with the e-mail login's "
                     "flags, --campaign-battle, --until-logged-in or --until-battle-done\n");
        return false;
    }
    return true;
}

// Copies beside the target and renames over it, so a host already reading
// the folder keeps a whole file.
bool copyWhole(const fs::path& from, const fs::path& to, std::error_code& error) {
    fs::path partial = to;
    partial += ".part" + std::to_string(::getpid());
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(partial, to, error);
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
    }
    return !error;
}

// The sample packages (refreshed on every start) and, unless the folder has
// its own, the sample "version.xml".
bool fillDataFolder(const fs::path& dir) {
    std::error_code error;
    fs::create_directories(dir, error);
    for (const char* package :
         {"data_cn.dat", "assert1.dat", "assert2.dat", "assert3.dat", "assert4.dat"}) {
        if (!copyWhole(fs::path(TANK_SAMPLE_PACKAGE_DIR) / package, dir / package, error)) {
            std::fprintf(stderr, "tank_host: cannot copy %s into %s: %s\n", package, dir.c_str(),
                         error.message().c_str());
            return false;
        }
    }
    if (!fs::exists(dir / "version.xml") &&
        !copyWhole(TANK_SAMPLE_VERSION_FILE, dir / "version.xml", error)) {
        std::fprintf(stderr, "tank_host: cannot copy version.xml into %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

// The application delegate, watched once it has launched.
class HostApplication : public AppDelegate {
public:
    HostApplication(const Arguments& args, host::HostLogin* login, host::HostCampaignBattle* battle,
                    host::HostPlay* play)
        : args_(args), login_(login), battle_(battle), play_(play) {}

    bool applicationDidFinishLaunching() override {
        if (!AppDelegate::applicationDidFinishLaunching()) return false;
        // The splash screen has handed the built-in front server over by now.
        if (args_.front) {
            game::Game::getInstance()->setFrontHost(args_.frontServer.host.c_str());
            game::Game::getInstance()->setFrontPort(args_.frontServer.port);
        }
        monitor_.start(
            [this] {
                loggedIn_ = true;
                if (args_.untilLoggedIn) g_stop.store(true);
            },
            [this] {
                // Nothing more can happen: a script should not wait for the time limit.
                startupStopped_ = true;
                g_stop.store(true);
            });
        // After the resource manager's wall-time seed: one seed, one run.
        if (battle_ || play_)
            monitor_.watchStartupFinished([this] { engine::seedRandom(args_.battle.seed); });
        if (login_) monitor_.watchLoginWindow([this] { login_->begin(); });
        if (play_) play_->watchWindows();
        if (play_) monitor_.watchMainPanel([this] { play_->begin(); });
        if (battle_) monitor_.watchMainPanel([this] { battle_->begin(); });
        if (battle_) monitor_.watchCampaignResult([this] { battle_->onResult(); });
        // Nothing in the host reconnects: every road after the login ends.
        if (args_.login)
            monitor_.watchConnection([this] {
                connectionLost_ = true;
                g_stop.store(true);
            });
        return true;
    }
    void stopWatching() { monitor_.stop(); }
    bool loggedIn() const { return loggedIn_; }
    bool startupStopped() const { return startupStopped_; }
    bool connectionLost() const { return connectionLost_; }

private:
    const Arguments& args_;
    host::HostLogin* login_;            // null without a login road
    host::HostCampaignBattle* battle_;  // null without the campaign road
    host::HostPlay* play_;              // null without --play
    HostMonitor monitor_;
    bool loggedIn_ = false;
    bool startupStopped_ = false;
    bool connectionLost_ = false;
};

const char* describe(engine::HeadlessRunner::Outcome outcome) {
    switch (outcome) {
        case engine::HeadlessRunner::Outcome::Ended: return "the application ended";
        case engine::HeadlessRunner::Outcome::Stopped: return "stopped by a signal";
        case engine::HeadlessRunner::Outcome::TimeLimit: return "time is up";
        case engine::HeadlessRunner::Outcome::LaunchFailed:
            return "the application could not launch";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    Arguments args;
    if (!parse(argc, argv, args)) {
        usage(stderr);
        return 2;
    }
    if (args.ownData && !fillDataFolder(args.data)) return 2;

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    engine::setStderrLogging(false);
    engine::addLogSink([](const std::string& line) { std::fprintf(stdout, "%s\n", line.c_str()); });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    std::error_code error;
    const fs::path data = fs::absolute(args.data, error);
    if (error) {
        std::fprintf(stderr, "tank_host: the data folder %s: %s\n", args.data.c_str(),
                     error.message().c_str());
        return 2;
    }
    engine::Files& files = engine::Files::instance();
    files.setWritablePath(data.string());
    files.setResourceRoots({TANK_SAMPLE_RESOURCE_DIR});
    if (!engine::Device::instance().loadOrCreateKeyFile(files.getWritablePath() + "keystore.key"))
        engine::log("host: no key store key; sealed values cannot be read or written");

    engine::Retained<host::HostLogin> login;
    if (args.byEmail)
        login = engine::Retained<host::HostLogin>(
            engine::autoreleased(new host::HostLogin(args.account)));
    else if (args.login)
        login = engine::Retained<host::HostLogin>(engine::autoreleased(new host::HostLogin()));
    engine::Retained<host::HostCampaignBattle> battle;
    if (args.campaignBattle)
        battle = engine::Retained<host::HostCampaignBattle>(
            engine::autoreleased(new host::HostCampaignBattle(
                args.battle,
                [&args] {
                    if (args.untilBattleDone) g_stop.store(true);
                },
                [] { g_stop.store(true); })));
    engine::Retained<host::HostPlay> play;
    if (args.play)
        play = engine::Retained<host::HostPlay>(engine::autoreleased(
            new host::HostPlay({args.battle.seed, args.playTrace}, [] { g_stop.store(true); })));
    // A trace that cannot be written is known before the login.
    if (std::string reason; battle && !battle->openTrace(reason)) {
        std::fprintf(stderr, "tank_host: the battle trace %s cannot be written: %s\n",
                     args.battle.tracePath.c_str(), reason.c_str());
        return 2;
    }
    if (std::string reason; play && !play->openTrace(reason)) {
        std::fprintf(stderr, "tank_host: the play trace %s cannot be written: %s\n",
                     args.playTrace.c_str(), reason.c_str());
        return 2;
    }

    engine::log("host: data folder %s", files.getWritablePath().c_str());
    engine::HeadlessRunner::Outcome outcome{};
    bool loggedIn = false, startupStopped = false, battleDone = false, connectionLost = false;
    bool battleFailed = false, traceFailed = false, playStopped = false;
    {
        HostApplication app(args, login.get(), battle.get(), play.get());
        engine::HeadlessRunner::Options options;
        options.pacing = args.fast ? engine::HeadlessRunner::Pacing::AsFastAsPossible
                                   : engine::HeadlessRunner::Pacing::RealTime;
        options.timeLimitSeconds = args.seconds;
        options.stop = &g_stop;
        outcome = engine::HeadlessRunner::run(app, options);
        if (args.untilBattleDone && battle && battle->done())
            engine::log("host: the battle's result has come; shutting down");
        else if (args.untilLoggedIn && app.loggedIn())
            engine::log("host: the player has logged in; shutting down");
        else if (app.startupStopped())
            engine::log("host: start-up stopped; shutting down");
        else if (app.connectionLost())
            engine::log("host: the game connection was lost; shutting down");
        else if (battle && battle->failed())
            engine::log("host: the campaign battle could not be fought; shutting down");
        else if (play && play->done())
            engine::log("host: the play has ended; shutting down");
        else if (play && play->stopped())
            engine::log("host: the play stopped; shutting down");
        else
            engine::log("host: %s; shutting down", describe(outcome));

        app.stopWatching();
        connectionLost = app.connectionLost();
        // Before the scene goes: it frees the battle map the road points at.
        battleDone = battle && battle->done();
        battleFailed = battle && battle->failed();
        if (battle) battle->stop();
        traceFailed = battle && battle->traceFailed();
        playStopped = play && play->stopped();
        if (play) play->stop();
        traceFailed = traceFailed || (play && play->traceFailed());
        engine::Director::instance()->stopRunningScene();
        engine::PoolManager::instance().bottom().drain();
        loggedIn = app.loggedIn();
        startupStopped = app.startupStopped();
        if (login) engine::Director::instance()->getScheduler()->unscheduleAll(login.get());
        login.reset();
        battle.reset();
        play.reset();
        engine::PoolManager::instance().bottom().drain();
        // The engine's caches go last: what is alive after them has leaked.
        engine::AnimationCache::instance().purge();
        engine::SpriteFrameCache::instance().purge();
        engine::TextureCache::instance().removeAll();
        engine::PoolManager::instance().bottom().drain();
    }
    // Then the engine itself (its view, shaders and scene): what is alive
    // after that has leaked.
    engine::detail::resetEngineState();
    if (const size_t left = engine::EngineObject::liveCount())
        engine::log("host: %zu engine objects still alive", left);
    engine::log("host: done");
    if (outcome == engine::HeadlessRunner::Outcome::LaunchFailed) return 1;
    if (startupStopped) return 4;
    if (connectionLost || playStopped) return 5;
    if (traceFailed) return 6;
    if (battleFailed) return 3;
    if (args.untilLoggedIn && !loggedIn) return 3;
    if (args.untilBattleDone && !battleDone) return 3;
    return 0;
}
