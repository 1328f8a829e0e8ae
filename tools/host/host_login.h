// HostLogin: the host's login roads, both through the login window (3).
//
// The e-mail road sets the given account service, game server and server id
// on the game root and calls the window's own login(email, password): the
// account file, register-and-retry, the busy spinner and the game connection
// are the screen's. The player's road (--login) taps as a player would:
// through the announcements, then "btn_method1"; the channel SDK stand-in
// logs in, the front server checks the session, and the window logs the
// channel account in and connects. Either way the game root then logs the
// player in (the login request on connect) and the root scene opens the main
// panel on login result 0.
//
// Each road runs once, from the first time the login window opens.
#pragma once

#include <string>

#include "engine/base/object.h"

namespace host {

struct Endpoint {
    std::string host;
    unsigned port = 0;
};

// "HOST:PORT" with a port from 1 to 65535; false otherwise.
bool parseEndpoint(const std::string& text, Endpoint& out);

class HostLogin : public engine::EngineObject {
public:
    struct Account {
        Endpoint accountService;
        Endpoint gameServer;
        int serverId = 1;
        std::string email;
        std::string password;  // never logged
    };

    // The e-mail road.
    explicit HostLogin(Account account) : account_(std::move(account)), byEmail_(true) {}
    // The player's road.
    HostLogin() = default;

    // The login window has opened: the road starts on a later frame, once.
    void begin();
    void drive(float dt);

private:
    void loginByEmail();
    // One tap a frame; true once the login button has been pressed.
    bool tapTowardsLogin();
    void finish();

    Account account_;
    bool byEmail_ = false;
    bool begun_ = false;
    float waited_ = 0;
};

}  // namespace host
