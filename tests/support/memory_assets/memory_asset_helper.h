// An asset helper whose packages are maps from name to bytes. Constructing
// one makes it the active helper (assert::helper); destroying it clears that.
//
//   test_support::MemoryAssetHelper assets;
//   assets.data["gamecfg.ini"] = "TankCfg=tank.tab\n";
//   utils::IniReader reader("gamecfg.ini");
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "assert/assert_helper.h"

namespace test_support {

class MemoryAssetHelper : public assert::AssertHelper {
public:
    MemoryAssetHelper() { initialize(); }

    std::map<std::string, std::string> data;    // the data package
    std::map<std::string, std::string> art;     // the art packages
    std::map<std::string, std::string> sounds;  // the sound package
    std::string documentPath = "/tmp/tank-test/";

    const char* getDocumentPath() override { return documentPath.c_str(); }
    bool loadData(const char* name, File& file) override { return load(data, name, file, true); }
    bool loadAssert(const char* name, File& file) override { return load(art, name, file, false); }
    bool loadSound(const char* name, File& file) override {
        return load(sounds, name, file, false);
    }

private:
    // Text files get a NUL after their bytes, as the package reader gives them.
    static bool load(const std::map<std::string, std::string>& files, const char* name, File& file,
                     bool text) {
        const auto it = files.find(name != nullptr ? name : "");
        if (it == files.end()) return false;
        const std::string& bytes = it->second;
        char* block = static_cast<char*>(std::malloc(bytes.size() + 1));
        if (block == nullptr) return false;
        std::memcpy(block, bytes.data(), bytes.size());
        if (text) block[bytes.size()] = '\0';
        file.assign(block, static_cast<std::uint32_t>(bytes.size()));
        return true;
    }
};

}  // namespace test_support
