// The asset layer's pictures: textures, sprite frames, sheets, particles,
// node graphs and shaders, and the frame and texture hooks.
#include <algorithm>
#include <boost/format.hpp>

#include "assert/private/assertion.h"
#include "assert/resource_manager.h"
#include "assert/sound_engine.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/image.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/draw/nine_slice.h"
#include "engine/draw/particle.h"
#include "engine/draw/shader.h"
#include "engine/draw/sprite.h"
#include "engine/graph/node_graph.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace assert {
namespace {

constexpr const char* kGrayShader = "ShaderGray";

// Logs a pending graphics error of a step of initShaders.
void checkGraphicsError(int line) {
    // The error is read once into `error`, so the value logged is the one tested; 0 logs nothing.
    // The format pads to four hex digits, so 1282 appears as 0x0502.
    if (const unsigned error = engine::graphicsError())
        engine::log("OpenGL error 0x%04X in %s %s %d\n", error, __FILE__, "initShaders", line);
}

// The cast turns a value of another type into null as well as a null entry, so callers need a
// single null test before using the result.
engine::Dictionary* dictionaryAt(const engine::Dictionary& dict, const char* key) {
    return dynamic_cast<engine::Dictionary*>(dict.objectForKey(key));
}

// Format 0 sheets name the untrimmed size of each frame; without it the
// frame's anchor point is off.
void warnOfMissingOriginalSizes(const engine::Dictionary& frames) {
    for (const auto& [name, value] : frames) {
        // Entries that are not dictionaries are passed over silently; this check only logs and
        // never stops a sheet from being added.
        const auto* fields = dynamic_cast<const engine::Dictionary*>(value);
        if (fields == nullptr) continue;
        // One zero is enough for the warning: a frame of 64 by 0 is reported just like one of 0 by
        // 0.
        if (fields->valueForKey("originalWidth")->intValue() == 0 ||
            fields->valueForKey("originalHeight")->intValue() == 0)
            engine::log(
                "loadSpriteFrames: WARNING: originalWidth/Height not found on the sprite "
                "frame %s; its anchor point will not work as expected",
                name.c_str());
    }
}

}  // namespace

// ---- textures and frames ----

bool ResourceManager::loadImage(const char* name, engine::Image& image) {
    // The bytes live in `file` only until this function returns, so the image must not keep a
    // pointer into them.
    File file;
    if (!loadAssert(name, file)) return false;
    return image.initWithData(reinterpret_cast<const unsigned char*>(file.data()), file.size());
}

engine::Texture* ResourceManager::getTexutre(const char* name) {
    if (name == nullptr) return nullptr;
    // For a texture the cache does not hold, the request comes back into this class through
    // onTextureForKey. That hook must therefore not call this method for the same name.
    return engine::TextureCache::instance().addImage(name);
}

engine::SpriteFrame* ResourceManager::getSpriteFrame(const char* name) {
    if (name != nullptr) return engine::SpriteFrameCache::instance().spriteFrameByName(name);
    // Every null-name call shares this one frame, so changing the returned object changes it for
    // all its users.
    if (!emptyFrame_) emptyFrame_.reset(engine::SpriteFrame::create());
    return emptyFrame_.get();
}

engine::Sprite* ResourceManager::getSprite(const char* name) {
    // A null name yields the shared empty frame here, and so a sprite without a picture instead of
    // null. For other names the frame lookup may already have made a whole-picture frame through
    // onSpriteFrameByName; the texture branch below runs only when the lookup found nothing.
    if (engine::SpriteFrame* frame = getSpriteFrame(name))
        return engine::Sprite::createWithSpriteFrame(frame);
    if (engine::Texture* texture = getTexutre(name))
        return engine::Sprite::createWithTexture(texture);
    return nullptr;
}

engine::NineSliceSprite* ResourceManager::getScale9Sprite(const char* name) {
    engine::SpriteFrame* frame = getSpriteFrame(name);
    return frame != nullptr ? engine::NineSliceSprite::createWithSpriteFrame(frame) : nullptr;
}

engine::SpriteFrame* ResourceManager::onSpriteFrameByName(const char* name) {
    if (hooked_ == nullptr) return nullptr;
    // A null name is turned away inside getTexutre, so it never reaches the frame cache below.
    engine::Texture* texture = hooked_->getTexutre(name);
    if (texture == nullptr) return nullptr;
    const engine::Size size = texture->getContentSize();
    // The rectangle starts at the origin and takes the texture's content size: a 128 by 64 picture
    // gives (0, 0, 128, 64).
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(
        texture, engine::Rect(0, 0, size.width, size.height));
    // Storing the frame under the requested name lets the next lookup find it in the cache without
    // coming through this hook again.
    engine::SpriteFrameCache::instance().addSpriteFrame(frame, name);
    return frame;
}

engine::Texture* ResourceManager::onTextureForKey(const char* key) {
    if (hooked_ == nullptr) return nullptr;
    engine::Image* image = engine::Image::create();
    // The picture is read straight from the packages. Going through getTexutre would ask the cache
    // for the very key it is trying to fill.
    if (image == nullptr || !hooked_->loadImage(key, *image)) return nullptr;
    return engine::Texture::createWithImage(image);
}

// ---- sheets ----

bool ResourceManager::loadSpriteFrames(const char* plist, const char* texture) {
    if (plist == nullptr) return false;
    engine::log("loadSpriteFrames---%s", plist);
    // The plist name alone decides: a repeated call returns true before `texture` is looked at,
    // even if it names another picture.
    if (loadedSheets_.count(plist) != 0) return true;
    // getDictionary hands over a reference, so from here on each path has to reach the release
    // below; that is why the refusals set no early return.
    engine::Dictionary* sheet = getDictionary(plist);
    if (sheet == nullptr) return false;
    engine::Texture* picture = getTexutre(texture);
    const engine::Dictionary* metadata = dictionaryAt(*sheet, "metadata");
    // A sheet without a metadata dictionary is treated as format 0, which also makes it subject to
    // the original-size warning.
    const int format = metadata != nullptr ? metadata->valueForKey("format")->intValue() : 0;
    bool added = false;
    if (picture == nullptr) {
        // Refused without touching the frame cache.
    } else if (format < 0 || format > 3) {
        Private::logAssertion(nullptr, "loadSpriteFrames");
    } else {
        const engine::Dictionary* frames = dictionaryAt(*sheet, "frames");
        if (format == 0 && frames != nullptr) warnOfMissingOriginalSizes(*frames);
        added = engine::SpriteFrameCache::instance().addSpriteFramesWithDictionary(sheet, picture);
    }
    sheet->release();
    // Only a sheet that was really added is remembered, so a failed load can be tried again later.
    if (added) loadedSheets_.insert(plist);
    return added;
}

bool ResourceManager::loadSpriteFramesByPath(const std::string& base) {
    // A base of "ui/icons" asks for "ui/icons.plist" and "ui/icons.png". Both temporary strings
    // last until the call returns, which keeps the pointers valid.
    return loadSpriteFrames((base + ".plist").c_str(), (base + ".png").c_str());
}

bool ResourceManager::loadSpriteFramesByEffectId(int effectId) {
    const EffectConfig* effect = utils::ConfigManager::getInstance()->getEffectCfg(effectId);
    return effect != nullptr && loadSpriteFramesByPath(effect->sheetName);
}

// ---- particles and node graphs ----

engine::ParticleNode* ResourceManager::getParticleSystemQuad(const char* plist) {
    engine::Dictionary* description = getDictionary(plist);
    if (description == nullptr) return nullptr;
    engine::ParticleNode* particles = nullptr;
    const auto* textureName =
        dynamic_cast<const engine::String*>(description->objectForKey("textureFileName"));
    // Besides testing that the texture exists, this call brings it into the texture cache before
    // the particle system is built from the same description.
    if (textureName != nullptr && getTexutre(textureName->getCString()) != nullptr)
        particles = engine::ParticleNode::createWithDictionary(description);
    // Releases the reference from getDictionary whether or not a particle system was made.
    description->release();
    return particles;
}

engine::Node* ResourceManager::getNodeGraph(const char* name, engine::NodeLoader* loader,
                                            engine::EngineObject* owner) {
    if (name == nullptr) return nullptr;
    File file;
    if (!loadData((boost::format("%1%.ccbi") % name).str().c_str(), file)) return nullptr;
    engine::NodeLoaderLibrary* library = engine::NodeLoaderLibrary::createDefault();
    // The loader is registered under the same name the file was found by: "Shop" reads "Shop.ccbi"
    // and serves the class "Shop". Without a loader the default library is used as it is.
    if (loader != nullptr) library->registerLoader(name, loader);
    engine::NodeGraphReader* reader = engine::NodeGraphReader::create(library);
    if (reader == nullptr) return nullptr;
    reader->setLoadedSheets(loadedSheets_);
    return reader->readFromData(file.data(), file.size(), owner,
                                engine::Director::instance()->getWinSize());
}

// ---- cache and shaders ----

void ResourceManager::addPurgeListener(const void* key, std::function<void()> listener) {
    // A known key has its function replaced in place, so it keeps its position in the calling
    // order; a new key goes to the end.
    for (auto& [owner, call] : purgeListeners_)
        if (owner == key) {
            call = std::move(listener);
            return;
        }
    purgeListeners_.emplace_back(key, std::move(listener));
}

void ResourceManager::removePurgeListener(const void* key) {
    std::erase_if(purgeListeners_, [key](const auto& entry) { return entry.first == key; });
}

void ResourceManager::purgeCache() {
    // The listeners let go of what they hold first; a listener removed by an
    // earlier one in this round is not called.
    const auto listeners = purgeListeners_;
    for (const auto& [key, call] : listeners) {
        const bool stillListening =
            std::any_of(purgeListeners_.begin(), purgeListeners_.end(),
                        [key = key](const auto& entry) { return entry.first == key; });
        if (stillListening) call();
    }
    // The sound engine's cached effects next, then the sheets, animations,
    // unused frames and the textures that frees.
    SoundEngine::getInstance()->purgeSoundCachedData();
    // The set must be emptied along with the frame cache: a name left here would make
    // loadSpriteFrames return true for a sheet whose frames may be gone.
    loadedSheets_.clear();
    engine::Director::instance()->purgeCachedData();
}

void ResourceManager::initShaders() {
    engine::ShaderCache& shaders = engine::ShaderCache::instance();
    if (shaders.programForKey(kGrayShader) != nullptr) return;
    File vertex;
    File fragment;
    // Both sources are needed; if either is missing nothing is added to the cache, and a later
    // call tries again.
    if (!loadData("shader/gray.vsh", vertex) || !loadData("shader/gray.fsh", fragment)) return;
    engine::ShaderProgram* program = engine::ShaderProgram::createWithSources(
        std::string(vertex.data(), vertex.size()), std::string(fragment.data(), fragment.size()));
    // Checked before the null test, so that an error raised while creating the program is logged
    // even when no program came back.
    checkGraphicsError(__LINE__);
    if (program == nullptr) return;
    // Attribute locations take effect when an OpenGL program is linked, so these three bindings
    // have to come before link().
    program->addAttribute("a_position", 0);
    program->addAttribute("a_color", 1);
    program->addAttribute("a_texCoord", 2);
    checkGraphicsError(__LINE__);
    program->link();
    checkGraphicsError(__LINE__);
    // Uniform locations exist only after linking, hence this order.
    program->updateUniforms();
    checkGraphicsError(__LINE__);
    shaders.addProgram(program, kGrayShader);
}

}  // namespace assert
