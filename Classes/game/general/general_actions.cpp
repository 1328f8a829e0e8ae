// The player's actions on generals: the lottery, the level-up by consuming
// generals as experience, the stage advance and the skill upgrade by
// consuming them as cards, and the dismissal.
//
// Every refusal comes before any change. Once paid, an action completes on
// the device and sends its one request without waiting; a failed send is not
// undone.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/values.h"
#include "game/bag/bag_manager.h"
#include "game/general/general_manager.h"
#include "game/mission/mission_manager.h"
#include "game/plan/plan_manager.h"
#include "game/record/game_record.h"
#include "game/root/game.h"
#include "game/tank/prop_values.h"
#include "net/game_client.h"
#include "net/protocol/codes.h"
#include "net/protocol/messages.h"
#include "utils/config/config_manager.h"
#include "utils/config/general_tables.h"
#include "utils/config/unit_tables.h"

namespace game::general {
namespace {

namespace proto = net::protocol::game;

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
int ini(const char* key) { return config()->getInteger(key); }
net::GameClient* client() { return net::GameClient::getInstance(); }

// One lottery type: what a paid draw costs, the points its answer adds, and
// how the statistics and missions count it.
struct LotteryRule {
    MoneyType payWith;    // for the paid draws
    const char* costKey;  // null for the free draws
    const char* pointsKey;
    int pointsTimes;
    int kind;  // 0 free, 1 cash, 2 coins, 3 lottery points
    int count;
};

// The ten draws add 8 times the points of one and count as 8 draws, as the
// server grants them.
// clang-format off
constexpr LotteryRule kLotteryRules[] = {
    /* 0 experience */ {MoneyType::Coin, nullptr,                   nullptr,                     0, 3, 1},
    /* 1 silver free */ {MoneyType::Coin, nullptr,                  "GENERAL_SILVER_EXPERIENCE", 1, 0, 1},
    /* 2 silver */     {MoneyType::Coin, "GENERAL_SILVER_COST",     "GENERAL_SILVER_EXPERIENCE", 1, 2, 1},
    /* 3 gold free */  {MoneyType::Cash, nullptr,                   "GENERAL_GOLD_EXPERIENCE",   1, 0, 1},
    /* 4 gold */       {MoneyType::Cash, "GENERAL_GOLD_COST",       "GENERAL_GOLD_EXPERIENCE",   1, 1, 1},
    /* 5 silver ten */ {MoneyType::Coin, "GENERAL_SILVER_TEN_COST", "GENERAL_SILVER_EXPERIENCE", 8, 2, 8},
    /* 6 gold ten */   {MoneyType::Cash, "GENERAL_GOLD_TEN_COST",   "GENERAL_GOLD_EXPERIENCE",   8, 1, 8},
};
// clang-format on

const LotteryRule* lotteryRule(int type) {
    constexpr int n = static_cast<int>(std::size(kLotteryRules));
    return type >= 0 && type < n ? &kLotteryRules[type] : nullptr;
}

int64_t now() { return Game::getInstance()->getServerTime(); }

// The highest level a general of `c` may reach at the player's level; 0
// without the player level's row.
bool levelCap(const GeneralConfig& c, int& cap) {
    const ExperienceConfig* player =
        config()->getExperienceCfg(static_cast<int>(Game::getInstance()->getLevel()));
    if (player == nullptr) return false;
    cap = std::min(player->maxGeneralLevel, c.maxLevel);
    return true;
}

bool pay(int moneyType, int price) {
    if (price < 0) return false;
    Game* game = Game::getInstance();
    const MoneyType type = static_cast<MoneyType>(moneyType);
    if (!game->checkMoney(type, static_cast<unsigned>(price))) return false;
    if (price > 0) game->subMoney(type, static_cast<unsigned>(price));
    return true;
}

}  // namespace

// ---- lottery ----

bool GeneralManager::canLottery(int type) const {
    const LotteryRule* rule = lotteryRule(type);
    if (rule == nullptr) return false;
    switch (type) {
        case LOTTERY_EXPERIENCE: return lottery_.points >= ini("GENERAL_FREE_MAX_EXPERIENCE");
        case LOTTERY_SILVER_FREE:
            return lottery_.silverFreeTimes < ini("GENERAL_SILVER_MAX_TIMES") &&
                   now() - lottery_.silverFreeTime >
                       int64_t{ini("GENERAL_SILVER_REFRESH_MINS")} * 60;
        case LOTTERY_GOLD_FREE:
            return now() - lottery_.goldFreeTime >
                   int64_t{ini("GENERAL_GOLD_REFRESH_DAYS")} * 86400;
        default: break;
    }
    const Game* game = Game::getInstance();
    const unsigned held = rule->payWith == MoneyType::Cash ? game->getCash() : game->getCoin();
    return held >= static_cast<unsigned>(ini(rule->costKey));
}

bool GeneralManager::lottery(int type, int arg) {
    if (!canLottery(type)) return false;
    const LotteryRule& rule = *lotteryRule(type);
    switch (type) {
        case LOTTERY_EXPERIENCE: lottery_.points = 0; break;
        case LOTTERY_SILVER_FREE:
            ++lottery_.silverFreeTimes;
            lottery_.silverFreeTime = now();
            break;
        case LOTTERY_GOLD_FREE: lottery_.goldFreeTime = now(); break;
        default: {
            const unsigned cost = static_cast<unsigned>(ini(rule.costKey));
            if (Game::getInstance()->subMoney(rule.payWith, cost) == Game::INVAILD_VALUE)
                return false;
            break;
        }
    }
    client()->sendGeneralLottery(type, arg);
    return true;
}

void GeneralManager::onServerLottery(engine::EngineObject* object) {
    const auto* m = dynamic_cast<const proto::OnGeneralLottery*>(object);
    if (m == nullptr) return;
    // Every answer counts, whatever its result: a failed draw ends the
    // session at once and the next login's data replaces points and missions.
    const LotteryRule* rule = lotteryRule(m->lotteryType);
    int kind = 0;
    int count = 1;
    int64_t added = 0;  // type 0 and unknown types add nothing, but are capped too
    if (rule != nullptr) {
        kind = rule->kind;
        count = rule->count;
        if (rule->pointsKey != nullptr) added = int64_t{ini(rule->pointsKey)} * rule->pointsTimes;
    }
    const int64_t points = int64_t{lottery_.points} + added;
    lottery_.points = tank::truncToInt(
        static_cast<double>(std::min<int64_t>(points, ini("GENERAL_FREE_MAX_EXPERIENCE"))));
    record::GameRecord::getInstance()->addLottery(kind, count);
    mission::MissionManager::lotteryGeneral(kind, count);
}

// ---- experience ----

int GeneralManager::getGeneralEatenExp(RecordId id) const {
    const GeneralData* g = getGeneralData(id);
    if (g == nullptr || g->config == nullptr) return 0;
    const GeneralConfig& c = *g->config;
    const float ratio = config()->getFloat("GeneralExpEatenRatio");
    // A level beyond the general's maximum counts as the maximum: no general
    // gets there, and a hostile level must not run the sum for ever.
    const int level = std::min(g->level, c.maxLevel);
    double r = c.baseExp;
    for (int i = 0; i + 2 <= level; ++i)
        r = tank::truncToInt(r + (static_cast<double>(c.levelCost.expBase) +
                                  static_cast<double>(i) * c.levelCost.expStep) *
                                     ratio);
    return tank::truncToInt(r);
}

int GeneralManager::getGeneralCanUpToLevel(const GeneralData* g, int& experience, int& cost) const {
    cost = 0;
    if (g == nullptr || g->config == nullptr) return 1;
    const GeneralConfig& c = *g->config;
    int64_t offered = experience;
    int64_t e = offered + g->experience;
    // Levels start at 1; a record below that walks from there.
    int level = std::max(g->level, 1);
    int cap = 0;
    if (!levelCap(c, cap)) {
        experience = tank::truncToInt(static_cast<double>(e));
        return level;
    }
    while (level < cap) {
        const int64_t need = c.levelCost.expToNext(level);
        if (e < need) break;
        e -= need;
        ++level;
    }
    if (level >= cap) {
        // What lies beyond the cap is dropped and not paid for, the general's
        // own stored experience included (then the cost is negative).
        offered -= e;
        e = 0;
    }
    experience = tank::truncToInt(static_cast<double>(e));
    cost = tank::truncToInt(double{c.levelCost.moneyPerExp} * static_cast<double>(offered));
    return level;
}

bool GeneralManager::ifNeedMoreExp(const GeneralData* g, int experience) const {
    if (g == nullptr || g->config == nullptr) return false;
    int cap = 0;
    if (!levelCap(*g->config, cap)) return false;
    int64_t e = int64_t{experience} + g->experience;
    for (int level = std::max(g->level, 1); level < cap; ++level) {
        const int64_t need = g->config->levelCost.expToNext(level);
        if (e < need) return true;
        e -= need;
    }
    return false;
}

void GeneralManager::updateGeneralStage(GeneralData* g) const {
    if (g == nullptr || g->config == nullptr) return;
    const int m = g->config->maxLevel;
    if (g->level >= m)
        g->stage = 3;
    else if (g->level >= 2 * (m / 3))
        g->stage = 2;
    else if (g->level >= m / 3)
        g->stage = 1;
    else
        g->stage = 0;
}

// ---- consuming generals ----

namespace {

// The advancing general in its own list, or an id listed twice.
bool selfOrRepeated(RecordId self, const std::vector<RecordId>& consumed) {
    std::unordered_set<RecordId> seen;
    for (RecordId id : consumed)
        if (id == self || !seen.insert(id).second) return true;
    return false;
}

}  // namespace

std::vector<std::string> GeneralManager::consume(const std::vector<RecordId>& consumed) {
    std::vector<std::string> ids;
    ids.reserve(consumed.size());
    plan::PlanManager* plans = plan::PlanManager::getInstance();
    for (RecordId id : consumed) {
        ids.push_back(recordIdText(id));
        auto it = std::find_if(roster_.begin(), roster_.end(),
                               [&](const GeneralData* g) { return g->id == id; });
        if (it == roster_.end()) continue;
        plans->removeGeneralInPlan(id);
        retire(*it);
        roster_.erase(it);
    }
    releaseRetired();
    return ids;
}

void GeneralManager::finishUpgrade(const GeneralData* g) {
    plan::PlanManager* plans = plan::PlanManager::getInstance();
    plans->savePlanToDataBase(1, true);
    plans->savePlanToDataBase(1, false);
    auto* id = new engine::String(recordIdText(g->id));
    post(GENERAL_DELETE_EVENT, id);
    id->release();
}

int GeneralManager::upgradeGeneralLevel(GeneralData* g, std::vector<RecordId>& consumed) {
    if (g == nullptr || g->config == nullptr) return UPGRADE_BAD_DATA;
    const GeneralConfig& c = *g->config;
    if (g->level >= c.maxLevel) return UPGRADE_AT_MAXIMUM;
    if (g->level < 1) return UPGRADE_BAD_DATA;
    if (selfOrRepeated(g->id, consumed)) return UPGRADE_BAD_CONSUMED;
    int64_t sum = 0;
    for (RecordId id : consumed) {
        const int eaten = getGeneralEatenExp(id);
        if (eaten == 0) return UPGRADE_BAD_DATA;
        sum += eaten;
    }
    int experience = tank::truncToInt(static_cast<double>(sum));
    int cost = 0;
    const int newLevel = getGeneralCanUpToLevel(g, experience, cost);
    // A negative cost (stored experience dropped at the cap) is no price.
    if (!pay(c.levelCost.levelMoneyType, cost)) return UPGRADE_MONEY_SHORT;

    const std::vector<std::string> ids = consume(consumed);
    const int gained = newLevel - g->level;
    g->level = newLevel;
    g->experience = newLevel >= c.maxLevel ? 0 : experience;
    updateGeneralStage(g);
    // The cached power follows the new stage too.
    g->power = getGeneralPower(g);
    finishUpgrade(g);
    record::GameRecord::getInstance()->addUpgradeGeneral(&c, gained, newLevel);
    mission::MissionManager::upgradeGeneral(g->config, gained, newLevel);
    sort();
    // Sent also when no level was gained: the experience is stored.
    client()->sendUpgradeGeneral(recordIdText(g->id), ids);
    return UPGRADE_DONE;
}

std::vector<GeneralManager::GeneralData*> GeneralManager::getGeneralDataListUpStage(
    int star, int level, int stage, int generalId, RecordId excludeId) const {
    std::vector<GeneralData*> list;
    for (GeneralData* g : roster_) {
        if (g->id == excludeId) continue;
        if (needID_ && g->generalId != generalId) continue;
        if (needStar_ && g->config->quality < star) continue;
        if (needLevel_ && g->level < level) continue;
        if (needStage_ && g->stage < stage) continue;
        list.push_back(g);
    }
    return list;
}

int GeneralManager::checkCardCost(const GeneralData* g, const UpCostCardData& cost,
                                  const std::vector<RecordId>& consumed) const {
    if (cost.price < 0 || !Game::getInstance()->checkMoney(static_cast<MoneyType>(cost.moneyType),
                                                           static_cast<unsigned>(cost.price)))
        return UPGRADE_MONEY_SHORT;
    if (consumed.size() < static_cast<size_t>(std::max(cost.cardCount, 0)))
        return UPGRADE_BAD_CONSUMED;
    if (g->level < cost.needLevel) return UPGRADE_LEVEL_LOW;
    for (RecordId id : consumed)
        if (getGeneralData(id) == nullptr) return UPGRADE_BAD_CONSUMED;
    if (selfOrRepeated(g->id, consumed)) return UPGRADE_BAD_CONSUMED;
    return UPGRADE_DONE;
}

int GeneralManager::upgradeGeneralStage(GeneralData* g, std::vector<RecordId>& consumed) {
    if (g == nullptr || g->config == nullptr) return UPGRADE_BAD_DATA;
    if (g->stage >= ini("GeneralMaxStage")) return UPGRADE_AT_MAXIMUM;
    const std::vector<UpCostCardData>& costs = g->config->upgradeCosts;
    if (g->stage < 0 || static_cast<size_t>(g->stage) >= costs.size()) return UPGRADE_BAD_DATA;
    const UpCostCardData& cost = costs[static_cast<size_t>(g->stage)];
    if (const int refused = checkCardCost(g, cost, consumed); refused != UPGRADE_DONE)
        return refused;
    pay(cost.moneyType, cost.price);
    const std::vector<std::string> ids = consume(consumed);
    ++g->stage;
    g->power = getGeneralPower(g);
    record::GameRecord::getInstance()->addUpgradeGeneralStage(g->config);
    mission::MissionManager::upgradeGeneralStage(g->config);
    finishUpgrade(g);
    sort();
    client()->sendUpgradeGeneralStage(recordIdText(g->id), ids);
    return UPGRADE_DONE;
}

int GeneralManager::upgradeGeneralSkill(GeneralData* g, std::vector<RecordId>& consumed) {
    if (g == nullptr || g->config == nullptr || g->config->skill == nullptr)
        return UPGRADE_BAD_DATA;
    if (g->skillLevel >= g->config->skill->maxLevel) return UPGRADE_AT_MAXIMUM;
    // Leaving skill level n costs the stage cost entry n - 1.
    const std::vector<UpCostCardData>& costs = g->config->upgradeCosts;
    if (g->skillLevel < 1 || costs.size() < static_cast<size_t>(g->skillLevel))
        return UPGRADE_BAD_DATA;
    const UpCostCardData& cost = costs[static_cast<size_t>(g->skillLevel - 1)];
    if (const int refused = checkCardCost(g, cost, consumed); refused != UPGRADE_DONE)
        return refused;
    pay(cost.moneyType, cost.price);
    consume(consumed);
    ++g->skillLevel;
    g->power = getGeneralPower(g);
    finishUpgrade(g);
    sort();
    // The skill-level request names the general alone; the server's next
    // general list settles the consumed ones.
    client()->sendUpgradeGeneralSkillLevel(recordIdText(g->id));
    record::GameRecord::getInstance()->addUpgradeSkillGeneral(1);
    mission::MissionManager::upgradeSkillGeneral(g->config, 1);
    return UPGRADE_DONE;
}

int GeneralManager::ifGeneralSkillCanUp(const GeneralData* g, UpCostToolData& out) const {
    if (g == nullptr || g->config == nullptr || g->config->skill == nullptr)
        return UPGRADE_BAD_DATA;
    const SkillConfig& skill = *g->config->skill;
    if (g->skillLevel >= skill.maxLevel) return UPGRADE_AT_MAXIMUM;
    // money type, price base, price step, tool id, count base, count step
    const std::array<int, 6>& p = skill.values34;
    const int64_t steps = int64_t{g->skillLevel} - 1;
    out.moneyType = p[0];
    out.price = tank::truncToInt(static_cast<double>(p[1] + steps * p[2]));
    out.toolId = p[3];
    out.toolsNeeded = tank::truncToInt(static_cast<double>(p[4] + steps * p[5]));
    out.toolsHeld = bag::BagManager::getInstance()->getNum(
        proto::BagTypeCode(proto::BagTypeCode::EXPEND).value(), out.toolId);
    if (out.price < 0 || !Game::getInstance()->checkMoney(static_cast<MoneyType>(out.moneyType),
                                                          static_cast<unsigned>(out.price)))
        return UPGRADE_MONEY_SHORT;
    return out.toolsHeld < out.toolsNeeded ? UPGRADE_BAD_CONSUMED : UPGRADE_DONE;
}

bool GeneralManager::split(RecordId id) {
    auto it = std::find_if(roster_.begin(), roster_.end(),
                           [&](const GeneralData* g) { return g->id == id; });
    if (it == roster_.end()) return false;
    const GeneralConfig* c = config()->getGeneralCfg((*it)->generalId);
    if (c == nullptr) return false;
    Game::getInstance()->addSoldierExperience(
        static_cast<unsigned>(std::max(100 * (int64_t{c->quality} + 1), int64_t{0})));
    // The request carries the record id in 32 bits, as the server reads it.
    client()->sendGeneralSplit(static_cast<int>(id));
    retire(*it);
    roster_.erase(it);
    releaseRetired();
    return true;
}

}  // namespace game::general
