// Any bytes as "version.xml": reading the splash screen's texts and tips
// must never fault, overrun or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/splash_screen.h"
#include "engine/base/log.h"
#include "fuzz_scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    const std::string path = fuzz_support::writeScratchFile(
        "version.xml", std::string(reinterpret_cast<const char*>(data), size));
    std::unordered_map<std::string, std::string> texts;
    std::vector<std::string> tips;
    ui::window::SplashScreen::readVersionFile(path, texts, tips);
    std::size_t total = tips.size();
    for (const auto& [name, text] : texts) total += name.size() + text.size();
    volatile std::size_t sink = total;
    (void)sink;
    return 0;
}
