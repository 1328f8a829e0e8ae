#include "sdk/channel_sdk.h"

#include <string>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/platform/store_sdk.h"

namespace {

// The stored handlers: written and read on the engine thread only (the entry
// points read them after the hand-over).
struct Handlers {
    ChannelSdk::Callback init = nullptr;
    ChannelSdk::Callback login = nullptr;
    ChannelSdk::Callback logout = nullptr;
    ChannelSdk::Callback floatMenu = nullptr;
    ChannelSdk::Callback exit = nullptr;
};

Handlers g_handlers;

// Queues a result for the engine thread; there, the stored handler (if any)
// gets it. Safe on any thread.
void handOver(ChannelSdk::Callback Handlers::*kind, int code, const char* message) {
    std::string text = message ? message : "";
    engine::Director::runOnEngineThread([kind, code, text] {
        ChannelSdk::Callback callback = g_handlers.*kind;
        if (!callback) return;
        engine::log("msg=%s", text.c_str());
        callback(code, text.c_str());
    });
}

// The SDK's entry points into the system.
class EntryPoints : public engine::StoreSdkListener {
public:
    void onInitResult(int code, const char* msg) override {
        enter("nativeOnInitResult", &Handlers::init, code, msg);
    }
    void onLoginResult(int code, const char* msg) override {
        enter("nativeOnLoginResult", &Handlers::login, code, msg);
    }
    void onLogout(int code, const char* msg) override {
        enter("nativeOnLogout", &Handlers::logout, code, msg);
    }
    void onFloatMenu(int code, const char* msg) override {
        enter("nativeOnFloatMenu", &Handlers::floatMenu, code, msg);
    }
    void onExit(int code, const char* msg) override {
        enter("nativeOnExit", &Handlers::exit, code, msg);
    }
    // No handler is ever stored for these.
    void onPay(int code, const char*) override { engine::log("nativeOnPayResult: code=%d", code); }
    void onPointsCharge(int code, const char*) override {
        engine::log("nativeOnPointsCharge: code=%d", code);
    }
    void onUserCentre(int code, const char*) override {
        engine::log("nativeOnUserCentre: code=%d", code);
    }
    void onEnterUi(int code, const char*) override {
        engine::log("nativeOnEnterUI: code=%d", code);
    }
    // No game-user login handler is ever stored, so there is never an answer.
    const char* onGameUserLogin(const char*, const char*) override {
        engine::log("nativeOnGameUserLogin");
        return nullptr;
    }

private:
    static void enter(const char* name, ChannelSdk::Callback Handlers::*kind, int code,
                      const char* msg) {
        engine::log("%s: code=%d", name, code);
        handOver(kind, code, msg);
    }
};

EntryPoints g_entryPoints;

// The SDK, with our entry points installed (a fresh SDK has none).
engine::StoreSdk& sdk() {
    engine::StoreSdk& s = engine::StoreSdk::instance();
    s.setListener(&g_entryPoints);
    return s;
}

}  // namespace

void ChannelSdk::setLogLevel(int level) { sdk().setLogLevel(level); }

void ChannelSdk::setOrientation(int orientation) { sdk().setOrientation(orientation); }

void ChannelSdk::setLogoutCallback(Callback callback) {
    sdk();
    g_handlers.logout = callback;
}

void ChannelSdk::initSDK(bool debugMode, int logLevel, int developerId, int gameId, int serverId,
                         const char* serverName, bool enablePayHistory, bool enableLogout,
                         Callback callback) {
    g_handlers.init = callback;
    sdk().initSdk(debugMode, logLevel, developerId, gameId, serverId, serverName ? serverName : "",
                  enablePayHistory, enableLogout);
}

void ChannelSdk::login(Callback callback) {
    g_handlers.login = callback;
    sdk().login(false, nullptr);
}

std::string ChannelSdk::getSid() { return sdk().getSid(); }

void ChannelSdk::createFloatButton(Callback callback) {
    g_handlers.floatMenu = callback;
    sdk().createFloatButton();
}

void ChannelSdk::showFloatButton(float x, float y, bool visible) {
    sdk().showFloatButton(x, y, visible);
}

void ChannelSdk::destroyFloatButton() { sdk().destroyFloatButton(); }

void ChannelSdk::submitExtendData(const char* kind, const char* json) {
    sdk().submitExtendData(kind ? kind : "", json ? json : "");
}

void ChannelSdk::exitSDK(Callback callback) {
    g_handlers.exit = callback;
    sdk().exitSdk();
}
