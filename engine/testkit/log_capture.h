// LogCapture: records every log line while it lives (any thread).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // The lines that are not the engine's own ("engine: ...").
    std::vector<std::string> systemLines() const;
    // Whether some line contains the text.
    bool contains(const std::string& text) const;
    // How many lines contain the text.
    size_t count(const std::string& text) const;
    void clear();

private:
    struct Store {
        mutable std::mutex mutex;
        std::vector<std::string> lines;
    };
    // Shared with the sink, which the log may still call after removal.
    std::shared_ptr<Store> store_;
    int sinkId_;
};

}  // namespace engine::test
