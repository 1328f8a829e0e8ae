#include "game/record/game_record.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "game/bag/bag_manager.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "net/protocol/records.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/general_tables.h"
#include "utils/config/stage_tables.h"

namespace game::record {
namespace {

namespace proto = net::protocol::game;
using Book = GameRecord::RecordData;
using tank::TankManager;

// Where each field of the server's record lands in the book.
// clang-format off
struct CounterField { int proto::RecordData::*wire; int32_t Book::*book; };
constexpr CounterField kCounters[] = {
    {&proto::RecordData::pveWinNum,              &Book::pveWinNum},
    {&proto::RecordData::pvpWinNum,              &Book::pvpWinNum},
    {&proto::RecordData::gainCoinNum,            &Book::gainCoinNum},
    {&proto::RecordData::gainCashNum,            &Book::gainCashNum},
    {&proto::RecordData::useCashNum,             &Book::useCashNum},
    {&proto::RecordData::useCoinNum,             &Book::useCoinNum},
    {&proto::RecordData::pveNum,                 &Book::pveNum},
    {&proto::RecordData::pvpNum,                 &Book::pvpNum},
    {&proto::RecordData::pvpRank,                &Book::pvpRank},
    {&proto::RecordData::pvpLevel,               &Book::pvpLevel},
    {&proto::RecordData::lotteryNum,             &Book::lotteryNum},
    {&proto::RecordData::cashLotteryNum,         &Book::lotteryCashNum},
    {&proto::RecordData::coinLotteryNum,         &Book::lotteryCoinNum},
    {&proto::RecordData::expLotteryNum,          &Book::lotteryExpNum},
    {&proto::RecordData::chatNum,                &Book::chatNum},
    {&proto::RecordData::buyEnergyNum,           &Book::buyEnergyNum},
    {&proto::RecordData::buyCoinNum,             &Book::buyCoinNum},
    {&proto::RecordData::buyCoinHitNum,          &Book::buyCoinHitNum},
    {&proto::RecordData::upgradeSkillGeneralNum, &Book::upgradeSkillGeneralNum},
    {&proto::RecordData::upgradeSkillTankNum,    &Book::upgradeSkillTankNum},
    {&proto::RecordData::sellGain,               &Book::sellGainNum},
    {&proto::RecordData::componentSetNum,        &Book::tankCompSetNum},
    {&proto::RecordData::robberyNum,             &Book::robberyNum},
    {&proto::RecordData::robberyWinNum,          &Book::robberyWinNum},
    {&proto::RecordData::robberyMoney,           &Book::robberyMoneyNum},
    {&proto::RecordData::conquestNum,            &Book::conquestNum},
    {&proto::RecordData::conquestWinNum,         &Book::conquestWinNum},
};
using WireList = net::protocol::RecordList<proto::IdNumData>;
struct ListField { WireList proto::RecordData::*wire; GameRecord::IdValueList Book::*book; };
const ListField kLists[] = {
    {&proto::RecordData::gainGenerals,      &Book::gainGenerals},
    {&proto::RecordData::destroyTanks,      &Book::destroyTanks},
    {&proto::RecordData::generalStageUps,   &Book::generalStages},
    {&proto::RecordData::generalLevelUps,   &Book::upgradeGenerals},
    {&proto::RecordData::generalLevels,     &Book::upgradeGeneralsTo},
    {&proto::RecordData::gainComponents,    &Book::gainComponents},
    {&proto::RecordData::componentUpgrades, &Book::componentUpgrades},
    {&proto::RecordData::unsetComponents,   &Book::unsetComponents},
};
// clang-format on

GameRecord::RecordIdValue* find(GameRecord::IdValueList& list, int key) {
    for (GameRecord::RecordIdValue& entry : list)
        if (entry.id == key) return &entry;
    return nullptr;
}

// Counts come from the server and sum over its lists: a hostile or runaway
// value stops at the int range instead of wrapping.
int plus(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

void increment(GameRecord::IdValueList& list, int key, int amount) {
    if (GameRecord::RecordIdValue* entry = find(list, key))
        entry->value = plus(entry->value, amount);
    else
        list.push_back({key, amount});
}

int generalKey(const GeneralConfig& config) { return config.country * 10 + config.quality; }

// A filter of 0 or less matches everything.
bool matches(int filter, int value) { return filter <= 0 || filter == value; }

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }

// Sums `value(tank)` over the roster tanks (with a configuration) that `pick` takes.
int overRoster(const std::function<bool(const TankConfig&)>& pick,
               const std::function<int(const TankManager::TankData&)>& value) {
    int sum = 0;
    for (const TankManager::TankData* tank : TankManager::getInstance()->getTankDataList())
        if (tank->config != nullptr && pick(*tank->config)) sum = plus(sum, value(*tank));
    return sum;
}

int one(const TankManager::TankData&) { return 1; }
int levelsAboveOne(const TankManager::TankData& tank) { return plus(tank.level, -1); }
bool any(const TankConfig&) { return true; }
auto ofType(int type) {
    return [type](const TankConfig& c) { return c.type == type; };
}
auto ofCountry(int country) {
    return [country](const TankConfig& c) { return c.country == country; };
}
auto ofMix(int mix) {
    return [mix](const TankConfig& c) { return c.country == mix / 10 && c.type == mix % 10; };
}

// Over a general-keyed list: the values whose key's country and quality match.
template <class Fold>
int overGeneralKeys(const GameRecord::IdValueList& list, int country, int quality, int start,
                    Fold fold) {
    int result = start;
    for (const GameRecord::RecordIdValue& e : list)
        if (matches(country, e.id / 10) && matches(quality, e.id % 10))
            result = fold(result, e.value);
    return result;
}

}  // namespace

void GameRecord::update(const proto::RecordData& record) {
    for (const CounterField& f : kCounters) record_.*f.book = record.*f.wire;
    for (const ListField& f : kLists) {
        IdValueList& list = record_.*f.book;
        list.clear();
        for (const auto& entry : record.*f.wire)
            if (entry) list.push_back({entry->id, entry->num});
    }
}

// Below 1 is unranked (every status update without a rank passes 0): it is
// never a best.
void GameRecord::addPvpRank(int rank) {
    if (rank < 1) return;
    if (record_.pvpRank == 0 || record_.pvpRank > rank) record_.pvpRank = rank;
}

void GameRecord::addPvpLevel(int level) {
    if (level < 1) return;
    if (record_.pvpLevel == 0 || record_.pvpLevel > level) record_.pvpLevel = level;
}

void GameRecord::addLottery(int kind, int n) {
    switch (kind) {
        case 1: record_.lotteryCashNum = plus(record_.lotteryCashNum, n); break;
        case 2: record_.lotteryCoinNum = plus(record_.lotteryCoinNum, n); break;
        case 3: record_.lotteryExpNum = plus(record_.lotteryExpNum, n); break;
        default: break;
    }
}

void GameRecord::addGeneral(int generalCfgId) { increment(record_.gainGenerals, generalCfgId, 1); }

void GameRecord::addDestroyTank(int tankCfgId) { increment(record_.destroyTanks, tankCfgId, 1); }

void GameRecord::addComponent(const TankComponentConfig* c) {
    if (c != nullptr) increment(record_.gainComponents, c->id, 1);
}

void GameRecord::unsetComponent(const TankComponentConfig* c) {
    if (c != nullptr) increment(record_.unsetComponents, c->grade, 1);
}

void GameRecord::addUpgradeGeneral(const GeneralConfig* c, int levelsGained, int newLevel) {
    if (c == nullptr) return;
    const int key = generalKey(*c);
    increment(record_.upgradeGenerals, key, levelsGained);
    if (RecordIdValue* entry = find(record_.upgradeGeneralsTo, key))
        entry->value = std::max(entry->value, newLevel);
    else
        record_.upgradeGeneralsTo.push_back({key, newLevel});
}

void GameRecord::addUpgradeGeneralStage(const GeneralConfig* c) {
    if (c != nullptr) increment(record_.generalStages, generalKey(*c), 1);
}

int GameRecord::getMaxChapter() const {
    const unsigned reached = Game::getInstance()->getMissionId();
    if (const GameConfig* stage = config()->getGameCfg(static_cast<int>(reached)))
        return stage->chapter - 1;
    return config()->getChapterSize();
}

int GameRecord::getMaxCountryLevel() const {
    int best = 0;
    for (int country = 1; country <= 4; ++country)
        best = std::max(best, TankManager::getInstance()->getCountryLevel(country));
    return best;
}

int GameRecord::getTankUnlockNum() const { return overRoster(any, one); }
int GameRecord::getTankUnlockNumByType(int t) const { return overRoster(ofType(t), one); }
int GameRecord::getTankUnlockNumByCountry(int c) const { return overRoster(ofCountry(c), one); }
int GameRecord::getTankUnlockNumByStage(int s) const {
    return overRoster([s](const TankConfig& c) { return c.stage + 1 >= s; }, one);
}
int GameRecord::getTankUnlockNumByCountryType(int m) const { return overRoster(ofMix(m), one); }
int GameRecord::getTankUpgradeNum() const { return overRoster(any, levelsAboveOne); }
int GameRecord::getTankUpgradeNumByType(int t) const {
    return overRoster(ofType(t), levelsAboveOne);
}
int GameRecord::getTankUpgradeNumByCountry(int c) const {
    return overRoster(ofCountry(c), levelsAboveOne);
}
int GameRecord::getTankUpgradeNumByCountryType(int m) const {
    return overRoster(ofMix(m), levelsAboveOne);
}

int GameRecord::getMaxTankLevel() const {
    int best = 0;
    for (const TankManager::TankData* tank : TankManager::getInstance()->getTankDataList())
        best = std::max(best, tank->level);
    return best;
}

int GameRecord::getTankUnlockCompentNum() const {
    int open = 0;
    for (const TankManager::TankData* tank : TankManager::getInstance()->getTankDataList())
        for (const auto& slot : tank->slots)
            if (slot.id >= 0) ++open;
    return open;
}

int GameRecord::getTankCompSetNumByQuality(int quality) const {
    const bag::BagManager* bag = bag::BagManager::getInstance();
    int set = 0;
    for (const TankManager::TankData* tank : TankManager::getInstance()->getTankDataList())
        for (const auto& slot : tank->slots) {
            if (slot.id <= 0) continue;
            const bag::BagManager::BagItemComp* item = bag->getBagCompItem(slot.id);
            if (item != nullptr && item->config != nullptr && item->config->quality >= quality)
                ++set;
        }
    return set;
}

int GameRecord::getTankCompUpgradeById(int componentCfgId) const {
    int best = 0;
    for (const TankManager::TankData* tank : TankManager::getInstance()->getTankDataList())
        for (const auto& slot : tank->slots)
            if (slot.config != nullptr && slot.config->id == componentCfgId)
                best = std::max(best, slot.level);
    return best;
}

int GameRecord::getTankCompUpgradeNum() const {
    int sum = 0;
    for (const RecordIdValue& e : record_.componentUpgrades) sum = plus(sum, e.value);
    return sum;
}

int GameRecord::getTankCompUpgradeByQuality(int quality) const {
    for (const RecordIdValue& e : record_.componentUpgrades)
        if (e.id == quality) return e.value;
    return 0;
}

int GameRecord::getUnsetCompNum(int quality) const {
    int sum = 0;
    for (const RecordIdValue& e : record_.unsetComponents)
        if (quality == 0 || e.id == quality) sum = plus(sum, e.value);
    return sum;
}

int GameRecord::getTankCompNum(int componentCfgId, int quality, bool sumCopies) const {
    int count = 0;
    for (const RecordIdValue& e : record_.gainComponents) {
        if (!matches(componentCfgId, e.id)) continue;
        const TankComponentConfig* c = config()->getComponentCfg(e.id);
        // An entry without a row matches only an open quality filter.
        if (c != nullptr ? matches(quality, c->grade) : quality <= 0)
            count = plus(count, sumCopies ? e.value : 1);
        if (componentCfgId > 0) break;
    }
    return count;
}

int GameRecord::getGainGeneralNum(int country, int quality, int generalCfgId,
                                  bool sumCopies) const {
    int count = 0;
    for (const RecordIdValue& e : record_.gainGenerals) {
        if (!matches(generalCfgId, e.id)) continue;
        const GeneralConfig* c = config()->getGeneralCfg(e.id);
        if (c != nullptr && matches(country, c->country) && matches(quality, c->quality))
            count = plus(count, sumCopies ? e.value : 1);
        if (generalCfgId > 0) break;
    }
    return count;
}

int GameRecord::getDestroyTank(int type, int country, int tankCfgId) const {
    if (tankCfgId > 0) {
        for (const RecordIdValue& e : record_.destroyTanks)
            if (e.id == tankCfgId) return e.value;
        return 0;
    }
    int sum = 0;
    for (const RecordIdValue& e : record_.destroyTanks) {
        const TankConfig* c = config()->getTankCfg(e.id);
        const bool match = c != nullptr ? matches(type, c->type) && matches(country, c->country)
                                        : type <= 0 && country <= 0;
        if (match) sum = plus(sum, e.value);
    }
    return sum;
}

int GameRecord::getUpgradeGeneralNum(int country, int quality) const {
    return overGeneralKeys(record_.upgradeGenerals, country, quality, 0,
                           [](int sum, int v) { return plus(sum, v); });
}

int GameRecord::getUpgradeGeneralToNum(int country, int quality) const {
    return overGeneralKeys(record_.upgradeGeneralsTo, country, quality, 1,
                           [](int best, int v) { return std::max(best, v); });
}

int GameRecord::getUpgradeGeneralStageNum(int country, int quality) const {
    return overGeneralKeys(record_.generalStages, country, quality, 0,
                           [](int sum, int v) { return plus(sum, v); });
}

}  // namespace game::record
