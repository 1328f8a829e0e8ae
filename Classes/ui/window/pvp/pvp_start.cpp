/*
 * Runs the intro as a chain of timed actions. post() puts the widgets in their starting state and
 * fills both banners, onEnter() starts the flight, and the last action of one stage calls the
 * next: onClash() at 2.2 s, onLeave() at 4.4 s, close() at 5.2 s. One widget carries each link
 * (enemy banner, VS sign, enemy banner again), so stopping that widget's actions halts the chain.
 * The clash effect is held by a retain that dropEffect() gives back, whichever of its callers
 * comes first.
 */
#include "ui/window/pvp/pvp_start.h"

#include <string>

#include "battlefield/bullet/effect.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "ui/widget_binder.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace ui::window::pvp {

namespace {

// Out of 255, so about 78 percent opaque: what lies behind the window still shows through.
constexpr uint8_t kBackgroundOpacity = 200;
constexpr float kSmall = 0.01f;

// The badge picture of a side; the side is an integer whatever the server sent.
std::string sidePicture(int side) {
    return "ui/icon/pvpBorder/img_side" + std::to_string(side) + ".png";
}

// One banner: badge, step icon (hidden without the step's row) and name.
void fillBanner(engine::ImageView* border, engine::ImageView* icon, engine::Text* name, int side,
                int level, const std::string& text) {
    border->loadTexture(sidePicture(side));
    const LadderConfig* step = utils::ConfigManager::getInstance()->getLadderConfig(level);
    icon->setVisible(step != nullptr);
    if (step) icon->loadTexture(step->titleIcon);
    name->setText(text);
}

// Builds a new action on each call, as each banner needs its own. The three parts run together, so
// the whole takes 0.8 s.
engine::Action* flyOff(const engine::Point& corner) {
    return engine::Spawn::create(
        engine::FadeOut::create(0.8f),
        engine::EaseSineInOut::create(engine::MoveTo::create(0.8f, corner)),
        engine::ScaleTo::create(0.8f, 0.2f));
}

}  // namespace

PVPStart* PVPStart::create() { return Private::createWindow<PVPStart>(); }

// Gives back the retain if the window dies while the effect is held; after onExit() there is
// nothing left to drop.
PVPStart::~PVPStart() { dropEffect(); }

bool PVPStart::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    bg_ = bind.need<engine::Widget>("bg");
    vs_ = bind.need<engine::Widget>("img_VS");
    my_ = bind.need<engine::Widget>("img_my");
    enemy_ = bind.need<engine::Widget>("img_enemy");
    myIcon_ = bind.need<engine::ImageView>("icon", my_);
    myBorder_ = bind.need<engine::ImageView>("border", my_);
    enemyIcon_ = bind.need<engine::ImageView>("icon", enemy_);
    enemyBorder_ = bind.need<engine::ImageView>("border", enemy_);
    myName_ = bind.need<engine::Text>("txt1");
    enemyName_ = bind.need<engine::Text>("txt2");
    if (!bind.ok()) return false;
    // Read before post() moves the banners off stage; read later, they could be positions from the
    // middle of a flight.
    myPlace_ = my_->getPosition();
    enemyPlace_ = enemy_->getPosition();
    return true;
}

bool PVPStart::post(engine::EngineObject* target, engine::VoidHandler callback) {
    // Only a complete pair replaces the stored one; if either is null, the earlier target and
    // callback stay.
    if (target && callback) {
        target_.reset(target);
        callback_ = callback;
    }
    // A sequence left from an earlier showing could otherwise call onClash(), onLeave() or close()
    // in the middle of this one.
    for (engine::Widget* w : {bg_, vs_, my_, enemy_, static_cast<engine::Widget*>(myName_),
                              static_cast<engine::Widget*>(enemyName_)})
        w->stopAllActions();
    bg_->setOpacity(kBackgroundOpacity);
    vs_->setVisible(false);
    vs_->setScale(kSmall);
    vs_->setOpacity(255);
    // With a layout x of 300, the player's banner starts at -200, flies to 420 in onEnter() and
    // settles back at 300 in onClash(). The enemy's does the same mirrored.
    my_->setPosition(myPlace_ - engine::Point{kOffStage, 0});
    enemy_->setPosition(enemyPlace_ + engine::Point{kOffStage, 0});
    for (engine::Widget* banner : {my_, enemy_}) {
        banner->setScale(1.0f);
        banner->setOpacity(255);
    }
    myName_->setOpacity(0);
    enemyName_->setOpacity(0);

    game::pvp::PvpManager* ladder = game::pvp::PvpManager::getInstance();
    const game::pvp::PvpManager::PvpData* opponent = ladder->getPvpData();
    // Without an opponent the banner is still filled, with side 0, level 0 and an empty name, so
    // nothing from an earlier opponent remains.
    fillBanner(enemyBorder_, enemyIcon_, enemyName_, opponent ? opponent->side : 0,
               opponent ? opponent->level : 0, opponent ? opponent->name : std::string());
    fillBanner(myBorder_, myIcon_, myName_, ladder->getPvpBorder(), ladder->getLevel(),
               game::Game::getInstance()->getName());
    return true;
}

void PVPStart::onEnter() {
    BaseWindow::onEnter();
    my_->runAction(engine::Sequence::create(engine::DelayTime::create(1.4f),
                                            engine::EaseBackOut::create(engine::MoveTo::create(
                                                0.6f, myPlace_ + engine::Point{kOvershoot, 0}))));
    // Same timing as the player's banner, but only this sequence ends in onClash(), so the clash
    // starts once: 1.4 + 0.6 + 0.2 = 2.2 s.
    enemy_->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.4f),
        engine::EaseBackOut::create(
            engine::MoveTo::create(0.6f, enemyPlace_ - engine::Point{kOvershoot, 0})),
        engine::DelayTime::create(0.2f),
        engine::CallFunc::create(this, engine::handler(&PVPStart::onClash))));
}

void PVPStart::onClash() {
    const EffectData data{utils::ConfigManager::getInstance()->getInteger("PVPStartEffect"), 0, 0};
    // An effect still held must go first, or overwriting effect_ would lose its retain.
    dropEffect();
    if (battlefield::bullet::Effect* effect = battlefield::bullet::Effect::create(&data)) {
        effect_ = effect;
        effect_->retain();
        effect_->bind(this, engine::handler(&PVPStart::onEffectEnd));
        effect_->setAnchorPoint({0.5f, 0.5f});
        effect_->setPosition(vs_->getPosition());
        getRoot()->addChild(effect_, kEffectZ);
        effect_->start(false);
    }
    myName_->runAction(engine::FadeIn::create(0.5f));
    enemyName_->runAction(engine::FadeIn::create(0.5f));
    my_->runAction(engine::EaseBounceOut::create(engine::MoveTo::create(1.0f, myPlace_)));
    enemy_->runAction(engine::EaseBounceOut::create(engine::MoveTo::create(1.0f, enemyPlace_)));
    vs_->setVisible(true);
    // The VS sign carries the next link: 0.6 s to grow and 1.6 s to stand, then onLeave(). This
    // doesn't depend on the effect, whose end only drops it.
    vs_->runAction(engine::Sequence::create(
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.6f, 1.0f)),
        engine::DelayTime::create(1.6f),
        engine::CallFunc::create(this, engine::handler(&PVPStart::onLeave))));
}

void PVPStart::onEffectEnd(engine::Node*) { dropEffect(); }

void PVPStart::dropEffect() {
    if (!effect_) return;
    battlefield::bullet::Effect* effect = effect_;
    // Cleared before the effect is stopped, so a nested call would return at once and not release
    // twice. The release comes last because removal from the parent may give up the other
    // reference.
    effect_ = nullptr;
    effect->stop();
    effect->removeFromParentAndCleanup(true);
    effect->release();
}

void PVPStart::onLeave() {
    bg_->runAction(engine::FadeOut::create(1.0f));
    for (engine::Widget* w :
         {static_cast<engine::Widget*>(myName_), static_cast<engine::Widget*>(enemyName_), vs_})
        w->runAction(engine::FadeOut::create(0.5f));
    my_->runAction(flyOff(kMyCorner));
    enemy_->runAction(engine::Sequence::create(
        flyOff(kEnemyCorner), engine::CallFunc::create(this, engine::handler(&PVPStart::close))));
}

void PVPStart::onExit() {
    dropEffect();
    // Cleared before the call, which may open this window again.
    const engine::Retained<engine::EngineObject> target = target_;
    const engine::VoidHandler callback = callback_;
    // The local copy still holds a reference, so this reset can't free the target before its
    // callback runs.
    target_.reset();
    callback_ = nullptr;
    if (target && callback) (target.get()->*callback)();
    BaseWindow::onExit();
}

}  // namespace ui::window::pvp
