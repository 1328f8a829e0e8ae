// The PNG header reader over arbitrary bytes.
#include <cstdint>
#include <vector>

#include "engine/assets/image.h"
#include "engine/base/log.h"

// Hands a copy of the input to the image reader and traps if it reports success for a picture of
// zero width or height; refused input just returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    std::vector<unsigned char> bytes(data, data + size);
    engine::Image image;
    if (image.initWithData(bytes.data(), bytes.size()) &&
        (image.getWidth() == 0 || image.getHeight() == 0)) {
        __builtin_trap();
    }
    return 0;
}
