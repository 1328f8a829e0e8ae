/*
 * Builds the formation panel out of the window's layout and keeps its pictures, bonus lines and
 * per-type counts in step with the plan being edited. updateCurLineupInfo() copies the plan's
 * formation id into lineupId_, getLineup() turns that id into a config record, and the drawing
 * code and the reset button work from that record. The counts also need the grid's list of placed
 * tanks. create() comes first, then bind(), which lends the window and grid until unBind() clears
 * both pointers.
 */
#include "ui/window/prewar/lineup_set.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/plan/plan_manager.h"
#include "ui/controls/feedback.h"
#include "ui/prewar_data.h"
#include "ui/widget_binder.h"
#include "ui/window/prewar/pre_tank_set.h"
#include "ui/window/prewar/row_parts.h"
#include "ui/window/prewar/zhan_qian.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"

namespace ui::window::prewar {

namespace {

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
game::plan::PlanManager* plans() { return game::plan::PlanManager::getInstance(); }

}  // namespace

// The widgets are looked up before the panel is allocated, so a layout that lacks one gives null
// with nothing to undo.
LineupSet* LineupSet::create(engine::Layout* root) {
    Private::WidgetBinder bind(root, ZhanQian::FILE_NAME);
    engine::Widget* bg = bind.need<engine::Widget>("img_bg");
    engine::Widget* background = bind.need<engine::Widget>("bg_btnLineup", bg);
    engine::Button* lineup = bind.need<engine::Button>("btn_lineup", background);
    engine::Button* reset = bind.need<engine::Button>("btn_reset", background);
    engine::ImageView* name = bind.need<engine::ImageView>("img_name", background);
    engine::ImageView* propBg = bind.need<engine::ImageView>("img_propBg", background);
    engine::Widget* tankBg = bind.need<engine::Widget>("img_tankBg", background);
    engine::BitmapText* quotas[kTankTypes] = {};
    for (int t = 0; t < kTankTypes; ++t) {
        // Widget slots count from 0 while tank types count from 1, so type 1 is shown in
        // "img_tank_0" and type 3 in "img_tank_2".
        const std::string slot = "img_tank_" + std::to_string(t);
        quotas[t] = bind.need<engine::BitmapText>("font_limit",
                                                  bind.need<engine::Widget>(slot.c_str(), tankBg));
    }
    needPropLines(bind, propBg);
    if (!bind.ok()) return nullptr;
    auto* panel = new LineupSet();
    panel->autorelease();
    panel->background_ = background;
    panel->lineupButton_ = lineup;
    panel->resetButton_ = reset;
    panel->nameImage_ = name;
    panel->propBg_ = propBg;
    panel->tankBg_ = tankBg;
    for (int t = 0; t < kTankTypes; ++t) panel->quotaLabels_[t] = quotas[t];
    return panel;
}

// `window` must not be null, as its type is read here. Both pointers and winType_ are set before
// the closing refresh, which uses them to find the plan and count the tanks.
void LineupSet::bind(ZhanQian* window, PreTankSet* grid) {
    window_ = window;
    grid_ = grid;
    winType_ = window->getWinType();
    lineupButton_->addTouchEventListener(this, engine::handler(&LineupSet::onBtnLineup));
    resetButton_->addTouchEventListener(this, engine::handler(&LineupSet::onBtnReset));
    updateCurLineupInfo();
}

void LineupSet::unBind() {
    lineupButton_->addTouchEventListener(nullptr, nullptr);
    resetButton_->addTouchEventListener(nullptr, nullptr);
    window_ = nullptr;
    grid_ = nullptr;
}

void LineupSet::show(bool) {
    background_->setVisible(false);
    lineupButton_->setTouchEnabled(false);
    resetButton_->setTouchEnabled(false);
}

const LineupConfig* LineupSet::getLineup() const {
    // An id of 0 or less stands for no formation and is not looked up.
    return lineupId_ > 0 ? config()->getLineupConfig(lineupId_) : nullptr;
}

void LineupSet::updateCurLineupInfo() {
    if (window_) {
        if (const game::plan::Plan* plan = plans()->getPlan(
                window_->getPlanChoosed(), winType_ != ZhanQianWinType::DefencePlan))
            lineupId_ = plan->lineupId;
    }
    // A null record is a normal case: both pictures fall back to their placeholders, and
    // updateTankLeftNum() hides the counts.
    const LineupConfig* lineup = getLineup();
    nameImage_->loadTexture(lineup ? lineup->text1 : kNoName);
    propBg_->loadTexture(lineup ? lineup->text3 : kNoPicture);
    showLineupProps(lineup, propBg_);
    updateTankLeftNum();
}

void LineupSet::updateTankLeftNum() {
    const LineupConfig* lineup = getLineup();
    if (!lineup) {
        tankBg_->setVisible(false);
        return;
    }
    tankBg_->setVisible(true);
    int quota[kTankTypes] = {};
    int placed[kTankTypes] = {};
    // Types outside 1 to 3 are skipped, which keeps the index within the arrays. Cells of types 1,
    // 1, 2 and 0 give quotas 2, 1, 0; with two type 1 tanks placed the labels read "2/2", "0/1"
    // and "0/0".
    for (const LineupTankSetInfo& slot : lineup->cells)
        if (slot.tankType >= 1 && slot.tankType <= kTankTypes) ++quota[slot.tankType - 1];
    if (grid_) {
        for (const game::plan::PlanTankSet& set : grid_->getTankInfoList()) {
            const TankConfig* tank = config()->getTankCfg(set.tankId);
            if (tank && tank->type >= 1 && tank->type <= kTankTypes) ++placed[tank->type - 1];
        }
    }
    for (int t = 0; t < kTankTypes; ++t)
        quotaLabels_[t]->setText(std::to_string(placed[t]) + "/" + std::to_string(quota[t]));
}

void LineupSet::onBtnLineup(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind) || !window_) return;
    WindowManager::getInstance()->open<void*, void*>(WindowId::ZhenXingXuanZe, window_, grid_);
}

void LineupSet::onBtnReset(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind) || !window_ || !grid_) return;
    const LineupConfig* lineup = getLineup();
    // The id becomes 0 when the plan has no formation and also when its id has no config record.
    // In both cases the grid is emptied before the save, and the window is redrawn last.
    const int id = lineup ? lineup->id : 0;
    if (id == 0) grid_->removeAllTanks();
    plans()->savePlanLineup(window_->getPlanChoosed(), id,
                            winType_ != ZhanQianWinType::DefencePlan);
    window_->updatePlanShow();
}

}  // namespace ui::window::prewar
