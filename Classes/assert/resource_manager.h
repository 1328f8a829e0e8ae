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
// requests are answered from the art packages first.
//
// Ownership: File records own their bytes; getDictionary hands the caller
// one reference; the hook buffers are malloc'd and freed by the engine.
// Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <set>
#include <string>

#include "assert/assert_helper.h"
#include "engine/base/values.h"
#include "utils/singleton.h"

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

    // Opens the packages and installs the hooks; false when called again
    // after a success or when a package does not open.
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

    // The load hooks; each answers from the initialised manager, else null.
    static std::string onParseConfigFile(const char* name);
    static char* onGUILoadJsonFile(const char* name, unsigned long& size);
    static char* onSAXParserLoadFile(const char* name, unsigned long& size);

private:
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
    // The manager whose hooks are installed.
    inline static ResourceManager* hooked_ = nullptr;
};

}  // namespace assert
