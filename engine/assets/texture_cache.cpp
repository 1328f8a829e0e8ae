/*
 * Makes Texture objects, which record a picture's size but not its pixels, and keeps them by name.
 * addImage looks in textures_, then asks the texture hook, then tries createWithFile. What it
 * finds goes through cache(), while a failure is not remembered, so the next call tries again.
 * addImageAsync queues a closure that makes the same call, so its answer depends on the
 * engine-thread queue being drained.
 */
#include "engine/assets/texture_cache.h"

#include <cstdlib>
#include <memory>

#include "engine/assets/files.h"
#include "engine/assets/hooks.h"
#include "engine/assets/image.h"
#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/base/singleton.h"

namespace engine {
namespace {

TextureCache* g_textureCache = nullptr;

}  // namespace

Texture* Texture::create(unsigned width, unsigned height) {
    if (width == 0 || height == 0) {
        detail::engineLog("texture of size %ux%u refused", width, height);
        return nullptr;
    }
    return autoreleased(new Texture(width, height));
}

Texture* Texture::createWithImage(const Image* image) {
    if (!image || image->getWidth() == 0 || image->getHeight() == 0) {
        detail::engineLog("texture from an empty image refused");
        return nullptr;
    }
    return autoreleased(new Texture(image->getWidth(), image->getHeight()));
}

Texture* Texture::createWithFile(const std::string& path) {
    unsigned long size = 0;
    std::unique_ptr<char, decltype(&std::free)> data(
        Files::instance().getFileData(path, false, size), &std::free);
    if (!data) return nullptr;
    Image* image = Image::create();
    if (!image->initWithData(reinterpret_cast<const unsigned char*>(data.get()), size))
        return nullptr;
    return createWithImage(image);
}

TextureCache& TextureCache::instance() {
    return detail::resettableInstance(g_textureCache, [] { return new TextureCache(); });
}

void TextureCache::cache(const std::string& key, Texture* texture) {
    // A texture can be cached under several keys; key_ keeps the first.
    if (texture->key_.empty()) texture->key_ = key;
    textures_.put(key, texture);
}

void TextureCache::addImageAsync(const std::string& key, EngineObject* target, ObjectHandler fn) {
    if (!target || !fn) {
        detail::engineLog("addImageAsync of %s without a target ignored", key.c_str());
        return;
    }
    // The closure carries a copy of held, which keeps the target alive until the queued call has
    // run or been dropped.
    Retained<EngineObject> held(target);
    runOnEngineThread([key, held, fn] {
        // The instance is looked up when the closure runs, not captured, since a reset may have
        // replaced it by then.
        Texture* texture = TextureCache::instance().addImage(key);
        // Keeps the texture alive through the handler, even if the handler empties the cache.
        Retained<Texture> hold(texture);
        (held.get()->*fn)(texture);
    });
}

Texture* TextureCache::addImage(const std::string& key) {
    if (Texture* cached = textures_.find(key)) return cached;
    if (key.empty()) {
        detail::engineLog("texture with an empty name refused");
        return nullptr;
    }
    Texture* texture = nullptr;
    // A hook that is set but gives null falls through to the file.
    if (AssetHooks::TextureHook hook = AssetHooks::textureHook()) texture = hook(key.c_str());
    if (!texture) texture = Texture::createWithFile(key);
    if (!texture) {
        detail::engineLog("texture %s not found", key.c_str());
        return nullptr;
    }
    cache(key, texture);
    return texture;
}

void TextureCache::removeTexture(Texture* texture) {
    if (texture) textures_.removeObject(texture);
}

void TextureCache::removeTextureForKey(const std::string& key) { textures_.remove(key); }

size_t TextureCache::removeUnusedTextures() { return textures_.removeUnused(); }

void TextureCache::removeAll() { textures_.clear(); }

Texture* TextureCache::insert(const std::string& key, unsigned width, unsigned height) {
    Texture* texture = Texture::create(width, height);
    if (!texture) return nullptr;
    texture->key_ = key;
    cache(key, texture);
    return texture;
}

}  // namespace engine
