/*
 * Lets the player collect other generals as experience, sends the upgrade and replays its result
 * on the bar. After a successful request the manager's general already has its final level, while
 * previewLevel_ and previewExp_ trail behind and are walked up to it. Card touches change
 * selectedExp_, which drives the price and target level; an upgrade then loops through
 * startEffect, onEffectTick and nextLevel until the preview catches up and updateExpInfo shows the
 * real state. The touch handlers test animating_ first, so a touch during the replay ends it
 * through updateComplete instead of doing its usual work.
 */
#include "ui/window/jiangjun/jiang_jun_sheng_ji.h"

#include <string>

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/general/general_manager.h"
#include "ui/controls/c_loading_bar.h"
#include "ui/controls/feedback.h"
#include "ui/controls/general_card.h"
#include "ui/controls/resource_looks.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/jiangjun/general_figures.h"
#include "ui/window/listening.h"
#include "ui/window/succeed_alert.h"
#include "utils/config/general_tables.h"

namespace ui::window::jiangjun {

namespace {

using controls::GeneralCard;
using game::general::GeneralManager;

GeneralManager* generals() { return GeneralManager::getInstance(); }
// The same singleton seen as its notification centre, because the event table in heard() holds a
// function that returns one.
engine::NotificationCenter* generalCentre() { return GeneralManager::getInstance(); }
engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

// The toast of each refusal of the level-up.
const char* refusalKey(int answer) {
    switch (answer) {
        case GeneralManager::UPGRADE_MONEY_SHORT: return "Source_Not_Enouth";
        case GeneralManager::UPGRADE_AT_MAXIMUM: return "General_UpLevel_Max";
        default: return "DataError";
    }
}

// Puts `right` just right of `left`'s right edge.
void placeRightOf(engine::Widget* left, engine::Widget* right) {
    // Anchors and scales count on both sides. With left at x 100, anchor 0 and width 40, the edge
    // is 140; a right widget 20 wide with anchor 0.5 goes to 150, so its left side touches 140.
    const float edge = left->getPositionX() + (1 - left->getAnchorPoint().x) *
                                                  left->getContentSize().width * left->getScaleX();
    right->setPositionX(edge + right->getAnchorPoint().x * right->getContentSize().width *
                                   right->getScaleX());
}

}  // namespace

JiangJunShengJi* JiangJunShengJi::create() { return Private::createWindow<JiangJunShengJi>(); }

std::span<const Private::Listening> JiangJunShengJi::heard() {
    // Static because the returned span only points at the array. onEnter and onLeave both use this
    // list, so what is registered is also what is removed.
    static const Private::Listening kEvents[] = {
        {&generalCentre, GeneralManager::GENERAL_DELETE_EVENT,
         engine::handler(&JiangJunShengJi::onGeneralDelete)}};
    return kEvents;
}

bool JiangJunShengJi::init(engine::Layout* layout) {
    // Runs first because upBg_, the parent of the lookups below, is not set here.
    if (!initGrowth(layout, FILE_NAME, "btn_up")) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    hp_ = bind.need<engine::Text>("txt_hp", upBg_);
    atk_ = bind.need<engine::Text>("txt_atk", upBg_);
    def_ = bind.need<engine::Text>("txt_def", upBg_);
    exp_ = bind.need<engine::Widget>("exp", upBg_);
    level_ = bind.need<engine::Text>("txt_level", exp_);
    toLv_ = bind.need<engine::Text>("txt_toLv", exp_);
    jindu_ = bind.need<engine::Text>("txt_jindu", exp_);
    expVal_ = bind.need<engine::Text>("txt_expVal", exp_);
    need_ = bind.need<engine::Text>("txt_need", exp_);
    engine::Widget* head = bind.need<engine::Widget>("img_bar_head", exp_);
    // The layout's own bar is only a placeholder: it lends its position and z-order to the rolling
    // bar, then is hidden.
    engine::Widget* place = bind.need<engine::LoadingBar>("exp_bar", exp_);
    if (!bind.ok()) return false;
    bar_ = controls::CLoadingBar::create();
    if (!bar_) return false;
    bar_->loadTexture(kBarFrame, engine::TextureType::Frame);
    bar_->setPosition(place->getPosition());
    bar_->setUserData(head);
    bar_->setDeltaPercent(kRollStep);
    bar_->setPercent(0, false);
    exp_->addChild(bar_, place->getZOrder());
    place->setVisible(false);
    // The percent text sits one step above the head, so the head cannot cover it as the bar moves.
    head->setZOrder(kHeadZ);
    jindu_->setZOrder(kPercentZ);
    return true;
}

std::vector<game::RecordId> JiangJunShengJi::candidates(const General& general) const {
    std::vector<game::RecordId> ids;
    // The general being raised is left out, so it cannot be fed to itself.
    for (const General* other : generals()->getGeneralDataList())
        if (other->id != general.id) ids.push_back(other->id);
    return ids;
}

// The preview fields come first because updateFigures reads previewLevel_. updateExpInfo must
// follow updateFigures: both write need_, and the experience still missing has to replace the
// level's full need.
void JiangJunShengJi::refresh(const General& general) {
    previewLevel_ = general.level;
    previewExp_ = general.experience;
    selectedExp_ = 0;
    animating_ = false;
    updateFigures();
    updateExpInfo();
    updateBtnUpgrade(0);
}

void JiangJunShengJi::onEnter() {
    GeneralGrowth::onEnter();
    Private::listen(this, heard());
}

// Stops both the scheduled tick and the delayed nextLevel waiting on upBg_, so neither continues
// the animation after the window has left the stage.
void JiangJunShengJi::onLeave() {
    Private::stopListening(this, heard());
    scheduler()->unschedule(this, engine::handler(&JiangJunShengJi::onEffectTick));
    upBg_->stopAllActions();
    bar_->stopRoll();
    animating_ = false;
}

// ---- drawing ----

void JiangJunShengJi::updateFigures() {
    const General* g = general();
    if (!g) return;
    // Property types are 2 for hp, 0 for atk and 1 for def. They are computed at previewLevel_,
    // not the general's real level, so the figures rise in step with the bar.
    for (auto [label, type] : {std::pair{hp_, 2}, std::pair{atk_, 0}, std::pair{def_, 1}})
        label->setText(figureText(generals()->getGeneralProperty(type, g->generalId, previewLevel_,
                                                                 g->stage, g->config)));
    level_->setText(previewLevel_ >= g->config->maxLevel ? "Lv.MAX" : levelText(previewLevel_));
    need_->setText("/" + std::to_string(neededExp(*g->config, previewLevel_)));
}

void JiangJunShengJi::showSelectedExp() {
    expVal_->setText(std::to_string(selectedExp_));
    placeRightOf(expVal_, need_);
}

void JiangJunShengJi::updateExpInfo() {
    const General* g = general();
    if (!g) return;
    unselectAll();
    getBigCard()->updateInfo(g->id, false, false);
    animating_ = false;
    selectedExp_ = 0;
    previewExp_ = g->experience;
    // These defaults serve a general at its maximum level: full bar, nothing remaining, percent
    // text hidden. Below it, 30 experience of a need of 120 gives 30 * 100 / 120 = 25 % and "/90".
    int percent = 100, remaining = 0;
    if (g->level < g->config->maxLevel) {
        const int need = neededExp(*g->config, g->level);
        percent = expPercent(g->experience, need);
        remaining = need - g->experience;
        jindu_->setVisible(true);
    } else {
        jindu_->setVisible(false);
    }
    // A roll still under way is ended before the bar is set directly to its value.
    bar_->stopRoll();
    bar_->setPercent(percent, false);
    jindu_->setText(std::to_string(percent) + "%");
    need_->setText("/" + std::to_string(remaining));
    showSelectedExp();
}

void JiangJunShengJi::updateBtnUpgrade(int experience) {
    const General* g = general();
    if (!g) return;
    showMoney(g->config->levelCost.levelMoneyType);
    showSelectedExp();
    // With nothing selected the button is disabled, so an empty selection cannot be sent by touch;
    // the target level falls back to the current one and the price to 0.
    if (experience < 1) {
        toLv_->setText(levelText(g->level));
        up_->setTouchEnabled(false);
        up_->setColor(controls::kPressedGrey);
        num_->setText("0");
        return;
    }
    up_->setTouchEnabled(true);
    up_->setColor(controls::kWhite);
    // The call fills cost with the price of the levels gained; left is a working copy of the
    // experience.
    int left = experience, cost = 0;
    const int reached = generals()->getGeneralCanUpToLevel(g, left, cost);
    toLv_->setText(levelText(reached));
    num_->setText(std::to_string(cost));
}

// ---- touches ----

void JiangJunShengJi::onClose() {
    // The first touch during the animation only finishes it; closing takes another one.
    if (animating_) return updateComplete();
    GeneralGrowth::onClose();
}

void JiangJunShengJi::onLottery() {
    if (animating_) return updateComplete();
    GeneralGrowth::onLottery();
}

void JiangJunShengJi::onPanel() {
    if (animating_) updateComplete();
}

void JiangJunShengJi::onCard(GeneralCard* card) {
    if (animating_) return updateComplete();
    General* g = general();
    if (!g) return;
    assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
    const game::RecordId id = card->getId();
    // Taking a card back is always allowed and subtracts what selecting it added. Adding one asks
    // the manager with the sum so far, without the new card's own experience.
    if (card->isTopSelected()) {
        select(card, false);
        selectedExp_ -= generals()->getGeneralEatenExp(id);
    } else if (generals()->ifNeedMoreExp(g, selectedExp_)) {
        select(card, true);
        selectedExp_ += generals()->getGeneralEatenExp(id);
    } else {
        toast("GeneralLevelLimit");
    }
    updateBtnUpgrade(selectedExp_);
}

void JiangJunShengJi::onUpgrade() {
    // The tutorial step is reported even when the press merely ends an animation.
    guide(kGuideUp);
    if (animating_) return updateComplete();
    General* g = general();
    if (!g) return;
    // The manager gets a copy, and selectedIds_ is cleared only on success, so a refusal leaves
    // the selection as it was.
    std::vector<game::RecordId> eaten = selectedIds_;
    const int answer = generals()->upgradeGeneralLevel(g, eaten);
    if (answer != GeneralManager::UPGRADE_DONE) {
        toast(refusalKey(answer));
        return;
    }
    upgraded_ = true;
    animating_ = true;
    selectedIds_.clear();
    startEffect();
    // Disables the button and zeroes the price, but selectedExp_ keeps its value because the
    // animation counts it down level by level.
    updateBtnUpgrade(0);
}

// ---- the animation ----

void JiangJunShengJi::startEffect() {
    const General* g = general();
    if (!g) return;
    // While the preview is behind, the bar fills completely; on the final level it stops at the
    // real percent. Going from level 5 to 7 means two runs to 100 and a third to level 7's share.
    const int target = previewLevel_ != g->level
                           ? 100
                           : expPercent(g->experience, neededExp(*g->config, g->level));
    bar_->setPercent(target, true);
    // Each level starts the effect again, so the previous tick is removed before a new one is
    // scheduled.
    scheduler()->unschedule(this, engine::handler(&JiangJunShengJi::onEffectTick));
    scheduler()->schedule(this, engine::handler(&JiangJunShengJi::onEffectTick), kEffectTick);
}

void JiangJunShengJi::onEffectTick(float) {
    jindu_->setText(std::to_string(bar_->getPercent()) + "%");
    // Until the roll ends, a tick only refreshes the percent text.
    if (bar_->isRoll()) return;
    scheduler()->unschedule(this, engine::handler(&JiangJunShengJi::onEffectTick));
    const General* g = general();
    // Ends the replay once the final run is done or the general is gone.
    if (!g || g->level <= previewLevel_) return updateExpInfo();
    // Removes what this level consumed. With a need of 100, 30 already held and 250 selected, 70
    // is used and 180 remains; the next level then counts from 0.
    selectedExp_ -= neededExp(*g->config, previewLevel_) - previewExp_;
    previewExp_ = 0;
    ++previewLevel_;
    updateFigures();
    ui::window::open<SucceedAlert>(text("General_UpLevelOk").c_str());
    // At the maximum level there is no further run, so the real state is shown without the pause.
    if (previewLevel_ >= g->config->maxLevel) return updateExpInfo();
    showSelectedExp();
    // The pause runs on upBg_, which is why stopping that widget's actions also cancels the
    // pending nextLevel.
    upBg_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kLevelPause),
        engine::CallFunc::create(this, engine::handler(&JiangJunShengJi::nextLevel))));
}

void JiangJunShengJi::nextLevel() {
    bar_->setPercent(0, false);
    startEffect();
}

// Both sources of further steps are stopped before the preview jumps to the real level; the
// figures are then redrawn from it, and updateExpInfo clears animating_.
void JiangJunShengJi::updateComplete() {
    scheduler()->unschedule(this, engine::handler(&JiangJunShengJi::onEffectTick));
    upBg_->stopAllActions();
    if (const General* g = general()) previewLevel_ = g->level;
    updateFigures();
    updateExpInfo();
}

// The eaten cards are dropped before counting, since the width depends on those left. Cards stand
// two to a column, rounded up: 5 cards give (5 + 1) / 2 = 3 columns, each a card width plus
// kCardGap wide.
void JiangJunShengJi::onGeneralDelete(engine::EngineObject*) {
    dropEatenCards();
    const int left = static_cast<int>(cards().size());
    scroll_->setInnerContainerSize(
        {static_cast<float>((left + 1) / 2 * (getCardWidth() + kCardGap)),
         scroll_->getInnerContainerSize().height});
}

}  // namespace ui::window::jiangjun
