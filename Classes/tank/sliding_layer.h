// SlidingLayer: a layer of horizontally paged sprites turned by a swipe.
//
//   SlidingLayer* pages = SlidingLayer::create();
//   pages->AddSprite(first);  pages->AddSprite(second);  pages->AddSprite(third);
//
// It claims single touches (OneByOne). A lift 50 px or more to the right of
// where the finger went down turns one page back, 50 px or more to the left
// one page forward, within the first and last page; then the current page
// sits at (0, 0) and shows, and its neighbours move out of sight at
// (-10000, 0) and hide. Pages further away keep their place. Nothing moves
// while the finger moves.
//
// The pages are held by the layer (they need not be its children).
//
// Engine thread only.
#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/core/layer.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class SlidingLayer : public engine::Layer {
public:
    static constexpr float kSwipeDistance = 50;
    static constexpr float kAwayX = -10000;

    // Autoreleased.
    static SlidingLayer* create();
    bool init() override;

    // Appends a page; a null sprite writes an assertion line and adds nothing.
    void AddSprite(engine::Sprite* sprite);
    // Page 0, no touch start, not moved.
    void resetPage();

    int getCurrentPage() const { return currentPage_; }
    size_t getPageCount() const { return pages_.size(); }
    bool hasMoved() const { return moved_; }
    const engine::Point& getTouchStart() const { return touchStart_; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

private:
    SlidingLayer() = default;
    // Shows the current page and puts its neighbours away.
    void showCurrentPage();
    void placePage(int index, const engine::Point& where, bool visible);

    int currentPage_ = 0;
    std::vector<engine::Retained<engine::Sprite>> pages_;
    engine::Point touchStart_{-1, -1};
    bool moved_ = false;
};
