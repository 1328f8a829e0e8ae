// A window's callback into its opener: the target, held from the open until
// the callback is spent or forgotten, and a member function of it.
//
//   callback_.set(target, handler);   // in post
//   callback_.take();                 // in onExit: calls once, then forgets
#pragma once

#include "engine/base/handlers.h"
#include "engine/base/object.h"

namespace ui::window::Private {

template <class Handler = engine::VoidHandler>
class HeldCallback {
public:
    void set(engine::EngineObject* target, Handler handler) {
        target_.reset(target);
        handler_ = handler;
    }
    void clear() { set(nullptr, nullptr); }
    bool empty() const { return !target_ || !handler_; }

    // Calls it and keeps it; the call may reach code that clears it.
    template <class... A>
    void call(A... args) const {
        const engine::Retained<engine::EngineObject> target = target_;
        const Handler handler = handler_;
        if (target && handler) (target.get()->*handler)(args...);
    }
    // Forgets it, then calls it: once, whatever the call does.
    template <class... A>
    void take(A... args) {
        const HeldCallback spent = *this;
        clear();
        spent.call(args...);
    }

private:
    engine::Retained<engine::EngineObject> target_;
    Handler handler_ = nullptr;
};

}  // namespace ui::window::Private
