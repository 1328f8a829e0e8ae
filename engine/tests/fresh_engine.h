// A fresh engine for one test: every singleton is forgotten before and after,
// and engine log lines are collected.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/platform/frame_counter.h"

namespace engine::testing_support {

// Ties log capture and engine reset to one object's lifetime. The destructor takes the sink away
// before the members it writes to are destroyed, then clears the frame counter and resets the
// engine.
class FreshEngine {
public:
    FreshEngine() {
        detail::resetEngineState();
        // The sink holds this object's address. The mutex member makes the class non-copyable, so
        // that address stays right.
        sink_ = addLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~FreshEngine() {
        removeLogSink(sink_);
        setFrameCounter(nullptr);
        detail::resetEngineState();
    }
    // Matches a substring within one line, so an empty text matches as soon as one line was
    // collected.
    bool logged(const std::string& text) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // Returns a copy made under the lock.
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    int sink_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace engine::testing_support
