/*
 * Tracks missions from acceptance to reward by comparing game events with the conditions in each
 * mission's config row. The static hooks turn an event into condition types with a value, usually
 * once without a subject and once per matching subject. offer applies a value to the missions in
 * progress and tryFinishMission closes conditions and completes the mission; finishMission then
 * reports it and starts the follow-up. A newly accepted mission can take over past progress
 * through kInitial, which reads the game record. Several hooks read current totals, so that data
 * must be updated before the hook is called.
 */
#include "game/mission/mission_manager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/base/values.h"
#include "game/pve/pve_manager.h"
#include "game/record/game_record.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "net/protocol/records.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/general_tables.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"
#include "utils/lexical_cast.h"
#include "utils/string_helpers.h"

namespace game::mission {
namespace {

namespace proto = net::protocol::game;
namespace c = condition;
using record::GameRecord;

// The default state of the two reward tables, which also stays in force when the config text is
// too short.
std::array<int32_t, MissionManager::kActiveRewards> zeros() { return {}; }

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
GameRecord* book() { return GameRecord::getInstance(); }
MissionManager* self() { return MissionManager::getInstance(); }

// Decimal seconds; empty or non-numeric text reads 0.
int32_t seconds(const std::string& text) { return utils::lexical_int_cast(text); }

int32_t serverNow() { return static_cast<int32_t>(Game::getInstance()->getServerTime()); }

// Packs two filters into one subject code: country 2 and quality 3 give 23, which kInitial splits
// again with / 10 and % 10. The second part must stay below 10, since country 1 with 12 would also
// give 22, the code of country 2 with 2.
unsigned mix(int country, int second) { return static_cast<unsigned>(country * 10 + second); }

// ---- update rules by kind ----

enum class Rule { Set, Max, Add };

// Decides how an event's value joins the stored progress. Set is for events that carry the current
// total, Max for a level where the highest seen counts, and Add for increments. A new condition
// type falls under Add unless it is listed here, so a hook that sends totals needs an entry.
Rule ruleOf(const MissionCondition& cond) {
    switch (cond.type) {
        case c::LEVEL_UP:
        case c::UPGRADE_COUNTRY:
        case c::GENERAL_SLOT:
        case c::CHAPTER:
        case c::PVP_LEVEL:
        case c::PVP_RANK:
        case c::VIP: return Rule::Set;
        // The same type is sent in two forms by upgradeTank: without a subject as 1 per upgrade,
        // which adds up, and with the tank as its new level, which replaces.
        case c::UPGRADE_TANK: return cond.subject.isNothing() ? Rule::Add : Rule::Set;
        // These events carry the level of whichever general was upgraded, so a weaker one must not
        // lower the progress: 10 followed by 4 stays 10.
        case c::UPGRADE_GENERAL_TO:
        case c::UPGRADE_GENERAL_TO_COUNTRY:
        case c::UPGRADE_GENERAL_TO_QUALITY:
        case c::UPGRADE_GENERAL_TO_MIX_COUNTRY_QUALITY: return Rule::Max;
        default: return Rule::Add;
    }
}

// ---- the value a condition starts from when past progress counts ----

struct Start {
    // A reference to the condition in the config row; the struct is only built for the duration of
    // one lookup.
    const MissionCondition& cond;
    bool copies;  // countKinds: copies of one kind count separately
    int code() const { return static_cast<int>(cond.subject.getCode()); }
};
using Initial = std::optional<int> (*)(const Start&);

// One entry per condition type. A lookup may also return nullopt, which means that nothing is
// offered at all; that differs from offering 0, which still runs the completion check.
struct InitialRow {
    Initial value = nullptr;      // null: not counted
    bool withoutSubject = false;  // offered as an event that names nothing
};

// Null both for a condition that names no tank and for a tank without data, so the callers need
// one test only.
const tank::TankManager::TankData* owned(const TankConfig* tank) {
    return tank != nullptr ? tank::TankManager::getInstance()->getTankDataById(tank->id) : nullptr;
}

// clang-format off
const std::array<InitialRow, c::LOGIN + 1> kInitial = [] {
    // Indexed by condition type up to LOGIN. Types without an assignment below keep a null lookup
    // and start from nothing. Only the function pointers are stored while the table is built; the
    // managers are not asked until a mission is accepted.
    std::array<InitialRow, c::LOGIN + 1> t{};
    using R = std::optional<int>;
    t[c::LEVEL_UP] = {[](const Start&) -> R { return static_cast<int>(Game::getInstance()->getLevel()); }};
    t[c::UNLOCK_TANK] = {[](const Start& s) -> R {
        // Without a subject the total number of unlocks counts. A named tank counts as 1 if there
        // is data for it, and otherwise nothing is offered.
        if (s.cond.subject.isNothing()) return book()->getTankUnlockNum();
        if (owned(s.cond.subject.getTank()) != nullptr) return 1;
        return std::nullopt;
    }};
    t[c::UNLOCK_TANK_TYPE] = {[](const Start& s) -> R { return book()->getTankUnlockNumByType(s.code()); }};
    t[c::UNLOCK_TANK_COUNTRY] = {[](const Start& s) -> R { return book()->getTankUnlockNumByCountry(s.code()); }};
    t[c::UNLOCK_TANK_STAGE] = {[](const Start& s) -> R { return book()->getTankUnlockNumByStage(s.code()); }};
    t[c::UNLOCK_TANK_MIX_COUNTRY_TYPE] = {[](const Start& s) -> R { return book()->getTankUnlockNumByCountryType(s.code()); }};
    // Without a subject the highest country level counts, which is what upgradeCountry sends as
    // well, so past and live values agree.
    t[c::UPGRADE_COUNTRY] = {[](const Start& s) -> R {
        if (s.cond.subject.isNothing()) return book()->getMaxCountryLevel();
        return tank::TankManager::getInstance()->getCountryLevel(s.code());
    }};
    t[c::UPGRADE_TANK] = {[](const Start& s) -> R {
        if (s.cond.subject.isNothing()) return book()->getTankUpgradeNum();
        // A named tank starts from its level and not from a number of upgrades, in line with the
        // Set rule for that form.
        if (const auto* tank = owned(s.cond.subject.getTank())) return tank->level;
        return std::nullopt;
    }};
    t[c::UPGRADE_TANK_TYPE] = {[](const Start& s) -> R { return book()->getTankUpgradeNumByType(s.code()); }};
    t[c::UPGRADE_TANK_COUNTRY] = {[](const Start& s) -> R { return book()->getTankUpgradeNumByCountry(s.code()); }};
    t[c::UPGRADE_TANK_MIX_COUNTRY_TYPE] = {[](const Start& s) -> R { return book()->getTankUpgradeNumByCountryType(s.code()); }};
    t[c::UNLOCK_COMPONENT] = {[](const Start&) -> R { return book()->getTankUnlockCompentNum(); }};
    t[c::SET_COMPONENT] = {[](const Start&) -> R { return book()->getTankCompSetNum(); }};
    t[c::UNSET_COMPONENT] = {[](const Start&) -> R { return book()->getUnsetCompNum(0); }};
    t[c::UNSET_COMPONENT_QUALITY] = {[](const Start& s) -> R { return book()->getUnsetCompNum(s.code()); }};
    t[c::UPGRADE_COMPONENT] = {[](const Start& s) -> R {
        // A named component is looked up by its id; without one the total of all upgrades is used.
        if (const TankComponentConfig* comp = s.cond.subject.getComponent())
            return book()->getTankCompUpgradeById(comp->id);
        return book()->getTankCompUpgradeNum();
    }};
    t[c::UPGRADE_COMPONENT_QUALITY] = {[](const Start& s) -> R { return book()->getTankCompUpgradeByQuality(s.code()); }};
    t[c::GET_COMPONENT] = {[](const Start& s) -> R {
        const TankComponentConfig* comp = s.cond.subject.getComponent();
        // The arguments are component id and quality, where 0 stands for the filter that is not
        // used; the quality row below fills the second one instead.
        return book()->getTankCompNum(comp != nullptr ? comp->id : 0, 0, s.copies);
    }};
    t[c::GET_COMPONENT_QUALITY] = {[](const Start& s) -> R { return book()->getTankCompNum(0, s.code(), s.copies); }};
    t[c::OBTAIN_GENERAL] = {[](const Start& s) -> R {
        const GeneralConfig* general = s.cond.subject.getGeneral();
        // Filters in the order country, quality, general id, each 0 when unused. The three rows
        // below fill the other positions.
        return book()->getGainGeneralNum(0, 0, general != nullptr ? general->id : 0, s.copies);
    }};
    t[c::OBTAIN_GENERAL_COUNTRY] = {[](const Start& s) -> R { return book()->getGainGeneralNum(s.code(), 0, 0, s.copies); }};
    t[c::OBTAIN_GENERAL_QUALITY] = {[](const Start& s) -> R { return book()->getGainGeneralNum(0, s.code(), 0, s.copies); }};
    t[c::OBTAIN_GENERAL_MIX_COUNTRY_QUALITY] = {[](const Start& s) -> R {
        // Undoes mix: code 23 asks for country 2 and quality 3.
        return book()->getGainGeneralNum(s.code() / 10, s.code() % 10, 0, s.copies);
    }};
    t[c::LOTTERY] = {[](const Start&) -> R { return book()->getGameRecord().lotteryNum; }};
    t[c::LOTTERY_COIN] = {[](const Start&) -> R { return book()->getGameRecord().lotteryCoinNum; }};
    t[c::LOTTERY_CASH] = {[](const Start&) -> R { return book()->getGameRecord().lotteryCashNum; }};
    t[c::LOTTERY_EXP] = {[](const Start&) -> R { return book()->getGameRecord().lotteryExpNum; }};
    // Uses the same minus one as unlockGeneralSlot, so a mission accepted late shows the same
    // number as one that saw the event.
    t[c::GENERAL_SLOT] = {[](const Start&) -> R { return Game::getInstance()->getGeneralUnlock() - 1; }};
    t[c::UPGRADE_GENERAL] = {[](const Start&) -> R { return book()->getUpgradeGeneralNum(0, 0); }};
    t[c::UPGRADE_GENERAL_COUNTRY] = {[](const Start& s) -> R { return book()->getUpgradeGeneralNum(s.code(), 0); }};
    t[c::UPGRADE_GENERAL_QUALITY] = {[](const Start& s) -> R { return book()->getUpgradeGeneralNum(0, s.code()); }};
    t[c::UPGRADE_GENERAL_MIX_COUNTRY_QUALITY] = {[](const Start& s) -> R { return book()->getUpgradeGeneralNum(s.code() / 10, s.code() % 10); }};
    t[c::UPGRADE_GENERAL_TO] = {[](const Start&) -> R { return book()->getUpgradeGeneralToNum(0, 0); }};
    t[c::UPGRADE_GENERAL_TO_COUNTRY] = {[](const Start& s) -> R { return book()->getUpgradeGeneralToNum(s.code(), 0); }};
    t[c::UPGRADE_GENERAL_TO_QUALITY] = {[](const Start& s) -> R { return book()->getUpgradeGeneralToNum(0, s.code()); }};
    t[c::UPGRADE_GENERAL_TO_MIX_COUNTRY_QUALITY] = {[](const Start& s) -> R { return book()->getUpgradeGeneralToNum(s.code() / 10, s.code() % 10); }};
    t[c::GENERAL_STAGE] = {[](const Start&) -> R { return book()->getUpgradeGeneralStageNum(0, 0); }};
    t[c::GENERAL_STAGE_COUNTRY] = {[](const Start& s) -> R { return book()->getUpgradeGeneralStageNum(s.code(), 0); }};
    t[c::GENERAL_STAGE_QUALITY] = {[](const Start& s) -> R { return book()->getUpgradeGeneralStageNum(0, s.code()); }};
    t[c::GENERAL_STAGE_MIX_COUNTRY_QUALITY] = {[](const Start& s) -> R { return book()->getUpgradeGeneralStageNum(s.code() / 10, s.code() % 10); }};
    t[c::DESTROY_TANK] = {[](const Start& s) -> R {
        const TankConfig* tank = s.cond.subject.getTank();
        // Here the filters are type, country and tank id, in that order.
        return book()->getDestroyTank(0, 0, tank != nullptr ? tank->id : 0);
    }};
    t[c::DESTROY_TANK_TYPE] = {[](const Start& s) -> R { return book()->getDestroyTank(s.code(), 0, 0); }};
    t[c::DESTROY_TANK_COUNTRY] = {[](const Start& s) -> R { return book()->getDestroyTank(0, s.code(), 0); }};
    // The type comes first in getDestroyTank but second in the packed code, hence the swapped
    // parts: 23 becomes type 3 and country 2.
    t[c::DESTROY_TANK_MIX_COUNTRY_TYPE] = {[](const Start& s) -> R { return book()->getDestroyTank(s.code() % 10, s.code() / 10, 0); }};
    t[c::PVE] = {[](const Start&) -> R { return book()->getPveNum(); }};
    t[c::PVE_VICTORY] = {[](const Start& s) -> R {
        if (s.cond.subject.isNothing()) return book()->getPveWinNum();
        const GameConfig* stage = s.cond.subject.getStage();
        // The stage counts as won with at least one star. A stage without a row or without data
        // gives 0.
        const auto* data = stage != nullptr ? pve::PveManager::getInstance()->getPveDataById(stage->id) : nullptr;
        return data != nullptr && data->stars >= 1 ? 1 : 0;
    }};
    t[c::CHAPTER] = {[](const Start&) -> R { return book()->getMaxChapter(); }};
    t[c::PVP] = {[](const Start&) -> R { return book()->getPvpNum(); }};
    // Offered without a subject, whatever the condition holds, just as the pvp hook sends its
    // victory.
    t[c::PVP_VICTORY] = {[](const Start&) -> R { return book()->getPvpWinNum(); }, true};
    t[c::PVP_LEVEL] = {[](const Start&) -> R { return book()->getGameRecord().pvpLevel; }};
    t[c::PVP_RANK] = {[](const Start&) -> R { return book()->getGameRecord().pvpRank; }};
    t[c::GAIN_COIN] = {[](const Start&) -> R { return book()->getGainCoinNum(); }};
    t[c::GAIN_CASH] = {[](const Start&) -> R { return book()->getGainCashNum(); }};
    t[c::USE_COIN] = {[](const Start&) -> R { return book()->getUseCoinNum(); }};
    t[c::USE_CASH] = {[](const Start&) -> R { return book()->getUseCashNum(); }};
    t[c::BUY_COIN] = {[](const Start&) -> R { return book()->getGameRecord().buyCoinNum; }};
    t[c::BUY_COIN_HIT] = {[](const Start&) -> R { return book()->getGameRecord().buyCoinHitNum; }};
    t[c::BUY_ENERGY] = {[](const Start&) -> R { return book()->getGameRecord().buyEnergyNum; }};
    t[c::GAIN_PVE_STAR] = {[](const Start&) -> R { return pve::PveManager::getInstance()->getPveStars(); }};
    t[c::CHAT_WORLD] = {[](const Start&) -> R { return book()->getGameRecord().chatNum; }};
    t[c::SELL] = {[](const Start&) -> R { return book()->getGameRecord().sellGainNum; }};
    t[c::VIP] = {[](const Start&) -> R { return role::RoleManager::getInstance()->getVipLevel(); }};
    t[c::UPGRADE_SKILL_TANK] = {[](const Start&) -> R { return book()->getGameRecord().upgradeSkillTankNum; }};
    t[c::UPGRADE_SKILL_GENERAL] = {[](const Start&) -> R { return book()->getGameRecord().upgradeSkillGeneralNum; }};
    t[c::ROBBERY] = {[](const Start&) -> R { return book()->getRobberyNum(); }};
    t[c::ROBBERY_VICTORY] = {[](const Start&) -> R { return book()->getRobberyWinNum(); }};
    t[c::ROBBERY_MONEY] = {[](const Start&) -> R { return book()->getRobberyMoneyNum(); }};
    t[c::CONQUEST] = {[](const Start&) -> R { return book()->getConquestNum(); }};
    t[c::CONQUEST_VICTORY] = {[](const Start&) -> R { return book()->getConquestWinNum(); }};
    return t;
}();
// clang-format on

}  // namespace

std::array<int32_t, MissionManager::kActiveRewards> MissionManager::activeThreshold_{};
std::array<int32_t, MissionManager::kActiveRewards> MissionManager::activeBox_{};

MissionManager::MissionManager() {
    // Both tables are static, so they are reset before parsing; the early return below then leaves
    // zeros and not a half-filled table.
    activeThreshold_ = zeros();
    activeBox_ = zeros();
    const char* text = config()->get("ActiveReward");
    std::vector<std::string> items;
    SplitString(text != nullptr ? text : "", "|", items);
    // The text needs at least one item per reward. A shorter one is ignored as a whole, while
    // extra items are not read.
    if (items.size() < kActiveRewards) return;
    for (int i = 0; i < kActiveRewards; ++i) {
        std::vector<std::string> parts;
        SplitString(items[static_cast<size_t>(i)], "_", parts);
        // An item such as 30_501 gives threshold 30 and box 501.
        activeThreshold_[static_cast<size_t>(i)] = parts.empty() ? 0 : seconds(parts[0]);
        // An item without "_" names no box.
        activeBox_[static_cast<size_t>(i)] = parts.size() > 1 ? seconds(parts[1]) : 0;
    }
}

MissionManager::~MissionManager() {
    // The list owns its raw pointers: the missions created with new in update and acceptMission
    // are freed here. Pointers handed out by getMission must not be used after that.
    for (MissionData* mission : missions_) delete mission;
}

void MissionManager::parse(std::string_view text, MissionConfig* config,
                           const RecordLookups& lookups) {
    if (config == nullptr) return;
    parseConditions(text, config->conditions, lookups);
}

void MissionManager::post(const char* event, int missionId) {
    // The number lives on the stack, so a listener has to read the id during the event and must
    // not keep the pointer.
    engine::Integer id(missionId);
    engine::NotificationCenter::post(event, &id);
}

// ---- lists ----

void MissionManager::merge(const proto::MissionData& record, MissionConfig* cfg,
                           MissionData& into) const {
    into.id = record.missionId;
    into.state = record.state;
    into.acceptTime = seconds(record.acceptTime);
    into.finishTime = seconds(record.finishTime);
    into.config = cfg;
    into.localNew = false;
    // The server's progress replaces the local one completely, including steps counted since its
    // last answer.
    into.comps.clear();
    into.comps.reserve(record.completes.size());
    for (const auto& comp : record.completes)
        into.comps.push_back(comp ? MissionCompData{comp->done, comp->progress}
                                  : MissionCompData{});
}

void MissionManager::update(const boost::shared_ptr<proto::MissionData>& record) {
    if (!record) return;
    MissionConfig* cfg = config()->getMissionConfig(record->missionId);
    // A mission without a config row never enters the list. The other methods rely on this and use
    // mission->config without a check.
    if (cfg == nullptr) return;
    // A mission already held is overwritten in place, so pointers to it stay valid and it does not
    // appear twice.
    if (MissionData* held = getMission(record->missionId)) {
        merge(*record, cfg, *held);
        return;
    }
    auto* mission = new MissionData;
    mission->userId = Game::getInstance()->getUserId();
    merge(*record, cfg, *mission);
    missions_.push_back(mission);
    // The progress of a new mission may already meet its targets. The check comes after the
    // mission is in the list, so that a listener of the completion event can find it by id.
    if (mission->state == PROGRESS) tryFinishMission(mission);
}

void MissionManager::update(const net::protocol::RecordList<proto::MissionData>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) update(list.share(i));
    // Also set by an empty list; from then on run_once counts online time.
    listLoaded_ = true;
}

void MissionManager::updateActive(const proto::SignInData& data) {
    curActive_ = data.activePoints;
    // A short list leaves the flags it does not carry as they are.
    const size_t n = std::min<size_t>(data.activeBoxes.size(), kActiveRewards);
    for (size_t i = 0; i < n; ++i) rewardStatus_[i] = data.activeBoxes[i];
}

MissionManager::MissionData* MissionManager::getMission(int id) const {
    for (MissionData* mission : missions_)
        if (mission->id == id) return mission;
    return nullptr;
}

MissionManager::MissionData* MissionManager::getMainTaskMission() const {
    // The first in list order whose reward has not been taken, so a main task that is complete but
    // not finished is still returned.
    for (MissionData* mission : missions_)
        if (mission->config->category == MAIN_TASK && mission->state != FINISHED) return mission;
    return nullptr;
}

bool MissionManager::isExist(const MissionConfig* cfg) const {
    return cfg != nullptr && isExist(cfg->id);
}

// COMPLETE means that the conditions are met and the reward is still to be taken; after
// finishMission the state is FINISHED and this returns false.
bool MissionManager::isComplete(int id) const {
    const MissionData* mission = getMission(id);
    return mission != nullptr && mission->state == COMPLETE;
}

bool MissionManager::isComplete(const MissionConfig* cfg) const {
    return cfg != nullptr && isComplete(cfg->id);
}

bool MissionManager::isFinish(int id) const {
    const MissionData* mission = getMission(id);
    return mission != nullptr && mission->state == FINISHED;
}

bool MissionManager::isFinish(const MissionConfig* cfg) const {
    return cfg != nullptr && isFinish(cfg->id);
}

int MissionManager::acceptMission(int id) { return acceptMission(config()->getMissionConfig(id)); }

// Returns 1 only if the mission was added by this call. A mission held in any state counts as
// existing, so a finished one is not started a second time.
int MissionManager::acceptMission(MissionConfig* cfg) {
    if (cfg == nullptr || isExist(cfg->id)) return 0;
    // The level is compared unsigned: a negative needLevel reads as very high.
    if (Game::getInstance()->getLevel() < static_cast<unsigned>(cfg->needLevel)) return 0;
    auto* mission = new MissionData;
    mission->userId = Game::getInstance()->getUserId();
    mission->id = cfg->id;
    mission->state = PROGRESS;
    mission->acceptTime = serverNow();
    mission->finishTime = 0;
    mission->config = cfg;
    mission->localNew = true;
    // One empty entry per condition, because offer and tryFinishMission walk both lists with the
    // same index.
    mission->comps.assign(cfg->conditions.size(), MissionCompData{});
    // Must come before dealMissionAlready, which reaches the mission through its id in this list.
    missions_.push_back(mission);
    const int id = cfg->id;
    // Past progress is applied before the accept event, so its listeners see the starting values.
    // If that progress is enough, the completion event is posted before the accept event.
    dealMissionAlready(mission);
    post(ACCEPT_MISSION_EVENT, id);
    return 1;
}

// Starts only the heads of main task chains, those with parent 0. Later links come from
// acceptMissionByParent when their parent is finished. acceptMission still checks the player's
// real level, so a `level` above it opens nothing extra.
void MissionManager::acceptMissionByLevel(int level) {
    for (MissionConfig* cfg : config()->getMissionConfigList())
        if (cfg->needLevel <= level && cfg->parentId == 0 && cfg->category == MAIN_TASK)
            acceptMission(cfg);
}

void MissionManager::acceptMissionByType(int type) {
    // The category is compared with <=, so a type of 2 also takes the categories numbered below
    // it.
    for (MissionConfig* cfg : config()->getMissionConfigList())
        if (cfg->category <= type && cfg->parentId == 0) acceptMission(cfg);
}

// Starts at most one follow-up: the first child in config order that can be accepted. Children
// already held or above the player's level are passed over and the next one is tried.
void MissionManager::acceptMissionByParent(const MissionConfig* parent) {
    if (parent == nullptr) return;
    const int parentId = parent->id;
    for (MissionConfig* cfg : config()->getMissionConfigList())
        if (cfg->parentId == parentId && acceptMission(cfg) == 1) return;
}

void MissionManager::acceptMissionByParent(MissionData* parent) {
    if (parent != nullptr) acceptMissionByParent(parent->config);
}

void MissionManager::acceptMissionByParent(int id) { acceptMissionByParent(getMission(id)); }

bool MissionManager::finishMission(int id) { return finishMission(getMission(id)); }

// Takes a mission from COMPLETE to FINISHED and tells the server. Any other state returns false,
// so calling it twice reports the mission once.
bool MissionManager::finishMission(MissionData* mission) {
    if (mission == nullptr || mission->state != COMPLETE) return false;
    // Set before the event is posted, so a listener that calls finishMission again is turned away.
    mission->state = FINISHED;
    mission->finishTime = serverNow();
    // The id and the config are taken before the event, so the steps after it do not read the
    // mission again.
    const int id = mission->id;
    const MissionConfig* cfg = mission->config;
    post(FINISH_MISSION_EVENT, id);
    net::GameClient::getInstance()->sendFinishMission(id);
    // Main and reputation tasks are chains and go on with a child. A daily task adds its points to
    // the local total that getActiveReward checks.
    switch (cfg->category) {
        case MAIN_TASK:
        case REPUTATION_TASK: acceptMissionByParent(cfg); break;
        case DAILY_TASK: curActive_ += cfg->activePoints; break;
        default: break;
    }
    return true;
}

int MissionManager::getCompletedMissionCount(int type) const {
    // Counts missions waiting for their reward; type -1 takes all categories.
    return static_cast<int>(std::count_if(missions_.begin(), missions_.end(), [type](auto* m) {
        return m->state == COMPLETE && (type == -1 || m->config->category == type);
    }));
}

int MissionManager::getRewardStatus(int i) const {
    return i >= 0 && i < kActiveRewards ? rewardStatus_[static_cast<size_t>(i)] : 0;
}

int MissionManager::getActiveThreshold(int i) {
    return i >= 0 && i < kActiveRewards ? activeThreshold_[static_cast<size_t>(i)] : 0;
}

int MissionManager::getActiveBox(int i) {
    return i >= 0 && i < kActiveRewards ? activeBox_[static_cast<size_t>(i)] : 0;
}

// Claims reward i and returns its box, or -1 if the index is out of range, the reward was already
// taken or the points fall short. With a threshold of 60, 45 points give -1 and 60 points open the
// box.
int MissionManager::getActiveReward(int i) {
    if (i < 0 || i >= kActiveRewards) return -1;
    const auto at = static_cast<size_t>(i);
    if (rewardStatus_[at] >= 1 || curActive_ < activeThreshold_[at]) return -1;
    const int box = activeBox_[at];
    Game::getInstance()->openBox(box);
    // Marked locally at once, so a second press is refused without waiting for the server;
    // updateActive later overwrites the flag.
    rewardStatus_[at] = 1;
    net::GameClient::getInstance()->sendGetActiveReward(i);
    return box;
}

// ---- progress ----

void MissionManager::offer(int type, const MissionSubject& subject, int value, int missionId) {
    // A completion listener may accept missions while this walk runs, so it
    // walks the ids held when the event came.
    std::vector<int> ids;
    ids.reserve(missions_.size());
    for (const MissionData* mission : missions_) ids.push_back(mission->id);
    // A mission accepted by a listener during the walk is not among these ids and does not receive
    // the running event.
    for (int id : ids) {
        // An id below 1 addresses all missions. dealMissionAlready passes a real id, so that past
        // progress reaches the new mission alone.
        if (missionId >= 1 && id != missionId) continue;
        // Looked up again at each turn, because a listener may have changed the mission's state
        // since the ids were collected.
        MissionData* mission = getMission(id);
        if (mission != nullptr && mission->state == PROGRESS) {
            const auto& conditions = mission->config->conditions;
            for (size_t i = 0; i < conditions.size() && i < mission->comps.size(); ++i) {
                const MissionCondition& cond = conditions[i];
                MissionCompData& comp = mission->comps[i];
                // A condition that is done stays frozen. The subject has to be equal, which is why
                // the hooks send an event without a subject in addition to the named ones.
                if (comp.done != 0 || cond.type != type || !(cond.subject == subject)) continue;
                // With 3 stored and an event value of 2, Set leaves 2, Max leaves 3 and Add leaves
                // 5.
                switch (ruleOf(cond)) {
                    case Rule::Set: comp.value = value; break;
                    case Rule::Max: comp.value = std::max(comp.value, value); break;
                    case Rule::Add: comp.value += value; break;
                }
                // Checked after each change. Once the mission is complete its conditions are all
                // done, so the rest of this loop skips them.
                tryFinishMission(mission);
            }
        }
        // The addressed mission has been handled, so the remaining ids need no look.
        if (missionId >= 1) break;
    }
}

// Closes conditions in config order and stops at the first that is not met. Later conditions stay
// open and go on collecting progress, even past their target, until the earlier ones are done. A
// mission without conditions completes at once. The state is not tested here, so callers pass
// missions in progress.
bool MissionManager::tryFinishMission(MissionData* mission) {
    if (mission == nullptr) return false;
    const auto& conditions = mission->config->conditions;
    for (size_t i = 0; i < conditions.size() && i < mission->comps.size(); ++i) {
        MissionCompData& comp = mission->comps[i];
        // What was done once stays done, even if a later value would be lower.
        if (comp.done == 1) continue;
        const MissionCondition& cond = conditions[i];
        if (comp.value < cond.target) return false;
        // The best rank and level count only when reached exactly.
        const bool exact = cond.type == c::PVP_LEVEL || cond.type == c::PVP_RANK;
        if (comp.value > cond.target) {
            // For a target of 3, a value of 5 leaves the condition open and only 3 closes it.
            if (exact) return false;
            // Trims an overshoot for display: 7 against a target of 5 is stored as 5.
            comp.value = cond.target;
        }
        comp.done = 1;
    }
    // Changed before the event, so listeners that ask isComplete get true.
    mission->state = COMPLETE;
    post(COMPLETE_MISSION_EVENT, mission->id);
    return true;
}

// Gives a mission that was just accepted credit for what the player did before, if its config asks
// for it. Each condition fetches its starting value from kInitial and sends it through offer, so
// the same update rules and completion check apply as for live events.
void MissionManager::dealMissionAlready(MissionData* mission) {
    if (mission == nullptr || mission->config->countHistory == 0) return;
    const MissionConfig* cfg = mission->config;
    const bool copies = cfg->countKinds != 0;
    const int id = mission->id;
    for (const MissionCondition& cond : cfg->conditions) {
        // The type comes from config data and is used as an index, so values outside the table are
        // skipped.
        if (cond.type < 0 || cond.type >= static_cast<int>(kInitial.size())) continue;
        const InitialRow& row = kInitial[static_cast<size_t>(cond.type)];
        if (row.value == nullptr) continue;
        const std::optional<int> value = row.value(Start{cond, copies});
        if (!value) continue;
        // The mission id keeps old totals away from other missions, which have already counted
        // those events themselves.
        offer(cond.type, row.withoutSubject ? MissionSubject{} : cond.subject, *value, id);
    }
}

void MissionManager::run_once(float dt) {
    // Online time waits for the first mission list from the server.
    if (!listLoaded_) return;
    onlineTimer_ += dt;
    // At most one second is credited per tick and the rest is carried over. With ticks of 0.4 the
    // third reaches 1.2, credits one second and leaves 0.2; after a long tick the surplus is
    // worked off in the following ones.
    if (onlineTimer_ > 1.0f) {
        dispatchNoSubject(c::ONLINE_TIME, 1, -1);
        onlineTimer_ -= 1.0f;
    }
}

// The enemy tanks destroyed (counted in the book too) and the own generals
// launched in a battle; ids without a row are skipped.
void MissionManager::battleUnits(const std::vector<int>& destroyedTanks,
                                 const std::vector<int>& generals) {
    for (int id : destroyedTanks)
        if (TankConfig* tank = config()->getTankCfg(id)) {
            // The book is updated first, so totals read from it during the events already include
            // this tank. An id listed twice counts twice.
            book()->addDestroyTank(id);
            destoryTank(tank);
        }
    for (int id : generals)
        if (GeneralConfig* general = config()->getGeneralCfg(id)) launchGeneral(general);
}

void MissionManager::tankAndGeneral(const proto::PvpResult& result) {
    battleUnits(result.destroyedTanks, result.generals);
}

// ---- hooks ----

void MissionManager::completeBeginnersGuide() {
    self()->dispatchNoSubject(c::COMPLETE_BEGINNERS_GUIDE, 1, -1);
}

void MissionManager::levelUp(int level) {
    // Missions already held get the new level before new ones are accepted. The new ones do not
    // see this event and take the level from their starting value instead, if their config counts
    // past progress.
    self()->dispatchNoSubject(c::LEVEL_UP, level, -1);
    self()->acceptMissionByLevel(level);
}

// Sends one unlock in each form a condition can ask for. A tank of type 2, country 3 and stage 0
// is sent as type 2, country 3, stage 1 and mixed code 32.
void MissionManager::unlockTank(TankConfig* cfg) {
    if (cfg == nullptr) return;
    MissionManager* m = self();
    m->dispatchNoSubject(c::UNLOCK_TANK, 1, -1);
    m->dispatch(c::UNLOCK_TANK, cfg, 1, -1);
    m->dispatch(c::UNLOCK_TANK_TYPE, cfg->type, 1, -1);
    m->dispatch(c::UNLOCK_TANK_COUNTRY, cfg->country, 1, -1);
    // The subject is one higher than the stage in the config row, so conditions on stages have to
    // be written with that offset.
    m->dispatch(c::UNLOCK_TANK_STAGE, cfg->stage + 1, 1, -1);
    m->dispatch(c::UNLOCK_TANK_MIX_COUNTRY_TYPE, mix(cfg->country, cfg->type), 1, -1);
}

void MissionManager::upgradeTank(TankConfig* cfg, int newLevel) {
    if (cfg == nullptr) return;
    MissionManager* m = self();
    // A plain 1 to be counted, while the next line sends the level reached; ruleOf treats the two
    // forms differently.
    m->dispatchNoSubject(c::UPGRADE_TANK, 1, -1);
    m->dispatch(c::UPGRADE_TANK, cfg, newLevel, -1);
    m->dispatch(c::UPGRADE_TANK_TYPE, cfg->type, 1, -1);
    m->dispatch(c::UPGRADE_TANK_COUNTRY, cfg->country, 1, -1);
    m->dispatch(c::UPGRADE_TANK_MIX_COUNTRY_TYPE, mix(cfg->country, cfg->type), 1, -1);
}

void MissionManager::unlockComponent(TankComponentConfig*) {
    self()->dispatchNoSubject(c::UNLOCK_COMPONENT, 1, -1);
}

void MissionManager::upgradeComponent(TankComponentConfig* cfg, int level) {
    MissionManager* m = self();
    m->dispatchNoSubject(c::UPGRADE_COMPONENT, 1, -1);
    // Without a row the upgrade still counts in the general total above.
    if (cfg != nullptr) m->dispatch(c::UPGRADE_COMPONENT, cfg, level, -1);
}

void MissionManager::setComponent(int quality) {
    MissionManager* m = self();
    m->dispatchNoSubject(c::SET_COMPONENT, 1, -1);
    m->dispatch(c::SET_COMPONENT_QUALITY, quality, 1, -1);
}

void MissionManager::unsetComponent(int mode, TankComponentConfig* cfg) {
    MissionManager* m = self();
    m->dispatchNoSubject(c::UNSET_COMPONENT, 1, -1);
    if (cfg != nullptr) m->dispatch(c::UNSET_COMPONENT_QUALITY, cfg->grade, 1, -1);
    // Mode 2 is counted as an extra on top of the general removal.
    if (mode == 2) m->dispatchNoSubject(c::UNSET_COMPONENT_KEEP, 1, -1);
}

void MissionManager::saleComponent(int count) {
    self()->dispatchNoSubject(c::SALE_COMPONENT, count, -1);
}

void MissionManager::getComponent(TankComponentConfig* cfg, int count) {
    MissionManager* m = self();
    m->dispatchNoSubject(c::GET_COMPONENT, count, -1);
    // An unknown component still adds to the total, but has no id or grade to match.
    if (cfg == nullptr) return;
    m->dispatch(c::GET_COMPONENT, cfg, count, -1);
    m->dispatch(c::GET_COMPONENT_QUALITY, cfg->grade, count, -1);
}

void MissionManager::upgradeCountry(int country) {
    MissionManager* m = self();
    // Both lines send current levels and not an increase of 1, so the country's new level must be
    // stored before this hook is called.
    m->dispatchNoSubject(c::UPGRADE_COUNTRY, book()->getMaxCountryLevel(), -1);
    m->dispatch(c::UPGRADE_COUNTRY, country,
                tank::TankManager::getInstance()->getCountryLevel(country), -1);
}

void MissionManager::obtainGeneral(GeneralConfig* cfg) {
    if (cfg == nullptr) return;
    MissionManager* m = self();
    m->dispatchNoSubject(c::OBTAIN_GENERAL, 1, -1);
    m->dispatch(c::OBTAIN_GENERAL, cfg, 1, -1);
    m->dispatch(c::OBTAIN_GENERAL_COUNTRY, cfg->country, 1, -1);
    m->dispatch(c::OBTAIN_GENERAL_QUALITY, cfg->quality, 1, -1);
    m->dispatch(c::OBTAIN_GENERAL_MIX_COUNTRY_QUALITY, mix(cfg->country, cfg->quality), 1, -1);
}

void MissionManager::lotteryGeneral(int kind, int count) {
    MissionManager* m = self();
    m->dispatchNoSubject(c::LOTTERY, count, -1);
    // The kind only chooses the extra counter; an unknown kind still counts in the total above.
    switch (kind) {
        case 2: m->dispatchNoSubject(c::LOTTERY_COIN, count, -1); break;
        case 1: m->dispatchNoSubject(c::LOTTERY_CASH, count, -1); break;
        case 3: m->dispatchNoSubject(c::LOTTERY_EXP, count, -1); break;
        default: break;
    }
}

void MissionManager::unlockGeneralSlot() {
    // Sends the current total under the Set rule, so the unlock value has to be raised before the
    // call; calling it twice does no harm.
    self()->dispatchNoSubject(c::GENERAL_SLOT, Game::getInstance()->getGeneralUnlock() - 1, -1);
}

// Serves two families of conditions. A general raised by 3 levels to level 10 adds 3 to the
// UPGRADE_GENERAL types, while the UPGRADE_GENERAL_TO types keep the higher of 10 and their stored
// value.
void MissionManager::upgradeGeneral(GeneralConfig* cfg, int levelsGained, int newLevel) {
    if (cfg == nullptr) return;
    MissionManager* m = self();
    const unsigned both = mix(cfg->country, cfg->quality);
    m->dispatchNoSubject(c::UPGRADE_GENERAL, levelsGained, -1);
    m->dispatch(c::UPGRADE_GENERAL_COUNTRY, cfg->country, levelsGained, -1);
    m->dispatch(c::UPGRADE_GENERAL_QUALITY, cfg->quality, levelsGained, -1);
    m->dispatch(c::UPGRADE_GENERAL_MIX_COUNTRY_QUALITY, both, levelsGained, -1);
    m->dispatchNoSubject(c::UPGRADE_GENERAL_TO, newLevel, -1);
    m->dispatch(c::UPGRADE_GENERAL_TO_COUNTRY, cfg->country, newLevel, -1);
    m->dispatch(c::UPGRADE_GENERAL_TO_QUALITY, cfg->quality, newLevel, -1);
    m->dispatch(c::UPGRADE_GENERAL_TO_MIX_COUNTRY_QUALITY, both, newLevel, -1);
}

void MissionManager::upgradeGeneralStage(GeneralConfig* cfg) {
    if (cfg == nullptr) return;
    MissionManager* m = self();
    m->dispatchNoSubject(c::GENERAL_STAGE, 1, -1);
    m->dispatch(c::GENERAL_STAGE_COUNTRY, cfg->country, 1, -1);
    m->dispatch(c::GENERAL_STAGE_QUALITY, cfg->quality, 1, -1);
    m->dispatch(c::GENERAL_STAGE_MIX_COUNTRY_QUALITY, mix(cfg->country, cfg->quality), 1, -1);
}

// Sends the events only and does not write the book; battleUnits does both.
void MissionManager::destoryTank(TankConfig* cfg) {
    if (cfg == nullptr) return;
    MissionManager* m = self();
    m->dispatchNoSubject(c::DESTROY_TANK, 1, -1);
    m->dispatch(c::DESTROY_TANK, cfg, 1, -1);
    m->dispatch(c::DESTROY_TANK_TYPE, cfg->type, 1, -1);
    m->dispatch(c::DESTROY_TANK_COUNTRY, cfg->country, 1, -1);
    m->dispatch(c::DESTROY_TANK_MIX_COUNTRY_TYPE, mix(cfg->country, cfg->type), 1, -1);
}

void MissionManager::launchGeneral(GeneralConfig* cfg) {
    if (cfg == nullptr) return;
    MissionManager* m = self();
    m->dispatchNoSubject(c::LAUNCH_GENERAL, 1, -1);
    m->dispatch(c::LAUNCH_GENERAL, cfg, 1, -1);
    m->dispatch(c::LAUNCH_GENERAL_COUNTRY, cfg->country, 1, -1);
}

void MissionManager::pve(const proto::PveResult& result) {
    GameConfig* stage = config()->getGameCfg(result.stageId);
    // Without a stage row the whole result is dropped, including the destroyed tanks and the
    // generals.
    if (stage == nullptr) return;
    MissionManager* m = self();
    m->dispatchNoSubject(c::PVE, 1, -1);
    if (result.stars > 0) {
        m->dispatchNoSubject(c::PVE_VICTORY, 1, -1);
        m->dispatch(c::PVE_VICTORY, stage, 1, -1);
        // The chapter is read from the book as a total, so the victory must have been recorded
        // there before this call.
        m->dispatchNoSubject(c::CHAPTER, book()->getMaxChapter(), -1);
    }
    // Outside the victory branch: tanks and generals count in a lost battle as well.
    battleUnits(result.destroyedTanks, result.generals);
}

// The form for battles without a result record, so no tanks or generals are counted. A missing
// stage still counts as a battle and as a victory, only without a name.
void MissionManager::pve(GameConfig* stage, bool won) {
    MissionManager* m = self();
    m->dispatchNoSubject(c::PVE, 1, -1);
    if (!won) return;
    m->dispatchNoSubject(c::PVE_VICTORY, 1, -1);
    m->dispatchNoSubject(c::CHAPTER, book()->getMaxChapter(), -1);
    if (stage != nullptr) m->dispatch(c::PVE_VICTORY, stage, 1, -1);
}

void MissionManager::pvp(const proto::PvpResult& result) {
    MissionManager* m = self();
    m->dispatchNoSubject(c::PVP, 1, -1);
    // A score above 0 is a victory; the tanks and generals on the next line count either way.
    if (result.score > 0) m->dispatchNoSubject(c::PVP_VICTORY, 1, -1);
    m->tankAndGeneral(result);
}

void MissionManager::robbery(const proto::PvpResult& result) {
    MissionManager* m = self();
    m->dispatchNoSubject(c::ROBBERY, 1, -1);
    if (result.score > 0) m->dispatchNoSubject(c::ROBBERY_VICTORY, 1, -1);
    m->tankAndGeneral(result);
}

void MissionManager::conquest(const proto::PvpResult& result) {
    MissionManager* m = self();
    m->dispatchNoSubject(c::CONQUEST, 1, -1);
    if (result.score > 0) m->dispatchNoSubject(c::CONQUEST_VICTORY, 1, -1);
    m->tankAndGeneral(result);
}

void MissionManager::hard(const proto::PvpResult& result) {
    MissionManager* m = self();
    m->dispatchNoSubject(c::HARD, 1, -1);
    if (result.score > 0) {
        m->dispatchNoSubject(c::HARD_VICTORY, 1, -1);
        // The score is also the number of stars and is added up over the battles won.
        m->dispatchNoSubject(c::HARD_STAR, result.score, -1);
    }
    m->tankAndGeneral(result);
}

void MissionManager::robberyMoney(int amount) {
    self()->dispatchNoSubject(c::ROBBERY_MONEY, amount, -1);
}
void MissionManager::pveStar(int stars) { self()->dispatchNoSubject(c::GAIN_PVE_STAR, stars, -1); }

void MissionManager::changePvpRank() {
    // The record must hold the new rank and level already. Both are sent as totals and, in
    // tryFinishMission, count only when they hit the target exactly.
    const GameRecord::RecordData& r = book()->getGameRecord();
    self()->dispatchNoSubject(c::PVP_RANK, r.pvpRank, -1);
    self()->dispatchNoSubject(c::PVP_LEVEL, r.pvpLevel, -1);
}

// The four money hooks send the amount of one transaction, which is added up; passing a balance
// would count it again each time.
void MissionManager::gainCoin(int n) { self()->dispatchNoSubject(c::GAIN_COIN, n, -1); }
void MissionManager::gainCash(int n) { self()->dispatchNoSubject(c::GAIN_CASH, n, -1); }
void MissionManager::useCoin(int n) { self()->dispatchNoSubject(c::USE_COIN, n, -1); }
void MissionManager::useCash(int n) { self()->dispatchNoSubject(c::USE_CASH, n, -1); }

void MissionManager::buyCoin(int n, bool critical) {
    self()->dispatchNoSubject(c::BUY_COIN, n, -1);
    // The same amount goes to both counters, so a critical purchase of 100 adds 100 to each.
    if (critical) self()->dispatchNoSubject(c::BUY_COIN_HIT, n, -1);
}

void MissionManager::buyEnergy(int n) { self()->dispatchNoSubject(c::BUY_ENERGY, n, -1); }
void MissionManager::sellGainMoney(int coins) { self()->dispatchNoSubject(c::SELL, coins, -1); }
// Sends the level reached, which replaces the stored value under the Set rule.
void MissionManager::upgradeVip(int vipLevel) { self()->dispatchNoSubject(c::VIP, vipLevel, -1); }
void MissionManager::chatWorld() { self()->dispatchNoSubject(c::CHAT_WORLD, 1, -1); }

void MissionManager::upgradeSkillGeneral(GeneralConfig*, int n) {
    // The general itself is not looked at; n is added to one common counter, and the tank hook
    // below works alike.
    self()->dispatchNoSubject(c::UPGRADE_SKILL_GENERAL, n, -1);
}

void MissionManager::upgradeSkillTank(TankConfig*, int n) {
    self()->dispatchNoSubject(c::UPGRADE_SKILL_TANK, n, -1);
}

}  // namespace game::mission
