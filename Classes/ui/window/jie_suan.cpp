/*
 * Plays the result screen of a battle as a chain of timed steps. post works out the totals and
 * where the level bar starts, and onEnter resets the view and starts an explosion. After that come
 * the title, the stars, the move of the upper part, the task rows and the counting of the rewards,
 * each step setting off the next. index_ serves the stars first and the task rows after them,
 * while ticks_ paces the count. Every route ends in showAll, which a tap can reach early and which
 * unlocks the close button. Closing finishes the battle or, after an ordinary defeat, offers ways
 * to improve.
 */
#include "ui/window/jie_suan.h"

#include <cstdlib>
#include <string>

#include "assert/sound_engine.h"
#include "battlefield/battle_map.h"
#include "battlefield/bullet/effect.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "ui/controls/c_loading_bar.h"
#include "ui/controls/feedback.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"

namespace ui::window {

namespace {

constexpr float kSmall = 0.01f;
constexpr engine::Point kPart1Start{112, 85};
constexpr engine::Point kPart1Up{112, 215};
constexpr engine::Point kBigStarAt{-2, 6};
constexpr engine::Color3 kBlack{0, 0, 0};
constexpr engine::Color3 kExperienceTint{96, 175, 241};
constexpr engine::Color3 kCoinTint{183, 200, 183};
// Slot x positions, one row for each number of items and one column for each slot. Two items use
// the second row and sit at -60 and 60.
constexpr float kSlotX[3][3] = {{0, 0, 0}, {-60, 60, 0}, {-116, 0, 116}};

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

int needOf(int level) {
    return utils::ConfigManager::getInstance()->getMaxExperienceByUserLevel(level);
}

// Builds a delayed call but does not start it; the caller runs it on a node. Stopping that node's
// actions cancels the call, which is how showAll cuts the chain short.
engine::Action* after(float seconds, engine::EngineObject* target, engine::VoidHandler fn) {
    return engine::Sequence::create(engine::DelayTime::create(seconds),
                                    engine::CallFunc::create(target, fn));
}

// The labels themselves hold the running count, so each tick reads its last value back from the
// text. Text that does not start with a number counts as 0.
int numberOf(const engine::AtlasText* label) {
    return static_cast<int>(std::strtol(label->getStringValue().c_str(), nullptr, 10));
}

}  // namespace

JieSuan* JieSuan::create() { return Private::createWindow<JieSuan>(); }

bool JieSuan::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    bg_ = bind.need<engine::Widget>("img_bg");
    tasks_ = bind.need<engine::Widget>("panel_resault", bg_);
    part1_ = bind.need<engine::Widget>("part1", bg_);
    starPanel_ = bind.need<engine::Widget>("panel_star", part1_);
    light_ = bind.need<engine::ImageView>("light", part1_);
    title_ = bind.need<engine::ImageView>("img_title", part1_);
    titleColor_ = bind.need<engine::Widget>("img_color", title_);
    // The improve panel has a "btn_close" of its own, and "num" occurs under both the experience
    // and the coin picture, so these lookups name their parent.
    close_ = bind.need<engine::Widget>("btn_close", bg_);
    rewardBg_ = bind.need<engine::Widget>("img_rewardBg", bg_);
    noItem_ = bind.need<engine::Widget>("img_noItem", rewardBg_);
    experienceNumber_ =
        bind.need<engine::AtlasText>("num", bind.need<engine::Widget>("img_exp", rewardBg_));
    coinNumber_ =
        bind.need<engine::AtlasText>("num", bind.need<engine::Widget>("img_coin", rewardBg_));
    levelFrame_ = bind.need<engine::Widget>("img_levelProBg", rewardBg_);
    level_ = bind.need<engine::AtlasText>("txt_level",
                                          bind.need<engine::Widget>("img_levelBg", levelFrame_));
    name_ = bind.need<engine::Text>("txt_name", levelFrame_);
    for (int i = 0; i < kStars; ++i) {
        // Widget names count from 1 and the arrays from 0: star_[0] is "img_star1".
        const std::string n = std::to_string(i + 1);
        star_[i] = bind.need<engine::ImageView>(("img_star" + n).c_str(), starPanel_);
        taskIcon_[i] = bind.need<engine::ImageView>(("img_taskDone" + n).c_str(), tasks_);
        taskLabel_[i] = bind.need<engine::Widget>(("txt_task" + n).c_str(), tasks_);
    }
    for (int i = 0; i < kSlots; ++i)
        slot_[i] =
            bind.need<engine::ImageView>(("img_item" + std::to_string(i + 1)).c_str(), rewardBg_);
    improve_ = bind.need<engine::Widget>("panel_improve");
    improveButton_[kTank] =
        bind.need<engine::Widget>("btn_tank", bind.need<engine::Widget>("img_tank", improve_));
    improveButton_[kGeneral] = bind.need<engine::Widget>(
        "btn_general", bind.need<engine::Widget>("img_general", improve_));
    improveButton_[kLineup] =
        bind.need<engine::Widget>("btn_lineup", bind.need<engine::Widget>("img_lineup", improve_));
    improveButton_[kBack] = bind.need<engine::Widget>("btn_close", improve_);
    if (!bind.ok()) return false;

    experienceNumber_->setColor(kExperienceTint);
    coinNumber_->setColor(kCoinTint);
    levelBar_ = controls::CLoadingBar::create();
    // The window still opens when the bar cannot be created; setBar tests for null before it uses
    // it.
    if (levelBar_ != nullptr) {
        levelBar_->loadTexture("ui/common/levelProgress.png", engine::TextureType::Frame);
        levelBar_->setPosition({119, 0});
        levelFrame_->addChild(levelBar_);
        levelBar_->setPercent(0, false);
        levelBar_->setDeltaPercent(1);
    }
    for (int i = 0; i < 4; ++i) {
        // The tag is the button's index, and onImproveBtn reads it back to tell which button was
        // pressed. These listeners are set once here; bindImprove later switches just the touch on
        // and off.
        improveButton_[i]->setTag(i);
        improveButton_[i]->addTouchEventListener(this, engine::handler(&JieSuan::onImproveBtn));
    }
    // The root has to accept touches for onRootTouch to receive the tap that skips the show.
    getRoot()->setTouchEnabled(true);
    return true;
}

// Turns experience into a whole percent, rounded down: 150 of 400 gives 37. The product is taken
// in long long because shown * 100 would overflow a 32-bit int above about 21 million.
void JieSuan::setBar(int shown, int need) {
    if (levelBar_ == nullptr) return;
    // A level without a need shows an empty bar.
    levelBar_->setPercent(
        need > 0 ? static_cast<int>(static_cast<long long>(shown) * 100 / need) : 0, false);
}

void JieSuan::bindImprove(bool on) {
    for (engine::Widget* button : improveButton_) button->setTouchEnabled(on);
}

bool JieSuan::post(battlefield::_BattleMap* map, PveOverData data, int chapter, bool focusNext) {
    effects_.clear();
    effects_.reserve(6);
    map_ = map;
    data_ = data;
    chapter_ = chapter;
    focusNext_ = focusNext;
    // ready_ opens the way for the skipping tap and allShown_ closes it again, so both must be
    // false when a new result is posted.
    ready_ = allShown_ = false;
    stars_ = data.stars;
    won_ = stars_ > 0;
    index_ = -1;
    coins_ = data.coin;
    experience_ = data.experience;
    // The division drops the remainder, so the counted labels can end below the totals. If there
    // were 20 ticks, 105 coins would count in steps of 5 up to 100, and showAll would then write
    // 105.
    coinStep_ = coins_ / kCountTicks;
    experienceStep_ = experience_ / kCountTicks;

    // Where the player stood before this battle's experience.
    const game::Game* game = game::Game::getInstance();
    int level = static_cast<int>(game->getLevel());
    const int xp = game->getExperience();
    int need = needOf(level);
    // The game's level and experience already include this battle, so the start is worked
    // backwards. At level 5 with 30 experience after gaining 50, and a need of 100 at level 4, the
    // bar starts at level 4 with 100 - (50 - 30) = 80.
    if (xp >= experience_) {
        startExperience_ = xp - experience_;
    } else {
        level -= 1;
        need = needOf(level);
        startExperience_ = need - (experience_ - xp);
    }
    // Two levels in one battle (or a level below 1) would start below empty.
    if (startExperience_ < 0) startExperience_ = 0;
    startLevel_ = level;
    setBar(startExperience_, need);
    level_->setStringValue(std::to_string(startLevel_));
    experienceNumber_->setStringValue("0");
    coinNumber_->setStringValue("0");

    const int count = static_cast<int>(data.items.size());
    // Picks the row of kSlotX: none or one item gives row 0, two give row 1, three or more give
    // row 2. Items beyond the last slot are not shown.
    const int layout = count >= 3 ? 2 : (count > 0 ? count - 1 : 0);
    for (int i = 0; i < kSlots; ++i) {
        engine::ImageView* slot = slot_[i];
        slot->stopAllActions();
        // Takes away the icon of an earlier result, which would otherwise stay under the new one.
        slot->removeAllChildrenWithCleanup(true);
        // This picture stays on its own where there is no item, where the item's id has no
        // configuration, or where its icon cannot be created.
        slot->loadTexture("ui/common/point.png", engine::TextureType::Frame);
        if (i < count)
            if (ToolConfig* tool =
                    utils::ConfigManager::getInstance()->getToolCfg(data.items[i].id))
                if (controls::ToolItemIcon* icon = controls::ToolItemIcon::create()) {
                    icon->updateInfo(tool, data.items[i].value, false, false);
                    slot->addChild(icon);
                }
        slot->setPositionX(kSlotX[layout][i]);
        // The slots stay hidden until onRewardTick brings them in one by one or showAll shows them
        // together.
        slot->setVisible(false);
    }
    noItem_->setVisible(count == 0);
    bindImprove(false);
    return true;
}

// Creates the effect whose id the configuration holds under the key, and returns null if that
// fails. The effect is not started, so the caller can still set its scale, position or end
// handler. It is also listed in effects_, from which onExit removes it.
battlefield::bullet::Effect* JieSuan::addEffect(const char* key, engine::Node* parent) {
    const EffectData data{utils::ConfigManager::getInstance()->getInteger(key), 0, 0};
    battlefield::bullet::Effect* effect = battlefield::bullet::Effect::create(&data);
    if (effect == nullptr) return nullptr;
    effect->setAnchorPoint({0.5f, 0.5f});
    parent->addChild(effect);
    effects_.emplace_back(effect);
    return effect;
}

// Puts each part back to its first state, because an earlier showing leaves them moved, scaled or
// visible.
void JieSuan::onEnter() {
    title_->stopAllActions();
    title_->setScale(kSmall);
    title_->setVisible(false);
    titleColor_->setVisible(false);
    starPanel_->setVisible(false);
    light_->setVisible(false);
    tasks_->setVisible(false);
    part1_->stopAllActions();
    part1_->setPosition(kPart1Start);
    part1_->setScale(1.2f);
    bg_->setVisible(true);
    close_->setVisible(false);
    close_->setTouchEnabled(false);
    improve_->setVisible(false);
    rewardBg_->setVisible(false);
    if (battlefield::bullet::Effect* explosion = addEffect("GameOverEffect", part1_)) {
        explosion->setScale(1.3f);
        explosion->start(false);
    }
    // The next step waits on this timer and not on the explosion, so the show goes on even when
    // the effect could not be created.
    part1_->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f),
        engine::CallFuncN::create(this, engine::handler(&JieSuan::onExplodeEnd))));
}

void JieSuan::onExplodeEnd(engine::Node*) {
    name_->setText(game::Game::getInstance()->getName());
    StrokeLabel::addStrock(name_, kBlack, 3);
    title_->setVisible(true);
    starPanel_->setVisible(true);
    light_->setVisible(true);
    light_->stopAllActions();
    assert::SoundEngine::getInstance()->playByFunctionId(won_ ? kWinSound : kLoseSound);
    // After a win the light turns 90 degrees a second without end, so it runs until onExit stops
    // it.
    if (won_) light_->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90)));
    for (int i = 0; i < kStars; ++i) {
        star_[i]->removeAllChildrenWithCleanup(true);
        // The rows get their pictures now but stay hidden until onUpdate reveals them. With two
        // stars the first two rows are marked as done and the rest as not done.
        taskIcon_[i]->loadTexture(
            i < stars_ ? "ui/common/gameover_taskyes.png" : "ui/common/gameover_taskno.png",
            engine::TextureType::Frame);
        taskIcon_[i]->setVisible(false);
        taskLabel_[i]->setVisible(false);
    }
    title_->loadTexture(won_ ? "ui/common/gameover_victory.png" : "ui/JieSuan/gameover_defeat.png",
                        engine::TextureType::Frame);
    titleColor_->setVisible(won_);
    tasks_->setVisible(true);
    title_->runAction(engine::Sequence::create(
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.6f, 1.0f)),
        engine::CallFunc::create(this, engine::handler(&JieSuan::onEnterEnd))));
    // Both listeners are bound before they can act: the close button takes no touch until showAll,
    // and a tap on the root is ignored until ready_ is set.
    close_->addTouchEventListener(this, engine::handler(&JieSuan::onCloseTouch));
    getRoot()->addTouchEventListener(this, engine::handler(&JieSuan::onRootTouch));
}

// The title has landed. From here a tap may skip to the end, and both counters start from 0 for
// the steps that follow.
void JieSuan::onEnterEnd() {
    ready_ = true;
    ticks_ = 0;
    index_ = 0;
    showStars();
}

// Runs once for each star place, earned or not, so the show takes equally long for any result. It
// calls itself again after 0.2 seconds through an action on the root, and an effect plays just for
// the places below stars_.
void JieSuan::showStars() {
    const int i = index_;
    if (won_ && i >= 0 && i < stars_ && i < kStars)
        if (battlefield::bullet::Effect* effect = addEffect("ResultStarEffect", star_[i])) {
            effect->setPosition({0, 0});
            effect->bind(this, engine::handler(&JieSuan::onStarEffectEnd));
            effect->start(false);
        }
    ++index_;
    if (index_ < kStars) {
        getRoot()->runAction(after(0.2f, this, engine::handler(&JieSuan::showStars)));
        return;
    }
    // onUpdate counts the task rows with the same index, so it has to go back to 0 before the next
    // step.
    index_ = 0;
    getRoot()->runAction(after(1.0f, this, engine::handler(&JieSuan::part1MoveUp)));
}

void JieSuan::onStarEffectEnd(engine::Node* node) {
    if (auto* effect = dynamic_cast<battlefield::bullet::Effect*>(node)) effect->stop();
}

// Lifts the upper part to its final place while it shrinks from 1.2 to normal size, then hands
// over to onUpdate. showAll sets the same position and scale directly when this step is skipped.
void JieSuan::part1MoveUp() {
    part1_->stopAllActions();
    part1_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.1f, kPart1Up),
                              engine::ScaleTo::create(0.1f, 1.0f)),
        engine::CallFunc::create(this, engine::handler(&JieSuan::onUpdate))));
}

// Works in two stages. While index_ is below kStars, each call reveals one task row and asks for
// another call, after 0.2 seconds or, following the last row, after a full second. The call after
// that finds no row left and moves on to the rewards.
void JieSuan::onUpdate() {
    if (index_ >= 0 && index_ < kStars) {
        taskIcon_[index_]->setVisible(true);
        taskLabel_[index_]->setVisible(true);
        ++index_;
        part1_->stopAllActions();
        part1_->runAction(
            after(index_ < kStars ? 0.2f : 1.0f, this, engine::handler(&JieSuan::onUpdate)));
        return;
    }
    // True just while the tasks are on show and the rewards are not. The swap below makes it
    // false, so the counting is scheduled once.
    if (tasks_->isVisible() && !rewardBg_->isVisible()) {
        tasks_->setVisible(false);
        rewardBg_->setVisible(true);
        scheduler()->schedule(this, engine::handler(&JieSuan::onRewardTick), kCountSeconds, false);
    }
}

void JieSuan::onRewardTick(float) {
    // The count has run its full number of ticks. showAll takes the tick off the scheduler and
    // writes the exact totals.
    if (ticks_ > kCountTicks - 1) {
        showAll();
        return;
    }
    coinNumber_->setStringValue(std::to_string(numberOf(coinNumber_) + coinStep_));
    experienceNumber_->setStringValue(
        std::to_string(numberOf(experienceNumber_) + experienceStep_));
    int shown = startExperience_ + numberOf(experienceNumber_);
    int need = needOf(startLevel_);
    // The bar has passed the end of the starting level. From 80 of 100, a count of 30 makes 110,
    // which shows as 10 towards the next level. Exactly 100 still shows a full bar at the old
    // level.
    if (shown > need) {
        shown -= need;
        need = needOf(startLevel_ + 1);
        level_->setStringValue(std::to_string(startLevel_ + 1));
    }
    setBar(shown, need);
    // Every fourth tick brings in one slot: ticks 0, 4 and 8 show slots 0, 1 and 2. The second
    // test ends this once the slots are used up.
    if (ticks_ % 4 == 0 && ticks_ / 4 < kSlots) {
        engine::ImageView* slot = slot_[ticks_ / 4];
        slot->setScale(kSmall);
        slot->setVisible(true);
        slot->runAction(engine::ScaleTo::create(0.15f, 1.0f));
    }
    ++ticks_;
}

// Jumps to the final picture, either when the count ends or on a tap. The pending steps are
// stopped first, on the root, on the upper part and in the scheduler, because any one left running
// would carry on the show over the finished view.
void JieSuan::showAll() {
    getRoot()->stopAllActions();
    part1_->stopAllActions();
    scheduler()->unschedule(this, engine::handler(&JieSuan::onRewardTick));
    part1_->setScale(1.0f);
    part1_->setPosition(kPart1Up);
    for (int i = 0; i < kStars; ++i) {
        taskIcon_[i]->setVisible(true);
        taskLabel_[i]->setVisible(true);
        star_[i]->stopAllActions();
        // Star effects still playing are removed, and each earned star gets a still picture in
        // their place.
        star_[i]->removeAllChildrenWithCleanup(true);
        if (i < stars_)
            if (engine::ImageView* big = engine::ImageView::create("ui/JieSuan/img_bigStar.png",
                                                                   engine::TextureType::Frame)) {
                big->setPosition(kBigStarAt);
                star_[i]->addChild(big);
            }
    }
    for (engine::ImageView* slot : slot_) {
        slot->stopAllActions();
        slot->setScale(1.0f);
        slot->setVisible(true);
    }
    coinNumber_->setStringValue(std::to_string(coins_));
    experienceNumber_->setStringValue(std::to_string(experience_));
    const game::Game* game = game::Game::getInstance();
    // Uses the game's present level and experience directly, so the bar ends right whatever the
    // stepped count had reached.
    setBar(game->getExperience(), needOf(static_cast<int>(game->getLevel())));
    level_->setStringValue(std::to_string(game->getLevel()));
    close_->setVisible(true);
    close_->setTouchEnabled(true);
    tasks_->setVisible(false);
    rewardBg_->setVisible(true);
    allShown_ = true;
}

void JieSuan::onRootTouch(engine::EngineObject*, engine::TouchEventType type) {
    if (type == engine::TouchEventType::Ended && ready_ && !allShown_) showAll();
}

void JieSuan::onCloseTouch(engine::EngineObject* sender, engine::TouchEventType type) {
    if (!controls::pressFeedback(sender, type, kCloseSound)) return;
    // A win or a tutorial battle ends here and goes on to the map. Any other defeat keeps the
    // battle unfinished and swaps the result for the improve panel, whose buttons finish it in
    // onImproveBtn.
    if (won_ || (map_ != nullptr && map_->isGuideBattle())) {
        // finishBattle frees this window on the way.
        engine::Retained<JieSuan> self(this);
        WindowManager::getInstance()->finishBattle(map_, stars_, chapter_, focusNext_, kNextMap);
        return;
    }
    bg_->setVisible(false);
    close_->setTouchEnabled(false);
    improve_->setVisible(true);
    bindImprove(true);
}

void JieSuan::onImproveBtn(engine::EngineObject* sender, engine::TouchEventType type) {
    if (!improve_->isVisible()) return;
    if (!controls::pressFeedback(sender, type, kPressSound)) return;
    auto* button = dynamic_cast<engine::Widget*>(sender);
    if (button == nullptr) return;
    const int tag = button->getTag();
    game::Game* game = game::Game::getInstance();
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    // The map is the fallback. It stands for the back button, and also for the tank and general
    // buttons when their function check does not pass.
    int next = kNextMap;
    switch (tag) {
        case kTank:
            if (game->checkFunctionLimit(config->getInteger("TankUnlock"))) next = kNextTankTree;
            break;
        case kGeneral:
            if (game->checkFunctionLimit(config->getInteger("GeneralListUnlock")))
                next = kNextGeneralList;
            break;
        case kLineup: next = kNextLineup; break;
        default: break;
    }
    // Closing can release the window, so it is held until this method returns. The battle's values
    // are copied before the close, so that finishBattle does not depend on what closing does to
    // the fields.
    engine::Retained<JieSuan> self(this);
    battlefield::_BattleMap* map = map_;
    const int stars = stars_, chapter = chapter_;
    const bool focus = focusNext_;
    WindowManager* windows = WindowManager::getInstance();
    windows->close(WINDOW_ID);
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WINDOW_ID), tag);
    assert::SoundEngine::getInstance()->playByFunctionId(kCloseSound);
    windows->finishBattle(map, stars, chapter, focus, next);
}

void JieSuan::onExit() {
    close_->addTouchEventListener(nullptr, nullptr);
    getRoot()->addTouchEventListener(nullptr, nullptr);
    light_->stopAllActions();
    // The window can leave in the middle of the count, and a tick still scheduled would go on
    // calling it.
    scheduler()->unschedule(this, engine::handler(&JieSuan::onRewardTick));
    for (auto& effect : effects_)
        if (effect->getParent() != nullptr) effect->removeFromParentAndCleanup(true);
    effects_.clear();
    BaseWindow::onExit();
}

}  // namespace ui::window
