// The instance of an engine singleton: made on first use, and registered
// with the reset hooks so that a reset deletes it and the next use makes a
// fresh one.
#pragma once

#include "engine/base/engine_thread.h"

namespace engine::detail {

// slot: the singleton's own global; make: returns a new instance (a lambda
// inside the class's instance() may use a private constructor).
template <class T, class Make>
T& resettableInstance(T*& slot, Make make) {
    if (!slot) {
        slot = make();
        addResetHook([&slot] {
            delete slot;
            slot = nullptr;
        });
    }
    return *slot;
}

}  // namespace engine::detail
