// Packages for tests that read through the asset layer, written by our packer
// (compressed and enciphered like shipped ones), and the bytes of minimal
// pictures and sheets to put in them.
//
//   test_support::writePackage(dir + "data_cn.dat", ResourceManager::dataTeaKey,
//                              {{"gamecfg.ini", "EffectCfg=config/EffectCfg.txt\n"}});
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/files.h"
#include "engine/testkit/fixture_writers.h"
#include "npk/npk.h"
#include "packer/npk_writer.h"

namespace test_support {

using PackageEntries = std::vector<std::pair<std::string, std::string>>;

inline packer::KeyBytes keyBytes(const int (&words)[4]) {
    packer::KeyBytes key;
    std::memcpy(key.data(), words, key.size());
    return key;
}

// Writes a package of `entries` under `key`.
inline void writePackage(const std::string& path, const int (&key)[4],
                         const PackageEntries& entries) {
    packer::Options options;
    options.version = 27;
    options.key = keyBytes(key);
    std::vector<packer::Input> inputs;
    for (const auto& [name, bytes] : entries) {
        packer::Input in;
        in.name = name;
        in.data.assign(bytes.begin(), bytes.end());
        in.flags = NPK_ENTITY_COMPRESS_ZLIB | NPK_ENTITY_ENCRYPT_XXTEA;
        inputs.push_back(std::move(in));
    }
    std::string error;
    const packer::Bytes package = packer::buildPackage(options, inputs, &error);
    ASSERT_FALSE(package.empty()) << error;
    ASSERT_TRUE(packer::writeFile(path, package));
}

// The bytes of a PNG header of that size.
inline std::string pngBytes(unsigned width, unsigned height) {
    engine::test::TempDir dir;
    const std::string path = dir.file("picture.png");
    EXPECT_TRUE(engine::test::writePng(path, width, height));
    return engine::Files::instance().getStringFromFile(path);
}

// The bytes of a format-2 sheet of those frames.
inline std::string sheetBytes(const std::vector<engine::test::SheetFrame>& frames) {
    engine::test::TempDir dir;
    const std::string path = dir.file("sheet.plist");
    EXPECT_TRUE(engine::test::writeSheet(path, frames));
    return engine::Files::instance().getStringFromFile(path);
}

}  // namespace test_support
