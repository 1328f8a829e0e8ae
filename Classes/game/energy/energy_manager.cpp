/*
 * Refills the player's energy in timed steps between server messages. Nothing runs until update
 * has brought the player data; then run_once counts down, works out a step limited by quota and
 * maximum, passes it to the game root and informs the server. The step sizes and limits are read
 * from the configuration once, at construction.
 */
#include "game/energy/energy_manager.h"

#include <algorithm>
#include <cmath>

#include "assert/lang_helper.h"
#include "engine/platform/device.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "net/protocol/records.h"
#include "utils/config/config_manager.h"

namespace game::energy {
namespace {

// A negative setting would wrap to a huge unsigned value, so it reads 0.
unsigned configured(const char* key) {
    const int value = utils::ConfigManager::getInstance()->getInteger(key);
    return value > 0 ? static_cast<unsigned>(value) : 0u;
}

unsigned amount(int value) { return value > 0 ? static_cast<unsigned>(value) : 0u; }

}  // namespace

EnergyManager::EnergyManager()
    : maxEnergy_(configured("EnergyForDay")),
      energyAddForDay_(configured("EnergyAddForDay")),
      energyAddTime_(configured("EnergyAddTime")),
      energyAddOnce_(configured("EnergyAddOnce")) {}

EnergyManager::~EnergyManager() = default;

void EnergyManager::update(const net::protocol::game::PlayerData& data) {
    countdown_ = data.energyTime;
    energy_ = amount(data.energy);
    energyQuota_ = amount(data.energyQuota);
    activated_ = true;
}

bool EnergyManager::isActivated() const {
    return activated_ && net::GameClient::getInstance()->isOpen();
}

void EnergyManager::run_once(float dt) {
    if (!isActivated()) return;
    if (countdown_ > 0) {
        countdown_ -= dt;
        return;
    }
    // Restarted before the step is known, so a full or quota-less player is looked at again only
    // after a whole interval.
    countdown_ = energyAddTime_;
    // Signed: an energy above the maximum (a purchase, a reward) leaves
    // nothing to add rather than a huge step.
    int64_t step = std::min<int64_t>(energyAddOnce_, energyQuota_);
    // With a step of 5, a quota of 20, a maximum of 100 and an energy of 97, 3 is added and the
    // quota drops to 15.
    step = std::min<int64_t>(step, int64_t(maxEnergy_) - int64_t(energy_));
    if (step <= 0) return;
    Game::getInstance()->addEnergy(static_cast<unsigned>(step));
    // The full step counts against the quota, even when less was added.
    energyQuota_ -= std::min(energyQuota_, energyAddOnce_);
    net::GameClient::getInstance()->sendUpdatePlayerEnergy();
}

bool EnergyManager::addEnergy(unsigned n) {
    // Summed in 64 bits so that a large n stops at the top of the range instead of wrapping round.
    energy_ = static_cast<unsigned>(std::min<uint64_t>(uint64_t(energy_) + n, UINT32_MAX));
    return true;
}

bool EnergyManager::subEnergy(unsigned n) {
    if (n > energy_) return false;
    energy_ -= n;
    return true;
}

unsigned EnergyManager::getEnergyAddLeftTime() const {
    if (energy_ >= energyAddForDay_) return energyAddTime_;
    return countdown_ > 0 ? static_cast<unsigned>(countdown_) : 0u;
}

void EnergyManager::registerAlarm() const {
    if (energy_ >= maxEnergy_ || energyAddOnce_ == 0) return;
    const unsigned missing = maxEnergy_ - energy_;
    // Missing 58 with steps of 5 gives 11.6, rounded up to 12 steps; at 300 s each the alarm is
    // 3600 s away.
    const float steps = std::ceil(float(missing) / float(energyAddOnce_));
    const float seconds = steps * float(energyAddTime_);
    // Converting a float beyond the unsigned range is undefined, hence the comparison before the
    // cast.
    const auto wait = seconds < float(UINT32_MAX) ? static_cast<unsigned>(seconds) : UINT32_MAX;
    if (wait == 0) return;
    engine::Device& device = engine::Device::instance();
    device.registerAlarm(ALARM_ID, assert::LangHelper::getInstance()->getString("EnergyRestored"),
                         device.now() + wait);
}

}  // namespace game::energy
