// The player's tank actions: unlock and upgrade a tank, open a component
// slot, install, remove and upgrade a component, choose and draw a tank
// skill, unlock and upgrade a country.
//
// Prices are tested before anything changes; a short wallet changes nothing
// and sends nothing. Amounts read as decimals from the tables are truncated.
// A failed send does not undo the local change.
#include <algorithm>
#include <vector>

#include "game/bag/bag_manager.h"
#include "game/mission/mission_manager.h"
#include "game/record/game_record.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/root/price.h"
#include "game/tank/prop_values.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/unit_tables.h"

namespace game::tank {
namespace {

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
net::GameClient* client() { return net::GameClient::getInstance(); }
Game* wallet() { return Game::getInstance(); }

constexpr int kSlots = 4;
// setupComponent, unsetComponent, upgradeComponent and getComponentUpgradeCost ask this before
// they index a tank's slots, so the casts to size_t there see 0 to 3 and no negative number.
bool isSlot(int slot) { return slot >= 0 && slot < kSlots; }

// A price given as a money type and a whole amount; a negative amount is no
// price at all.
Price wholePrice(int moneyType, int amount) {
    // The cost getters mark a missing price with -1. Cast straight to unsigned that would be
    // 4294967295, so it becomes 0 here. The money type passes through unchanged, -1 included, and
    // is left to checkMoney.
    return {static_cast<MoneyType>(moneyType), amount > 0 ? static_cast<unsigned>(amount) : 0u};
}

bool affordable(const Price& price) { return wallet()->checkMoney(price.type, price.amount); }

void pay(const Price& price) {
    // A price of 0 leaves the wallet untouched; subMoney is not called for it.
    if (price.amount > 0) wallet()->subMoney(price.type, price.amount);
}

// The amount of a levelled price at `level`: base + (level - 1) x step.
int levelAmount(const TypeBaseAddData& cost, int level) {
    // With base 100 and step 50, level 1 costs 100 and level 3 costs 100 + 2 x 50 = 200. The sum
    // is made in double, so a large level or step cannot overflow an int before truncToInt clamps
    // the result.
    return truncToInt(double{cost.base} + (static_cast<double>(level) - 1) * cost.add);
}

int wholeAmount(float value) { return truncToInt(value); }

// The id becomes 0, which means open and empty. A negative id would mean locked, and the player
// would have to pay for the slot again.
void emptySlot(TankManager::ComponentSet& slot) {
    slot.id = 0;
    slot.level = 0;
    slot.config = nullptr;
    slot.extras.clear();
}

}  // namespace

// The empty grid, cell -1, null context and scale 1 are the arguments makeTank uses, so a power
// computed after a local action is comparable with those from a server list. The sort can move the
// tank to another roster position.
void TankManager::recompute(TankData* tank) {
    std::vector<GridAffect> noGrid;
    tank->power = getTankPower(tank, noGrid, -1, nullptr, 1.0f);
    sortRoster();
}

// ---- tanks ----

int TankManager::unlockTank(int tankId) {
    TankConfig* c = config()->getTankCfg(tankId);
    if (c == nullptr) return UNLOCK_NOT_UNLOCKABLE;
    // Only state 2 goes on to the payment. State 3 covers several reasons, so the level is
    // compared again to tell a low player level apart from the rest.
    if (getUserTankState(tankId) != 2)
        return static_cast<int64_t>(wallet()->getLevel()) < c->needLevel ? UNLOCK_LEVEL_LOW
                                                                         : UNLOCK_NOT_UNLOCKABLE;
    const Price price = game::priceOf(c->unlockCost);
    if (!affordable(price)) return UNLOCK_MONEY_SHORT;
    pay(price);
    client()->sendUnlockTank(tankId);
    role::RoleManager::getInstance()->addExperience(0, c->unlockExperience, -1);
    // The tank joins the roster with the server's tank message.
    return UNLOCK_SENT;
}

void TankManager::getUpgradeCost(int tankId, int& moneyType, int& amount, int& toolId,
                                 int& toolCount) const {
    // The outputs start at -1, so each early return below leaves them meaning "no cost". A tank
    // with a price but no column53 entries still reports its money, with toolId and toolCount at
    // -1.
    moneyType = amount = toolId = toolCount = -1;
    const TankData* tank = getTankDataById(tankId);
    if (tank == nullptr || tank->config == nullptr) return;
    const TankConfig& c = *tank->config;
    const int level = tank->level;
    // unlockNextLevel is the highest level a tank can be upgraded to, so a tank already there has
    // no next price.
    if (level <= 0 || level >= c.unlockNextLevel) return;
    moneyType = c.column52.type;
    amount = levelAmount(c.column52, level);
    // An empty list must leave here: min(level, 0) - 1 would wrap around in size_t and index far
    // outside the list.
    if (c.column53.empty()) return;
    // Entries counted from 1; the last one repeats for the higher levels.
    const size_t entry = std::min(static_cast<size_t>(level), c.column53.size()) - 1;
    // With three entries, level 1 reads entry 0, level 3 reads entry 2, and level 7 reads entry 2
    // as well.
    toolId = c.column53[entry].id;
    toolCount = c.column53[entry].value;
}

// The money is tested first, the material is taken second, and level and wallet change last.
// deleteItem both tests and takes the material, so calling it before the money test would cost a
// player with a short wallet the material for nothing.
int TankManager::upgradeTank(int tankId) {
    TankData* tank = getTankDataById(tankId);
    if (tank == nullptr || tank->config == nullptr) return UPGRADE_NOT_OWNED;
    if (tank->level >= tank->config->unlockNextLevel) return UPGRADE_AT_MAX;
    int moneyType = 0, amount = 0, toolId = 0, toolCount = 0;
    getUpgradeCost(tankId, moneyType, amount, toolId, toolCount);
    const Price price = wholePrice(moneyType, amount);
    int result = UPGRADE_SENT;
    if (!affordable(price)) {
        result = UPGRADE_MONEY_SHORT;
    } else if (toolId > 0 && toolCount > 0) {
        // The material goes before the money: when it cannot be taken,
        // neither is paid. A count of 0 or below asks for none.
        const ToolConfig* tool = config()->getToolCfg(toolId);
        if (tool == nullptr ||
            !bag::BagManager::getInstance()->deleteItem(tool->type.value(), toolId, toolCount))
            result = UPGRADE_MATERIAL_SHORT;
    }
    if (result == UPGRADE_SENT) {
        // The experience is given for the level being left and the mission hears the level
        // reached: going from 4 to 5 passes 4 here and 5 to the mission. Moving the increment
        // would shift one of them.
        role::RoleManager::getInstance()->addExperience(tank->level, tank->config->unlockExperience,
                                                        -1);
        ++tank->level;
        pay(price);
        client()->sendUpgradeTank(tankId);
        mission::MissionManager::upgradeTank(tank->config, tank->level);
    }
    recompute(tank);
    return result;
}

// ---- component slots ----

void TankManager::getComponentUnlockCost(int tankId, int& moneyType, int& amount) const {
    moneyType = amount = -1;
    const TankData* tank = getTankDataById(tankId);
    if (tank == nullptr || tank->config == nullptr) return;
    // The first slot with a negative id is the one priced, and its index picks the price: with
    // slots 0 and 1 open and slot 2 locked, upgradeCosts[2] is read. When the list is shorter than
    // that, both outputs stay -1.
    for (size_t i = 0; i < tank->slots.size(); ++i) {
        if (tank->slots[i].id >= 0) continue;
        const std::vector<ProTypeCost>& prices = tank->config->upgradeCosts;
        if (i < prices.size()) {
            moneyType = prices[i].type;
            amount = wholeAmount(prices[i].value);
        }
        return;
    }
}

int TankManager::unlockComponent(int tankId) {
    TankData* tank = getTankDataById(tankId);
    if (tank == nullptr) return SLOT_UNLOCK_NONE;
    // This search and the one in getComponentUnlockCost must pick the same slot, the first with a
    // negative id; otherwise the player would pay one slot's price and open another.
    auto locked = std::find_if(tank->slots.begin(), tank->slots.end(),
                               [](const ComponentSet& s) { return s.id < 0; });
    if (locked == tank->slots.end()) return SLOT_UNLOCK_NONE;
    int moneyType = 0, amount = 0;
    getComponentUnlockCost(tankId, moneyType, amount);
    const Price price = wholePrice(moneyType, amount);
    if (!affordable(price)) return SLOT_UNLOCK_MONEY_SHORT;
    pay(price);
    // From here setupComponent accepts the slot, as it refuses negative ids only.
    locked->id = 0;
    client()->sendUnlockComponent(tankId);
    mission::MissionManager::unlockComponent(nullptr);
    return SLOT_UNLOCK_SENT;
}

int TankManager::setupComponent(int tankId, int slot, int recordId) {
    TankData* tank = getTankDataById(tankId);
    if (tank == nullptr || !isSlot(slot)) return SETUP_INVALID;
    ComponentSet& target = tank->slots[static_cast<size_t>(slot)];
    // The sign of a slot's id carries its state: negative is locked, 0 is open and empty, and a
    // positive number is the bag record id of the component inside.
    if (target.id < 0) return SETUP_SLOT_LOCKED;
    bag::BagManager* bag = bag::BagManager::getInstance();
    bag::BagManager::BagItemComp* component = bag->getBagCompItem(recordId);
    // A component sitting in a tank must come out of it first.
    if (component == nullptr || component->config == nullptr || component->installed)
        return SETUP_NOT_IN_BAG;
    TankComponentConfig* part = component->config->link.component;
    if (part == nullptr) return SETUP_INVALID;
    // The target slot itself is not compared, so a component can replace one with the same column8
    // value in its own slot.
    for (int i = 0; i < slot; ++i) {
        const TankComponentConfig* earlier = tank->slots[static_cast<size_t>(i)].config;
        if (earlier != nullptr && earlier->column8 == part->column8) return SETUP_SAME_PART;
    }
    client()->sendSetComponent(tankId, slot, recordId);
    // The component the slot held goes back to the bag, uninstalled.
    if (target.id > 0)
        if (bag::BagManager::BagItemComp* old = bag->getBagCompItem(target.id))
            old->installed = false;
    // target.id still names the old component up to this point. Its flag has to be cleared before
    // the id is overwritten below, or the bag would go on treating it as installed.
    component->installed = true;
    // An installed component starts at level 1 whatever level its bag record had. The slot takes
    // the same number, and upgradeComponent then raises both together.
    component->level = 1;
    target.config = part;
    target.level = component->level;
    target.id = recordId;
    target.extras = component->extras;
    mission::MissionManager::setComponent(component->config->quality);
    recompute(tank);
    return SETUP_SENT;
}

int TankManager::unsetComponent(int tankId, int slot, int mode) {
    TankData* tank = getTankDataById(tankId);
    if (tank == nullptr || !isSlot(slot)) return UNSET_INVALID;
    ComponentSet& target = tank->slots[static_cast<size_t>(slot)];
    if (target.id < 1) return UNSET_SLOT_EMPTY;
    bag::BagManager* bag = bag::BagManager::getInstance();
    // The id is copied because target is a reference into the tank: emptySlot sets target.id to 0
    // before mode 1 passes the id to deleteCompItem.
    const int recordId = target.id;
    bag::BagManager::BagItemComp* component = bag->getBagCompItem(recordId);
    if (component == nullptr || !component->installed) return UNSET_SLOT_EMPTY;
    // The row is fetched up front since mode 1 deletes the bag record, while the game record and
    // the mission still need the row after that.
    TankComponentConfig* part =
        component->config != nullptr ? component->config->link.component : nullptr;
    if (part == nullptr) return UNSET_INVALID;
    // A mode other than 1 or 2 matches neither branch and keeps this answer.
    int result = UNSET_INVALID;
    if (mode == 1) {
        emptySlot(target);
        bag->deleteCompItem(recordId);
        result = UNSET_SENT;
    } else if (mode == 2) {
        // The removal price is tested before the slot is emptied, so a short wallet leaves the
        // component installed.
        const Price price = game::priceOf(part->cost2);
        if (!affordable(price)) {
            result = UNSET_MONEY_SHORT;
        } else {
            pay(price);
            emptySlot(target);
            component->installed = false;
            result = UNSET_SENT;
        }
    }
    if (result == UNSET_SENT) {
        client()->sendUnsetComponent(tankId, slot, mode);
        record::GameRecord::getInstance()->unsetComponent(part);
        mission::MissionManager::unsetComponent(mode, part);
    }
    // Money-short and unknown-mode answers come through here too; the power is then computed again
    // from unchanged slots.
    recompute(tank);
    return result;
}

void TankManager::getComponentUpgradeCost(int tankId, int slot, int& moneyType, int& amount) const {
    moneyType = amount = -1;
    if (!isSlot(slot)) return;
    const TankData* tank = getTankDataById(tankId);
    if (tank == nullptr || tank->config == nullptr) return;
    const ComponentSet& s = tank->slots[static_cast<size_t>(slot)];
    // An open slot without a component has no row and level 0, so it keeps the -1 outputs.
    // Otherwise the price follows the level the component has now, not the one it will reach.
    if (s.config == nullptr || s.level <= 0) return;
    moneyType = s.config->column4.type;
    amount = levelAmount(s.config->column4, s.level);
}

int TankManager::upgradeComponent(int tankId, int slot) {
    TankData* tank = getTankDataById(tankId);
    if (tank == nullptr || !isSlot(slot)) return COMPONENT_UPGRADE_INVALID;
    ComponentSet& target = tank->slots[static_cast<size_t>(slot)];
    bag::BagManager::BagItemComp* component =
        bag::BagManager::getInstance()->getBagCompItem(target.id);
    if (component == nullptr || !component->installed) return COMPONENT_UPGRADE_INVALID;
    // Without the slot's component row the answer is invalid, recomputed all the same.
    int result = target.config == nullptr ? COMPONENT_UPGRADE_INVALID : COMPONENT_UPGRADE_AT_MAX;
    // column2 is the highest level. With column2 at 5, a component at level 4 can rise once more,
    // and at 5 the answer set above stands.
    if (target.config != nullptr && target.level < target.config->column2) {
        int moneyType = 0, amount = 0;
        getComponentUpgradeCost(tankId, slot, moneyType, amount);
        const Price price = wholePrice(moneyType, amount);
        if (!affordable(price)) {
            result = COMPONENT_UPGRADE_MONEY_SHORT;
        } else {
            pay(price);
            // The level is held twice, in the tank's slot and in the bag record. Both have to
            // rise, or the bag would show another level than the tank fights with.
            ++target.level;
            ++component->level;
            client()->sendUpgradeComponentLevel(tankId, slot);
            result = COMPONENT_UPGRADE_SENT;
        }
    }
    recompute(tank);
    return result;
}

// ---- skills ----

int TankManager::changeTankSkill(int tankId, int skillId) {
    TankData* tank = getTankDataById(tankId);
    if (tank == nullptr) return -1;
    // The power stays as it was until the next tank message.
    tank->skill = config()->getSkillCfg(skillId);
    return client()->sendChangeTankSkill(tankId, skillId);
}

bool TankManager::lotteryTankSkill(int tankId, int poolIndex, bool free) {
    const TankConfig* c = config()->getTankCfg(tankId);
    // poolIndex is a position in the tank's skillPool, and the entry there is the id of the pool
    // row. The negative test precedes the cast to size_t, which would turn -1 into a huge index.
    if (c == nullptr || poolIndex < 0 || static_cast<size_t>(poolIndex) >= c->skillPool.size())
        return false;
    const SkillPoolConfig* pool = config()->getSkillPoolCfg(c->skillPool[size_t(poolIndex)]);
    if (pool == nullptr) return false;
    // A free draw skips the price entirely; the request carries 1 for free and 0 for paid.
    if (!free) {
        const Price price = game::priceOf(pool->cost);
        if (!affordable(price)) return false;
        pay(price);
    }
    // The drawn skill comes with the server's answer, which the skill
    // screens handle.
    client()->sendLotteryTankSkill(tankId, poolIndex, free ? 1 : 0);
    return true;
}

// ---- countries ----

int TankManager::unlockCountry(int country, int useKey) {
    // The next unlock's price follows the countries held; with none held
    // there is no price to go by.
    if (country < 1 || country > 4 || getCountryCount() < 1) return COUNTRY_UNLOCK_NOT_UNLOCKABLE;
    if (getCountryLevel(country) > 0) return COUNTRY_UNLOCK_NOT_UNLOCKABLE;
    // The number of countries held selects the price, not the country asked for: with two held,
    // the third costs the same whichever it is.
    const CostBaseAddData cost = config()->getUnlockCountryCost(getCountryCount());
    if (static_cast<int64_t>(wallet()->getLevel()) < cost.needLevel)
        return COUNTRY_UNLOCK_LEVEL_LOW;
    // The player level is required for a key as well, since that test comes first. Any useKey
    // other than 1 pays with money.
    if (useKey == 1) {
        if (countryKeys_ < 1) return COUNTRY_UNLOCK_NO_KEY;
        --countryKeys_;
    } else {
        const Price price = wholePrice(cost.moneyType, cost.price);
        if (!affordable(price)) return COUNTRY_UNLOCK_MONEY_SHORT;
        pay(price);
    }
    // Countries 1 to 4 sit at indexes 0 to 3. Level 1 also raises getCountryCount, which moves the
    // next unlock to the following price.
    countryLevels_[static_cast<size_t>(country - 1)] = 1;
    client()->sendUnlockCountry(country, useKey);
    return COUNTRY_UNLOCK_SENT;
}

int TankManager::upgradeCountry(int country) {
    const int level = getCountryLevel(country);
    // getCountryLevel gives 0 for a number outside 1 to 4, so this test also keeps the index used
    // for the increment within the array.
    if (level < 1) return COUNTRY_UPGRADE_LOCKED;
    // Past the highest level the entry is empty (money type 0): never
    // affordable.
    const CostBaseAddData cost = config()->getUpgradeCountryCost(level);
    const Price price = wholePrice(cost.moneyType, cost.price);
    if (!affordable(price)) return COUNTRY_UPGRADE_MONEY_SHORT;
    pay(price);
    // The price was read with the old level: going from 2 to 3 pays the entry of level 2.
    ++countryLevels_[static_cast<size_t>(country - 1)];
    client()->sendUpgradeCountry(country);
    mission::MissionManager::upgradeCountry(country);
    return COUNTRY_UPGRADE_SENT;
}

}  // namespace game::tank
