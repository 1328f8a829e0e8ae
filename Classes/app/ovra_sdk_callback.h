// The handlers of the channel SDK's results, and the one-shot objects that
// hand a result over to the game 0.5 s later.
//
// The handlers run on the engine thread (ChannelSdk hands every SDK result
// over to it first), so they write the OvraSdk session, post and schedule
// freely:
//   init_callback      reports start-up step 1; a failure is retried up to
//                      nine times, then start-up stops with the step's error;
//   login_callback     checks a channel login against the front server
//                      ("VerifySession.php", a JSON reply) and reports the
//                      result 0.5 s later as OvraSdk::Ovra_ACCOUNT_LOGIN
//                      (0, or -2 for any failure); the player closing the
//                      login UI (-600) reports nothing;
//   logout_callback    0: the session ends and the game logs out 0.5 s later;
//                      another code: a message box only;
//   floatMenu_callback logs;
//   exit_callback      -702: the floating button goes and the application
//                      ends 0.5 s later; any other code: the game goes on.
// Neither the session id nor the channel password is ever logged.
#pragma once

#include <string>

#include "engine/base/object.h"

struct OvraSdkCallback {
    static void init_callback(int code, const char* message);
    static void login_callback(int code, const char* message);
    static void logout_callback(int code, const char* message);
    static void floatMenu_callback(int code, const char* message);
    static void exit_callback(int code, const char* message);

    // Initialises the SDK with the OvraSdk settings and init_callback.
    static void initSdk();

    // Hands the login window what it needs of the application: the
    // start-up sequencer's centre for the login result, login_callback and
    // the AppTerminator.
    static void handLoginWindowHooks();

    // The account of a session-check reply: a JSON object with a non-empty
    // string "accountId" and, optionally, a string "nickName" (else empty).
    static bool readVerifyReply(const std::string& reply, std::string& accountId,
                                std::string& nickName);
};

// Posts OvraSdk::Ovra_ACCOUNT_LOGIN with its code on the start-up
// sequencer, 0.5 s after its creation.
class OvraAccountLogin : public engine::EngineObject {
public:
    // Autoreleased; the scheduler keeps it until it fires.
    static OvraAccountLogin* create(int code);
    void fire(float dt);

private:
    explicit OvraAccountLogin(int code) : code_(code) {}
    int code_;
};

// Logs the game out (game::Game::userLogout), 0.5 s after its creation.
class OvraAccountLogout : public engine::EngineObject {
public:
    static OvraAccountLogout* create();
    void fire(float dt);
};

// Asks the device to finish the application, `delay` seconds after its
// creation.
class AppTerminator : public engine::EngineObject {
public:
    static AppTerminator* create(float delay);
    void fire(float dt);
};
