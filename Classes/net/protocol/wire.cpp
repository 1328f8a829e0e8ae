/*
 * Holds the out-of-line string decoder that takes over when the inline short-text path does not
 * apply, and the string-vector codec, whose reader runs each element through that string reader.
 */
#include "net/protocol/wire.h"

namespace net::protocol {

int detail::readText(std::string& value, const char* data, int remaining) {
    if (remaining < 4) return 0;
    const std::int32_t n = static_cast<std::int32_t>(loadWord(data));
    // Subtracting from remaining, which is at least 4 here, avoids the overflow that 4 + n could
    // hit.
    if (n <= 0 || n > remaining - 4) return 0;
    const char* text = data + 4;
    // This also guarantees that memchr below finds a NUL, so the pointer subtraction is valid.
    if (text[n - 1] != '\0') return 0;
    const void* nul = std::memchr(text, '\0', static_cast<std::size_t>(n));
    value.clear();  // and append: assign would allow for the text overlapping the value
    value.append(text, static_cast<std::size_t>(static_cast<const char*>(nul) - text));
    return 4 + n;
}

int XSIZE_OF(const std::vector<std::string>& value) { return detail::sizeEach(value); }

int XTO_BUFFER(const std::vector<std::string>& value, char* buf, int room) {
    return detail::writeEach(value, buf, room);
}

int XFROM_BUFFER(std::vector<std::string>& value, const char* data, int remaining) {
    std::int32_t count;
    if (!detail::readCount(data, remaining, count)) return 0;
    value.clear();
    if (count <= 0) return 4;
    int total = 4;
    // The smallest string takes 5 bytes.
    value.reserve(detail::reserveBound(count, remaining - total, 5));
    // With count 1000 and 50 bytes left, only 10 slots were reserved; the loop fails when the
    // bytes run out.
    for (std::int32_t i = 0; i < count; ++i) {
        std::string element;
        const int n = XFROM_BUFFER(element, data + total, remaining - total);
        if (n == 0) return 0;
        total += n;
        value.push_back(std::move(element));
    }
    return total;
}

}  // namespace net::protocol
