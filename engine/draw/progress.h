// ProgressNode: a bar or radial progress over a sprite, recorded only.
//
// It retains its sprite and takes the sprite's content size. The percentage
// is clamped to 0..100 (not-a-number counts as 0). Defaults: Radial, mid
// point (0.5, 0.5), change rate (1, 1), 0 %. The anchor is the centre.
#pragma once

#include "engine/core/node.h"

namespace engine {

class Sprite;

enum class ProgressType { Radial, Bar };

class ProgressNode : public Node {
public:
    // Null (logged) without a sprite. Autoreleased.
    static ProgressNode* create(Sprite* sprite);
    ~ProgressNode() override;
    bool init() override;

    void setType(ProgressType type) { type_ = type; }
    ProgressType getType() const { return type_; }
    void setMidpoint(const Point& midpoint) { midpoint_ = midpoint; }
    const Point& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Point& rate) { barChangeRate_ = rate; }
    const Point& getBarChangeRate() const { return barChangeRate_; }
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    Sprite* getSprite() const { return sprite_; }

private:
    explicit ProgressNode(Sprite* sprite);

    Sprite* sprite_;
    ProgressType type_ = ProgressType::Radial;
    Point midpoint_{0.5f, 0.5f};
    Point barChangeRate_{1, 1};
    float percentage_ = 0;
};

}  // namespace engine
