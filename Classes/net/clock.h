// The ping clock of the transport: wall time in whole seconds since the epoch.
#pragma once

#include <cstdint>

namespace net {

using ClockFn = int64_t (*)();

// Points the transport's clock at fn (a manual clock in tests); null restores
// the default, the device clock (engine::Device::now()).
void setClock(ClockFn fn);
// The current time in seconds since the epoch, 64-bit (no wrap in 2038).
int64_t clockNow();

}  // namespace net
