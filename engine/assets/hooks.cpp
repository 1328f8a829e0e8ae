/*
 * Keeps the installed hook pointers in one resettable record and loads files through them. The
 * load functions ask the matching hook first and turn to Files when it is unset or gives nothing
 * usable.
 */
#include "engine/assets/hooks.h"

#include <cstdlib>

#include "engine/assets/files.h"
#include "engine/base/singleton.h"

namespace engine {
namespace {

// Null means that no hook is installed, which is also the state after clearAll().
struct Installed {
    AssetHooks::FrameHook frame = nullptr;
    AssetHooks::TextureHook texture = nullptr;
    AssetHooks::FontDescriptorHook font = nullptr;
    AssetHooks::FileHook layout = nullptr;
    AssetHooks::FileHook xml = nullptr;
};

Installed* g_hooks = nullptr;

Installed& hooks() {
    return detail::resettableInstance(g_hooks, [] { return new Installed(); });
}

char* loadThrough(AssetHooks::FileHook hook, const char* name, unsigned long& size) {
    if (!name) return nullptr;
    if (hook) {
        // The hook writes to a local size, so a value it sets beside a null or empty answer does
        // not reach the caller.
        unsigned long hookSize = 0;
        if (char* data = hook(name, hookSize)) {
            if (hookSize > 0) {
                size = hookSize;
                return data;
            }
            // A buffer with size 0 counts as no answer. It is still owned here, so it is freed
            // before the ordinary file is tried.
            std::free(data);
        }
    }
    return Files::instance().getFileData(name, false, size);
}

}  // namespace

void AssetHooks::setFrameHook(FrameHook hook) { hooks().frame = hook; }
void AssetHooks::setTextureHook(TextureHook hook) { hooks().texture = hook; }
void AssetHooks::setFontDescriptorHook(FontDescriptorHook hook) { hooks().font = hook; }
void AssetHooks::setLayoutHook(FileHook hook) { hooks().layout = hook; }
void AssetHooks::setXmlHook(FileHook hook) { hooks().xml = hook; }
// Assigning a fresh record resets every field at once, including any added later.
void AssetHooks::clearAll() { hooks() = Installed(); }

AssetHooks::FrameHook AssetHooks::frameHook() { return hooks().frame; }
AssetHooks::TextureHook AssetHooks::textureHook() { return hooks().texture; }
AssetHooks::FontDescriptorHook AssetHooks::fontDescriptorHook() { return hooks().font; }
AssetHooks::FileHook AssetHooks::layoutHook() { return hooks().layout; }
AssetHooks::FileHook AssetHooks::xmlHook() { return hooks().xml; }

char* AssetHooks::loadXmlFile(const char* name, unsigned long& size) {
    return loadThrough(hooks().xml, name, size);
}

char* AssetHooks::loadLayoutFile(const char* name, unsigned long& size) {
    return loadThrough(hooks().layout, name, size);
}

std::string AssetHooks::loadFontDescriptor(const char* name) {
    if (!name) return {};
    if (hooks().font) {
        std::string text = hooks().font(name);
        if (!text.empty()) return text;
    }
    return Files::instance().getStringFromFile(name);
}

}  // namespace engine
