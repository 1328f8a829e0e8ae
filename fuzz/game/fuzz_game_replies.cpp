// Outside texts the game root reads: account service replies and the
// server's time text. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/device.h"
#include "game/root/account_reply.h"
#include "game/root/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    switch (data[0] % 2) {
        case 0:
            if (auto reply = game::readAccountReply(text, length)) {
                volatile auto sink = reply->errorCode + reply->userId;
                (void)sink;
            }
            break;
        case 1: {
            static bool zone = engine::Device::instance().setTimeZone("UTC");
            (void)zone;
            game::Game::getInstance()->updateServerTime(std::string(text, length));
            break;
        }
    }
    return 0;
}
