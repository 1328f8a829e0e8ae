// A protocol endpoint for tests: keeps every frame handed to send(), counts the
// blocks it lends, and can be told to refuse a block or a send.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "net/protocol/game_protocol_client.h"

namespace protocol_test {

class RecordingClient : public net::protocol::game::GameProtocolClient {
public:
    int send(const char* data, unsigned int size) override {
        if (refuseSend) return 0;
        frames.emplace_back(data, size);
        return static_cast<int>(size);
    }
    char* alloc(unsigned int size) override {
        allocSizes.push_back(size);
        if (refuseAlloc) return nullptr;
        ++blocksOut;
        return static_cast<char*>(std::malloc(size));
    }
    void dealloc(char* data, unsigned int) override {
        --blocksOut;
        std::free(data);
    }

    // Reads one whole frame through the handler table; null without a reader.
    net::protocol::game::NetEvent* read(const std::string& frame, unsigned size) {
        const EventHandler reader = getEventHandler(idOf(frame));
        return reader ? (this->*reader)(frame.data(), size) : nullptr;
    }
    net::protocol::game::NetEvent* read(const std::string& frame) {
        return read(frame, static_cast<unsigned>(frame.size()));
    }

    // The id word (bytes 4 to 7, little-endian) of a frame.
    static unsigned idOf(const std::string& frame) {
        if (frame.size() < 8) return 0;
        unsigned id = 0;
        for (int i = 7; i >= 4; --i)
            id = id << 8 | static_cast<unsigned char>(frame[static_cast<std::size_t>(i)]);
        return id;
    }

    bool refuseAlloc = false;
    bool refuseSend = false;
    std::vector<std::string> frames;
    std::vector<unsigned> allocSizes;
    int blocksOut = 0;
};

}  // namespace protocol_test
