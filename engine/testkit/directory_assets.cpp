/*
 * Answers the engine's asset hooks from registered sizes and from files in one folder. The hooks
 * are static functions, so they reach their data through g_active, which install points at the
 * latest object configured. Registered names are tried before the folder, and file names go
 * through resolve, which turns a loosely written name into a real path or "". A frame name may
 * also be found by searching the folder's sheet plists.
 */
#include "engine/testkit/directory_assets.h"

#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/assets/files.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/hooks.h"
#include "engine/assets/plist.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/values.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Borrowed. Null means no object is active, and each hook then answers null or an empty string.
DirectoryAssets* g_active = nullptr;

using Buffer = std::unique_ptr<char, decltype(&std::free)>;

// An empty path, which is what resolve returns for a miss, gives a null buffer without asking
// Files and leaves size unchanged. The buffer is released with free, not delete.
Buffer readFile(const std::string& path, unsigned long& size) {
    return Buffer(path.empty() ? nullptr : Files::instance().getFileData(path, false, size),
                  &std::free);
}

bool endsWithPlist(const std::string& name) {
    // The length test comes first because the pointer arithmetic would otherwise start before a
    // short name.
    return name.size() >= 6 && strcasecmp(name.c_str() + name.size() - 6, ".plist") == 0;
}

// Whether the sheet plist at path lists the frame.
bool sheetLists(const std::string& path, const std::string& frame) {
    unsigned long size = 0;
    Buffer data = readFile(path, size);
    if (!data) return false;
    Dictionary* sheet = Plist::readDictionaryFromBuffer(data.get(), size);
    // A "frames" entry that is not a dictionary becomes null here and counts as not listed.
    auto* frames = sheet ? dynamic_cast<Dictionary*>(sheet->objectForKey("frames")) : nullptr;
    return frames && frames->objectForKey(frame);
}

// Walks the parts from `at`; where a folder holds several names that match
// one part (say "UI" and "ui"), each is tried, the exact one first.
bool findIgnoringCase(const fs::path& at, const std::vector<std::string>& parts, size_t i,
                      std::string& found) {
    // File system errors go into ec instead of throwing, so an unreadable folder is simply a miss.
    std::error_code ec;
    if (i == parts.size()) {
        // A name that ends at a folder is not a match.
        if (!fs::is_regular_file(at, ec)) return false;
        found = at.string();
        return true;
    }
    // An exact match can still fail further down. For "UI/a.png", if "UI" lacks the file but "ui"
    // has it, the scan below finds it.
    if (fs::exists(at / parts[i], ec) && findIgnoringCase(at / parts[i], parts, i + 1, found))
        return true;
    for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The exact name was already tried above, so it is skipped here.
        if (name != parts[i] && strcasecmp(name.c_str(), parts[i].c_str()) == 0 &&
            findIgnoringCase(it->path(), parts, i + 1, found))
            return true;
    }
    return false;
}

}  // namespace

// The hooks installed into the engine; they answer through the active object.
struct DirectoryHooks {
    static Texture* texture(const char* key) {
        if (!g_active) return nullptr;
        auto registered = g_active->textures_.find(key);
        if (registered != g_active->textures_.end())
            return Texture::create(registered->second.first, registered->second.second);
        std::string path = g_active->resolve(key);
        return path.empty() ? nullptr : Texture::createWithFile(path);
    }

    static SpriteFrame* frame(const char* name) {
        if (!g_active) return nullptr;
        auto registered = g_active->frames_.find(name);
        if (registered != g_active->frames_.end()) {
            Texture* texture = Texture::create(registered->second.first, registered->second.second);
            return texture ? SpriteFrame::createWithTexture(
                                 texture, Rect(Point::Zero, texture->getContentSize()))
                           : nullptr;
        }
        if (SpriteFrame* fromSheet = frameFromSheet(name)) return fromSheet;
        // Tests the sources that texture() uses before asking the cache, so an unknown name
        // answers null without reaching addImage.
        if (!g_active->textures_.count(name) && g_active->resolve(name).empty()) return nullptr;
        Texture* texture = TextureCache::instance().addImage(name);
        return texture ? SpriteFrame::createWithTexture(
                             texture, Rect(Point::Zero, texture->getContentSize()))
                       : nullptr;
    }

    static SpriteFrame* frameFromSheet(const std::string& name) {
        if (g_active->dir_.empty()) return nullptr;
        std::error_code ec;
        fs::recursive_directory_iterator it(g_active->dir_, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec) || !endsWithPlist(it->path().filename().string()))
                continue;
            std::string path = it->path().string();
            // Looks inside the plist first, so only a sheet that lists the name is added to the
            // cache. The walk order is unspecified; if several sheets list the name, any of them
            // may supply it.
            if (!sheetLists(path, name)) continue;
            // Relies on dir_ ending with "/": with dir_ "t/", the path "t/ui/a.plist" becomes
            // "ui/a.plist".
            std::string relative = path.substr(g_active->dir_.size());
            if (SpriteFrameCache::instance().addSpriteFramesWithFile(relative))
                return SpriteFrameCache::instance().cachedFrame(name);
        }
        return nullptr;
    }

    static std::string font(const char* name) {
        if (!g_active) return {};
        std::string path = g_active->resolve(name);
        return path.empty() ? std::string() : Files::instance().getStringFromFile(path);
    }

    static char* file(const char* name, unsigned long& size) {
        if (!g_active) return nullptr;
        // release() passes ownership to the caller, who gets a buffer to be freed with free.
        return readFile(g_active->resolve(name), size).release();
    }
};

DirectoryAssets::~DirectoryAssets() {
    // Only the active object clears the pointer, so destroying an older one does not disconnect
    // its successor.
    if (g_active == this) g_active = nullptr;
}

void DirectoryAssets::install() {
    g_active = this;
    AssetHooks::setTextureHook(&DirectoryHooks::texture);
    AssetHooks::setFrameHook(&DirectoryHooks::frame);
    AssetHooks::setFontDescriptorHook(&DirectoryHooks::font);
    AssetHooks::setLayoutHook(&DirectoryHooks::file);
    AssetHooks::setXmlHook(&DirectoryHooks::file);
}

void DirectoryAssets::useDirectory(const std::string& dir) {
    // An empty dir stays empty, which turns folder lookups off; adding "/" would make it the file
    // system root.
    dir_ = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    install();
}

void DirectoryAssets::registerTexture(const std::string& name, unsigned width, unsigned height) {
    // Registering a name again replaces its size.
    textures_[name] = {width, height};
    install();
}

void DirectoryAssets::registerFrame(const std::string& name, unsigned width, unsigned height) {
    frames_[name] = {width, height};
    install();
}

std::string DirectoryAssets::resolve(const std::string& name) const {
    // Absolute names are refused, since they would not be relative to the folder.
    if (dir_.empty() || name.empty() || name[0] == '/' || name[0] == '\\') return {};
    std::vector<std::string> parts;
    std::string part;
    // The added "/" closes the last part, so the loop needs no extra step after it. "ui\./a.png"
    // gives the parts "ui" and "a.png".
    for (char c : name + "/") {
        if (c != '/' && c != '\\') {
            part += c;
            continue;
        }
        // Refused anywhere in the name, even where the path would stay inside, as in "a/../b.png".
        if (part == "..") return {};
        if (!part.empty() && part != ".") parts.push_back(part);
        part.clear();
    }
    std::string found;
    // The result is ignored because found stays empty on a miss.
    findIgnoringCase(fs::path(dir_), parts, 0, found);
    return found;
}

}  // namespace engine::test
