// game::plan::PlanManager: the player's battle plans.
//
// For each kind of battle a plan says which tanks stand where on the 20-cell
// formation grid, which generals lead them, which formation (lineup) is
// chosen and which battle buff was bought. The plans in use: PvE plan 1
// (campaign stages, robbery and the player's side of PvP battles), PvE plan 2
// (conquest), PvE plan 3 (hard stages) and PvP plan 1 (the ladder's defence).
// The server keeps each plan as a JSON text (plan.h); the manager reads them
// from the plan message, edits them for the preparation screens and sends
// every saved change back with the plan request. It also keeps the player's
// formation level and computes plan powers and the power of a stage's enemy.
//
// Records and their lifetime: plans belong to the manager. A plan message
// updates the plans in place by kind and plan id, so a pointer to a plan the
// server still lists stays valid; a plan that vanished is retired (out of the
// lists, still readable) until no battle runs, and only then freed
// (releaseRetired, at every plan message and every tick of the game root).
//
// Only savePlanToDataBase, savePlanLineup, buyPlanBuff, upgradeLineup and
// makePlanPower send; the other edits change the plans locally.
// Game::POWER_UPDATE is posted on the manager itself, without an object,
// after every plan message and every save of the chosen PvE plan.
//
// Generals the roster no longer holds may stay listed in a plan; every
// reader (powers, carry counts, the text sent) skips them.
//
// Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <memory>
#include <vector>

#include "engine/base/notification.h"
#include "game/plan/plan.h"
#include "game/root/record_id.h"
#include "game/tank/grid_affect.h"
#include "utils/singleton.h"

struct GameConfig;
struct ProTypeValue;

namespace net::protocol::game {
struct PlanData;
}

namespace game::plan {

class PlanManager : public engine::NotificationCenter,
                    public utils::Singleton::Of<PlanManager>,
                    private boost::noncopyable {
    friend class utils::Singleton::Of<PlanManager>;
    PlanManager() = default;

public:
    using Plan = plan::Plan;
    using PlanTankSet = plan::PlanTankSet;
    using GridAffect = game::GridAffect;

    // The command a plan can carry at most (getPlanMaxCaptain).
    static constexpr int kMaxCaptain = 100000;

    // buyPlanBuff's answers.
    static constexpr int BUFF_BOUGHT = 0;
    static constexpr int BUFF_MONEY_SHORT = 1;
    static constexpr int BUFF_LEVEL_LOW = 2;
    static constexpr int BUFF_UNKNOWN = 3;
    static constexpr int BUFF_HELD = 4;
    // upgradeLineup's answers.
    static constexpr int LINEUP_SENT = 0;
    static constexpr int LINEUP_AT_TOP = 1;
    static constexpr int LINEUP_POPULARITY_SHORT = 2;

    ~PlanManager() override = default;

    // ---- the plan message ----
    // The engine's per-frame update stays reachable beside it.
    using engine::NotificationCenter::update;
    // The chosen plan ids, the lineup level and the six plan texts; texts
    // that do not read are skipped, generals the player does not own are
    // dropped. Then the PvE power is recomputed and POWER_UPDATE posted.
    void update(const net::protocol::game::PlanData& data);

    // ---- plans ----
    // The plan of that kind and id, or null. With no PvE plan at all the
    // starting plan is made first (PvE plan 1 of the first "TankSetMax"
    // roster tanks, not placed, and the first generals; not sent), and a
    // plan found with more generals than the unlocked general slots loses
    // those beyond.
    Plan* getPlan(int planId, bool isPve);
    // The plan of that kind and id as it stands, or null; makes and trims
    // nothing.
    const Plan* findPlan(int planId, bool isPve) const;
    // The plan a battle type fights with: PvE plan 2 for conquest (4), 3 for
    // hard stages (6), 1 for every other type; null when it does not exist.
    const Plan* getBattlePlan(int battleType) const;

    // Local edits (not sent); a plan not found is created empty.
    void savePlanTank(int planId, const std::vector<PlanTankSet>& sets, bool isPve);
    // Each non-zero id while the plan has fewer generals than unlocked slots.
    void savePlanGeneral(int planId, const std::vector<RecordId>& ids, bool isPve);
    // Chooses a formation and, when it has a configuration, refills the tank
    // sets along its slots from the roster and sends the plan.
    void savePlanLineup(int planId, int lineupId, bool isPve);
    // Sends the plan's text with its chosen flag and power: the sender's
    // result (the bytes queued, -1 when nothing could be queued); nothing
    // and -1 for null.
    int savePlanToDataBase(Plan* plan);
    int savePlanToDataBase(int planId, bool isPve);
    // Copies a plan into the PvE plan of the same id.
    void savePlan(const Plan* plan);

    // ---- powers ----
    // The plan's owned tanks and generals; stored as the plan's power. 0 for
    // null.
    int getPlanPower(Plan* plan);
    int getPvePower() const { return pvePower_; }
    // The enemy line-up of a stage (its tanks at their levels and scale, and
    // its generals); 0 for null or a stage without enemy tanks.
    int getGainstPowerByGame(const GameConfig* game) const;
    // Game-master measurement: the chosen PvE plan's power with every owned
    // tank at level 1 to 10, sent to the server. The roster keeps level 10
    // until the server's next tank list.
    void makePlanPower();

    // ---- queries ----
    // The distinct tank ids of the plan (null: getPlan(planId, isPve)), in
    // order of first appearance.
    std::vector<int> getPlanTanks(Plan* plan, bool isPve, int planId);
    int getTankNumInPlan(const Plan* plan, int tankId) const;
    // The command cost of the plan's tanks with a configuration.
    int getPlanCaptain(const Plan* plan) const;
    int getPlanMaxCaptain(const Plan*) const { return kMaxCaptain; }
    // False only when PvP plan 1 exists without tanks.
    bool checkPVPPlanOk() const;
    bool isGeneralInPlan(RecordId id) const;
    // Removes the general's first entry from every plan (not sent).
    void removeGeneralInPlan(RecordId id);
    // The configuration has no carry count per tank type, so every owned
    // general carries 0.
    int getGeneralCarryCountByType(int tankType, const Plan* plan, bool isPve) const;

    int getChoosePvePlanId() const { return choosePvePlanId_; }
    void setChoosePvePlanId(int id) { choosePvePlanId_ = id; }
    int getChoosePvpPlanId() const { return choosePvpPlanId_; }
    void setChoosePvpPlanId(int id) { choosePvpPlanId_ = id; }

    // ---- formation level and battle buffs ----
    int getLineupLevel() const { return lineupLevel_; }
    void setLineupLevel(unsigned level);
    // Pays the next level's "LineupCost" entry in PvP popularity: LINEUP_SENT,
    // LINEUP_AT_TOP (past the last entry, or a level below 1: nothing sent),
    // LINEUP_POPULARITY_SHORT.
    int upgradeLineup();
    // Buys a battle buff for a plan (found or created) and saves the plan:
    // BUFF_BOUGHT, BUFF_MONEY_SHORT, BUFF_LEVEL_LOW, BUFF_UNKNOWN, BUFF_HELD
    // (the plan has it already: nothing paid).
    int buyPlanBuff(int planId, int buffId, bool isPve);

    // ---- grid hooks: the grid adds nothing ----
    void calcGridAffect(Plan*) const {}
    void calcGridAffect(const GameConfig*) const {}
    void calcGridAffectPVP(void*) const {}
    void addGridAffect(std::vector<GridAffect>&, int, std::vector<ProTypeValue>&) const {}
    void addGridAffectToTankPro(int, const std::vector<float>&, std::vector<float>&,
                                std::vector<GridAffect>&) const {}

    // ---- lifetime ----
    // Frees the retired plans when no battle runs.
    void releaseRetired();
    size_t retiredCount() const { return retired_.size(); }

private:
    using PlanList = std::vector<std::unique_ptr<Plan>>;

    PlanList& listOf(bool isPve) { return isPve ? pvePlans_ : pvpPlans_; }
    const PlanList& listOf(bool isPve) const { return isPve ? pvePlans_ : pvpPlans_; }
    Plan* find(int planId, bool isPve) const;
    // getPlan, or a new empty plan appended to its list.
    Plan* findOrCreate(int planId, bool isPve);
    void makeStartingPlan();
    // The plan's generals the roster holds, in order.
    static std::vector<RecordId> ownedGenerals(const Plan& plan);
    bool isChosen(const Plan& plan) const;

    PlanList pvePlans_;
    PlanList pvpPlans_;
    std::vector<std::unique_ptr<Plan>> retired_;
    int choosePvePlanId_ = 0;
    int choosePvpPlanId_ = 0;
    int pvePower_ = 0;
    [[maybe_unused]] int serverValue_ = 0;  // the plan message's fourth field, kept unread
    int lineupLevel_ = 1;
};

}  // namespace game::plan
