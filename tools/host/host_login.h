// HostLogin: the login road of the login window, driven by the host while no
// login screen exists: the account service's e-mail login (an account the
// service does not know is registered, then logged in again), the account
// stored, then the game connection to the game server. From there the game
// root logs the player in (the login request on connect) and the root scene
// opens the main panel on login result 0, as with the real screen.
//
// It runs once, on the frame after the login window first opened.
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

    explicit HostLogin(Account account) : account_(std::move(account)) {}

    // The login window has opened: the road starts on the next frame, once.
    void begin();
    void drive(float dt);

private:
    Account account_;
    bool begun_ = false;
};

}  // namespace host
