// game::pvp::PvpManager: the PvP ladder's battles.
//
// What it holds here is what the tank properties read of a ladder battle:
// the chosen opponent's formation, the side sums of the generals' own
// properties and the bonuses of the generals of both sides. The opponent and
// the sums are filled by the ladder itself (the opponent message, the start
// of a battle); until then there is no opponent, the sums read 0 and no
// general adds anything.
#pragma once

#include <array>
#include <boost/noncopyable.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/object.h"
#include "game/battles/general_sides.h"
#include "game/root/record_id.h"
#include "utils/singleton.h"

struct TankConfig;

namespace game::pvp {

class PvpManager : public engine::EngineObject,
                   public utils::Singleton::Of<PvpManager>,
                   private boost::noncopyable {
    friend class utils::Singleton::Of<PvpManager>;
    PvpManager() = default;

public:
    // The chosen opponent (its army joins with the ladder).
    struct PvpData {
        RecordId id = 0;
        std::string name;
        int level = 0;
        int side = 0;
        std::array<int, 4> lineup{-1, -1, -1, -1};
        int power = 0;
        int lineupId = 0;
        int lineupLevel = 0;
    };

    ~PvpManager() override = default;

    // The chosen opponent, null before the first.
    PvpData* getPvpData() const { return pvpData_.get(); }
    float getGeneralProperty(int team, int prop) const {
        return sums_.getGeneralProperty(team, prop);
    }
    // Team 1: the running battle's plan; other teams: the opponent's generals.
    void addGeneralPropToTank(const TankConfig* config, const std::vector<float>& base,
                              std::vector<float>& extra, int team, int mapType) const;

private:
    std::unique_ptr<PvpData> pvpData_;
    battles::GeneralSums sums_;
};

}  // namespace game::pvp
