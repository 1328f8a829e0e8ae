// game::pve::PveManager: the campaign's battles.
//
// What it holds here is what the tank properties read of a campaign battle:
// the side sums of the generals' own properties and the bonuses of the
// generals of both sides. Both sides come from the running battle (the
// player's plan, the stage's enemy generals), filled when a battle starts by
// the campaign itself; until then the sums read 0 and no general adds
// anything.
#pragma once

#include <boost/noncopyable.hpp>
#include <vector>

#include "engine/base/object.h"
#include "game/battles/general_sides.h"
#include "utils/singleton.h"

struct TankConfig;

namespace game::pve {

class PveManager : public engine::EngineObject,
                   public utils::Singleton::Of<PveManager>,
                   private boost::noncopyable {
    friend class utils::Singleton::Of<PveManager>;
    PveManager() = default;

public:
    ~PveManager() override = default;

    float getGeneralProperty(int team, int prop) const {
        return sums_.getGeneralProperty(team, prop);
    }
    // Nothing without the running battle's plan, for either team.
    void addGeneralPropToTank(const TankConfig* config, const std::vector<float>& base,
                              std::vector<float>& extra, int team, int mapType) const;

private:
    battles::GeneralSums sums_;
};

}  // namespace game::pve
