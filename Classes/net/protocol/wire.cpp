#include "net/protocol/wire.h"

namespace net::protocol {

int XSIZE_OF(const std::vector<std::string>& value) { return detail::sizeEach(value); }

int XTO_BUFFER(const std::vector<std::string>& value, char* buf, int room) {
    return detail::writeEach(value, buf, room);
}

int XFROM_BUFFER(std::vector<std::string>& value, const char* data, int remaining) {
    // The smallest string takes 5 bytes.
    return detail::readEach(value, data, remaining, 5, [] { return std::string(); });
}

}  // namespace net::protocol
