#include "engine/base/engine_thread.h"

#include <deque>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> entries;
};

Queue& queue() {
    static Queue q;
    return q;
}

std::vector<std::function<void()>>& resetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

}  // namespace

void runOnEngineThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queue().mutex);
    queue().entries.push_back(std::move(fn));
}

namespace detail {

int drainEngineThreadQueue() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        batch.swap(queue().entries);
    }
    int n = 0;
    for (auto& fn : batch) {
        fn();
        ++n;
    }
    return n;
}

void clearEngineThreadQueue() {
    std::lock_guard<std::mutex> lock(queue().mutex);
    queue().entries.clear();
}

void addResetHook(std::function<void()> hook) { resetHooks().push_back(std::move(hook)); }

void resetEngineState() {
    clearEngineThreadQueue();
    std::vector<std::function<void()>> hooks;
    hooks.swap(resetHooks());
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
}

}  // namespace detail
}  // namespace engine
