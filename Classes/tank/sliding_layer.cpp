/*
 * Turns pages by comparing where a finger went down with where it lifts. touchBegan stores the
 * start, touchMoved only marks that a move happened, and touchEnded picks the page and lays it out
 * with its neighbours. Pages keep the position and visibility they came with until the first lift.
 */
#include "tank/sliding_layer.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/touch.h"
#include "engine/draw/sprite.h"

namespace {

void logAssertion(const char* function, int line) {
    engine::log("%s function:%s line:%d", __FILE__, function, line);
}

}  // namespace

SlidingLayer* SlidingLayer::create() { return engine::initialized(new SlidingLayer); }

bool SlidingLayer::init() {
    if (!engine::Layer::init()) return false;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

void SlidingLayer::AddSprite(engine::Sprite* sprite) {
    if (sprite == nullptr) {
        logAssertion("AddSprite", __LINE__);
        return;
    }
    pages_.emplace_back(sprite);
}

void SlidingLayer::resetPage() {
    currentPage_ = 0;
    touchStart_ = {-1, -1};
    moved_ = false;
}

bool SlidingLayer::touchBegan(engine::Touch* touch) {
    touchStart_ = touch->getLocation();
    moved_ = false;
    return true;
}

void SlidingLayer::touchMoved(engine::Touch*) { moved_ = true; }

void SlidingLayer::touchEnded(engine::Touch* touch) {
    // Without pages the upper bound below would be -1, under the lower bound 0, which std::clamp
    // does not allow.
    if (pages_.empty()) return;
    const float x = touch->getLocation().x;
    if (x > touchStart_.x && x - touchStart_.x >= kSwipeDistance)
        --currentPage_;
    else if (x < touchStart_.x && touchStart_.x - x >= kSwipeDistance)
        ++currentPage_;
    // With three pages, a swipe from x 300 to 250 on page 2 counts up to 3 and is clamped back to
    // 2.
    currentPage_ = std::clamp(currentPage_, 0, static_cast<int>(pages_.size()) - 1);
    showCurrentPage();
}

void SlidingLayer::showCurrentPage() {
    placePage(currentPage_, {0, 0}, true);
    // A swipe moves the index by one at most, so the page just left is among these neighbours.
    if (currentPage_ > 0) placePage(currentPage_ - 1, {kAwayX, 0}, false);
    if (currentPage_ + 1 < static_cast<int>(pages_.size()))
        placePage(currentPage_ + 1, {kAwayX, 0}, false);
}

void SlidingLayer::placePage(int index, const engine::Point& where, bool visible) {
    engine::Sprite* page = pages_[static_cast<size_t>(index)].get();
    page->setPosition(where);
    page->setVisible(visible);
}
