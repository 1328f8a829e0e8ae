// Programmer errors: a fact the code relies on that the code itself made
// (an id from its own table, an index it computed) does not hold.
//
//   const char* name = eventName(route.id);
//   if (!utils::invariant(name != nullptr, "route id without a message")) continue;
//
// invariant returns `holds`. When it is false, a debug or sanitizer build
// stops at once (the fault is the code's, found where it happens); a release
// build logs one "invariant failed: " line with the place and goes on, and
// the caller takes its safe path. Never for outside input (files, replies,
// frames, what a user typed): that keeps its own error paths and results.
#pragma once

namespace utils {

// `file` and `line` are the caller's (the compilers' builtins, which both
// toolchains of the build provide where std::source_location is missing).
bool invariant(bool holds, const char* what, const char* file = __builtin_FILE(),
               int line = __builtin_LINE());

}  // namespace utils
