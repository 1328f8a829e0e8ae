/*
 * Reads sprite sheets from plist dictionaries into named frames on a texture, and answers lookups
 * by name. A sheet path passes through addSheet, which loads and parses the plist and settles the
 * texture, and then through addSpriteFramesWithDictionary, which picks a reader by format number,
 * checks the numbers and stores the frames. Lookups and sheet loading share one table, and a
 * missed lookup may run a hook that calls back into this class, so hookDepth_ marks that such a
 * call is in progress.
 */
#include "engine/assets/frame_cache.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/assets/hooks.h"
#include "engine/assets/plist.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/base/singleton.h"
#include "engine/base/values.h"

namespace engine {
namespace {

SpriteFrameCache* g_frameCache = nullptr;

// The common shape the four format readers produce. Formats 0 and 1 do not set rotated, so its
// default of false is part of their result.
struct FrameFields {
    Rect rect;
    bool rotated = false;
    Point offset;
    Size originalSize;
};

using FrameReader = FrameFields (*)(const Dictionary& d, const std::string& name);

float decimal(const Dictionary& d, const char* key) { return d.valueForKey(key)->floatValue(); }
bool flag(const Dictionary& d, const char* key) { return d.valueForKey(key)->boolValue(); }
// Gives a reference to the string object's own text, not a copy, so use it while the dictionary is
// alive.
const std::string& text(const Dictionary& d, const char* key) { return d.valueForKey(key)->str(); }

FrameFields readFormat0(const Dictionary& d, const std::string& name) {
    FrameFields f;
    f.rect = Rect(decimal(d, "x"), decimal(d, "y"), decimal(d, "width"), decimal(d, "height"));
    f.offset = Point(decimal(d, "offsetX"), decimal(d, "offsetY"));
    // In 64 bits: the magnitude of INT_MIN is no int.
    const int64_t w = std::abs(int64_t{d.valueForKey("originalWidth")->intValue()});
    const int64_t h = std::abs(int64_t{d.valueForKey("originalHeight")->intValue()});
    // A zero size is a warning, not a refusal: usable() lets zero extents through and the frame is
    // still added. An originalWidth of -64 arrives here as 64.
    if (w == 0 || h == 0)
        detail::engineLog("sprite frame %s: original size %lldx%lld, its anchor point will be off",
                          name.c_str(), static_cast<long long>(w), static_cast<long long>(h));
    f.originalSize = Size(static_cast<float>(w), static_cast<float>(h));
    return f;
}

FrameFields readFormat1(const Dictionary& d, const std::string&) {
    FrameFields f;
    f.rect = rectFromString(text(d, "frame"));
    f.offset = pointFromString(text(d, "offset"));
    f.originalSize = sizeFromString(text(d, "sourceSize"));
    return f;
}

FrameFields readFormat2(const Dictionary& d, const std::string& name) {
    FrameFields f = readFormat1(d, name);
    f.rotated = flag(d, "rotated");
    return f;
}

FrameFields readFormat3(const Dictionary& d, const std::string&) {
    FrameFields f;
    // The size inside textureRect is read and dropped. A textureRect of {{2,4},{10,10}} with a
    // spriteSize of {32,16} gives the rectangle (2, 4, 32, 16).
    f.rect =
        Rect(rectFromString(text(d, "textureRect")).origin, sizeFromString(text(d, "spriteSize")));
    f.rotated = flag(d, "textureRotated");
    f.offset = pointFromString(text(d, "spriteOffset"));
    f.originalSize = sizeFromString(text(d, "spriteSourceSize"));
    return f;
}

// Indexed by the format number, so the order matters, and a new entry needs the range check in
// addSpriteFramesWithDictionary widened with it.
constexpr FrameReader kReaders[] = {readFormat0, readFormat1, readFormat2, readFormat3};

// A frame cut from its texture: finite numbers, no negative extent.
bool usable(const FrameFields& f) {
    const float values[] = {f.rect.origin.x,      f.rect.origin.y,      f.rect.size.width,
                            f.rect.size.height,   f.offset.x,           f.offset.y,
                            f.originalSize.width, f.originalSize.height};
    // The sign test below would let an infinite extent through and does not look at the origin or
    // offset, so all eight values are tested here. Negative origins and offsets are accepted.
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return f.rect.size.width >= 0 && f.rect.size.height >= 0 && f.originalSize.width >= 0 &&
           f.originalSize.height >= 0;
}

// Keeps the slash so that a file name can be appended directly: "ui/a.plist" gives "ui/", and
// "a.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "a/b.plist" -> "a/b.png"; a name without the extension gets ".png" added.
std::string pictureBeside(const std::string& plist) {
    const std::string ext = ".plist";
    // The length test comes first because the unsigned subtraction would wrap for a name shorter
    // than the extension. The comparison is exact in case, so "A.PLIST" becomes "A.PLIST.png".
    if (plist.size() >= ext.size() &&
        plist.compare(plist.size() - ext.size(), ext.size(), ext) == 0)
        return plist.substr(0, plist.size() - ext.size()) + ".png";
    return plist + ".png";
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    return detail::resettableInstance(g_frameCache, [] { return new SpriteFrameCache(); });
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
    if (SpriteFrame* cached = frames_.find(name)) return cached;
    AssetHooks::FrameHook hook = AssetHooks::frameHook();
    if (hook && hookDepth_ == 0) {
        ++hookDepth_;
        SpriteFrame* answer = hook(name.c_str());
        --hookDepth_;
        // The hook may have loaded a whole sheet, so the table is asked again before its answer is
        // used. An entry it cached under this name wins over the pointer it returned.
        if (SpriteFrame* cached = frames_.find(name)) return cached;
        if (answer) {
            addSpriteFrame(answer, name);
            return answer;
        }
    }
    // A miss inside the hook stays silent, since the hook may still be about to supply the frame.
    // The outer call is back at depth 0 here and logs once for its own name.
    if (hookDepth_ == 0) detail::engineLog("sprite frame %s not found", name.c_str());
    return nullptr;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        detail::engineLog("null sprite frame for %s ignored", name.c_str());
        return;
    }
    if (frame->name_.empty()) frame->name_ = name;
    // put() calls retain() on the frame unchecked, hence the null test above. It retains the new
    // frame before releasing the old one, so adding a frame again under its own name does not
    // destroy it.
    frames_.put(name, frame);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSheet(plist, "", nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    return addSheet(plist, textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture* texture) {
    // Refused here because addSheet takes a null texture to mean that it must find one from the
    // sheet.
    if (!texture) {
        detail::engineLog("sprite sheet %s: no texture", plist.c_str());
        return false;
    }
    return addSheet(plist, "", texture);
}

bool SpriteFrameCache::addSheet(const std::string& plist, const std::string& textureFile,
                                Texture* texture) {
    unsigned long size = 0;
    // The buffer comes from std::malloc, so std::free is its deleter and releases it on every
    // return below.
    std::unique_ptr<char, decltype(&std::free)> data(AssetHooks::loadXmlFile(plist.c_str(), size),
                                                     &std::free);
    if (!data) {
        detail::engineLog("sprite sheet %s not found", plist.c_str());
        return false;
    }
    // An empty file can give a buffer with size 0; it skips the parser and is reported as
    // malformed. The parsed sheet is autoreleased, so nothing here releases it.
    Dictionary* sheet = size > 0 ? Plist::readDictionaryFromBuffer(data.get(), size) : nullptr;
    if (!sheet) {
        detail::engineLog("sprite sheet %s is malformed", plist.c_str());
        return false;
    }
    if (!texture) {
        std::string file = textureFile;
        if (file.empty()) {
            auto* metadata = dynamic_cast<Dictionary*>(sheet->objectForKey("metadata"));
            std::string named =
                metadata ? metadata->valueForKey("textureFileName")->str() : std::string();
            // For "ui/a.plist", a named texture "b.png" becomes "ui/b.png". A textureFile passed
            // by the caller is not joined to the plist's directory.
            if (!named.empty()) file = named[0] == '/' ? named : directoryOf(plist) + named;
        }
        if (file.empty()) file = pictureBeside(plist);
        texture = TextureCache::instance().addImage(file);
        if (!texture) {
            detail::engineLog("sprite sheet %s: texture %s not found", plist.c_str(), file.c_str());
            return false;
        }
    }
    return addSpriteFramesWithDictionary(sheet, texture);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const Dictionary* sheet, Texture* texture) {
    if (!sheet || !texture) {
        detail::engineLog("sprite sheet without a dictionary or a texture ignored");
        return false;
    }
    // The cast gives null both for a missing entry and for one of another type, so either case is
    // read as format 0.
    auto* metadata = dynamic_cast<Dictionary*>(sheet->objectForKey("metadata"));
    int format = metadata ? metadata->valueForKey("format")->intValue() : 0;
    // This range check is what keeps the index into kReaders within bounds.
    if (format < 0 || format > 3) {
        detail::engineLog("sprite sheet format %d not supported", format);
        return false;
    }
    auto* frames = dynamic_cast<Dictionary*>(sheet->objectForKey("frames"));
    if (!frames) {
        detail::engineLog("sprite sheet without frames ignored");
        return false;
    }
    // A bad entry is logged and skipped without stopping the others, so the result is true even
    // when some or all of the frames were refused.
    for (const auto& [name, value] : *frames) {
        auto* fields = dynamic_cast<Dictionary*>(value);
        if (!fields) {
            detail::engineLog("sprite frame %s is not a dictionary", name.c_str());
            continue;
        }
        FrameFields f = kReaders[format](*fields, name);
        // The message prints the rectangle, but the offset or the original size may be what
        // failed.
        if (!usable(f)) {
            detail::engineLog("sprite frame %s: rectangle (%g, %g, %g, %g) refused", name.c_str(),
                              f.rect.origin.x, f.rect.origin.y, f.rect.size.width,
                              f.rect.size.height);
            continue;
        }
        addSpriteFrame(SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.originalSize),
                       name);
    }
    return true;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.remove(name); }

size_t SpriteFrameCache::removeUnusedSpriteFrames() { return frames_.removeUnused(); }

void SpriteFrameCache::purge() { frames_.clear(); }

SpriteFrame* SpriteFrameCache::insert(const std::string& name, unsigned width, unsigned height,
                                      const std::string& textureKey) {
    Texture* texture = nullptr;
    if (!textureKey.empty()) {
        texture = TextureCache::instance().textureForKey(textureKey);
        // A texture already cached under the key keeps its own size; width and height then shape
        // the frame alone.
        if (!texture) texture = TextureCache::instance().insert(textureKey, width, height);
    } else {
        texture = Texture::create(width, height);
    }
    if (!texture) return nullptr;
    SpriteFrame* frame = SpriteFrame::createWithTexture(
        texture, Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    addSpriteFrame(frame, name);
    return frame;
}

}  // namespace engine
