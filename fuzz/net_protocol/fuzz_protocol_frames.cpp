// Arbitrary frames through the reader table. The first input byte chooses the
// id word (0 to 79, so ids without a reader are tried too), the rest is the
// body. A message a reader accepts must have consumed exactly the frame; its
// re-encoding must fit the frame (texts cut at an early NUL come back
// shorter) and read back to the same bytes. Rejected messages must be
// released (the leak checker watches).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/protocol/game_protocol_client.h"

namespace {

using namespace net::protocol::game;

void check(bool ok) {
    if (!ok) std::abort();
}

class Endpoint : public GameProtocolClient {
public:
    int send(const char*, unsigned int) override { return 0; }
    char* alloc(unsigned int) override { return nullptr; }
    void dealloc(char*, unsigned int) override {}
};

// Writes a message of the reader's class again and reads that back.
template <class M>
void reencode(const M& message, int frameSize) {
    const int n = message.size();
    check(n >= 8 && n <= frameSize);
    std::vector<char> again(static_cast<std::size_t>(n));
    check(message.toBuffer(again.data(), n) == n);
    M copy;
    check(copy.fromBuffer(again.data(), n) == n);
    std::vector<char> twice(static_cast<std::size_t>(n));
    check(copy.toBuffer(twice.data(), n) == n);
    check(again == twice);
}

void reencodeAny(const NetEvent* event, int frameSize) {
#define NET_PROTOCOL_FUZZ_REENCODE_(Id, Name, ...)              \
    if (const auto* m = dynamic_cast<const On##Name*>(event)) { \
        reencode(*m, frameSize);                                \
        return;                                                 \
    }
    NET_PROTOCOL_GAME_SERVER_MESSAGES(NET_PROTOCOL_FUZZ_REENCODE_)
#undef NET_PROTOCOL_FUZZ_REENCODE_
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const std::uint32_t id = data[0] % 80;
    const std::uint32_t frameSize = static_cast<std::uint32_t>(size - 1 + 8);
    std::vector<char> frame(frameSize);
    std::memcpy(frame.data(), &frameSize, 4);
    std::memcpy(frame.data() + 4, &id, 4);
    std::memcpy(frame.data() + 8, data + 1, size - 1);

    Endpoint endpoint;
    const GameProtocolClient::EventHandler reader = GameProtocolClient::getEventHandler(id);
    if (!reader) {
        check(id == 0 || id == 4 || id >= 75);
        return 0;
    }
    NetEvent* event = (endpoint.*reader)(frame.data(), frameSize);
    if (event) {
        reencodeAny(event, static_cast<int>(frameSize));
        delete event;
    }
    return 0;
}
