/*
 * Writes an assertion's message and the place of its call to the engine's log.
 */
#include "assert/private/assertion.h"

#include "engine/base/log.h"

namespace assert::Private {

void logAssertion(const char* message, const char* function, const char* file, int line) {
    if (message != nullptr) engine::logLine(message);
    engine::log("%s function:%s line:%d", file, function, line);
}

}  // namespace assert::Private
