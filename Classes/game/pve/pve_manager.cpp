#include "game/pve/pve_manager.h"

#include "game/root/game.h"
#include "net/protocol/records.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace game::pve {
namespace proto = net::protocol::game;

PveManager::~PveManager() { clearStages(); }

void PveManager::clearStages() {
    for (PveData* stage : stages_) delete stage;
    stages_.clear();
}

int PveManager::update(const net::protocol::RecordList<proto::PveData>& records) {
    clearStages();
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    for (const auto& r : records) {
        if (!r) continue;
        GameConfig* stage = config->getGameCfg(r->stageId);
        if (stage == nullptr) continue;
        auto* data = new PveData;
        data->id = parseRecordId(r->id);
        data->userId = parseRecordId(r->userId);
        data->stageId = r->stageId;
        data->stars = r->stars;
        data->dialogue1Shown = r->chat1Shown == 1;
        data->dialogue2Shown = r->chat2Shown == 1;
        data->dialogue3Shown = r->chat3Shown == 1;
        data->bossTimes = r->bossTimes;
        data->config = stage;
        stages_.push_back(data);
        if (data->id > lastLocalId_) lastLocalId_ = data->id;
    }
    return 0;
}

PveManager::PveData* PveManager::getPveDataById(int stageId) const {
    for (PveData* stage : stages_)
        if (stage->stageId == stageId) return stage;
    return nullptr;
}

PveManager::PveData* PveManager::createPveData(int stageId) {
    if (PveData* held = getPveDataById(stageId)) return held;
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    GameConfig* stage = config->getGameCfg(stageId);
    if (stage == nullptr) return nullptr;
    auto* data = new PveData;
    data->id = ++lastLocalId_;
    data->userId = Game::getInstance()->getUserId();
    data->stageId = stageId;
    data->bossTimes = config->getInteger("BossPveTimesMax");
    data->config = stage;
    stages_.push_back(data);
    return data;
}

void PveManager::resetBoss(int stageId) {
    if (PveData* stage = createPveData(stageId))
        stage->bossTimes = utils::ConfigManager::getInstance()->getInteger("BossPveTimesMax");
}

int PveManager::getPveBossLeftNum(int stageId) {
    const PveData* stage = createPveData(stageId);
    return stage != nullptr ? stage->bossTimes : 0;
}

int PveManager::getPveStars() const {
    int sum = 0;
    for (const PveData* stage : stages_)
        if (stage->stars > 0) sum += stage->stars;
    return sum;
}

void PveManager::addGeneralPropToTank(const TankConfig*, const std::vector<float>&,
                                      std::vector<float>&, int, int) const {
    // Hand-off: with the running battle's plan, team 1 is the plan's generals
    // and any other team the stage's enemy general sets (lands with the
    // battle plans and the campaign); without a plan nothing is added.
}

}  // namespace game::pve
