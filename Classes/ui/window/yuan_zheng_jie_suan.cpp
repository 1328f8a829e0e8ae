/*
 * Plays the result screen of a battle in timed stages and then leaves the battle. post stores the
 * map and fills the reward slots while they are scaled to nothing. onEnter bounces the title in,
 * and the end of that bounce calls onEnterEnd, which goes through showDrops after a victory or
 * straight to showAll after a defeat. showAll is the common end point and brings up the close
 * button, whose touch calls finishBattle. post has to run before onEnter, because won_ picks the
 * sound, the title and the path.
 */
#include "ui/window/yuan_zheng_jie_suan.h"
#include "ui/controls/resource_looks.h"

#include <string>

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/root/game.h"
#include "ui/controls/c_loading_bar.h"
#include "ui/controls/feedback.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace ui::window {
namespace {

constexpr engine::Color3 kExpTint = controls::kExpText;
constexpr engine::Color3 kCoinTint{183, 200, 183};
constexpr engine::Color3 kBlack{0, 0, 0};
// Where the rewarded items stand, by how many there are.
constexpr float kOneX[] = {0};
constexpr float kTwoX[] = {-60, 60};
constexpr float kThreeX[] = {-116, 0, 116};

}  // namespace

YuanZhengJieSuan* YuanZhengJieSuan::create() { return Private::createWindow<YuanZhengJieSuan>(); }

bool YuanZhengJieSuan::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    background_ = bind.need<engine::Widget>("img_bg");
    title_ = bind.need<engine::ImageView>("img_title", background_);
    colour_ = bind.need<engine::Widget>("img_color", title_);
    close_ = bind.need<engine::Button>("btn_close", background_);
    rewards_ = bind.need<engine::Widget>("img_rewardBg", background_);
    noItem_ = bind.need<engine::Widget>("img_noItem", rewards_);
    experience_ = bind.need<engine::Text>("num", bind.need<engine::Widget>("img_exp", rewards_));
    coin_ = bind.need<engine::Text>("num", bind.need<engine::Widget>("img_coin", rewards_));
    engine::Widget* levelRow = bind.need<engine::Widget>("img_levelProBg", rewards_);
    engine::Widget* levelBg = bind.need<engine::Widget>("img_levelBg", levelRow);
    level_ = bind.need<engine::Text>("txt_level", levelBg);
    name_ = bind.need<engine::Text>("txt_name", levelRow);
    for (int k = 0; k < kSlots; ++k)
        slots_[k] =
            bind.need<engine::ImageView>(("img_item" + std::to_string(k + 1)).c_str(), rewards_);
    // The lookups above are checked together here, before the code below works on the widgets, so
    // a layout that lacks one makes init fail.
    if (!bind.ok()) return false;
    bar_ = controls::CLoadingBar::create();
    if (!bar_) return false;
    bar_->loadTexture("ui/common/levelProgress.png", engine::TextureType::Frame);
    bar_->setPosition({119, 0});
    bar_->setPercent(0, false);
    bar_->setDeltaPercent(1);
    levelRow->addChild(bar_);
    experience_->setColor(kExpTint);
    coin_->setColor(kCoinTint);
    game::Game* game = game::Game::getInstance();
    const int level = static_cast<int>(game->getLevel());
    const int most = utils::ConfigManager::getInstance()->getMaxExperienceByUserLevel(level);
    // Percent of the level's experience, rounded down: 350 of 1400 gives 35000 / 1400 = 25. The
    // product is taken in long long so that large values do not overflow int, and a maximum of 0
    // shows an empty bar.
    bar_->setPercent(
        most > 0 ? static_cast<int>(static_cast<long long>(game->getExperience()) * 100 / most) : 0,
        false);
    level_->setText(std::to_string(level));
    experience_->setText("0");
    coin_->setText("0");
    return true;
}

bool YuanZhengJieSuan::post(battlefield::_BattleMap* map, PveOverData result) {
    map_ = map;
    won_ = result.stars > 0;
    // Both flags start over with a new post, so taps are ignored again until the title has landed.
    ready_ = false;
    shownAll_ = false;
    // The battle's figures are only shown; the manager credited the items.
    experience_->setText(std::to_string(result.experience));
    coin_->setText(std::to_string(result.coin));
    const size_t n = result.items.size();
    // Three or more items share the three-item layout, and the loop below stops at kSlots, so of
    // five items the first three are shown.
    const float* xs = n >= 3 ? kThreeX : n == 2 ? kTwoX : kOneX;
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    for (int k = 0; k < kSlots; ++k) {
        engine::ImageView* slot = slots_[k];
        slot->stopAllActions();
        // Icons of an earlier post are children of the slot and would pile up with the new ones.
        slot->removeAllChildren();
        slot->loadTexture(kEmptySlot, engine::TextureType::Frame);
        if (static_cast<size_t>(k) < n) {
            const IdValue& item = result.items[static_cast<size_t>(k)];
            // An item id without a config entry gets no icon; its slot keeps the empty picture and
            // its place in the row.
            if (ToolConfig* tool = config->getToolCfg(item.id)) {
                controls::ToolItemIcon* icon = controls::ToolItemIcon::create();
                if (icon) {
                    icon->updateInfo(tool, item.value, false, false);
                    slot->addChild(icon);
                }
            }
            // xs is read for k below n only, which keeps k inside the shorter arrays: a single
            // item reads just kOneX[0].
            slot->setPositionX(xs[k]);
        }
        // Scale 0 keeps the slot unseen until showDrops or showAll sizes it up.
        slot->setScale(0);
    }
    noItem_->setVisible(n < 1);
    return true;
}

void YuanZhengJieSuan::onEnter() {
    BaseWindow::onEnter();
    name_->setText(game::Game::getInstance()->getName());
    StrokeLabel::addStrock(name_, kBlack, 3);
    assert::SoundEngine::getInstance()->playByFunctionId(won_ ? kWinSound : kLoseSound);
    background_->setVisible(true);
    // The close stays hidden and dead to touch until showAll, so the battle is not left in the
    // middle of the staging.
    close_->setVisible(false);
    close_->setTouchEnabled(false);
    title_->loadTexture(won_ ? kVictory : kDefeat, engine::TextureType::File);
    colour_->setVisible(won_);
    rewards_->setVisible(false);
    title_->stopAllActions();
    title_->setScale(0.01f);
    title_->runAction(engine::Sequence::create(
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.6f, 1.0f)),
        engine::CallFunc::create(this, engine::handler(&YuanZhengJieSuan::onEnterEnd))));
    close_->addTouchEventListener(this, engine::handler(&YuanZhengJieSuan::onCloseTouch));
    getRoot()->setTouchEnabled(true);
    getRoot()->addTouchEventListener(this, engine::handler(&YuanZhengJieSuan::onRootTouch));
}

// The title's and the rewards' sequences call back into this window, so they are stopped, and the
// touch listeners removed, before the base class leaves.
void YuanZhengJieSuan::onExit() {
    title_->stopAllActions();
    rewards_->stopAllActions();
    for (engine::ImageView* slot : slots_) slot->stopAllActions();
    close_->addTouchEventListener(nullptr, nullptr);
    getRoot()->addTouchEventListener(nullptr, nullptr);
    BaseWindow::onExit();
}

void YuanZhengJieSuan::onEnterEnd() {
    ready_ = true;
    if (won_)
        showDrops();
    else
        showAll();
}

void YuanZhengJieSuan::showDrops() {
    rewards_->setVisible(true);
    for (int k = 0; k < kSlots; ++k) {
        engine::ImageView* slot = slots_[k];
        slot->setScale(0.01f);
        slot->setVisible(true);
        slot->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(k) * kSlotStep),
            engine::ScaleTo::create(0.2f, 1.05f), engine::ScaleTo::create(0.15f, 1.0f)));
    }
    rewards_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kDropsTime),
        engine::CallFunc::create(this, engine::handler(&YuanZhengJieSuan::showAll))));
}

void YuanZhengJieSuan::showAll() {
    // After a tap the delayed showAll of showDrops may still be waiting on rewards_. Stopping it,
    // and the growth of the slots, lets the final sizes below stand.
    rewards_->stopAllActions();
    for (engine::ImageView* slot : slots_) {
        slot->stopAllActions();
        slot->setScale(1.0f);
        slot->setVisible(true);
    }
    close_->setVisible(true);
    close_->setTouchEnabled(true);
    rewards_->setVisible(true);
    shownAll_ = true;
}

// A tap during the title's bounce is ignored, and so is one after everything is shown.
void YuanZhengJieSuan::onRootTouch(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Ended && ready_ && !shownAll_) showAll();
}

void YuanZhengJieSuan::onCloseTouch(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    // Blocks a second touch, which would call finishBattle twice for one battle.
    close_->setTouchEnabled(false);
    // The manager frees this window on the way out.
    engine::Retained<YuanZhengJieSuan> self(this);
    WindowManager::getInstance()->finishBattle(map_, won_ ? 1 : 0, 0, false, -1);
}

}  // namespace ui::window
