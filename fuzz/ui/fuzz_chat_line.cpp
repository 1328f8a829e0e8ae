// Any bytes as what the chat server relays: the first line is the word
// filter's list, the rest a chat line's body as the chat window reads it
// for a row. Reading must never fault or overrun, and the text shown is
// never longer than the body it came from (JSON escapes and masks only
// shrink it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "memory_assets/memory_asset_helper.h"
#include "ui/window/chat/liao_tian.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test_support::MemoryAssetHelper assets;
    static const bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const std::string_view words = input.substr(0, split);
    const std::string_view body = split == std::string_view::npos ? "" : input.substr(split + 1);

    assets.data["gamecfg.ini"] = "ShieldCfg=shield.txt\n";
    assets.data["shield.txt"] = std::string(words);
    utils::ConfigManager::getInstance()->loadShieldCfg();

    using ui::window::chat::LiaoTian;
    const auto line = LiaoTian::readLine(body);
    if (line.text.size() > body.size()) __builtin_trap();
    if (LiaoTian::borderPicture(line.border) !=
        "ui/icon/pvpBorder/img_z_side" + std::to_string(line.border) + ".png")
        __builtin_trap();
    if (!(LiaoTian::readLine(body) == line)) __builtin_trap();

    utils::Singleton::destroy();
    return 0;
}
