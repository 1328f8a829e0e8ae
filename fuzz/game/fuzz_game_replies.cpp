// Outside texts the game root reads: account service replies, the server's
// time text and broadcast notices. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/object.h"
#include "engine/base/values.h"
#include "engine/platform/device.h"
#include "game/root/account_reply.h"
#include "game/root/game.h"

// Strips the selector byte and passes the rest, with its length, to one of three readers by the
// byte's value modulo 3, so 4 picks the time text just as 1 does. Results go into volatile sinks
// so that they count as used.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    switch (data[0] % 3) {
        case 0:
            if (auto reply = game::readAccountReply(text, length)) {
                volatile auto sink = reply->errorCode + reply->userId;
                (void)sink;
            }
            break;
        case 1: {
            // Set once, before the first time text is read, so the machine's own zone plays no
            // part.
            static bool zone = engine::Device::instance().setTimeZone("UTC");
            (void)zone;
            game::Game::getInstance()->updateServerTime(std::string(text, length));
            break;
        }
        case 2: {
            engine::ScopedPool pool;
            // Starts at 0 so the sum below is defined even if the call leaves it alone.
            int type = 0;
            const std::string describe = game::Game::getInstance()->getNoticeDescribe(
                engine::String::create(std::string(text, length)), type);
            volatile size_t sink = describe.size() + static_cast<size_t>(type);
            (void)sink;
            break;
        }
    }
    return 0;
}
