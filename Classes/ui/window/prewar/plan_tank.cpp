#include "ui/window/prewar/plan_tank.h"

#include "battlefield/battle_records.h"
#include "game/plan/plan_manager.h"
#include "game/tank/tank_manager.h"
#include "ui/prewar_data.h"
#include "ui/window/prewar/pre_tank_set.h"
#include "ui/window/prewar/zhan_qian.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"

namespace ui::window::prewar {
namespace {

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }

}  // namespace

PlanTank* PlanTank::create(engine::Layout*) {
    auto* list = new PlanTank();
    list->autorelease();
    return list;
}

void PlanTank::bind(ZhanQian* window, PreTankSet* grid) {
    window_ = window;
    grid_ = grid;
    winType_ = window->getWinType();
}

void PlanTank::unBind() {
    window_ = nullptr;
    grid_ = nullptr;
    tanks_.clear();
}

void PlanTank::updateTankListShow(bool show) {
    tanks_.clear();
    if (!show) return;
    for (const game::tank::TankManager::TankData* tank :
         game::tank::TankManager::getInstance()->getTankDataList())
        tanks_.push_back(tank->tankId);
}

int PlanTank::checkTankFull(int tankId, bool& captainOver) const {
    captainOver = false;
    const TankConfig* cfg = config()->getTankCfg(tankId);
    if (!cfg || !window_ || !grid_) return 0;
    int left = cfg->planMax;
    int captainSum = 0;
    int sameType = 0;
    for (const game::plan::PlanTankSet& set : grid_->getTankInfoList()) {
        const TankConfig* placed = config()->getTankCfg(set.tankId);
        if (!placed) continue;
        captainSum += placed->captainCost;
        if (placed->id == cfg->id) --left;
        if (placed->type == cfg->type) ++sameType;
    }
    captainOver = static_cast<long long>(cfg->captainCost) + captainSum > window_->getMaxCaptain();
    if (left <= 0) return left;
    game::plan::PlanManager* plans = game::plan::PlanManager::getInstance();
    const game::plan::Plan* plan = winType_ == ZhanQianWinType::DefencePlan
                                       ? plans->getPlan(1, false)
                                       : plans->getPlan(window_->getPlanChoosed(), true);
    if (!plan || plan->lineupId <= 0) return left;
    const LineupConfig* lineup = config()->getLineupConfig(plan->lineupId);
    if (!lineup) return left;
    int slots = 0;
    for (const LineupTankSetInfo& slot : lineup->cells)
        if (slot.tankType == cfg->type) ++slots;
    return slots < sameType + 1 ? 0 : left;
}

bool PlanTank::checkListFull() const {
    if (!grid_) return false;
    const auto& placed = grid_->getTankInfoList();
    if (placed.empty()) return false;
    return static_cast<long long>(placed.size()) >= config()->getInteger("TankSetMax");
}

bool PlanTank::isTankLeft() const {
    bool captainOver = false;
    for (int tankId : tanks_)
        if (checkTankFull(tankId, captainOver) > 0) return true;
    return false;
}

}  // namespace ui::window::prewar
