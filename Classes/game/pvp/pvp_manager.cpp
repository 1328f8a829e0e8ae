#include "game/pvp/pvp_manager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "assert/lang_helper.h"
#include "battlefield/base_map.h"
#include "game/mission/mission_manager.h"
#include "game/plan/plan_manager.h"
#include "game/record/game_record.h"
#include "game/role/role_manager.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "ui/prewar_data.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/general_tables.h"
#include "utils/config/stage_tables.h"

namespace game::pvp {

namespace proto = net::protocol::game;

PvpManager::~PvpManager() = default;

void PvpManager::updateUserPvpInfo(const proto::PvpInfo& info) {
    level_ = info.level;
    star_ = info.star;
    contineWin_ = info.contineWin;
    popularity_ = info.popularity;
    score_ = info.score;
    freeSearch_ = info.freeSearch;
    pvpRank_ = info.rank;
    pvpBorder_ = info.border;
    pvpBorderList_ = info.borders;
    record::GameRecord* statistics = record::GameRecord::getInstance();
    statistics->addPvpRank(pvpRank_);
    statistics->addPvpLevel(level_);
    mission::MissionManager::changePvpRank();
}

int PvpManager::updateUserList(const net::protocol::RecordList<proto::PvpUser>& users) {
    userList_.clear();
    for (const auto& user : users) {
        if (!user) continue;
        PvpUserData candidate;
        candidate.id = parseRecordId(user->userId);
        candidate.name = user->name;
        candidate.level = user->pvpLevel;
        candidate.power = user->power;
        candidate.stars = user->stars;
        candidate.attacked = user->done;
        userList_.push_back(std::move(candidate));
    }
    return 0;
}

void PvpManager::update(const proto::PvpData& record) {
    auto opponent = std::make_unique<PvpData>();
    if (record.user) {
        const proto::PvpUser& user = *record.user;
        opponent->id = parseRecordId(user.userId);
        opponent->name = user.name;
        opponent->level = user.pvpLevel;
        opponent->side = user.border;
        for (size_t i = 0; i < opponent->lineup.size() && i < user.lineup.size(); ++i)
            opponent->lineup[i] = user.lineup[i];
    }
    opponent->power = record.power;
    opponent->extra = record.extra2;
    opponent->lineupId = record.lineupId;
    opponent->lineupLevel = record.lineupLevel;

    for (const auto& g : record.generals) {
        if (!g || g->generalId <= 0) continue;
        opponent->generals.push_back({parseRecordId(g->id), g->generalId, g->level, g->stage,
                                      g->skillLevel, g->prop1, g->prop2, g->prop3});
    }
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    for (const auto& t : record.tanks) {
        if (!t) continue;
        PvpTank tank;
        tank.tankId = t->tankId;
        tank.skillId = t->skillId;
        tank.level = t->level;
        tank.position = t->position;
        for (size_t slot = 0; slot < tank.slots.size() && slot < t->components.size(); ++slot) {
            const auto& component = t->components[slot];
            if (!component) continue;
            tank.slots[slot].level = component->level;
            tank.slots[slot].config = config->getComponentCfg(component->componentId);
        }
        opponent->tanks.push_back(std::move(tank));
    }
    // A battle against the previous opponent keeps its records until here.
    pvpData_ = std::move(opponent);

    ui::WindowManager* windows = ui::WindowManager::getInstance();
    windows->close(ui::WindowId::PVP);
    ui::PrewarData prewar = ui::PrewarData::pvpAttack(config->getInteger("PVPMap"));
    windows->open(ui::WindowId::ZhanQian, static_cast<void*>(&prewar));
}

std::string PvpManager::getName() const {
    if (!pvpData_) return {};
    if (!pvpData_->name.empty()) return pvpData_->name;
    return assert::LangHelper::getInstance()->getString("NoName");
}

void PvpManager::start(plan::Plan* plan, battlefield::BaseMap* map) {
    if (!pvpData_) return;
    started_ = true;
    result_.score = 0;
    plan_ = plan;
    std::vector<general::GeneralManager::GeneralData> records;
    sumSides(planGenerals(plan), opponentGenerals(records));
    beginRun(map, result_.destroyedTanks, pvpData_->tanks.size(), result_.generals);

    role::RoleManager::VipData* vip = role::RoleManager::getInstance()->getVipDataPtr();
    if (vip != nullptr) --vip->pvpTimes;
}

void PvpManager::finish(battlefield::BaseMap*, bool win) {
    // One result per started battle: a second finish would move the stars
    // again and resend the last battle's kills.
    if (!pvpData_ || !started_) return;
    started_ = false;
    endRun();
    plan_ = nullptr;
    record::GameRecord* statistics = record::GameRecord::getInstance();
    statistics->addPvp();

    int score = 0;
    int change = -1;
    if (win) {
        score = 1;
        change = 1;
        if (contineWin_ < INT_MAX) ++contineWin_;
        if (contineWin_ >= utils::ConfigManager::getInstance()->getInteger("ContinuStarScore"))
            change = 2;
        statistics->addPvpWin();
    } else {
        contineWin_ = 0;
    }
    addStar(change);
    updateUserStatus(pvpData_->id, win);
    result_.score = score;
    useUpBattleBuff(plan::PlanManager::getInstance()->getPlan(1, true));

    net::GameClient::getInstance()->sendPvpOver(recordIdText(pvpData_->id), &result_);
    mission::MissionManager::pvp(result_);
}

PvpManager::GeneralList PvpManager::opponentGenerals(
    std::vector<general::GeneralManager::GeneralData>& records) const {
    records.clear();
    if (!pvpData_) return {};
    utils::ConfigManager* tables = utils::ConfigManager::getInstance();
    records.reserve(pvpData_->generals.size());
    for (const PvpGeneral& g : pvpData_->generals) {
        general::GeneralManager::GeneralData record;
        record.id = static_cast<RecordId>(g.configId);
        record.generalId = g.configId;
        record.level = g.level;
        record.stage = g.stage;
        record.skillLevel = g.skillLevel;
        record.stageBonus1 = g.stageBonus1;
        record.stageBonus2 = g.stageBonus2;
        record.stageBonus3 = g.stageBonus3;
        record.config = tables->getGeneralCfg(g.configId);
        records.push_back(record);
    }
    GeneralList side;
    for (auto& record : records) side.push_back(&record);
    return side;
}

void PvpManager::addGeneralPropToTank(const TankConfig* config, const std::vector<float>& base,
                                      std::vector<float>& extra, int team, int mapType) const {
    if (team == 1) {
        if (plan_ != nullptr) addSideToTank(config, base, extra, planGenerals(plan_), mapType);
        return;
    }
    std::vector<general::GeneralManager::GeneralData> records;
    addSideToTank(config, base, extra, opponentGenerals(records), mapType);
}

void PvpManager::addStar(int delta) {
    const LadderConfig* step = utils::ConfigManager::getInstance()->getLadderConfig(level_);
    if (step == nullptr) return;
    if (delta < 0 && step->canLoseStar == 0) delta = 0;
    const int64_t stars = int64_t{star_} + delta;
    if (stars >= step->needStars) {
        if (step->nextStep < 1) {
            star_ = step->needStars;
        } else {
            star_ = 1;
            level_ = step->nextStep;
        }
    } else if (stars < 0) {
        const int previous = utils::ConfigManager::getInstance()->getPrevLadderId(level_);
        // The lowest level has nowhere to fall: it keeps the level at 0 stars.
        if (previous == 0) {
            star_ = 0;
        } else {
            star_ = 1;
            level_ = previous;
        }
    } else {
        star_ = static_cast<int>(stars);
    }
}

void PvpManager::addPopularity(int delta) {
    popularity_ =
        static_cast<int>(std::clamp<int64_t>(int64_t{popularity_} + delta, INT_MIN, INT_MAX));
}

void PvpManager::setPvpBorder(int side) {
    pvpBorder_ = side;
    net::GameClient::getInstance()->sendChangePvpSide(side);
}

void PvpManager::addPvpBorder(int side) {
    if (std::find(pvpBorderList_.begin(), pvpBorderList_.end(), side) == pvpBorderList_.end())
        pvpBorderList_.push_back(side);
}

void PvpManager::updateUserStatus(RecordId userId, bool) {
    for (PvpUserData& user : userList_) {
        if (user.id != userId) continue;
        user.attacked = 1;
        return;
    }
}

bool PvpManager::checkPvpReward(int rewardId) const {
    const PvpRankRewardConfig* reward =
        utils::ConfigManager::getInstance()->getPvpRankRewardCfg(rewardId);
    if (reward == nullptr) return false;
    return reward->inRange(reward->rangeKind == 1 ? pvpRank_ : level_);
}

}  // namespace game::pvp
