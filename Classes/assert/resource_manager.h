// ResourceManager: the asset layer over the five resource packages of the
// writable path, and the engine's load hooks answered from them.
//
// Packages: the data package "data_cn.dat" (configuration, language table,
// shaders, node graphs) and the art packages "assert1.dat" to "assert4.dat"
// (layouts, sheets, pictures, fonts, XML), searched in that order, so an
// entry present in several is always taken from the lowest-numbered one.
// Entry names compare without regard to ASCII case (the package reader's
// rule); sprite-frame names compare exactly. No sound package is opened.
// The keys are build settings and are never logged.
//
// initialize() opens all five or none: on a failure whatever was opened is
// closed again, assert::helper is cleared and no hook is installed. After a
// success the engine's sprite-frame, texture, bitmap-font, layout and XML
// requests are answered from the art packages first: a texture the engine
// does not hold is read from the picture of that name, and a sprite-frame
// name that no loaded sheet defines gets a frame covering the whole picture
// of that name.
//
// Sprite sheets loaded through loadSpriteFrames are remembered by plist name
// and not read again until purgeCache().
//
// Destroying the manager closes its packages and removes its hooks.
//
// Ownership: File records own their bytes; getDictionary hands the caller
// one reference; the hook buffers are malloc'd and freed by the engine.
// Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assert/assert_helper.h"
#include "engine/assets/sprite_frame.h"
#include "engine/base/object.h"
#include "engine/base/values.h"
#include "utils/singleton.h"

namespace engine {
class Image;
class NineSliceSprite;
class Node;
class NodeLoader;
class ParticleNode;
class Sprite;
class Texture;
}  // namespace engine

namespace assert {

class ResourceManager : public AssertHelper,
                        public utils::Singleton::Of<ResourceManager>,
                        private boost::noncopyable {
    friend class utils::Singleton::Of<ResourceManager>;
    ResourceManager() = default;

public:
    // The package keys (16 bytes each, as the package reader takes them).
    static const int dataTeaKey[4];
    static const int assertTeaKey[4];
    static const int soundTeaKey[4];

    ~ResourceManager() override;

    // Opens the packages, installs the hooks and makes the gray shader; false
    // when called again after a success or when a package does not open.
    bool initialize() override;
    // Clears assert::helper, releases the shared empty frame and closes every
    // package. The initialised flag stays as it is.
    void cleanup() override;
    bool isInitialized() const { return initialized_; }

    // The engine's writable path (ending with "/"), taken on the first call.
    const char* getDocumentPath() override;
    // Files come from packages: the name unchanged.
    std::string getFullPath(const char* name);

    // An entry of the data package, with a NUL after its bytes.
    bool loadData(const char* name, File& file) override;
    // An entry of the first art package that holds it, raw bytes.
    bool loadAssert(const char* name, File& file) override;
    // No sound package is opened: always false.
    bool loadSound(const char* name, File& file) override;

    // The plist dictionary of an art-package file; null when the file is
    // missing or holds no dictionary. The caller owns one reference.
    engine::Dictionary* getDictionary(const char* name);

    // ---- pictures, frames and sheets (results are autoreleased unless said) ----
    // The picture `name` of the art packages read into `image` (its size
    // comes from the data); false when it is missing or not a picture.
    bool loadImage(const char* name, engine::Image& image);
    // The texture cache's texture of `name`, loaded from the art packages
    // when it is not cached yet; null when there is none. Held by the cache.
    engine::Texture* getTexutre(const char* name);
    // The sprite-frame cache's frame of `name` (held by the cache); for a
    // null name the shared empty frame (no texture, empty rectangle).
    engine::SpriteFrame* getSpriteFrame(const char* name);
    // A sprite showing the frame of that name, else the texture of that
    // name; null when there is neither.
    engine::Sprite* getSprite(const char* name);
    // A nine-slice sprite over the frame of that name, or null.
    engine::NineSliceSprite* getScale9Sprite(const char* name);
    // Adds the frames of a sheet (plist formats 0 to 3) on the texture to the
    // sprite-frame cache, replacing frames of the same names. True when the
    // sheet was added now or before; false, with the cache untouched, when
    // the plist or the texture is missing or the format is not supported.
    bool loadSpriteFrames(const char* plist, const char* texture);
    // base + ".plist" on base + ".png".
    bool loadSpriteFramesByPath(const std::string& base);
    // The sheet of an effect of the effect table; false for an unknown id.
    bool loadSpriteFramesByEffectId(int effectId);
    // A particle system from the description plist, whose "textureFileName"
    // must name an existing texture; null otherwise.
    engine::ParticleNode* getParticleSystemQuad(const char* plist);
    // The node graph "<name>.ccbi" of the data package, with `loader`
    // registered for the class `name`, built for `owner` at the window size;
    // the sheets already loaded are not read again. Null when the file is
    // missing or does not read.
    engine::Node* getNodeGraph(const char* name, engine::NodeLoader* loader,
                               engine::EngineObject* owner);
    // Releases cached data: first whatever the purge listeners hold, then
    // the loaded-sheet set, then the engine's animations, and the frames and
    // textures nothing else holds.
    void purgeCache();
    // Called at the start of every purgeCache(), so that caches above the
    // asset layer let go of the frames and textures they retain before the
    // engine drops the unused ones. One listener per key (a new one replaces
    // the old); a listener may remove itself or others while called.
    static void addPurgeListener(const void* key, std::function<void()> listener);
    static void removePurgeListener(const void* key);
    // Adds the gray program "ShaderGray" (from "shader/gray.vsh" and
    // "shader/gray.fsh" of the data package) to the shader cache once.
    void initShaders();

    // The load hooks; each answers from the initialised manager, else null.
    static engine::SpriteFrame* onSpriteFrameByName(const char* name);
    static engine::Texture* onTextureForKey(const char* key);
    static std::string onParseConfigFile(const char* name);
    static char* onGUILoadJsonFile(const char* name, unsigned long& size);
    static char* onSAXParserLoadFile(const char* name, unsigned long& size);

private:
    // An entry of the first art package that holds it, read in `mode`.
    bool loadArt(const char* name, File& file, int mode);
    // The art packages' text entry as a malloc'd block the engine frees.
    char* loadArtText(const char* name, unsigned long& size);
    void installHooks();
    void removeHooks();
    void closePackages();

    bool initialized_ = false;
    std::string documentPath_;
    bool documentPathKnown_ = false;
    void* dataPackage_ = nullptr;
    void* soundPackage_ = nullptr;
    void* artPackages_[4] = {nullptr, nullptr, nullptr, nullptr};
    std::set<std::string> loadedSheets_;
    engine::Retained<engine::SpriteFrame> emptyFrame_;  // made on first use
    // The manager whose hooks are installed.
    inline static ResourceManager* hooked_ = nullptr;
    // Kept apart from any instance: listeners outlive a manager's reset.
    inline static std::vector<std::pair<const void*, std::function<void()>>> purgeListeners_;
};

}  // namespace assert
