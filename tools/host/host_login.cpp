/*
 * Takes the login window to a login from a timer that begin() starts and that runs every frame.
 * With byEmail_ set, the first tick ends the timer, copies both endpoints and the server id into
 * the Game singleton and calls the window's own login. Otherwise the ticks wait out the settling
 * time, tap an open announcement, then tap the login button. parseEndpoint stands apart and turns
 * host:port text into an Endpoint.
 */
#include "host_login.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/lookup.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/root/game.h"
#include "host_touch.h"
#include "ui/window/deng_lu_sdk.h"

namespace host {
namespace {

using ui::window::DengLuSDK;

// The window's black cover fades first; a player taps after it.
constexpr float kSettleSeconds = 1.0f;

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

// The login window on the stage, or null.
DengLuSDK* loginWindow() {
    // An existing instance is not enough: its root must also be running in the scene.
    DengLuSDK* window = DengLuSDK::instance;
    return window && window->getRoot() && window->getRoot()->isRunning() ? window : nullptr;
}

}  // namespace

// Splits at the last colon, so "a:b:80" gives host "a:b" and port 80. On failure out keeps its old
// values.
bool parseEndpoint(const std::string& text, Endpoint& out) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    char* end = nullptr;
    const unsigned long port = std::strtoul(text.c_str() + colon + 1, &end, 10);
    // "80x" fails because parsing stops at the x; a number too large for strtoul comes back as its
    // maximum and fails the range check.
    if (*end != '\0' || port == 0 || port > 65535) return false;
    out.host = text.substr(0, colon);
    out.port = static_cast<unsigned>(port);
    return true;
}

void HostLogin::begin() {
    // finish() leaves begun_ set, so a later begin() does not restart the timer.
    if (begun_) return;
    begun_ = true;
    scheduler()->schedule(this, engine::handler(&HostLogin::drive), 0, false);
}

void HostLogin::finish() { scheduler()->unschedule(this, engine::handler(&HostLogin::drive)); }

void HostLogin::drive(float dt) {
    if (byEmail_) {
        // Ending the timer first makes this a single attempt, even when the login fails.
        finish();
        loginByEmail();
        return;
    }
    // Time counts from the first tick, whether or not the window is up; at 0.25 s a tick, the
    // fourth goes on.
    waited_ += dt;
    if (waited_ < kSettleSeconds) return;
    if (tapTowardsLogin()) finish();
}

void HostLogin::loginByEmail() {
    DengLuSDK* window = loginWindow();
    if (!window) {
        engine::log("host: the login window is gone; no account login");
        return;
    }
    game::Game* game = game::Game::getInstance();
    game->setHttpHost(account_.accountService.host.c_str());
    game->setHttpPort(account_.accountService.port);
    game->setProxyHost(account_.gameServer.host.c_str());
    game->setProxyPort(account_.gameServer.port);
    game->setServerId(account_.serverId);

    engine::log("host: account login of %s at %s:%u", account_.email.c_str(), game->getHttpHost(),
                game->getHttpPort());
    if (!window->login(account_.email.c_str(), account_.password.c_str())) {
        engine::log("host: account login failed");
        return;
    }
    engine::log("host: account %s logged in; connecting to the game server %s:%u",
                account_.email.c_str(), game->getProxyHost(), game->getProxyPort());
}

// False keeps the timer running, so the next frame tries again.
bool HostLogin::tapTowardsLogin() {
    DengLuSDK* window = loginWindow();
    if (!window) return false;
    engine::Node* root = window->getRoot();
    engine::Widget* news = engine::seekByNameQuietly(root, "layer_gonggao");
    if (tappable(news)) {
        auto* text = dynamic_cast<engine::Text*>(engine::seekByNameQuietly(news, "txt_content_0"));
        engine::log("host: announcement \"%s\" read", text ? text->getStringValue().c_str() : "");
        tap(news);
        // The button waits for a later tick, when the announcement no longer takes taps.
        return false;
    }
    engine::Widget* button = engine::seekByNameQuietly(root, "btn_method1");
    if (!tap(button)) return false;
    engine::log("host: login button pressed");
    return true;
}

}  // namespace host
