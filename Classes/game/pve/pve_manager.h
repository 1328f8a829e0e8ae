// game::pve::PveManager: the campaign's battles.
//
// It keeps the player's record of every campaign stage (stars, boss
// attempts, dialogues shown), replaced whole by each server list; records of
// stages without a configuration row are dropped. Stage records are owned by
// the manager.
//
// For the tank properties it holds what they read of a campaign battle:
// the side sums of the generals' own properties and the bonuses of the
// generals of both sides. Both sides come from the running battle (the
// player's plan, the stage's enemy generals), filled when a battle starts by
// the campaign itself; until then the sums read 0 and no general adds
// anything.
#pragma once

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "engine/base/object.h"
#include "game/battles/general_sides.h"
#include "game/root/record_id.h"
#include "net/protocol/schema.h"
#include "utils/singleton.h"

struct GameConfig;
struct TankConfig;

namespace net::protocol::game {
struct PveData;
}  // namespace net::protocol::game

namespace game::pve {

class PveManager : public engine::EngineObject,
                   public utils::Singleton::Of<PveManager>,
                   private boost::noncopyable {
    friend class utils::Singleton::Of<PveManager>;
    PveManager() = default;

public:
    // The player's record of one stage.
    struct PveData {
        RecordId id = 0;  // the server's, or a local one past the highest received
        RecordId userId = 0;
        int32_t stageId = 0;  // GameConfig id
        int32_t stars = 0;    // best grade 0-5; 0 not yet won
        int32_t bossTimes = 0;
        bool dialogue1Shown = false;
        bool dialogue2Shown = false;
        bool dialogue3Shown = false;
        GameConfig* config = nullptr;
    };

    ~PveManager() override;

    // The engine's per-frame update stays reachable beside the list update.
    using engine::EngineObject::update;
    // Replaces every stage record; returns 0.
    int update(const net::protocol::RecordList<net::protocol::game::PveData>& records);
    const std::vector<PveData*>& getPveDataList() const { return stages_; }
    PveData* getPveDataById(int stageId) const;
    // The stage's record, made here when missing and the stage has a row.
    PveData* createPveData(int stageId);
    // The sum of every positive star count.
    int getPveStars() const;
    // Boss attempts, on the stage's record (made when missing): bought back
    // up to "BossPveTimesMax", and those left (0 for a stage without a row).
    void resetBoss(int stageId);
    int getPveBossLeftNum(int stageId);

    float getGeneralProperty(int team, int prop) const {
        return sums_.getGeneralProperty(team, prop);
    }
    // Nothing without the running battle's plan, for either team.
    void addGeneralPropToTank(const TankConfig* config, const std::vector<float>& base,
                              std::vector<float>& extra, int team, int mapType) const;

private:
    void clearStages();

    RecordId lastLocalId_ = 0;  // the highest record id received or made
    std::vector<PveData*> stages_;
    battles::GeneralSums sums_;
};

}  // namespace game::pve
