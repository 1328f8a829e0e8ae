// What the country confirmations (unlock 50, upgrade 49) share: the opener's
// callback, held from post until the popup leaves the screen and called there
// once with the result (kCancelled unless OK acted); the panel "bg" popping
// in; and the leave, which scales the panel away before closing.
#pragma once

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window/held_callback.h"

namespace engine {
class Node;
class Widget;
}  // namespace engine

namespace ui::window::Private {

// Scale steps of a popup's pop-in from 0.01: (scale, seconds) each.
struct PopStep {
    float scale, seconds;
};
// Runs the steps on the node, then `done` on `target` when given.
void popIn(engine::Node* node, const PopStep (&steps)[3], engine::EngineObject* target = nullptr,
           engine::VoidHandler done = nullptr);
inline constexpr PopStep kConfirmPop[3] = {{1.05f, 0.2f}, {0.97f, 0.12f}, {1.0f, 0.1f}};

class CountryConfirm : public BaseWindow_3<int, engine::EngineObject*, engine::IntHandler> {
public:
    static constexpr int kCancelled = -5;
    static constexpr float kLeaveSeconds = 0.1f;

    int getCountry() const { return country_; }
    int getResult() const { return result_; }
    bool isReady() const { return ready_; }

    // The handlers on, then the pop-in; the callback runs on the way out.
    void onEnter() override;
    void onExit() override;

protected:
    // The state of one opening.
    void start(int country, engine::EngineObject* target, engine::IntHandler callback);
    // Scales the panel to 0, then closes; once per opening.
    void leave();
    // OK released while ready: stores the action's result and leaves.
    template <class Action>
    void accept(Action action) {
        if (!ready_) return;
        ready_ = false;
        result_ = action();
        leave();
    }
    // Attaches (or detaches) the window's touch handlers.
    virtual void bindHandlers(bool on) = 0;

    engine::Widget* panel_ = nullptr;  // "bg", in the root's tree

private:
    int country_ = 0;
    int result_ = kCancelled;
    bool ready_ = false;
    bool leaving_ = false;
    HeldCallback<engine::IntHandler> callback_;
};

}  // namespace ui::window::Private
