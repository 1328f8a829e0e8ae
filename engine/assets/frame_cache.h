// SpriteFrameCache: sprite frames by name.
//
// spriteFrameByName answers from the cache; on a miss it asks the frame hook
// and caches what the hook returns under the name (unless the hook cached it
// itself). Frames have no file fallback: without a hook, or when it answers
// null, the result is null. A miss that happens inside the hook (the hook
// loading a sheet and looking the name up again) does not ask the hook again.
//
// Sprite sheets (plist dictionaries, read by name through the XML hook and
// then the ordinary files) name their frames under "frames" and their format
// under "metadata" -> "format" (0 when there is no metadata):
//   0  "x", "y", "width", "height", "offsetX", "offsetY" (decimals) and
//      "originalWidth", "originalHeight" (integers, taken as absolute
//      values; a zero one is logged as a warning)
//   1  "frame" {{x,y},{w,h}}, "offset" {x,y}, "sourceSize" {w,h}
//   2  as 1, plus the boolean "rotated"
//   3  "textureRect" (its origin), "spriteSize" (the rectangle's size),
//      "spriteOffset", "spriteSourceSize", the boolean "textureRotated"
// Booleans are the texts "1"/"true" and "0". Any other format is refused
// (logged) and adds nothing.
//
// The texture of a sheet is the argument, else the metadata's
// "textureFileName" (beside the plist unless it is absolute), else the plist
// name with ".plist" replaced by ".png". Without a texture nothing is added.
#pragma once

#include <cstddef>
#include <string>

#include "engine/assets/named_cache.h"
#include "engine/assets/sprite_frame.h"

namespace engine {

class Dictionary;
class Texture;

class SpriteFrameCache {
public:
    // Created on first use; forgotten by the engine reset.
    static SpriteFrameCache& instance();

    // Cached, else the frame hook; null (logged) otherwise.
    SpriteFrame* spriteFrameByName(const std::string& name);
    // A pure query: null when the name is not cached.
    SpriteFrame* cachedFrame(const std::string& name) const { return frames_.find(name); }
    // Replaces a frame of the same name. The frame keeps the first name it
    // was cached under.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // True when the sheet was read and its frames added.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture* texture);
    // The frames of a sheet dictionary on the texture.
    bool addSpriteFramesWithDictionary(const Dictionary* sheet, Texture* texture);

    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames whose only reference is the cache; gives how many
    // entries went.
    size_t removeUnusedSpriteFrames();
    void purge();
    size_t count() const { return frames_.size(); }

    // Tests: caches a frame covering (0, 0, width, height) under the name.
    // With a texture key the frame lies on that cached texture (inserted
    // with this size when missing); without one on a texture of its own
    // that is not cached.
    SpriteFrame* insert(const std::string& name, unsigned width, unsigned height,
                        const std::string& textureKey = "");

private:
    SpriteFrameCache() = default;
    bool addSheet(const std::string& plist, const std::string& textureFile, Texture* texture);

    detail::NamedCache<SpriteFrame> frames_;
    int hookDepth_ = 0;
};

}  // namespace engine
