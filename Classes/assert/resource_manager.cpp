/*
 * Serves the game's files out of encrypted packages and lets the engine's own loaders read from
 * them too. Initialization opens the data package and the four art packages, all of which must
 * succeed, and only then installs the hooks. The hooks are static functions that reach the manager
 * through one shared pointer, so they serve the manager that installed them last. Lookups pick a
 * package and a mode, raw or text, and leave the reading to the base class.
 */
#include "assert/resource_manager.h"

#include <array>
#include <bit>

#include "assert/private/dict_maker.h"
#include "assert/private/package_entry.h"
#include "engine/assets/files.h"
#include "engine/assets/hooks.h"
#include "engine/assets/sprite_frame.h"
#include "engine/base/log.h"
#include "npk/npk.h"
#include "settings/build_settings.h"

namespace assert {
namespace {

constexpr const char* kDataPackage = "data_cn.dat";
constexpr const char* kArtPackages[4] = {"assert1.dat", "assert2.dat", "assert3.dat",
                                         "assert4.dat"};

// The key's bytes as the reader's four words.
constexpr std::array<int, 4> keyWords(const unsigned char (&bytes)[16]) {
    std::array<unsigned char, 16> copy{};
    for (int i = 0; i < 16; ++i) copy[i] = bytes[i];
    // The bytes keep their place in memory, so a word's value depends on the machine's byte order:
    // 01 00 00 00 becomes 1 on a little-endian one. The cast compiles only while both arrays have
    // the same size, 16 bytes.
    return std::bit_cast<std::array<int, 4>>(copy);
}

constexpr std::array<int, 4> kDataKey = keyWords(settings::npk_data_key);
constexpr std::array<int, 4> kAssertKey = keyWords(settings::npk_assert_key);
constexpr std::array<int, 4> kSoundKey = keyWords(settings::npk_sound_key);

}  // namespace

const int ResourceManager::dataTeaKey[4] = {kDataKey[0], kDataKey[1], kDataKey[2], kDataKey[3]};
const int ResourceManager::assertTeaKey[4] = {kAssertKey[0], kAssertKey[1], kAssertKey[2],
                                              kAssertKey[3]};
const int ResourceManager::soundTeaKey[4] = {kSoundKey[0], kSoundKey[1], kSoundKey[2],
                                             kSoundKey[3]};

ResourceManager::~ResourceManager() {
    // The hooks go first, so that the engine cannot call into a manager whose packages are being
    // closed.
    removeHooks();
    // The package files are released with the manager.
    cleanup();
}

// ---- packages ----

bool ResourceManager::initialize() {
    // A manager that is already set up returns false and keeps its packages as they are.
    if (initialized_ || !AssertHelper::initialize()) return false;
    auto open = [this](const char* name, const int(&key)[4], void*& handle) {
        // A copy of the key is handed over, so the shared constant cannot be changed through it.
        int words[4] = {key[0], key[1], key[2], key[3]};
        handle = openPackage(name, words);
        if (handle == nullptr)
            engine::log("Package %s not opened: %s", name, npk_error_to_str(npk_last_error()));
        return handle != nullptr;
    };
    bool opened = open(kDataPackage, dataTeaKey, dataPackage_);
    // The first failure ends the loop: if the second art package does not open, the third and
    // fourth are not tried.
    for (int i = 0; opened && i < 4; ++i)
        opened = open(kArtPackages[i], assertTeaKey, artPackages_[i]);
    if (!opened) {
        // Undoes the base class's setup and closes what was opened. The flag is still false, so
        // initialize can be called again.
        cleanup();
        return false;
    }
    installHooks();
    initShaders();
    initialized_ = true;
    return true;
}

void ResourceManager::cleanup() {
    AssertHelper::cleanup();
    emptyFrame_.reset();
    closePackages();
}

void ResourceManager::closePackages() {
    for (void*& package : artPackages_) closePackage(package);
    closePackage(soundPackage_);
    closePackage(dataPackage_);
}

const char* ResourceManager::getDocumentPath() {
    // A flag marks the path as known, so even an empty path is asked for only once. The returned
    // pointer belongs to the manager.
    if (!documentPathKnown_) {
        documentPath_ = engine::Files::instance().getWritablePath();
        documentPathKnown_ = true;
    }
    return documentPath_.c_str();
}

std::string ResourceManager::getFullPath(const char* name) {
    return name != nullptr ? std::string(name) : std::string();
}

bool ResourceManager::loadData(const char* name, File& file) {
    return dataPackage_ != nullptr && loadFile(file, dataPackage_, name, Private::kTextMode);
}

bool ResourceManager::loadArt(const char* name, File& file, int mode) {
    // The packages are searched in order and the first hit wins: a name in both the first and the
    // third comes from the first.
    for (void* package : artPackages_)
        if (package != nullptr && loadFile(file, package, name, mode)) return true;
    return false;
}

bool ResourceManager::loadAssert(const char* name, File& file) {
    return loadArt(name, file, Private::kRawMode);
}

bool ResourceManager::loadSound(const char* name, File& file) {
    return soundPackage_ != nullptr && loadFile(file, soundPackage_, name, Private::kRawMode);
}

char* ResourceManager::loadArtText(const char* name, unsigned long& size) {
    File file;
    if (!loadArt(name, file, Private::kTextMode)) return nullptr;
    // The size is read before release gives the block away. On failure it is left untouched.
    size = file.size();
    return file.release();
}

// ---- dictionaries ----

engine::Dictionary* ResourceManager::getDictionary(const char* name) {
    File file;
    if (!loadAssert(name, file)) return nullptr;
    // The bytes are freed on return, which is fine because the parser's handler copies each piece
    // of text. Null means either that no art package has the entry or that it holds no dictionary.
    return Private::DictMaker::dictionaryWithContents(file.data(), file.size());
}

// ---- hooks ----

void ResourceManager::installHooks() {
    // Set before the hooks are registered, since they answer with nothing while it is null.
    hooked_ = this;
    engine::AssetHooks::setFrameHook(&ResourceManager::onSpriteFrameByName);
    engine::AssetHooks::setTextureHook(&ResourceManager::onTextureForKey);
    engine::AssetHooks::setFontDescriptorHook(&ResourceManager::onParseConfigFile);
    engine::AssetHooks::setLayoutHook(&ResourceManager::onGUILoadJsonFile);
    engine::AssetHooks::setXmlHook(&ResourceManager::onSAXParserLoadFile);
}

void ResourceManager::removeHooks() {
    // After another manager has installed its hooks, this one must leave them in place.
    if (hooked_ != this) return;
    hooked_ = nullptr;
    // Each hook is cleared only if it is still ours, so one that other code set later survives.
    if (engine::AssetHooks::frameHook() == &ResourceManager::onSpriteFrameByName)
        engine::AssetHooks::setFrameHook(nullptr);
    if (engine::AssetHooks::textureHook() == &ResourceManager::onTextureForKey)
        engine::AssetHooks::setTextureHook(nullptr);
    if (engine::AssetHooks::fontDescriptorHook() == &ResourceManager::onParseConfigFile)
        engine::AssetHooks::setFontDescriptorHook(nullptr);
    if (engine::AssetHooks::layoutHook() == &ResourceManager::onGUILoadJsonFile)
        engine::AssetHooks::setLayoutHook(nullptr);
    if (engine::AssetHooks::xmlHook() == &ResourceManager::onSAXParserLoadFile)
        engine::AssetHooks::setXmlHook(nullptr);
}

std::string ResourceManager::onParseConfigFile(const char* name) {
    File file;
    if (hooked_ == nullptr || !hooked_->loadAssert(name, file)) return {};
    // Copies by size, as raw bytes carry no closing NUL. A missing entry and an empty one both
    // give an empty string.
    return std::string(file.data(), file.size());
}

char* ResourceManager::onGUILoadJsonFile(const char* name, unsigned long& size) {
    return hooked_ != nullptr ? hooked_->loadArtText(name, size) : nullptr;
}

char* ResourceManager::onSAXParserLoadFile(const char* name, unsigned long& size) {
    // The caller takes over the block, or gets null when there is no manager or no entry. The
    // DictMaker forms that take a path get their text through this hook.
    return hooked_ != nullptr ? hooked_->loadArtText(name, size) : nullptr;
}

}  // namespace assert
