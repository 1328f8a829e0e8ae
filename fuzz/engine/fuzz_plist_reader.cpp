// The plist reader over arbitrary bytes; whatever it builds is released.
#include <cstdint>
#include <vector>

#include "engine/assets/plist.h"
#include "engine/base/log.h"
#include "engine/base/object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    std::vector<char> bytes(data, data + size);
    engine::ScopedPool pool;
    engine::Plist::readDictionaryFromBuffer(bytes.data(), bytes.size());
    return 0;
}
