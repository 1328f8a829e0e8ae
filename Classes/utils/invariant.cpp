/*
 * Logs a failed check before a build without NDEBUG aborts; with NDEBUG the caller gets false to
 * act on.
 */
#include "utils/invariant.h"

#include <cstdlib>

#include "engine/base/log.h"

namespace utils {

bool invariant(bool holds, const char* what, const char* file, int line) {
    if (holds) return true;
    engine::log("invariant failed: %s (%s:%d)", what != nullptr ? what : "",
                file != nullptr ? file : "", line);
#ifndef NDEBUG
    std::abort();
#endif
    return false;
}

}  // namespace utils
