// Any bytes as "gamecfg.ini": the reader must parse them without fault, and
// every stored key must read back, and cast, safely.
#include <cstddef>
#include <cstdint>
#include <string>

#include "memory_assets/memory_asset_helper.h"
#include "utils/ini_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test_support::MemoryAssetHelper assets;
    assets.data["gamecfg.ini"].assign(reinterpret_cast<const char*>(data), size);
    utils::IniReader reader("gamecfg.ini");

    // Probe with the keys of the input's own lines.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::string key = line.substr(0, line.find('='));
        if (const char* value = reader.get(key.c_str())) {
            volatile std::size_t n = std::string(value).size();
            (void)n;
        }
        (void)reader.getInteger(key.c_str());
        (void)reader.getUInteger(key.c_str());
        (void)reader.getFloat(key.c_str());
        (void)reader.getDouble(key.c_str());
        start = end + 1;
    }
    return 0;
}
