/*
 * Registers a log sink that appends each line to a store, and answers queries from that store.
 * Sink and queries take the same mutex, so lines can arrive while a test reads.
 */
#include "engine/testkit/log_capture.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine::test {

LogCapture::LogCapture() : store_(std::make_shared<Store>()) {
    // The sink captures this copy of the pointer rather than the object, so a late call still
    // finds a live store.
    std::shared_ptr<Store> store = store_;
    sinkId_ = addLogSink([store](const std::string& line) {
        std::lock_guard<std::mutex> lock(store->mutex);
        store->lines.push_back(line);
    });
}

LogCapture::~LogCapture() { removeLogSink(sinkId_); }

// Returns a copy, so the caller can walk the lines without holding the lock.
std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(store_->mutex);
    return store_->lines;
}

std::vector<std::string> LogCapture::systemLines() const {
    std::vector<std::string> all = lines();
    std::string prefix = kEngineLogPrefix;
    all.erase(std::remove_if(
                  all.begin(), all.end(),
                  [&](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; }),
              all.end());
    return all;
}

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

// Counts lines, not occurrences: a line holding the text twice adds one. An empty text matches
// every line.
size_t LogCapture::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(store_->mutex);
    return static_cast<size_t>(
        std::count_if(store_->lines.begin(), store_->lines.end(),
                      [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(store_->mutex);
    store_->lines.clear();
}

}  // namespace engine::test
