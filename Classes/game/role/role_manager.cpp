/*
 * Holds a local copy of the VIP record and changes it ahead of the server: each purchase or claim
 * checks that copy, acts through Game and the client, then updates the counters that the next
 * check reads. The three trade purchases share one path for allowance, price and payment, and
 * count themselves only after it succeeds. Experience and charges can raise a level, which is then
 * passed on to the missions. Until a VIP row is set, purchases are refused and level queries read
 * 0.
 */
#include "game/role/role_manager.h"

#include <algorithm>
#include <cstdint>

#include "game/mission/mission_manager.h"
#include "game/pve/pve_manager.h"
#include "game/record/game_record.h"
#include "game/root/game.h"
#include "game/root/price.h"
#include "net/game_client.h"
#include "net/protocol/records.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace game::role {
namespace {

namespace proto = net::protocol::game;
using Trade = proto::TradeTypeCode;

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
net::GameClient* client() { return net::GameClient::getInstance(); }

// Callers add in 64 bits and narrow here, so a sum past the int range stops at its limit instead
// of overflowing: 2147483647 + 5 stays 2147483647.
int clampToInt(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); }

}  // namespace

void RoleManager::update(const proto::VipData& record) {
    VipConfig* row = config()->getVipConfig(record.vipLevel);
    // The row is still null if row 0 is missing too; the purchases then refuse as they do before
    // the first record.
    vipData_.vip = row != nullptr ? row : config()->getVipConfig(0);
    vipData_.firstCharge = record.firstChargeStatus;
    vipData_.pvpTimes = record.pvpTimes;
    vipData_.chargeTotal = record.chargeTotal;
    vipData_.coinBuys = record.buyCoinNum;
    vipData_.energyBuys = record.buyEnergyNum;
    vipData_.pvpBuys = record.buyPvpNum;
    vipData_.pveBuys = record.buyPveNum;
    vipData_.chatCount = record.chatNum;
    vipData_.monthCardDays = record.monthCardDays;
    // Appended, not replaced: the pairs held before stay in front and keep
    // answering for their levels.
    for (const auto& pair : record.rewardStatus)
        if (pair) vipData_.rewards.push_back({pair->id, pair->num});
    post(VIP_UPDATE);
}

RoleManager::VipData* RoleManager::getVipDataPtr() {
    // Every call sends another request while the row is null. The caller gets the current values
    // at once; a later update() writes into the same struct.
    if (vipData_.vip == nullptr) client()->sendLoadVipData();
    return &vipData_;
}

int RoleManager::getVipLevel() const { return vipData_.vip != nullptr ? vipData_.vip->level : 0; }

int RoleManager::getMaxRobEnergy() const {
    return vipData_.vip != nullptr ? vipData_.vip->oilMax : 0;
}

bool RoleManager::isVipLevelEnough(const char* key, int& needed) const {
    needed = config()->getInteger(key);
    return getVipLevel() >= needed;
}

// The check itself uses up one message, so call it once per message and not merely to query the
// allowance.
bool RoleManager::canChatWord() {
    if (vipData_.vip == nullptr || vipData_.chatCount >= vipData_.vip->chatLines) return false;
    ++vipData_.chatCount;
    return true;
}

IdValue* RoleManager::firstReward(int level) {
    for (IdValue& pair : vipData_.rewards)
        if (pair.id == level) return &pair;
    return nullptr;
}

const IdValue* RoleManager::firstReward(int level) const {
    // The search modifies nothing, so dropping const is harmless here, and the result is const
    // again.
    return const_cast<RoleManager*>(this)->firstReward(level);
}

int RoleManager::getVipRewardStatus(int level) const {
    // Tested before the pairs, so a level above the player's reads locked even if a pair is held
    // for it.
    if (getVipLevel() < level) return REWARD_LOCKED;
    const IdValue* pair = firstReward(level);
    return pair != nullptr ? pair->value : REWARD_OPEN;
}

// ---- experience ----

void RoleManager::addExperience(int amount) { addExperience(0, {amount}, -1); }

// With values {100, 250, 450} and index 2, prevIndex -1 gains 450 - 250 = 200, 0 gains 450, and 1
// gains 200. For index 0 or 1 prevIndex is ignored.
void RoleManager::addExperience(int index, const std::vector<int>& values, int prevIndex) {
    Game* game = Game::getInstance();
    const int64_t level = game->getLevel();
    int64_t gain = 0;
    if (index >= 0 && static_cast<size_t>(index) < values.size()) {
        const size_t i = static_cast<size_t>(index);
        if (index <= 1) {
            gain = values[i];
        } else if (prevIndex < 0) {
            gain = int64_t{values[i]} - values[i - 1];
        } else if (prevIndex == 0) {
            gain = values[i];
        } else if (static_cast<size_t>(prevIndex) < values.size()) {
            gain = int64_t{values[i]} - values[static_cast<size_t>(prevIndex)];
        }
    }
    const int experience = clampToInt(game->getExperience() + gain);
    // Stored before the level checks, so experience keeps adding up at the maximum level too.
    game->setExperience(experience);

    if (level >= config()->getInteger("MaxLevel")) return;
    // The result is both verdict and cost: below 1 there is no level-up, otherwise it is deducted.
    // With 130 experience and a cost of 100, 30 carries over.
    const int need = config()->getIsUserLevelCanUp(clampToInt(level), experience);
    if (need < 1) return;
    // One level per call; what lies beyond the next threshold waits.
    const int next = clampToInt(level + 1);
    game->setLevel(static_cast<unsigned>(next));
    game->setExperience(experience - need);
    if (config()->getInteger("UnlockSlotLevel") == next && game->getGeneralUnlock() == 0)
        game->setGeneralUnlock(1);
    mission::MissionManager::levelUp(next);
    levelUpPending_ = true;
    const std::string unlocked = game->getUnlockFunction(next);
    if (unlocked.empty()) return;
    if (!unlockedFunctions_.empty()) unlockedFunctions_ += ';';
    unlockedFunctions_ += unlocked;
}

// ---- charges and purchases ----

void RoleManager::onCharge(int amount) {
    vipData_.chargeTotal = clampToInt(int64_t{vipData_.chargeTotal} + amount);
    VipConfig* vip = vipData_.vip;
    if (vip == nullptr) return;
    const int64_t rows = static_cast<int64_t>(config()->getVipCfgList().size());
    // Rows are taken to be numbered from 0, so with 10 rows level 9 is the top and only the total
    // grows.
    if (vip->level >= rows - 1) return;
    const int before = vip->level;
    // Each pass compares the total with the threshold of the row just reached. With thresholds
    // 100, 500 and 1000, a total of 600 climbs from level 0 to level 2.
    while (vipData_.chargeTotal >= vip->chargeNext) {
        VipConfig* next = config()->getVipConfig(vip->level + 1);
        if (next == nullptr) break;
        vip = next;
    }
    vipData_.vip = vip;
    if (vip->level == before) return;
    mission::MissionManager::upgradeVip(vip->level);
    post(VIP_UPDATE);
}

void RoleManager::buyMonthCard() {
    vipData_.monthCardDays =
        clampToInt(int64_t{vipData_.monthCardDays} + config()->getInteger("MonthlyDay"));
    post(VIP_UPDATE);
}

void RoleManager::buyCoin(int count, bool crit) {
    vipData_.coinBuys = clampToInt(int64_t{vipData_.coinBuys} + count);
    record::GameRecord* book = record::GameRecord::getInstance();
    book->addBuyCoin(count);
    if (crit) book->addBuyCoinHit(count);
    mission::MissionManager::buyCoin(count, crit);
}

// Every refusal comes before the send and the debit, so false means nothing was changed.
bool RoleManager::trade(int bought, int allowed, Trade type, int target) {
    if (bought >= allowed) return false;
    // Trade rows count from 1: after two purchases the third pays the price of row 3.
    const TradeConfig* row = tradeRow(bought + 1);
    if (row == nullptr) return false;
    const Price price = priceOf(tradeCost(*row, type));
    Game* game = Game::getInstance();
    if (!game->checkMoney(price.type, price.amount)) return false;
    client()->sendTrade(type.value(), target);
    game->subMoney(price.type, price.amount);
    return true;
}

bool RoleManager::buyPvp() {
    if (vipData_.vip == nullptr) return false;
    if (!trade(vipData_.pvpBuys, vipData_.vip->pvpBuys, Trade::PVP, 0)) return false;
    ++vipData_.pvpBuys;
    vipData_.pvpTimes =
        clampToInt(int64_t{vipData_.pvpTimes} + config()->getInteger("TradePVPBase"));
    return true;
}

bool RoleManager::buyPve(int stageId) {
    if (vipData_.vip == nullptr) return false;
    if (!trade(vipData_.pveBuys, vipData_.vip->bossBuys, Trade::PVE, stageId)) return false;
    ++vipData_.pveBuys;
    pve::PveManager::getInstance()->resetBoss(stageId);
    return true;
}

bool RoleManager::buyEnergy() {
    if (vipData_.vip == nullptr) return false;
    if (!trade(vipData_.energyBuys, vipData_.vip->energyBuys, Trade::ENERGY, 0)) return false;
    const int base = config()->getInteger("TradeEnergyBase");
    // A negative setting is turned into 0 first, since the unsigned cast would make it a huge
    // amount.
    Game::getInstance()->addEnergy(base > 0 ? static_cast<unsigned>(base) : 0u);
    // The energy comes first, then the purchase is counted.
    ++vipData_.energyBuys;
    mission::MissionManager::buyEnergy(1);
    record::GameRecord::getInstance()->addBuyEnergy(1);
    return true;
}

// ---- rewards ----

int RoleManager::getVipReward(int level) {
    if (getVipRewardStatus(level) != REWARD_OPEN) return 0;
    const VipConfig* row = config()->getVipConfig(level);
    if (row == nullptr || row->reward <= 0) return 0;
    Game::getInstance()->openBox(row->reward);
    // Marks the pair that getVipRewardStatus reads, or adds one, so a second claim finds the
    // reward taken and returns 0.
    if (IdValue* pair = firstReward(level))
        pair->value = REWARD_TAKEN;
    else
        vipData_.rewards.push_back({level, REWARD_TAKEN});
    client()->sendGetVipReward(level);
    return row->reward;
}

int RoleManager::getFirstChargeReward() {
    if (vipData_.firstCharge != 1) return 0;
    const int box = config()->getInteger("FirstChargeReward");
    // Without a positive box id the claim stays open and the server is not told.
    if (box > 0) {
        Game::getInstance()->openBox(box);
        vipData_.firstCharge = 0;
        client()->sendGetFirstBuyReward();
    }
    return box;
}

}  // namespace game::role
