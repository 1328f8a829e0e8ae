// The frame number stamped on the platform fakes' records (audio, device,
// store SDK). The director installs the counter (its frame index) when it is
// made; unlike the fakes' state it survives engine resets. Without a counter every record says 0.
// The counter may be read from the store SDK's helper thread, so it must be
// safe to call from any thread.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

void setFrameCounter(std::function<int64_t()> counter);
int64_t currentRecordFrame();

}  // namespace engine
