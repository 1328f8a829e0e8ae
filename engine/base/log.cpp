/*
 * Formats log lines and hands them to stderr and the registered sinks. The printf-style entry
 * points go through one formatter into logLine, which trims the text, copies the sink list under
 * the mutex and delivers after unlocking. Sinks, ids and the stderr switch live in one shared
 * state.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace engine {
namespace {

constexpr size_t kMaxLine = 16 * 1024;

struct LogState {
    std::mutex mutex;
    std::map<int, LogSink> sinks;
    int nextId = 1;
    bool toStderr = true;
};

// Made on first use, so logging already works from the initializers of other globals.
LogState& state() {
    static LogState s;
    return s;
}

void logFormatted(const char* prefix, const char* fmt, va_list args) {
    char buffer[kMaxLine + 1];
    // The prefix takes its share of the buffer; vsnprintf cuts the message to what remains.
    size_t used = std::snprintf(buffer, sizeof buffer, "%s", prefix);
    std::vsnprintf(buffer + used, sizeof buffer - used, fmt, args);
    logLine(buffer);
}

}  // namespace

void logLine(const std::string& text) {
    std::string line = text.size() > kMaxLine ? text.substr(0, kMaxLine) : text;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::vector<LogSink> sinks;
    bool toStderr;
    {
        // Only the copy is made under the lock. The mutex is not recursive, so a sink that logs or
        // removes itself would deadlock if called while it was held. A sink may therefore still
        // get a line already under way when it is removed.
        std::lock_guard<std::mutex> lock(state().mutex);
        for (auto& [id, sink] : state().sinks) sinks.push_back(sink);
        toStderr = state().toStderr;
    }
    if (toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    for (auto& sink : sinks) sink(line);
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logFormatted("", fmt, args);
    va_end(args);
}

namespace detail {

void engineLog(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logFormatted(kEngineLogPrefix, fmt, args);
    va_end(args);
}

void reportMisuse(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logFormatted(kEngineLogPrefix, fmt, args);
    va_end(args);
#ifndef NDEBUG
    // The sinks have the line by now. With NDEBUG the function returns, so callers must cope with
    // going on.
    std::abort();
#endif
}

}  // namespace detail

int addLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Ids are not reused, and the map is ordered by id, so sinks run in the order they were added.
    int id = state().nextId++;
    state().sinks.emplace(id, std::move(sink));
    return id;
}

void removeLogSink(int id) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sinks.erase(id);
}

void setStderrLogging(bool on) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().toStderr = on;
}

}  // namespace engine
