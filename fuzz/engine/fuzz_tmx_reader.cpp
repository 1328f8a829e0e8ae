// The tiled-map reader over arbitrary bytes. The input is the map, optionally
// followed by "\n--tsx--\n" and the tileset file that every tileset source
// names. Both come through the XML hook and every texture through the texture
// hook, so nothing is read from the disk.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/tiled/tile_map.h"

namespace {

std::string g_map, g_tileset;

char* copy(const std::string& text, unsigned long& size) {
    // Never empty: an empty answer would fall back to the disk.
    const std::string& bytes = text.empty() ? std::string(" ") : text;
    char* out = static_cast<char*>(std::malloc(bytes.size()));
    std::memcpy(out, bytes.data(), bytes.size());
    size = bytes.size();
    return out;
}

char* xmlHook(const char* name, unsigned long& size) {
    return copy(std::strcmp(name, "map.tmx") == 0 ? g_map : g_tileset, size);
}

engine::Texture* textureHook(const char*) { return engine::Texture::create(256, 64); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::setStderrLogging(false);
        engine::AssetHooks::setXmlHook(&xmlHook);
        engine::AssetHooks::setTextureHook(&textureHook);
        return true;
    }();
    (void)ready;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string separator = "\n--tsx--\n";
    const size_t at = input.find(separator);
    g_map = input.substr(0, at);
    g_tileset = at == std::string::npos ? std::string() : input.substr(at + separator.size());
    {
        engine::ScopedPool pool;
        engine::TileMap::create("map.tmx");
    }
    engine::TextureCache::instance().removeAll();
    return 0;
}
