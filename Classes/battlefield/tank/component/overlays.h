// The overlays above a unit: _BloodBar, the HP bar with its information
// plate (type icon, ring, level, stage), and _BuffEffect, up to two buff
// icons above the unit and one looping effect drawn on it. Both are children
// of the unit, made by its bind; a unit works without either.
//
// Engine thread only.
#pragma once

#include "engine/core/layer.h"
#include "engine/draw/sprite.h"

struct BuffConfig;
struct EffectData;

namespace battlefield::bullet {
class Effect;
}

namespace battlefield::tank {
class _BaseTank;
}

namespace battlefield::tank::component {

// Subtracts d (negative d adds) from value, kept within 0 and maximum; gives
// old - new.
int subtractWithin(int& value, int maximum, int d);

class _BloodBar : public engine::Sprite {
public:
    static constexpr const char* kBackground = "battle/bloodBg.png";
    static constexpr const char* kGreen = "battle/bloodGreen.png";
    static constexpr const char* kRed = "battle/bloodRed.png";

    // Null when the background picture does not exist.
    static _BloodBar* create(_BaseTank* unit);
    bool init(_BaseTank* unit);
    // The fill takes the colour of the unit's current side.
    void change();
    void setMax(int maximum);
    int getMax() const { return max_; }
    int setValueSub(int d);
    int getValue() const { return value_; }
    // Shows exactly these values (the unit's own).
    void show(int value, int maximum);
    void update();
    void clear();
    engine::Sprite* getFill() const { return fill_; }
    engine::Sprite* getPlate() const { return plate_; }

private:
    using engine::Sprite::init;
    using engine::Sprite::update;
    _BaseTank* tank_ = nullptr;
    engine::Sprite* fill_ = nullptr;
    engine::Sprite* plate_ = nullptr;
    int max_ = 100;
    int value_ = 0;
};

class _BuffEffect : public engine::Layer {
public:
    static constexpr int kCentreX = 0;
    static constexpr int kLeftX = -16;
    static constexpr int kRightX = 17;

    static _BuffEffect* create(_BaseTank* unit);
    bool init(_BaseTank* unit);
    // Shows the body effect of that buff (replacing another's), or removes
    // it when remove is set and it is that buff's.
    void updateBodyEffect(int buffId, const BuffConfig* buff, bool remove);
    // The icons: one in the centre, two at the right and the left; a second
    // without a first is not shown.
    void updateEffect(const EffectData* first, const EffectData* second);
    bullet::Effect* getFirstIcon() const { return first_; }
    bullet::Effect* getSecondIcon() const { return second_; }
    bullet::Effect* getBodyEffect() const { return body_; }
    int getBodyEffectBuff() const { return bodyBuff_; }
    void onExit() override;

private:
    using engine::Layer::init;
    void drop(bullet::Effect*& effect);

    _BaseTank* tank_ = nullptr;
    bullet::Effect* body_ = nullptr;
    int bodyBuff_ = -1;
    bullet::Effect* first_ = nullptr;
    bullet::Effect* second_ = nullptr;
};

}  // namespace battlefield::tank::component
