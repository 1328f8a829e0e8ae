// game::battles::RobManager: the battle manager of the robbery of other
// players' companies.
//
// It keeps the robbery energy that robbery battles cost: the player data
// sets the amount and the seconds to its next point, and while the game is
// connected the tick grants one point per "RobberyEnergyBackTime" seconds up
// to the VIP level's maximum, telling the server after each point. At the
// maximum the countdown waits at the full interval.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>

#include "game/battles/battle_manager.h"
#include "utils/singleton.h"

namespace game::battles {

class RobManager : public BattleManager,
                   public utils::Singleton::Of<RobManager>,
                   private boost::noncopyable {
    friend class utils::Singleton::Of<RobManager>;
    RobManager();

public:
    ~RobManager() override = default;

    // From the player data: the robbery energy and the seconds to its next
    // point; the refill starts.
    void updataEnergy(int energy, int countdownSeconds);
    // The player data has arrived and the game client is connected.
    bool isActivated() const;
    // The game loop's tick.
    void run_once(float dt);

    int getEnergyRobbery() const { return energy_; }
    // The battle start takes its cost; items that give energy add to it.
    void setEnergyRobbery(int energy) { energy_ = energy; }
    // Seconds to the next point.
    double getRefreshNeedTime() const { return refillCountdown_; }

private:
    int32_t energy_ = 0;
    double refillCountdown_ = 300.0;
    bool activated_ = false;
    unsigned refillInterval_ = 1;
};

}  // namespace game::battles
