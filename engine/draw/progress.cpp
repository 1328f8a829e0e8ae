/*
 * Pairs a sprite with a progress value; the sprite's size is copied once, in init(), so resizing
 * the sprite later does not reach this node.
 */
#include "engine/draw/progress.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/draw/sprite.h"

namespace engine {

ProgressNode* ProgressNode::create(Sprite* sprite) {
    if (!sprite) {
        detail::engineLog("progress node without a sprite refused");
        return nullptr;
    }
    return initialized(new ProgressNode(sprite));
}

ProgressNode::ProgressNode(Sprite* sprite) : sprite_(sprite) { sprite_->retain(); }

ProgressNode::~ProgressNode() { sprite_->release(); }

bool ProgressNode::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(sprite_->getContentSize());
    return true;
}

void ProgressNode::setPercentage(float percent) {
    // NaN is tested first because std::clamp would pass it through. 150 becomes 100 and -5 becomes
    // 0.
    percentage_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

}  // namespace engine
