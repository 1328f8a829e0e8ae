// HostMonitor: tells the user of the host how start-up goes: one line per
// finished step, and the splash screen's percentage and text whenever they
// change.
#pragma once

#include <string>

#include "engine/base/object.h"

class HostMonitor : public engine::EngineObject {
public:
    // Starts watching; the start-up sequencer must exist.
    void start();
    void stop();

private:
    void onProcess(engine::EngineObject* code);
    void onError(engine::EngineObject* code);
    void onFinish(engine::EngineObject*);
    void watch(float dt);

    bool watching_ = false;
    std::string percent_;
    std::string text_;
};
