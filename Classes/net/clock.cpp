#include "net/clock.h"

#include "engine/platform/device.h"

namespace net {
namespace {

ClockFn clockFn = nullptr;

}  // namespace

void setClock(ClockFn fn) { clockFn = fn; }

int64_t clockNow() {
    if (clockFn != nullptr) return clockFn();
    // Wall time is read only through the device clock, so tests that fix it
    // fix the transport's pings too.
    return engine::Device::instance().now();
}

}  // namespace net
