// The asset hooks the UI benchmarks build under: one layout file served from
// memory, every texture and sprite frame made on demand.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/assets/frame_cache.h"
#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"

namespace bench_hooks {

struct ServedLayout {
    const char* file = nullptr;
    const std::string* bytes = nullptr;
};

inline ServedLayout& served() {
    static ServedLayout layout;
    return layout;
}

inline char* layoutHook(const char* name, unsigned long& size) {
    const ServedLayout& layout = served();
    if (layout.file == nullptr || std::strcmp(name, layout.file) != 0) return nullptr;
    char* copy = static_cast<char*>(std::malloc(layout.bytes->size()));
    std::memcpy(copy, layout.bytes->data(), layout.bytes->size());
    size = layout.bytes->size();
    return copy;
}
inline engine::Texture* textureHook(const char*) { return engine::Texture::create(64, 32); }
inline engine::SpriteFrame* frameHook(const char* name) {
    return engine::SpriteFrameCache::instance().insert(name, 48, 48);
}

// Serves `bytes` (which outlive the run) as `file` and installs the hooks.
inline void install(const char* file, const std::string& bytes) {
    served() = {file, &bytes};
    engine::AssetHooks::setLayoutHook(&layoutHook);
    engine::AssetHooks::setTextureHook(&textureHook);
    engine::AssetHooks::setFrameHook(&frameHook);
}

}  // namespace bench_hooks
