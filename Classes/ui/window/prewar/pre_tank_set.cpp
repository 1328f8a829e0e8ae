#include "ui/window/prewar/pre_tank_set.h"

#include <string>

#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "game/plan/plan_manager.h"
#include "ui/prewar_data.h"
#include "ui/widget_binder.h"
#include "ui/window/prewar/buff_set.h"
#include "ui/window/prewar/lineup_set.h"
#include "ui/window/prewar/plan_tank.h"
#include "ui/window/prewar/zhan_qian.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace ui::window::prewar {
namespace {

constexpr float kSlideWait = 1.0f;
constexpr float kSlideTime = 1.0f;
constexpr int kHintZ = 100;

game::plan::PlanManager* plans() { return game::plan::PlanManager::getInstance(); }

}  // namespace

PreTankSet* PreTankSet::create(engine::Layout* root) {
    Private::WidgetBinder bind(root, ZhanQian::FILE_NAME);
    engine::Widget* bg = bind.need<engine::Widget>("img_bg");
    engine::Widget* mapLayer = bind.need<engine::Widget>("layer_map", bg);
    engine::Widget* mapInfo = bind.need<engine::Widget>("layer_map_info", mapLayer);
    engine::Widget* dustbin = bind.need<engine::Widget>("img_dustbin", mapInfo);
    auto* mapImage = bind.need<engine::ImageView>("img_map", mapInfo);
    engine::Widget* ownGrid = bind.need<engine::Widget>("img_grid", mapInfo);
    engine::Widget* enemyGrid = bind.need<engine::Widget>("img_grid_against", mapInfo);
    for (engine::Widget* grid : {ownGrid, enemyGrid})
        for (int n = 0; n < game::plan::kGridCells && grid; ++n)
            bind.need<engine::Widget>(("grid_" + std::to_string(n)).c_str(), grid);
    if (!bind.ok()) return nullptr;
    PlanTank* planTank = PlanTank::create(root);
    LineupSet* lineupSet = LineupSet::create(root);
    BuffSet* buffSet = BuffSet::create(root);
    if (!planTank || !lineupSet || !buffSet) return nullptr;

    auto* panel = new PreTankSet();
    panel->autorelease();
    panel->mapImage_ = mapImage;
    panel->mapInfo_ = mapInfo;
    panel->dustbin_ = dustbin;
    panel->ownGrid_ = ownGrid;
    panel->enemyGrid_ = enemyGrid;
    panel->planTank_.reset(planTank);
    panel->lineupSet_.reset(lineupSet);
    panel->buffSet_.reset(buffSet);
    mapInfo->setAnchorPoint({0, 0});

    panel->hintTitle_ = engine::ImageView::create("battle/title_armyInfo.png");
    panel->hintTitle_->setPosition({350, 210});
    panel->hintTitle_->setVisible(false);
    engine::ImageView* arrow = engine::ImageView::create("battle/arrow_army.png");
    arrow->setScaleX(-1);
    arrow->setScaleY(-1);
    arrow->setPosition({30, -25});
    panel->hintTitle_->addChild(arrow);
    panel->hintHand_ = engine::ImageView::create("battle/hand.png");
    panel->hintHand_->setScaleX(-1);
    panel->hintHand_->setPosition(kHandStart);
    panel->hintTitle_->addChild(panel->hintHand_);
    ownGrid->addChild(panel->hintTitle_, kHintZ);
    return panel;
}

PreTankSet::~PreTankSet() = default;

void PreTankSet::bind(ZhanQian* window) {
    window_ = window;
    gameId_ = window->getGameId();
    winType_ = window->getWinType();
    planTank_->bind(window, this);
    lineupSet_->bind(window, this);
    buffSet_->bind(window, this);
}

void PreTankSet::unBind() {
    if (mapInfo_) mapInfo_->stopAllActions();
    stopHandAnimation();
    window_ = nullptr;
    acting_ = false;
    planTank_->unBind();
    lineupSet_->unBind();
    buffSet_->unBind();
    gameId_ = -1;
    ownSets_.clear();
    enemySets_.clear();
    for (engine::Node* sign : enemySigns_) sign->removeFromParent();
    enemySigns_.clear();
}

const std::vector<game::plan::PlanTankSet>& PreTankSet::getTankInfoList() const {
    return winType_ == ZhanQianWinType::DefencePlan ? enemySets_ : ownSets_;
}

void PreTankSet::updateShow(bool) {
    updateMapShow();
    planTank_->updateTankListShow(true);
    buffSet_->updateBuffShow();
    if (window_) showSide(true);
}

void PreTankSet::updateMapShow() {
    if (!window_) return;
    const GameConfig* stage =
        gameId_ > 0 ? utils::ConfigManager::getInstance()->getGameCfg(gameId_) : nullptr;
    mapImage_->loadTexture(stage && !stage->mapPicture.empty() ? stage->mapPicture
                                                               : "battle/map/mapPic/default.png");
    const bool defence = winType_ == ZhanQianWinType::DefencePlan;
    ownSets_.clear();
    enemySets_.clear();
    if (!defence) {
        if (const game::plan::Plan* plan = plans()->getPlan(window_->getPlanChoosed(), true))
            ownSets_ = plan->tankSets;
    } else if (const game::plan::Plan* plan = plans()->getPlan(1, false)) {
        enemySets_ = plan->tankSets;
    }
    mapInfo_->setPosition(defence ? kEnemySide : kOwnSide);
    dustbin_->setPosition(defence ? kDefenceDustbin : kDustbin);
}

void PreTankSet::showSide(bool own) {
    window_->showGeneral(own);
    lineupSet_->show(own);
    buffSet_->show(own);
}

void PreTankSet::showAgainst() {
    acting_ = true;
    mapInfo_->stopAllActions();
    mapInfo_->setPosition(kEnemySide);
    if (window_) showSide(false);
    mapInfo_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kSlideWait), engine::MoveTo::create(kSlideTime, kOwnSide),
        engine::CallFunc::create(this, engine::handler(&PreTankSet::showAgainstEnd))));
}

void PreTankSet::showAgainstEnd() {
    acting_ = false;
    if (window_) {
        showSide(true);
        window_->addMask(false);
    }
    WindowManager* windows = WindowManager::getInstance();
    if (windows->isOpen(WindowId::XinShouYinDao)) {
        addGuideTargetSign();
        if (Private::BaseWindow* overlay = windows->getWindow(WindowId::XinShouYinDao))
            overlay->getRoot()->setVisible(true);
    }
}

void PreTankSet::showEnemyTankIcon(bool visible) {
    for (engine::Node* sign : enemySigns_) sign->setVisible(visible);
}

void PreTankSet::showHand(bool visible) {
    hintTitle_->stopAllActions();
    hintTitle_->setOpacity(0);
    hintHand_->setPosition(kHandStart);
    if (visible) {
        hintTitle_->setVisible(true);
        handFadeIn();
    } else {
        hintHand_->stopAllActions();
        hintTitle_->setVisible(false);
    }
}

void PreTankSet::handFadeIn() {
    hintHand_->setPosition(kHandStart);
    hintTitle_->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.0f), engine::FadeIn::create(0.3f),
        engine::CallFunc::create(this, engine::handler(&PreTankSet::onHandMoveEnd))));
}

void PreTankSet::onHandMoveEnd() {
    hintHand_->stopAllActions();
    hintHand_->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::MoveTo::create(0.6f, kHandEnd),
        engine::CallFunc::create(this, engine::handler(&PreTankSet::handFadeOut))));
}

void PreTankSet::handFadeOut() {
    hintTitle_->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::FadeOut::create(0.3f),
        engine::CallFunc::create(this, engine::handler(&PreTankSet::handFadeIn))));
}

void PreTankSet::stopHandAnimation() {
    hintTitle_->stopAllActions();
    hintHand_->stopAllActions();
}

bool PreTankSet::isTankListFull() const { return planTank_->checkListFull(); }

bool PreTankSet::isTankLeft() const { return planTank_->isTankLeft(); }

}  // namespace ui::window::prewar
