// Arbitrary received bytes through the frame cutter and container inflation,
// without a socket. The first byte chooses the size of the reads the bytes
// arrive in, so frames and containers are also cut across reads.
#include <cstdint>
#include <cstdlib>

#include "engine/base/log.h"
#include "net/uv_client.h"

namespace {

class Cutter : public net::UVClient {
public:
    using net::UVClient::cutFrames;
    using net::UVClient::receiveBytes;
    uint64_t checksum = 0;

protected:
    void onConnect() override { std::abort(); }
    void onClose() override { std::abort(); }
    void onDispatchEvent(const net::XPROTO_PACKET_HEADER* frame) override {
        // Every frame handed over is whole, no container, and readable to its end.
        if (frame->size < net::kFrameHeaderSize || frame->size > net::kMaxFrameSize ||
            frame->id == net::kContainerId) {
            std::abort();
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(frame);
        checksum += bytes[0] + bytes[frame->size - 1];
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    if (size == 0) return 0;
    const size_t chunk = size_t(data[0]) * 16 + 1;
    Cutter cutter;
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        if (cutter.receiveBytes(reinterpret_cast<const char*>(data + at), unsigned(n)) != int(n))
            std::abort();
        if (!cutter.cutFrames()) break;  // the pump would close the connection here
    }
    return 0;
}
