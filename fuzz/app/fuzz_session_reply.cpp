// Any bytes as the front server's session-check reply: reading the account
// must never fault, and an account it accepts has a non-empty id.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ovra_sdk_callback.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    std::string accountId, nickName;
    if (OvraSdkCallback::readVerifyReply(reply, accountId, nickName) && accountId.empty())
        __builtin_trap();
    return 0;
}
