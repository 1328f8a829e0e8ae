// tank_host: runs the core without a screen, as the platform glue of a phone
// would: it creates the application delegate, points the writable path at a
// data folder, runs frames until it is told to stop, then takes the root
// scene off the stage (the system's shut-down) and exits.
//
//   tank_host [--data DIR] [--seconds N] [--fast]
//
//   --data DIR   the writable path: the packages and "version.xml" are read
//                from there, and the account file is written there; by
//                default a folder of the build that the host fills with the
//                sample packages and the sample "version.xml"
//   --seconds N  stop after N seconds of the engine's clock
//   --fast       frames as fast as possible instead of in real time
//
// SIGINT and SIGTERM stop it the same way. The system's log goes to stdout.
// Exit code 0 after a run, 1 when the application could not launch, 2 on bad
// arguments or a data folder that cannot be prepared.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/app_delegate.h"
#include "engine/assets/files.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/core/director.h"
#include "engine/platform/device.h"
#include "engine/platform/headless_runner.h"
#include "host_monitor.h"
#include "placeholder_login_window.h"
#include "sample/sample_packages.h"
#include "ui/window_manager.h"

namespace {

namespace fs = std::filesystem;

std::atomic<bool> g_stop{false};

extern "C" void onSignal(int) { g_stop.store(true); }

struct Arguments {
    std::string data = TANK_HOST_DATA_DIR;
    bool ownData = true;  // the default folder, filled by the host
    double seconds = 0;
    bool fast = false;
};

void usage(FILE* out) {
    std::fprintf(out, "usage: tank_host [--data DIR] [--seconds N] [--fast]\n");
}

bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) {
            args.data = argv[++i];
            args.ownData = false;
        } else if (arg == "--seconds" && i + 1 < argc) {
            char* end = nullptr;
            args.seconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || args.seconds < 0) return false;
        } else if (arg == "--fast") {
            args.fast = true;
        } else {
            return false;
        }
    }
    return true;
}

// The sample packages (refreshed on every start) and, unless the folder has
// its own, the sample "version.xml".
bool fillDataFolder(const fs::path& dir) {
    std::error_code error;
    fs::create_directories(dir, error);
    for (const char* package : {"data_cn.dat", "assert1.dat", "assert2.dat", "assert3.dat", "assert4.dat"}) {
        fs::copy_file(fs::path(TANK_SAMPLE_PACKAGE_DIR) / package, dir / package,
                      fs::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "tank_host: cannot copy %s into %s: %s\n", package, dir.c_str(),
                         error.message().c_str());
            return false;
        }
    }
    if (!fs::exists(dir / "version.xml")) fs::copy_file(TANK_SAMPLE_VERSION_FILE, dir / "version.xml", error);
    if (error) {
        std::fprintf(stderr, "tank_host: cannot copy version.xml into %s: %s\n", dir.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

// The application delegate, watched once it has launched.
class HostApplication : public AppDelegate {
public:
    bool applicationDidFinishLaunching() override {
        if (!AppDelegate::applicationDidFinishLaunching()) return false;
        monitor_.start();
        return true;
    }
    void stopWatching() { monitor_.stop(); }

private:
    HostMonitor monitor_;
};

const char* describe(engine::HeadlessRunner::Outcome outcome) {
    switch (outcome) {
        case engine::HeadlessRunner::Outcome::Ended: return "the application ended";
        case engine::HeadlessRunner::Outcome::Stopped: return "stopped by a signal";
        case engine::HeadlessRunner::Outcome::TimeLimit: return "time is up";
        case engine::HeadlessRunner::Outcome::LaunchFailed: return "the application could not launch";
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

    engine::Files& files = engine::Files::instance();
    files.setWritablePath(fs::absolute(args.data).string());
    files.setResourceRoots({TANK_SAMPLE_RESOURCE_DIR});
    if (!engine::Device::instance().loadOrCreateKeyFile(files.getWritablePath() + "keystore.key"))
        engine::log("host: no key store key; sealed values cannot be read or written");

    ui::WindowManager::registerWindow<PlaceholderLoginWindow>();

    engine::log("host: data folder %s", files.getWritablePath().c_str());
    HostApplication app;
    engine::HeadlessRunner::Options options;
    options.pacing = args.fast ? engine::HeadlessRunner::Pacing::AsFastAsPossible
                               : engine::HeadlessRunner::Pacing::RealTime;
    options.timeLimitSeconds = args.seconds;
    options.stop = &g_stop;
    const engine::HeadlessRunner::Outcome outcome = engine::HeadlessRunner::run(app, options);
    engine::log("host: %s; shutting down", describe(outcome));

    app.stopWatching();
    engine::Director::instance()->stopRunningScene();
    engine::PoolManager::instance().bottom().drain();
    engine::log("host: done");
    return outcome == engine::HeadlessRunner::Outcome::LaunchFailed ? 1 : 0;
}
