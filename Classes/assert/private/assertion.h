// Assertion messages of the asset layer: logged through the engine's log and
// never fatal, since their causes are files from the packages.
#pragma once

namespace assert::Private {

// Logs `message` (when not null), then the place of the call as
// "<source path> function:<function> line:<line>".
void logAssertion(const char* message, const char* function, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE());

}  // namespace assert::Private
