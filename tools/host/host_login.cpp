#include "host_login.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "game/root/game.h"
#include "net/game_client.h"

namespace host {

bool parseEndpoint(const std::string& text, Endpoint& out) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    char* end = nullptr;
    const unsigned long port = std::strtoul(text.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || port == 0 || port > 65535) return false;
    out.host = text.substr(0, colon);
    out.port = static_cast<unsigned>(port);
    return true;
}

void HostLogin::begin() {
    if (begun_) return;
    begun_ = true;
    engine::Director::instance()->getScheduler()->schedule(this, engine::handler(&HostLogin::drive),
                                                           0, false);
}

void HostLogin::drive(float) {
    engine::Director::instance()->getScheduler()->unschedule(this,
                                                             engine::handler(&HostLogin::drive));
    game::Game* game = game::Game::getInstance();
    game->loadAccount();
    game->setHttpHost(account_.accountService.host.c_str());
    game->setHttpPort(account_.accountService.port);
    game->setProxyHost(account_.gameServer.host.c_str());
    game->setProxyPort(account_.gameServer.port);
    game->setServerId(account_.serverId);

    engine::log("host: account login of %s at %s:%u", account_.email.c_str(), game->getHttpHost(),
                game->getHttpPort());
    const int result = game->loginOrRegister(account_.email.c_str(), account_.password.c_str());
    if (result != 0) {
        engine::log("host: account login failed (error code %d)", result);
        return;
    }
    if (!game->saveAccount()) engine::log("host: the account file could not be written");
    engine::log("host: account %s logged in; connecting to the game server %s:%u",
                account_.email.c_str(), game->getProxyHost(), game->getProxyPort());
    net::GameClient::getInstance()->connect(game->getProxyHost(), game->getProxyPort());
}

}  // namespace host
