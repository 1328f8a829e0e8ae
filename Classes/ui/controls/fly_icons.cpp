/*
 * Flies copies of a resource's icon to the top bar and credits the gain. setData and bind store
 * what startFly needs; startFly looks the kind up in a table, launches the icons and puts a timer
 * on the widget, which ends in stopImmediately: credit, callback, then reset. An interrupted
 * flight goes through cutShort or the destructor instead and credits without the callback. flying_
 * says that a credit is still owed, and credited_ prevents a second one.
 */
#include "ui/controls/fly_icons.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "engine/base/values.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/root/money_type.h"
#include "ui/controls/resource_looks.h"

namespace ui::controls {

namespace {

struct FlyKindRow {
    FlyKind kind;
    Resource look;
    engine::Point target;  // the resource's counter in the top bar
    // Empty means kDefaultIconCount icons, whatever the amount.
    std::optional<game::FlyIconCode> countCode;
    void (*credit)(unsigned amount);
};

void creditCash(unsigned n) { game::Game::getInstance()->addMoney(MoneyType::Cash, n); }
void creditCoin(unsigned n) { game::Game::getInstance()->addMoney(MoneyType::Coin, n); }
void creditEnergy(unsigned n) { game::Game::getInstance()->addEnergy(n); }
// The cast back to int loses nothing, since credit() passes on only amounts that began as a
// positive int.
void creditExperience(unsigned n) {
    game::role::RoleManager::getInstance()->addExperience(static_cast<int>(n));
}

constexpr std::array<FlyKindRow, 4> kKinds = {{
    {FlyKind::Cash, Resource::Cash, {990, 705}, game::FlyIconCode::Cash, &creditCash},
    {FlyKind::Coin, Resource::Coin, {745, 705}, game::FlyIconCode::Coin, &creditCoin},
    {FlyKind::Energy, Resource::Energy, {510, 705}, game::FlyIconCode::Energy, &creditEnergy},
    {FlyKind::Experience,
     Resource::Experience,
     {150, 705},
     game::FlyIconCode::Experience,
     &creditExperience},
}};
constexpr FlyKindRow kOtherKind = {
    FlyKind::None, Resource::Coin, {745, 705}, std::nullopt, nullptr};
constexpr int kDefaultIconCount = 2;

const FlyKindRow& rowOf(FlyKind kind) {
    for (const FlyKindRow& row : kKinds)
        if (row.kind == kind) return row;
    return kOtherKind;
}

}  // namespace

FlyIcons* FlyIcons::create() {
    auto* fly = new FlyIcons();
    if (!fly->init()) {
        fly->release();
        return nullptr;
    }
    fly->autorelease();
    return fly;
}

// With flying_ still set, neither a landing nor an early end has credited yet. A widget that never
// started credits nothing here.
FlyIcons::~FlyIcons() {
    if (flying_) credit();
    if (icons_) clearIcons();
}

void FlyIcons::setData(FlyKind kind, int amount, engine::Layout* layout,
                       engine::ImageView* sourceFrame, engine::ImageView* sourceIcon) {
    kind_ = kind;
    amount_ = amount;
    layout_ = layout;
    sourceFrame_ = sourceFrame;
    sourceIcon_ = sourceIcon;
}

void FlyIcons::bind(engine::EngineObject* target, engine::VoidHandler callback) {
    target_ = target;
    callback_ = callback;
}

void FlyIcons::startFly() {
    // Without an animation the owner still gets its callback, and a known kind its credit.
    if (!sourceIcon_ || !sourceFrame_ || !layout_ || kind_ == FlyKind::None) {
        stopImmediately();
        return;
    }
    const FlyKindRow& row = rowOf(kind_);
    const int count =
        row.countCode ? game::Game::getFlyIconNum(*row.countCode, amount_) : kDefaultIconCount;
    // World coordinates, used below unconverted as child positions, as is the target; this widget
    // must therefore lie at the world origin.
    const engine::Point start = sourceFrame_->convertToWorldSpace(sourceIcon_->getPosition());

    if (icons_) clearIcons();
    icons_ = engine::Array::create();
    icons_->retain();
    float longest = 0;
    for (int i = 0; i < count; ++i) {
        engine::ImageView* icon =
            engine::ImageView::create(lookOf(row.look).icon, engine::TextureType::Frame);
        if (!icon) continue;
        icon->setScale(kIconScale);
        addChild(icon, kIconZOrder);
        icons_->addObject(icon);
        const long r1 = lrand48();
        const long r2 = lrand48();
        icon->setPosition(start.x + static_cast<float>(r1 % 50),
                          start.y + static_cast<float>(r2 % 50));
        // Flights last 1.0 to 1.4 seconds after a delay of 0 to 0.198. If the last icon to land
        // has duration 1.3 and delay 0.1, longest is 1.4 and the end action waits 1.41.
        const float duration = 1.0f + static_cast<float>(lrand48() % 5) / 10.0f;
        const float delay = static_cast<float>(lrand48() % 100) * 0.002f;
        icon->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay),
            engine::Spawn::create(
                engine::EaseSineInOut::create(engine::MoveTo::create(duration, row.target)),
                engine::FadeOut::create(duration))));
        longest = std::max(longest, delay + duration);
    }
    flying_ = true;
    // The timer runs on the widget, not on an icon, so the end comes even if no icon was created;
    // the wait is then 0.01 seconds.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(longest + 0.01f),
        engine::CallFunc::create(this, engine::handler(&FlyIcons::onFlyEnd))));
}

void FlyIcons::stopImmediately() {
    // The callback or reset may drop the last other reference, so the widget holds itself until
    // the method returns.
    engine::Retained<FlyIcons> hold(this);
    stopAllActions();
    flying_ = false;
    credit();
    // Copied and cleared before the call, so a callback that re-enters this method is not called
    // twice. kind_ and amount_ are still set while it runs.
    engine::EngineObject* target = target_;
    const engine::VoidHandler callback = callback_;
    target_ = nullptr;
    callback_ = nullptr;
    if (target && callback) (target->*callback)();
    reset();
}

void FlyIcons::reset() {
    engine::Retained<FlyIcons> hold(this);
    // Must precede the clearing below, because credit() reads kind_ and amount_. After
    // stopImmediately it does nothing, as flying_ is already false.
    cutShort();
    clearIcons();
    stopAllActions();
    kind_ = FlyKind::None;
    amount_ = 0;
    layout_ = nullptr;
    sourceFrame_ = nullptr;
    sourceIcon_ = nullptr;
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
}

void FlyIcons::clearIcons() {
    if (!icons_) return;
    engine::Array* icons = icons_;
    icons_ = nullptr;
    for (unsigned i = 0; i < icons->count(); ++i) {
        auto* icon = dynamic_cast<engine::Node*>(icons->objectAtIndex(i));
        if (!icon) continue;
        icon->stopAllActions();
        icon->removeAllChildrenWithCleanup(true);
        icon->removeFromParentAndCleanup(true);
    }
    icons->removeAllObjects();
    icons->release();
}

void FlyIcons::onExit() {
    // Leaving the stage stops every action for good (windows leave with
    // clean-up), so the flight ends here, without its owner.
    const bool interrupted = flying_;
    // The saved flag is needed because cutShort clears flying_. A widget not in flight only passes
    // the exit on.
    if (interrupted) {
        cutShort();
        clearIcons();
        stopAllActions();
    }
    engine::Widget::onExit();
    if (interrupted) removeFromParentAndCleanup(true);
}

void FlyIcons::cutShort() {
    if (!flying_) return;
    flying_ = false;
    target_ = nullptr;
    callback_ = nullptr;
    credit();
}

void FlyIcons::credit() {
    if (credited_) return;
    credited_ = true;
    const FlyKindRow& row = rowOf(kind_);
    // The test also protects the cast: -1 would become a huge unsigned amount.
    if (row.credit && amount_ > 0) row.credit(static_cast<unsigned>(amount_));
}

}  // namespace ui::controls
