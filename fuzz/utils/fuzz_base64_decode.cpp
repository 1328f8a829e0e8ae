// Any text through the decoder, with capacities below, at and above the
// decoded size; a decoded text must encode back to its input's prefix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "utils/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
    const int full = static_cast<int>(size / 4 * 3 + 3);
    for (int capacity : {0, 1, full / 2, full}) {
        std::vector<unsigned char> out(static_cast<std::size_t>(capacity) + 1);
        const int n = utils::base64_decode(text.c_str(), out.data(), capacity);
        if (n > capacity) std::abort();
        if (capacity == full && n > 0) {
            // Whole groups re-encode to the characters they came from.
            const int whole = n / 3 * 3;
            std::vector<char> again(static_cast<std::size_t>(whole / 3 * 4 + 1));
            if (utils::base64_encode(out.data(), whole, again.data(),
                                     static_cast<int>(again.size())) == nullptr)
                std::abort();
            if (std::strncmp(again.data(), text.c_str(), static_cast<std::size_t>(whole / 3 * 4)) !=
                0)
                std::abort();
        }
    }
    return 0;
}
