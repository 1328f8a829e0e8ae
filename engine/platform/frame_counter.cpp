/*
 * Keeps one process-wide callback behind a mutex and asks it for the current frame number.
 */
#include "engine/platform/frame_counter.h"

#include <mutex>

namespace engine {
namespace {

std::mutex& counterMutex() {
    static std::mutex m;
    return m;
}

std::function<int64_t()>& counter() {
    static std::function<int64_t()> fn;
    return fn;
}

}  // namespace

void setFrameCounter(std::function<int64_t()> fn) {
    std::lock_guard<std::mutex> lock(counterMutex());
    counter() = std::move(fn);
}

int64_t currentRecordFrame() {
    // Calling a copy after the lock is released lets the counter itself call setFrameCounter
    // without deadlock.
    std::function<int64_t()> fn;
    {
        std::lock_guard<std::mutex> lock(counterMutex());
        fn = counter();
    }
    return fn ? fn() : 0;
}

}  // namespace engine
