// game::energy::EnergyManager: the client's copy of the player's energy.
//
// The server keeps the authoritative amount; the player data replaces the
// copy at every login. Between server messages the timer refills it, one step
// every "EnergyAddTime" seconds, within the server's daily quota and never
// above "EnergyForDay", and tells the server after each step. At exit, when
// energy is missing, a device alarm announces the moment it is full again.
//
// Changes from screens and managers go through the game root's addEnergy and
// subEnergy, which post Game::ENERGY_UPDATE. Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>

#include "engine/base/object.h"
#include "utils/singleton.h"

namespace net::protocol::game {
struct PlayerData;
}

namespace game::energy {

class EnergyManager : public engine::EngineObject,
                      public utils::Singleton::Of<EnergyManager>,
                      private boost::noncopyable {
    friend class utils::Singleton::Of<EnergyManager>;
    EnergyManager();

public:
    ~EnergyManager() override;

    // The device alarm of restored energy.
    static constexpr int ALARM_ID = 0;

    using engine::EngineObject::update;
    // The energy, the quota and the countdown of the player data.
    void update(const net::protocol::game::PlayerData& data);
    // The player data has arrived and the game client is connected.
    bool isActivated() const;
    // The refill timer.
    void run_once(float dt);

    unsigned getEnergy() const { return energy_; }
    unsigned getMaxEnergy() const { return maxEnergy_; }
    unsigned getEnergyQuota() const { return energyQuota_; }
    bool checkEnergy(unsigned n) const { return energy_ >= n; }
    // No cap; true.
    bool addEnergy(unsigned n);
    // False, and nothing changes, for more than the energy; true otherwise.
    bool subEnergy(unsigned n);
    // Against "EnergyAddForDay", not the timer's "EnergyForDay": the screens
    // may show the energy as full while the timer still adds. Intended.
    bool isEnergyMax() const { return energy_ >= energyAddForDay_; }
    // Whole seconds to the next step while below "EnergyAddForDay"; else the
    // full interval.
    unsigned getEnergyAddLeftTime() const;
    // Registers the alarm ALARM_ID at the moment whole refill steps from now
    // fill the energy (the running countdown and the quota left aside); none
    // when nothing is missing or a step adds nothing.
    void registerAlarm() const;

private:
    unsigned maxEnergy_ = 0;
    unsigned energyAddForDay_ = 0;
    unsigned energyAddTime_ = 0;
    unsigned energyAddOnce_ = 0;
    bool activated_ = false;
    unsigned energy_ = 0;
    unsigned energyQuota_ = 0;
    double countdown_ = 0;
};

}  // namespace game::energy
