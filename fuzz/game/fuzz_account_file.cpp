// "account.dat" as outside input. The first byte picks the form:
//   0  the bytes are the whole file;
//   1  the bytes are the stored password value of a well-formed file;
//   2  the bytes alter a real seal (cut it short, replace characters with
//      others of its alphabet): the password then read is the sealed one or
//      none, never anything else.
// Reading must never fault, overrun or leak.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/assets/files.h"
#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "fuzz_scratch_dir.h"
#include "game/root/game.h"

namespace {

constexpr char kSealed[] = "pilot pass";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::string fileWithPassword(const std::string& value) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>server_id</key>\n\t<string>3</string>\n"
           "\t<key>email</key>\n\t<string>pilot@example.com</string>\n"
           "\t<key>password</key>\n\t<string>" +
           escaped(value) + "</string>\n</dict>\n</plist>\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string seal = [] {
        engine::setStderrLogging(false);
        engine::Files::instance().setWritablePath(fuzz_support::scratchDir());
        engine::Device::instance().setKeyStoreKey(std::string(engine::Device::kKeyBytes, 'k'));
        return engine::Device::instance().seal(kSealed).value_or("");
    }();
    if (size == 0 || seal.size() < 8) return 0;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string file;
    switch (data[0] % 3) {
        case 0: file = input; break;
        case 1: file = fileWithPassword(input); break;
        case 2: {
            std::string altered = seal;
            if (!input.empty()) altered.resize(3 + std::uint8_t(input[0]) % (seal.size() - 2));
            for (std::size_t i = 1; i + 1 < input.size() && altered.size() > 3; i += 2)
                altered[3 + std::uint8_t(input[i]) % (altered.size() - 3)] =
                    kAlphabet[std::uint8_t(input[i + 1]) % 64];
            file = fileWithPassword(altered);
            break;
        }
    }
    fuzz_support::writeScratchFile("account.dat", file);
    game::Game* game = game::Game::getInstance();
    game->setPassword("");
    game->loadAccount();
    const std::string password = game->getPassword();
    if (data[0] % 3 == 2 && !password.empty() && password != kSealed) __builtin_trap();
    // The stored value as a seal on its own.
    (void)engine::Device::instance().unseal(input);
    return 0;
}
