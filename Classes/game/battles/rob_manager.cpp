#include "game/battles/rob_manager.h"

#include "game/role/role_manager.h"
#include "net/game_client.h"
#include "utils/config/config_manager.h"

namespace game::battles {

RobManager::RobManager() {
    // An interval below 1 s would grant a point on every tick.
    const int interval = utils::ConfigManager::getInstance()->getInteger("RobberyEnergyBackTime");
    refillInterval_ = interval >= 1 ? static_cast<unsigned>(interval) : 1u;
}

void RobManager::updataEnergy(int energy, int countdownSeconds) {
    energy_ = energy;
    refillCountdown_ = countdownSeconds;
    activated_ = true;
}

bool RobManager::isActivated() const {
    return activated_ && net::GameClient::getInstance()->isOpen();
}

void RobManager::run_once(float dt) {
    if (!isActivated()) return;
    // Hand-off: the own companies count down first (lands with the robbery's
    // companies).
    if (energy_ >= role::RoleManager::getInstance()->getMaxRobEnergy()) {
        refillCountdown_ = refillInterval_;
        return;
    }
    // The point comes on the tick after the countdown ran out; what is left
    // of that tick is not carried over.
    if (refillCountdown_ > 0) {
        refillCountdown_ -= dt;
        return;
    }
    ++energy_;
    net::GameClient::getInstance()->sendUpdateOil();
    refillCountdown_ = refillInterval_;
}

}  // namespace game::battles
