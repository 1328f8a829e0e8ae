// The files the configuration fuzz targets give the manager: in memory, with
// the engine's log kept off stderr (set once, at the first input).
#pragma once

#include "engine/base/log.h"
#include "memory_assets/memory_asset_helper.h"

namespace fuzz_support {

inline test_support::MemoryAssetHelper& configAssets() {
    static test_support::MemoryAssetHelper assets;
    static const bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    return assets;
}

}  // namespace fuzz_support
