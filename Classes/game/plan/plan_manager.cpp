// The plan manager's plans: the plan message, the lookups, the edits and
// saves, the queries, the formation level and the battle buffs.
#include "game/plan/plan_manager.h"
#include "battlefield/battle_type.h"

#include <algorithm>
#include <climits>

#include "game/general/general_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "game/tank/record_lists.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "net/protocol/records.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace game::plan {
namespace {

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }

// A negative unlock count means no slots; cast unclamped it would become a huge size and lift the
// limit.
size_t unlockedGeneralSlots() {
    return static_cast<size_t>(std::max(0, Game::getInstance()->getGeneralUnlock()));
}

bool ownsGeneral(RecordId id) {
    return general::GeneralManager::getInstance()->getGeneralData(id) != nullptr;
}

}  // namespace

// ---- the plan message ----

void PlanManager::update(const net::protocol::game::PlanData& data) {
    // Plans are reused by kind and id so that a battle's plan stays valid.
    std::vector<std::unique_ptr<Plan>> old;
    // Moving the plans out leaves null pointers in both lists, so the lists must be cleared before
    // anything walks them.
    for (PlanList* list : {&pvePlans_, &pvpPlans_})
        for (auto& plan : *list) old.push_back(std::move(plan));
    pvePlans_.clear();
    pvpPlans_.clear();

    choosePvePlanId_ = data.pvePlanId;
    choosePvpPlanId_ = data.pvpPlanId;
    pvePower_ = data.pvePower;
    serverValue_ = data.extra4;
    // A level below 0 means nothing; 0 keeps the formation steps defined.
    lineupLevel_ = std::max(data.lineupLevel, 0);

    for (const std::string* text :
         {&data.plan1, &data.plan2, &data.plan3, &data.plan4, &data.plan5, &data.plan6}) {
        // A fresh Plan for each text, because a failed read leaves its output unspecified.
        Plan read;
        if (!readPlanText(*text, read)) continue;
        std::erase_if(read.generals, [](RecordId id) { return !ownsGeneral(id); });
        calcGridAffect(&read);
        // An entry already claimed has been moved out and is null, hence the test of p. If two
        // texts name the same kind and id, the second finds no match and gets a new Plan.
        auto reused = std::find_if(old.begin(), old.end(), [&](const std::unique_ptr<Plan>& p) {
            return p && p->id == read.id && p->isPve == read.isPve;
        });
        // Only the contents are replaced below, so the Plan keeps its address and pointers held
        // elsewhere stay good. The stored power is replaced too and stays 0 until getPlanPower
        // runs for that plan.
        std::unique_ptr<Plan> plan =
            reused != old.end() ? std::move(*reused) : std::make_unique<Plan>();
        *plan = std::move(read);
        listOf(plan->isPve).push_back(std::move(plan));
    }
    // What no text claimed has vanished from the server's list; it is retired rather than
    // destroyed here, since a battle may still read it.
    for (auto& plan : old)
        if (plan) retired_.push_back(std::move(plan));
    releaseRetired();

    // Replaces the power the message brought. It must follow the loop, as getPlan looks in the
    // lists just filled and makes the starting plan if no PvE text was read.
    pvePower_ = getPlanPower(getPlan(choosePvePlanId_, true));
    post(Game::POWER_UPDATE);
}

void PlanManager::releaseRetired() { freeRetired(retired_); }

// ---- lookups ----

PlanManager::Plan* PlanManager::find(int planId, bool isPve) const {
    for (const auto& plan : listOf(isPve))
        if (plan->id == planId) return plan.get();
    return nullptr;
}

const PlanManager::Plan* PlanManager::findPlan(int planId, bool isPve) const {
    return find(planId, isPve);
}

const PlanManager::Plan* PlanManager::getBattlePlan(int battleType) const {
    // Looked up with find rather than getPlan, so asking for a battle's plan neither creates a
    // plan nor trims its generals.
    const int planId = battleType == battlefield::BattleType::Conquest ? 2
                       : battleType == battlefield::BattleType::Hard   ? 3
                                                                       : 1;
    return find(planId, true);
}

PlanManager::Plan* PlanManager::getPlan(int planId, bool isPve) {
    // The test is on the PvE list whatever kind is asked for, so a PvP lookup can also make the
    // starting plan.
    if (pvePlans_.empty()) makeStartingPlan();
    Plan* plan = find(planId, isPve);
    // Trimming alters the stored plan and drops from the end: with 3 slots unlocked, a list of 5
    // keeps its first 3. Edits that go through findOrCreate pass here as well.
    if (plan != nullptr && plan->generals.size() > unlockedGeneralSlots())
        plan->generals.resize(unlockedGeneralSlots());
    return plan;
}

void PlanManager::makeStartingPlan() {
    const auto& tanks = tank::TankManager::getInstance()->getTankDataList();
    const auto& generals = general::GeneralManager::getInstance()->getGeneralDataList();
    // With an empty roster no plan is added, so the PvE list stays empty and the next getPlan
    // tries again.
    if (tanks.empty() && generals.empty()) return;
    auto plan = std::make_unique<Plan>();
    plan->id = 1;
    plan->isPve = true;
    const size_t tankCount = std::min(
        tanks.size(), static_cast<size_t>(std::max(0, config()->getInteger("TankSetMax"))));
    // Cell -1 marks a tank as not placed. With "TankSetMax" at 6 and 4 tanks in the roster, 4 sets
    // are made.
    for (size_t i = 0; i < tankCount; ++i) plan->tankSets.push_back({tanks[i]->tankId, -1, -1});
    const size_t generalCount = std::min(generals.size(), unlockedGeneralSlots());
    for (size_t i = 0; i < generalCount; ++i) plan->generals.push_back(generals[i]->id);
    calcGridAffect(plan.get());
    pvePlans_.push_back(std::move(plan));
}

// The returned pointer outlives later additions: the lists hold unique_ptr, so growth moves the
// pointers and not the plans. For PvE plan 1 on an empty list the result can be the filled
// starting plan instead of an empty one.
PlanManager::Plan* PlanManager::findOrCreate(int planId, bool isPve) {
    if (Plan* plan = getPlan(planId, isPve)) return plan;
    auto plan = std::make_unique<Plan>();
    plan->id = planId;
    plan->isPve = isPve;
    Plan* created = plan.get();
    listOf(isPve).push_back(std::move(plan));
    return created;
}

// ---- edits and saves ----

void PlanManager::savePlanTank(int planId, const std::vector<PlanTankSet>& sets, bool isPve) {
    Plan* plan = findOrCreate(planId, isPve);
    plan->tankSets = sets;
    calcGridAffect(plan);
}

void PlanManager::savePlanGeneral(int planId, const std::vector<RecordId>& ids, bool isPve) {
    Plan* plan = findOrCreate(planId, isPve);
    // The old list goes first, so ids must not refer to this plan's own generals.
    plan->generals.clear();
    // The limit counts accepted ids, not positions: with 2 slots, the ids 0, 7, 8, 9 leave 7 and
    // 8. Ownership and duplicates are not tested here.
    for (RecordId id : ids)
        if (id != 0 && plan->generals.size() < unlockedGeneralSlots()) plan->generals.push_back(id);
}

void PlanManager::savePlanLineup(int planId, int lineupId, bool isPve) {
    Plan* plan = findOrCreate(planId, isPve);
    plan->lineupId = lineupId;
    const LineupConfig* lineup = config()->getLineupConfig(lineupId);
    // An unknown formation id is still stored, but the tanks stay as they were and nothing is
    // sent.
    if (lineup == nullptr) return;

    // Must be emptied before the refill, because getTankNumInPlan below counts the sets this loop
    // has added.
    plan->tankSets.clear();
    const int maxLoad = getPlanMaxCaptain(plan);
    int64_t load = 0;
    int counts[3] = {};
    constexpr int kTypeLimit = 100;
    const auto& roster = tank::TankManager::getInstance()->getTankDataList();
    for (const LineupTankSetInfo& slot : lineup->cells) {
        if (load >= maxLoad) break;
        // Types 1 to 3 map to counts[0] to counts[2]; the test also keeps the index inside the
        // array.
        if (slot.tankType < 1 || slot.tankType > 3) continue;
        int& count = counts[slot.tankType - 1];
        if (count >= kTypeLimit) continue;
        // Greedy choice: the first roster tank of the slot's type that passes every test takes the
        // cell, so roster order decides. A slot that no tank fits stays empty.
        for (const tank::TankManager::TankData* tank : roster) {
            const TankConfig* c = tank->config;
            if (c == nullptr || c->type != slot.tankType) continue;
            // Reaching the limit exactly is allowed: at load 99000 of 100000 a tank costing 1500
            // is passed over, and a later one costing 1000 still fits.
            if (load + c->captainCost > maxLoad) continue;
            // Once a tank has planMax sets in the plan, the search goes on to the next roster tank
            // of that type.
            if (getTankNumInPlan(plan, tank->tankId) >= c->planMax) continue;
            plan->tankSets.push_back({tank->tankId, slot.cell, 0});
            ++count;
            load += c->captainCost;
            break;
        }
    }
    savePlanToDataBase(planId, isPve);
}

bool PlanManager::isChosen(const Plan& plan) const {
    return plan.id == (plan.isPve ? choosePvePlanId_ : choosePvpPlanId_);
}

std::vector<RecordId> PlanManager::ownedGenerals(const Plan& plan) {
    std::vector<RecordId> owned;
    std::copy_if(plan.generals.begin(), plan.generals.end(), std::back_inserter(owned),
                 ownsGeneral);
    return owned;
}

int PlanManager::savePlanToDataBase(Plan* plan) {
    if (plan == nullptr) return -1;
    // Works on a copy, so generals missing from the roster are left out of the text while the plan
    // itself keeps them listed.
    Plan sent = *plan;
    sent.generals = ownedGenerals(*plan);
    const std::string text = writePlanText(sent);
    // Taken from the plan and not from the copy, because getPlanPower also stores its result in
    // the plan it is given.
    const int power = getPlanPower(plan);
    const int queued = net::GameClient::getInstance()->sendPlayerPlan(
        plan->id, plan->isPve ? 1 : 0, isChosen(*plan) ? 1 : 0, text, power);
    if (plan->isPve && plan->id == choosePvePlanId_) {
        pvePower_ = power;
        post(Game::POWER_UPDATE);
    }
    // The game root's power only rises here: with 5000 held, saving a plan of 4200 leaves 5000.
    // This does not depend on what the sender returned.
    if (Game::getInstance()->getPower() < power) Game::getInstance()->setPower(power);
    return queued;
}

int PlanManager::savePlanToDataBase(int planId, bool isPve) {
    return savePlanToDataBase(getPlan(planId, isPve));
}

void PlanManager::savePlan(const Plan* plan) {
    if (plan == nullptr) return;
    Plan* into = findOrCreate(plan->id, true);
    // The caller may pass the stored PvE plan itself; then there is nothing to copy.
    if (into == plan) return;
    *into = *plan;
    // The copy brings the source's kind along. Left at false, a plan in the PvE list would be
    // compared with the chosen PvP id and sent as a PvP plan.
    into->isPve = true;
}

// ---- queries ----

std::vector<int> PlanManager::getPlanTanks(Plan* plan, bool isPve, int planId) {
    if (plan == nullptr) plan = getPlan(planId, isPve);
    std::vector<int> ids;
    if (plan == nullptr) return ids;
    // The linear search keeps first-appearance order: sets of tanks 7, 3, 7 give 7, 3.
    for (const PlanTankSet& set : plan->tankSets)
        if (std::find(ids.begin(), ids.end(), set.tankId) == ids.end()) ids.push_back(set.tankId);
    return ids;
}

int PlanManager::getTankNumInPlan(const Plan* plan, int tankId) const {
    if (plan == nullptr) return 0;
    return static_cast<int>(
        std::count_if(plan->tankSets.begin(), plan->tankSets.end(),
                      [&](const PlanTankSet& s) { return s.tankId == tankId; }));
}

int PlanManager::getPlanCaptain(const Plan* plan) const {
    if (plan == nullptr) return 0;
    int64_t sum = 0;
    // Summed in 64 bits and clamped on return, so a large total cannot overflow int.
    for (const PlanTankSet& set : plan->tankSets)
        if (const TankConfig* c = config()->getTankCfg(set.tankId)) sum += c->captainCost;
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

bool PlanManager::checkPVPPlanOk() const {
    // find is used so that the check creates nothing; a missing plan passes.
    const Plan* plan = find(1, false);
    return plan == nullptr || !plan->tankSets.empty();
}

bool PlanManager::isGeneralInPlan(RecordId id) const {
    for (const PlanList* list : {&pvePlans_, &pvpPlans_})
        for (const auto& plan : *list)
            if (std::find(plan->generals.begin(), plan->generals.end(), id) != plan->generals.end())
                return true;
    return false;
}

void PlanManager::removeGeneralInPlan(RecordId id) {
    for (PlanList* list : {&pvePlans_, &pvpPlans_})
        for (auto& plan : *list) {
            auto it = std::find(plan->generals.begin(), plan->generals.end(), id);
            if (it != plan->generals.end()) plan->generals.erase(it);
        }
}

int PlanManager::getGeneralCarryCountByType(int, const Plan*, bool) const { return 0; }

// ---- formation level and battle buffs ----

void PlanManager::setLineupLevel(unsigned level) {
    // Limited before the cast, so a value above INT_MAX cannot turn into a negative level.
    lineupLevel_ = static_cast<int>(std::min<unsigned>(level, INT_MAX));
}

int PlanManager::upgradeLineup() {
    const std::vector<int>& costs = config()->getLineupUpgradeCost();
    // The level indexes the cost list from 1; the highest level is one past it.
    if (lineupLevel_ < 1 || static_cast<size_t>(lineupLevel_) > costs.size()) return LINEUP_AT_TOP;
    // With three costs, level 1 pays the first, level 3 the last, and level 4 is the top.
    const int cost = costs[static_cast<size_t>(lineupLevel_ - 1)];
    pvp::PvpManager* pvp = pvp::PvpManager::getInstance();
    if (pvp->getPopularity() < cost) return LINEUP_POPULARITY_SHORT;
    net::GameClient::getInstance()->sendUpgradeLineUp(0);
    // Popularity and level change at once, without waiting for the server's answer.
    pvp->addPopularity(-cost);
    ++lineupLevel_;
    return LINEUP_SENT;
}

int PlanManager::buyPlanBuff(int planId, int buffId, bool isPve) {
    const BattleBuffConfig* buff = config()->getBattleBuffCfg(buffId);
    if (buff == nullptr) return BUFF_UNKNOWN;
    Game* game = Game::getInstance();
    if (static_cast<int64_t>(game->getLevel()) < buff->needLevel) return BUFF_LEVEL_LOW;
    const MoneyType type = static_cast<MoneyType>(buff->moneyType);
    // A negative price counts as 0, since the cast would otherwise make it enormous.
    const unsigned price = buff->price > 0 ? static_cast<unsigned>(buff->price) : 0u;
    if (!game->checkMoney(type, price)) return BUFF_MONEY_SHORT;
    // Reached only after the level and money tests, so a refusal there creates no plan. It also
    // means a plan that already holds the buff answers BUFF_MONEY_SHORT when the player cannot
    // pay.
    Plan* plan = findOrCreate(planId, isPve);
    if (plan->buffId == buffId) return BUFF_HELD;
    plan->buffId = buffId;
    game->subMoney(type, price);
    // buffId must be set by now, as the text sent is written from the plan.
    savePlanToDataBase(plan);
    net::GameClient::getInstance()->sendBuyBattleBuff(buffId);
    return BUFF_BOUGHT;
}

}  // namespace game::plan
