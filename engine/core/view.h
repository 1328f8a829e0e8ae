// View: the headless window. Nothing is shown; the frame size, the design
// resolution and its policy are recorded. The headless frame equals the design
// size, so screen points are design points.
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/object.h"

namespace engine {

// Recorded only: every policy maps design points one to one.
enum class ResolutionPolicy { ShowAll, ExactFit, NoBorder };

class View : public EngineObject {
public:
    static constexpr float kDefaultWidth = 1280;
    static constexpr float kDefaultHeight = 720;

    // Autoreleased; frame and design size 1280 x 720, ShowAll.
    static View* create();

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

private:
    Size frameSize_{kDefaultWidth, kDefaultHeight};
    Size designSize_{kDefaultWidth, kDefaultHeight};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
};

}  // namespace engine
