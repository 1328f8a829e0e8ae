#include "net/clock.h"

#include <ctime>

namespace net {
namespace {

ClockFn clockFn = nullptr;

}  // namespace

void setClock(ClockFn fn) { clockFn = fn; }

int64_t clockNow() {
    if (clockFn != nullptr) return clockFn();
    // The process clock until the transport is pointed at the device clock.
    return int64_t(::time(nullptr));
}

}  // namespace net
