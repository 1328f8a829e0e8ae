// The player's fields, the wallet and the server clock.
#include <algorithm>
#include <cstdint>
#include <ctime>

#include "engine/platform/device.h"
#include "game/bag/bag_manager.h"
#include "game/battles/rob_manager.h"
#include "game/energy/energy_manager.h"
#include "game/guide/guide_manager.h"
#include "game/mission/mission_manager.h"
#include "game/record/game_record.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "net/protocol/records.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/text_tables.h"

namespace game {
// Loads a server record over the fields by plain assignment: the caps are not applied and no event
// is posted from here, unlike the wallet methods below. Negative amounts and mission ids become 0
// through nonNegative, so that they can't turn into huge unsigned values.
void Game::update(const net::protocol::game::PlayerData& data) {
    guide::GuideManager::getInstance()->startGuid();
    name_ = data.name;
    level_ = nonNegative(data.level);
    coin_ = nonNegative(data.coin);
    cash_ = nonNegative(data.cash);
    industry_ = nonNegative(data.industry);
    power_ = data.power;
    experience_ = data.experience;
    missionId_ = nonNegative(data.missionId);
    hardMissionId_ = nonNegative(data.hardMissionId);
    guide_ = data.guide;
    playerGM_ = data.gm != 0;
    generalUnlock_ = data.generalUnlock;

    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    // Configured start values replace the server's only while "StartGuide" is positive. A mission
    // must be above 0 to count, whereas guide step 0 is a valid choice.
    if (config->getInteger("StartGuide") > 0) {
        const int mission = config->getInteger("CurMission");
        if (mission > 0) missionId_ = static_cast<unsigned>(mission);
        const int guide = config->getInteger("CurGuide");
        if (guide >= 0) guide_ = guide;
    }
    // Looked up after the override above, so a configured step is also moved to its resume step. A
    // step with no row stays as it is.
    if (const GuideConfig* step = config->getGuideConfig(guide_)) guide_ = step->resumeStep;

    soldierExperience_ = nonNegative(data.soldierExperience);
    pvpMoney_ = nonNegative(data.pvpMoney);
    onlineDays_ = data.onlineDays;
    loginReward_ = data.loginReward > 0;
    // There are 4 slots, so a longer list is cut. A shorter one leaves the remaining slots
    // unchanged: with 2 entries, slots 2 and 3 keep their earlier values.
    const size_t soldiers = std::min<size_t>(data.soldiers.size(), 4);
    for (size_t i = 0; i < soldiers; ++i) soldiers_[i] = data.soldiers[i];

    energy::EnergyManager::getInstance()->update(data);
    battles::RobManager::getInstance()->updataEnergy(data.oil, data.oilTime);
}

void Game::setName(std::string name) {
    name_ = std::move(name);
    mission::MissionManager::completeBeginnersGuide();
}

// Replaces the total instead of adding to it, and tells listeners, which the assignment in update
// does not.
void Game::setExperience(int experience) {
    experience_ = experience;
    post(EXPERIENCE_UPDATE);
}

int Game::getSoldier(int index) const { return index >= 0 && index < 4 ? soldiers_[index] : 0; }

// ---- wallet ----

int64_t Game::credit(unsigned& balance, unsigned n, int cap, const char* event) {
    // A zero amount changes nothing and posts nothing. The sum below is taken in 64 bits because
    // two large unsigned values would wrap in 32.
    if (n == 0) return INVAILD_VALUE;
    const uint64_t sum = uint64_t(balance) + n;
    // A cap is compared unsigned; 0 is none. A balance the server set above
    // the cap stays as it is: a credit never takes away.
    const uint64_t limit = cap != 0 ? uint64_t(static_cast<unsigned>(cap)) : UINT32_MAX;
    // With a cap of 100, a balance of 90 plus 20 gives min(110, 100) = 100. A balance of 150 plus
    // 20 also gives 100 from the min, and the max then keeps it at 150. The event is posted even
    // when the balance did not move.
    balance = static_cast<unsigned>(std::max<uint64_t>(balance, std::min(sum, limit)));
    post(event);
    return balance;
}

int64_t Game::debit(unsigned& balance, unsigned n, const char* event) {
    // All or nothing: a balance too small for the whole amount is left untouched. The test also
    // keeps the unsigned subtraction from wrapping.
    if (n == 0 || n > balance) return INVAILD_VALUE;
    balance -= n;
    post(event);
    return balance;
}

// Industry shares the coin cap, PvP money the cash cap; only cash and coins
// are counted by the statistics and the missions.
using Book = record::GameRecord;
using Missions = mission::MissionManager;
// clang-format off
const std::array<Game::Currency, 4> Game::CURRENCIES = {{
    {MoneyType::Cash,     &Game::cash_,     "MaxCash", &Game::maxCash_, CASH_UPDATE,
     &Book::addCash, &Missions::gainCash, &Book::subCash, &Missions::useCash},
    {MoneyType::Coin,     &Game::coin_,     "MaxCoin", &Game::maxCoin_, COIN_UPDATE,
     &Book::addCoin, &Missions::gainCoin, &Book::subCoin, &Missions::useCoin},
    {MoneyType::Industry, &Game::industry_, "MaxCoin", &Game::maxCoin_, INDUSTRY_UPDATE,
     nullptr, nullptr, nullptr, nullptr},
    {MoneyType::PvpMoney, &Game::pvpMoney_, "MaxCash", &Game::maxCash_, PVP_MONEY_UPDATE,
     nullptr, nullptr, nullptr, nullptr},
}};
// clang-format on

const Game::Currency* Game::currency(MoneyType type) {
    // Numbers cast from configuration may match no row, such as 4, so each caller has to handle
    // null.
    for (const Currency& c : CURRENCIES)
        if (c.type == type) return &c;
    return nullptr;
}

// Cash and coin changes are counted by the statistics and the mission progress
// before the amount is tested, so a refused debit still counts as spent, and a
// credit past the cap counts in full.

int64_t Game::addMoney(MoneyType type, unsigned n) {
    // An unknown currency returns 0, while a zero amount of a known one returns INVAILD_VALUE from
    // credit. Testing `gained` alone is enough because a table row sets both gain members or
    // neither; a new row must do the same.
    const Currency* c = currency(type);
    if (c != nullptr && c->gained != nullptr) {
        (record::GameRecord::getInstance()->*c->gained)(static_cast<int>(n));
        c->gainHook(static_cast<int>(n));
    }
    return c != nullptr ? credit(this->*c->balance, n, this->*c->cap, c->event) : 0;
}

int64_t Game::subMoney(MoneyType type, unsigned n) {
    const Currency* c = currency(type);
    if (c != nullptr && c->spent != nullptr) {
        (record::GameRecord::getInstance()->*c->spent)(static_cast<int>(n));
        c->spendHook(static_cast<int>(n));
    }
    // The refusal, if there is one, comes from debit and not from a check here, so callers that
    // must not fail ask checkMoney first.
    return c != nullptr ? debit(this->*c->balance, n, c->event) : 0;
}

bool Game::checkMoney(MoneyType type, unsigned n) const {
    const Currency* c = currency(type);
    // An unknown currency is never affordable, even for 0. For a known one an amount of 0 passes.
    return c != nullptr && this->*c->balance >= n;
}

int64_t Game::addCash(unsigned n) { return addMoney(MoneyType::Cash, n); }
int64_t Game::subCash(unsigned n) { return subMoney(MoneyType::Cash, n); }
int64_t Game::addCoin(unsigned n) { return addMoney(MoneyType::Coin, n); }
int64_t Game::subCoin(unsigned n) { return subMoney(MoneyType::Coin, n); }
int64_t Game::addIndustry(unsigned n) { return addMoney(MoneyType::Industry, n); }
int64_t Game::subIndustry(unsigned n) { return subMoney(MoneyType::Industry, n); }
int64_t Game::addPvpMoney(unsigned n) { return addMoney(MoneyType::PvpMoney, n); }
int64_t Game::subPvpMoney(unsigned n) { return subMoney(MoneyType::PvpMoney, n); }

// Kept outside the currency table, so neither the statistics nor the missions see it. Cap 0 means
// it stops only at the largest 32-bit unsigned value.
int64_t Game::addSoldierExperience(unsigned n) {
    return credit(soldierExperience_, n, 0, SOLDIER_EXPERIENCE_UPDATE);
}

int64_t Game::subSoldierExperience(unsigned n) {
    return debit(soldierExperience_, n, SOLDIER_EXPERIENCE_UPDATE);
}

int Game::openBox(int materialId) {
    const MaterialConfig* box = utils::ConfigManager::getInstance()->getMaterialConfig(materialId);
    // The result is 0 with or without a row, so it doesn't tell whether anything was granted.
    if (box == nullptr) return 0;
    using net::protocol::game::RewardTypeCode;
    for (const IdValueNum& reward : box->rewards) {
        switch (rewardTypeOf(reward).code()) {
            // Coins and cash go through the wallet, so their caps, counts and events apply to box
            // rewards too. A negative value becomes 0 and is refused by credit.
            case RewardTypeCode::COIN: addCoin(nonNegative(reward.value)); break;
            case RewardTypeCode::CASH: addCash(nonNegative(reward.value)); break;
            case RewardTypeCode::ENERGY: addEnergy(nonNegative(reward.value)); break;
            case RewardTypeCode::TOOL:
                bag::BagManager::getInstance()->addItem(reward.value, reward.num);
                break;
            case RewardTypeCode::EXP:
                role::RoleManager::getInstance()->addExperience(reward.value);
                break;
            default: break;
        }
    }
    return 0;
}

// ---- energy ----

unsigned Game::getEnergy() const { return energy::EnergyManager::getInstance()->getEnergy(); }

unsigned Game::addEnergy(unsigned n) {
    energy::EnergyManager* energy = energy::EnergyManager::getInstance();
    energy->addEnergy(n);
    // Posted for any amount, whereas subEnergy posts only when the manager reports success.
    post(ENERGY_UPDATE);
    return energy->getEnergy();
}

unsigned Game::subEnergy(unsigned n) {
    energy::EnergyManager* energy = energy::EnergyManager::getInstance();
    if (energy->subEnergy(n)) post(ENERGY_UPDATE);
    return energy->getEnergy();
}

bool Game::buyEnergy() {
    // 10, not the role manager's "TradeEnergyBase": this older purchase keeps
    // its own amount, and the screens buy through the role manager.
    constexpr unsigned kBoughtEnergy = 10;
    // Only the present level is compared with the maximum, not the level after the purchase: at 99
    // of 100 the full 10 are still requested.
    if (getEnergy() >= energy::EnergyManager::getInstance()->getMaxEnergy()) return false;
    addEnergy(kBoughtEnergy);
    net::GameClient::getInstance()->sendBuyEnergy();
    return true;
}

// ---- server clock ----

bool Game::readServerTime(const std::string& text, int64_t& seconds) {
    // Zeroed first because strptime fills in only the fields it parses, and mktime reads others as
    // well.
    std::tm calendar{};
    const char* end = ::strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &calendar);
    // strptime returns null on a mismatch and otherwise the first character it did not use.
    // Comparing with the end of the text rejects both a bad date and trailing characters.
    if (end != text.c_str() + text.size()) return false;
    // The device's zone rules decide daylight saving, as for every server time.
    calendar.tm_isdst = -1;
    const std::time_t local = std::mktime(&calendar);
    // mktime reports failure as -1. `seconds` is written only after this test, so a failed call
    // leaves the caller's value alone.
    if (local == static_cast<std::time_t>(-1)) return false;
    seconds = static_cast<int64_t>(local);
    return true;
}

bool Game::updateServerTime(const std::string& text) {
    // Parsed into a local first, so unreadable text leaves the running clock as it was. The two
    // receipt fields form a pair and must be set together.
    int64_t seconds = 0;
    if (!readServerTime(text, seconds)) return false;
    serverTimeAtReceipt_ = seconds;
    localTimeAtReceipt_ = engine::Device::instance().now();
    return true;
}

int64_t Game::getServerTime() const {
    // Adds the device time elapsed since receipt. If the server said 1000 when the device read
    // 400, a device reading of 460 gives 1060; a constant error in the device clock cancels out.
    return serverTimeAtReceipt_ + (engine::Device::instance().now() - localTimeAtReceipt_);
}

}  // namespace game
