/*
 * Queues functions from any thread and runs them in batches where drainEngineThreadQueue is
 * called, and keeps hooks to run when the engine state is reset. The mutex guards entries alone;
 * batch and draining are used without it, so drains belong on one thread.
 */
#include "engine/base/engine_thread.h"

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> entries;
    // The batch a drain runs, kept between frames so that a drain allocates
    // nothing; a drain inside a drain runs a batch of its own.
    std::deque<std::function<void()>> batch;
    bool draining = false;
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
    Queue& q = queue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (q.entries.empty()) return 0;
    }
    std::optional<std::deque<std::function<void()>>> own;
    std::deque<std::function<void()>>* batch = q.draining ? &own.emplace() : &q.batch;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        // Swapped out so that the functions run without the lock: one that calls runOnEngineThread
        // does not deadlock, and what it adds waits for a later drain.
        batch->swap(q.entries);
    }
    const bool outer = !q.draining;
    q.draining = true;
    int n = 0;
    for (auto& fn : *batch) {
        fn();
        ++n;
    }
    batch->clear();
    if (outer) q.draining = false;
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
    // Taken out first, so each hook runs once and one added by a hook waits for the next reset.
    // The newest hook runs first.
    hooks.swap(resetHooks());
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
}

}  // namespace detail
}  // namespace engine
