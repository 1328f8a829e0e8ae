// The roster, the countries and the lookups of the tank manager.
#include "game/tank/tank_manager.h"

#include <algorithm>

#include "game/mission/mission_manager.h"
#include "game/root/game.h"
#include "game/tank/record_lists.h"
#include "net/game_client.h"
#include "net/protocol/records.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"

namespace game::tank {
namespace {

namespace proto = net::protocol::game;

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }

// The comparison must stay strict: with >= two equal powers would each come before the other,
// which a standard sort does not allow. Tanks of equal power keep their order through the stable
// sort.
bool powerGreater(const TankManager::TankData* a, const TankManager::TankData* b) {
    return a->power > b->power;
}

}  // namespace

// Only the roster needs deleting by hand; the retired records are freed by their unique_ptrs. A
// record must therefore never be in both lists.
TankManager::~TankManager() { cleanTankDataList(roster_); }

bool TankManager::isOwn(const TankData& tank) const {
    return tank.userId == Game::getInstance()->getUserId();
}

TankManager::TankData* TankManager::makeTank(const proto::TankData& record, TankData* into) {
    TankConfig* tankConfig = config()->getTankCfg(record.tankId);
    if (tankConfig == nullptr) return nullptr;
    // A reused record is reset and filled at its old address, so pointers to it stay valid while
    // local changes give way to the server's values.
    TankData* tank = into != nullptr ? into : new TankData();
    *tank = TankData{};
    tank->id = parseRecordId(record.id);
    tank->userId = parseRecordId(record.userId);
    tank->tankId = record.tankId;
    tank->level = record.level;
    tank->isNew = record.isNew == 1;
    tank->config = tankConfig;
    tank->skill = config()->getSkillCfg(record.skillId);
    setComponent(tank, record.componentSlot0, 0);
    setComponent(tank, record.componentSlot1, 1);
    setComponent(tank, record.componentSlot2, 2);
    setComponent(tank, record.componentSlot3, 3);
    std::vector<GridAffect> noGrid;
    // The power comes last because it is computed from the finished record, with level, skill and
    // slots already set.
    tank->power = getTankPower(tank, noGrid, -1, nullptr, 1.0f);
    return tank;
}

// Only the pointers move, so a TankData* survives a sort but a position in the roster does not.
void TankManager::sortRoster() { std::stable_sort(roster_.begin(), roster_.end(), powerGreater); }

void TankManager::update(const net::protocol::RecordList<proto::TankData>& tanks) {
    // The accept test looks for the same row makeTank needs. Without it makeTank would return
    // null, and replaceInPlace pushes what it gets into the roster unchecked.
    replaceInPlace(
        roster_, retired_, tanks,
        [](const proto::TankData& r) { return config()->getTankCfg(r.tankId) != nullptr; },
        [this](const proto::TankData& r, TankData* into) { return makeTank(r, into); });
    sortRoster();
}

void TankManager::update(const proto::TankData& record, bool add) {
    if (!add) return;
    TankConfig* tankConfig = config()->getTankCfg(record.tankId);
    // Leaving here keeps a null from makeTank out of the roster, whose other loops read each
    // record without a null test.
    if (tankConfig == nullptr) return;
    // An owned tank id keeps its record as it is: level, slots and skill are
    // not refreshed by a partial list.
    if (getTankDataById(record.tankId) == nullptr) roster_.push_back(makeTank(record, nullptr));
    sortRoster();
    mission::MissionManager::unlockTank(tankConfig);
}

void TankManager::setComponent(TankData* tank,
                               const boost::shared_ptr<proto::ComponentData>& component, int slot) {
    if (tank == nullptr || slot < 0 || slot >= static_cast<int>(tank->slots.size())) return;
    ComponentSet& set = tank->slots[static_cast<size_t>(slot)];
    // The old contents go first, so that the return for a locked or empty slot leaves no row,
    // level or extras of an earlier component.
    set.config = nullptr;
    set.level = 0;
    // A slot filled again gets the component's extras once, not appended.
    set.extras.clear();
    // No component gives 0, an open slot; a negative id from the server is kept and marks the slot
    // as locked. Neither has anything more to read.
    set.id = component ? component->id : 0;
    if (set.id < 1) return;
    set.config = config()->getComponentCfg(component->componentId);
    set.level = component->level;
    set.extras = componentExtras(component->props);
}

std::vector<GeneralHelp> TankManager::componentExtras(
    const net::protocol::RecordList<proto::ComponentProData>& props) {
    std::vector<GeneralHelp> extras;
    extras.reserve(props.size());
    for (const auto& pro : props) {
        // Null entries are dropped, so the result can be shorter than the server's list.
        if (!pro) continue;
        GeneralHelp extra;
        extra.partnerId = pro->tankId;
        extra.mapKind = 0;
        extra.tankFilter = pro->country;
        extra.tankType = pro->tankType;
        extra.propCode = pro->property;
        extra.isPercent = pro->percent != 0;
        extra.value = static_cast<float>(pro->value);
        extra.extra = 0;
        extras.push_back(extra);
    }
    return extras;
}

void TankManager::updateCountry(const proto::PlayerCountryData& data) {
    defaultCountry_ = data.defaultCountry;
    // Index 0 holds country 1. The levels and keys are replaced outright, local unlocks and spent
    // keys included.
    countryLevels_ = {data.countryLevel1, data.countryLevel2, data.countryLevel3,
                      data.countryLevel4};
    countryKeys_ = data.countryKeys;
}

TankManager::TankData* TankManager::getTankDataById(int tankId) const {
    for (TankData* tank : roster_)
        if (tank->tankId == tankId) return tank;
    return nullptr;
}

void TankManager::cleanTankDataList(std::vector<TankData*>& list) { deleteRecords(list); }

void TankManager::releaseRetired() { freeRetired(retired_); }

int TankManager::getUserTankState(int tankId) const {
    // The order of the tests decides the answer. An owned tank is 1 even when the player's level
    // or the country would not allow it, and a special tank below its level is 3, not 4.
    if (getTankDataById(tankId) != nullptr) return 1;
    const TankConfig* tank = config()->getTankCfg(tankId);
    if (tank == nullptr) return 3;
    if (static_cast<int64_t>(Game::getInstance()->getLevel()) < tank->needLevel) return 3;
    if (tank->kind == 3 || tank->kind == 4) return 4;
    if (getCountryLevel(tank->country) == 0) return 3;
    if (tank->needPrevious == 0) return 2;
    const TankConfig* previous = config()->getUnlockFromTank(tankId);
    if (previous == nullptr) return 3;
    const TankData* owned = getTankDataById(previous->id);
    // The previous tank must be owned and fully upgraded: with its unlockNextLevel at 10, level 9
    // gives 3 and level 10 gives 2.
    return owned != nullptr && owned->level >= previous->unlockNextLevel ? 2 : 3;
}

bool TankManager::haveTankByType(int tankType) const {
    return std::any_of(roster_.begin(), roster_.end(),
                       [&](const TankData* t) { return t->config->type == tankType; });
}

bool TankManager::haveTankByCountry(int country) const {
    if (country > 5) return false;
    return std::any_of(roster_.begin(), roster_.end(), [&](const TankData* t) {
        // Here 5 is no country but selects by kind.
        return country == 5 ? t->config->kind == 3 || t->config->kind == 4
                            : t->config->country == country;
    });
}

int TankManager::getTankNewNum(int filter) const {
    // Filter 0 counts the tanks whose kind is neither 1 nor 2, as the screens
    // have always counted them.
    return static_cast<int>(std::count_if(roster_.begin(), roster_.end(), [&](const TankData* t) {
        if (!t->isNew) return false;
        const int kind = t->config->kind;
        if (filter == -1) return true;
        if (filter == 0) return kind != 1 && kind != 2;
        // A new tank of kind 3 counts under -1 and 0 but under no country.
        return t->config->country == filter && kind != 3 && kind != 4;
    }));
}

void TankManager::setLookTank(int tankId) {
    for (TankData* tank : roster_) {
        if (tank->tankId != tankId || !tank->isNew) continue;
        // The flag is cleared before the event goes out, so a listener that asks getTankNewNum
        // gets the lowered count.
        tank->isNew = false;
        post(LOOK_TANK_EVENT, this);
        net::GameClient::getInstance()->sendCheckNewTank(tankId);
        return;
    }
}

void TankManager::updateTankLevel(int level) {
    for (TankData* tank : roster_) tank->level = level;
}

void TankManager::setDefaultCountry(int country) {
    defaultCountry_ = country;
    if (country >= 1 && country <= 4) countryLevels_[static_cast<size_t>(country - 1)] = 1;
}

int TankManager::getCountryLevel(int country) const {
    // Callers such as getUserTankState read 0 as a locked country, so a number outside 1 to 4
    // counts as locked too.
    return country >= 1 && country <= 4 ? countryLevels_[static_cast<size_t>(country - 1)] : 0;
}

int TankManager::getCountryCount() const {
    return static_cast<int>(
        std::count_if(countryLevels_.begin(), countryLevels_.end(), [](int l) { return l > 0; }));
}

bool TankManager::isCountryLevelMax(int country) const {
    return getCountryLevel(country) >= config()->getCountryMaxLevel();
}

int TankManager::getCountryUnlockNeedLevel() const {
    // This is the row unlockCountry checks, so the level shown and the level enforced agree.
    return config()->getUnlockCountryCost(getCountryCount()).needLevel;
}

int TankManager::getTankCompentMaxNum(int tankId) const {
    const TankData* tank = getTankDataById(tankId);
    if (tank == nullptr) return 0;
    // The null test comes first because locked and empty slots have no row to read column2 from.
    return static_cast<int>(std::count_if(
        tank->slots.begin(), tank->slots.end(),
        [](const ComponentSet& s) { return s.config != nullptr && s.level >= s.config->column2; }));
}

}  // namespace game::tank
