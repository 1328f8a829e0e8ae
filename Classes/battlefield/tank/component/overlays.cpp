/*
 * Draws a unit's life bar, with a badge for type, ring, level and stage, and a layer of effects
 * for its buffs. The bar keeps a value and a maximum, and update cuts the fill to their share
 * after a change. The buff layer holds up to two icons and one body effect; a new one takes the
 * old one's place through drop, which also empties the layer when it leaves the scene.
 */
#include "battlefield/tank/component/overlays.h"

#include <algorithm>
#include <string>

#include "battlefield/bullet/effect.h"
#include "battlefield/tank/base_tank.h"
#include "engine/assets/frame_cache.h"
#include "engine/draw/label.h"
#include "utils/config/army_tables.h"
#include "utils/config/unit_tables.h"

namespace battlefield::tank::component {

namespace {

const engine::Color3 kLevelColour{251, 218, 138};

// Gives null and adds nothing when the frame is missing, so callers must check before using the
// result.
engine::Sprite* childSprite(engine::Node* parent, const std::string& frame,
                            const engine::Point& anchor, const engine::Point& position) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite);
    return sprite;
}

}  // namespace

// Returns what was really taken, negative for a heal. With 30 of 100, a d of 50 leaves 0 and
// returns 30, while a d of -90 stops at 100 and returns -70. A d of 0 leaves the value alone even
// if it is above the maximum.
int subtractWithin(int& value, int maximum, int d) {
    if (d == 0) return 0;
    const int old = value;
    // In 64 bits: a hit of INT_MIN or a huge heal must not overflow.
    const long long wanted = static_cast<long long>(value) - d;
    // The upper bound is raised to at least 0 because clamp requires that it not lie below the
    // lower one.
    value = static_cast<int>(std::clamp<long long>(wanted, 0, std::max(maximum, 0)));
    return old - value;
}

// ---- _BloodBar ----

_BloodBar* _BloodBar::create(_BaseTank* unit) { return initialisedFor(new _BloodBar(), unit); }

bool _BloodBar::init(_BaseTank* unit) {
    engine::SpriteFrame* background =
        engine::SpriteFrameCache::instance().spriteFrameByName(kBackground);
    if (background == nullptr || !engine::Sprite::init()) return false;
    setDisplayFrame(background);
    tank_ = unit;
    // A bar without a unit is drawn as team 1, in green, and its plate stays bare.
    const int team = unit ? unit->getTeam() : 1;
    fill_ = childSprite(this, team == 2 ? kRed : kGreen, {0, 0}, {1, 1});
    plate_ = childSprite(this, "battle/info_bg.png", {1, 0}, {5, 0});
    if (plate_ != nullptr && unit != nullptr) {
        const engine::Point iconAt{-10, 11};
        childSprite(plate_, "battle/tank_sicon" + std::to_string(unit->getType()) + ".png",
                    {0.5f, 0.5f}, iconAt);
        const TankConfig* config = unit->getConfig();
        const int ring = config ? config->lifeBarStyle : 0;
        childSprite(plate_, "ui/icon/tankBorder/tankRing" + std::to_string(ring) + ".png",
                    {0.5f, 0.5f}, ring == 5 ? engine::Point{10, 11} : iconAt);
        if (unit->getTankData() != nullptr) {
            engine::Label* level =
                engine::Label::create(std::to_string(unit->getTankData()->level), "Aria", 14);
            level->setAnchorPoint({0.5f, 0.5f});
            level->setPosition(19, 9);
            level->setColor(kLevelColour);
            plate_->addChild(level);
            // The pictures count from 1, so a config stage of 0 shows battle/1.png, as does a unit
            // without a config.
            const int stage = config ? config->stage + 1 : 1;
            childSprite(plate_, "battle/" + std::to_string(stage) + ".png", {0.5f, 1},
                        {iconAt.x, iconAt.y - 5});
        }
    }
    update();
    return true;
}

void _BloodBar::change() {
    if (fill_ != nullptr && tank_ != nullptr) {
        // The colour is chosen from the team again, for a unit that has changed sides; update then
        // cuts the new picture to the current share.
        engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().spriteFrameByName(
            tank_->getTeam() == 2 ? kRed : kGreen);
        if (frame != nullptr) fill_->setDisplayFrame(frame);
    }
    update();
}

void _BloodBar::setMax(int maximum) {
    if (maximum == max_) return;
    max_ = maximum;
    // A lower maximum takes the value down with it, but a higher one does not restore it: 80 of
    // 100 becomes 60 of 60, then 60 of 100.
    value_ = std::min(value_, maximum);
    update();
}

int _BloodBar::setValueSub(int d) {
    const int removed = subtractWithin(value_, max_, d);
    if (d != 0) update();
    return removed;
}

void _BloodBar::show(int value, int maximum) {
    max_ = maximum;
    // Clamped against the new maximum, which is why max_ is set first.
    value_ = std::clamp(value, 0, std::max(maximum, 0));
    update();
}

void _BloodBar::update() {
    if (fill_ == nullptr) return;
    const engine::Size size = getContentSize();
    // A maximum of 0 gives an empty bar instead of a division by zero. The fill starts at (1, 1),
    // so it is 2 narrower than the background: at a width of 52, 30 of 60 draws (52 - 2) x 0.5 =
    // 25.
    const float share = max_ > 0 ? static_cast<float>(value_) / static_cast<float>(max_) : 0.0f;
    fill_->setTextureRect(engine::Rect(0, 0, (size.width - 2) * share, size.height - 1));
}

void _BloodBar::clear() {
    if (fill_ != nullptr) fill_->removeFromParentAndCleanup(true);
    // With the pointers null, later calls to change and update skip the fill, and a second clear
    // does nothing.
    fill_ = nullptr;
    if (plate_ != nullptr) {
        plate_->removeAllChildrenWithCleanup(true);
        plate_->removeFromParentAndCleanup(true);
    }
    plate_ = nullptr;
}

// ---- _BuffEffect ----

_BuffEffect* _BuffEffect::create(_BaseTank* unit) {
    return initialisedFor(new _BuffEffect(), unit);
}

bool _BuffEffect::init(_BaseTank* unit) {
    if (!engine::Layer::init()) return false;
    tank_ = unit;
    setContentSize(engine::Size(100, 40));
    updateEffect(nullptr, nullptr);
    return true;
}

// Takes the pointer by reference and nulls it, so dropping the same effect twice is harmless.
void _BuffEffect::drop(bullet::Effect*& effect) {
    if (effect == nullptr) return;
    effect->stop();
    effect->removeFromParentAndCleanup(true);
    effect = nullptr;
}

void _BuffEffect::updateEffect(const EffectData* first, const EffectData* second) {
    drop(first_);
    drop(second_);
    const int n = (first != nullptr) + (second != nullptr);
    // A second effect without a first shows nothing; the old icons are gone by then either way.
    if (n == 0 || first == nullptr) return;
    const auto place = [this](const EffectData* data, int x) {
        bullet::Effect* icon = bullet::Effect::create(data);
        if (icon == nullptr) return icon;
        addChild(icon);
        icon->setAnchorPoint({0.5f, 0.5f});
        icon->setPosition(static_cast<float>(x), 0);
        icon->start(false);
        return icon;
    };
    // A lone icon is centred; of a pair, the first goes right and the second left.
    first_ = place(first, n == 1 ? kCentreX : kRightX);
    if (n == 2) second_ = place(second, kLeftX);
}

void _BuffEffect::updateBodyEffect(int buffId, const BuffConfig* buff, bool remove) {
    if (remove) {
        // A removal counts only for the buff now shown, so a late one for a buff already replaced
        // leaves its successor alone.
        if (buffId == bodyBuff_ && body_ != nullptr) {
            bodyBuff_ = -1;
            drop(body_);
        }
        return;
    }
    // The same buff again keeps its effect playing instead of restarting it.
    if (buffId == bodyBuff_) return;
    drop(body_);
    bodyBuff_ = buffId;
    if (buff == nullptr) return;
    body_ = bullet::Effect::create(&buff->bodyEffect);
    if (body_ == nullptr) return;
    addChild(body_);
    body_->setAnchorPoint({0.5f, 0.5f});
    body_->start(true);
    // The layer's own height is taken off so that the configured y counts from the layer's parent:
    // with the layer at 60 and a y of 10, the effect sits at -50 in the layer.
    body_->setPosition(buff->bodyEffect.x, buff->bodyEffect.y - getPositionY());
}

void _BuffEffect::onExit() {
    drop(first_);
    drop(second_);
    drop(body_);
    engine::Layer::onExit();
}

}  // namespace battlefield::tank::component
