// game::battles::BattleManager: the common base of the battle modes whose
// start the server confirms first (conquest, hard stages, robbery); each mode
// manager is a singleton whose base part is a BattleManager, so each mode has
// its own enemy, side sums and result.
//
// It holds the enemy of the coming battle (chosen before the battle, kept
// after it), the per-battle part of BattleRun (side sums, the recorders of
// enemy deaths and own generals launched), and the result record sent when
// the battle ends, by the map's battle type: conquest (4) and robbery (5)
// carry 1 won or 0; a hard stage (6) carries the grade of the player's
// survivors (0 lost), and a won grade goes to addStar, which the hard-stage
// manager keeps. Other battle types send nothing.
//
// The enemy is owned or borrowed: a record this manager made (from a server
// record, or by a mode for a stage's configuration) is owned and freed with
// the manager or when another takes its place; one handed in by
// setEnemyData (a conquest entry of the conquest list) is only pointed at.
#pragma once

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "game/battles/battle_run.h"
#include "game/general/general_manager.h"
#include "game/root/record_id.h"
#include "game/tank/grid_affect.h"
#include "game/tank/tank_manager.h"
#include "net/protocol/records.h"

struct GameConfig;
struct TankConfig;

namespace game::battles {

class BattleManager : public BattleRun {
public:
    // The enemy of one battle; its tank and general records belong to it.
    struct EnemyData {
        EnemyData() = default;
        EnemyData(const EnemyData&) = delete;
        EnemyData& operator=(const EnemyData&) = delete;
        ~EnemyData();

        RecordId id = 0;  // all bits set for an enemy of a stage's configuration
        std::string name;
        int power = 0;
        int lineupId = 0;
        int lineupLevel = 0;
        std::vector<tank::TankManager::TankData*> tanks;
        std::vector<general::GeneralManager::GeneralData*> generals;
        std::vector<GridAffect> gridAffects;  // stays empty
    };

    ~BattleManager() override;

    // The battle starts on the map with the player's plan: the result is
    // emptied, the side sums are made (the plan's generals, the enemy's) and
    // the recorders listen.
    void start(plan::Plan* plan, battlefield::BaseMap* map);
    // The battle ends: the recorders stop, the result is filled by the map's
    // battle type and sent, and the missions hear of it. targetUserId is the
    // robbed player (robbery only). Nothing without a started map.
    void finish(bool win, RecordId targetUserId);

    // The current enemy, null when none.
    EnemyData* getEnemyData() const { return enemyData_; }
    // Makes `enemy` current, borrowed. Null forgets the current enemy after
    // emptying its tank and general lists (an owned one is freed with them).
    void setEnemyData(EnemyData* enemy);
    // Fills the current enemy from a server record (made, owned, when there
    // is none); tanks and generals without configuration are left out.
    void setEnemyDataNet(const boost::shared_ptr<net::protocol::game::EnemyData>& record);

    // The bonuses of one side's generals for one tank, into `extra`: team 1
    // the running plan's generals (nothing without a plan), any other team
    // the enemy's (nothing without an enemy).
    void addGeneralPropToTank(const TankConfig* config, const std::vector<float>& base,
                              std::vector<float>& extra, int team, int mapType) const;

    // Enemy builders; each list is freed and emptied first. Tanks of a server
    // record keep their formation cell as sent (the battle set-up places
    // cells outside the grid).
    static void setTanks(const net::protocol::RecordList<net::protocol::game::TankData>& records,
                         std::vector<tank::TankManager::TankData*>& out);
    static void setGenerals(
        const net::protocol::RecordList<net::protocol::game::GeneralData>& records,
        std::vector<general::GeneralManager::GeneralData*>& out);
    // A computer enemy from a stage's enemy tank and general lists.
    static void setTankAndGeneralByGame(
        const GameConfig* config, std::vector<tank::TankManager::TankData*>& tanks,
        std::vector<general::GeneralManager::GeneralData*>& generals);

    const net::protocol::game::PvpResult& getResult() const { return result_; }
    const plan::Plan* getPlan() const { return plan_; }

protected:
    BattleManager() = default;

    // The grade of a won hard-stage battle; nothing here.
    virtual void addStar(int grade);
    // The current enemy if this manager owns it; otherwise a new owned record
    // becomes current (a borrowed one is left as it is).
    EnemyData* ownEnemyData();

    EnemyData* enemyData_ = nullptr;
    bool ownsEnemy_ = false;
    net::protocol::game::PvpResult result_;
    plan::Plan* plan_ = nullptr;

private:
    void dropEnemy();
};

}  // namespace game::battles
