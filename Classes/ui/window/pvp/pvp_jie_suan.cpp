/*
 * Plays the end of a ladder battle as a chain of animation callbacks. post shows the result and
 * credits the money, and the title's landing turns touch on. The first released touch leads to
 * openLadder, which records the standing; reveal then brings in the stars one by one, and
 * computeChange picks the star gain, star loss or step change to animate. Each branch of that
 * chain ends by setting done_, and only then does a further touch hand the battle to finishBattle.
 * The stages share level_, starsBefore_ and outcome_, so they depend on running in this order.
 */
#include "ui/window/pvp/pvp_jie_suan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "assert/sound_engine.h"
#include "battlefield/bullet/effect.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "game/pvp/pvp_manager.h"
#include "game/reward/reward_manager.h"
#include "game/root/game.h"
#include "net/protocol/codes.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace ui::window::pvp {

namespace {

constexpr engine::Color3 kWhite{255, 255, 255};
constexpr engine::Color3 kBlack{0, 0, 0};
constexpr float kSmall = 0.01f;

int iniInt(const char* key) { return utils::ConfigManager::getInstance()->getInteger(key); }

// One full turn in ten seconds, repeated without end. The action never finishes by itself, so post
// and openLadder stop the node's actions before running a new one.
engine::Action* turnForever() {
    return engine::RepeatForever::create(engine::RotateBy::create(10.0f, 360.0f));
}

engine::Action* bounceIn(float seconds) {
    return engine::EaseBounceOut::create(engine::ScaleTo::create(seconds, 1.0f));
}

// base x ratio, truncated toward zero; an out-of-range product is clamped.
int pvpReward(int base) {
    // The product is formed in double, so a large base cannot overflow int here. With a base of 25
    // and a ratio of 1.5 it is 37.5, which becomes 37.
    const double reward =
        std::trunc(base * double{game::reward::RewardManager::getInstance()->getPvpRatio()});
    // std::clamp hands a NaN back unchanged, and converting that to int is undefined, so it has to
    // be caught first.
    if (std::isnan(reward)) return 0;
    return static_cast<int>(std::clamp(reward, double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace

PVPJieSuan* PVPJieSuan::create() { return Private::createWindow<PVPJieSuan>(); }

// Both panels hold an img_title, so each lookup names its parent. Nothing is used until bind.ok()
// has confirmed the required widgets.
bool PVPJieSuan::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    resultPanel_ = bind.need<engine::Widget>("panel_resault");
    light_ = bind.need<engine::ImageView>("img_light", resultPanel_);
    resultTitle_ = bind.need<engine::ImageView>("img_title", resultPanel_);
    picture_ = bind.need<engine::ImageView>("img_pic", resultTitle_);
    rewardHolder_ = bind.need<engine::Widget>("reward", resultPanel_);
    starPanel_ = bind.need<engine::Widget>("panel_starShow");
    starTitle_ = bind.need<engine::ImageView>("img_title", starPanel_);
    titleBg_ = bind.need<engine::Widget>("img_titleBg", starPanel_);
    // The result is dropped on purpose: the lookup only makes img_txt a required part of the
    // layout.
    bind.need<engine::Widget>("img_txt", starPanel_);
    if (!bind.ok()) return false;
    // Only the stars the layout has are used, in order.
    for (int i = 1; i <= kMaxStars; ++i) {
        const std::string name = "img_star_" + std::to_string(i);
        auto* star = bind.optional<engine::ImageView>(name.c_str(), starPanel_);
        if (!star) break;
        stars_.push_back(star);
    }
    getRoot()->addTouchEventListener(this, engine::handler(&PVPJieSuan::onTouch));
    return true;
}

// Clears what an earlier post may have left, including a star image still on the root, before it
// sets up the new result. The money is credited here, so each call credits again.
bool PVPJieSuan::post(battlefield::_BattleMap* map, bool won) {
    dropStarImage();
    map_ = map;
    won_ = won;
    nextPressed_ = done_ = secondStar_ = false;
    outcome_ = {};
    // Touch stays off until onTitleLanded, so a tap cannot start the shrinking of the title while
    // it is still bouncing in.
    getRoot()->setTouchEnabled(false);
    resultPanel_->setVisible(true);
    starPanel_->setVisible(false);

    assert::SoundEngine::getInstance()->playByFunctionId(won ? kWinSound : kLoseSound);
    resultTitle_->loadTexture(
        won ? "ui/PVPJieSuan/bg_pvp_victory.png" : "ui/PVPJieSuan/bg_pvp_defeat.png",
        engine::TextureType::Frame);
    picture_->loadTexture(
        won ? "ui/PVPJieSuan/icon_pvp_victory.png" : "ui/PVPJieSuan/icon_pvp_defeat.png",
        engine::TextureType::Frame);
    light_->stopAllActions();
    light_->setVisible(won);
    if (won) light_->runAction(turnForever());

    reward_ = pvpReward(iniInt(won ? "PVPWinMoney" : "PVPLoseMoney"));
    rewardHolder_->removeAllChildrenWithCleanup(true);
    if (controls::ToolItemIcon* icon = controls::ToolItemIcon::create()) {
        icon->updateInfoWithProp(net::protocol::game::BagTypeCode::PVP_MONEY, reward_, false);
        rewardHolder_->addChild(icon);
    }
    // A negative product would wrap in the unsigned credit: only gains are credited.
    if (reward_ > 0) game::Game::getInstance()->addPvpMoney(static_cast<unsigned>(reward_));

    resultTitle_->stopAllActions();
    resultTitle_->setScale(kSmall);
    resultTitle_->runAction(engine::Sequence::create(
        bounceIn(0.6f),
        engine::CallFunc::create(this, engine::handler(&PVPJieSuan::onTitleLanded))));
    return true;
}

void PVPJieSuan::onTitleLanded() { getRoot()->setTouchEnabled(true); }

// Handles both taps. With the star panel showing and done_ set, the touch leaves the battle; with
// the result panel showing, it moves on to the ladder. Touches during the star animations fall
// through both tests and do nothing.
void PVPJieSuan::onTouch(engine::EngineObject*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    if (starPanel_->isVisible() && done_) {
        titleBg_->stopAllActions();
        getRoot()->setTouchEnabled(false);
        // The manager frees this window on the way out.
        engine::Retained<PVPJieSuan> self(this);
        battlefield::_BattleMap* map = map_;
        const int won = won_ ? 1 : 0;
        ui::WindowManager::getInstance()->finishBattle(map, won, 1, false, -1);
        return;
    }
    if (starPanel_->isVisible() || nextPressed_) return;
    // The star panel stays hidden for the 0.3 seconds of the shrink, so this flag is what keeps a
    // second tap from starting openLadder twice.
    nextPressed_ = true;
    resultTitle_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.3f, kSmall),
        engine::CallFunc::create(this, engine::handler(&PVPJieSuan::openLadder))));
}

// Centres the shown stars on x = 640 at steps of 80. Three stars stand at 560, 640 and 720; five
// run from 480 to 800. Stars past the shown ones are placed further right, and the callers keep
// them hidden.
void PVPJieSuan::placeStars(int n) {
    const int shown = std::min<int>(n, static_cast<int>(stars_.size()));
    for (int i = 0; i < static_cast<int>(stars_.size()); ++i)
        stars_[i]->setPositionX(static_cast<float>(i * 80 + 640 - (shown - 1) * 40));
}

// Reads the standing before finishBattle books the result, so that the old step can be shown
// first. Without a config row the title is hidden and stepStars_ is 0, yet the title's sequence
// still runs because its end calls reveal.
void PVPJieSuan::openLadder() {
    resultPanel_->setVisible(false);
    starPanel_->setVisible(true);
    light_->stopAllActions();
    titleBg_->stopAllActions();
    titleBg_->runAction(turnForever());

    game::pvp::PvpManager* pvp = game::pvp::PvpManager::getInstance();
    level_ = pvp->getLevel();
    starsBefore_ = pvp->getStar();
    const LadderConfig* step = utils::ConfigManager::getInstance()->getLadderConfig(level_);
    stepStars_ = step ? step->needStars : 0;
    starTitle_->stopAllActions();
    starTitle_->setRotation(0);
    starTitle_->setColor(kWhite);
    starTitle_->setOpacity(255);
    starTitle_->setVisible(step != nullptr);
    if (step) starTitle_->loadTexture(step->titleIcon);
    placeStars(step ? step->needStars : kMaxStars);
    for (int i = 0; i < static_cast<int>(stars_.size()); ++i) {
        stars_[i]->stopAllActions();
        stars_[i]->setVisible(false);
        stars_[i]->setScale(1.0f);
        stars_[i]->setColor(i < starsBefore_ ? kWhite : kBlack);
    }
    starTitle_->setScale(kSmall);
    starTitle_->runAction(engine::Sequence::create(
        bounceIn(0.5f), engine::CallFunc::create(this, engine::handler(&PVPJieSuan::reveal))));
}

// Shows the first hidden star and names itself as the callback, so each call handles one star. A
// step of three stars takes four calls: three reveal a star and the fourth finds none hidden and
// goes on to computeChange. With no stars it goes there at once.
void PVPJieSuan::reveal() {
    const int count = std::min<int>(stepStars_, static_cast<int>(stars_.size()));
    for (int i = 0; i < count; ++i) {
        if (stars_[i]->isVisible()) continue;
        stars_[i]->setScale(kSmall);
        stars_[i]->setVisible(true);
        stars_[i]->runAction(engine::Sequence::create(
            engine::EaseBounceOut::create(engine::ScaleTo::create(0.2f, 1.0f)),
            engine::CallFunc::create(this, engine::handler(&PVPJieSuan::reveal))));
        return;
    }
    computeChange();
}

// Works out the predicted outcome and starts the matching animation. The order of the tests
// matters: a change of star is played first and reaches ladderChange by itself, while the third
// branch covers a step change without a star to animate, such as a win on a full step.
void PVPJieSuan::computeChange() {
    game::pvp::PvpManager* pvp = game::pvp::PvpManager::getInstance();
    outcome_ = game::pvp::ladderOutcome(level_, starsBefore_, pvp->getContineWin(), won_);
    if (!outcome_.hasStep) {
        done_ = true;
        return;
    }
    secondStar_ = outcome_.secondStar;
    if (won_ && starsBefore_ < stepStars_) {
        // Stars count from index 0, so with two stars held the next one to light is index 2, and
        // the last one held, used for a loss, is index 1.
        addStar(starsBefore_);
    } else if (!won_ && starsBefore_ > 0 && outcome_.stars != starsBefore_) {
        loseStar(starsBefore_ - 1);
    } else if (outcome_.level != level_) {
        ladderChange();
    } else {
        done_ = true;
    }
}

// The effect is created first, so a key without one returns before the current star image is
// touched. A false result tells addStar that no end callback will come.
bool PVPJieSuan::starEffect(int k, const char* key, int z, float scale, float x, float y,
                            engine::NodeHandler end) {
    const EffectData data{iniInt(key), 0, 0};
    battlefield::bullet::Effect* effect = battlefield::bullet::Effect::create(&data);
    if (!effect) return false;
    dropStarImage();
    starImage_ = engine::ImageView::create(kStarImage);
    if (!starImage_) return false;
    starImage_->setColor(kBlack);
    // The image hangs on the root while the star's position is relative to the star panel, hence
    // the sum of both.
    starImage_->setPosition(starPanel_->getPosition() + stars_[k]->getPosition());
    getRoot()->addChild(starImage_, z);
    effect_ = effect;
    effect_->setScale(scale);
    effect_->setAnchorPoint({0.5f, 0.5f});
    effect_->setPosition({x, y});
    effect_->setTag(kEffectTag);
    effect_->bind(this, end);
    starImage_->addChild(effect_);
    effect_->start(false);
    return true;
}

// The effect is a child of the image, so it is stopped before the image goes and both pointers are
// cleared together. A repeated call finds no image and returns.
void PVPJieSuan::dropStarImage() {
    if (!starImage_) return;
    if (effect_) effect_->stop();
    starImage_->removeFromParentAndCleanup(true);
    starImage_ = nullptr;
    effect_ = nullptr;
}

// Pops star k in, in white. Exactly one source continues the chain: the effect's end handler when
// there is an effect, otherwise a callback after the star's own 1.3 seconds. A star the layout
// lacks is skipped and the chain goes on at once.
void PVPJieSuan::addStar(int k) {
    if (k >= static_cast<int>(stars_.size())) {
        afterStarAdded();
        return;
    }
    engine::ImageView* star = stars_[k];
    star->setScale(kSmall);
    star->setColor(kWhite);
    star->setVisible(true);
    const bool effect = starEffect(k, "PvpOverStarAdd", 0, 1.0f, -3, -3,
                                   engine::handler(&PVPJieSuan::onAddEffectEnd));
    // Without the effect the sequence goes on from the star's own end.
    if (effect)
        star->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), bounceIn(0.5f),
                                                 engine::DelayTime::create(0.5f)));
    else
        star->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.3f), bounceIn(0.5f), engine::DelayTime::create(0.5f),
            engine::CallFunc::create(this, engine::handler(&PVPJieSuan::afterStarAdded))));
}

void PVPJieSuan::onAddEffectEnd(engine::Node*) {
    dropStarImage();
    afterStarAdded();
}

void PVPJieSuan::afterStarAdded() {
    if (secondStar_) {
        // Cleared before the call because addStar leads back here; left set, it would add the same
        // star over and over.
        secondStar_ = false;
        addStar(starsBefore_ + 1);
        return;
    }
    ladderChange();
}

// The star's fade to black, 0.8 seconds with its delay, drives the chain here. The effect is
// decoration: its result is ignored and its end only removes the image.
void PVPJieSuan::loseStar(int k) {
    if (k >= static_cast<int>(stars_.size())) {
        ladderChange();
        return;
    }
    stars_[k]->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.3f), engine::TintTo::create(0.5f, 0, 0, 0),
        engine::CallFunc::create(this, engine::handler(&PVPJieSuan::ladderChange))));
    starEffect(k, "PvpOverStarLose", 100, 0.69f, 30, 10,
               engine::handler(&PVPJieSuan::onLoseEffectEnd));
}

void PVPJieSuan::onLoseEffectEnd(engine::Node*) { dropStarImage(); }

// Finishes when the step stays the same; otherwise it sends the old title and stars away and lets
// secondHalf bring in the new step. Reaching the old step's nextStep counts as a promotion and
// gets the shake, the darkening and the fade, about 1.9 seconds in all; another step just shrinks
// the title.
void PVPJieSuan::ladderChange() {
    if (outcome_.level == level_) {
        done_ = true;
        return;
    }
    const LadderConfig* step = utils::ConfigManager::getInstance()->getLadderConfig(level_);
    const bool promoted = step != nullptr && outcome_.level == step->nextStep;
    engine::CallFunc* then =
        engine::CallFunc::create(this, engine::handler(&PVPJieSuan::secondHalf));
    if (promoted) {
        auto* shake = engine::Sequence::create(
            engine::RotateTo::create(0.03f, 10), engine::RotateTo::create(0.03f, 0),
            engine::RotateTo::create(0.03f, -10), engine::RotateTo::create(0.03f, 0));
        starTitle_->runAction(engine::Sequence::create(
            engine::Repeat::create(shake, 3), engine::TintTo::create(0.3f, 0, 0, 0),
            engine::DelayTime::create(0.2f),
            engine::Spawn::create(engine::EaseSineOut::create(engine::ScaleTo::create(1.0f, 1.5f)),
                                  engine::EaseSineOut::create(engine::FadeOut::create(1.0f))),
            then));
    } else {
        starTitle_->runAction(engine::Sequence::create(
            engine::EaseSineOut::create(engine::ScaleTo::create(0.2f, kSmall)), then));
    }
    for (engine::ImageView* star : stars_)
        if (star->isVisible()) star->runAction(engine::ScaleTo::create(0.1f, kSmall));
}

// Undoes what the exit animation left on the title, since a promotion ends with it black,
// transparent and enlarged. done_ follows once the title has bounced in, or at once if the new
// step has no row.
void PVPJieSuan::secondHalf() {
    const LadderConfig* step = utils::ConfigManager::getInstance()->getLadderConfig(outcome_.level);
    if (!step) {
        done_ = true;
        return;
    }
    starTitle_->setVisible(true);
    starTitle_->setScale(kSmall);
    starTitle_->setColor(kWhite);
    starTitle_->setOpacity(255);
    starTitle_->setRotation(0);
    starTitle_->loadTexture(step->titleIcon);
    starTitle_->runAction(engine::Sequence::create(
        bounceIn(0.5f), engine::CallFunc::create(this, engine::handler(&PVPJieSuan::setDone))));
    placeStars(step->needStars);
    for (int i = 0; i < static_cast<int>(stars_.size()); ++i) {
        engine::ImageView* star = stars_[i];
        star->stopAllActions();
        // For a step of four stars with one held, four stars are visible, the first white and the
        // other three black.
        star->setVisible(i < step->needStars);
        star->setColor(i < outcome_.stars ? kWhite : kBlack);
        star->setScale(kSmall);
        star->runAction(bounceIn(0.5f));
    }
}

// An effect may still be running at this point, because the loss animation goes on without waiting
// for it.
void PVPJieSuan::onExit() {
    dropStarImage();
    BaseWindow::onExit();
}

}  // namespace ui::window::pvp
