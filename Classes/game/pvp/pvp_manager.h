// game::pvp::PvpManager: the PvP ladder's battles.
//
// What it holds here is what the tank properties read of a ladder battle:
// the chosen opponent's formation, the side sums of the generals' own
// properties and the bonuses of the generals of both sides; and of the
// player's standing, the popularity the formation upgrades spend and the
// side badges owned. The opponent, the sums and the standing are filled by
// the ladder itself (the opponent message, the start of a battle, the
// player's PvP record); until then there is no opponent, the sums and the
// popularity read 0, no badge is owned and no general adds anything.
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

    // The player's standing, changed locally until the ladder's next record
    // replaces it. Popularity pays for formation upgrades.
    int getPopularity() const { return popularity_; }
    void addPopularity(int delta);
    // The side badges owned; a badge item adds its badge once.
    const std::vector<int>& getPvpBorderList() const { return pvpBorderList_; }
    void addPvpBorder(int side);

private:
    std::unique_ptr<PvpData> pvpData_;
    battles::GeneralSums sums_;
    int popularity_ = 0;
    std::vector<int> pvpBorderList_;
};

}  // namespace game::pvp
