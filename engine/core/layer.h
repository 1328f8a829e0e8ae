// Scene and Layer.
//
// Both have the window size as content size and the anchor (0, 0). A layer
// with the keypad enabled is registered with the director's keypad dispatcher
// only while it is on the stage, and one with touch enabled with its touch
// dispatcher the same way: OneByOne as a targeted delegate with its priority
// and swallow flag, AllAtOnce (the default) as a standard delegate with its
// priority. Changing a touch setting while registered registers it anew.
#pragma once

#include "engine/core/keypad.h"
#include "engine/core/node.h"
#include "engine/core/touch.h"

namespace engine {

class Scene : public Node {
public:
    // Autoreleased.
    static Scene* create();
    bool init() override;
};

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public KeypadDelegate, public TouchDelegate {
public:
    // Autoreleased.
    static Layer* create();
    bool init() override;

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }

    void onEnter() override;
    void onExit() override;

private:
    void registerTouch();
    void unregisterTouch();
    // Registers again with the new settings when registered.
    void touchSettingsChanged();

    bool keypadEnabled_ = false;
    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
};

}  // namespace engine
