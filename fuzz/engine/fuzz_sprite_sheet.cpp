// Any bytes as a sprite sheet's frame file (a plist): reading it, adding its
// frames on a texture and reading each frame back must never fault, overrun
// or leak. The sheet is read both from a buffer and as a file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/frame_cache.h"
#include "engine/assets/plist.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/base/values.h"
#include "fuzz_scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    const std::string input(reinterpret_cast<const char*>(data), size);
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    {
        engine::ScopedPool pool;
        engine::Texture* texture = engine::Texture::create(64, 32);
        std::vector<char> bytes(input.begin(), input.end());
        const engine::Dictionary* sheet =
            engine::Plist::readDictionaryFromBuffer(bytes.data(), bytes.size());
        if (sheet != nullptr && cache.addSpriteFramesWithDictionary(sheet, texture)) {
            if (const auto* frames =
                    dynamic_cast<const engine::Dictionary*>(sheet->objectForKey("frames"))) {
                float total = 0;
                for (const auto& [name, value] : *frames) {
                    (void)value;
                    if (engine::SpriteFrame* frame = cache.cachedFrame(name))
                        total += frame->getRect().size.width + frame->getOffset().x;
                }
                volatile float sink = total;
                (void)sink;
            }
        }
        const std::string path = fuzz_support::writeScratchFile("sheet.plist", input);
        cache.addSpriteFramesWithFile(path, texture);
    }
    cache.purge();
    engine::PoolManager::instance().bottom().drain();
    return 0;
}
