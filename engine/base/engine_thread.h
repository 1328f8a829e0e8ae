// The engine-thread queue and the reset hooks of the engine's singletons.
//
// runOnEngineThread may be called from any thread; the entries run on the
// engine thread at the start of the next frame, in posting order. An entry
// posted while the queue runs waits for the following frame.
#pragma once

#include <functional>

namespace engine {

void runOnEngineThread(std::function<void()> fn);

namespace detail {

// Runs the entries queued before this call; returns how many ran.
int drainEngineThreadQueue();
void clearEngineThreadQueue();

// A singleton of the engine registers how to forget itself; the test harness
// resets them all (newest first) to give each test a fresh engine.
void addResetHook(std::function<void()> hook);
void resetEngineState();

}  // namespace detail
}  // namespace engine
