// Texture and TextureCache.
//
// A Texture records what a renderer would need of a picture: its key, its
// size in pixels, its content size (equal to the pixel size) and whether it
// samples with the nearest texel. Nothing is uploaded anywhere.
//
// TextureCache::addImage(key) answers from the cache first; on a miss it asks
// the texture hook, then reads the file (Files) and its PNG header (Image).
// Whatever answers is cached under the key. textureForKey never loads.
// removeUnusedTextures drops the textures that nothing but the cache holds.
// addImageAsync loads the same way but always answers on a later frame: in
// the engine-thread phase of the next frame, cached or not.
#pragma once

#include <cstddef>
#include <string>

#include "engine/assets/named_cache.h"
#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"

namespace engine {

class Image;

class Texture : public EngineObject {
public:
    // Autoreleased; null (logged) for a zero width or height.
    static Texture* create(unsigned width, unsigned height);
    // Autoreleased; the image's size. Null for a null or empty image.
    static Texture* createWithImage(const Image* image);
    // Autoreleased; the size in the PNG header of the file (looked up
    // through Files). Null when the file is missing or not a PNG picture.
    static Texture* createWithFile(const std::string& path);

    // The key it was created or first cached under ("" before that).
    const std::string& getKey() const { return key_; }
    unsigned getPixelsWide() const { return width_; }
    unsigned getPixelsHigh() const { return height_; }
    Size getContentSize() const {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }
    void setNearestSampling(bool on) { nearest_ = on; }
    bool isNearestSampling() const { return nearest_; }

private:
    friend class TextureCache;
    Texture(unsigned width, unsigned height) : width_(width), height_(height) {}

    std::string key_;
    unsigned width_;
    unsigned height_;
    bool nearest_ = false;
};

class TextureCache {
public:
    // Created on first use; forgotten by the engine reset.
    static TextureCache& instance();

    // Cached, else the texture hook, else the file; null (logged) when none
    // answers.
    Texture* addImage(const std::string& key);
    // A pure query: null when the key is not cached.
    Texture* textureForKey(const std::string& key) const { return textures_.find(key); }
    // In the engine-thread phase of the next frame: addImage(key), then
    // (target->*fn)(texture or null), once. The target is held until then.
    void addImageAsync(const std::string& key, EngineObject* target, ObjectHandler fn);
    // Every key under which the texture is cached.
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures whose only reference is the cache; gives how many
    // entries went.
    size_t removeUnusedTextures();
    void removeAll();
    size_t count() const { return textures_.size(); }

    // Tests: caches a width x height texture under the key (replacing one)
    // and returns it.
    Texture* insert(const std::string& key, unsigned width, unsigned height);

private:
    TextureCache() = default;
    void cache(const std::string& key, Texture* texture);

    detail::NamedCache<Texture> textures_;
};

}  // namespace engine
