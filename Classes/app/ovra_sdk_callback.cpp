/*
 * Translates the channel SDK's result codes into session state and into calls on the sequencer and
 * the game. An init result resumes or stops start-up. A login result stores the session id, has
 * the front server confirm it, and travels on as a single code. Login, logout and exit are not
 * acted on inside the SDK's callback: a one-shot object on the scheduler carries each of them out
 * after a delay.
 */
#include "app/ovra_sdk_callback.h"

#include <json/json.h>

#include <memory>
#include <string>

#include <boost/format.hpp>

#include "app/initializer.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/platform/device.h"
#include "game/root/account_reply.h"
#include "game/root/game.h"
#include "sdk/channel_sdk.h"
#include "sdk/ovra_sdk.h"
#include "settings/build_settings.h"
#include "ui/window/deng_lu_sdk.h"
#include "utils/http_client.h"
#include "utils/string_helpers.h"

namespace {

constexpr float kHandOverDelay = 0.5f;
// Retries after the first attempt, so up to ten attempts in all when the counter starts at 0.
constexpr int kMaxInitRetries = 9;
constexpr int kLoginUiClosed = -600;
constexpr int kFloatMenuOpened = -700;
constexpr int kFloatMenuClosed = -701;
constexpr int kExitLeave = -702;
// Unlike the codes above, this one is not compared with an SDK result: it is what the login window
// is told for any failure, whether from the SDK or the session check.
constexpr int kLoginFailed = -2;
// Room for a reply of 255 bytes and its NUL.
constexpr unsigned kVerifyReplyBytes = 256;
// The message box title of an SDK logout error ("callback notice").
constexpr const char* kCallbackNoticeTitle = "\xe5\x9b\x9e\xe8\xb0\x83\xe6\x8f\x90\xe7\xa4\xba";

engine::Scheduler& scheduler() { return *engine::Director::instance()->getScheduler(); }

// A text for the log: the session id, the channel password and the channel
// account id (the player's identity at the channel) never appear.
std::string withoutSecrets(std::string text, const std::string& accountId = {}) {
    StringReplace(text, OvraSdk::s_sid, "***");
    StringReplace(text, settings::channel_account_password, "***");
    if (!accountId.empty()) StringReplace(text, accountId, "***");
    return text;
}

// The session check against the front server; 0 when it confirmed an account.
int verifySession() {
    game::Game* game = game::Game::getInstance();
    // The session id may hold anything: it goes into the query escaped.
    const std::string url =
        (boost::format("http://%1%:%2%/ovra/VerifySession.php?sid=%3%&%4%") % game->getFrontHost() %
         game->getFrontPort() % utils::HttpClient::escape(OvraSdk::s_sid) %
         engine::Device::instance().now())
            .str();
    char buffer[kVerifyReplyBytes] = {};
    // The call is synchronous: the engine thread waits here until the reply is in the buffer or
    // the request has failed, which is result 0.
    const int result = utils::HttpClient::http_get(url.c_str(), buffer, sizeof buffer);
    // Read before the reply is logged, so that its account id can be left out.
    std::string accountId, nickName;
    // The reader is skipped when the request failed; accountId then stays empty and the log filter
    // has no id to replace.
    const bool confirmed =
        result != 0 && OvraSdkCallback::readVerifyReply(buffer, accountId, nickName);
    const std::string reply = withoutSecrets(buffer, accountId);
    engine::log("VerifySession: %d %s", result, reply.c_str());
    if (result == 0) {
        engine::log("VerifySession Failed");
        return kLoginFailed;
    }
    engine::log("VerifySession succeeded: %s", reply.c_str());
    // A non-zero result only means that the request went through. The login counts only if the
    // reply also named an account.
    if (!confirmed) {
        engine::log("VerifySession Failed");
        return kLoginFailed;
    }
    // The account fields are written only after confirmation, so a failed check leaves their
    // earlier values untouched.
    OvraSdk::s_accountId = accountId;
    OvraSdk::s_accountName = nickName;
    OvraSdk::s_logined = true;
    return 0;
}

// One-shots fire once: each cancels its schedule first.
template <class T>
T* scheduleOnce(T* object, float delay) {
    // Scheduled before the creator's reference goes to the autorelease pool, so the scheduler
    // already keeps the object when the pool lets go. The schedule repeats, which is why each fire
    // method begins by cancelling it.
    scheduler().schedule(object, engine::handler(&T::fire), delay, false);
    return engine::autoreleased(object);
}

}  // namespace

bool OvraSdkCallback::readVerifyReply(const std::string& reply, std::string& accountId,
                                      std::string& nickName) {
    // The shared reader: it refuses deep nesting instead of throwing.
    Json::Value root;
    if (!game::readJsonObject(reply.data(), reply.size(), root)) return false;
    const Json::Value& id = root["accountId"];
    // A missing key yields a null value, which is no string and is refused here. A reply with
    // accountId "a1" passes; one with the number 7 does not. On refusal neither output has been
    // written.
    if (!id.isString() || id.asString().empty()) return false;
    accountId = id.asString();
    const Json::Value& nick = root["nickName"];
    nickName = nick.isString() ? nick.asString() : std::string();
    return true;
}

void OvraSdkCallback::initSdk() {
    ChannelSdk::initSDK(OvraSdk::s_debugMode, OvraSdk::s_loglevel, OvraSdk::s_cpid,
                        OvraSdk::s_gameid, OvraSdk::s_serverid, OvraSdk::s_servername.c_str(),
                        OvraSdk::s_enablePayHistory, OvraSdk::s_enableLogout,
                        &OvraSdkCallback::init_callback);
}

void OvraSdkCallback::init_callback(int code, const char* message) {
    engine::log("received init_callback: code=%d, msg=%s", code, message);
    if (code == 0) {
        // Set before the report, so that a later run of the sequencer finds the SDK up and skips
        // its initialisation.
        OvraSdk::s_inited = true;
        engine::log("init succeeded");
        utils::Initializer::getInstance()->reportProcess(utils::Initializer::kOvraSdkStepCode);
        return;
    }
    engine::log("Failed initing Ovra game sdk, code=%d, msg=%s", code, message);
    ++OvraSdk::s_initRetryTimes;
    // Counting from 0, failures one to nine each start another attempt at once; the tenth raises
    // the counter to 10 and reports the error. Nothing is reported in between, so the start-up
    // queue simply waits.
    if (OvraSdk::s_initRetryTimes <= kMaxInitRetries) {
        engine::log("retry initing sdk...");
        initSdk();
        return;
    }
    utils::Initializer::getInstance()->reportError(utils::Initializer::kOvraSdkStepCode);
}

void OvraSdkCallback::login_callback(int code, const char* message) {
    engine::log("received login_callback: code=%d, msg=%s", code, message);
    // Must be tested before the general failure check: this code is non-zero too, and would
    // otherwise be passed on as a failed login.
    if (code == kLoginUiClosed) {
        engine::log("login UI exit, back to game UI");
        return;
    }
    if (code != 0) {
        engine::log("Failed login, code=%d, msg=%s", code, message);
        // Failures take the same delayed route as successes, so the listener gets both as one
        // event with a code.
        OvraAccountLogin::create(kLoginFailed);
        return;
    }
    // Stored first, because verifySession builds its query from this field.
    OvraSdk::s_sid = ChannelSdk::getSid();
    engine::log("login succeeded");
    ChannelSdk::createFloatButton(&OvraSdkCallback::floatMenu_callback);
    OvraAccountLogin::create(verifySession());
}

void OvraSdkCallback::logout_callback(int code, const char* message) {
    engine::log("received logout_callback: code=%d, msg=%s", code, message);
    if (code == 0) {
        // The session ends here at once, while the game's own logout follows with the one-shot.
        OvraSdk::s_logined = false;
        OvraSdk::s_sid.clear();
        OvraAccountLogout::create();
        return;
    }
    engine::log("unknown error: code=%d, msg=%s", code, message);
    engine::Device::instance().messageBox(message, kCallbackNoticeTitle);
}

void OvraSdkCallback::floatMenu_callback(int code, const char* message) {
    engine::log("received floatMenu_callback: code=%d, msg=%s", code, message);
    if (code == kFloatMenuOpened)
        engine::log("user opened the SDK UI");
    else if (code == kFloatMenuClosed)
        engine::log("user closed the SDK UI, backed to game UI");
}

void OvraSdkCallback::exit_callback(int code, const char* message) {
    engine::log("received exit_callback: code=%d, msg=%s", code, message);
    if (code != kExitLeave) return;
    ChannelSdk::destroyFloatButton();
    AppTerminator::create(kHandOverDelay);
}

OvraAccountLogin* OvraAccountLogin::create(int code) {
    return scheduleOnce(new OvraAccountLogin(code), kHandOverDelay);
}

void OvraAccountLogin::fire(float) {
    scheduler().unschedule(this, engine::handler(&OvraAccountLogin::fire));
    // The sequencer's centre stays in use after start-up: it drops its own four handlers but still
    // delivers this event to whoever listens for the login result.
    utils::Initializer::getInstance()->post(OvraSdk::Ovra_ACCOUNT_LOGIN,
                                            engine::Integer::create(code_));
}

OvraAccountLogout* OvraAccountLogout::create() {
    return scheduleOnce(new OvraAccountLogout, kHandOverDelay);
}

void OvraAccountLogout::fire(float) {
    scheduler().unschedule(this, engine::handler(&OvraAccountLogout::fire));
    game::Game::getInstance()->userLogout();
}

void OvraSdkCallback::handLoginWindowHooks() {
    ui::window::DengLuSDK::AppHooks hooks;
    // The sequencer is looked up when the window calls this, not when the hooks are handed over.
    hooks.loginResults = []() -> engine::NotificationCenter* {
        return utils::Initializer::getInstance();
    };
    hooks.channelLogin = &OvraSdkCallback::login_callback;
    // Here the window chooses the delay, whereas exit_callback uses kHandOverDelay.
    hooks.finish = [](float delay) { AppTerminator::create(delay); };
    ui::window::DengLuSDK::setAppHooks(hooks);
}

AppTerminator* AppTerminator::create(float delay) { return scheduleOnce(new AppTerminator, delay); }

void AppTerminator::fire(float) {
    scheduler().unschedule(this, engine::handler(&AppTerminator::fire));
    engine::Device::instance().finishApplication();
}
