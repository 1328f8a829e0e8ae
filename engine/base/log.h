// The engine's log: printf-style lines delivered to every sink.
//
// A line is formatted into at most 16 KiB (longer lines are cut) and loses one
// trailing "\n". The default sink writes it to stderr. Sinks may be added and
// removed from any thread; the log itself is thread-safe. The engine's own
// diagnostics start with "engine: " so tests can tell them apart.
#pragma once

#include <functional>
#include <string>

namespace engine {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Delivers an already formatted line (no format interpretation).
void logLine(const std::string& line);

using LogSink = std::function<void(const std::string& line)>;
int addLogSink(LogSink sink);
void removeLogSink(int id);
// Turns the default stderr sink on or off (tests and quiet tools turn it off).
void setStderrLogging(bool on);

inline constexpr const char* kEngineLogPrefix = "engine: ";

namespace detail {

// One of the engine's own diagnostic lines: the "engine: " prefix, then the text.
void engineLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Misuse of the engine (an over-release, a child added twice, an action run
// twice): one "engine: " line, then debug builds abort; release builds go on.
void reportMisuse(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace detail

}  // namespace engine
