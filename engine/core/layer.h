// Scene and Layer.
//
// Both have the window size as content size and the anchor (0, 0). A layer
// with the keypad enabled is registered with the director's keypad dispatcher
// only while it is on the stage. The touch settings are recorded here; the
// touch dispatcher registers layers with touch enabled the same way.
#pragma once

#include "engine/core/keypad.h"
#include "engine/core/node.h"

namespace engine {

class Scene : public Node {
public:
    // Autoreleased.
    static Scene* create();
    bool init() override;
};

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public KeypadDelegate {
public:
    // Autoreleased.
    static Layer* create();
    bool init() override;

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode) { touchMode_ = mode; }
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int priority) { touchPriority_ = priority; }
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
    bool isSwallowsTouches() const { return swallowsTouches_; }

    void onEnter() override;
    void onExit() override;

private:
    bool keypadEnabled_ = false;
    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
};

}  // namespace engine
