#include "utils/invariant.h"

#include <cstdlib>

#include "engine/base/log.h"

namespace utils {

bool invariant(bool holds, const char* what, std::source_location where) {
    if (holds) return true;
    engine::log("invariant failed: %s (%s:%u)", what != nullptr ? what : "", where.file_name(),
                static_cast<unsigned>(where.line()));
#ifndef NDEBUG
    std::abort();
#endif
    return false;
}

}  // namespace utils
