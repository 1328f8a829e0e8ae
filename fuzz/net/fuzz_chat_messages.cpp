// Bytes from the chat server: every chat reader over the input as one frame,
// and the input as a chat line body. A body that reads whole must write and
// read back to the same values.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "net/protocol/chat/chat_protocol_client.h"
#include "net/protocol/chat/chat_text_body.h"

namespace {

using namespace net::protocol::chat;

class Endpoint : public ChatProtocolClient {
public:
    int send(const char*, unsigned int size) override { return int(size); }
    char* alloc(unsigned int size) override { return static_cast<char*>(std::malloc(size)); }
    void dealloc(char* data, unsigned int) override { std::free(data); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    Endpoint endpoint;
    for (unsigned id = 0; id <= 6; ++id) {
        const auto reader = endpoint.getEventHandler(id);
        if (reader == nullptr) continue;
        std::unique_ptr<NetEvent> message((endpoint.*reader)(bytes, unsigned(size)));
        if (message && message->getEventId() == nullptr) std::abort();
    }

    ChatTextBody body;
    if (ChatTextBody::read(std::string_view(bytes, size), body)) {
        ChatTextBody again;
        if (!ChatTextBody::read(body.toJson(), again) || !(again == body)) std::abort();
    }
    return 0;
}
