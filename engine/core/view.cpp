/*
 * Keeps the frame and design sizes of the window, leaving the stored values as they were when a
 * new size is unusable.
 */
#include "engine/core/view.h"

#include "engine/base/log.h"

namespace engine {

View* View::create() { return autoreleased(new View); }

void View::setFrameSize(float width, float height) {
    // Written as a negated > so that NaN is refused too: NaN <= 0 would be false and let it
    // through.
    if (!(width > 0) || !(height > 0)) {
        detail::engineLog("view frame size %gx%g ignored", width, height);
        return;
    }
    frameSize_ = {width, height};
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0) || !(height > 0)) {
        detail::engineLog("design resolution %gx%g ignored", width, height);
        return;
    }
    designSize_ = {width, height};
    policy_ = policy;
}

}  // namespace engine
